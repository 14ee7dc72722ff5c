// The scene-object draw routines in a headless context: every routine puts the lighting state
// back, a see-through mesh blends two layers, and a point cloud draws whole, coarse and level by
// level from its buffers.
#include "rendertest.h"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "render/cglbufferuploader.h"
#include "render/chwmeshrenderer.h"
#include "render/scene/glscenelights.h"
#include "render/scene/glshapes.h"
#include "render/scene/sceneobjectdraw.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "testmeshes.h"

namespace
{

// Everything the lighting block promises to leave as it found it, read back with glGet.
struct stLightingState
{
    // Values are appended in a fixed order without names, so two snapshots can be compared element
    // by element; a mismatch is reported by position in that order.
    std::vector<GLfloat> floats;
    std::vector<GLint> ints;

    static stLightingState Read()
    {
        stLightingState s;
        // Reads into a zeroed array of four, the most any of these queries writes, and keeps the
        // first n. Keeping more would only add padding zeros to the snapshot.
        auto add = [&s](auto read, int n) {
            std::array<GLfloat, 4> v{};
            read(v.data());
            s.floats.insert(s.floats.end(), v.begin(), v.begin() + n);
        };
        // OpenGL guarantees at least eight lights, with consecutive enum values.
        for (GLenum light = GL_LIGHT0; light < GL_LIGHT0 + 8; ++light)
        {
            // GL returns a light's position in eye coordinates, as it was transformed when set, so
            // the snapshot does not depend on the model-view current at the time of reading.
            for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_POSITION})
                add([&](GLfloat* v) { glGetLightfv(light, p, v); }, 4);
            add([&](GLfloat* v) { glGetLightfv(light, GL_SPOT_DIRECTION, v); }, 3);
            for (GLenum p : {GL_SPOT_EXPONENT, GL_SPOT_CUTOFF, GL_CONSTANT_ATTENUATION, GL_LINEAR_ATTENUATION,
                             GL_QUADRATIC_ATTENUATION})
                add([&](GLfloat* v) { glGetLightfv(light, p, v); }, 1);
            s.ints.push_back(glIsEnabled(light));
        }
        add([](GLfloat* v) { glGetFloatv(GL_LIGHT_MODEL_AMBIENT, v); }, 4);
        for (GLenum p : {GL_LIGHT_MODEL_TWO_SIDE, GL_LIGHT_MODEL_LOCAL_VIEWER, GL_LIGHT_MODEL_COLOR_CONTROL})
        {
            GLint v = 0;
            glGetIntegerv(p, &v);
            s.ints.push_back(v);
        }
        for (GLenum face : {GL_FRONT, GL_BACK})
        {
            for (GLenum p : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
                add([&](GLfloat* v) { glGetMaterialfv(face, p, v); }, 4);
            add([&](GLfloat* v) { glGetMaterialfv(face, GL_SHININESS, v); }, 1);
        }
        for (GLenum cap : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_DEPTH_TEST, GL_BLEND, GL_CULL_FACE})
            s.ints.push_back(glIsEnabled(cap));
        GLint v = 0;
        for (GLenum p : {GL_FRONT_FACE, GL_SHADE_MODEL, GL_MATRIX_MODE})
        {
            glGetIntegerv(p, &v);
            s.ints.push_back(v);
        }
        GLfloat size = 0;
        glGetFloatv(GL_POINT_SIZE, &size);
        s.floats.push_back(size);
        return s;
    }
};

class SceneObjectDrawTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // Without a context the GL calls below must not run, and the base class's skip does not
        // return from this function.
        if (IsSkipped())
            return;
        InstallGLBufferUploader();
        glViewport(0, 0, 32, 32);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit spans 16 pixels, so x = 0 lies on the border between pixels 15 and 16. The
        // depth range of -2 to 2 leaves the test shapes unclipped.
        glOrtho(-1, 1, -1, 1, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        Clear();
    }
    void TearDown() override
    {
        // Destroyed here rather than with the fixture, whose members go after TearDown: objects
        // holding GL buffers must be gone before the uploader is removed and the base class
        // finishes.
        m_Mesh.reset();
        m_Cloud.reset();
        SetGLBufferUploader(nullptr);
        RenderContextTest::TearDown();
    }

    static void Clear()
    {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static std::array<std::uint8_t, 4> Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // Relies on Clear() having painted black: any colour channel above zero counts as drawn. Alpha
    // is left out because the clear colour sets it to 1.
    static int CountLitPixels()
    {
        std::vector<std::uint8_t> rgba(32 * 32 * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        int n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            n += rgba[i] > 0 || rgba[i + 1] > 0 || rgba[i + 2] > 0;
        return n;
    }

    // Replaces the mesh object of the previous call, so a reference returned earlier dangles from
    // then on. Both faces get the same colour, which makes the result independent of which side is
    // seen.
    cMeshObject& MakeMesh(std::unique_ptr<cMesh> mesh, ColorRGBA front)
    {
        m_Mesh = std::make_unique<cMeshObject>(2);
        // release() gives up the mesh to the object, and SetData returns the data it held before,
        // which the caller has to delete; deleting null does nothing.
        delete m_Mesh->SetData(mesh.release());
        m_Mesh->GetDrawOptions()->SetFrontColor(&front);
        m_Mesh->GetDrawOptions()->SetBackColor(&front);
        return *m_Mesh;
    }

    // n x n points over [-0.9, 0.9]^2 at z = 0, all red; chunks of chunkSize points.
    cVectorPointCloudObject& MakeCloud(unsigned n, std::uint64_t chunkSize)
    {
        // As with MakeMesh, the previous object and references to it end here. n must be at least
        // 2 because the spacing divides by n - 1. The product with 1.8f is taken first, so the
        // division is done in float: for n = 20, i = 19 gives -0.9 + 1.8 = 0.9.
        m_Cloud = std::make_unique<cVectorPointCloudObject>(2, chunkSize);
        auto* cloud = new cVectorPointCloud();
        cloud->Reserve(n * n);
        for (unsigned j = 0; j < n; ++j)
            for (unsigned i = 0; i < n; ++i)
                cloud->AddPoint(-0.9f + 1.8f * i / (n - 1), -0.9f + 1.8f * j / (n - 1), 0.0f);
        for (tVertex<float>& v : cloud->m_Points)
            v.red = 255;
        cloud->InvalidateBoundingBox();
        delete m_Cloud->SetData(cloud);
        return *m_Cloud;
    }

    std::unique_ptr<cMeshObject> m_Mesh;
    std::unique_ptr<cVectorPointCloudObject> m_Cloud;
};

TEST_F(SceneObjectDrawTest, StandardLightingSetsTheSystemLightsAndPutsEverythingBack)
{
    // A state unlike the one the block sets: a spot light 3, a coloured light model, shiny
    // materials, and a model-view that would move a light written back in object space.
    const GLfloat diffuse[4] = {0.3f, 0.6f, 0.9f, 1.0f}, position[4] = {1, 2, 3, 1}, spot[3] = {0, 1, 0};
    // Set while the model-view is still the identity, so GL stores position and spot direction
    // unchanged.
    glLightfv(GL_LIGHT3, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT3, GL_POSITION, position);
    glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, spot);
    glLightf(GL_LIGHT3, GL_SPOT_CUTOFF, 45.0f);
    glEnable(GL_LIGHT3);
    const GLfloat ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    glMaterialfv(GL_BACK, GL_EMISSION, ambient);
    // Makes a careless restore visible: writing the stored position (1, 2, 3) back under this
    // matrix would move its x to 0.25 + 0.866 - 1 = 0.116.
    glTranslatef(0.25f, 0.0f, 0.0f);
    glRotatef(30.0f, 0, 0, 1);

    const stLightingState before = stLightingState::Read();
    {
        // Sets the lights in its constructor and restores them in its destructor, so the inner
        // scope must close before the second snapshot is read.
        const cGLStandardLighting lighting(kMeshLightDirection);
        EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
        EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
        EXPECT_FALSE(glIsEnabled(GL_LIGHT2));
        // Lit by the test beforehand; a light left on would add to the standard ones.
        EXPECT_FALSE(glIsEnabled(GL_LIGHT3));
        EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
        GLfloat v[4];
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        EXPECT_FLOAT_EQ(v[0], 0.25f);
        glGetLightfv(GL_LIGHT1, GL_SPECULAR, v);
        EXPECT_FLOAT_EQ(v[1], 0.4f);
        // The direction is normalised and given in eye coordinates, whatever the model-view.
        glGetLightfv(GL_LIGHT0, GL_POSITION, v);
        // The length is about 0.991, which gives x = -0.157 and z = 0.918. The current rotation is
        // about z, so x is the component that would reveal a direction transformed by the
        // model-view.
        const float length = std::sqrt(0.156f * 0.156f + 0.36f * 0.36f + 0.91f * 0.91f);
        EXPECT_NEAR(v[0], -0.156f / length, 1e-6);
        EXPECT_NEAR(v[2], 0.91f / length, 1e-6);
        // A w of zero makes the light directional.
        EXPECT_EQ(v[3], 0.0f);
        glGetMaterialfv(GL_BACK, GL_SHININESS, v);
        EXPECT_EQ(v[0], 30.0f);
        GLint twoSide = 0;
        glGetIntegerv(GL_LIGHT_MODEL_TWO_SIDE, &twoSide);
        EXPECT_EQ(twoSide, 1);
    }
    const stLightingState after = stLightingState::Read();
    // Compared exactly, without tolerance: restoring must write back the very values read, not
    // recompute them.
    EXPECT_EQ(after.floats, before.floats);
    EXPECT_EQ(after.ints, before.ints);
}

TEST_F(SceneObjectDrawTest, ZeroDirectionIsUsedAsItIs)
{
    // Dividing by a length of zero would give NaN, which compares unequal to 0.0f and would fail
    // the checks below.
    tVector3f zero(0.0f, 0.0f, 0.0f);
    const cGLSceneLights lights(zero);
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
}

TEST_F(SceneObjectDrawTest, EveryRoutineLeavesTheLightingStateAsItFoundIt)
{
    const ColorRGBA grey(0.5f, 0.5f, 0.5f, 1.0f);
    struct stCase
    {
        const char* name;
        std::function<void()> draw;
    };
    // Each entry builds its object only when its lambda runs, so the fixture holds one mesh and
    // one cloud at a time and each draw starts from a fresh object.
    const stCase cases[] = {
        {"opaque mesh", [&] { DrawMeshObjectGL(MakeMesh(MakeSphere(12, 8, 0.8f), grey), false, 0.5f, nullptr); }},
        {"transparent mesh",
         [&] {
             cMeshObject& o = MakeMesh(MakeSphere(12, 8, 0.8f), grey);
             o.GetDrawOptions()->SetTransparent(true);
             DrawMeshObjectGL(o, false, 0.5f, nullptr);
         }},
        {"hardware mesh",
         [&] {
             cHWMeshRenderer::InstallFactory();
             DrawMeshObjectGL(MakeMesh(MakeSphere(12, 8, 0.8f), grey), true, 0.5f, nullptr);
         }},
        {"mesh points",
         [&] {
             cMeshObject& o = MakeMesh(MakeGrid(4), grey);
             o.GetDrawOptions()->SetDrawMode(cDrawOptions::StylePoints);
             const tVector3f offset(0.1f, 0.0f, 0.0f);
             DrawMeshObjectGL(o, false, 1.0f, &offset);
         }},
        {"vertex colours",
         [&] {
             // The object's own colour is grey; the green written into the vertices is drawn by a
             // routine that takes the mesh directly, without the object's draw options.
             cMesh& mesh = *MakeMesh(MakeGrid(4), grey).GetMesh();
             for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
                 mesh.GetVertex(i)->green = 200;
             DrawMeshWithVertexColors(mesh, nullptr, 3.0f);
         }},
        {"point cloud", [&] { DrawPointCloudObjectGL(MakeCloud(20, 1000), false); }},
        {"see-through sphere", [&] { DrawGLSphere(tVector3d(0, 0, 0), 0.5, RGB(10, 200, 30), true, false); }},
        {"point-cloud level", [&] { DrawPointCloudLevelGL(MakeCloud(20, 1000), 0); }},
    };
    // Light 5 and a point size of 2 differ from GL's defaults, so a routine that resets the state
    // to defaults instead of restoring it is caught.
    glEnable(GL_LIGHT5);
    glFrontFace(GL_CCW);
    glPointSize(2.0f);
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const stLightingState before = stLightingState::Read();
        c.draw();
        const stLightingState after = stLightingState::Read();
        EXPECT_EQ(after.floats, before.floats);
        EXPECT_EQ(after.ints, before.ints);
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        // A routine that draws nothing would keep the state too, so some pixels must be lit.
        // Clearing colour and depth afterwards keeps one case from satisfying this check for the
        // next or hiding its drawing.
        EXPECT_GT(CountLitPixels(), 0);
        Clear();
    }
}

TEST_F(SceneObjectDrawTest, TransparentMeshBlendsItsFarAndNearSides)
{
    const ColorRGBA red(1.0f, 0.0f, 0.0f, 1.0f);
    // One layer (an open grid facing the viewer) against two (a closed sphere) at alpha 0.5: the
    // sphere's centre shows its far side through the near one.
    auto grid = MakeGrid(2, 1.6f);
    // Moves the grid by half of its 1.6 size so that it lies under the centre pixel read below.
    for (unsigned i = 0; i < grid->GetVertexCount(); ++i)
    {
        grid->GetVertex(i)->x -= 0.8f;
        grid->GetVertex(i)->y -= 0.8f;
    }
    cMeshObject& flat = MakeMesh(std::move(grid), red);
    flat.GetDrawOptions()->SetTransparent(true);
    DrawMeshObjectGL(flat, false, 0.5f, nullptr);
    const auto oneLayer = Pixel(16, 16);
    Clear();
    // Replaces the object behind flat, which must not be used any more.
    cMeshObject& sphere = MakeMesh(MakeSphere(24, 16, 0.8f), red);
    sphere.GetDrawOptions()->SetTransparent(true);
    DrawMeshObjectGL(sphere, false, 0.5f, nullptr);
    const auto twoLayers = Pixel(16, 16);
    EXPECT_GT(oneLayer[0], 0);
    // With source-alpha blending over black and equal shading c, one layer gives 0.5c, two give
    // 0.5c + 0.25c = 0.75c, and the opaque sphere gives c. The test checks this order rather than
    // exact values, since the lighting differs between the shapes.
    EXPECT_GT(int(twoLayers[0]), int(oneLayer[0]) + 5);

    // Opaque, the sphere covers its far side entirely.
    Clear();
    sphere.GetDrawOptions()->SetTransparent(false);
    DrawMeshObjectGL(sphere, false, 0.5f, nullptr);
    EXPECT_GT(Pixel(16, 16)[0], twoLayers[0]);
}

TEST_F(SceneObjectDrawTest, MillionPointCloudDrawsWholeCoarseAndByLevel)
{
    // A million points in chunks of 300000 need four chunks, the last with 100000; the check on
    // levels below rests on this.
    cVectorPointCloudObject& object = MakeCloud(1000, 300000);
    DrawPointCloudObjectGL(object, false);
    const int whole = CountLitPixels();
    // The cloud covers [-0.9, 0.9]^2 of the 32 x 32 view: about 29 x 29 pixels.
    EXPECT_GE(whole, 28 * 28);
    EXPECT_EQ(Pixel(16, 16)[0], 255);

    // The tree's overview alone, then each chunk in turn, add up to the same picture.
    Clear();
    {
        // The coarse routine is called on its own here, so the test sets up the state around it.
        // The second object switches lighting off after the first has turned it on, and the
        // reverse order of destruction undoes them correctly.
        const cGLStandardLighting lighting(kPointCloudLightDirection);
        const cGLEnableState lit(GL_LIGHTING, false);
        DrawPointCloudCoarseBufferGL(object);
    }
    const int coarse = CountLitPixels();
    EXPECT_GT(coarse, 0);
    // The overview is made of the cloud's own points, so it cannot light a pixel that the whole
    // cloud leaves dark.
    EXPECT_LE(coarse, whole);

    Clear();
    const std::size_t levels = object.GetTree().GetChunkVertexBuffers().size();
    ASSERT_GE(levels, 4u);
    int previous = 0;
    for (std::uint32_t level = 0; level < levels; ++level)
    {
        // There is no clear between levels, so the picture accumulates. Each chunk must light
        // pixels that the earlier ones left dark, and after the last one the count must equal that
        // of the whole cloud.
        DrawPointCloudLevelGL(object, level);
        const int now = CountLitPixels();
        EXPECT_GT(now, previous) << "level " << level;
        previous = now;
    }
    EXPECT_EQ(previous, whole);
    // One past the last level: the call must leave the picture as it is.
    DrawPointCloudLevelGL(object, std::uint32_t(levels));
    EXPECT_EQ(CountLitPixels(), whole);
}

} // namespace
