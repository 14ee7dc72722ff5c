/*
 * Checks the renderer's view, projection, context and drawing calls against what OpenGL reports
 * back. Most tests set a view on the fixture's m_Renderer, let it load its matrices or draw, and
 * compare the matrix, state or pixels read from OpenGL with values worked out separately here. The
 * renderer works on the current context, so a test that binds another one must make the fixture's
 * current again before it ends. Helpers supply rotation matrices computed without tMatrix34d and a
 * scene holding one mesh.
 */
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "glrenderertest.h"
#include "render/axisdisplaylists.h"
#include "render/glstateguards.h"
#include "render/iviewstate.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "testmeshes.h"

namespace
{

// For matrices that have passed through OpenGL, which may keep them in single precision. Those
// computed wholly in double are held to 1e-12.
constexpr double kTolerance = 1e-6;

// Compares the twelve elements of a 3 x 4 matrix. They run row by row with the translation last in
// each row, so e[11] is the z translation.
void ExpectMatrixNear(const tMatrix34d& a, const tMatrix34d& b, double tolerance)
{
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(a.e[i], b.e[i], tolerance) << "element " << i;
}

// A scene holding one mesh object that it owns.
struct stMeshScene
{
    explicit stMeshScene(std::unique_ptr<cMesh> mesh) : scene(nullptr)
    {
        // The scene owns the object and the object takes over the mesh, so nothing here frees
        // either. SetData hands back the mesh it replaces, which is deleted at once.
        object = new cMeshObject(2);
        delete object->SetData(mesh.release());
        scene.AddObject(object);
    }
    cBase3DScene scene;
    cMeshObject* object;
};

class CountingObserver : public tObserver<I3DSceneRenderer>
{
public:
    void Notify(I3DSceneRenderer*) override { ++count; }
    int count = 0;
};

// The rotation matrix (rows) of angle about a unit axis, independent of tMatrix34d.
void AxisRotation(const double axis[3], double angle, double r[3][3])
{
    // Rodrigues' formula, which needs an axis of length 1. A quarter turn about x has c = 0, s = 1
    // and k = 1, so m[1][2] is -1 and m[2][1] is 1: y goes to z and z to -y.
    const double c = std::cos(angle), s = std::sin(angle), k = 1.0 - c;
    const double x = axis[0], y = axis[1], z = axis[2];
    const double m[3][3] = {{x * x * k + c, x * y * k - z * s, x * z * k + y * s},
                            {x * y * k + z * s, y * y * k + c, y * z * k - x * s},
                            {x * z * k - y * s, y * z * k + x * s, z * z * k + c}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i][j] = m[i][j];
}

using tRotations = std::vector<std::pair<int, double>>; // axis 0/1/2 of the frame itself, angle

// Turns about the frame's own axes compose on the right; the standard view is their inverse.
tMatrix34d ExpectedStandardView(const tRotations& turns, bool invert)
{
    // Starts from identity, so an empty list of turns gives the identity view.
    double m[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const auto& [axis, angle] : turns)
    {
        double unit[3] = {0, 0, 0};
        unit[axis] = 1.0;
        double r[3][3], product[3][3];
        AxisRotation(unit, angle, r);
        // Computes m times r, putting the new turn on the right. The result needs its own array
        // because m is still being read.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                product[i][j] = m[i][0] * r[0][j] + m[i][1] * r[1][j] + m[i][2] * r[2][j];
        std::memcpy(m, product, sizeof(m));
    }
    tMatrix34d out;
    // The inverse of a pure rotation is its transpose, so swapping the indices is enough. For
    // turns A then B the result is the inverse of B times the inverse of A.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            out.At(i, j) = invert ? m[j][i] : m[i][j];
    return out;
}

TEST_F(GLRendererTest, NewRendererState)
{
    // This renderer has not been given a context, so these are the constructor's values. Its field
    // angle is 22, while ContextSetUp expects 23 from the fixture's bound renderer.
    cHeadlessGLRenderer fresh;
    tVector3d min, max;
    fresh.GetViewBox(min, max);
    EXPECT_EQ(min, tVector3d(-1, -1, 0));
    EXPECT_EQ(max, tVector3d(1, 1, 0));
    EXPECT_EQ(fresh.GetViewWidth(), 2.0);
    EXPECT_EQ(fresh.GetViewHeight(), 2.0);
    EXPECT_EQ(*fresh.GetViewCentre(), tVector3d(0, 0, 0));
    EXPECT_TRUE(fresh.GetViewRotation()->IsIdentity(0.0));
    EXPECT_EQ(fresh.GetFieldAngle(), 22.0f);
    // The level can only be lowered by this call: 5 is above the present 0 and changes nothing.
    fresh.LowerMinimumLevel(5);
    EXPECT_EQ(fresh.GetMinimumLevel(), 0u);
    // The base rotation undoes a quarter turn about x: y goes to -z... and z to y.
    const tVector3d y = fresh.GetBaseRotation()->RotateVector(tVector3d(0, 1, 0));
    EXPECT_NEAR(y.z, -1.0, 1e-7);
    EXPECT_EQ(fresh.GetSceneObjectRenderer(nullptr, cMesh::ClassId), nullptr);
}

TEST_F(GLRendererTest, ContextSetUp)
{
    EXPECT_TRUE(m_Renderer->IsCurrent());
    EXPECT_EQ(m_Renderer->GetOrthoNear(), -100000.0f);
    EXPECT_EQ(m_Renderer->GetOrthoFar(), 100000.0f);
    EXPECT_EQ(m_Renderer->GetFieldAngle(), 23.0f);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    GLint depthFunc = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
    EXPECT_EQ(depthFunc, GL_LEQUAL);
    // The axis lists have fixed names, so the whole range can be checked without asking the
    // renderer for them.
    for (std::uint32_t name = kFirstAxisDisplayList; name <= kLastAxisDisplayList; ++name)
        EXPECT_TRUE(glIsList(name)) << name;
    // The ARB chooser found a multisampled format.
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    EXPECT_EQ(sampleBuffers, 1);
    // A second build in the same context leaves the lists as they are.
    BuildAxisDisplayLists();
    EXPECT_TRUE(glIsList(kFirstAxisDisplayList));
}

TEST_F(GLRendererTest, ReleaseFiresTheEventAndUnbinds)
{
    CountingObserver observer;
    m_Renderer->GetEvent().Subscribe(&observer);
    // Subscribing the same observer twice must not notify it twice: the count after one Release is
    // 1.
    m_Renderer->GetEvent().Subscribe(&observer);
    m_Renderer->Release();
    EXPECT_EQ(observer.count, 1);
    EXPECT_EQ(m_Renderer->GetContext(), nullptr);
    EXPECT_EQ(m_Renderer->GetDeviceContext(), nullptr);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
    // Unbound: it is "current" exactly when no context is.
    EXPECT_TRUE(m_Renderer->IsCurrent());
    // Releasing with no context left is allowed and still fires the event.
    m_Renderer->Release();
    EXPECT_EQ(observer.count, 2);
    // It can be bound again.
    EXPECT_EQ(m_Renderer->CreateContext(&m_hWnd), 0);
    EXPECT_TRUE(glIsList(50));
    // The renderer belongs to the fixture and outlives this local observer, so a later event would
    // otherwise reach a destroyed object.
    m_Renderer->GetEvent().Unsubscribe(&observer);
}

TEST_F(GLRendererTest, BindingFailures)
{
    cHeadlessGLRenderer other;
    // An address that is not a window handle: non-null, but with no drawable behind it.
    HWND noSurface = reinterpret_cast<HWND>(&other);
    EXPECT_EQ(other.CreateContext(&noSurface), -1);
    EXPECT_EQ(other.CreateContext(nullptr), -1);
    EXPECT_EQ(other.AttachToHostWindow(&noSurface), -1);
    EXPECT_TRUE(m_Renderer->IsCurrent()) << "failed bindings leave the current context alone";
}

TEST_F(GLRendererTest, CacheLevelCountIsReportedAsGiven)
{
    // A direct subclass, needed to pass a level count of 0 to the constructor. The count must come
    // back as 0 and not be raised to 1.
    struct Renderer : cGLRenderer
    {
        Renderer() : cGLRenderer(0) {}
        void OnRender(void*, void*, int) override {}
    } zero;
    EXPECT_EQ(zero.GetCacheLevelCount(), 0);
    EXPECT_EQ(m_Renderer->GetCacheLevelCount(), 1);
}

TEST_F(GLRendererTest, MakeCurrentBracketRestoresTheCallersContext)
{
    HDC otherDC = headless::CreateSurfaceDC(8, 8);
    ASSERT_NE(otherDC, nullptr);
    PIXELFORMATDESCRIPTOR pfd{};
    pfd.nSize = sizeof(pfd);
    pfd.nVersion = 1;
    pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    pfd.cColorBits = 32;
    pfd.cDepthBits = 24;
    ASSERT_TRUE(SetPixelFormat(otherDC, ChoosePixelFormat(otherDC, &pfd), &pfd));
    HGLRC otherRC = wglCreateContext(otherDC);
    // From here the caller's context is otherRC, and each step below has to come back to it.
    ASSERT_TRUE(wglMakeCurrent(otherDC, otherRC));
    EXPECT_FALSE(m_Renderer->IsCurrent());
    // MakeCurrent returns whether the renderer was current already: false for the call that
    // switches, true for the nested one.
    EXPECT_FALSE(m_Renderer->MakeCurrent());
    EXPECT_TRUE(m_Renderer->IsCurrent());
    EXPECT_TRUE(m_Renderer->MakeCurrent()) << "nested: already current";
    // One release brings back otherRC although MakeCurrent ran twice, because the nested call must
    // not overwrite the remembered context.
    m_Renderer->ReleaseCurrent();
    EXPECT_EQ(wglGetCurrentContext(), otherRC);
    {
        cGLMakeCurrentGuard guard(m_Renderer.get());
        EXPECT_TRUE(m_Renderer->IsCurrent());
    }
    EXPECT_EQ(wglGetCurrentContext(), otherRC);

    // A renderer attached to a window of someone else's context leaves that context current.
    cHeadlessGLRenderer attached;
    ASSERT_EQ(attached.AttachToHostWindow(&m_hWnd), 0);
    {
        cGLMakeCurrentGuard guard(&attached);
        EXPECT_EQ(wglGetCurrentContext(), otherRC);
    }
    EXPECT_EQ(wglGetCurrentContext(), otherRC);
    attached.Release();
    EXPECT_EQ(wglGetCurrentContext(), otherRC);

    // The second context is unbound before it is deleted. The fixture's renderer is then made
    // current again, as its tear-down and the other tests expect.
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(otherRC);
    headless::DeleteSurfaceDC(otherDC);
    m_Renderer->MakeCurrent();
}

TEST_F(GLRendererTest, ViewportRoundTrip)
{
    // The call takes a width and height but the RECT holds edges, so right is 10 + 300 and bottom
    // is 20 + 200.
    m_Renderer->SetViewport(10, 20, 300, 200);
    RECT r{};
    m_Renderer->GetViewport(r);
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right, 310);
    EXPECT_EQ(r.bottom, 220);
}

TEST_F(GLRendererTest, MatchAspectTable)
{
    struct stCase
    {
        double aspect, x, y;
    };
    // The 2 x 2 box becomes 3 x 1.5 for an aspect of 2: the width lies midway between the present
    // 2 and the 4 that the height would ask for, and the height follows from it. For 0.5 the width
    // is midway between 2 and 1, giving 1.5 x 3. The depth is left alone.
    for (const stCase& c : {stCase{2.0, 1.5, 0.75}, stCase{0.5, 0.75, 1.5}, stCase{1.0, 1.0, 1.0}})
    {
        m_Renderer->SetViewBox(tVector3d(-1, -1, -3), tVector3d(1, 1, 5), false);
        m_Renderer->MatchAspect(c.aspect);
        tVector3d min, max;
        m_Renderer->GetViewBox(min, max);
        EXPECT_DOUBLE_EQ(min.x, -c.x);
        EXPECT_DOUBLE_EQ(max.x, c.x);
        EXPECT_DOUBLE_EQ(min.y, -c.y);
        EXPECT_DOUBLE_EQ(max.y, c.y);
        EXPECT_EQ(min.z, -3.0);
        EXPECT_EQ(max.z, 5.0);
    }
}

TEST_F(GLRendererTest, OrthographicProjectionAsGLReadsIt)
{
    cBase3DScene empty(nullptr);
    m_Renderer->SetAspectRatio(2.0);
    m_Renderer->SetupProjection(&empty);
    const float nearPlane = m_Renderer->GetOrthoNear(), farPlane = m_Renderer->GetOrthoFar();
    EXPECT_EQ(nearPlane, -100000.0f) << "an empty scene leaves the depth range";
    // The matrix mode is read before the test changes it below, to show that SetupProjection ends
    // in model-view mode.
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    EXPECT_TRUE(ReadMatrix(GL_MODELVIEW_MATRIX).IsIdentity(0.0));
    double actual[16], expected[16];
    glGetDoublev(GL_PROJECTION_MATRIX, actual);
    // OpenGL builds the expected matrix itself on a pushed entry, and the pop leaves the
    // renderer's projection in place. The half sizes 1.5 and 0.75 are the 2 x 2 box matched to an
    // aspect of 2.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-1.5, 1.5, -0.75, 0.75, nearPlane, farPlane);
    glGetDoublev(GL_PROJECTION_MATRIX, expected);
    glPopMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << i;
}

TEST_F(GLRendererTest, DepthRangeTable)
{
    // With this value the diagonal between the two points is 2 long, so its half is exactly 1 and
    // the margin of four half diagonals is 4.
    const double a = 1.0 / std::sqrt(3.0);
    struct stCase
    {
        tVector3d min, max;
        double nearPlane, farPlane;
    };
    const double s3 = 4.0 * std::sqrt(3.0);
    // Each side gets four half diagonals, and the side towards the box is pushed out by its
    // distance. A centre at z = 10 gives -10 - 4 = -14 and 4; a centre at z = -10 gives -4 and 14.
    // The last case passes the corners in reverse order, which must not matter.
    for (const stCase& c : {stCase{{-1, -1, -1}, {1, 1, 1}, -s3, s3}, stCase{{-a, -a, 10 - a}, {a, a, 10 + a}, -14, 4},
                            stCase{{a, a, -10 + a}, {-a, -a, -10 - a}, -4, 14}})
    {
        m_Renderer->SetDepthRange(c.min, c.max);
        EXPECT_NEAR(m_Renderer->GetOrthoNear(), c.nearPlane, 1e-5);
        EXPECT_NEAR(m_Renderer->GetOrthoFar(), c.farPlane, 1e-5);
    }
    m_Renderer->SetDepthRange(tVector3d(3, 3, 3), tVector3d(3, 3, 3));
    EXPECT_NEAR(m_Renderer->GetOrthoNear(), -4, 1e-5) << "equal points leave the range";
}

TEST_F(GLRendererTest, FitViewTable)
{
    cBase3DScene empty(nullptr);
    // A range unlike the default, so that the check below can tell that fitting an empty scene
    // leaves it alone.
    m_Renderer->SetOrthoDepthRange(-7.0f, 9.0f);
    m_Renderer->FitView(&empty, nullptr);
    tVector3d min, max;
    m_Renderer->GetViewBox(min, max);
    EXPECT_EQ(min, tVector3d(-1, -1, -1));
    EXPECT_EQ(max, tVector3d(1, 1, 1));
    EXPECT_EQ(m_Renderer->GetOrthoNear(), -7.0f);

    // The sphere only supplies vertices. Two are moved to opposite corners of a unit cube and the
    // rest to its centre, so the bounds are known exactly. They must be recomputed after the
    // moves, since FitView is to see the new extent.
    stMeshScene cube(MakeSphere(4, 2));
    cube.object->GetMesh()->GetVertex(0)->SetPosition(t3DPoint<float>(-0.5f, -0.5f, -0.5f));
    cube.object->GetMesh()->GetVertex(1)->SetPosition(t3DPoint<float>(0.5f, 0.5f, 0.5f));
    for (unsigned i = 2; i < cube.object->GetMesh()->GetVertexCount(); ++i)
        cube.object->GetMesh()->GetVertex(i)->SetPosition(t3DPoint<float>(0, 0, 0));
    cube.object->GetMesh()->ComputeBoundingBox();
    m_Renderer->FitView(&cube.scene, nullptr);
    m_Renderer->GetViewBox(min, max);
    // The single precision value is kept on purpose: 1.15f differs from 1.15 by more than the 1e-9
    // allowed below. The half width 0.5 becomes about 0.575 and the half depth about 0.813.
    const double margin = 1.15f;
    EXPECT_NEAR(max.x, 0.5 * margin, 1e-9);
    EXPECT_NEAR(max.y, 0.5 * margin, 1e-9);
    EXPECT_NEAR(max.z, std::sqrt(0.5) * margin, 1e-9);
    EXPECT_NEAR(min.x, -0.5 * margin, 1e-9);
}

TEST_F(GLRendererTest, StandardViewsMatchTheTable)
{
    // Angles in radians, as single precision values widened to double: 90, 180, 45, 135, 60, 240
    // and 35 degrees in this order. Exact multiples of pi would differ by more than the 1e-12
    // tolerance.
    const double q = 1.5707963705062866, h = 3.1415927410125732, e = 0.7853981852531433, t = 2.356194496154785,
                 s = 1.0471975803375244, f = 4.188790321350098, k = 0.6108652353286743;
    // The row number is the view number, and axes 0, 1 and 2 are x, y and z. Row 14 is only a
    // placeholder: that view is compared with the base rotation.
    const tRotations table[17] = {{{2, q}, {0, q}},
                                  {{2, -q}, {0, q}},
                                  {},
                                  {{1, h}},
                                  {{0, q}},
                                  {{0, -q}, {2, h}},
                                  {{2, -e}, {0, s}},
                                  {{2, e}, {0, s}},
                                  {{2, -t}, {0, s}},
                                  {{2, t}, {0, s}},
                                  {{2, -e}, {0, -f}},
                                  {{2, e}, {0, -f}},
                                  {{2, -t}, {0, -f}},
                                  {{2, t}, {0, -f}},
                                  {},
                                  {{1, k}, {0, -k}},
                                  {{0, h}}};
    for (int view = 0; view < 17; ++view)
    {
        SCOPED_TRACE(view);
        tMatrix34d m;
        m_Renderer->GetStandardViewRotation(m, nullptr, view, false);
        const tMatrix34d expected =
            view == 14 ? *m_Renderer->GetBaseRotation() : ExpectedStandardView(table[view], true);
        ExpectMatrixNear(m, expected, 1e-12);
        // What OpenGL gets: with the view centre at the origin the model-view is the rotation.
        m_Renderer->SetViewBox(tVector3d(-1, -1, -1), tVector3d(1, 1, 1), false);
        m_Renderer->SetViewRotation(&m);
        m_Renderer->PushViewTransform();
        ExpectMatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), expected, kTolerance);
        m_Renderer->PopViewTransform();
    }
    // Numbers outside the table, a negative one too, give the identity.
    for (int view : {17, 40, -1})
    {
        tMatrix34d m;
        m_Renderer->GetStandardViewRotation(m, nullptr, view, false);
        EXPECT_TRUE(m.IsIdentity(1e-15)) << view;
    }
    // With z up the work matrix swaps the axes first: view 2 then looks down -y.
    tMatrix34d top;
    m_Renderer->GetStandardViewRotation(top, nullptr, 2, true);
    // World y lands on the positive view z, and the view looks along its negative z.
    EXPECT_NEAR(top.At(2, 1), 1.0, 1e-12);
}

TEST_F(GLRendererTest, ViewTransformsAsGLReadsThem)
{
    tMatrix34d v;
    // A skew axis, a translation and a centre away from the origin make a wrong order of factors
    // show up in the result.
    tVector3d axis(0.3, 0.5, 0.8);
    axis.Normalize();
    v.SetRotationAxisAngle(0.7, axis);
    v.SetTranslation(0.25, -0.5, 2.0);
    m_Renderer->SetViewBox(tVector3d(1, 2, 3), tVector3d(3, 4, 5), false);
    m_Renderer->SetViewRotation(&v);
    const tVector3d c = *m_Renderer->GetViewCentre();
    // PushViewTransform starts from identity: T(c) V T(-c).
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // A leftover that PushViewTransform must ignore and PushViewRotation must keep. It also shows
    // that the first pop restores what was loaded, as the second comparison starts from it.
    glTranslated(9, 9, 9);
    m_Renderer->PushViewTransform();
    tMatrix34d tc, tmc;
    tc.SetTranslation(c);
    tmc.SetTranslation(-c.x, -c.y, -c.z);
    const tMatrix34d expected = tc * v * tmc;
    ExpectMatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), expected, 1e-5);
    m_Renderer->PopViewTransform();
    // PushViewRotation multiplies onto what is loaded.
    m_Renderer->PushViewRotation();
    tMatrix34d loaded;
    loaded.SetTranslation(9, 9, 9);
    ExpectMatrixNear(ReadMatrix(GL_MODELVIEW_MATRIX), loaded * expected, 1e-5);
    m_Renderer->PopViewRotation();
    // The double matrix is V T(-c).
    tMatrix34d modelView;
    // No OpenGL matrix is involved here, hence the tighter tolerance.
    m_Renderer->GetModelViewMatrix(modelView);
    ExpectMatrixNear(modelView, v * tmc, 1e-12);
    // ViewToWorld undoes the orthographic ProjectPoint.
    const tVector3d p(0.3, -1.7, 4.2);
    tVector3d q, back;
    m_Renderer->ProjectPoint(q, &p, true);
    m_Renderer->ViewToWorld(back, &q);
    EXPECT_NEAR(back.x, p.x, 1e-12);
    EXPECT_NEAR(back.y, p.y, 1e-12);
    EXPECT_NEAR(back.z, p.z, 1e-12);
}

TEST_F(GLRendererTest, PerspectiveProjection)
{
    // SetPerspective returns the former setting: false here, and true when it is switched off at
    // the end.
    EXPECT_FALSE(m_Renderer->SetPerspective(true));
    EXPECT_TRUE(m_Renderer->IsPerspective());
    stMeshScene sphere(MakeSphere(16, 8, 2.0f));
    m_Renderer->SetViewBox(tVector3d(-1, -1, -1), tVector3d(1, 1, 1), false);
    m_Renderer->SetAspectRatio(1.0);
    m_Renderer->SetupProjection(&sphere.scene);
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // OpenGL stores matrices by columns, so element 11 is the bottom row's z term: -1 for a
    // perspective matrix and 0 for an orthographic one. Element 5 is the cotangent of half the
    // vertical field angle.
    EXPECT_EQ(projection[11], -1.0) << "a perspective matrix";
    EXPECT_NEAR(projection[5], 1.0 / std::tan(23.0 / 2.0 * std::numbers::pi / 180.0), 1e-5);
    // The eye sits d = r / tan(field angle / 2) in front of the view centre.
    const double r = std::sqrt(3.0) * 2.0;
    // With r about 3.46 and half the field angle 11.5 degrees, d is about 17.03. The view centre
    // is the origin, so the model-view's z translation is simply -d.
    const double d = r / std::tan(23.0 / 2.0 * 0.017453292519943295);
    EXPECT_NEAR(ReadMatrix(GL_MODELVIEW_MATRIX).e[11], -d, 1e-3);
    // Points project to window pixels: the view centre to the middle of the viewport.
    const tVector3d centre(0, 0, 0);
    tVector3d window;
    m_Renderer->ProjectPoint(window, &centre, false);
    EXPECT_NEAR(window.x, kWidth / 2.0, 1e-3);
    EXPECT_NEAR(window.y, kHeight / 2.0, 1e-3);
    POINT p{5, 7};
    float x = 0, y = 0;
    // In perspective the result stays in pixels and only y is flipped to count from the bottom:
    // window row 7 becomes kHeight - 7.
    m_Renderer->WindowToView(&p, x, y);
    EXPECT_EQ(x, 5.0f);
    EXPECT_EQ(y, float(kHeight - 7));
    EXPECT_TRUE(m_Renderer->SetPerspective(false));
}

TEST_F(GLRendererTest, WindowAndViewConversions)
{
    // A box 4 wide and 3 high, so one pixel is 4 / kWidth across and 3 / kHeight up.
    m_Renderer->SetViewBox(tVector3d(-2, -1.5, 0), tVector3d(2, 1.5, 0), false);
    POINT centre{kWidth / 2, kHeight / 2};
    float x = 1, y = 1;
    m_Renderer->WindowToView(&centre, x, y);
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    POINT corner{0, 0};
    m_Renderer->WindowToView(&corner, x, y);
    EXPECT_FLOAT_EQ(x, -2.0f);
    EXPECT_FLOAT_EQ(y, 1.5f) << "window rows run top-down";
    for (POINT p : {POINT{3, 5}, POINT{40, 20}, POINT{63, 47}})
    {
        m_Renderer->WindowToView(&p, x, y);
        POINT back{};
        m_Renderer->ViewToWindow(&x, &y, back);
        // Window points are whole pixels, so the way back may be off by one through rounding.
        EXPECT_NEAR(back.x, p.x, 1);
        EXPECT_NEAR(back.y, p.y, 1);
        const double dx = x, dy = y;
        m_Renderer->ViewToWindow(&dx, &dy, back);
        EXPECT_NEAR(back.x, p.x, 1);
    }
    EXPECT_FLOAT_EQ(m_Renderer->PixelsToViewLength(16), 16.0f * 4.0f / kWidth);
    // The second point is 16 pixels to the right and 8 rows higher. Window rows grow downwards, so
    // the smaller y must give a positive view delta.
    POINT a{10, 10}, b{26, 2};
    tVector3f delta;
    m_Renderer->WindowDelta(delta, &a, &b);
    EXPECT_FLOAT_EQ(delta.x, 16.0f * 4.0f / kWidth);
    EXPECT_FLOAT_EQ(delta.y, 8.0f * 3.0f / kHeight);
    // A zero-width viewport gives x 0; a zero-size view box does not overflow.
    m_Renderer->SetViewport(0, 0, 0, kHeight);
    m_Renderer->WindowToView(&centre, x, y);
    EXPECT_EQ(x, 0.0f);
    // The viewport is restored first, so that the empty view box is the only degenerate input in
    // the last call.
    m_Renderer->SetViewport(0, 0, kWidth, kHeight);
    m_Renderer->SetViewBox(tVector3d(0, 0, 0), tVector3d(0, 0, 0), false);
    POINT out{};
    const float one = 1.0f;
    m_Renderer->ViewToWindow(&one, &one, out);
}

TEST_F(GLRendererTest, ViewStateAppliesTheSavedView)
{
    tMatrix34d v;
    v.SetRotationAxisAngle(0.4, tVector3d(0, 0, 1));
    m_Renderer->SetViewRotation(&v);
    m_Renderer->SetViewBox(tVector3d(-3, -2, -1), tVector3d(3, 2, 1), false);
    // CreateViewState hands over ownership of the saved state. The view is then changed in both
    // rotation and box, so Apply has to restore each of them.
    std::unique_ptr<IViewState> state(m_Renderer->CreateViewState());
    const tMatrix34d identity;
    m_Renderer->SetViewRotation(&identity);
    m_Renderer->SetViewBox(tVector3d(0, 0, 0), tVector3d(1, 1, 1), false);
    state->Apply();
    tVector3d min, max;
    m_Renderer->GetViewBox(min, max);
    EXPECT_EQ(min, tVector3d(-3, -2, -1));
    EXPECT_EQ(*m_Renderer->GetViewRotation(), v);
    // The saved box reaches 3, 2 and 1 from its centre, so its half diagonal is the square root of
    // 9 + 4 + 1, and the range is four times that.
    EXPECT_NEAR(m_Renderer->GetOrthoFar(), 4.0 * std::sqrt(14.0), 1e-4) << "depth range from the saved box";
    // A state made without a renderer has nothing to apply to: Apply must return quietly and its
    // rotation stays the identity.
    cBase3DRenderer::stViewState unattached(nullptr);
    unattached.Apply();
    EXPECT_TRUE(unattached.rotation.IsIdentity(0.0));
}

TEST_F(GLRendererTest, LightingAndClear)
{
    m_Renderer->UpdateLighting(nullptr);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING)) << "no scene, no lights";
    cBase3DScene scene(nullptr);
    const ColorRGBA background(1.0f, 0.0f, 0.0f, 1.0f);
    scene.GetSceneDrawOptions().SetFrontColor(&background);
    m_Renderer->UpdateLighting(&scene);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_NORMALIZE));
    GLfloat ambient[4] = {}, position[4] = {};
    glGetLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    EXPECT_EQ(ambient[0], 0.5f);
    EXPECT_EQ(position[2], -1.0f);
    // A w of 0 makes the light directional, so the position is a direction and not a point.
    EXPECT_EQ(position[3], 0.0f);
    GLint twoSide = 0;
    glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
    EXPECT_EQ(twoSide, 1);
    const POINT topLeft{0, 0}, inside{3, 3};
    m_Renderer->ClearFrame(&scene);
    // Colours come back with red in the lowest byte, so pure red reads as 0x0000FF. Clearing
    // without a scene gives black.
    EXPECT_EQ(m_Renderer->ReadPixelColour(&topLeft, kHeight), 0x0000FFu);
    m_Renderer->ClearFrame(nullptr);
    EXPECT_EQ(m_Renderer->ReadPixelColour(&inside, kHeight), 0u);
    m_Renderer->Present();
    EXPECT_FALSE(glIsEnabled(GL_MULTISAMPLE));
}

TEST_F(GLRendererTest, CentreMarkerAndBackground)
{
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    glEnable(GL_LIGHTING);
    // FLT_MAX in x marks a point that has not been set.
    const tVector3f unset(FLT_MAX, 0, 0);
    GLfloat width = 0;
    m_Renderer->DrawCentreMarker(&unset, 5.0f);
    // The line width tells whether the marker was drawn: it stays at OpenGL's default of 1 when
    // nothing is drawn and is left at 3 afterwards.
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f) << "an unset point draws nothing";
    const tVector3f origin(0, 0, 0);
    m_Renderer->DrawCentreMarker(&origin, 0.5f);
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 3.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    // Pushes and pops must balance, or repeated frames would run the matrix stack full.
    EXPECT_EQ(depthAfter, depthBefore);
    // The gradient: top row in the top colour, bottom row in the bottom colour.
    m_Renderer->DrawBackground(nullptr, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    // The colours are sampled at pixel centres, half a pixel inside the edges, so each row is only
    // close to its end colour. That is why the limits are 240 and 15 and not 255 and 0.
    const auto top = Pixel(kWidth / 2, kHeight - 1), bottom = Pixel(kWidth / 2, 0);
    EXPECT_GT(top[2], 240);
    EXPECT_LT(top[1], 15);
    EXPECT_GT(bottom[1], 240);
}

} // namespace
