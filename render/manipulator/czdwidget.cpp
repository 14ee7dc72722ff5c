/*
 * Draws a widget of squares, arrows, rings and spheres for moving, turning and scaling, finds the
 * handle under the mouse and turns a drag into a transform. SetFrame places the widget;
 * DrawPickImage paints each handle in a colour that encodes its number, and PickHandle decodes
 * that into m_CurrentHandle, which Draw highlights and BeginDrag requires. ComputeDrag starts from
 * m_Placement on every call, not from the step before, so it needs the whole displacement since
 * the placement was set. Its outcome lies in m_StepResult and m_StepOrientationFrame.
 */
#include "render/manipulator/czdwidget.h"

#include "render/glrestoringguards.h"
#include "render/glstateguards.h"
#include "render/pick/pickcolour.h"
#include "render/pick/pickcolourstate.h"
#include "render/scene/cglquadric.h"
#include "render/view/czdwtransformation.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>
#include <numbers>

namespace
{

constexpr double kDegrees = std::numbers::pi / 180.0;
const double kCos7 = std::cos(7.0 * kDegrees);
const double kCos30 = std::cos(30.0 * kDegrees);
const double kCos80 = std::cos(80.0 * kDegrees);

// Widget-frame sizes, in units of S (the world length of the widget's size in pixels).
constexpr double kSquareNear = 0.06;
constexpr double kSquareFar = 0.14;
// The far corner of a square lies 0.14 * sqrt(2) = 0.198 from the origin, short of the ring's
// inner radius of 0.26, so a square and the ring in its plane do not overlap.
constexpr double kRingInner = 0.26;
constexpr double kRingOuter = 0.29;
// gluPartialDisk counts degrees from +y towards +x, so the arc runs from 15 to 75 and stays in the
// quadrant of the square, 15 degrees clear of both axes.
constexpr double kRingStart = 15.0;
constexpr double kRingSweep = 60.0;
constexpr double kShaftRadius = 0.01;
constexpr double kShaftLength = 0.08;
constexpr double kHeadRadius = 0.03;
constexpr double kHeadLength = 0.07;
constexpr double kSphereDistance = 2.4; // in units of L
constexpr std::int32_t kSpherePixels = 9;
constexpr std::int32_t kPickSpherePixels = 10;

constexpr GLfloat kAxisColours[3][4] = {{0.8f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.8f, 0.0f, 1.0f}, {0.0f, 0.0f, 0.8f, 1.0f}};
constexpr GLfloat kCurrentColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};
constexpr GLfloat kPlaneFill[4] = {0.6f, 0.6f, 0.6f, 0.7f};
constexpr GLfloat kPlaneOutline[4] = {0.5f, 0.5f, 0.5f, 0.9f};

// Each kind takes three numbers, one for each axis: squares 1 to 3, arrows 4 to 6, rings 10 to 12,
// spheres 13 to 15. 0 means no handle, and 7 to 9 belong to none.
constexpr std::int32_t kFirstSquare = 1;
constexpr std::int32_t kFirstArrow = 4;
constexpr std::int32_t kFirstRing = 10;
constexpr std::int32_t kFirstSphere = 13;
constexpr std::int32_t kLastHandle = 15;

double& Component(tVector3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

tVector3d Axis(const tMatrix34d& frame, int axis)
{
    return axis == 0 ? frame.GetAxisX() : axis == 1 ? frame.GetAxisY() : frame.GetAxisZ();
}

// The model-view scope of one element: the frame's axes scaled by `scale` at its origin.
class cFrameMatrix
{
public:
    cFrameMatrix(const tMatrix34d& frame, double scale)
    {
        // The push works on whatever matrix stack is current, so the caller must have selected the
        // model-view first. The origin stays unscaled: with plain axes, scale 2 and origin (5, 0,
        // 0), local (1, 0, 0) lands at (7, 0, 0).
        glPushMatrix();
        const GLdouble m[16] = {frame.At(0, 0) * scale, frame.At(1, 0) * scale, frame.At(2, 0) * scale, 0.0,
                                frame.At(0, 1) * scale, frame.At(1, 1) * scale, frame.At(2, 1) * scale, 0.0,
                                frame.At(0, 2) * scale, frame.At(1, 2) * scale, frame.At(2, 2) * scale, 0.0,
                                frame.At(0, 3),         frame.At(1, 3),         frame.At(2, 3),         1.0};
        glMultMatrixd(m);
    }
    ~cFrameMatrix() { glPopMatrix(); }
    cFrameMatrix(const cFrameMatrix&) = delete;
    cFrameMatrix& operator=(const cFrameMatrix&) = delete;
};

// Turns the x-y plane into the plane of square or ring `axis` (0 the y-z plane, 1 x-z, 2 x-y).
void TurnIntoPlane(int axis)
{
    if (axis == 0)
        glRotated(-90.0, 0.0, 1.0, 0.0);
    else if (axis == 1)
        glRotated(90.0, 1.0, 0.0, 0.0);
}

// Turns +z onto the axis.
void TurnOntoAxis(int axis)
{
    if (axis == 0)
        glRotated(90.0, 0.0, 1.0, 0.0);
    else if (axis == 1)
        glRotated(-90.0, 1.0, 0.0, 0.0);
}

void SquareVertices()
{
    glVertex3d(kSquareNear, kSquareNear, 0.0);
    glVertex3d(kSquareNear, kSquareFar, 0.0);
    glVertex3d(kSquareFar, kSquareFar, 0.0);
    glVertex3d(kSquareFar, kSquareNear, 0.0);
}

void DrawSquare(int axis, const GLfloat* fill, bool outline)
{
    glPushMatrix();
    TurnIntoPlane(axis);
    glNormal3d(0.0, 0.0, 1.0);
    glColor4fv(fill);
    glBegin(GL_QUADS);
    SquareVertices();
    glEnd();
    if (outline)
    {
        const cGLLineWidthState width(2.0f);
        glColor4fv(kPlaneOutline);
        glBegin(GL_LINE_LOOP);
        SquareVertices();
        glEnd();
    }
    glPopMatrix();
}

void DrawRing(GLUquadric* quadric, int axis)
{
    glPushMatrix();
    TurnIntoPlane(axis);
    gluPartialDisk(quadric, kRingInner, kRingOuter, 12, 12, kRingStart, kRingSweep);
    glPopMatrix();
}

// In the frame scaled by S: shaft and head from `offset` along the axis.
void DrawArrow(GLUquadric* quadric, int axis, double offset)
{
    glPushMatrix();
    TurnOntoAxis(axis);
    glTranslated(0.0, 0.0, offset);
    gluCylinder(quadric, kShaftRadius, kShaftRadius, kShaftLength, 12, 3);
    glTranslated(0.0, 0.0, kShaftLength);
    gluCylinder(quadric, kHeadRadius, 0.0, kHeadLength, 12, 3);
    // The cone is open at its base; the half turn makes the closing disk's normal point back along
    // the shaft.
    glRotated(180.0, 1.0, 0.0, 0.0);
    gluDisk(quadric, 0.0, kHeadRadius, 12, 3);
    glPopMatrix();
}

void DrawSphere(GLUquadric* quadric, int axis, double distance, double radius)
{
    glPushMatrix();
    TurnOntoAxis(axis);
    glTranslated(0.0, 0.0, distance);
    gluSphere(quadric, radius, 30, 30);
    glPopMatrix();
}

} // namespace

cZDWidget::cZDWidget(std::int32_t pickColourBase, std::int32_t size) : m_PickColourBase(pickColourBase), m_Size(size) {}

void cZDWidget::SetShown(bool shown)
{
    // Showing alone is not enough for Draw: it also needs m_bActive, which SetFrame sets, and
    // SetFrame returns at once while the widget is hidden. SetShown(true) therefore has to come
    // before SetFrame.
    m_bShown = shown;
    if (!shown)
    {
        Deactivate();
        EndDrag();
    }
}

bool cZDWidget::IsAxisHandleActive(bool axesOnly) const
{
    const bool arrow = m_CurrentHandle >= kFirstArrow && m_CurrentHandle < kFirstArrow + 3;
    const bool square = m_CurrentHandle >= kFirstSquare && m_CurrentHandle < kFirstSquare + 3;
    return arrow || (!axesOnly && square);
}

bool cZDWidget::IsScaleHandleActive() const
{
    return m_CurrentHandle >= kFirstSphere && m_CurrentHandle <= kLastHandle;
}

tMatrix34d cZDWidget::GetViewFrame(const cZDWTransformation& view)
{
    // Negating two axes of the inverse negates y and z of what the matrix gives: a point the view
    // maps to (1, 2, 3) comes out as (1, -2, -3). ComputeDrag compares axes turned by this frame
    // with mouse directions in pixels.
    tMatrix34d frame;
    view.GetMatrix(frame);
    frame.Invert();
    frame.SetAxis(1, frame.GetAxisY().Negate());
    frame.SetAxis(2, frame.GetAxisZ().Negate());
    frame.Invert();
    return frame;
}

double cZDWidget::SignedAngle(const tVector3d& p, const tVector3d& q, const tVector3d& axis)
{
    // The cross product's length goes with the sine and the dot product with the cosine, by the
    // same factor, so the inputs need not be unit vectors. The axis only supplies the sign: +x to
    // +y gives pi/2 about +z and -pi/2 about -z.
    const tVector3d n = CrossProduct(p, q);
    const double length = n.Length();
    return std::atan2(n.Dot(axis) >= 0.0 ? length : -length, p.Dot(q));
}

void cZDWidget::ApplyOrientationMode(const tMatrix34d& viewFrame, tMatrix34d& target) const
{
    // CopyRotation writes into its argument, so the temporary identity is the source. Any mode
    // other than these two leaves the rotation as the caller passed it.
    if (m_OrientationMode == kWorldAxes)
        tMatrix34d().CopyRotation(target);
    else if (m_OrientationMode == kViewAxes)
    {
        tMatrix34d inverse = viewFrame;
        inverse.Invert();
        inverse.CopyRotation(target);
    }
}

void cZDWidget::SetFrame(const tVector3f& origin, const cZDWTransformation& view, bool resetHandle)
{
    if (!m_bShown)
        return;
    m_bActive = true;
    // Outside world mode the previous m_OrientationFrame supplies the rotation, so this must run
    // before that frame is reset below.
    m_Placement = m_OrientationMode == kWorldAxes ? tMatrix34d() : m_OrientationFrame;
    m_Placement.SetTranslation(tVector3d(origin));
    m_OrientationFrame.SetIdentity();
    m_Placement.CopyRotation(m_OrientationFrame);
    ApplyOrientationMode(GetViewFrame(view), m_OrientationFrame);
    m_StepOrientationFrame = m_OrientationFrame;
    m_StepResult = m_Placement;
    std::int32_t x = 0, y = 0;
    view.WorldToScreen(m_Placement.GetTranslation(), x, y);
    m_OriginOnScreen = tVector3f(x, y, 0);
    if (resetHandle)
        m_CurrentHandle = 0;
}

bool cZDWidget::BeginDrag(std::int32_t x, std::int32_t y, const cZDWTransformation& view)
{
    if (!m_bShown || m_CurrentHandle < 1 || m_CurrentHandle > kLastHandle)
        return false;
    // The frame is derived again because the view may have turned since SetFrame, which matters
    // for view axes. Start point and origin are kept in pixels, so ComputeDrag can measure the
    // mouse's angle around the origin.
    m_OrientationFrame.SetIdentity();
    m_Placement.CopyRotation(m_OrientationFrame);
    ApplyOrientationMode(GetViewFrame(view), m_OrientationFrame);
    m_StepOrientationFrame = m_OrientationFrame;
    m_StepResult = m_Placement;
    std::int32_t originX = 0, originY = 0;
    view.WorldToScreen(m_Placement.GetTranslation(), originX, originY);
    m_OriginOnScreen = tVector3f(originX, originY, 0);
    m_DragStart = tVector3f(x, y, 0);
    m_bDragging = true;
    return true;
}

bool cZDWidget::ComputeDrag(const tVector3f& displacement, const tVector3f& mouse, const cZDWTransformation& view)
{
    const double s0 = static_cast<float>(SizeLength(view) / 3.0);
    const tMatrix34d viewFrame = GetViewFrame(view);
    tVector3d a(mouse.x - m_OriginOnScreen.x, mouse.y - m_OriginOnScreen.y, 0.0);
    tVector3d b(m_DragStart.x - m_OriginOnScreen.x, m_DragStart.y - m_OriginOnScreen.y, 0.0);
    a.Normalize();
    b.Normalize();
    const tVector3d screenAxes[3] = {viewFrame.RotateVector(m_OrientationFrame.GetAxisX()),
                                     viewFrame.RotateVector(m_OrientationFrame.GetAxisY()),
                                     viewFrame.RotateVector(m_OrientationFrame.GetAxisZ())};
    m_StepResult = m_Placement;
    m_StepOrientationFrame = m_OrientationFrame;

    const tVector3d d(displacement);
    tVector3d t(m_OrientationFrame.GetAxisX().Dot(d), m_OrientationFrame.GetAxisY().Dot(d),
                m_OrientationFrame.GetAxisZ().Dot(d));
    const double length = t.Length();
    tVector3d u = t;
    if (length >= DBL_EPSILON)
        u = t.Scale(1.0 / length);
    // The turn grows with both the distance moved and the angle swept: a displacement of length 2
    // and a signed angle of 0.5 give -0.8 * 2 * 0.5 * 0.5 = -0.4.
    const double rotationFactor = -0.8 * d.Length() * 0.5;
    // The movement along the axis: the mouse's movement over the cosine of its angle to the axis,
    // nothing when that angle is 80 degrees or more.
    const auto alongAxis = [&](int axis) {
        // For t = (3, 4, 0) the length is 5: axis x has c = 0.6 and yields 8.33, axis z has c = 0
        // and yields 0. The limit keeps the result under 5.8 times the length, and a displacement
        // near zero gives 0 because u then stays as small as t.
        const double c = Component(u, axis);
        return std::abs(c) > kCos80 ? length / c : 0.0;
    };
    const auto translate = [&](const tVector3d& local) {
        m_StepResult.SetTranslation(m_StepResult.GetTranslation() + m_OrientationFrame.RotateVector(local));
    };

    const std::int32_t h = m_CurrentHandle;
    if (h >= kFirstSquare && h < kFirstSquare + 3)
    {
        Component(t, h - kFirstSquare) = 0.0;
        translate(t);
    }
    else if (h >= kFirstArrow && h < kFirstArrow + 3)
    {
        tVector3d step;
        Component(step, h - kFirstArrow) = alongAxis(h - kFirstArrow);
        translate(step);
    }
    else if (h >= kFirstRing && h < kFirstRing + 3)
    {
        const int axis = h - kFirstRing;
        const double angle = rotationFactor * SignedAngle(b, a, screenAxes[axis]);
        // For rings and spheres the result is built from identity and holds just the turn or the
        // scale, unlike squares and arrows, whose result is the whole placement moved.
        m_StepResult.SetIdentity();
        m_StepResult.RotateAxisAngle(angle, Axis(m_StepResult, axis));
        m_StepOrientationFrame.RotateAxisAngle(angle, Axis(m_StepOrientationFrame, axis));
    }
    else if (h >= kFirstSphere && h <= kLastHandle)
    {
        // Moving along the axis by s0, a third of the widget's size, doubles the scale: with s0 =
        // 2, a movement of 2 gives (2 + 2) / 2 = 2 and -1 gives 0.5. Movements of -2 and beyond
        // would give zero or less and end at kMinScaleFactor.
        const int axis = h - kFirstSphere;
        // A degenerate widget size scales nothing; otherwise the factor stays positive.
        const double factor =
            std::abs(s0) <= FLT_EPSILON ? 1.0 : std::max((alongAxis(axis) + s0) / s0, kMinScaleFactor);
        m_StepResult.SetIdentity();
        m_StepResult.At(axis, axis) = factor;
    }
    else
        return false;
    return true;
}

bool cZDWidget::PickHandle(std::int32_t x, std::int32_t y, const stPickPixels& image)
{
    std::uint32_t value = 0;
    if (!ReadPickId(image, x, y, value))
        return false;
    // With a base of 1000, id 1005 decodes to handle 5; an id at or below the base, or more than
    // 15 above it, gives 0. The answer is true only when the handle changes. ComputeDrag reads
    // m_CurrentHandle at each call, so a change during a drag switches what the drag does.
    std::int64_t handle = std::int64_t(value) > m_PickColourBase ? std::int64_t(value) - m_PickColourBase : 0;
    if (handle > kLastHandle)
        handle = 0;
    if (handle == m_CurrentHandle)
        return false;
    m_CurrentHandle = static_cast<std::int32_t>(handle);
    return true;
}

double cZDWidget::SizeLength(const cZDWTransformation& view) const { return view.PixelsToWorldLength(m_Size); }

double cZDWidget::ArrowOffset(const cZDWTransformation& view) const
{
    return view.PixelsToWorldLength(static_cast<std::int32_t>(m_Size / 6.5));
}

tMatrix34d cZDWidget::GetShownFrame(const cZDWTransformation& view) const
{
    tMatrix34d frame = m_Placement;
    ApplyOrientationMode(GetViewFrame(view), frame);
    return frame;
}

cZDWidget::stVisibility cZDWidget::GetVisibility(const tMatrix34d& frame, const cZDWTransformation& view)
{
    tMatrix34d inverse = GetViewFrame(view);
    inverse.Invert();
    const tVector3d direction = inverse.GetAxisZ();
    stVisibility visible{{true, true, true}, {}};
    for (int axis = 0; axis < 3; ++axis)
    {
        tVector3d a = Axis(frame, axis);
        a.Normalize();
        // The absolute value makes both ends of an axis count the same. Looking 20 degrees off z
        // gives 0.94: above kCos30, so planes 0 and 1 go, yet below kCos7 (0.993), so arrow z
        // stays until the view is within 7 degrees.
        const double along = std::abs(direction.Dot(a));
        visible.arrows[axis] = along < kCos7;
        // Looking along an axis, the two planes that contain it are seen edge on.
        if (along >= kCos30)
            for (int plane = 0; plane < 3; ++plane)
                if (plane != axis)
                    visible.planes[plane] = false;
    }
    return visible;
}

void cZDWidget::Draw(const cZDWTransformation& view) const
{
    if (!m_bShown || !m_bActive)
        return;
    tMatrix34d frame = GetShownFrame(view);
    if (m_bDragging)
    {
        frame = m_StepOrientationFrame;
        frame.SetTranslation(m_StepResult.GetTranslation());
    }
    DrawHandles(frame, view);
}

void cZDWidget::DrawPickImage(const cZDWTransformation& view) const
{
    if (!m_bShown || !m_bActive)
        return;
    DrawPickHandles(GetShownFrame(view), view);
}

void cZDWidget::DrawHandles(const tMatrix34d& frame, const cZDWTransformation& view) const
{
    if (frame.GetAxisX().Length() < FLT_EPSILON && frame.GetAxisY().Length() < FLT_EPSILON &&
        frame.GetAxisZ().Length() < FLT_EPSILON)
        return;
    const cGLQuadric quadric;
    if (!quadric.Get())
        return;
    const stVisibility visible = GetVisibility(frame, view);
    const double S = SizeLength(view);
    const double offset = ArrowOffset(view) / S;
    const cGLEnableState culling(GL_CULL_FACE, false);
    const cGLColourMaterialScope material(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    // Must come before cFrameMatrix: the guards end in reverse order, so its pop runs while the
    // model-view is still selected.
    const cGLMatrixModeState modelView(GL_MODELVIEW);
    const cFrameMatrix scaled(frame, S);
    const auto colourOf = [&](std::int32_t handle, int axis) {
        return handle == m_CurrentHandle ? kCurrentColour : kAxisColours[axis];
    };

    for (int axis = 0; axis < 3; ++axis)
    {
        // The current square is drawn even when its plane is seen edge on or the planes are
        // switched off.
        const bool current = m_CurrentHandle == kFirstSquare + axis;
        if (!current && !(visible.planes[axis] && m_bPlanes))
            continue;
        // Squares 2 and 3 are never hidden by other geometry.
        cGLDepthFuncState depth;
        if (axis > 0)
            depth.Set(GL_ALWAYS);
        if (current)
            DrawSquare(axis, kCurrentColour, true);
        else
        {
            const cGLEnableState blend(GL_BLEND, true);
            const cGLBlendFuncState blendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            DrawSquare(axis, kPlaneFill, true);
        }
    }
    if (m_bRings)
        for (int axis = 0; axis < 3; ++axis)
            if (visible.planes[axis])
            {
                glColor4fv(colourOf(kFirstRing + axis, axis));
                DrawRing(quadric.Get(), axis);
            }
    const cGLShadeModelState smooth(GL_SMOOTH);
    // For a size of 130, with lengths proportional to pixels, offset is 20 / 130 = 0.154: the
    // arrow ends at 0.154 + 0.08 + 0.07 = 0.304 and the sphere's centre lies beyond it at 0.369.
    const double sphereDistance = kSphereDistance * offset;
    const double sphereRadius = view.PixelsToWorldLength(kSpherePixels) / S;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!visible.arrows[axis])
            continue;
        glColor4fv(colourOf(kFirstArrow + axis, axis));
        DrawArrow(quadric.Get(), axis, offset);
        if (m_bScaleSpheres)
        {
            // Depth testing is off just for the sphere, which therefore shows over what was drawn
            // before it; the next arrow gets the caller's setting again.
            const cGLEnableState depth(GL_DEPTH_TEST, false);
            glColor4fv(colourOf(kFirstSphere + axis, axis));
            DrawSphere(quadric.Get(), axis, sphereDistance, sphereRadius);
        }
    }
}

void cZDWidget::DrawPickHandles(const tMatrix34d& frame, const cZDWTransformation& view) const
{
    const cGLQuadric quadric;
    if (!quadric.Get())
        return;
    const stVisibility visible = GetVisibility(frame, view);
    const double S = SizeLength(view);
    const double offset = ArrowOffset(view) / S;
    const cGLPickColourState colours;
    // Without a depth test the later handle wins where two overlap, so arrows beat squares and
    // rings, and a sphere beats its own arrow. Geometry and visibility must change together with
    // DrawHandles, or clicks would miss what is shown; pick spheres have a radius of 10 pixels
    // against 9.
    const cGLEnableState depth(GL_DEPTH_TEST, false);
    const cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
    const cGLMatrixModeState modelView(GL_MODELVIEW);
    const cFrameMatrix scaled(frame, S);
    const auto pickColour = [&](std::int32_t handle) { SetPickColourGL(std::uint64_t(m_PickColourBase + handle)); };

    for (int axis = 0; axis < 3; ++axis)
    {
        if (!visible.planes[axis])
            continue;
        if (m_bPlanes)
        {
            pickColour(kFirstSquare + axis);
            glPushMatrix();
            TurnIntoPlane(axis);
            glBegin(GL_QUADS);
            SquareVertices();
            glEnd();
            glPopMatrix();
        }
        if (m_bRings)
        {
            pickColour(kFirstRing + axis);
            DrawRing(quadric.Get(), axis);
        }
    }
    const double sphereDistance = kSphereDistance * offset;
    const double sphereRadius = view.PixelsToWorldLength(kPickSpherePixels) / S;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (!visible.arrows[axis])
            continue;
        pickColour(kFirstArrow + axis);
        DrawArrow(quadric.Get(), axis, offset);
        if (m_bScaleSpheres)
        {
            pickColour(kFirstSphere + axis);
            DrawSphere(quadric.Get(), axis, sphereDistance, sphereRadius);
        }
    }
}
