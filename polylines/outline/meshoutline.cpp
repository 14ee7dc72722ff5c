// The projected outline of a mesh: candidate edges (borders of the marked region and folds where
// the facing changes), dealt round-robin over the buckets; hidden parts removed against the
// projected triangles bucket by bucket; the visible pieces of all buckets chained together,
// cleaned and, with the join flag, joined. End points are welded once for all buckets, so the
// outline is the same for any bucket count.
//
// The mesh is only read: each shared edge is judged once, from the side of the triangle with the
// lower address, so no flag bit is borrowed and no index word is written.

#include <cfloat>
#include <cmath>
#include <functional>

#include "appkernel/core/system/parallelfor.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/outline/coutlinepolylinejoiner.h"
#include "polylines/outline/outlineclipping.h"

namespace
{
constexpr float EndpointWeld = 1e-5f;
constexpr double CleanDistance = 1e-5;

bool TakesPart(const cMeshTriangle& t) { return t.IsVisible() && t.IsMarked(); }

int Facing(const cMeshTriangle& t, const tVector3d& viewAxis)
{
    const float nz = static_cast<float>(tVector3d(t.normal).Dot(viewAxis));
    if (std::abs(nz) < FLT_EPSILON)
        return 0;
    return nz > 0 ? 1 : -1;
}

bool IsCandidateEdge(const cMeshTriangle& t, int k, const tVector3d& viewAxis)
{
    const cMeshTriangle* n = t.neighbours[k];
    if (!n || !n->IsMarked())
        return true;
    if (TakesPart(*n) && std::less<const cMeshTriangle*>()(n, &t))
        return false;
    return Facing(t, viewAxis) * Facing(*n, viewAxis) <= 0;
}

tVector3f ToPlane(const tMatrix34d& frame, const tVertex<float>& v)
{
    tVector3f p;
    frame.InverseTransformPoint(p, tVector3f(v.x, v.y, v.z));
    p.z = 0.0f;
    return p;
}

// Drops vertices within CleanDistance of either of the two source vertices before them.
tOutlinePolyline CleanPolyline(const tOutlinePolyline& source)
{
    tOutlinePolyline out;
    const auto& v = source.vertices;
    const auto distance = [&](std::size_t i, std::size_t j) {
        return (tVector3d(v[i].GetPosition()) - tVector3d(v[j].GetPosition())).Length();
    };
    for (std::size_t i = 0; i < v.size(); ++i)
        if (i == 0 || (distance(i, i - 1) >= CleanDistance && (i < 2 || distance(i, i - 2) >= CleanDistance)))
            out.AddVertex(v[i]);
    out.SetFrame(source.frame);
    return out;
}
} // namespace

std::uint32_t cMeshPlaneSection::ComputeOutline(
    const cMesh& mesh, const tMatrix34d& frame,
    tGeomCollection<tFramePolyline<tVertex<float>>, std::vector<tFramePolyline<tVertex<float>>>>& output,
    std::int32_t minimumPointCount, std::int32_t bucketCount)
{
    m_Frame = frame;
    if (mesh.GetVertexCount() == 0)
        return 0;
    const tVector3d viewAxis = frame.GetAxisZ();
    const std::uint32_t bucketTotal = bucketCount > 1 ? static_cast<std::uint32_t>(bucketCount) : 1u;
    std::vector<stOutlineBucket> buckets(bucketTotal);
    for (stOutlineBucket& b : buckets)
        b.points.BeginVertexMerging();
    cPointCloud ends;
    ends.BeginVertexMerging();

    const std::uint32_t triangleCount = mesh.GetTriangleCount();
    std::uint32_t bucket = 0;
    for (std::uint32_t i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (!TakesPart(t))
            continue;
        for (int k = 0; k < 3; ++k)
        {
            if (!IsCandidateEdge(t, k, viewAxis))
                continue;
            stOutlineBucket& b = buckets[bucket];
            bucket = (bucket + 1) % bucketTotal;
            const tVector3f p = ToPlane(frame, *t.corners[k]), q = ToPlane(frame, *t.corners[(k + 1) % 3]);
            const tVertex<float>* a = ends.AddVertex(p.x, p.y, 0.0f, true, EndpointWeld);
            const tVertex<float>* c = ends.AddVertex(q.x, q.y, 0.0f, true, EndpointWeld);
            if (!a || !c || a == c)
                continue;
            const tVertex<float>* ba = b.points.AddVertex(a->x, a->y, 0.0f, true, 0.0f);
            const tVertex<float>* bc = b.points.AddVertex(c->x, c->y, 0.0f, true, 0.0f);
            if (!ba || !bc)
                continue;
            stEdgePair e;
            e.first = ba->index;
            e.second = bc->index;
            e.inUse = 1;
            b.candidates.push_back(e);
        }
    }

    std::vector<PointerTo2DTriangleComparator::cInspectionElement> projected;
    tAlignedBBox<float> box;
    box.Reset();
    for (std::uint32_t i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (!TakesPart(t) || std::abs(tVector3d(t.normal).Dot(viewAxis)) <= FLT_EPSILON)
            continue;
        projected.emplace_back(ToPlane(frame, *t.corners[0]), ToPlane(frame, *t.corners[1]),
                               ToPlane(frame, *t.corners[2]));
        box.AddBox(projected.back().box);
    }
    const float grow = 0.001f / m_Scale;
    if (box.IsValid())
    {
        box.min = box.min - tVector3f(grow, grow, grow);
        box.max = box.max + tVector3f(grow, grow, grow);
    }
    tOutlineTriangleTree tree(true);
    tree.Initialise(box, 2.0f / m_Scale);
    for (const auto& element : projected)
        tree.Insert(&element);
    tree.SplitAll();

    ParallelForRanges(bucketTotal, bucketTotal,
                      [&](std::uint32_t k, std::uint32_t, std::uint32_t) { RefineOutlineBucket(buckets[k], tree); });
    tOutlinePolylineCollection chained;
    ChainOutlineEdges(buckets, frame, chained);

    tOutlinePolylineCollection merged;
    for (const tOutlinePolyline& p : chained)
        merged.Add(CleanPolyline(p));
    std::int64_t minimum = 0;
    if (GetOutlineJoin())
    {
        cOutlinePolylineJoiner().Join(merged, 0.01f / m_Scale);
        minimum = minimumPointCount > 0 ? minimumPointCount : 0;
    }
    std::uint32_t appended = 0;
    for (const tOutlinePolyline& p : merged)
        if (static_cast<std::int64_t>(p.GetCount()) >= minimum)
        {
            output.Add(p);
            ++appended;
        }
    return appended;
}
