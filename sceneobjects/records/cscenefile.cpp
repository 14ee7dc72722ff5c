/*
 * Adds sketch and freeform records to the base scene stream through its virtual hooks. On writing,
 * the hooks name the kind of an object and pass it to the matching record function; on reading, a
 * new object is created, filled by that same function, handed to the scene and given the scene's
 * display colours. Each record function serves both directions, and the body has no tags between
 * its parts, so the write order and the read order must be changed together. The scene pointer
 * used for the colours is set only while ReadScene runs.
 */
#include "sceneobjects/records/cscenefile.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "sceneobjects/document/cscene.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "streams/hvnbytes.h"

namespace
{

// The first header word of the freeform record; only the table entry tells it from a mesh.
constexpr std::uint32_t kSubDHeaderWord = 4;

// Header bytes announcing the sketch record's sections.
constexpr unsigned kSectionPointsOnly = 108;  // F
constexpr unsigned kSectionSplineBytes = 109; // E
constexpr unsigned kSectionKeyPoints = 110;   // D
constexpr unsigned kSectionConstraints = 112; // C
constexpr unsigned kSectionPoints = 113;      // B
constexpr unsigned kSectionExcluded = 114;    // A

// The array calls below use 12 and 24 bytes per point as plain numbers, so a padded or resized
// vector type must stop the build rather than shift the records.
static_assert(sizeof(tVector3f) == 12 && sizeof(tVector3d) == 24, "points are stored as their memory images");

// The cast relies on Query answering a T pointer for T's ClassId; a null object or a null answer
// gives null.
template <typename T>
T* QueryKind(ISceneObject* object)
{
    return object ? static_cast<T*>(object->Query(T::ClassId)) : nullptr;
}

} // namespace

std::uint32_t cSceneFile::ReadScene(cScene* scene, std::uint8_t& units, std::uint8_t& vmajor, std::uint8_t& vminor,
                                    std::uint8_t& vbuild)
{
    // The base reader calls back into ApplyDisplayColours, so the scene must be set before the
    // call. It is cleared afterwards, which turns the colour hook into a no-op outside a read.
    m_pScene = scene;
    const std::uint32_t result = cXLPFile::ReadScene(scene, units, vmajor, vminor, vbuild);
    m_pScene = nullptr;
    return result;
}

void cSceneFile::ApplyDisplayColours(ISceneObject* object)
{
    if (m_pScene)
        m_pScene->ApplySceneDrawOptions(object);
}

std::uint32_t cSceneFile::GetExtraRecordKind(ISceneObject* object)
{
    if (QueryKind<ZD_SketchObject>(object))
        return KindSketch;
    if (QueryKind<ZD_SubDSurfaceObject>(object))
        return KindSubDSurface;
    // Zero says that the object is neither of the two kinds handled here.
    return 0;
}

std::uint32_t cSceneFile::WriteExtraRecord(ISceneObject* object, std::uint32_t kind, std::uint32_t* id,
                                           std::uint32_t* parent)
{
    // If the object does not match the kind, QueryKind passes null on and the record function
    // answers ResultWriteFailed.
    if (kind == KindSketch)
        return ReadWriteSketchObject(QueryKind<ZD_SketchObject>(object), id, parent, true);
    if (kind == KindSubDSurface)
        return ReadWriteSubDObject(QueryKind<ZD_SubDSurfaceObject>(object), id, parent, true);
    return ResultWriteFailed;
}

bool cSceneFile::ReadsKind(std::uint32_t kind) const
{
    // The base is asked last, so its own kinds remain readable next to the two added here.
    return kind == KindSketch || kind == KindSubDSurface || cXLPFile::ReadsKind(kind);
}

std::uint32_t cSceneFile::ReadExtraRecord(cBase3DScene* scene, std::uint32_t kind, std::uint32_t* id,
                                          std::uint32_t* parent)
{
    std::unique_ptr<ISceneObject> object;
    if (kind == KindSketch)
    {
        auto sketch = std::make_unique<ZD_SketchObject>();
        // The colours are applied before the record is read, so draw options restored from the
        // record come on top of them; they are applied again once the object is in the scene.
        ApplyDisplayColours(sketch.get());
        if (ReadWriteSketchObject(sketch.get(), id, parent, false) != ResultOK)
            return ResultReadFailed;
        object = std::move(sketch);
    }
    else if (kind == KindSubDSurface)
    {
        auto surface = std::make_unique<ZD_SubDSurfaceObject>();
        if (ReadWriteSubDObject(surface.get(), id, parent, false) != ResultOK)
            return ResultReadFailed;
        object = std::move(surface);
    }
    else
        return ResultReadFailed;
    // The unique_ptr still owns the object during this call, so a refused object is deleted on
    // return. Only after success does release give up ownership; releasing earlier would leak the
    // object on failure.
    if (!scene->AddObject(object.get()))
        return ResultReadFailed;
    ISceneObject* added = object.release();
    NoteReadObject(*id, added);
    cDrawOptions& options = *added->GetDrawOptions();
    // The second colour pass may touch transparency, so the value held after reading is saved
    // first. A freeform surface gets it back along with its edge overlay; a sketch keeps what the
    // scene's options give it.
    const bool transparent = options.IsTransparent();
    ApplyDisplayColours(added);
    if (kind == KindSubDSurface)
    {
        options.SetTransparent(transparent);
        options.SetFlags(cDrawOptions::FlagEdgeOverlay, true);
    }
    return ResultOK;
}

std::uint32_t cSceneFile::ReadWriteSubDObject(ZD_SubDSurfaceObject* object, std::uint32_t* id, std::uint32_t* parent,
                                              bool write)
{
    ZD_SubDSurface* surface = object ? object->GetSurface() : nullptr;
    // The direction picks the code for a missing object: 2 when writing, 5 when reading.
    if (!surface)
        return write ? ResultWriteFailed : ResultReadFailed;
    std::uint8_t header[ObjectHeaderSize] = {};
    if (write)
    {
        // When writing, id and parent are inputs and are dereferenced here; when reading, the
        // pointers go to ApplyObjectHeader instead.
        FillObjectHeader(object, kSubDHeaderWord, *id, *parent, true, header);
        const bool written = WriteBytes(header, ObjectHeaderSize, nullptr) && ReadWriteName(object, true) &&
                             ReadWriteIdentity(object, true) && surface->Write(*this);
        return written ? ResultOK : ResultWriteFailed;
    }
    if (!ReadBytes(header, ObjectHeaderSize, nullptr) ||
        !ApplyObjectHeader(object, kSubDHeaderWord, id, parent, true, header))
        return ResultReadFailed;
    // Set after the header has been applied, so the overlay is on whatever the header brought.
    object->GetDrawOptions()->SetFlags(cDrawOptions::FlagEdgeOverlay, true);
    const bool read = ReadWriteName(object, false) && ReadWriteIdentity(object, false) && surface->Read(*this, true);
    return read ? ResultOK : ResultReadFailed;
}

std::uint32_t cSceneFile::ReadWriteSketchObject(ZD_SketchObject* object, std::uint32_t* id, std::uint32_t* parent,
                                                bool write)
{
    ZD_Sketch* sketch = object ? object->GetSketch() : nullptr;
    if (!sketch)
        return write ? ResultWriteFailed : ResultReadFailed;
    std::uint8_t header[ObjectHeaderSize] = {};
    if (write)
    {
        FillObjectHeader(object, KindSketch, *id, *parent, true, header);
        // All six sections are announced, even empty ones, because WriteSketchSections writes them
        // unconditionally. A sketch with no children, points, constraints or polylines still
        // stores its counts, 4 + 8 + 8 + 4 bytes. The marks must be set before the header is
        // written.
        for (const unsigned section : {kSectionPointsOnly, kSectionSplineBytes, kSectionKeyPoints, kSectionConstraints,
                                       kSectionPoints, kSectionExcluded})
            header[section] = 1;
        const bool written = WriteBytes(header, ObjectHeaderSize, nullptr) && ReadWriteName(object, true) &&
                             ReadWriteIdentity(object, true) && WriteU32(sketch->GetKind() != 0 ? 1 : 0) &&
                             WriteU32(CurveVersion) && WriteU32(CurveRevision) && sketch->Write(*this) &&
                             WriteSketchSections(*object);
        return written ? ResultOK : ResultWriteFailed;
    }

    if (!ReadBytes(header, ObjectHeaderSize, nullptr) ||
        !ApplyObjectHeader(object, KindSketch, id, parent, true, header))
        return ResultReadFailed;
    object->GetDrawOptions()->SetFlags(cDrawOptions::FlagEdgeOverlay, true);
    std::uint32_t kind = 0, version = 0, revision = 0;
    std::uint8_t type[16];
    // The 16 type bytes are read past without being compared with anything; sketch->Read starts
    // after them.
    if (!ReadWriteName(object, false) || !ReadWriteIdentity(object, false) || !ReadU32(kind) || !ReadU32(version) ||
        !ReadU32(revision) || !ReadBytes(type, sizeof type, nullptr))
        return ResultReadFailed;
    // Any non-zero kind word becomes 1, as in the writer: a stored 7 is taken as 1.
    sketch->SetKind(kind != 0 ? 1 : 0);
    // The curve reader gets the version and revision found in the stream, not this class's
    // constants. It must run before the sections, which are matched to the child records it has
    // read.
    if (!sketch->Read(*this, version, revision) || !ReadSketchSections(*object, header))
        return ResultReadFailed;
    return ResultOK;
}

// Writes the sections in the order A to F, the order in which ReadSketchSections takes them. The
// caller has already made sure that the object has a sketch.
bool cSceneFile::WriteSketchSections(ZD_SketchObject& object)
{
    ZD_Sketch& sketch = *object.GetSketch();
    const std::uint32_t children = sketch.GetCurveCount();
    std::vector<std::uint8_t> bytes(children);
    for (std::uint32_t i = 0; i < children; ++i)
        bytes[i] = sketch.GetCurve(i)->IsExcluded() ? 1 : 0;
    if (!WriteU32(children) || !WriteArray(bytes.data(), bytes.size()))
        return false;

    const std::vector<tVector3f>& points = sketch.GetSketchPoints();
    const std::uint64_t pointCount = points.size();
    // The count takes 8 bytes here, unlike the 4-byte child count above: 10 points take 8 + 120
    // bytes.
    if (!WriteBytes(&pointCount, sizeof pointCount, nullptr) || !WriteArray(points.data(), pointCount * 12))
        return false;

    // Numbering comes before any constraint image is built, since the images name children by
    // their place in the sketch.
    sketch.AssignNumbers(0);
    const std::list<TD_Constrain>& constraints = sketch.GetConstraints().GetConstraints();
    const std::uint64_t constraintCount = constraints.size();
    if (!WriteBytes(&constraintCount, sizeof constraintCount, nullptr))
        return false;
    std::uint8_t image[TD_Constrain::ImageSize];
    for (const TD_Constrain& constraint : constraints)
    {
        sketch.WriteConstraint(constraint, image);
        if (!WriteBytes(image, TD_Constrain::ImageSize, nullptr))
            return false;
    }

    std::vector<tVector3d> keys;
    for (std::uint32_t i = 0; i < children; ++i)
    {
        // Each child stores its own 4-byte count and then 24 bytes per key point, so 3 key points
        // take 76 bytes. A child without key points still stores a zero, which keeps the reader's
        // loop in step.
        sketch.GetCurve(i)->GetKeyPoints(keys);
        if (!WriteU32(static_cast<std::uint32_t>(keys.size())) || !WriteArray(keys.data(), keys.size() * 24))
            return false;
    }

    for (std::uint32_t i = 0; i < children; ++i)
        bytes[i] = sketch.GetCurve(i)->GetSplineFlag() ? 1 : 0;
    // This section has no count of its own; the reader takes its length from the number of child
    // records.
    if (children > 0 && !WriteArray(bytes.data(), bytes.size()))
        return false;

    const tSectionPolylines& polylines = sketch.GetPolylinesConst();
    std::vector<std::uint8_t> flags;
    for (const tSectionPolyline& polyline : polylines)
        flags.push_back(polyline.flag);
    return WriteU32(polylines.GetSize()) && WriteArray(flags.data(), flags.size());
}

// Takes the announced sections in stream order and applies them to a sketch whose curves have just
// been read. A false return leaves the sections applied so far in place; the caller then reports a
// failed read.
bool cSceneFile::ReadSketchSections(ZD_SketchObject& object, const std::uint8_t* header)
{
    ZD_Sketch& sketch = *object.GetSketch();
    // The sections hold one entry per child record written; a record the curve reader left out
    // (an invalid curve) has its entries read and dropped, so that the rest stays in step.
    const std::vector<ST_ICurve*> records = sketch.GetReadRecords();
    const auto records32 = static_cast<std::uint32_t>(records.size());
    const bool everyRecordKept = std::find(records.begin(), records.end(), nullptr) == records.end();
    std::vector<std::uint8_t> bytes;
    if (header[kSectionExcluded])
    {
        std::uint32_t n = 0;
        // The count comes from the stream, so CanHold must accept it before the buffer is resized
        // to it. The other counted sections follow the same rule with their own element sizes.
        if (!ReadU32(n) || !CanHold(n, 1))
            return false;
        bytes.resize(n);
        if (!ReadArray(bytes.data(), n))
            return false;
        // All n bytes have been consumed, but only those with a record are used: with n = 5 and 3
        // records, the last two are ignored.
        for (std::uint32_t i = 0; i < n && i < records32; ++i)
            if (records[i])
                records[i]->SetExcluded(bytes[i] != 0);
    }

    std::vector<tVector3f>& points = sketch.GetSketchPoints();
    // Cleared even when the section is not announced, so no points from before the read survive.
    // The constraints below are treated alike.
    points.clear();
    if (header[kSectionPoints])
    {
        std::uint64_t count = 0;
        if (!ReadBytes(&count, sizeof count, nullptr) || !CanHold(count, 12))
            return false;
        points.resize(count);
        if (!ReadArray(points.data(), count * 12))
            return false;
    }

    sketch.GetConstraints().GetConstraints().clear();
    if (header[kSectionConstraints])
    {
        std::uint64_t count = 0;
        if (!ReadBytes(&count, sizeof count, nullptr) || !CanHold(count, TD_Constrain::ImageSize))
            return false;
        std::uint8_t image[TD_Constrain::ImageSize];
        // Every image is read in full, even when it will not be used, because the next section
        // starts right after the last one.
        for (std::uint64_t i = 0; i < count; ++i)
        {
            if (!ReadBytes(image, TD_Constrain::ImageSize, nullptr))
                return false;
            // A constraint naming a child that is not there is dropped; the sketch stays. Children
            // are named by place, which a left-out record shifts: then none is trusted.
            if (everyRecordKept)
                sketch.ReadConstraint(image);
        }
    }

    if (header[kSectionKeyPoints])
    {
        std::vector<tVector3d> keys;
        // The loop runs over the records, not the children kept, because the section has one entry
        // per record and no total of its own.
        for (std::uint32_t i = 0; i < records32; ++i)
        {
            std::uint32_t k = 0;
            if (!ReadU32(k) || !CanHold(k, 24))
                return false;
            keys.resize(k);
            if (!ReadArray(keys.data(), std::uint64_t(k) * 24))
                return false;
            // The key points are in the child's own frame, as they were written. A spline's are its
            // control points, already restored from its handle block by the curve stream.
            ST_ICurve* child = records[i];
            // A count of zero leaves the child as the curve stream made it, as does a child that
            // is not a section sketch.
            if (child && child->IsSectionSketch() && k != 0 && !child->IsSpline())
            {
                tCurvePolyline through;
                for (const tVector3d& key : keys)
                    through.AddVertex(tVertex<double>(key));
                child->SetThroughLocalPoints(through, false);
            }
        }
    }

    if (header[kSectionSplineBytes])
    {
        // Null entries count towards the length: 4 records with one left out still take 4 bytes,
        // of which 3 are applied.
        bytes.resize(records.size());
        if (!ReadArray(bytes.data(), records.size()))
            return false;
        for (std::uint32_t i = 0; i < records32; ++i)
            if (records[i])
                records[i]->SetSplineFlag(bytes[i] != 0);
    }

    if (header[kSectionPointsOnly])
    {
        std::uint32_t m = 0;
        if (!ReadU32(m) || !CanHold(m, 1))
            return false;
        bytes.resize(m);
        if (!ReadArray(bytes.data(), m))
            return false;
        tSectionPolylines& polylines = sketch.GetPolylines();
        // The flags go by position to the polylines the sketch already has. Surplus flags are
        // dropped, and polylines beyond m keep the flag they had.
        for (std::uint32_t i = 0; i < m && i < polylines.GetSize(); ++i)
            polylines[i].flag = bytes[i];
    }
    return true;
}
