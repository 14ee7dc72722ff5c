/*
 * Stores a cloud of vertices in a container it owns and offers adding, welding, copying,
 * transforming and bounding them. Two boxes are cached, one over the records not flagged invalid
 * and one that also leaves out hidden records; their flags are cleared when positions change, and
 * the getters recompute on demand. Between BeginVertexMerging and EndVertexMerging welding goes
 * through a position index, otherwise through a linear scan. Each record carries an index word
 * that should equal its position, and the adding methods set it as they write.
 */
#include "appkernel/core/pointcloud/cpointcloud.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "appkernel/core/containers/carrayvertexcontainer.h"
#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/pointcloud/cpointclouditerator.h"
#include "appkernel/core/system/parallelfor.h"

namespace
{
// This number and the shift by 3 in BoxOfSlices belong together: changing one without the other
// makes the slices uneven.
constexpr unsigned kBoxSlices = 8;

// The box of the records without a rejected flag, mapped by m unless it is null, from 8 slices
// in a fixed order (so the box does not depend on the threads); with index, every record's index
// word is set to its position in the same pass.
tAlignedBBox<float>& BoxOfSlices(const cVertexChunkView& view, const tMatrix34d* m, std::uint32_t rejected, bool index,
                                 tAlignedBBox<float>& out)
{
    out.Reset();
    const unsigned n = view.GetCount();
    // With 100 records the step is 12 and the last slice takes the remainder, 84 to 99. With 5
    // records the first five slices get one each, and the clamping to n leaves the others empty.
    const unsigned step = n < 16 ? 1 : n >> 3;
    tAlignedBBox<float> slices[kBoxSlices];
    ParallelForRanges(kBoxSlices, kBoxSlices, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
        const unsigned begin = std::min(k * step, n);
        const unsigned end = k + 1 == kBoxSlices ? n : std::min((k + 1) * step, n);
        // Each slice collects into a local box and writes only its own array element, so the
        // threads need no lock.
        tAlignedBBox<float> box;
        for (unsigned i = begin; i < end; ++i)
        {
            tVertex<float>& v = view[i];
            // The index is written before the skip below, so rejected and undefined records are
            // numbered too.
            if (index)
                v.index = i;
            // Undefined points (grid holes) are left out one by one, so they cannot void a slice.
            if ((v.flags & rejected) != 0 || IsUndefinedFloat(v.x))
                continue;
            if (m)
                box.AddPoint(m->TransformPoint(v.GetPosition()));
            else
                box.AddPoint(v.GetPosition());
        }
        slices[k] = box;
    });
    for (const tAlignedBBox<float>& slice : slices)
        out.AddBox(slice);
    return out;
}
} // namespace

cPointCloud::cPointCloud() : m_Vertices(new cArrayVertexContainer) {}

cPointCloud::cPointCloud(const cPointCloud& other) : m_Vertices(new cArrayVertexContainer) { Assign(other); }

cPointCloud::~cPointCloud()
{
    // The qualified name states that this class's own Clear runs here; overrides in derived
    // classes are out of reach once their destructors have finished.
    cPointCloud::Clear();
    delete m_Vertices;
}

void* cPointCloud::QueryInterface0(const GUID& id)
{
    if (id == ClassId)
        return this;
    if (id == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* cPointCloud::QueryInterface1(const GUID& id) const
{
    // The qualified call bypasses overrides, so this const form answers only for the interfaces
    // known to this class.
    return const_cast<cPointCloud*>(this)->cPointCloud::QueryInterface0(id);
}

void cPointCloud::Reset() { Clear(); }

// Gives the same index words and box as IndexVerticesAndComputeBoundingBox, but in two passes over
// the records. The visible box is not refreshed.
void cPointCloud::Refresh()
{
    IndexVertices();
    ComputeBoundingBox();
}

// Also ends a merging phase that is still open. The position index keeps pointers to records, so
// it must not outlive them. The placement stays as it is.
void cPointCloud::Clear()
{
    m_Vertices->Clear();
    m_BoundingBox.Reset();
    m_VisibleBoundingBox.Reset();
    m_BoxValid = m_VisibleBoxValid = 0;
    m_Merging = 0;
    ResetPositionIndex();
}

void cPointCloud::ResetPositionIndex() { m_PositionIndex.Reset(); }

// When memory runs out, out becomes null instead of an exception being thrown, so the caller has
// to test it.
void cPointCloud::CreateIterator(IPointsIterator*& out) { out = new (std::nothrow) cPointCloudIterator(this); }

// Positions do not change, so both cached boxes stay valid.
void cPointCloud::FlipNormals()
{
    const cVertexChunkView view(*m_Vertices);
    const unsigned n = view.GetCount();
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& v = view[i];
        v.nx = -v.nx;
        v.ny = -v.ny;
        v.nz = -v.nz;
    }
}

void cPointCloud::ComputeBoundingBox()
{
    // An identity placement is passed as null, which spares the mapping of each point.
    ComputeBox(m_BoundingBox, m_Placement.IsIdentity(DBL_EPSILON) ? nullptr : &m_Placement, 0);
    // If no record yields a valid box the flag stays 0, and the next GetBoundingBox scans the
    // records again.
    m_BoxValid = m_BoundingBox.IsValid() ? 1 : 0;
}

tAlignedBBox<float>& cPointCloud::GetBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t)
{
    return ComputeBoundingBoxInFrame(out, t);
}

tAlignedBBox<float>& cPointCloud::ComputeBoundingBoxInFrame(tAlignedBBox<float>& out, const tMatrix34d& t)
{
    // The given frame takes the place of the placement rather than being combined with it, and the
    // cached box is not touched.
    return ComputeBox(out, &t, 0);
}

tAlignedBBox<float>& cPointCloud::ComputeVisibleBoundingBox(tAlignedBBox<float>& out)
{
    ComputeBox(out, m_Placement.IsIdentity(DBL_EPSILON) ? nullptr : &m_Placement, 1);
    m_VisibleBoxValid = out.IsValid() ? 1 : 0;
    return out;
}

tAlignedBBox<float>& cPointCloud::ComputeBox(tAlignedBBox<float>& out, const tMatrix34d* m, int filter) const
{
    // Filter 0 leaves out invalid records only; another value leaves out hidden ones as well.
    const std::uint32_t rejected =
        filter == 0 ? tVertex<float>::FlagInvalid : (tVertex<float>::FlagInvalid | tVertex<float>::FlagHidden);
    return BoxOfSlices(cVertexChunkView(*m_Vertices), m, rejected, false, out);
}

void cPointCloud::IndexVerticesAndComputeBoundingBox()
{
    BoxOfSlices(cVertexChunkView(*m_Vertices), m_Placement.IsIdentity(DBL_EPSILON) ? nullptr : &m_Placement,
                tVertex<float>::FlagInvalid, true, m_BoundingBox);
    m_BoxValid = m_BoundingBox.IsValid() ? 1 : 0;
}

// Changes the records themselves and not m_Placement. Undefined points are passed over and stay
// undefined, and normals are rotated without the translation.
void cPointCloud::TransformVertices(const tMatrix34d& m)
{
    const cVertexChunkView view(*m_Vertices);
    const unsigned n = view.GetCount();
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& v = view[i];
        if (IsUndefinedFloat(v.x))
            continue;
        v.SetPosition(m.TransformPoint(v.GetPosition()));
        const tVector3d normal = m.RotateVector(tVector3d(v.nx, v.ny, v.nz));
        v.SetNormal(tVector3f(normal));
    }
    m_BoxValid = m_VisibleBoxValid = 0;
}

void cPointCloud::TransformAboutPoint(const tMatrix34d& m, const float pivot[3])
{
    tMatrix34d toOrigin, back, tmp, full;
    toOrigin.SetTranslation(-double(pivot[0]), -double(pivot[1]), -double(pivot[2]));
    back.SetTranslation(double(pivot[0]), double(pivot[1]), double(pivot[2]));
    // The pivot is moved to the origin, m is applied, and the result is moved back. With the pivot
    // at (10, 0, 0) and a quarter turn about z, the point (11, 0, 0) goes to (1, 0, 0), then (0,
    // 1, 0), then (10, 1, 0).
    tMatrix34d::Multiply(m, tmp, toOrigin);
    tMatrix34d::Multiply(back, full, tmp);
    TransformVertices(full);
}

const tAlignedBBox<float>& cPointCloud::GetBoundingBox()
{
    // The scan runs on the first request after a change, so several edits in a row cost one
    // recomputation.
    if (!m_BoxValid)
        ComputeBoundingBox();
    return m_BoundingBox;
}

tAlignedBBox<float> cPointCloud::GetVisibleBoundingBox()
{
    if (!m_VisibleBoxValid)
        ComputeVisibleBoundingBox(m_VisibleBoundingBox);
    return m_VisibleBoundingBox;
}

void cPointCloud::IndexVertices()
{
    const cVertexChunkView view(*m_Vertices);
    const cSerialLoops serial(view.GetCount() < kSerialLoopsBelow);
    // Each range writes only its own records, so the result does not depend on how the ranges are
    // divided.
    ParallelForRanges(view.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            view[i].index = i;
    });
}

void cPointCloud::SelectAllVertices()
{
    const cVertexChunkView view(*m_Vertices);
    for (unsigned i = 0, n = view.GetCount(); i < n; ++i)
        view[i].flags |= tVertex<float>::FlagSelected;
}

void cPointCloud::DeselectAllVertices() { ClearVertexFlagBits(tVertex<float>::FlagSelected); }

void cPointCloud::ClearAllVertexMarks() { ClearVertexFlagBits(tVertex<float>::FlagMark); }

void cPointCloud::ClearVertexFlagBits(std::uint32_t bits)
{
    const cVertexChunkView view(*m_Vertices);
    // The complement keeps the other flags of the record, such as invalid and hidden.
    for (unsigned i = 0, n = view.GetCount(); i < n; ++i)
        view[i].flags &= ~bits;
}

bool cPointCloud::Append(const cPointCloud& other)
{
    const unsigned a = GetVertexCount();
    const unsigned b = other.GetVertexCount();
    // The sum is formed in 64 bits because 3,000,000,000 + 2,000,000,000 would wrap to 705,032,704
    // in 32 bits and pass as a small size.
    if (std::uint64_t(a) + b > 0xFFFFFFFFull || !m_Vertices->Resize(a + b))
        return false;
    // The views are made after Resize so that they cover the enlarged container. The box flags are
    // left alone here; MergePoints, for example, invalidates the boxes itself.
    const cVertexChunkView target(*m_Vertices);
    const cVertexChunkView source(*other.m_Vertices);
    for (unsigned i = 0; i < b; ++i)
    {
        tVertex<float>& v = target[a + i];
        v = source[i];
        v.index = a + i;
    }
    return true;
}

void cPointCloud::Assign(const cPointCloud& other)
{
    if (&other == this)
        return;
    Clear();
    const unsigned n = other.GetVertexCount();
    m_Vertices->Reserve(n);
    const cVertexChunkView source(*other.m_Vertices);
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float> v = source[i];
        // The index words are renumbered rather than taken from the source, where they need not
        // match the positions.
        v.index = i;
        m_Vertices->AddVertex(v);
    }
    m_BoxValid = m_VisibleBoxValid = 0;
}

bool cPointCloud::CopyAssign(const cPointCloud& other)
{
    if (&other == this)
        return true;
    m_Vertices->Clear();
    // An array container is copied as a whole; other container types are copied record by record
    // after a resize.
    const cArrayVertexContainer* source = dynamic_cast<const cArrayVertexContainer*>(other.m_Vertices);
    bool ok = false;
    if (source)
        ok = m_Vertices->CopyFrom(*source);
    else
    {
        const unsigned n = other.GetVertexCount();
        ok = m_Vertices->Resize(n);
        for (unsigned i = 0; ok && i < n; ++i)
            *m_Vertices->GetVertex(i) = *other.m_Vertices->GetVertex(i);
        if (!ok)
            m_Vertices->Clear();
    }
    // The boxes come along with their flags, so a valid box need not be computed again. After a
    // failed copy both flags are cleared below, since the boxes would describe records that are
    // not there.
    m_BoxValid = other.m_BoxValid;
    m_VisibleBoxValid = other.m_VisibleBoxValid;
    m_BoundingBox = other.m_BoundingBox;
    m_VisibleBoundingBox = other.m_VisibleBoundingBox;
    if (!ok)
        m_BoxValid = m_VisibleBoxValid = 0;
    return ok;
}

void cPointCloud::MoveAssign(cPointCloud& other)
{
    if (&other == this)
        return;
    m_Vertices->Clear();
    if (cArrayVertexContainer* source = dynamic_cast<cArrayVertexContainer*>(other.m_Vertices))
        m_Vertices->TakeFrom(*source);
    else
    {
        // For other container types the two clouds exchange containers, so each still owns exactly
        // one; the emptied one stays with the source.
        std::swap(m_Vertices, other.m_Vertices);
        other.m_Vertices->Clear();
    }
    m_BoxValid = other.m_BoxValid;
    m_VisibleBoxValid = other.m_VisibleBoxValid;
    m_BoundingBox = other.m_BoundingBox;
    m_VisibleBoundingBox = other.m_VisibleBoundingBox;
    // Must come last: it resets the source's boxes and flags, which have just been read.
    other.Clear();
}

tVertex<float>* cPointCloud::AddVertex(double x, double y, double z, bool merge, float tolerance)
{
    return AddVertex(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), merge, tolerance);
}

// A point that welds returns an existing record and leaves the boxes valid. IndexedWeld clears the
// box flags itself when it keeps a new record, and the linear path does so here.
tVertex<float>* cPointCloud::AddVertex(float x, float y, float z, bool merge, float tolerance)
{
    if (merge)
    {
        if (m_Merging)
            return IndexedWeld(x, y, z, tolerance);
        if (tVertex<float>* found = LinearWeld(x, y, z, tolerance))
            return found;
    }
    tVertex<float>* v = AppendNew(x, y, z);
    if (v)
        m_BoxValid = m_VisibleBoxValid = 0;
    return v;
}

bool cPointCloud::AppendPositions(std::uint32_t count, tPositionSource position, const void* context)
{
    const unsigned base = m_Vertices->GetCount();
    if (count == 0)
        return true;
    // One part per record chunk: the part that writes a fresh chunk maps and fills it first, so its
    // records are touched once, by the core that writes them.
    if (std::uint64_t(base) + count >= 0xFFFFFFFFull)
        return false;
    cArrayVertexContainer* const array = cArrayVertexContainer::AsArray(m_Vertices);
    // Must be read before the resize, because it separates the chunks that already existed from
    // those the resize adds.
    const std::uint32_t fresh = array ? array->GetChunks().GetChunkCount() : 0;
    if (!(array ? array->ResizeUnfilled(base + count) : m_Vertices->Resize(base + count)))
        return false;
    const cVertexChunkView view(*m_Vertices);
    cArrayVertexContainer::tChunks::WriteByChunk(array ? &array->GetChunks() : nullptr, fresh, base,
                                                 std::uint64_t(base) + count,
                                                 [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                                                     for (std::uint32_t i = begin; i < end; ++i)
                                                     {
                                                         float xyz[3];
                                                         // The source is asked for positions 0 to count - 1
                                                         // from inside the divided loop, so it must not
                                                         // depend on the order of the calls.
                                                         position(context, i, xyz);
                                                         tVertex<float>& v = view[base + i];
                                                         // The whole record is assigned, not just its
                                                         // coordinates, since ResizeUnfilled is used for
                                                         // arrays; the index word has to follow because this
                                                         // assignment overwrites it.
                                                         v = tVertex<float>(xyz[0], xyz[1], xyz[2]);
                                                         v.index = base + i;
                                                     }
                                                 });
    m_BoxValid = m_VisibleBoxValid = 0;
    return true;
}

tVertex<float>* cPointCloud::AppendNew(float x, float y, float z)
{
    const unsigned count = m_Vertices->GetCount();
    tVertex<float> record(x, y, z);
    record.index = count;
    m_Vertices->AddVertex(record);
    // Success is read from the count, since an unchanged count means nothing was added. The box
    // flags are left to the caller.
    if (m_Vertices->GetCount() == count)
        return nullptr;
    return m_Vertices->GetLast();
}

tVertex<float>* cPointCloud::LinearWeld(float x, float y, float z, float tolerance)
{
    const double limit = tolerance;
    const cVertexChunkView view(*m_Vertices);
    for (unsigned i = 0; i < view.GetCount(); ++i)
    {
        tVertex<float>& v = view[i];
        const double dx = double(v.x) - double(x), dy = double(v.y) - double(y), dz = double(v.z) - double(z);
        const double d2 = dx * double(v.x - x) + dy * double(v.y - y) + dz * double(v.z - z);
        // Returns the first record in reach, not the nearest: with tolerance 0.5, record 2 at
        // distance 0.4 wins over record 7 at 0.1. Tolerance 0 matches equal coordinates only, and
        // a negative one matches nothing.
        if (limit >= std::sqrt(d2))
            return &v;
    }
    return nullptr;
}

tVertex<float>* cPointCloud::IndexedWeld(float x, float y, float z, float tolerance)
{
    // The record is appended before the lookup because the index key holds a pointer to it. When
    // the index already has a matching position, the new record is removed again and the earlier
    // one is returned.
    tVertex<float>* record = AppendNew(x, y, z);
    if (!record)
        return nullptr;
    bool inserted = false;
    auto* node = m_PositionIndex.Insert({record, tolerance}, inserted);
    if (node && !inserted)
    {
        m_Vertices->RemoveLast();
        return node->key.record;
    }
    // A new position (or no index node to be had: the record simply stays unindexed). Both boxes
    // change with a new record.
    m_BoxValid = m_VisibleBoxValid = 0;
    return record;
}

void cPointCloud::BeginVertexMerging()
{
    // The index starts empty, so points added before this call are not found by welding during the
    // phase.
    ResetPositionIndex();
    m_Merging = 1;
}

void cPointCloud::EndVertexMerging()
{
    // The index is dropped with the phase, and later welds go back to the linear scan over all
    // records.
    ResetPositionIndex();
    m_Merging = 0;
}
