// What the Edit Model page draws in the model view while it is open: the edited surface (opaque
// right after the scans, or see-through in the main pass), the scan meshes it is built on (pushed
// back from the viewer or see-through), the control net or the limit points, and over everything
// the editing aids: the hovered element, the duplicate handle, the weld candidate, the align
// tool's guide line, the new face's corners and the manipulator.
#include <cfloat>
#include <cmath>

#include "primitives/colour/deviationtexture.h"
#include "render/chwmeshrenderer.h"
#include "render/freeform/subdcagedraw.h"
#include "render/freeform/subdpatchdraw.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/overlay/screenoverlays.h"
#include "render/scene/glshapes.h"
#include "render/scene/sceneobjectdraw.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/izdaddinservices.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

// A COLORREF holds its bytes as 0x00BBGGRR; these three have equal channels, so the byte order
// makes no difference to them.
constexpr COLORREF kCircleGrey = 0x646464;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr std::int32_t kDupHandlePixels = 9;
// Added to the handle's size for the black sphere behind it: 9 + 2 = 11 pixels against 9 leaves a
// dark rim around the handle.
constexpr std::int32_t kDupHandleRimPixels = 2;
constexpr float kHoveredEdgeWidth = 7.0f;
constexpr float kMeshPointSize = 3.5f;
constexpr std::uint32_t kDrawAsPoints = 2;

bool IsSelected(const ST_ISubDElement& element)
{
    return element.HasState(ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection);
}

POINT ScreenPoint(const cZDWTransformation& view, const tVertex<float>& p)
{
    std::int32_t x = 0, y = 0;
    view.WorldToScreen(tVector3d(p.x, p.y, p.z), x, y);
    return POINT{x, y};
}

// Big meshes fall back to points while redraws are deferred and the hardware renderer is off.
bool DrawsAsPoints(cMeshObject& mesh, const IZDAddinServices* addin)
{
    // Without an add-in pointer the answer is false, and the mesh keeps its own draw mode.
    return addin && addin->IsMouseEventHandled() && !theApp.m_HardwareRendering &&
           mesh.GetVisibleTriangleCount() >= theApp.GetMaxTrianglesForShadingVBO();
}

// The mesh under a temporary change of its own draw options, given back after the call.
template <typename Adjust>
void DrawReferenceMesh(cMeshObject& mesh, const IZDAddinServices* addin, float alpha, const tVector3f* offset,
                       Adjust adjust)
{
    cDrawOptions* options = mesh.GetDrawOptions();
    if (!options)
        return;
    // The options belong to the mesh itself, so they are copied by value and written back after
    // drawing. A return added between the two would leave the temporary mode, point size or
    // transparency on the mesh.
    const cDrawOptions saved = *options;
    const bool points = DrawsAsPoints(mesh, addin);
    if (points)
    {
        options->SetDrawMode(kDrawAsPoints);
        options->SetPointSize(kMeshPointSize);
    }
    // Runs after the switch to points and is told of it, so that the caller's change can depend on
    // it and has the last word.
    adjust(*options, points);
    DrawMeshObjectGL(mesh, theApp.m_HardwareRendering, alpha, offset);
    *options = saved;
}

// The direction away from the viewer, from the current model-view matrix.
tVector3f AwayFromViewer()
{
    const cGLTransformAttribState transform;
    glMatrixMode(GL_MODELVIEW);
    double gl[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, gl);
    tMatrix34d frame;
    frame.SetFromGLMatrix(gl);
    // The inverse of the model-view matrix gives the eye's axes in model coordinates. In OpenGL
    // the eye looks along its negative Z, so Z points to the viewer and is negated below: an
    // identity matrix gives (0, 0, -1).
    frame.Invert();
    const tVector3d towards = frame.GetAxisZ();
    return tVector3f(float(-towards.x), float(-towards.y), float(-towards.z));
}

} // namespace

// Finds the point halfway along the polyline by length, not by point count. With points at x = 0,
// 1 and 4 the half length is 2: the first segment ends at 1, and one more unit into the second
// gives x = 2. FLT_MAX in x means there is no midpoint, so callers must test x before using the
// result.
tVector3f CPMPEditModelPage::GetPolylineMidpoint(const tPolyline<tVertex<float>>& polyline)
{
    const auto& points = polyline.vertices;
    const tVector3f unset(FLT_MAX, 0.0f, 0.0f);
    const auto position = [](const tVertex<float>& v) { return tVector3f(v.x, v.y, v.z); };
    if (points.empty())
        return unset;
    if (points.size() == 1)
        return position(points[0]);
    // A plain average needs no division by a length, so two coinciding points still give a valid
    // midpoint here.
    if (points.size() == 2)
        return (position(points[0]) + position(points[1])) * 0.5f;
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += tVertex<float>::Distance(points[i - 1], points[i]);
    const double half = 0.5 * length;
    double walked = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
    {
        const double segment = tVertex<float>::Distance(points[i - 1], points[i]);
        // The walked length never exceeds half at this test, so a segment of zero length cannot
        // pass the strict comparison, and the division by its length below is never by zero.
        if (walked + segment > half)
        {
            const tVector3f start = position(points[i - 1]);
            const tVector3f direction = (position(points[i]) - start) * float(1.0 / segment);
            return start + direction * float(half - walked);
        }
        walked += segment;
    }
    // Reached when three or more points all coincide: the total is 0, and no segment takes the
    // walk beyond half of it.
    return unset;
}

// Draws one layer per call: 0 for opaque content, 1 for the see-through pass, 2 for the editing
// aids. Other pass values draw nothing. The surface goes into either pass 0 or pass 1, never both.
void CPMPEditModelPage::Draw(int pass, const cZDWTransformation& view)
{
    if (!IsActive())
        return;
    ZD_SubDSurfaceObject* object = GetSubDObject();
    // A copy, with default options when there is no object, so that pass 2 can draw its aids even
    // without a surface.
    const cDrawOptions options = object && object->GetDrawOptions() ? *object->GetDrawOptions() : cDrawOptions();
    ST_CSubDSurface* surface = object ? object->GetSurface() : nullptr;
    // 100 stands for opaque. At 40 the surface is drawn in pass 1 with alpha 0.4; with the
    // deviation colours on it moves to pass 0 at full alpha, whatever the setting.
    const bool seeThrough = m_nSurfaceTransparency < 100 && !m_bRealTimeDeviation;

    // Each visible face's display grid, selected faces in the selection colour.
    const auto drawFaces = [&](bool transparent, float alpha) {
        // A surface is only ever taken from an object, so this test also covers the use of the
        // object for the edges below.
        if (!surface)
            return;
        for (const cSubDFace& face : surface->GetFaces())
        {
            if (!face.IsVisible())
                continue;
            cDrawOptions faceOptions = options;
            const bool selected = IsSelected(face);
            if (selected)
                faceOptions.SetFrontColor(options.GetSelectionColor());
            faceOptions.SetTransparent(transparent);
            const ZD_SubDMesh* patch = GetFaceDisplayPatch(face);
            // A selected face is left out of the deviation colouring so that its selection colour
            // stays visible. The vertex-colour call takes no alpha and needs none, as deviation
            // display rules out the see-through surface.
            if (m_bRealTimeDeviation && !selected)
                DrawSubDPatchVertexColoursGL(patch, faceOptions);
            else
                DrawSubDPatchGL(patch, faceOptions, alpha);
        }
        DrawSubDSurfaceEdgesGL(*object, cDrawOptions(options), true);
    };
    const auto forEachMesh = [&](auto draw) {
        for (const stSceneObjectLocation& entry : m_ReferenceMeshes)
            if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object))
                draw(*mesh);
    };
    // The handle size is in pixels and is converted for the current view at each draw, so handles
    // keep their screen size at any zoom.
    const double handleLength = view.PixelsToWorldLength(m_nHandleSize);

    if (pass == 0)
    {
        // OpenGL scales normals along with a scaled model-view matrix, which would falsify the
        // lighting; this makes them unit length again.
        const cGLEnableState normalize(GL_NORMALIZE, true);
        if (!seeThrough)
            drawFaces(false, 1.0f);
        if (m_nDisplayMeshMode == 0)
            forEachMesh([&](cMeshObject& mesh) {
                const tAlignedBBox<float>* box = mesh.GetBoundingBox();
                // The lower the offset, the further back the mesh goes: a half diagonal of 200
                // with an offset of 40 gives 0.5 * 200 * 60 / 100 = 60. An offset of 100, or a
                // missing or invalid box, leaves it in place.
                const double pushBack =
                    box && box->IsValid() ? 0.5 * box->GetHalfDiagonal() * (100 - m_nDisplayMeshOffset) / 100.0 : 0.0;
                const tVector3f offset = AwayFromViewer() * float(pushBack);
                DrawReferenceMesh(mesh, m_pAddin, 0.5f, &offset, [](cDrawOptions&, bool) {});
            });
    }
    else if (pass == 1)
    {
        const cGLEnableState normalize(GL_NORMALIZE, true);
        // Here 0 hides the meshes and 100 draws them opaque; 30 gives alpha 0.3. Meshes that fell
        // back to points are not set transparent.
        if (m_nDisplayMeshMode == 1 && m_nDisplayMeshTransparency != 0)
            forEachMesh([&](cMeshObject& mesh) {
                DrawReferenceMesh(mesh, m_pAddin, float(m_nDisplayMeshTransparency) / 100.0f, nullptr,
                                  [&](cDrawOptions& meshOptions, bool points) {
                                      meshOptions.SetTransparent(m_nDisplayMeshTransparency < 100 && !points);
                                  });
            });
        // Comes after the meshes, so that the surface is blended over what they have already
        // drawn.
        if (seeThrough)
            drawFaces(true, float(m_nSurfaceTransparency) / 100.0f);
        if (surface && m_bShowControlNet)
            DrawSubDCageGL(*surface, options, true, float(handleLength));
        else if (surface)
        {
            cDrawOptions points = options;
            points.SetPointSize(float(m_nHandleSize));
            DrawSubDVertexPointsGL(*surface, points, true, float(handleLength));
        }
    }
    else if (pass == 2)
        DrawEditingAids(view, options);
}

void CPMPEditModelPage::DrawEditingAids(const cZDWTransformation& view, const cDrawOptions& options)
{
    const ColorRGBA* selection = options.GetSelectionColor();
    // A local copy, so that darkening it to nine tenths leaves the colour in the draw options
    // unchanged.
    float highlight[3] = {selection->r, selection->g, selection->b};
    ScaleColourClamped(highlight, 0.9f);
    const COLORREF highlightRGB = ColorToRGB(highlight[0], highlight[1], highlight[2]);
    const ColorRGBA* front = options.GetFrontColor();
    const COLORREF frontRGB = ColorToRGB(front->r, front->g, front->b);
    const auto pixels = [&](std::int32_t n) { return view.PixelsToWorldLength(n); };
    const float handleLength = float(pixels(m_nHandleSize));

    // The tool's aids go under the hover marks, as a face's corners always have.
    m_pTool->Draw(view, frontRGB, handleLength);

    cSubDVertex* hoveredVertex = m_pHoverElement ? m_pHoverElement->AsVertex() : nullptr;
    cSubDEdge* hoveredEdge = m_pHoverElement ? m_pHoverElement->AsEdge() : nullptr;
    if (hoveredVertex)
    {
        // Hover state 1 marks the control point, any other state the point on the limit surface.
        // The sphere is one pixel larger than the handle size, to cover the handle, and the ring
        // lies outside it: size 6 gives 7 and 10.
        const tVertex<float>& p = m_nHoverState == 1 ? hoveredVertex->m_point : hoveredVertex->GetReferencePosition();
        DrawGLSphere(tVector3d(p.x, p.y, p.z), pixels(m_nHandleSize + 1), highlightRGB, false, false);
        DrawScreenCircle(ScreenPoint(view, p), m_nHandleSize + 4, kCircleGrey, 1.0f, 0);
    }
    if (hoveredEdge)
    {
        // Without the depth test the edge also shows where the surface would hide it, and without
        // lighting it keeps the exact highlight colour. These states last to the end of the block,
        // so they are also set when the duplicate handle is drawn.
        const cGLEnableState depth(GL_DEPTH_TEST, false);
        const cGLEnableState lighting(GL_LIGHTING, false);
        const cGLShadeModelState shade(GL_FLAT);
        const cGLColourMaterialScope material(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        const cGLLineWidthState width(kHoveredEdgeWidth);
        glColor3f(highlight[0], highlight[1], highlight[2]);
        if (m_nHoverState == 1)
        {
            glBegin(GL_LINES);
            for (const cSubDVertex* end : hoveredEdge->m_vertex)
                if (end)
                    glVertex3f(end->m_point.x, end->m_point.y, end->m_point.z);
            glEnd();
        }
        else
        {
            const auto& curve = hoveredEdge->m_displayPolyline.vertices;
            if (curve.size() > 1)
            {
                glBegin(GL_LINE_STRIP);
                for (const tVertex<float>& v : curve)
                    glVertex3f(v.x, v.y, v.z);
                glEnd();
            }
            // The duplicate handle appears only on an unmirrored boundary edge hovered on the
            // limit surface, and disappears once a drag starts.
            if (IsShowDupHandle() && hoveredEdge->IsBoundary() && !hoveredEdge->IsMirrored() && !m_Drag.IsDragging())
            {
                const tVector3f handle = GetPolylineMidpoint(hoveredEdge->m_displayPolyline);
                if (handle.x != FLT_MAX)
                {
                    const tVector3d centre(handle);
                    // The larger black sphere must come first: the smaller one is then drawn over
                    // its middle and leaves the rim.
                    DrawGLSphere(centre, pixels(kDupHandlePixels + kDupHandleRimPixels), kBlack, false, false);
                    DrawGLSphere(centre, pixels(kDupHandlePixels), m_bNearDupHandle ? highlightRGB : kWhite, false,
                                 false);
                }
            }
        }
    }
    // While dragging over a hovered edge, that edge's highlight marks the drop target and the weld
    // ring is left out.
    if (cSubDVertex* weld = m_Drag.WeldVertex(); weld && !(hoveredEdge && m_Drag.IsDragging()))
    {
        const tVertex<float>& p = m_Drag.IsWeldOnControlNet() ? weld->m_point : weld->GetReferencePosition();
        DrawScreenCircle(ScreenPoint(view, p), m_nHandleSize + 4, kCircleGrey, 3.0f, 0);
    }
    // During a drag the manipulator stays visible only if it is itself being dragged. It is drawn
    // last and without the depth test, so it lies over the other aids.
    if (m_Widget.IsActive() && (!m_Drag.IsDragging() || m_Widget.IsDragging()))
    {
        const cGLEnableState depth(GL_DEPTH_TEST, false);
        const cGLEnableState lighting(GL_LIGHTING, false);
        m_Widget.Draw(view);
    }
}
