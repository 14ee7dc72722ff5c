// Thickening an open cage into a closed shell, and the offset of vertices along their normals.

#include <cmath>
#include <unordered_map>
#include <vector>

#include "subd/model/stcsubdsurface.h"

namespace
{
// Either kind of selection counts for OffsetAlongNormals.
constexpr std::uint32_t SelectionMask = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// An open edge of the rim: the mirror seam (both ends on the plane) is closed by the mirrored half.
bool IsOpenRimEdge(const cSubDEdge* e)
{
    // A null edge is not open. An edge with just one end on the plane still is, and gets a wall.
    return e && e->IsBoundary() && !(e->m_vertex[0]->IsOnSymmetryPlane() && e->m_vertex[1]->IsOnSymmetryPlane());
}

// Onto the symmetry plane, for a vertex that carries the on-plane flag.
void KeepOnPlane(const cPlane& plane, cSubDVertex& v)
{
    if (!v.IsOnSymmetryPlane())
        return;
    const tVector3f p = v.m_point.GetPosition();
    const float coordinates[3] = {p.x, p.y, p.z};
    double projected[3];
    // The projection is worked out in double and rounded to float once, when it is stored.
    plane.ProjectPoint(coordinates, projected);
    v.m_point.SetPosition(tVector3f(float(projected[0]), float(projected[1]), float(projected[2])));
}

// p + n d with each product rounded to single precision before the addition.
tVector3f AlongNormal(const tVertex<float>& point, float distance)
{
    const tVector3f p = point.GetPosition(), n = point.GetNormal();
    return tVector3f(p.x + float(n.x * distance), p.y + float(n.y * distance), p.z + float(n.z * distance));
}

// Zero and negative requests mean one thread: 8 stays 8, while -1 becomes 1 instead of wrapping to
// a huge unsigned count.
std::uint32_t RebuildThreads(std::int32_t threads) { return threads > 0 ? std::uint32_t(threads) : 1u; }
} // namespace

// Builds a second layer from a copy of every vertex and a reversed copy of every face, moves one
// of the two layers, then joins them with walls along the open rim. A closed cage has no rim and
// is refused before anything is added.
bool ST_CSubDSurface::Thicken(float thickness, std::int32_t threads, std::uint8_t direction)
{
    if (ComputeClosed())
        return false;
    // Only one half is thickened; RebuildMirroredHalf near the end supplies the other, walls
    // included.
    RemoveMirroredHalf();
    // The snapshots are taken before copies are appended, so the loops below visit source elements
    // only.
    const std::vector<cSubDVertex*> sources = m_vertices.Snapshot();
    const std::vector<cSubDFace*> sourceFaces = m_faces.Snapshot();

    std::unordered_map<const cSubDVertex*, cSubDVertex*> copyOf;
    copyOf.reserve(sources.size());
    std::vector<cSubDVertex*> moved;
    moved.reserve(sources.size());
    for (cSubDVertex* v : sources)
    {
        cSubDVertex* c = AppendVertex(v->m_point);
        if (!c)
            return false;
        if (v->IsCrease())
            c->SetCrease(true);
        if (v->IsOnSymmetryPlane())
        {
            // A copy on the plane is its own mirror image, hence its own twin.
            c->SetOnSymmetryPlane();
            c->SetTwin(c);
        }
        copyOf[v] = c;
        // The sign picks the layer that moves and the size gives the distance: 0.5 moves the
        // copies by 0.5, -0.5 moves the source vertices by 0.5.
        moved.push_back(thickness > 0.0f ? c : v);
    }
    const auto copy = [&copyOf](cSubDVertex* v) { return copyOf.at(v); };

    struct stShellPair
    {
        cSubDFace* source;
        cSubDFace* copy;
    };
    std::vector<stShellPair> pairs;
    // Side k joins corners k and k + 1. The copy takes the corners as 0, 3, 2, 1, so source side 0
    // (corners 0 and 1) is the copy's side 3, and side 1 is its side 2.
    static constexpr int copySide[4] = {3, 2, 1, 0};
    for (cSubDFace* f : sourceFaces)
    {
        const std::array<cSubDVertex*, 4> c = f->GetCorners();
        cSubDFace* q = AddFace(copy(c[0]), copy(c[3]), copy(c[2]), copy(c[1]));
        for (int k = 0; k < 4; ++k)
        {
            // Two edges mean a free corner of a single face, which is creased in both layers. On
            // the plane the mirrored half adds to the vertex, so it is left alone.
            if (c[k]->GetEdgeCount() == 2 && !c[k]->IsOnSymmetryPlane())
            {
                c[k]->SetCrease(true);
                copy(c[k])->SetCrease(true);
            }
            // The rim crease has to be set before the test below, which carries it over to the
            // copied side along with creases that were there already.
            cSubDEdge* side = f->m_edges[k];
            if (IsOpenRimEdge(side))
                side->SetCrease(true);
            if (q && side->IsCrease())
                q->m_edges[copySide[k]]->SetCrease(true);
        }
        if (q)
            pairs.push_back({f, q});
    }

    m_closedState = -1;
    // Both layers still share the same positions here and no wall exists yet.
    Rebuild(RebuildThreads(threads), true, false);

    const float d = std::fabs(thickness);
    for (cSubDVertex* v : moved)
    {
        // Directions 1, 2 and 3 subtract d from x, y or z; other values move along the vertex
        // normal. With direction 3 and d = 0.5, z = 2 becomes 1.5.
        if (direction >= 1 && direction <= 3)
        {
            tVector3d p(v->m_point.GetPosition());
            (&p.x)[direction - 1] -= double(d);
            v->m_point.SetPosition(tVector3f(p));
        }
        else
            v->m_point.SetPosition(AlongNormal(v->m_point, d));
        // The move can carry a seam vertex off the plane, and the halves would then no longer
        // meet.
        KeepOnPlane(m_symmetryPlane, *v);
        v->ClearLimitCache();
    }

    for (const stShellPair& pair : pairs)
    {
        const std::array<cSubDVertex*, 4> c = pair.source->GetCorners();
        for (int k = 0; k < 4; ++k)
        {
            // The copied faces use their own vertices, so a rim side of the source is still a
            // boundary here.
            if (!IsOpenRimEdge(pair.source->m_edges[k]))
                continue;
            cSubDVertex *a = c[k], *b = c[(k + 1) & 3];
            // The wall runs b to a against the source face's a to b, and copy(a) to copy(b)
            // against the copied face, which keeps the winding consistent. Its sides 1 and 3 are
            // the uprights at a and b.
            cSubDFace* wall = AddFace(b, a, copy(a), copy(b));
            if (!wall)
                continue;
            if (a->IsCrease() && copy(a)->IsCrease())
                wall->m_edges[1]->SetCrease(true);
            if (b->IsCrease() && copy(b)->IsCrease())
                wall->m_edges[3]->SetCrease(true);
        }
    }

    RebuildMirroredHalf();
    m_closedState = -1;
    RemoveOrphans();
    for (cSubDVertex& v : m_vertices)
        v.ClearLimitCache();
    Rebuild(RebuildThreads(threads), true, true);
    return true;
}

// Moves the selected vertices by a signed distance, or all of them when nothing is selected.
// Selected faces and edges first pass their selection on to their vertices, since only vertices
// are tested in the move.
bool ST_CSubDSurface::OffsetAlongNormals(float distance, std::int32_t threads)
{
    bool selected = false;
    for (cSubDFace& f : m_faces)
        if (f.HasState(SelectionMask))
        {
            selected = true;
            for (cSubDVertex* v : f.GetCorners())
                if (v)
                    v->SetState(SelectionMask);
        }
    for (cSubDEdge& e : m_edges)
        if (e.HasState(SelectionMask))
        {
            selected = true;
            e.m_vertex[0]->SetState(SelectionMask);
            e.m_vertex[1]->SetState(SelectionMask);
        }
    for (cSubDVertex& v : m_vertices)
        if (v.HasState(SelectionMask))
        {
            selected = true;
            // The mirrored half is about to be removed, so a selection made there must reach the
            // twin first. This loop runs after the face and edge loops to catch the vertices they
            // marked.
            if (v.IsMirrored() && v.GetTwin())
                v.GetTwin()->SetState(SelectionMask);
        }
    RemoveMirroredHalf();
    for (cSubDVertex& v : m_vertices)
    {
        if (selected && !v.HasState(SelectionMask))
            continue;
        v.ClearLimitCache();
        v.m_point.SetPosition(AlongNormal(v.m_point, distance));
    }
    RebuildMirroredHalf();
    m_closedState = -1;
    RemoveOrphans();
    for (cSubDVertex& v : m_vertices)
        v.ClearLimitCache();
    return Rebuild(RebuildThreads(threads), true, true);
}
