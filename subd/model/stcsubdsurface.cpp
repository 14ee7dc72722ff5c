/*
 * Manages the surface as an object: interface queries, clearing, bounds, transforming, copying,
 * and the bookkeeping behind adding and removing nodes. The cage is three lists of vertices, edges
 * and faces that point at one another, so a node's links have to be undone before it goes back to
 * its list. The bounding box and the closed state are computed on demand and kept, and code that
 * changes the cage has to invalidate them. Whole cages are copied either link by link into an
 * emptied surface or by adding the faces again to an existing one.
 */
#include "subd/model/stcsubdsurface.h"

#include <cfloat>
#include <cstring>

namespace
{
// {65882D0D-...} is the shape interface's own identifier, which the surface answers as well.
bool IsSurfaceIdentifier(const GUID& identifier)
{
    return identifier == ST_CSubDSurface::ClassId || identifier == ST_IGeometry::ClassId;
}
} // namespace

ST_CSubDSurface::ST_CSubDSurface() { SetSymmetryPlane(cPlane()); }

ST_CSubDSurface::~ST_CSubDSurface() { Reset(); }

void* ST_CSubDSurface::QueryInterface0(const GUID& identifier)
{
    if (IsSurfaceIdentifier(identifier))
        return this;
    // The cast matters because void* carries no type: the caller must receive the address of the
    // IBase part, which may differ from this.
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* ST_CSubDSurface::QueryInterface1(const GUID& identifier) const
{
    if (IsSurfaceIdentifier(identifier))
        return this;
    if (identifier == IBase::ClassId)
        return static_cast<const IBase*>(this);
    return nullptr;
}

void ST_CSubDSurface::Reset()
{
    m_vertices.RemoveAll();
    m_faces.RemoveAll();
    m_edges.RemoveAll();
    ForgetCageState();
}

// Drops what refers to the cage from outside the three lists; the lists themselves are the
// caller's to empty, as Reset does just before.
void ST_CSubDSurface::ForgetCageState()
{
    m_patches.RemoveAll();
    // Index keys read their vertices live; none of them may outlive the cage.
    m_mergeSet.Clear();
    m_suspendedFixed.clear();
    m_workingCopy.reset();
    m_workingCopyStale = 1;
    m_newVertices.reset();
    m_closedState = -1;
    ST_IGeometry::Reset();
}

// Computes the box on the first request and keeps it until m_bboxValid is set to 0, which anything
// that moves, adds or hides vertices has to do.
void ST_CSubDSurface::GetBoundingBox(tAlignedBBox<float>& out) const
{
    if (!m_bboxValid)
    {
        m_bbox = GetVisibleBounds();
        m_bboxValid = 1;
    }
    out = m_bbox;
}

// Spans the cage points, not the limit points, and leaves out hidden vertices.
tAlignedBBox<float> ST_CSubDSurface::GetVisibleBounds() const
{
    tAlignedBBox<float> box;
    for (const cSubDVertex& v : m_vertices)
        if (v.IsVisible())
            box.AddPoint(v.m_point.GetPosition());
    return box;
}

void ST_CSubDSurface::Transform(const tMatrix34d& matrix)
{
    for (cSubDVertex& v : m_vertices)
    {
        // Without a limit cache the vertex counts as dirty, so the next Rebuild recomputes the
        // patches from the moved points.
        v.ClearLimitCache();
        v.m_point.SetPosition(matrix.TransformPoint(v.m_point.GetPosition()));
    }
    RebuildMirroredHalf();
    m_bboxValid = 0;
    m_closedState = -1;
}

// Takes the cross product of the two grid steps leaving each corner. The steps are ordered so that
// all four normals face the same side: column step times row step at the first corner, and the
// equivalent turn at the others. In a 4 by 4 grid, normals[1] sits at row 3, column 0 and uses row
// 2 and column 1. An empty grid gives zero vectors.
void ST_CSubDSurface::GetPatchCornerNormals(const cPointImage& grid, tVector3f normals[4]) const
{
    const unsigned w = grid.GetWidth(), h = grid.GetHeight();
    if (w == 0 || h == 0 || !grid.HasData())
    {
        for (int k = 0; k < 4; ++k)
            normals[k] = tVector3f();
        return;
    }
    // P(r, c): row r, column c.
    const auto P = [&grid](unsigned r, unsigned c) {
        const double* p = grid.GetPixel(c, r);
        return tVector3d(p[0], p[1], p[2]);
    };
    const auto corner = [&P](unsigned r, unsigned c, unsigned ra, unsigned ca, unsigned rb, unsigned cb) {
        const tVector3d p = P(r, c);
        tVector3f n(CrossProduct(P(ra, ca) - p, P(rb, cb) - p));
        n.Normalize();
        return n;
    };
    // With a single row or column the step becomes 0, so the neighbour is the corner itself and no
    // index leaves the grid; the cross product is then zero.
    const unsigned r1 = h > 1 ? 1 : 0, c1 = w > 1 ? 1 : 0;
    normals[0] = corner(0, 0, 0, c1, r1, 0);
    normals[1] = corner(h - 1, 0, h - 1 - r1, 0, h - 1, c1);
    normals[2] = corner(h - 1, w - 1, h - 1, w - 1 - c1, h - 1 - r1, w - 1);
    normals[3] = corner(0, w - 1, r1, w - 1, 0, w - 1 - c1);
}

// m_closedState is -1 while unknown, 0 for open and 1 for closed. The edges are scanned only when
// it is unknown, so a change to the cage must set it back to -1. A cage without edges counts as
// open.
bool ST_CSubDSurface::ComputeClosed()
{
    if (m_closedState >= 0)
        return m_closedState > 0;
    for (const cSubDEdge& e : m_edges)
    {
        if (e.IsBoundary())
        {
            m_closedState = 0;
            return false;
        }
    }
    m_closedState = m_edges.GetCount() > 0 ? 1 : 0;
    return m_closedState > 0;
}

bool ST_CSubDSurface::HasSymmetryPlane() const { return tVertex<double>::IsUnitLength(m_symmetryPlane.normal); }

tVector3f& ST_CSubDSurface::MirrorPoint(const tVector3f& point, tVector3f& out) const
{
    return out = m_mirrorTransform.TransformPoint(point);
}

// Matches the stored direction only: an edge running from b to a is not found by asking for a, b.
// The search is linear over all edges.
cSubDEdge* ST_CSubDSurface::FindEdge(const cSubDVertex* a, const cSubDVertex* b) const
{
    for (cSubDEdge& e : m_edges)
        if (e.m_vertex[0] == a && e.m_vertex[1] == b)
            return &e;
    return nullptr;
}

// Null can mean that nothing is being recorded, that i is past the end, or that the vertex was
// removed since, as RemoveVertexNode blanks its slot. GetNewVertexCount still counts such slots.
cSubDVertex* ST_CSubDSurface::GetNewVertex(std::uint32_t i) const
{
    return m_newVertices && i < m_newVertices->size() ? (*m_newVertices)[i] : nullptr;
}

std::uint32_t ST_CSubDSurface::GetNewVertexCount() const
{
    return m_newVertices ? static_cast<std::uint32_t>(m_newVertices->size()) : 0;
}

// Until EndMerge, a merging AddVertex looks points up in this set instead of scanning the vertex
// list. The set starts empty, so vertices added earlier are not candidates.
void ST_CSubDSurface::BeginMerge()
{
    m_mergeSet.Clear();
    m_mergeSetActive = 1;
}

void ST_CSubDSurface::EndMerge()
{
    m_mergeSet.Clear();
    m_mergeSetActive = 0;
}

void ST_CSubDSurface::ClearDirections()
{
    for (cSubDVertex& v : m_vertices)
    {
        v.m_direction.x = FLT_MAX;
        v.m_directionValue = 1.0f;
        v.m_directionFlag = 0;
    }
}

// The new surface is empty apart from the mesh quality. This surface owns it, so the pointer lasts
// only until the next call or until the cage is cleared.
ST_CSubDSurface* ST_CSubDSurface::CreateWorkingCopy()
{
    m_workingCopy.reset();
    m_workingCopy = CreateEmptyLike();
    if (!m_workingCopy)
        return nullptr;
    m_workingCopy->Reset();
    m_workingCopy->m_meshQuality = m_meshQuality;
    return m_workingCopy.get();
}

// Copies link by link, keeping list order, edge directions and face slots. Edges come first and
// each source edge notes its twin in m_copy, through which the vertices and faces then find their
// new edges; that is why the source is not const.
ST_CSubDSurface& ST_CSubDSurface::CopyFrom(ST_CSubDSurface& other)
{
    // Reset would otherwise empty the very cage about to be read.
    if (&other == this)
        return *this;
    Reset();
    m_meshQuality = other.m_meshQuality;
    m_bboxValid = 0;
    SetSymmetryPlane(other.m_symmetryPlane);

    for (cSubDEdge& source : other.m_edges)
    {
        cSubDEdge* e = m_edges.AddNewElement();
        e->Reset();
        source.m_copy = e;
        e->m_state = source.m_state & (ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection);
        if (!source.m_visible)
            e->m_visible = 0;
        e->m_mirrored = source.m_mirrored;
        e->m_crease = source.m_crease ? 1 : 0;
        e->m_regionBorder = source.m_regionBorder;
    }
    for (cSubDVertex& source : other.m_vertices)
    {
        cSubDVertex* v = m_vertices.AddNewElement();
        v->Reset();
        v->m_point = source.m_point;
        for (cSubDEdge* se : source.m_edges)
        {
            cSubDEdge* copy = se->m_copy;
            // The copy fills the same end as the source, so an edge from A to B stays A to B and
            // the m_edgeReversed flags copied below stay true.
            copy->m_vertex[se->m_vertex[0] == &source ? 0 : 1] = v;
            v->m_edges.push_back(copy);
        }
        v->m_state = source.m_state;
        v->m_fixed = source.m_fixed;
        v->m_crease = source.m_crease;
        v->m_visible = source.m_visible;
        v->m_mirrored = source.m_mirrored;
        v->m_symmetryFlags = source.m_symmetryFlags;
    }
    for (cSubDFace& source : other.m_faces)
    {
        cSubDFace* f = AppendFace();
        for (int k = 0; k < 4; ++k)
        {
            cSubDEdge* se = source.m_edges[k];
            cSubDEdge* copy = se->m_copy;
            const std::uint8_t slot = se->m_face[0] == &source ? 0 : 1;
            copy->m_face[slot] = f;
            copy->m_faceSlot[slot] = static_cast<std::uint8_t>(k);
            f->m_edges[k] = copy;
            f->m_edgeSlot[k] = slot;
            f->m_edgeReversed[k] = source.m_edgeReversed[k];
        }
        f->m_region = source.m_region;
        f->m_mirrored = source.m_mirrored;
        f->m_crease = source.m_crease;
        f->m_visible = source.m_visible;
    }
    // The pointers lead into this surface's edges and must not outlast the copy.
    for (cSubDEdge& source : other.m_edges)
        source.m_copy = nullptr;
    if (HasSymmetryPlane())
        RebuildMirroredHalf();
    return *this;
}

// Adds the other cage to what is already here, without merging vertices. Both mirrored halves are
// taken away first and rebuilt last, so only the unmirrored parts are joined.
void ST_CSubDSurface::AppendCopyOf(ST_CSubDSurface& other)
{
    RemoveMirroredHalf();
    other.RemoveMirroredHalf();
    std::vector<cSubDVertex*> copies;
    copies.reserve(other.m_vertices.GetCount());
    std::uint32_t number = 0;
    for (cSubDVertex& source : other.m_vertices)
    {
        cSubDVertex* v = AppendVertex(source.m_point);
        v->m_crease = source.m_crease ? 1 : 0;
        // The number doubles as the index into copies, which is how the corners below find their
        // new vertices. It replaces whatever m_id the source vertex had.
        source.m_id = number++;
        copies.push_back(v);
    }
    for (cSubDFace& source : other.m_faces)
    {
        const std::array<cSubDVertex*, 4> c = source.GetCorners();
        cSubDFace* f = AddFace(copies[c[0]->m_id], copies[c[1]->m_id], copies[c[2]->m_id], copies[c[3]->m_id]);
        if (!f)
            continue;
        // AddFace puts the edge from corner k to the next corner in slot k, so creases carry over
        // by index.
        for (int k = 0; k < 4; ++k)
            f->m_edges[k]->m_crease = source.m_edges[k]->m_crease;
    }
    RebuildMirroredHalf();
    other.RebuildMirroredHalf();
}

cSubDVertex* ST_CSubDSurface::AppendVertex(const tVertex<float>& point)
{
    cSubDVertex* v = m_vertices.AddNewElement();
    if (!v)
        return nullptr;
    v->Reset();
    v->AssignPoint(point);
    RecordNewVertex(v);
    return v;
}

// The face comes back with its owner set but no edges linked; the caller has to fill both
// directions, as AddFace and CopyFrom do.
cSubDFace* ST_CSubDSurface::AppendFace()
{
    cSubDFace* f = m_faces.AddNewElement();
    if (!f)
        return nullptr;
    f->Reset();
    f->m_owner = this;
    return f;
}

// While recording is on, m_id is the vertex's index in the list, which lets removal find the slot
// without a search.
void ST_CSubDSurface::RecordNewVertex(cSubDVertex* vertex)
{
    if (!m_newVertices)
        return;
    vertex->m_id = static_cast<std::uint32_t>(m_newVertices->size());
    m_newVertices->push_back(vertex);
}

// Clears the twin's link back only when it really names this element; an element that is its own
// twin is left alone.
void ST_CSubDSurface::ForgetTwinOf(ST_ISubDElement* element)
{
    ST_ISubDElement* twin = element->GetTwin();
    if (twin && twin != element && twin->GetTwin() == element)
        twin->SetTwin(nullptr);
}

// All outside references go before the node does, since a freed node is reused by a later
// addition. The slot is blanked rather than erased to keep the other indices valid, and it is
// compared first because m_id may have been renumbered, as AppendCopyOf does.
void ST_CSubDSurface::RemoveVertexNode(cSubDVertex* vertex)
{
    ForgetTwinOf(vertex);
    m_suspendedFixed.erase(vertex);
    if (m_newVertices && vertex->m_id < m_newVertices->size() && (*m_newVertices)[vertex->m_id] == vertex)
        (*m_newVertices)[vertex->m_id] = nullptr;
    m_vertices.Remove(vertex);
}

// Leaves the edge lists of the end vertices untouched, so callers take the edge out of them first.
void ST_CSubDSurface::RemoveEdgeNode(cSubDEdge* edge)
{
    ForgetTwinOf(edge);
    m_edges.Remove(edge);
}

// Expects Detach to have run already; otherwise the edges would still name the freed face.
void ST_CSubDSurface::RemoveFaceNode(cSubDFace* face)
{
    ForgetTwinOf(face);
    m_faces.Remove(face);
}
