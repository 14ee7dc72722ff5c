/*
 * Draws the section polylines and the interactive section plane in immediate mode, with scope
 * guards holding the state changes. Polylines are sent in two passes, first all vertices as points
 * and then the lines. The plane is a lit quad followed by an unlit arrow, so lighting and colour
 * material change between the two.
 */
#include "render/pageoverlays/sectionoverlays.h"

#include <optional>

#include "primitives/shapes/stcinteractivesectionplane.h"
#include "render/cglfloatstate.h"
#include "render/glcolour.h"
#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/scene/glshapes.h"
#include "scene/cdrawoptions.h"

namespace
{

constexpr float kSectionLineWidth = 1.5f;
constexpr float kPlaneOutlineWidth = 3.0f;
constexpr float kPlaneAlpha = 0.6f;

tVector3f ToFloat(const tVector3d& v) { return tVector3f(float(v.x), float(v.y), float(v.z)); }

} // namespace

void DrawCrossSectionsGL(const tSectionPolylines& polylines, COLORREF colour, float pointSize, bool pointsOnly)
{
    // Returns before any guard is made, so an empty collection changes no GL state.
    if (polylines.GetSize() == 0)
        return;
    const cGLEnableState cull(GL_CULL_FACE, false);
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLEnableState lighting(GL_LIGHTING, false);
    cGLFloatState size(GL_POINT_SIZE, glPointSize);
    size.Set(pointSize);
    const cGLColourMaterialScope colourMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    SetColourGL(colour);
    // One batch for all polylines, flagged ones included, as points need no break between them.
    glBegin(GL_POINTS);
    for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
        for (const tVertex<float>& v : polylines[i].vertices)
            glVertex3f(v.x, v.y, v.z);
    glEnd();
    if (pointsOnly)
        return;
    const cGLLineWidthState width(kSectionLineWidth);
    for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
    {
        if (polylines[i].flag != 0)
            continue;
        glBegin(GL_LINE_STRIP);
        for (const tVertex<float>& v : polylines[i].vertices)
            glVertex3f(v.x, v.y, v.z);
        glEnd();
    }
}

void DrawSectionPlaneGL(const ST_CInteractiveSectionPlane& sectionPlane, COLORREF handleColour, float handleSize)
{
    const cPlane& plane = sectionPlane.GetPlane();
    // The arrow selects the model-view.
    const cGLTransformAttribState transform;
    const cGLEnableState cull(GL_CULL_FACE, false);
    cGLEnableState lighting(GL_LIGHTING, true);
    // Held in an optional so that it can end before the arrow is drawn, earlier than the other
    // guards.
    std::optional<cGLColourMaterialScope> colourMaterial(std::in_place, GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    // The quad leaves its polygon mode at fill.
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);

    tVector3d c[4];
    sectionPlane.GetCorners(c);
    // Channels go from 0..255 to 0..1, so 51 becomes 0.2.
    const ColorRGBA planeColour{GetRValue(handleColour) / 255.0f, GetGValue(handleColour) / 255.0f,
                                GetBValue(handleColour) / 255.0f, kPlaneAlpha};
    cDrawOptions options;
    // The options get a pointer; planeColour is declared first and so outlives them.
    options.SetFrontColor(&planeColour);
    options.SetLineWidth(kPlaneOutlineWidth);
    const tVector3f normal = ToFloat(tVector3d(plane.GetNormal()));
    DrawQuadGL(ToFloat(c[0]), ToFloat(c[1]), ToFloat(c[2]), ToFloat(c[3]), normal, options);

    if (handleSize <= 0.0f)
        return;
    const cGLShadeModelState shade(GL_SMOOTH);
    // The arrow is drawn unlit: with lighting off, the current colour set below is used directly
    // rather than the material.
    lighting.Set(false);
    colourMaterial.reset();
    SetColourGL(handleColour);
    DrawArrowHandleGL(ToFloat(sectionPlane.GetHandleBase()), normal, handleSize);
}
