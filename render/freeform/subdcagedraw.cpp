/*
 * Draws the overlays of a subdivision surface in immediate-mode OpenGL, unlit and in flat colours,
 * through three separate routines. Each opens scope guards for the state it changes, walks the
 * edge or vertex lists of the surface, and lets the guards put the state back on return. Selected
 * elements are held back from the first pass over a list and drawn in a pass of their own, except
 * for the cage vertices, which take one pass. Line width, depth test and matrices change only
 * between glBegin and glEnd pairs, because OpenGL rejects those calls inside one.
 */
#include "render/freeform/subdcagedraw.h"

#include "render/cglfloatstate.h"
#include "render/chwmeshrenderer.h"
#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/cglquadric.h"
#include "scene/cdrawoptions.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdvertex.h"
#include "subd/model/stcsubdsurface.h"

namespace
{

// Replaces the options' width for symmetry and boundary edges, so these do not follow that
// setting.
constexpr float kThickEdgeWidth = 3.0f;
constexpr float kSelectedWidening = 2.0f;
constexpr int kSphereSlices = 20;
constexpr COLORREF kInteriorEdge = RGB(79, 79, 79);
constexpr COLORREF kCreaseEdge = RGB(196, 117, 27);
constexpr COLORREF kSurfaceSymmetryEdge = RGB(0, 190, 0);
constexpr COLORREF kCageSymmetryEdge = RGB(0, 180, 0);
constexpr COLORREF kFreeVertex = RGB(79, 79, 79);
constexpr COLORREF kFixedVertex = RGB(39, 39, 39);
constexpr COLORREF kMarkedVertex = RGB(238, 50, 10);

// The two selections are separate bits, so an element can be selected on the cage, on the surface,
// on both or on neither.
constexpr std::uint32_t kCageSelected = ST_ISubDElement::StateSelected;
constexpr std::uint32_t kSurfaceSelected = ST_ISubDElement::StateSecondSelection;

// Unlit, colour material tracking both faces, the depth test as asked; everything comes back.
class cUnlitOverlayState
{
public:
    explicit cUnlitOverlayState(bool depthTest) : m_Depth(GL_DEPTH_TEST, depthTest) {}
    // Lets a routine switch the depth test between passes while the guard stays responsible for
    // restoring it.
    cGLEnableState& Depth() { return m_Depth; }

private:
    cGLEnableState m_Depth;
    cGLEnableState m_Lighting{GL_LIGHTING, false};
    cGLColourMaterialScope m_ColourMaterial{GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE};
};

COLORREF ToColourRef(const ColorRGBA& c) { return COLORREF(ColorToRGB(c.r, c.g, c.b)); }

void Vertex(const tVertex<float>& v) { glVertex3f(v.x, v.y, v.z); }

// Must hold before the cage drawing dereferences the two end vertices.
bool HasEnds(const cSubDEdge& edge) { return edge.m_vertex[0] && edge.m_vertex[1]; }

// One glBegin pair per edge keeps neighbouring curves unconnected and lets the caller change the
// width between edges.
void LineStrip(const cSubDEdge& edge)
{
    glBegin(GL_LINE_STRIP);
    for (const tVertex<float>& v : edge.m_displayPolyline.vertices)
        Vertex(v);
    glEnd();
}

// Culled, filled spheres of the cage vertices, each the unit sphere scaled to the radius.
class cVertexSpheres
{
public:
    explicit cVertexSpheres(float radius) : m_Radius(radius) {}
    void Draw(const tVertex<float>& at) const
    {
        // Without a quadric no sphere is drawn, and the matrices stay untouched.
        if (!m_Quadric.Get())
            return;
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(at.x, at.y, at.z);
        // Comes after the translation so that only the sphere is scaled, not its position: with
        // radius 0.5 at x = 10 it spans 9.5 to 10.5, while the other order would centre it at x =
        // 5. The normals are scaled too, which has no effect with lighting off.
        glScalef(m_Radius, m_Radius, m_Radius);
        gluSphere(m_Quadric.Get(), 1.0, kSphereSlices, kSphereSlices);
        glPopMatrix();
    }

private:
    cGLTransformAttribState m_Transform;
    cGLEnableState m_Cull{GL_CULL_FACE, true};
    cGLPolygonModeState m_Fill{GL_FRONT_AND_BACK, GL_FILL};
    cGLQuadric m_Quadric;
    float m_Radius;
};

} // namespace

void DrawSubDSurfaceEdgesGL(ZD_SubDSurfaceObject& object, const cDrawOptions& options, bool depthTest)
{
    const ZD_SubDSurface* surface = object.GetSurface();
    if (!surface)
        return;
    cUnlitOverlayState state(depthTest);
    const cGLShadeModelState shade(GL_FLAT);
    const cGLEnableState smooth(GL_LINE_SMOOTH, true);
    // Smoothed lines carry their pixel coverage in alpha, so they need blending for the soft rim
    // to show.
    const cGLBlendFuncState function(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    const cGLEnableState blend(GL_BLEND, true);
    const float edgeWidth = options.GetEdgeLineWidth();
    cGLLineWidthState width(edgeWidth);

    bool anySelected = false;
    for (const cSubDEdge& edge : surface->GetEdges())
    {
        if (!edge.IsVisible() || edge.m_displayPolyline.vertices.empty())
            continue;
        if (edge.HasState(kSurfaceSelected))
        {
            // Remembered here so that the second walk over the edges is skipped when nothing is
            // selected.
            anySelected = true;
            continue;
        }
        // The first match decides: an edge on the symmetry plane is green even if it is also a
        // boundary or a crease.
        if (edge.BothEndsOnSymmetryPlane())
        {
            width.Set(kThickEdgeWidth);
            SetColourGL(kSurfaceSymmetryEdge);
        }
        else if (edge.IsBoundary())
        {
            width.Set(kThickEdgeWidth);
            if (edge.IsCrease())
                SetColourGL(kCreaseEdge);
            else
                glColor4fv(&options.GetLineColor()->r);
        }
        else
        {
            width.Set(edgeWidth);
            SetColourGL(edge.IsCrease() ? kCreaseEdge : kInteriorEdge);
        }
        LineStrip(edge);
    }
    if (!anySelected)
        return;
    // An edge width of 1.5 gives 3.5 here. The symmetry, boundary and crease distinctions are
    // dropped for selected edges.
    width.Set(edgeWidth + kSelectedWidening);
    glColor4fv(&options.GetFifthColor()->r);
    state.Depth().Set(false);
    // Empty polylines need no test here, as a strip without vertices draws nothing.
    for (const cSubDEdge& edge : surface->GetEdges())
        if (edge.IsVisible() && edge.HasState(kSurfaceSelected))
            LineStrip(edge);
}

void DrawSubDVertexPointsGL(const ST_CSubDSurface& surface, const cDrawOptions& options, bool depthTest,
                            float sphereRadius)
{
    cUnlitOverlayState state(depthTest);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const cGLEnableState smooth(GL_POINT_SMOOTH, true);
    cGLFloatState size(GL_POINT_SIZE, glPointSize);
    // An unset size (negative) keeps the current one rather than raising a GL error.
    if (options.GetPointSize() > 0.0f)
        size.Set(options.GetPointSize());

    bool anySelected = false, anyMarked = false;
    // All plain points share one glBegin pair, in which only colours and vertices are sent.
    // Spheres need matrix calls, so selected and marked vertices are just noted in this loop.
    glBegin(GL_POINTS);
    for (const cSubDVertex& vertex : surface.GetVertices())
    {
        if (!vertex.IsVisible())
            continue;
        const bool selected = vertex.HasState(kSurfaceSelected);
        anySelected |= selected;
        anyMarked |= vertex.HasMarker();
        if (selected || vertex.HasMarker())
            continue;
        SetColourGL(vertex.IsFixed() ? kFixedVertex : kFreeVertex);
        Vertex(vertex.GetReferencePosition());
    }
    glEnd();
    if (!anySelected && !anyMarked)
        return;

    // Built after glEnd, and only when needed, since its guards change GL state. It has to outlive
    // both passes below.
    const cVertexSpheres spheres(sphereRadius);
    if (anySelected)
    {
        state.Depth().Set(false);
        glColor4fv(&options.GetFifthColor()->r);
        for (const cSubDVertex& vertex : surface.GetVertices())
            if (vertex.IsVisible() && vertex.HasState(kSurfaceSelected))
                spheres.Draw(vertex.GetReferencePosition());
    }
    if (anyMarked)
    {
        // The selected pass may have switched the test off; marked spheres follow the caller's
        // choice again.
        state.Depth().Set(depthTest);
        SetColourGL(kMarkedVertex);
        // A vertex both selected and marked was already drawn in the selection colour and is left
        // out, so selection wins.
        for (const cSubDVertex& vertex : surface.GetVertices())
            if (vertex.IsVisible() && !vertex.HasState(kSurfaceSelected) && vertex.HasMarker())
                spheres.Draw(vertex.GetReferencePosition());
    }
}

void DrawSubDCageGL(const ST_CSubDSurface& surface, const cDrawOptions& options, bool depthTest, float sphereRadius)
{
    const cUnlitOverlayState state(depthTest);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const COLORREF front = ToColourRef(*options.GetFrontColor());
    // Integer halving per channel, rounded down: 200 becomes 100 and 79 becomes 39.
    const COLORREF dark = RGB(GetRValue(front) / 2, GetGValue(front) / 2, GetBValue(front) / 2);
    const COLORREF selection = ToColourRef(*options.GetSelectionColor());

    cGLLineWidthState width(options.GetLineWidth());
    // Draws the visible edges whose cage selection equals the flag, so the two calls below split
    // them without overlap. Each call is one glBegin pair and therefore one line width.
    const auto drawEdges = [&surface](bool selected, auto colourOf) {
        glBegin(GL_LINES);
        for (const cSubDEdge& edge : surface.GetEdges())
        {
            if (!edge.IsVisible() || edge.HasState(kCageSelected) != selected || !HasEnds(edge))
                continue;
            SetColourGL(colourOf(edge));
            Vertex(edge.m_vertex[0]->m_point);
            Vertex(edge.m_vertex[1]->m_point);
        }
        glEnd();
    };
    drawEdges(false,
              [dark](const cSubDEdge& edge) { return edge.BothEndsOnSymmetryPlane() ? kCageSymmetryEdge : dark; });
    width.Set(options.GetLineWidth() + kSelectedWidening);
    // The selection colour also replaces the green of symmetry-plane edges.
    drawEdges(true, [selection](const cSubDEdge&) { return selection; });

    const cVertexSpheres spheres(sphereRadius);
    for (const cSubDVertex& vertex : surface.GetVertices())
    {
        if (!vertex.IsVisible())
            continue;
        // A fixed vertex stays dark even when its selection bit is set.
        SetColourGL(vertex.HasState(kCageSelected) && !vertex.IsFixed() ? selection : dark);
        spheres.Draw(vertex.m_point);
    }
}
