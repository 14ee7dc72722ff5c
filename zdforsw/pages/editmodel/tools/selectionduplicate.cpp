// Duplicating the selection at the start of a drag: a row of faces along the selected boundary
// edges, an extrusion of the selected faces, or a corner face at a single selected boundary
// vertex. The new elements take over the selection, so that the rest of the drag pulls them away
// from the old ones; a new boundary row slides out along its vertices' directions.
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editmodel/tools/selectiondrag.h"

namespace
{

constexpr std::uint32_t kBothLayers = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

std::uint32_t LayersOf(const ST_ISubDElement& element) { return element.m_state & kBothLayers; }

// The point half way along a face's corners.
tVector3d FaceCentre(const cSubDFace& face)
{
    tVector3d sum;
    for (const cSubDVertex* corner : face.GetCorners())
        if (corner)
            sum += tVector3d(corner->m_point.GetPosition()) * 0.25;
    return sum;
}

} // namespace

void cSelectionDrag::DuplicateSelection(const tVector3f& displacement, bool shift)
{
    ST_CSubDSurface* surface = m_page.GetSurface();
    if (!surface)
        return;
    std::vector<cSubDEdge*> edges;
    for (cSubDEdge& edge : surface->GetEdges())
        if (edge.HasState(kBothLayers))
            edges.push_back(&edge);
    if (!edges.empty())
    {
        cSubDEdge* leading = edges.back();
        const std::uint32_t bits = LayersOf(*leading);
        for (cSubDEdge* edge : edges)
            edge->ResetState();
        std::vector<cSubDEdge*> created;
        if (leading->IsBoundary())
            // The new outer vertices slide along the row's own directions, radial with Shift.
            surface->ExtrudeEdges(edges, created, true, shift);
        else if (leading->m_face[0] && leading->m_face[1])
        {
            // A loop beside an inner edge, in the face the pointer moves towards; its vertices
            // slide off the edge along the crossing edges.
            const tVector3d middle = (tVector3d(leading->m_vertex[0]->m_point.GetPosition()) +
                                      tVector3d(leading->m_vertex[1]->m_point.GetPosition())) *
                                     0.5;
            const int side = (FaceCentre(*leading->m_face[0]) - middle).Dot(tVector3d(displacement)) > 0.0 ? 0 : 1;
            surface->InsertLoopBesideEdge(leading, side, created);
        }
        const bool mirrored = surface->HasSymmetryPlane();
        for (cSubDEdge* edge : created)
        {
            if (!edge)
                continue;
            edge->SetState(bits);
            if (ST_ISubDElement* twin = mirrored ? edge->GetTwin() : nullptr)
                if (cSubDEdge* twinEdge = twin->AsEdge())
                    twinEdge->SetState(bits);
        }
        return;
    }

    std::vector<cSubDFace*> faces;
    std::uint32_t bits = 0;
    for (cSubDFace& face : surface->GetFaces())
        if (face.HasState(kBothLayers))
        {
            faces.push_back(&face);
            bits |= LayersOf(face);
        }
    std::vector<cSubDFace*> topFaces;
    bool extruded = !faces.empty() && surface->ExtrudeFaces(faces, topFaces);
    if (extruded)
        for (cSubDFace* face : topFaces)
            if (face)
                face->SetState(bits);
    extruded = extruded && !topFaces.empty();
    if (extruded)
        return;

    cSubDVertex* source = nullptr;
    for (cSubDVertex& vertex : surface->GetVertices())
        if (vertex.HasState(kBothLayers))
        {
            bits |= LayersOf(vertex);
            if (source && source != &vertex)
                return;
            source = &vertex;
        }
    if (!source)
        return;
    if (cSubDVertex* created = surface->AddCornerFace(source))
    {
        created->SetState(bits);
        if (!m_page.IsControlNetShown())
            created->m_point.SetPosition(source->GetReferencePosition().GetPosition());
        source->ClearState(kBothLayers);
    }
    m_bVertexDuplicated = true;
}
