// The scene writer and reader of cXLPFile: header, record table, the two passes over the scene,
// the blocks every record shares, and the relinking after a load.
#include <algorithm>
#include <memory>

#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cpointcloudsourceproperty.h"
#include "scene/csceneobjectiterator.h"
#include "scene/cvectorpointcloudobject.h"
#include "scene/sttriangleset.h"
#include "streams/cxlpfile.h"
#include "streams/hvnbytes.h"

namespace
{

// Writes a whole scene as header, record count, table and records, and loads it back. Writing
// walks the scene twice with the same tests: CountRecords fixes the table's size, then
// WriteRecords writes the records and notes their starts in m_Table, which finally replaces a
// placeholder in the stream. Reading follows the table, lets ReadRecord build objects and hand
// them to the scene, and relinks them at the end. Triangle sets are not objects: they are applied
// to a mesh found by GUID, which must have been read before them.
cMeshObject* AsMeshObject(ISceneObject* object)
{
    return object ? static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId)) : nullptr;
}
cVectorPointCloudObject* AsPointCloudObject(ISceneObject* object)
{
    return object ? static_cast<cVectorPointCloudObject*>(object->Query(cVectorPointCloudObject::ClassId)) : nullptr;
}
cMeshStatusObject* AsMeshStatusObject(ISceneObject* object)
{
    return object ? static_cast<cMeshStatusObject*>(object->Query(cMeshStatusObject::ClassId)) : nullptr;
}

// The objects of the scene in scene order.
template <typename Visit>
void ForEachObject(cBase3DScene* scene, Visit&& visit)
{
    std::unique_ptr<cSceneObjectIterator> it(scene->CreateIterator());
    for (it->First(); !it->IsDone(); it->Next())
        visit(it->CurrentObject());
}

// A selection state is stored only beside its mesh.
bool HasItsMesh(cBase3DScene* scene, cMeshStatusObject* status)
{
    // FindByGUID may find nothing or an object of another class, and AsMeshObject turns both into
    // null. CountRecords and WriteRecords both ask this, so they skip the same states.
    return AsMeshObject(scene->FindByGUID(status->GetMeshGuid())) != nullptr;
}

} // namespace

// ReadScene passes over a kind answered with false without reading its record, and the load then
// ends in ResultUnknownRecords unless a read failed as well.
bool cXLPFile::ReadsKind(std::uint32_t kind) const
{
    switch (kind)
    {
    case KindPointCloud:
    case KindMesh:
    case KindHiddenSet:
    case KindSelectedSet:
    case KindMeshStatus:
        return true;
    default:
        return false;
    }
}

bool cXLPFile::IsStorable(ISceneObject* object)
{
    return AsMeshObject(object) || AsPointCloudObject(object) || AsMeshStatusObject(object);
}

bool cXLPFile::ReadWriteName(ISceneObject* object, bool write)
{
    if (write)
        return WriteText(object->GetTitle());
    std::wstring title;
    if (!ReadText(title))
        return false;
    if (!title.empty())
        object->SetTitle(title.c_str());
    return true;
}

bool cXLPFile::ReadWriteIdentity(ISceneObject* object, bool write)
{
    if (write)
        return WriteGuid(*object->GetGUID()) && WriteU32(object->GetTag()) && WriteGuidSet(object->GetDependencies()) &&
               WriteGuidSet(object->GetDependants());
    GUID guid;
    std::uint32_t level = 0;
    tGuidSet parents;
    tGuidSet children;
    if (!ReadGuid(guid) || !ReadU32(level) || !ReadGuidSet(parents) || !ReadGuidSet(children))
        return false;
    object->SetGUID(guid);
    object->SetTag(level);
    object->SetDependencies(parents);
    // Lasts only until the end of the load, when Relink clears the child sets in the scene and
    // derives them from the parents.
    object->SetDependants(children);
    return true;
}

// Must give exactly the number of records that WriteRecords writes, since WriteScene compares the
// two and fails on a difference. A mesh counts 3, for itself and its two sets. Two meshes, one
// cloud and a state whose mesh is gone, all with the flag set, give 6 + 1 + 0 = 7.
std::uint32_t cXLPFile::CountRecords(cBase3DScene* scene)
{
    std::uint64_t count = 0;
    ForEachObject(scene, [&](ISceneObject* object) {
        if (!object->HasFlag08() || (!IsStorable(object) && GetExtraRecordKind(object) == 0))
            return;
        if (AsMeshObject(object))
            count += 3;
        else if (cMeshStatusObject* status = AsMeshStatusObject(object))
            count += HasItsMesh(scene, status) ? 1 : 0;
        else
            count += 1;
    });
    return count > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<std::uint32_t>(count);
}

// Has to run before the first byte of the record, as it notes the present stream position as the
// start. It leaves m_TableIndex alone; the caller raises that once the record is written.
bool cXLPFile::BeginRecord(std::uint32_t kind)
{
    const std::uint64_t start = TellStream();
    // An offset at or past 2^31 cannot be stored so that every reader finds the record again.
    if (m_TableIndex >= m_Table.size() || start >= RecordStartLimit)
        return false;
    m_Table[m_TableIndex] = {kind, static_cast<std::uint32_t>(start)};
    return true;
}

std::uint32_t cXLPFile::WriteRecords(cBase3DScene* scene)
{
    std::uint32_t result = ResultOK;
    ForEachObject(scene, [&](ISceneObject* object) {
        // The walk cannot be broken off, so after a failure the remaining visits return at once.
        if (result != ResultOK || !object->HasFlag08())
            return;
        const std::uint32_t extraKind = IsStorable(object) ? 0 : GetExtraRecordKind(object);
        if (!IsStorable(object) && extraKind == 0)
            return;
        std::uint32_t parent = 0;
        std::uint32_t id = m_NextId;
        if (cMeshObject* mesh = AsMeshObject(object))
        {
            if (!BeginRecord(KindMesh) || ReadWriteMeshObject(mesh, &id, &parent, true) != ResultOK)
            {
                result = ResultWriteFailed;
                return;
            }
            m_WrittenIds[object] = id;
            ++m_NextId;
            ++m_TableIndex;

            // The hidden and the selected triangles, as sets tied to the mesh by its GUID.
            stTriangleSet hidden;
            stTriangleSet selected;
            hidden.meshGuid = selected.meshGuid = *object->GetGUID();
            const cMesh* data = mesh->GetMesh();
            // The loop index is also the triangle's place in the stored mesh, as WriteMeshData
            // uses the same order. One triangle can land in both sets.
            for (unsigned i = 0, n = data ? data->GetTriangleCount() : 0; i < n; ++i)
            {
                const cMeshTriangle* t = data->GetTriangle(i);
                if (!t->IsVisible())
                    hidden.indices.push_back(i);
                if (t->IsSelected())
                    selected.indices.push_back(i);
            }
            const std::uint32_t meshId = id;
            // Both sets are written even when empty, because CountRecords has reserved their
            // slots. They take ids of their own and name the mesh as parent: mesh 1 is followed by
            // sets 2 and 3, and the next object written gets 4.
            for (int k = 0; k < 2; ++k)
            {
                std::uint32_t setId = m_NextId;
                std::uint32_t setParent = meshId;
                const std::uint32_t kind = k == 0 ? KindHiddenSet : KindSelectedSet;
                const std::uint32_t written = !BeginRecord(kind) ? ResultWriteFailed
                                              : k == 0           ? ReadWriteHiddenSet(&hidden, &setId, &setParent, true)
                                                       : ReadWriteSelectedSet(&selected, &setId, &setParent, true);
                if (written != ResultOK)
                {
                    result = ResultWriteFailed;
                    return;
                }
                ++m_NextId;
                ++m_TableIndex;
            }
            return;
        }
        // Starts as a failure, so a BeginRecord that refuses ends in the error branch below
        // without a test of its own.
        std::uint32_t written = ResultWriteFailed;
        if (cMeshStatusObject* status = AsMeshStatusObject(object))
        {
            // Leaves without using an id or a table slot, in line with the 0 that CountRecords
            // added.
            if (!HasItsMesh(scene, status))
                return;
            if (BeginRecord(KindMeshStatus))
                written = ReadWriteMeshStatus(status, &id, &parent, true);
        }
        else if (cVectorPointCloudObject* cloud = AsPointCloudObject(object))
        {
            if (BeginRecord(KindPointCloud))
                written = ReadWritePointCloud(cloud, &id, &parent, true);
        }
        else if (BeginRecord(extraKind))
            written = WriteExtraRecord(object, extraKind, &id, &parent);
        if (written != ResultOK)
        {
            result = ResultWriteFailed;
            return;
        }
        m_WrittenIds[object] = id;
        ++m_NextId;
        ++m_TableIndex;
    });
    return result;
}

std::uint32_t cXLPFile::WriteScene(cBase3DScene* scene, std::uint8_t units, std::uint32_t formatVersion,
                                   std::uint8_t vmajor, std::uint8_t vminor, std::uint8_t vbuild)
{
    const auto fail = [this] {
        m_bFailed = true; // keeps the target file as it was
        return ResultWriteFailed;
    };
    if (!scene || !RewindStream())
        return fail();
    std::uint8_t header[HeaderSize] = {};
    PutU32(header, 0, Magic);
    PutU32(header, 4, 1);
    PutU32(header, 8, formatVersion);
    header[12] = vmajor;
    header[13] = vminor;
    header[14] = vbuild;
    header[15] = units;
    if (!WriteBytes(header, HeaderSize, nullptr))
        return fail();

    const std::uint32_t count = CountRecords(scene);
    if (!WriteU32(count))
        return fail();
    // An empty scene ends after the count, without a table, and ReadScene stops at the same place.
    if (count == 0)
        return Close() ? ResultOK : ResultWriteFailed;

    m_Table.assign(count, stTableEntry{});
    const std::uint64_t tablePosition = TellStream();
    // Reserves 8 zero bytes per record, as the starts are known only after the records are
    // written. For 3 records that is 24 bytes, and the first record begins right behind them.
    std::vector<std::uint8_t> table(std::size_t(count) * 8, 0);
    if (!WriteArray(table.data(), table.size()))
        return fail();

    m_NextId = 1;
    m_TableIndex = 0;
    m_WrittenIds.clear();
    if (WriteRecords(scene) != ResultOK || m_TableIndex != count)
        return fail();

    for (std::uint32_t i = 0; i < count; ++i)
    {
        PutU32(table.data(), i * 8, m_Table[i].kind);
        PutU32(table.data(), i * 8 + 4, m_Table[i].start);
    }
    // Goes back to overwrite the zeros. The table has the same length as the placeholder, so the
    // first record is not touched.
    if (!SeekStream(tablePosition, true) || !WriteArray(table.data(), table.size()))
        return fail();
    return Close() ? ResultOK : ResultWriteFailed;
}

std::uint32_t cXLPFile::ReadScene(cBase3DScene* scene, std::uint8_t& units, std::uint8_t& vmajor, std::uint8_t& vminor,
                                  std::uint8_t& vbuild)
{
    if (IsFile() && !m_bOpen)
        return ResultNotOpen;
    if (!scene)
        return ResultReadFailed;
    m_bStreamSizeKnown = false;
    m_EmptyCloudsLeftOut = 0;
    std::uint8_t header[HeaderSize];
    if (!RewindStream() || !ReadBytes(header, HeaderSize, nullptr))
        return ResultBadHeader;
    if (GetU32(header, 0) != Magic || GetU32(header, 4) != 1)
        return ResultBadHeader;
    if (GetU32(header, 8) > HighestReadableVersion)
        return ResultNewerVersion;
    vmajor = header[12];
    vminor = header[13];
    vbuild = header[14];
    units = header[15];

    std::uint32_t count = 0;
    if (!ReadU32(count) || !CanHold(count, 8))
        return ResultReadFailed;
    if (count == 0)
        return ResultOK;
    std::vector<std::uint8_t> table(std::size_t(count) * 8);
    if (!ReadArray(table.data(), table.size()))
        return ResultReadFailed;
    m_Table.resize(count);
    for (std::uint32_t i = 0; i < count; ++i)
        m_Table[i] = {GetU32(table.data(), i * 8), GetU32(table.data(), i * 8 + 4)};

    // Records follow the table in table order without overlapping: a record that starts before
    // the end of the one read before it is damage, and reading it again and again could make a
    // small file take unbounded time.
    const std::uint64_t recordsStart = HeaderSize + 4 + std::uint64_t(count) * 8;
    std::uint64_t nextFree = recordsStart;
    std::uint32_t result = ResultOK;
    bool unknownSeen = false;
    m_ReadObjects.clear();
    for (const stTableEntry& entry : m_Table)
    {
        if (!ReadsKind(entry.kind))
        {
            unknownSeen = true;
            continue;
        }
        // A bad record marks the result and the loop goes on, so what can be read still reaches
        // the scene.
        if (entry.start < nextFree || !SeekStream(entry.start, true))
        {
            result = ResultReadFailed;
            continue;
        }
        if (ReadRecord(scene, entry) != ResultOK)
        {
            result = ResultReadFailed;
            // Where a failed record ends is unknown, so the next one need only start later. After
            // a failure at 500 a start of 501 is accepted but 500 again is not, which keeps the
            // starts strictly rising.
            nextFree = std::uint64_t(entry.start) + 1;
            continue;
        }
        nextFree = TellStream();
    }

    // Runs after failed records too, because the objects that were read still need their links.
    Relink(scene);
    scene->EnableEvents();
    Close();
    // A read failure outranks unknown records, which are reported only for a load that otherwise
    // succeeded.
    return result == ResultOK && unknownSeen ? ResultUnknownRecords : result;
}

std::uint32_t cXLPFile::ReadRecord(cBase3DScene* scene, const stTableEntry& entry)
{
    std::uint32_t id = 0;
    std::uint32_t parent = 0;
    switch (entry.kind)
    {
    case KindPointCloud: {
        // The unique_ptr owns the object until the scene has taken it. A return before release()
        // deletes it, and release() after a successful AddObject keeps it from being deleted here
        // while the scene uses it.
        auto object = std::make_unique<cVectorPointCloudObject>(ProcessorCount, m_PointsBudget);
        if (ReadWritePointCloud(object.get(), &id, &parent, false) != ResultOK)
            return ResultReadFailed;
        const cPointCloudSourceProperty* source = cPointCloudSourceProperty::Find(*object, false);
        // A linked cloud keeps its points in its scan file: one that names no file has none anywhere.
        if (object->GetCloud()->GetCount() == 0 && !(source && source->m_Linked && !source->m_Path.empty()))
        {
            // Counted and left out without an error, so an empty cloud does not fail the load; the
            // object is deleted on return.
            ++m_EmptyCloudsLeftOut;
            return ResultOK;
        }
        cVectorPointCloudObject* cloud = object.get();
        if (!scene->AddObject(cloud))
            return ResultReadFailed;
        object.release();
        m_ReadObjects[id] = cloud;
        // Copied by value, so the stored colour can be put back even if ApplyDisplayColours
        // changes the one behind the pointer.
        const ColorRGBA front = *cloud->GetDrawOptions()->GetFrontColor();
        ApplyDisplayColours(cloud);
        cloud->GetDrawOptions()->SetFrontColor(&front);
        if (cVectorPointCloud* data = cloud->GetCloud())
            data->InvalidateBoundingBox();
        return ResultOK;
    }
    case KindMesh: {
        auto object = std::make_unique<cMeshObject>(ProcessorCount);
        if (ReadWriteMeshObject(object.get(), &id, &parent, false) != ResultOK)
            return ResultReadFailed;
        cMeshObject* mesh = object.get();
        cDrawOptions& options = *mesh->GetDrawOptions();
        // Saved here and set again after ApplyDisplayColours, so that the stored transparency
        // outlasts it.
        const bool transparent = options.IsTransparent();
        options.SetDrawMode(cDrawOptions::StyleFlat);
        options.SetPointSize(2.0f);
        // Every mesh comes back under this title, whatever it was saved with, unless asked to keep it.
        const wchar_t* stored = mesh->GetTitle();
        if (!m_bKeepMeshTitles || !stored || !*stored)
            mesh->SetTitle(Localise(L"Reference Mesh"));
        if (!scene->AddObject(mesh))
            return ResultReadFailed;
        object.release();
        m_ReadObjects[id] = mesh;
        const ColorRGBA front = *options.GetFrontColor();
        ApplyDisplayColours(mesh);
        options.SetFrontColor(&front);
        options.SetTransparent(transparent);
        return ResultOK;
    }
    case KindHiddenSet:
    case KindSelectedSet: {
        stTriangleSet set;
        const std::uint32_t read = entry.kind == KindHiddenSet ? ReadWriteHiddenSet(&set, &id, &parent, false)
                                                               : ReadWriteSelectedSet(&set, &id, &parent, false);
        if (read != ResultOK)
            return ResultReadFailed;
        // Gives no result: a set whose mesh is not in the scene is dropped, and the record still
        // counts as read.
        ApplyTriangleSet(scene, set, entry.kind);
        return ResultOK;
    }
    case KindMeshStatus: {
        auto object = std::make_unique<cMeshStatusObject>();
        if (ReadWriteMeshStatus(object.get(), &id, &parent, false) != ResultOK)
            return ResultReadFailed;
        cMeshStatusObject* status = object.get();
        if (!scene->AddObject(status))
            return ResultReadFailed;
        object.release();
        m_ReadObjects[id] = status;
        status->SetSelected(false);
        return ResultOK;
    }
    default:
        return ReadExtraRecord(scene, entry.kind, &id, &parent);
    }
}

void cXLPFile::ApplyTriangleSet(cBase3DScene* scene, const stTriangleSet& stored, std::uint32_t kind) const
{
    if (stored.flag == 0 || stored.indices.empty())
        return;
    cMeshObject* object = AsMeshObject(scene->FindByGUID(stored.meshGuid));
    cMesh* mesh = object ? object->GetMesh() : nullptr;
    if (!mesh)
        return;
    const unsigned count = mesh->GetTriangleCount();
    stTriangleSet renumbered;
    const auto skipped = m_SkippedTriangles.find(mesh);
    if (skipped != m_SkippedTriangles.end())
        for (const std::uint32_t i : stored.indices)
        {
            const std::vector<std::uint32_t>& gone = skipped->second;
            // The distance to the first skipped number not below i is how many were skipped before
            // it. With 1 and 3 skipped, stored 2 becomes 1 and stored 4 becomes 2, while 3 itself
            // matches and is dropped. This relies on the ascending order in which ReadMeshData
            // noted them.
            const auto below = std::lower_bound(gone.begin(), gone.end(), i);
            if (below == gone.end() || *below != i)
                renumbered.indices.push_back(i - static_cast<std::uint32_t>(below - gone.begin()));
        }
    const stTriangleSet& set = skipped != m_SkippedTriangles.end() ? renumbered : stored;
    if (set.indices.empty())
        return;
    if (kind == KindHiddenSet)
    {
        // A set that hides every triangle is not applied: the mesh comes back fully visible.
        if (set.indices.size() == count)
            return;
        for (const std::uint32_t i : set.indices)
        {
            if (i >= count)
                continue;
            cMeshTriangle* t = mesh->GetTriangle(i);
            t->flags |= cMeshTriangle::FlagHidden;
            for (tVertex<float>* v : t->corners)
                v->flags |= tVertex<float>::FlagHidden;
        }
        // A vertex shared with a visible triangle stays in view.
        for (unsigned i = 0; i < count; ++i)
        {
            // Has to wait until all hidden flags are set, else a corner cleared for one triangle
            // could be hidden again by a later one. If a hidden and a visible triangle share an
            // edge, just the hidden one's third corner stays hidden.
            cMeshTriangle* t = mesh->GetTriangle(i);
            if (t->IsVisible())
                for (tVertex<float>* v : t->corners)
                    v->flags &= ~tVertex<float>::FlagHidden;
        }
    }
    else
    {
        // Needs no second pass: a vertex is selected as soon as one of its triangles is.
        for (const std::uint32_t i : set.indices)
        {
            if (i >= count)
                continue;
            cMeshTriangle* t = mesh->GetTriangle(i);
            t->flags |= cMeshTriangle::FlagSelected;
            for (tVertex<float>* v : t->corners)
                v->flags |= tVertex<float>::FlagSelected;
        }
    }
    object->InvalidateStatus();
}

void cXLPFile::Relink(cBase3DScene* scene)
{
    // The child sets are rebuilt from the parent sets of the objects present.
    ForEachObject(scene, [](ISceneObject* object) {
        // All child sets are emptied before the first is refilled. In a single pass, an object
        // visited after its child would lose the link the child had just added.
        object->ClearDependants();
        if (cMeshObject* mesh = AsMeshObject(object))
        {
            mesh->InvalidateStatus();
            mesh->HasSelection();
        }
    });
    ForEachObject(scene, [scene](ISceneObject* object) {
        // A parent that is not in the scene is passed over, while its GUID stays in the object's
        // parent set.
        for (const GUID& guid : object->GetDependencies())
            if (ISceneObject* parent = scene->FindByGUID(guid))
                parent->AddDependant(*object->GetGUID());
    });
}
