// Face extrusion and inset: selected faces lifted off the cage as top faces on new vertices
// (at their corners, or halfway to their centres), joined to their old edges by side faces;
// walls between two lifted faces go and their top vertices weld, so that adjacent faces lift as
// one region. Both run on the primary half inside the mirror bracket: side faces standing on
// mirrored corners would vanish at the next removal of the mirrored half.

#include "subd/editing/mirrorselection.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t SelectionBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;
constexpr std::uint32_t WallMark = 1;
} // namespace

bool ST_CSubDSurface::BeginFaceLift()
{
    if (!HasSymmetryPlane())
        return false;
    MoveSelectionToTwins(m_faces, true);
    RemoveMirroredHalf();
    return true;
}

bool ST_CSubDSurface::ExtrudeFaces(const std::vector<cSubDFace*>&, std::vector<cSubDFace*>& topFaces)
{
    const bool symmetric = BeginFaceLift();
    const bool lifted = LiftSelectedFaces(false, topFaces, nullptr);
    if (symmetric)
        RebuildMirroredHalf();
    return lifted;
}

bool ST_CSubDSurface::InsetFaces(std::vector<cSubDFace*>& newFaces)
{
    // The edges stay as the lift and its welds left them, which is a sound cage: linking every face
    // to fresh edges would strip every edge of the whole cage of its crease, visibility and
    // selection.
    const bool symmetric = BeginFaceLift();
    std::vector<cSubDFace*> sides;
    const bool lifted = LiftSelectedFaces(true, newFaces, &sides);
    newFaces.insert(newFaces.end(), sides.begin(), sides.end());
    if (symmetric)
        RebuildMirroredHalf();
    return lifted;
}

bool ST_CSubDSurface::LiftSelectedFaces(bool inset, std::vector<cSubDFace*>& topFaces,
                                        std::vector<cSubDFace*>* sideFaces)
{
    std::vector<cSubDFace*> selected;
    for (cSubDFace& f : m_faces)
    {
        f.ClearMark(WallMark);
        if (f.HasState(SelectionBits))
            selected.push_back(&f);
    }
    for (cSubDEdge& e : m_edges)
        e.ClearMark(WallMark);

    for (cSubDFace* f : selected)
    {
        const std::array<cSubDVertex*, 4> c = f->GetCorners();
        const tVector3f centre = (c[0]->m_point.GetPosition() + c[1]->m_point.GetPosition() +
                                  c[2]->m_point.GetPosition() + c[3]->m_point.GetPosition()) *
                                 0.25;
        cSubDVertex* t[4];
        bool complete = true;
        for (int k = 0; k < 4; ++k)
        {
            t[k] = inset ? AppendVertex(tVertex<float>((centre + c[k]->m_point.GetPosition()) * 0.5))
                         : AppendVertex(c[k]->m_point);
            complete = complete && t[k];
        }
        if (!complete)
            continue;
        for (cSubDVertex* corner : c)
            corner->ClearLimitCache();
        f->Detach();
        RemoveFaceNode(f);
        topFaces.push_back(AddFace(t[0], t[1], t[2], t[3]));
        for (int k = 0; k < 4; ++k)
        {
            const int n = (k + 1) & 3;
            if (cSubDFace* side = AddFace(c[k], c[n], t[n], t[k]))
            {
                side->SetMark(WallMark);
                side->m_edges[0]->SetMark(WallMark);
            }
        }
    }

    for (cSubDEdge* e : m_edges.Snapshot())
    {
        if (!m_edges.Contains(e) || !e->HasMark(WallMark) || !e->m_face[0] || !e->m_face[1] ||
            !e->m_face[0]->HasMark(WallMark) || !e->m_face[1]->HasMark(WallMark))
            continue;
        cSubDFace* f0 = e->m_face[0];
        cSubDFace* f1 = e->m_face[1];
        cSubDVertex* p0 = f0->GetCorner(2);
        cSubDVertex* q0 = f0->GetCorner(3);
        cSubDVertex* p1 = f1->GetCorner(2);
        cSubDVertex* q1 = f1->GetCorner(3);
        f0->Detach();
        RemoveFaceNode(f0);
        f1->Detach();
        RemoveFaceNode(f1);
        RemoveEdge(e);
        if (CanWeld(p0, q1))
            MergeVertexInto(p0, q1, 2);
        if (CanWeld(q0, p1))
            MergeVertexInto(q0, p1, 2);
    }
    for (cSubDEdge* e : m_edges.Snapshot())
        if (m_edges.Contains(e) && !e->m_face[0] && !e->m_face[1])
            RemoveEdge(e);
    if (sideFaces)
        for (cSubDFace& f : m_faces)
            if (f.HasMark(WallMark))
                sideFaces->push_back(&f);
    m_bboxValid = 0;
    m_closedState = -1;
    return !selected.empty();
}
