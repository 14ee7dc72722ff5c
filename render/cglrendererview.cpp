// cGLRenderer: viewport, projection, model-view transforms, lights, frames and standard views.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>

#include "render/cglrenderer.h"
#include "render/glstateguards.h"
#include "scene/cbase3dscene.h"

namespace
{

// The angles of the standard views, radians rounded to float.
constexpr double k45 = 0.7853981852531433;
constexpr double k60 = 1.0471975803375244;
constexpr double k90 = 1.5707963705062866;
constexpr double k135 = 2.356194496154785;
constexpr double k180 = 3.1415927410125732;
constexpr double k240 = 4.188790321350098;
constexpr double k35 = 0.6108652353286743;

// Tells whether a box can be measured. Writing the test as !(lo <= hi) rejects NaN as well as
// inverted boxes, while a flat box with equal sides passes.
bool IsFiniteFloatBox(const tAlignedBBox<float>& box)
{
    const float lo[3] = {box.min.x, box.min.y, box.min.z};
    const float hi[3] = {box.max.x, box.max.y, box.max.z};
    for (int i = 0; i < 3; ++i)
        if (!(lo[i] <= hi[i]) || !std::isfinite(lo[i]) || !std::isfinite(hi[i]))
            return false;
    return true;
}

tVector3f BoxCentre(const tAlignedBBox<float>& box)
{
    return tVector3f((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f, (box.min.z + box.max.z) * 0.5f);
}

// |centre - min| with the differences in float and the root in double.
double HalfDiagonal(const tAlignedBBox<float>& box)
{
    const tVector3f c = BoxCentre(box);
    // This is the radius of the sphere around the box: a box from (0,0,0) to (2,4,4) has its
    // centre at (1,2,2) and gives sqrt(1 + 4 + 4) = 3.
    const float dx = c.x - box.min.x, dy = c.y - box.min.y, dz = c.z - box.min.z;
    return std::sqrt(double(dx) * dx + double(dy) * dy + double(dz) * dz);
}

double Clamp(double v) { return std::clamp(v, -DBL_MAX, DBL_MAX); }

} // namespace

void cGLRenderer::SetViewport(int x, int y, int width, int height) { glViewport(x, y, width, height); }

// OpenGL counts y from the bottom, so top receives the lower edge and bottom the upper one.
// glViewport(10, 20, 100, 50) gives {10,20,110,70}. Top stays below bottom in value, which the
// rectangle intersections rely on.
void cGLRenderer::GetViewport(RECT& out)
{
    GLint vp[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, vp);
    out.left = vp[0];
    out.top = vp[1];
    out.right = vp[0] + vp[2];
    out.bottom = vp[1] + vp[3];
}

// Returns the previous setting so that a caller can put it back. The OpenGL projection itself
// changes only at the next SetupProjection.
bool cGLRenderer::SetPerspective(bool on)
{
    const bool previous = m_Perspective;
    m_Perspective = on;
    return previous;
}

// Rebuilds the projection and resets the model-view matrix: to identity in the orthographic case,
// to the eye's position in the perspective one. The view rotation is not included;
// PushViewRotation adds it while drawing.
void cGLRenderer::SetupProjection(I3DScene* scene)
{
    cGLMakeCurrentGuard bracket(this);
    cGLMatrixModeState mode(GL_PROJECTION);
    glLoadIdentity();
    tAlignedBBox<float> box;
    if (scene)
        scene->GetBoundingBox(box, nullptr);
    if (!m_Perspective)
    {
        MatchAspect(m_AspectRatio);
        if (scene && IsFiniteFloatBox(box))
        {
            const tVector3f c = BoxCentre(box);
            const double r = HalfDiagonal(box);
            // The scene's sphere is passed as a cube around its centre, so the depth range does
            // not depend on how the scene is turned. Without a finite box the previous range stays
            // in use.
            SetDepthRange(tVector3d(c.x - r, c.y - r, c.z - r), tVector3d(c.x + r, c.y + r, c.z + r));
        }
        tVector3d min, max;
        GetViewBox(min, max);
        glOrtho(min.x, max.x, min.y, max.y, m_OrthoNear, m_OrthoFar);
        mode.Set(GL_MODELVIEW);
        glLoadIdentity();
        return;
    }
    const double r = scene && IsFiniteFloatBox(box) ? HalfDiagonal(box) : 1.0;
    // At distance d the half height of the view equals r, so the sphere's radius just fills it at
    // the centre plane. A field angle of 90 degrees gives tan 45 = 1 and d = r.
    const double d = r / std::tan(m_FieldAngle / 2.0 * kDegreesToRadians);
    float nearPlane = m_PerspectiveNear, farPlane = m_PerspectiveFar;
    // The range a new context starts with (100 to -100) is no valid perspective range; one that
    // holds the scene's sphere as seen from the eye is used instead.
    if (!(nearPlane > 0.0f) || !(farPlane > nearPlane))
    {
        // The lower limit keeps the near plane positive when the eye is close. With r = 1 and d =
        // 1 the far plane is 3, and d - 2r = -1 is replaced by 0.0003.
        farPlane = float(d + 2.0 * r);
        nearPlane = float(std::max(d - 2.0 * r, farPlane * 1e-4));
    }
    gluPerspective(m_FieldAngle, float(m_AspectRatio), nearPlane, farPlane);
    mode.Set(GL_MODELVIEW);
    glLoadIdentity();
    const tVector3d& c = *GetViewCentre();
    // The eye stands d in front of the view centre on the z axis and looks along negative z with y
    // upwards.
    gluLookAt(float(c.x), float(c.y), float(c.z + d), float(c.x), float(c.y), float(c.z), 0.0f, 1.0f, 0.0f);
}

// Sets the orthographic near and far planes from two opposite corners, given in any order.
void cGLRenderer::SetDepthRange(const tVector3d& a, const tVector3d& b)
{
    // Infinite coordinates become the largest finite ones; otherwise the centre of a box from
    // minus to plus infinity would be NaN.
    const double ax[3] = {Clamp(a.x), Clamp(a.y), Clamp(a.z)};
    const double bx[3] = {Clamp(b.x), Clamp(b.y), Clamp(b.z)};
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i)
    {
        lo[i] = std::min(ax[i], bx[i]);
        hi[i] = std::max(ax[i], bx[i]);
    }
    const double zc = (lo[2] + hi[2]) / 2.0;
    double squared = 0.0;
    for (int i = 0; i < 3; ++i)
    {
        const double d = (lo[i] + hi[i]) / 2.0 - lo[i];
        squared += d * d;
    }
    const double bigR = 4.0 * std::sqrt(squared);
    if (bigR > FLT_EPSILON)
    {
        // glOrtho shows z from -far to -near, so the range must cover both the origin and the box.
        // For corners (-1,-1,9) and (1,1,11), bigR is about 6.93 and zc is 10: far is 6.93 and
        // near -16.93, which shows z from -6.93 to 16.93. A box without size skips this, as equal
        // planes are invalid.
        m_OrthoFar = float(std::max(bigR, bigR - zc));
        m_OrthoNear = float(std::min(-bigR, -zc - bigR));
    }
}

// Clears the pan, fits the view for the rotation already in force, and only then rebuilds the
// projection, which reads the view that the fit has left.
void cGLRenderer::ZoomToFit(I3DScene* scene, ISceneObject* object)
{
    if (!scene)
        return;
    SetPan(0.0, 0.0);
    SetViewRotationAndFit(GetViewRotation(), scene, object);
    SetupProjection(scene);
}

void cGLRenderer::ClearFrame(I3DScene* scene)
{
    if (!m_hDC)
        return;
    cGLMakeCurrentGuard bracket(this);
    glDrawBuffer(GL_BACK);
    ColorRGBA colour(0.0f, 0.0f, 0.0f, 1.0f);
    // The cast yields null for a null scene and for other scene types, and the frame is then
    // cleared to opaque black. BeginPickImage relies on this by passing null.
    if (auto* base = dynamic_cast<cBase3DScene*>(scene))
        colour = *base->GetSceneDrawOptions().GetFrontColor();
    glClearColor(colour.r, colour.g, colour.b, colour.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// glFinish waits until drawing has completed before the buffers are swapped. Multisampling stays
// off afterwards.
void cGLRenderer::Present()
{
    glDisable(GL_MULTISAMPLE);
    glFlush();
    glFinish();
    SwapBuffers(m_hDC);
}

int cGLRenderer::BeginPickImage()
{
    ClearFrame(nullptr);
    // With multisampling, an edge pixel could hold a blend of two colours that nothing was drawn
    // in, and its colour would no longer identify what lies there.
    glDisable(GL_MULTISAMPLE);
    return 0;
}

void cGLRenderer::EndPickImage()
{
    // Completes the drawing and selects the back buffer, which ClearFrame chose for drawing, as
    // the source of later pixel reads.
    glFlush();
    glFinish();
    glReadBuffer(GL_BACK);
}

// Turns the scene about the view centre on top of the current model-view matrix. OpenGL applies
// the last call first: the centre moves to the origin, the rotation acts, and the centre moves
// back. Each call needs a matching PopViewRotation.
void cGLRenderer::PushViewRotation()
{
    const tVector3d& c = *GetViewCentre();
    float v[16];
    GetViewRotation()->ToGLMatrixf(v);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(c.x, c.y, c.z);
    glMultMatrixf(v);
    glTranslated(-c.x, -c.y, -c.z);
}

void cGLRenderer::PopViewRotation()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

// Differs from PushViewRotation in that it starts from identity, so the earlier model-view matrix
// has no effect until PopViewTransform. The member set here is a flag and not a count.
void cGLRenderer::PushViewTransform()
{
    m_ViewTransformPushed = 1;
    const tVector3d& c = *GetViewCentre();
    float v[16];
    GetViewRotation()->ToGLMatrixf(v);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(float(c.x), float(c.y), float(c.z));
    glMultMatrixf(v);
    glTranslatef(float(-c.x), float(-c.y), float(-c.z));
}

void cGLRenderer::PopViewTransform()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    m_ViewTransformPushed = 0;
}

// Builds the rotation with the view centre moved to the origin, and does not move it back as
// PushViewRotation does. For centre (1,0,0) and a quarter turn that takes it to (0,1,0), the
// translation becomes (0,-1,0). Elements 3, 7 and 11 hold the translation.
void cGLRenderer::GetModelViewMatrix(tMatrix34d& out)
{
    out = *GetViewRotation();
    const tVector3d rc = out.RotateVector(*GetViewCentre());
    out.e[3] -= rc.x;
    out.e[7] -= rc.y;
    out.e[11] -= rc.z;
}

// In the orthographic case the result is the point relative to the view centre, in view axes. In
// perspective, x and y are replaced by window pixels counted from the bottom, while z keeps the
// view-axis value.
void cGLRenderer::ProjectPoint(tVector3d& out, const tVector3d* p, bool withViewRotation)
{
    const tVector3d& c = *GetViewCentre();
    const tMatrix34d& v = *GetViewRotation();
    out = v.TransformPoint(tVector3d(p->x - c.x, p->y - c.y, p->z - c.z));
    if (!m_Perspective)
        return;
    // gluProject works on the matrices held by OpenGL, so the view rotation must be on the stack
    // when they are read. Pass false when it is already there, or it would be applied twice.
    if (withViewRotation)
        PushViewRotation();
    GLdouble modelView[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p->x, p->y, p->z, modelView, projection, viewport, &wx, &wy, &wz);
    out.x = float(wx);
    out.y = float(wy);
    if (withViewRotation)
        PopViewRotation();
}

// Undoes the orthographic result of ProjectPoint: it turns back first and adds the view centre
// afterwards. The out and q arguments may be the same object, since r is computed before out is
// written.
tVector3d& cGLRenderer::ViewToWorld(tVector3d& out, const tVector3d* q)
{
    const tVector3d& c = *GetViewCentre();
    const tVector3d r = GetViewRotation()->TransformPointInverse(*q);
    out = tVector3d(r.x + c.x, r.y + c.y, r.z + c.z);
    return out;
}

// Applies the turns of a standard view to m in the listed order, then inverts the result. The
// caller passes in an already inverted matrix, so view 2, which has no turns, gets back the matrix
// the caller started from.
void cGLRenderer::StandardViewRotation(tMatrix34d& m, int view)
{
    struct stTurn
    {
        char axis;
        double angle;
    };
    auto turn = [&m](std::initializer_list<stTurn> turns) {
        for (const stTurn& t : turns)
        {
            if (t.axis == 'x')
                m.RotateAroundAxisX(t.angle);
            else if (t.axis == 'y')
                m.RotateAroundAxisY(t.angle);
            else
                m.RotateAroundAxisZ(t.angle);
        }
    };
    bool invert = true;
    switch (view)
    {
    case 0:
        turn({{'z', k90}, {'x', k90}});
        break;
    case 1:
        turn({{'z', -k90}, {'x', k90}});
        break;
    case 2:
        break;
    case 3:
        turn({{'y', k180}});
        break;
    case 4:
        turn({{'x', k90}});
        break;
    case 5:
        turn({{'x', -k90}, {'z', k180}});
        break;
    case 6:
        turn({{'z', -k45}, {'x', k60}});
        break;
    case 7:
        turn({{'z', k45}, {'x', k60}});
        break;
    case 8:
        turn({{'z', -k135}, {'x', k60}});
        break;
    case 9:
        turn({{'z', k135}, {'x', k60}});
        break;
    case 10:
        turn({{'z', -k45}, {'x', -k240}});
        break;
    case 11:
        turn({{'z', k45}, {'x', -k240}});
        break;
    case 12:
        turn({{'z', -k135}, {'x', -k240}});
        break;
    case 13:
        turn({{'z', k135}, {'x', -k240}});
        break;
    case 14:
        // This view replaces m altogether, so the incoming matrix plays no part and must not be
        // inverted.
        m = *GetBaseRotation();
        invert = false;
        break;
    case 15:
        turn({{'y', k35}, {'x', -k35}});
        break;
    case 16:
        turn({{'x', k180}});
        break;
    default:
        // An unknown view number keeps the rotation it was given.
        invert = false;
        break;
    }
    if (invert)
        m.Invert();
    // Only the rotation is wanted, so a translation taken over from the base rotation or the
    // inversion is dropped.
    m.SetTranslation(0.0, 0.0, 0.0);
}

void cGLRenderer::GetStandardViewRotation(tMatrix34d& out, const void*, int view, bool zUp)
{
    m_StandardView.SetIdentity();
    if (zUp)
    {
        // (x, y, z) -> (x, -z, y).
        const double swap[12] = {1, 0, -0.0, 0, 0, 0, -1, 0, 0, 1, -0.0, 0};
        for (int i = 0; i < 12; ++i)
            m_StandardView.e[i] = swap[i];
    }
    out = m_StandardView;
    // StandardViewRotation inverts its matrix after the turns, so the axis change goes in inverted
    // to come out the right way round.
    out.Invert();
    StandardViewRotation(out, view);
}

void cGLRenderer::UpdateLighting(I3DScene* scene)
{
    if (!scene || !m_hDC)
        return;
    cGLMakeCurrentGuard bracket(this);
    tVector3d min, max;
    GetViewBox(min, max);
    const tAlignedBBox<float> box(t3DPoint<float>(float(min.x), float(min.y), float(min.z)),
                                  t3DPoint<float>(float(max.x), float(max.y), float(max.z)));
    tVector3f centre(0.0f, 0.0f, 0.0f);
    float radius = 1.0f;
    if (IsFiniteFloatBox(box))
    {
        centre = BoxCentre(box);
        radius = float(HalfDiagonal(box));
    }
    SetupLights(centre, radius);
}

void cGLRenderer::SetupLights(const tVector3f&, float)
{
    cGLMakeCurrentGuard bracket(this);
    cGLEnableState normalize(GL_NORMALIZE, true);
    const GLfloat ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    const GLfloat full[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // A directional light (w = 0) along the given direction, transformed by the current model-view
    // matrix as every light position is.
    const GLfloat position[4] = {0.0f, 0.0f, -1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, full);
    glLightfv(GL_LIGHT0, GL_SPECULAR, full);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    // Back faces are lit with reversed normals, so the inner sides of open surfaces do not stay
    // dark.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

// Fills the viewport with a vertical colour gradient and puts the matrices back. It has to run
// before the scene is drawn, because it covers whatever is already there.
void cGLRenderer::DrawBackground(const void*, float topR, float topG, float topB, float bottomR, float bottomG,
                                 float bottomB)
{
    // With lighting on, the quad would show lit material colours instead of the given ones.
    const bool lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    RECT vp{};
    GetViewport(vp);
    const double width = vp.right - vp.left, height = vp.bottom - vp.top;
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, m_OrthoNear - 1.0, m_OrthoFar + 1.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    {
        // With the depth test off, the quad neither fails against existing depths nor writes its
        // own, so it cannot hide what is drawn next.
        cGLEnableState depth(GL_DEPTH_TEST, false);
        cGLPolygonModeState fill(GL_FRONT_AND_BACK, GL_FILL);
        // Smooth shading blends the two bottom corners into the two top ones; flat shading would
        // give the quad a single colour.
        glShadeModel(GL_SMOOTH);
        cGLEnableState colourMaterial(GL_COLOR_MATERIAL, true);
        glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
        // The quad lies at depth 0, which the widened range always holds.
        glBegin(GL_QUADS);
        glNormal3f(0.0f, 0.0f, 1.0f);
        glColor3f(bottomR, bottomG, bottomB);
        glVertex2d(0.0, 0.0);
        glVertex2d(width, 0.0);
        glColor3f(topR, topG, topB);
        glVertex2d(width, height);
        glVertex2d(0.0, height);
        glEnd();
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    if (lighting)
        glEnable(GL_LIGHTING);
}

void cGLRenderer::DrawCentreMarker(const tVector3f* point, float size)
{
    if (!point || IsUndefinedFloat(point->x))
        return;
    PushViewTransform();
    {
        cGLEnableState lighting(GL_LIGHTING, false);
        // The marker stays visible even when the point lies inside or behind the scene's geometry.
        cGLEnableState depth(GL_DEPTH_TEST, false);
        cGLShadeModelState shade(GL_FLAT);
        glTranslatef(point->x, point->y, point->z);
        glColor3ub(200, 200, 200);
        glPointSize(size);
        glLineWidth(3.0f);
        glPushMatrix();
        glScalef(size, size, size);
        // The marker's shape comes from display list 51, which must have been compiled before;
        // glCallList ignores a list that does not exist. The scale applies to this list only,
        // because of the push and pop around it.
        glCallList(51);
        glPopMatrix();
    }
    PopViewTransform();
}
