// The incremental rebuild of the derived data: the dirty region, the patch stages in their fixed
// order, the edge curves, the normals, the display tessellation (the one parallel stage) and the
// edges' display curves.

#include <cfloat>
#include <cmath>

#include "appkernel/core/system/parallelfor.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t LoopMark = 16;
constexpr std::uint32_t FaceDisplayMark = 8;

template <typename T, typename TStage>
void ForEach(const std::vector<T*>& list, TStage stage)
{
    for (T* item : list)
        stage(*item);
}

// Works in double and leaves a sum shorter than DBL_EPSILON as it is, because dividing by such a
// length would give a meaningless direction.
void NormaliseNormal(tVertex<float>& record)
{
    tVector3d n(record.GetNormal());
    if (n.Length() < DBL_EPSILON)
        return;
    n.Normalize();
    record.SetNormal(tVector3f(n));
}
} // namespace

// With removeOrphans every limit cache is dropped, so the rebuild covers the whole cage; without
// it, only the vertices that already lack a cache and their surroundings are redone.
bool ST_CSubDSurface::Update(std::uint32_t threads, bool buildDisplay, bool removeOrphans, bool computeRegions)
{
    m_closedState = -1;
    if (removeOrphans)
    {
        RemoveOrphans();
        for (cSubDVertex& v : m_vertices)
            v.ClearLimitCache();
    }
    return Rebuild(threads, buildDisplay, computeRegions);
}

// A vertex without a limit cache is what counts as dirty, so an edit requests work by clearing
// that cache. With no dirty vertex the result is false and nothing derived is touched, not even
// the regions when computeRegions is set.
bool ST_CSubDSurface::Rebuild(std::uint32_t threads, bool buildDisplay, bool computeRegions)
{
    m_bboxValid = 0;
    m_closedState = -1;
    m_dirtyVertices.clear();
    for (cSubDVertex& v : m_vertices)
        if (!v.HasLimitCache())
            m_dirtyVertices.push_back(&v);
    if (m_dirtyVertices.empty())
        return false;
    // All edges lose their curve, not just those near the change, because MatchEdgeDisplayCurves
    // assigns them again from all faces that hold boundary lines.
    for (cSubDEdge& e : m_edges)
    {
        e.m_displayPolyline.vertices.clear();
        e.m_displayPolyline.box.Reset();
        e.m_displayPolyline.boxValid = 0;
    }
    // Two passes: the faces at a dirty vertex, then their corners become dirty too.
    for (int pass = 0; pass < 2; ++pass)
    {
        // The list is gathered afresh in each pass, so the second pass does not repeat faces from
        // the first. One dirty vertex inside a regular grid gives 4 faces and 9 dirty vertices
        // after the first pass, then 16 faces and 25 vertices after the second.
        m_dirtyFaces.clear();
        for (cSubDFace& f : m_faces)
            if (f.IsDirty())
            {
                m_dirtyFaces.push_back(&f);
                f.ClearDerived();
            }
        // Edges 0 and 2 lie opposite each other, so their four ends are the four corners whichever
        // way each edge runs. The cache test keeps a vertex shared by several faces from being
        // listed twice.
        for (cSubDFace* f : m_dirtyFaces)
            for (cSubDVertex* v : {f->m_edges[0]->m_vertex[0], f->m_edges[0]->m_vertex[1], f->m_edges[2]->m_vertex[0],
                                   f->m_edges[2]->m_vertex[1]})
                if (v->HasLimitCache())
                {
                    v->ClearLimitCache();
                    m_dirtyVertices.push_back(v);
                }
    }
    PatchStage(false);
    for (cSubDFace* f : m_dirtyFaces)
    {
        f->ClearMark(FaceDisplayMark);
        f->UpdateEdgeCurves();
    }
    if (buildDisplay)
    {
        UpdateNormals();
        m_stage = 7;
        // Zero threads means one bucket, run on the calling thread. Faces are dealt out in turn:
        // 10 faces over 4 buckets give 3, 3, 2 and 2. Each face sits in one bucket only, so no two
        // tasks write the same face's display data.
        const std::uint32_t buckets = threads ? threads : 1;
        std::vector<std::vector<cSubDFace*>> bucket(buckets);
        for (std::size_t i = 0; i < m_dirtyFaces.size(); ++i)
            bucket[i % buckets].push_back(m_dirtyFaces[i]);
        const auto display = [this, &bucket](std::uint32_t k) {
            for (cSubDFace* f : bucket[k])
            {
                f->m_displayData.reset();
                f->m_boundaryPolylines.Clear();
                f->m_displayData = CreateFaceDisplay(f->m_patch, m_meshQuality, f->m_boundaryPolylines);
            }
        };
        if (buckets == 1)
            display(0);
        else
            ParallelForRanges(buckets, buckets,
                              [&display](std::uint32_t k, std::uint32_t, std::uint32_t) { display(k); });
    }
    if (computeRegions)
        BuildPatchRegions();
    // Has to follow the display stage, whose boundary polylines it reads.
    MatchEdgeDisplayCurves();
    return true;
}

// Each stage finishes its whole dirty list before the next one starts, so a stage can rely on
// neighbouring items having completed the earlier ones. Keep the order when adding a stage.
void ST_CSubDSurface::PatchStage(bool computeRegionsFirst)
{
    if (computeRegionsFirst)
        BuildPatchRegions();
    // The loop marks are rebuilt for the whole cage, from every extraordinary vertex and not only
    // the dirty ones, because a loop may start far from the change and still run through the dirty
    // region.
    for (cSubDEdge& e : m_edges)
        e.ClearMark(LoopMark);
    for (cSubDVertex& v : m_vertices)
    {
        if (!v.IsExtraordinary())
            continue;
        for (cSubDEdge* e : v.m_edges)
            if (!e->HasMark(LoopMark))
                SelectEdgeLoop(e, 0, LoopMark, true);
    }
    ForEach(m_dirtyFaces, [](cSubDFace& f) { f.InitBilinearPatch(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildLimitAndCornerPoints(); });
    ForEach(m_dirtyFaces, [](cSubDFace& f) { f.BuildWorkPatch(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildTangentRing(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildEdgeSecondPoints(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildEdgeMiddlePoints(); });
    ForEach(m_dirtyFaces, [](cSubDFace& f) { f.ComputeCubicInteriors(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildTwistPoints(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BuildCentrePoints(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BlendInnerPoints(); });
    ForEach(m_dirtyVertices, [](cSubDVertex& v) { v.BlendDiagonalPoints(); });
    ForEach(m_dirtyFaces, [](cSubDFace& f) { f.CommitWorkPatch(); });
}

// Clears, sums and normalises over the whole cage. Restricting only one of the three steps to the
// dirty part would add new face normals onto old unit normals, or leave cleared ones unfilled.
void ST_CSubDSurface::UpdateNormals()
{
    for (cSubDVertex& v : m_vertices)
    {
        v.m_point.SetNormal(tVector3f());
        v.m_limitPoint.SetNormal(tVector3f());
    }
    for (cSubDFace& f : m_faces)
        f.AddCornerNormals();
    for (cSubDVertex& v : m_vertices)
    {
        NormaliseNormal(v.m_point);
        NormaliseNormal(v.m_limitPoint);
    }
}

// Pairs edges with polylines by position, not by index: each edge takes the line of its face whose
// ends lie nearest its two limit points. For an edge between two faces, the face later in the list
// has the last word.
void ST_CSubDSurface::MatchEdgeDisplayCurves()
{
    for (cSubDFace& f : m_faces)
    {
        auto& lines = f.m_boundaryPolylines;
        if (lines.GetSize() == 0)
            continue;
        const std::uint32_t count = lines.GetSize() < 4 ? lines.GetSize() : 4u;
        for (cSubDEdge* e : f.m_edges)
        {
            if (!e)
                continue;
            const tVector3f& a = e->m_vertex[0]->m_limitPoint.GetPosition();
            const tVector3f& b = e->m_vertex[1]->m_limitPoint.GetPosition();
            std::int32_t best = -1;
            double bestCost = 0.0;
            for (std::uint32_t k = 0; k < count; ++k)
            {
                const tPolyline<tVertex<float>>& p = lines[k];
                if (p.GetCount() == 0)
                    continue;
                const tVector3f& first = p.vertices.front().GetPosition();
                const tVector3f& last = p.vertices.back().GetPosition();
                // A line may run against its edge, so both pairings are tried. For ends at x = 0
                // and x = 1 and a line from 1 to 0, the sums are 2 and 0, and the cost is 0.
                const double cost =
                    std::fmin(Distance(a, first) + Distance(b, last), Distance(b, first) + Distance(a, last));
                if (best < 0 || cost < bestCost)
                {
                    best = std::int32_t(k);
                    bestCost = cost;
                }
            }
            if (best >= 0)
                e->m_displayPolyline = lines[std::uint32_t(best)];
        }
    }
}
