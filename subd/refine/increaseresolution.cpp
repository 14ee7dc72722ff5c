// Increase Resolution: the cage rebuilt with every face of the refined pieces cut into four,
// the new vertices placed by one Catmull-Clark step, by midpoints or on a Hermite patch.

#include <deque>

#include "subd/editing/mirrorselection.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/refine/chermitepatch.h"
#include "subd/refine/levelgrid.h"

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

// Sets on target each of crease, fixed and on-plane that every source has.
void TakeCommonFlags(cSubDVertex* target, const cSubDVertex* a, const cSubDVertex* b)
{
    if (a->IsOnSymmetryPlane() && b->IsOnSymmetryPlane())
        target->SetOnSymmetryPlane();
    if (a->IsFixed() && b->IsFixed())
        target->SetFixed();
    if (a->IsCrease() && b->IsCrease())
        target->m_crease = 1;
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
    {
        for (cSubDVertex& v : m_vertices)
            v.ClearLimitCache();
        for (cSubDFace& f : m_faces)
        {
            f.m_levels.clear();
            f.InitLevelGrid();
        }
        for (cSubDVertex& v : m_vertices)
            v.ComputeRefinedPosition(0);
        for (cSubDFace& f : m_faces)
            f.ComputeFacePoints(1);
        for (cSubDFace& f : m_faces)
            f.ComputeEdgePoints(1);
        for (cSubDVertex& v : m_vertices)
            v.ComputeRefinedPosition(1);
        for (cSubDFace& f : m_faces)
            f.ComputeVertexPoints(1);
    }
    else
        UpdateNormals();
    RemoveMirroredHalf();

    std::unique_ptr<ST_CSubDSurface> refined = CreateEmptyLike();
    // Left as it was (its mirrored half made again) when the finer cage cannot be built whole.
    const auto keepCage = [this] {
        for (cSubDFace& f : m_faces)
            f.m_levels.clear();
        RebuildMirroredHalf();
        m_bboxValid = 0;
        return false;
    };
    if (!refined)
        return keepCage();
    refined->Reset();
    refined->SetSymmetryPlane(m_symmetryPlane);
    refined->m_meshQuality = m_meshQuality;
    MarkFacesToRefine(*this, selectionOnly);

    // Points of different faces that meet within the tolerance merge; where that puts two
    // corners of one new face on one vertex (a collapsed side, a zero-width strip, a non-finite
    // point) the face is refused, and the refinement with it.
    bool whole = true;
    refined->BeginMerge();
    const float copyTolerance = mode == 0 ? mergeTolerance : 0.0001f;
    for (cSubDFace& f : m_faces)
    {
        const std::array<cSubDVertex*, 4> c = f.GetCorners();
        const cPointImage* grid = f.GetLevel(1);
        // A face whose grid memory could not be had is copied as it is.
        const bool gridReady = mode != 0 || (grid && grid->GetWidth() == 3);
        if (!f.HasMark(RefineMark) || !gridReady)
        {
            cSubDVertex* n[4];
            bool complete = true;
            for (int k = 0; k < 4; ++k)
            {
                n[k] = refined->AddVertex(c[k]->m_point, true, copyTolerance);
                complete = complete && n[k];
                if (n[k])
                    TakeFlags(n[k], c[k]);
            }
            cSubDFace* copy = complete ? refined->AddFace(n[0], n[1], n[2], n[3]) : nullptr;
            whole = whole && copy;
            for (int k = 0; copy && k < 4; ++k)
                if (f.m_edges[k]->IsCrease())
                    copy->m_edges[k]->m_crease = 1;
            continue;
        }

        tVector3d g[9];
        if (mode == 0)
            for (unsigned i = 0; i < 9; ++i)
                g[i] = LevelPoint(*grid, {i / 3, i % 3});
        else
            InterpolatedGrid(mode, c, g);
        // Grid corners in corner order, and the side points in side order.
        static constexpr int cornerAt[4] = {0, 2, 8, 6};
        static constexpr int sideAt[4] = {1, 5, 7, 3};
        cSubDVertex* n[9];
        bool complete = true;
        for (int i = 0; i < 9; ++i)
        {
            const int corner = i == 0 ? 0 : i == 2 ? 1 : i == 8 ? 2 : i == 6 ? 3 : -1;
            const tVertex<float> record =
                mode != 0 && corner >= 0 ? c[corner]->m_point : tVertex<float>(tVector3f(g[i]));
            n[i] = refined->AddVertex(record, true, mergeTolerance);
            complete = complete && n[i];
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
        for (int i = 0; i < 4; ++i)
        {
            q[i] = refined->AddFace(n[quads[i][0]], n[quads[i][1]], n[quads[i][2]], n[quads[i][3]]);
            whole = whole && q[i];
        }
        // Side k of the old face is side k of the quads at its two ends.
        static constexpr int sideQuads[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
        for (int k = 0; k < 4; ++k)
            if (f.m_edges[k]->IsCrease())
                for (int i : sideQuads[k])
                    if (q[i])
                        q[i]->m_edges[k]->m_crease = 1;
    }
    refined->EndMerge();
    if (!whole)
        return keepCage();
    for (cSubDFace& f : m_faces)
        f.m_levels.clear();
    CopyFrom(*refined);
    refined.reset();
    if (!HasSymmetryPlane())
        RebuildMirroredHalf();
    for (cSubDFace& f : m_faces)
        f.ClearMark(StaleMark);
    m_bboxValid = 0;
    m_closedState = -1;
    return true;
}
