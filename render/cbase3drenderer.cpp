/*
 * Keeps the view as a box and a rotation matrix and converts between window pixels and view units
 * from them. Changes to the box go through SetViewBox, which derives the centre and, on request,
 * passes the depth on to the derived renderer's SetDepthRange. Fitting, aspect matching and
 * growing read the current state, compute a new box and store it that way. The conversions take
 * the viewport and the perspective flag from the derived renderer on each call.
 */
#include "render/cbase3drenderer.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "scene/i3dscene.h"

namespace
{

// Window coordinates from view arithmetic; a non-finite or huge value (a view of zero size) is
// clamped instead of overflowing the conversion.
LONG TruncToLong(double value)
{
    // NaN fails both range comparisons below, so without this test it would reach the cast, whose
    // result is then undefined.
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<LONG>(value);
}

} // namespace

// The state keeps a plain pointer to the renderer, so it must not be applied after the renderer is
// gone.
cBase3DRenderer::stViewState::stViewState(cBase3DRenderer* owner) : renderer(owner), min(), max()
{
    if (renderer)
    {
        renderer->GetViewBox(min, max);
        rotation = *renderer->GetViewRotation();
    }
}

void cBase3DRenderer::stViewState::Apply()
{
    if (!renderer)
        return;
    renderer->SetViewRotation(&rotation);
    // With false, SetViewBox leaves the depth alone, so the range is set once, by the call below.
    renderer->SetViewBox(min, max, false);
    renderer->SetDepthRange(min, max);
}

cBase3DRenderer::cBase3DRenderer() = default;

cBase3DRenderer::~cBase3DRenderer() = default;

ISceneObjectRenderer* cBase3DRenderer::GetSceneObjectRenderer(ISceneObject*, const GUID&) { return nullptr; }

void cBase3DRenderer::LowerMinimumLevel(std::uint32_t level)
{
    if (level < m_MinimumLevel)
        m_MinimumLevel = level;
}

// Window y runs down and view y runs up, and the viewport's middle is view 0. With a 200 x 100
// viewport at the origin and a 4 x 2 view, the point (150, 25) gives x = 50 * 4 / 200 = 1 and y =
// (75 - 50) * 2 / 100 = 0.5. In perspective the results stay in pixels, with y flipped.
void cBase3DRenderer::WindowToView(const POINT* p, float& x, float& y)
{
    RECT vp{};
    GetViewport(vp);
    const float w = float(vp.right - vp.left), h = float(vp.bottom - vp.top);
    const float flippedY = float(vp.bottom - p->y - vp.top);
    if (IsPerspective())
    {
        x = float(p->x);
        y = flippedY;
        return;
    }
    // A viewport without width or height, as a minimised window may have, gives 0 instead of a
    // division by zero.
    x = std::fabs(w) <= FLT_EPSILON ? 0.0f : (float(p->x) - w / 2.0f) * float(GetViewWidth()) / w;
    y = std::fabs(h) <= FLT_EPSILON ? 0.0f : (flippedY - h / 2.0f) * float(GetViewHeight()) / h;
}

// Reverses the orthographic branch of WindowToView without looking at the perspective flag: in the
// same 200 x 100 example, (1, 0.5) gives 150 and 100 - 75 = 25.
void cBase3DRenderer::ViewToWindowInRect(const RECT* viewport, const float* x, const float* y, POINT& out)
{
    const float w = float(viewport->right - viewport->left), h = float(viewport->bottom - viewport->top);
    out.x = TruncToLong(w * *x / float(GetViewWidth()) + w / 2.0f);
    out.y = viewport->bottom - TruncToLong(h * *y / float(GetViewHeight()) + h / 2.0f) - viewport->top;
}

void cBase3DRenderer::ViewToWindow(const double* x, const double* y, POINT& out)
{
    RECT vp{};
    GetViewport(vp);
    if (IsPerspective())
    {
        out.x = TruncToLong(*x);
        out.y = vp.bottom - TruncToLong(*y) - vp.top;
        return;
    }
    const double w = double(vp.right - vp.left), h = double(vp.bottom - vp.top);
    // Computed in double here, as ViewToWindowInRect takes floats. A view width of 0 makes the
    // quotient infinite or NaN, which TruncToLong turns into a limit or 0.
    out.x = TruncToLong(w * *x / GetViewWidth() + w / 2.0);
    out.y = vp.bottom - TruncToLong(h * *y / GetViewHeight() + h / 2.0) - vp.top;
}

void cBase3DRenderer::ViewToWindow(const float* x, const float* y, POINT& out)
{
    RECT vp{};
    GetViewport(vp);
    if (IsPerspective())
    {
        out.x = TruncToLong(*x);
        out.y = vp.bottom - TruncToLong(*y) - vp.top;
        return;
    }
    ViewToWindowInRect(&vp, x, y, out);
}

// Subtracting two converted points cancels the centring offset: 50 pixels in a 200-pixel viewport
// showing 4 units are 1 unit. The horizontal scale alone is used, and in perspective the pixel
// count comes back.
float cBase3DRenderer::PixelsToViewLength(int pixels)
{
    const POINT a{pixels, 0}, b{0, 0};
    float xa = 0, ya = 0, xb = 0, yb = 0;
    WindowToView(&a, xa, ya);
    WindowToView(&b, xb, yb);
    return std::fabs(xa - xb);
}

IViewState* cBase3DRenderer::CreateViewState() { return new stViewState(this); }

void cBase3DRenderer::FitView(I3DScene* scene, ISceneObject* object)
{
    tAlignedBBox<float> box;
    if (scene)
        scene->GetBoundingBox(box, object);
    if (!scene || !box.IsValid())
    {
        // With nothing to show, the view becomes a cube of side 2 about the origin, and the depth
        // range stays as it was.
        SetViewBox(tVector3d(-1.0, -1.0, -1.0), tVector3d(1.0, 1.0, 1.0), false);
        return;
    }
    double hx = 0.0, hy = 0.0;
    // The half extents are measured along the rotated view axes, so the rotation must be in place
    // before fitting.
    double hz = box.GetViewHalfExtents(*GetViewRotation(), hx, hy);
    const double margin = kFitMargin;
    hx *= margin;
    hy *= margin;
    hz *= margin;
    // The centre is that of the unrotated box because the view turns about this point; the object
    // therefore stays in the middle at any rotation.
    const tVector3d c((double(box.min.x) + box.max.x) * 0.5, (double(box.min.y) + box.max.y) * 0.5,
                      (double(box.min.z) + box.max.z) * 0.5);
    SetViewBox(tVector3d(c.x - hx, c.y - hy, c.z - hz), tVector3d(c.x + hx, c.y + hy, c.z + hz), true);
}

void cBase3DRenderer::GetViewBox(tVector3d& min, tVector3d& max)
{
    min = m_ViewMin;
    max = m_ViewMax;
}

void cBase3DRenderer::SetViewBox(const tVector3d& min, const tVector3d& max, bool updateDepth)
{
    m_ViewMin = min;
    m_ViewMax = max;
    // The centre is derived here on each change, so code that writes the box members directly
    // would leave it stale.
    m_ViewCentre = tVector3d((min.x + max.x) * 0.5, (min.y + max.y) * 0.5, (min.z + max.z) * 0.5);
    if (updateDepth)
        SetDepthRange(min, max);
}

double cBase3DRenderer::GetViewWidth() { return m_ViewMax.x - m_ViewMin.x; }

double cBase3DRenderer::GetViewHeight() { return m_ViewMax.y - m_ViewMin.y; }

void cBase3DRenderer::MatchAspect(double aspect)
{
    const double w = GetViewWidth(), h = GetViewHeight();
    double newWidth = 0.0, newHeight = 0.0;
    // For aspect 2, a 4 x 1 box takes this branch: the height becomes (1 + 2) / 2 = 1.5 and the
    // width 3. A 2 x 3 box takes the other: width (2 + 6) / 2 = 4, height 2.
    if (h <= w / aspect)
    {
        newHeight = (h + w / aspect) / 2.0;
        newWidth = aspect * newHeight;
    }
    else
    {
        newWidth = (w + h * aspect) / 2.0;
        newHeight = newWidth / aspect;
    }
    const tVector3d centre = *GetViewCentre();
    const float halfWidth = float(newWidth) * 0.5f, halfHeight = float(newHeight) * 0.5f;
    tVector3d min, max;
    GetViewBox(min, max);
    min.x = float(centre.x) - halfWidth;
    max.x = float(centre.x) + halfWidth;
    min.y = float(centre.y) - halfHeight;
    max.y = float(centre.y) + halfHeight;
    SetViewBox(min, max, false);
}

// Unequal margins also move the centre: growing by 1 on the left alone shifts it by -0.5 in x.
// Negative margins shrink the box.
void cBase3DRenderer::GrowViewBox(double left, double right, double bottom, double top)
{
    tVector3d min, max;
    GetViewBox(min, max);
    min.x -= left;
    max.x += right;
    min.y -= bottom;
    max.y += top;
    SetViewBox(min, max, false);
}

void cBase3DRenderer::GrowViewBox(double margin) { GrowViewBox(margin, margin, margin, margin); }

// The rotation comes first because FitView measures the object with it. The pan in the given
// matrix is kept; just its depth shift is cleared.
void cBase3DRenderer::SetViewRotationAndFit(const tMatrix34d* rotation, I3DScene* scene, ISceneObject* object)
{
    SetViewRotation(rotation);
    SetDepthShift(0.0);
    FitView(scene, object);
}

// Pan and depth shift are elements of this matrix, so assigning it replaces them too.
void cBase3DRenderer::SetViewRotation(const tMatrix34d* rotation) { m_ViewRotation = *rotation; }

tMatrix34d* cBase3DRenderer::GetViewRotation() { return &m_ViewRotation; }

void cBase3DRenderer::SetPan(double x, double y)
{
    m_ViewRotation.e[3] = x;
    m_ViewRotation.e[7] = y;
}

void cBase3DRenderer::SetDepthShift(double z) { m_ViewRotation.e[11] = z; }

// Points at the member itself: writing through it would move the centre without moving the box.
tVector3d* cBase3DRenderer::GetViewCentre() { return &m_ViewCentre; }

void cBase3DRenderer::DrawCentreMarker(const tVector3f*, float) {}

// The centring offsets cancel, leaving the scaled movement; a drag up the window gives a positive
// y.
tVector3f& cBase3DRenderer::WindowDelta(tVector3f& out, const POINT* a, const POINT* b)
{
    float xa = 0, ya = 0, xb = 0, yb = 0;
    WindowToView(a, xa, ya);
    WindowToView(b, xb, yb);
    out = tVector3f(xb - xa, yb - ya, 0.0f);
    return out;
}
