/*
 * Draws a sketch object by its draw options: polyline vertices as points, then the polylines as
 * strips, then the line curves as thick segments with end points. DrawSketchObjectGL sets the
 * state through scoped guards that last until it returns, and the helpers draw inside that state.
 * Its point-size guard is passed on to DrawLineEntities, which sets the size through it again.
 */
#include "render/scene/sketchobjectdraw.h"

#include "render/cglfloatstate.h"
#include "render/chwmeshrenderer.h"
#include "render/glcolour.h"
#include "render/glmatrixscope.h"
#include "render/glstateguards.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sketch/curves/st_tlinecurve.h"

namespace
{

constexpr float kPolylineWidth = 1.5f;
constexpr float kLineEntityWidth = 3.0f;

COLORREF ColourOf(const ColorRGBA& c) { return ColorToRGB(c.r, c.g, c.b); }

void SendPolyline(const tSectionPolyline& polyline, COLORREF plain, COLORREF selected)
{
    for (const tVertex<float>& v : polyline.vertices)
    {
        SetColourGL(v.IsSelected() ? selected : plain);
        glVertex3f(v.x, v.y, v.z);
    }
}

void DrawLineEntities(const ZD_Sketch& sketch, const cDrawOptions& options, cGLFloatState& pointSize)
{
    if (sketch.GetCurveCount() == 0)
        return;
    pointSize.Set(options.GetPointSize());
    const cGLLineWidthState width(kLineEntityWidth);
    // The curves are drawn in the sketch's frame, unlike the polylines, which are sent without it;
    // the scope ends with this function.
    const cGLFrameScope frame(sketch.GetFrame());
    SetColourGL(ColourOf(*options.GetFrontColor()));
    for (std::uint32_t i = 0; i < sketch.GetCurveCount(); ++i)
    {
        const ST_TLineCurve* line = sketch.GetCurve(i)->AsLine();
        // A null line or one with fewer than two points is skipped, because entries 0 and 1 are
        // read below.
        if (!line || line->GetPolyline().GetCount() < 2)
            continue;
        const tVertex<double>& a = *line->GetPolyline()[0];
        const tVertex<double>& b = *line->GetPolyline()[1];
        for (const GLenum mode : {GLenum(GL_POINTS), GLenum(GL_LINES)})
        {
            glBegin(mode);
            glVertex3d(a.x, a.y, a.z);
            glVertex3d(b.x, b.y, b.z);
            glEnd();
        }
    }
}

} // namespace

void DrawSketchObjectGL(ZD_SketchObject* object, bool pointsOnly)
{
    if (!object || !object->GetSketch() || !object->GetDrawOptions())
        return;
    const ZD_Sketch& sketch = *object->GetSketch();
    const cDrawOptions& options = *object->GetDrawOptions();
    // With the depth test off the sketch shows over whatever is already drawn, and its own parts
    // cover each other in drawing order.
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLEnableState lighting(GL_LIGHTING, false);
    const cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
    const cGLColorMaterialState materialMode(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    cGLFloatState pointSize(GL_POINT_SIZE, glPointSize);
    pointSize.Set(options.GetPointSize());
    // The sketch-selection colour is the one that follows the line colour.
    const COLORREF plain = ColourOf(*options.GetLineColor()), selected = ColourOf(*options.GetFifthColor());

    const tSectionPolylines& polylines = sketch.GetPolylinesConst();
    glBegin(GL_POINTS);
    for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
        SendPolyline(polylines[i], plain, selected);
    glEnd();
    if (!pointsOnly)
    {
        SetColourGL(plain);
        const cGLLineWidthState width(kPolylineWidth);
        for (std::uint32_t i = 0; i < polylines.GetSize(); ++i)
        {
            // A polyline with its flag set is shown as points only.
            if (polylines[i].flag != 0)
                continue;
            // Each strip needs its own glBegin and glEnd, or the end of one polyline would be
            // joined to the start of the next; the points above can share one pair.
            glBegin(GL_LINE_STRIP);
            SendPolyline(polylines[i], plain, selected);
            glEnd();
        }
    }
    DrawLineEntities(sketch, options, pointSize);
}
