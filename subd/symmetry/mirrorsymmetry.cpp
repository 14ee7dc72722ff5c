// Mirror symmetry of the cage: the reflection across the symmetry plane, removal and regeneration
// of the mirrored half, dropping the symmetry and placing boundary vertices on the plane.

#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/system/parallelfor.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
bool UsesMirroredCorner(const cSubDFace& f)
{
    for (int k = 0; k < 4; k += 2)
        if (const cSubDEdge* e = f.m_edges[k])
            for (const cSubDVertex* v : e->m_vertex)
                if (v && v->IsMirrored())
                    return true;
    return false;
}

void LinkTwins(ST_ISubDElement* primary, ST_ISubDElement* mirror)
{
    primary->SetTwin(mirror);
    mirror->SetTwin(primary);
}
} // namespace

void ST_CSubDSurface::SetSymmetryPlane(const cPlane& plane)
{
    m_symmetryPlane = plane;
    if (!HasSymmetryPlane())
        return;
    // F moves the plane point -d n to the origin and turns n onto z; the reflection is F^-1 S F
    // with S = diag(1, 1, -1).
    const tVector3d n = m_symmetryPlane.normal;
    tMatrix34d frame;
    frame.SetRotationFromNormal(n);
    frame.SetTranslation(frame.RotateVector(n * m_symmetryPlane.d));
    tMatrix34d flip;
    flip.At(2, 2) = -1.0;
    tMatrix34d inverse = frame;
    inverse.Invert();
    m_mirrorTransform = inverse * (flip * frame);
}

void ST_CSubDSurface::RemoveMirroredHalf()
{
    m_closedState = -1;
    // One walk per list, faces, edges, vertices: each removal touches only elements of its own
    // list or later ones, and no survivor keeps a link into the deleted half. Generated faces go
    // by their flag as well: the mirror of a face lying wholly on the plane has no mirrored corner.
    // Without a mirrored vertex no face has a mirrored corner, and the corners are not visited.
    bool anyMirroredVertex = false;
    for (const cSubDVertex& v : m_vertices)
        anyMirroredVertex = anyMirroredVertex || v.IsMirrored();
    for (auto* node = m_faces.GetHead(); node;)
    {
        cSubDFace* f = &node->element;
        node = node->next;
        if (f->IsMirrored() || (anyMirroredVertex && UsesMirroredCorner(*f)))
        {
            f->Detach();
            RemoveFaceNode(f);
        }
        else
            f->SetTwin(nullptr);
    }
    for (auto* node = m_edges.GetHead(); node;)
    {
        cSubDEdge* e = &node->element;
        node = node->next;
        if (!e->m_face[0] && !e->m_face[1])
            RemoveEdge(e);
        else
            e->SetTwin(nullptr);
    }
    for (auto* node = m_vertices.GetHead(); node;)
    {
        cSubDVertex* v = &node->element;
        node = node->next;
        if (v->m_edges.empty())
            RemoveVertexNode(v);
        else
            v->SetTwin(v->IsOnSymmetryPlane() ? v : nullptr);
    }
}

bool ST_CSubDSurface::RebuildMirroredHalf()
{
    RemoveMirroredHalf();
    m_closedState = -1;
    if (HasSymmetryPlane())
    {
        for (cSubDVertex* v : m_vertices.Snapshot())
        {
            v->m_mirrored = 0;
            if (v->IsOnSymmetryPlane())
            {
                v->SetTwin(v);
                continue;
            }
            const tVertex<float> image(m_mirrorTransform.TransformPoint(v->m_point.GetPosition()));
            cSubDVertex* w = AppendVertex(image);
            if (!w)
                break;
            w->m_mirrored = 1;
            LinkTwins(v, w);
            w->m_fixed = v->m_fixed;
            if (v->HasDirection())
                w->m_direction = tVector3f(m_mirrorTransform.RotateVector(tVector3d(v->m_direction)));
            w->m_directionValue = v->m_directionValue;
            w->m_directionFlag = v->m_directionFlag;
            w->m_crease = v->m_crease ? 1 : 0;
        }
        for (cSubDFace* f : m_faces.Snapshot())
        {
            const std::array<cSubDVertex*, 4> c = f->GetCorners();
            cSubDVertex* t[4];
            bool mirrorable = true;
            for (int k = 0; k < 4; ++k)
            {
                t[k] = c[k]->GetTwin() ? c[k]->GetTwin()->AsVertex() : nullptr;
                mirrorable = mirrorable && t[k];
            }
            cSubDFace* g = mirrorable ? AddFace(t[1], t[0], t[3], t[2]) : nullptr;
            if (!g)
                continue;
            f->m_mirrored = 0;
            g->m_mirrored = 1;
            LinkTwins(f, g);
            g->m_crease = f->m_crease ? 1 : 0;
            static constexpr int mirroredSide[4] = {0, 3, 2, 1};
            for (int k = 0; k < 4; ++k)
            {
                cSubDEdge* e = f->m_edges[mirroredSide[k]];
                cSubDEdge* ge = g->m_edges[k];
                e->m_mirrored = 0;
                e->SetTwin(ge);
                if (e->m_crease)
                    ge->m_crease = 1;
                if (ge != e)
                    ge->m_mirrored = 1;
                ge->SetTwin(e);
            }
        }
        // A mirror vertex whose faces were all refused serves nothing; it goes with its twin link.
        for (cSubDVertex* v : m_vertices.Snapshot())
            if (v->IsMirrored() && v->m_edges.empty())
                RemoveVertexNode(v);
    }
    // Each vertex reads only its own edges and their faces.
    const std::vector<cSubDVertex*> vertices = m_vertices.Snapshot();
    ParallelFor(static_cast<std::uint32_t>(vertices.size()),
                [&vertices](std::uint32_t i) { vertices[i]->UpdateIrregularBoundary(); });
    return false;
}

void ST_CSubDSurface::RemoveSymmetry(bool keepMirrored)
{
    if (!keepMirrored)
        RemoveMirroredHalf();
    for (cSubDVertex& v : m_vertices)
    {
        v.m_mirrored = 0;
        v.SetTwin(nullptr);
        v.ClearOnSymmetryPlane();
    }
    for (cSubDEdge& e : m_edges)
    {
        e.m_mirrored = 0;
        e.SetTwin(nullptr);
    }
    for (cSubDFace& f : m_faces)
    {
        f.m_mirrored = 0;
        f.SetTwin(nullptr);
    }
    static_cast<tPlane<double>&>(m_symmetryPlane) = tPlane<double>();
}

void ST_CSubDSurface::PlaceOnSymmetryPlane()
{
    if (!HasSymmetryPlane())
        return;
    constexpr std::uint32_t placeMark = 1;
    for (cSubDVertex& v : m_vertices)
        v.ClearMark(placeMark);
    bool any = false;
    for (cSubDEdge& e : m_edges)
    {
        if (!e.HasState(ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection) ||
            e.GetFaceCount() >= 2 || e.m_vertex[0]->IsMirrored() || e.m_vertex[1]->IsMirrored())
            continue;
        e.m_vertex[0]->SetMark(placeMark);
        e.m_vertex[1]->SetMark(placeMark);
        e.ClearState(ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection);
        any = true;
    }
    if (!any)
        return;
    m_closedState = -1;
    RemoveMirroredHalf();
    for (cSubDVertex& v : m_vertices)
    {
        if (!v.HasMark(placeMark))
            continue;
        const float p[3] = {v.m_point.x, v.m_point.y, v.m_point.z};
        double foot[3];
        const double distance = m_symmetryPlane.ProjectPoint(p, foot);
        if (std::fabs(distance) > FLT_EPSILON)
        {
            v.m_point.SetPosition(tVector3f(foot[0], foot[1], foot[2]));
            v.ClearLimitCache();
            m_bboxValid = 0;
        }
        v.SetOnSymmetryPlane();
    }
    RebuildMirroredHalf();
}
