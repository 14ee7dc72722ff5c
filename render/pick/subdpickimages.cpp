/*
 * Draws the faces, edges and vertices of a subdivision surface in flat id colours. Each loop keeps
 * a running id that moves on before the visibility and selection tests, so hiding or selecting an
 * element never shifts the ids after it. Code that turns an id back into an element must count
 * through the same list in the same way. Edges are drawn before vertices, so that the cubes can
 * cover the line ends that meet in them.
 */
#include "render/pick/subdpickimages.h"

#include "render/freeform/subdpatchdraw.h"
#include "render/glrestoringguards.h"
#include "render/pick/pickcolour.h"
#include "render/pick/pickcolourstate.h"
#include "render/scene/glshapes.h"
#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/scenesurface/zdsubdmesh.h"

namespace
{

constexpr std::uint32_t kEitherSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

// Flat, filled and depth tested in exact pick colours, for the scope.
class cSubDPickState
{
public:
    // Lets a pass switch the depth test off and on again while the other pick state stays in
    // force.
    cGLEnableState& Depth() { return m_Depth; }

private:
    cGLPickColourState m_Colours;
    // The cubes select the model-view.
    cGLTransformAttribState m_Transform;
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLShadeModelState m_Shade{GL_FLAT};
    cGLEnableState m_Depth{GL_DEPTH_TEST, true};
};

bool IsPickable(const ST_ISubDElement& element, bool skipSelected)
{
    return element.IsVisible() && !(skipSelected && element.HasState(kEitherSelection));
}

bool EdgeQualifies(const cSubDEdge& edge, bool skipSelected, bool includeMirrored)
{
    // Both ends must exist: the mirror test below and the cage pass read them without checking
    // again.
    if (!IsPickable(edge, skipSelected) || !edge.m_vertex[0] || !edge.m_vertex[1])
        return false;
    return includeMirrored || !(edge.m_vertex[0]->IsMirrored() || edge.m_vertex[1]->IsMirrored());
}

bool VertexQualifies(const cSubDVertex& vertex, bool skipSelected, bool includeMirrored)
{
    return IsPickable(vertex, skipSelected) && (includeMirrored || !vertex.IsMirrored()) && !vertex.IsFixed();
}

tVector3f Position(const tVertex<float>& v) { return tVector3f(v.x, v.y, v.z); }

} // namespace

void DrawSubDFacePickGL(const ST_CSubDSurface& surface, std::uint32_t baseId, bool skipSelected)
{
    const cSubDPickState state;
    const cGLPolygonOffsetState offsetValues(-1.0f, -1.0f);
    const cGLEnableState offset(GL_POLYGON_OFFSET_FILL, true);
    // Counted in 64 bits so that a high base cannot wrap round to a low id that belongs to another
    // element; ids past the 24-bit limit come out black.
    std::uint64_t id = baseId;
    for (const cSubDFace& face : surface.GetFaces())
    {
        const ZD_SubDMesh* patch = GetFaceDisplayPatch(face);
        // A face without a patch takes no id: with base 1 and the second of three faces lacking
        // one, the first gets 1 and the third gets 2.
        if (!patch)
            continue;
        SetPickColourGL(id++);
        if (!IsPickable(face, skipSelected))
            continue;
        const cSubDMesh& grid = patch->GetVertices().empty() ? patch->GetGridMesh() : *patch;
        DrawGridStripsGL(grid.GetWidth(), grid.GetHeight(), grid.GetVertices());
    }
}

void DrawSubDEdgeVertexPickGL(const ST_CSubDSurface& surface, bool cageOnTop, bool includeMirrored,
                              std::uint32_t vertexBaseId, std::uint32_t edgeBaseId, bool skipSelected, float cubeSize)
{
    cSubDPickState state;
    const cGLLineWidthState width(kSubDPickLineWidth);
    const auto& edges = surface.GetEdges();
    const auto& vertices = surface.GetVertices();

    std::uint64_t id = edgeBaseId;
    for (const cSubDEdge& edge : edges)
    {
        const std::uint64_t edgeId = id++;
        if (!EdgeQualifies(edge, skipSelected, includeMirrored))
            continue;
        SetPickColourGL(edgeId);
        glBegin(GL_LINE_STRIP);
        for (const tVertex<float>& v : edge.m_displayPolyline.vertices)
            glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
    if (cageOnTop)
    {
        // Set before glBegin, since GL accepts no enable or disable between glBegin and glEnd.
        state.Depth().Set(false);
        glBegin(GL_LINES);
        for (const cSubDEdge& edge : edges)
        {
            const std::uint64_t edgeId = id++;
            if (!EdgeQualifies(edge, skipSelected, includeMirrored))
                continue;
            SetPickColourGL(edgeId);
            for (const cSubDVertex* end : edge.m_vertex)
                glVertex3f(end->m_point.x, end->m_point.y, end->m_point.z);
        }
        glEnd();
        // The cubes at the limit positions are depth tested again. The cage lines wrote no depth
        // while the test was off, so they cannot hide these cubes.
        state.Depth().Set(true);
    }

    id = vertexBaseId;
    for (const cSubDVertex& vertex : vertices)
    {
        const std::uint64_t vertexId = id++;
        if (!VertexQualifies(vertex, skipSelected, includeMirrored))
            continue;
        SetPickColourGL(vertexId);
        DrawCubeGL(Position(vertex.GetReferencePosition()), cubeSize);
    }
    if (cageOnTop)
    {
        state.Depth().Set(false);
        for (const cSubDVertex& vertex : vertices)
        {
            const std::uint64_t vertexId = id++;
            if (!VertexQualifies(vertex, skipSelected, includeMirrored))
                continue;
            SetPickColourGL(vertexId);
            DrawCubeGL(Position(vertex.m_point), cubeSize);
        }
    }
}
