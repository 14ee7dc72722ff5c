// Increase Resolution: the cage rebuilt with every face of the refined pieces cut into four,
// the new vertices placed by one Catmull-Clark step, by midpoints or on a Hermite patch.

#include <deque>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "subd/editing/mirrorselection.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/refine/chermitepatch.h"
#include "subd/refine/directrefinement.h"
#include "subd/refine/levelgrid.h"
#include "subd/refine/refinedvertexflags.h"

namespace
{
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t RefineMark = 1;
constexpr std::uint32_t StaleMark = 8;

// Every face of the connected pieces that hold a selected element gets the refine mark; every
// face when nothing is selected. A selected vertex seeds the first face of its first edge, a
// selected edge its first face; the selection itself is left as it is.
void MarkFacesToRefine(ST_CSubDSurface& s, bool selectionOnly)
{
    std::deque<cSubDFace*> queue;
    if (selectionOnly)
    {
        for (cSubDFace& f : s.GetFaces())
            if (f.HasState(SelectionBits))
                queue.push_back(&f);
        for (cSubDVertex& v : s.GetVertices())
            if (v.HasState(SelectionBits) && !v.m_edges.empty() && v.m_edges[0]->m_face[0])
                queue.push_back(v.m_edges[0]->m_face[0]);
        for (cSubDEdge& e : s.GetEdges())
            if (e.HasState(SelectionBits) && e.m_face[0])
                queue.push_back(e.m_face[0]);
    }
    if (queue.empty())
    {
        for (cSubDFace& f : s.GetFaces())
            f.SetMark(RefineMark);
        return;
    }
    for (cSubDFace& f : s.GetFaces())
        f.ClearMark(RefineMark);
    while (!queue.empty())
    {
        cSubDFace* f = queue.front();
        queue.pop_front();
        if (f->HasMark(RefineMark))
            continue;
        f->SetMark(RefineMark);
        for (cSubDEdge* e : f->m_edges)
            for (cSubDFace* next : e->m_face)
                if (next && !next->HasMark(RefineMark))
                    queue.push_back(next);
    }
}

void TakeFlags(cSubDVertex* target, const cSubDVertex* source) { TakeCommonFlags(target, source, source); }

// The nine refinement points g(r, c) of a face in row order, for modes 1 and 2; the corners are
// not used (the old corner records are added instead).
void InterpolatedGrid(std::uint32_t mode, const std::array<cSubDVertex*, 4>& c, tVector3d g[9])
{
    const tVector3f p0 = c[0]->m_point.GetPosition(), p1 = c[1]->m_point.GetPosition();
    const tVector3f p2 = c[2]->m_point.GetPosition(), p3 = c[3]->m_point.GetPosition();
    if (mode == 1)
    {
        g[1] = tVector3d((p0 + p1) * 0.5);
        g[7] = tVector3d((p3 + p2) * 0.5);
        g[3] = tVector3d((p0 + p3) * 0.5);
        g[5] = tVector3d((p1 + p2) * 0.5);
        g[4] = tVector3d((p0 + p1 + p2 + p3) * 0.25);
        return;
    }
    const auto normal = [&c](int k) { return tVector3d(c[k]->m_point.GetNormal()); };
    cHermitePatch patch;
    patch.SetFromCorners(tVector3d(p0), normal(0), tVector3d(p3), normal(3), tVector3d(p1), normal(1), tVector3d(p2),
                         normal(2));
    g[1] = patch.Evaluate(0.5, 0.0);
    g[7] = patch.Evaluate(0.5, 1.0);
    g[3] = patch.Evaluate(0.0, 0.5);
    g[5] = patch.Evaluate(1.0, 0.5);
    g[4] = patch.Evaluate(0.5, 0.5);
}

// The records of a refined face's nine new vertices in row order: the level-1 grid in mode 0; in
// the interpolating modes their grid, with the old corner records at the corners.
void RefinedRecords(std::uint32_t mode, const cSubDFace& f, tVertex<float> records[9])
{
    const std::array<cSubDVertex*, 4> c = f.GetCorners();
    tVector3d g[9];
    if (mode == 0)
        for (unsigned i = 0; i < 9; ++i)
            g[i] = LevelPoint(*f.GetLevel(1), {i / 3, i % 3});
    else
        InterpolatedGrid(mode, c, g);
    for (int i = 0; i < 9; ++i)
    {
        const int corner = i == 0 ? 0 : i == 2 ? 1 : i == 8 ? 2 : i == 6 ? 3 : -1;
        records[i] = mode != 0 && corner >= 0 ? c[corner]->m_point : tVertex<float>(tVector3f(g[i]));
    }
}

// One Catmull-Clark step into every face's level grids, each step over every face (or vertex)
// before the next and each in parallel: a step writes only its own element and reads what the
// steps before it wrote.
void ComputeLevelOneGrids(ST_CSubDSurface& s)
{
    const std::vector<cSubDVertex*> vertices = s.GetVertices().Snapshot();
    const std::vector<cSubDFace*> faces = s.GetFaces().Snapshot();
    const auto eachVertex = [&vertices](auto&& step) {
        ParallelFor(static_cast<std::uint32_t>(vertices.size()), [&](std::uint32_t i) { step(*vertices[i]); });
    };
    const auto eachFace = [&faces](auto&& step) {
        ParallelFor(static_cast<std::uint32_t>(faces.size()), [&](std::uint32_t i) { step(*faces[i]); });
    };
    // Each vertex takes its positions of levels 0 and 1.
    eachVertex([](cSubDVertex& v) {
        v.ClearLimitCache();
        v.m_limitCache.reserve(2);
        v.ComputeRefinedPosition(0);
    });
    eachFace([](cSubDFace& f) {
        f.m_levels.clear();
        f.InitLevelGrid();
        f.ComputeFacePoints(1);
    });
    eachFace([](cSubDFace& f) { f.ComputeEdgePoints(1); });
    eachVertex([](cSubDVertex& v) { v.ComputeRefinedPosition(1); });
    eachFace([](cSubDFace& f) { f.ComputeVertexPoints(1); });
}

// What regenerating the mirrored half does to such a cage without a symmetry plane: on-plane
// vertices become their own twins and the boundary flags are renewed, each vertex on its own.
void RenewUnmirroredCage(const std::vector<cSubDVertex*>& vertices)
{
    ParallelFor(static_cast<std::uint32_t>(vertices.size()), [&vertices](std::uint32_t i) {
        cSubDVertex* v = vertices[i];
        v->SetTwin(v->IsOnSymmetryPlane() ? v : nullptr);
        v->UpdateIrregularBoundary();
    });
}

void ClearLevels(const std::vector<cSubDFace*>& faces)
{
    ParallelFor(static_cast<std::uint32_t>(faces.size()), [&faces](std::uint32_t i) { faces[i]->m_levels.clear(); });
}

// Unlinks the first count nodes of a list.
template <typename T>
void RemoveFirst(tDoubleLinkList<T>& list, std::uint32_t count)
{
    for (std::uint32_t i = 0; i < count && list.GetHead(); ++i)
        list.RemoveNode(list.GetHead());
}

// Unlinks every node after last (all of them for a null last).
template <typename T>
void RemoveAfter(tDoubleLinkList<T>& list, typename tDoubleLinkList<T>::tDLLNode* last)
{
    for (auto* node = last ? last->next : list.GetHead(); node;)
        node = list.RemoveNode(node);
}
} // namespace

bool ST_CSubDSurface::IncreaseResolution(std::uint32_t mode, float mergeTolerance, bool selectionOnly)
{
    MoveSelectionToTwins(m_vertices, false);
    MoveSelectionToTwins(m_edges, false);
    MoveSelectionToTwins(m_faces, false);

    // The new positions come from the whole cage, mirrored half included: taken from the primary
    // half alone, the symmetry plane would act as an open boundary and the refined surface would
    // lose its shape there.
    if (mode == 0)
        ComputeLevelOneGrids(*this);
    else
        UpdateNormals();
    RemoveMirroredHalf();
    MarkFacesToRefine(*this, selectionOnly);

    // The finer cage is built in this surface's own lists after the old one, which it replaces
    // once it is whole; until then the old elements are only read. Its element count is known
    // ahead for a closed cage refined whole, so its nodes are made at once.
    const std::vector<cSubDFace*> oldFaces = m_faces.Snapshot();
    const std::uint32_t oldVertexCount = m_vertices.GetCount(), oldEdgeCount = m_edges.GetCount();
    auto* const oldVertexTail = m_vertices.GetTail();
    auto* const oldEdgeTail = m_edges.GetTail();
    auto* const oldFaceTail = m_faces.GetTail();
    std::uint32_t refinedCount = 0;
    for (const cSubDFace* f : oldFaces)
        refinedCount += f->HasMark(RefineMark) ? 1 : 0;
    const std::uint32_t oldFaceCount = static_cast<std::uint32_t>(oldFaces.size());
    m_faces.Reserve(oldFaceCount + 3 * refinedCount);
    if (refinedCount == oldFaceCount)
    {
        m_edges.Reserve(2 * oldEdgeCount + 4 * refinedCount);
        m_vertices.Reserve(oldVertexCount + oldEdgeCount + refinedCount);
    }
    // A load table in progress belongs to the old cage.
    std::unique_ptr<std::vector<cSubDVertex*>> loadTable = std::move(m_newVertices);
    // Left as it was (its mirrored half made again) when the finer cage cannot be built whole.
    const auto keepCage = [&] {
        RemoveAfter(m_faces, oldFaceTail);
        RemoveAfter(m_edges, oldEdgeTail);
        RemoveAfter(m_vertices, oldVertexTail);
        m_newVertices = std::move(loadTable);
        ClearLevels(oldFaces);
        RebuildMirroredHalf();
        m_bboxValid = 0;
        return false;
    };

    // Points of different faces that meet within the tolerance merge; where that puts two
    // corners of one new face on one vertex (a collapsed side, a zero-width strip, a non-finite
    // point) the face is refused, and the refinement with it.
    bool whole = true;
    BeginMerge();
    const float copyTolerance = mode == 0 ? mergeTolerance : 0.0001f;
    // A face whose grid memory could not be had is copied as it is.
    std::vector<std::uint8_t> refine(oldFaces.size());
    ParallelFor(static_cast<std::uint32_t>(oldFaces.size()), [&](std::uint32_t i) {
        const cSubDFace& f = *oldFaces[i];
        const cPointImage* grid = f.GetLevel(1);
        refine[i] = f.HasMark(RefineMark) && (mode != 0 || (grid && grid->GetWidth() == 3)) ? 1 : 0;
    });
    // Built in parallel from the sources of its elements where the index would merge exactly the
    // points of one source, else point by point and face by face.
    const auto points = [mode](const cSubDFace& f, tVector3f* out) {
        tVertex<float> records[9];
        RefinedRecords(mode, f, records);
        for (int p = 0; p < 9; ++p)
            out[p] = records[p].GetPosition();
    };
    std::vector<cSubDVertex*> newVertices;
    const eDirectRefinement direct = BuildRefinedCageDirectly(
        *this, {oldFaces, refine, points, mode != 0, mergeTolerance, copyTolerance}, newVertices);
    if (direct == eDirectRefinement::NoMemory)
    {
        EndMerge();
        return keepCage();
    }
    // Most new vertices end with four edges.
    const auto addVertex = [this](const tVertex<float>& record, float tolerance) {
        cSubDVertex* v = AddVertex(record, true, tolerance);
        if (v && v->m_edges.capacity() == 0)
            v->m_edges.reserve(4);
        return v;
    };
    for (std::size_t i = 0; direct == eDirectRefinement::NotTaken && i < oldFaces.size(); ++i)
    {
        cSubDFace& f = *oldFaces[i];
        const std::array<cSubDVertex*, 4> c = f.GetCorners();
        if (!refine[i])
        {
            cSubDVertex* n[4];
            bool complete = true;
            for (int k = 0; k < 4; ++k)
            {
                n[k] = addVertex(c[k]->m_point, copyTolerance);
                complete = complete && n[k];
                if (n[k])
                    TakeFlags(n[k], c[k]);
            }
            cSubDFace* copy = complete ? AddFace(n[0], n[1], n[2], n[3]) : nullptr;
            whole = whole && copy;
            for (int k = 0; copy && k < 4; ++k)
                if (f.m_edges[k]->IsCrease())
                    copy->m_edges[k]->m_crease = 1;
            continue;
        }

        tVertex<float> record[9];
        RefinedRecords(mode, f, record);
        // Grid corners in corner order, and the side points in side order.
        static constexpr int cornerAt[4] = {0, 2, 8, 6};
        static constexpr int sideAt[4] = {1, 5, 7, 3};
        cSubDVertex* n[9];
        bool complete = true;
        for (int p = 0; p < 9; ++p)
        {
            n[p] = addVertex(record[p], mergeTolerance);
            complete = complete && n[p];
        }
        whole = whole && complete;
        if (!complete)
            continue;
        for (int k = 0; k < 4; ++k)
            TakeFlags(n[cornerAt[k]], c[k]);
        for (int k = 0; k < 4; ++k)
            TakeCommonFlags(n[sideAt[k]], n[cornerAt[k]], n[cornerAt[(k + 1) & 3]]);

        static constexpr int quads[4][4] = {{0, 1, 4, 3}, {1, 2, 5, 4}, {4, 5, 8, 7}, {3, 4, 7, 6}};
        cSubDFace* q[4];
        for (int j = 0; j < 4; ++j)
        {
            q[j] = AddFace(n[quads[j][0]], n[quads[j][1]], n[quads[j][2]], n[quads[j][3]]);
            whole = whole && q[j];
        }
        // Side k of the old face is side k of the quads at its two ends.
        static constexpr int sideQuads[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        for (int k = 0; k < 4; ++k)
            if (f.m_edges[k]->IsCrease())
                for (int j : sideQuads[k])
                    if (q[j])
                        q[j]->m_edges[k]->m_crease = 1;
    }
    EndMerge();
    if (!whole)
        return keepCage();

    // The old cage goes as a reset would take it; every element left is new.
    ClearLevels(oldFaces);
    RemoveFirst(m_faces, oldFaceCount);
    RemoveFirst(m_edges, oldEdgeCount);
    RemoveFirst(m_vertices, oldVertexCount);
    loadTable.reset();
    ForgetCageState();
    // A cage built from sources has only new, reset elements: no marks, no twins, nothing
    // mirrored, every edge with a face and every vertex with an edge.
    if (direct == eDirectRefinement::Built && !HasSymmetryPlane())
        RenewUnmirroredCage(newVertices);
    else
        RebuildMirroredHalf();
    if (direct != eDirectRefinement::Built)
        for (cSubDFace& f : m_faces)
            f.ClearMark(StaleMark);
    m_bboxValid = 0;
    m_closedState = -1;
    return true;
}
