/*
 * Renders small meshes into a 32 x 32 viewport and checks the result by reading pixels and GL
 * state back. The fixture builds a fresh object for each test; a test hands it a mesh, attaches
 * the renderer, sets the object's draw options and then draws with a time budget and a completion
 * flag. Colours, display lists and GL switches live in the shared context, so tests clear the
 * frame between draws to keep an earlier image from answering for a later one.
 */
#include "rendertest.h"

#include <climits>

#include "render/chwmeshrenderer.h"
#include "render/cmeshglrenderer.h"
#include "scene/cmeshobject.h"
#include "testmeshes.h"

namespace
{

class MeshGLRendererTest : public RenderContextTest
{
protected:
    // A skip raised in the base set-up ends just that function, so it has to be tested here before
    // the first GL call.
    void SetUp() override
    {
        RenderContextTest::SetUp();
        if (IsSkipped())
            return;
        glViewport(0, 0, 32, 32);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_Object = std::make_unique<cMeshObject>(2);
    }

    // Runs in the reverse order of SetUp: the object is destroyed before the base class tears down
    // what it set up.
    void TearDown() override
    {
        m_Object.reset();
        RenderContextTest::TearDown();
    }

    // Gives the object ownership of the mesh and deletes the one SetData hands back. The renderer
    // is attached after the exchange, so it meets the object with its new mesh. The returned
    // reference stays owned by the object.
    cMesh& Adopt(std::unique_ptr<cMesh> mesh)
    {
        delete m_Object->SetData(mesh.release());
        EXPECT_TRUE(m_Renderer.Attach(m_Object.get()));
        return *m_Object->GetMesh();
    }

    // GL counts rows from the bottom, so a larger y is higher in the image.
    static std::array<std::uint8_t, 4> Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // Normalised device x or y of the centre of pixel p of 32.
    static float Ndc(int p) { return (p + 0.5f) / 16.0f - 1.0f; }

    std::unique_ptr<cMeshObject> m_Object;
    cMeshGLRenderer m_Renderer;
};

TEST_F(MeshGLRendererTest, EmptyMeshDrawsNothing)
{
    cMeshGLRenderer unbound;
    // Null is refused as an object, and drawing without one reports zero elapsed time even with no
    // parameters and no completion flag.
    EXPECT_FALSE(unbound.Attach(nullptr));
    EXPECT_EQ(unbound.Draw(nullptr, 0, nullptr), 0u);
    ASSERT_TRUE(m_Renderer.Attach(m_Object.get()));
    // Several passes are switched on together, so the zero result and the black centre cover more
    // than the solid pass.
    m_Object->GetDrawOptions()->SetDrawMode(cDrawOptions::StyleSmooth | cDrawOptions::StyleWireframe);
    m_Object->GetDrawOptions()->SetFlags(cDrawOptions::FlagBoundingBox, true);
    bool completed = false;
    EXPECT_EQ(m_Renderer.Draw(nullptr, 0, &completed), 0u);
    EXPECT_EQ(Pixel(16, 16)[0], 0);
}

TEST_F(MeshGLRendererTest, SolidPassRecordsAndReplaysTheDisplayList)
{
    cMesh& mesh = Adopt(MakeSphere(16, 8, 0.8f));
    stObjectDrawParams params;
    params.useDisplayList = 1;
    bool completed = false;
    // The budget is zero, yet the pass must complete: recording a list is not cut short.
    EXPECT_EQ(m_Renderer.Draw(&params, 0, &completed), 0u);
    EXPECT_TRUE(completed);
    const GLuint list = mesh.GetDisplayListNames()[0];
    EXPECT_TRUE(mesh.IsDisplayListValid());
    EXPECT_TRUE(glIsList(list));
    // Wiping the first image makes the centre pixel proof that the second call drew.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(m_Renderer.Draw(&params, 0, &completed), 0u);
    EXPECT_GT(Pixel(16, 16)[0], 0) << "the replayed list draws";
    // In a context without the list it is recorded again instead of calling nothing.
    glDeleteLists(list, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    m_Renderer.Draw(&params, 0, &completed);
    EXPECT_TRUE(glIsList(list));
    EXPECT_GT(Pixel(16, 16)[0], 0);
}

TEST_F(MeshGLRendererTest, DisplayListDrawsAsTheImmediatePass)
{
    cMesh& mesh = Adopt(MakeGrid(8, 2.0f));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(-1.0f, -1.0f, 0.0f);
    const ColorRGBA selection(0.0f, 1.0f, 0.0f, 1.0f);
    m_Object->GetDrawOptions()->SetSelectionColor(&selection);
    // A triangle is chosen by its first corner. After the shift by -1, column 4 shows mesh x = 4.5
    // / 16 = 0.28, on the selected side, and column 28 shows 28.5 / 16 = 1.78, on the other.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        if (mesh.GetTriangle(i)->corners[0]->x < 0.9f)
            mesh.GetTriangle(i)->Select();
    const GLfloat ambient[4] = {1, 1, 1, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    // Each call starts from a cleared frame and returns all 32 * 32 * 4 = 4096 bytes. The budget
    // of UINT_MAX keeps the immediate pass from stopping early, which would make the images
    // differ.
    auto draw = [&](std::uint8_t useList) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        stObjectDrawParams params;
        params.useDisplayList = useList;
        bool completed = false;
        m_Renderer.Draw(&params, UINT_MAX, &completed);
        std::vector<std::uint8_t> rgba(32 * 32 * 4);
        glReadPixels(0, 0, 32, 32, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    };
    const auto immediate = draw(0);
    const auto recorded = draw(1);
    const auto replayed = draw(1);
    EXPECT_EQ(recorded, immediate);
    EXPECT_EQ(replayed, immediate);
    // The index is (row * 32 + column) * 4 + channel, so this is green at column 4 of row 16.
    EXPECT_EQ(immediate[(16 * 32 + 4) * 4 + 1], 255) << "selected side green";
    EXPECT_NEAR(immediate[(16 * 32 + 28) * 4 + 0], 121, 1) << "unselected side in the front colour";
}

TEST_F(MeshGLRendererTest, ImmediatePassKeepsToItsTimeBudget)
{
    Adopt(MakeSphere(316, 160, 0.8f));
    stObjectDrawParams params;
    // The flag is set to the opposite of the expected answer before each draw, so a Draw that left
    // it untouched would fail.
    bool completed = true;
    const std::uint32_t elapsed = m_Renderer.Draw(&params, 0, &completed);
    EXPECT_FALSE(completed);
    EXPECT_GE(elapsed, 1u);
    completed = false;
    m_Renderer.Draw(&params, UINT_MAX, &completed);
    EXPECT_TRUE(completed);
    // With the hardware renderer attached the solid pass draws without a budget.
    ASSERT_NE(cHWMeshRenderer::GetFor(m_Object.get()), nullptr);
    params.useHardwareRenderer = 1;
    completed = false;
    m_Renderer.Draw(&params, 0, &completed);
    EXPECT_TRUE(completed);
}

TEST_F(MeshGLRendererTest, PointsPassColoursStepAndFacing)
{
    auto mesh = std::make_unique<cMesh>();
    for (int i = 0; i < 6; ++i)
    {
        // Vertex i lands on the centre of column 4 + 4i in row 16: columns 4, 8, 12, 16, 20 and
        // 24. One-pixel points can then be read back singly.
        tVertex<float>* v = mesh->AddVertex(Ndc(4 + 4 * i), Ndc(16), 0.0f, false, -1.0f);
        v->SetNormal(t3DPoint<float>(0, 0, i == 5 ? -1.0f : 1.0f));
    }
    cMesh& m = Adopt(std::move(mesh));
    m.GetVertex(1)->Select();
    cDrawOptions& options = *m_Object->GetDrawOptions();
    options.SetDrawMode(cDrawOptions::StylePoints);
    options.SetBackFacesShown(false);
    options.SetPointSize(1.0f);
    // The unlit pass multiplies colours by 1.8: front red 0.5 becomes 0.9 and green 0.25 becomes
    // 0.45, while selection blue 0.6 becomes 1.08 and is clamped to 255.
    const ColorRGBA front(0.5f, 0.25f, 0.1f, 1.0f), selection(0.2f, 0.5f, 0.6f, 1.0f);
    options.SetFrontColor(&front);
    options.SetSelectionColor(&selection);
    stObjectDrawParams params; // view direction 0: unlit, brightened, no facing test
    bool completed = false;
    EXPECT_EQ(m_Renderer.Draw(&params, UINT_MAX, &completed), 0u);
    EXPECT_TRUE(completed);
    auto p0 = Pixel(4, 16), p1 = Pixel(8, 16), p5 = Pixel(24, 16);
    EXPECT_NEAR(p0[0], 0.9 * 255, 2);
    EXPECT_NEAR(p0[1], 0.45 * 255, 2);
    EXPECT_NEAR(p1[1], 0.9 * 255, 2) << "selected in the selection colour";
    EXPECT_EQ(p1[2], 255) << "clamped";
    EXPECT_GT(p5[0], 200) << "a back-facing point is drawn without a facing test";
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // Every third vertex, lit, facing the view only.
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LIGHT0);
    params.viewDirection[2] = 1.0f;
    // Counting starts at vertex 0, so a step of 3 takes vertices 0 and 3, at columns 4 and 16.
    params.pointStep = 3;
    m_Renderer.Draw(&params, UINT_MAX, &completed);
    EXPECT_GT(Pixel(4, 16)[0], 0);
    EXPECT_EQ(Pixel(8, 16)[1], 0) << "vertex 1 is no candidate";
    EXPECT_GT(Pixel(16, 16)[0], 0) << "vertex 3";
    EXPECT_EQ(Pixel(24, 16)[0], 0) << "vertex 5 faces away";
    // Selected points only.
    glClear(GL_COLOR_BUFFER_BIT);
    // The step returns to 1 because vertex 1, the selected one, is passed over at a step of 3.
    params.pointStep = 1;
    params.selectedPointsOnly = 1;
    m_Renderer.Draw(&params, UINT_MAX, &completed);
    EXPECT_EQ(Pixel(4, 16)[0], 0);
    EXPECT_GT(Pixel(8, 16)[1], 0);
}

TEST_F(MeshGLRendererTest, PassesPutTheStateBack)
{
    Adopt(MakeGrid(4, 1.0f));
    cDrawOptions& options = *m_Object->GetDrawOptions();
    options.SetDrawMode(cDrawOptions::StyleFlat | cDrawOptions::StyleWireframe);
    options.SetFlags(cDrawOptions::FlagEdgeOverlay | cDrawOptions::FlagBoundingBox, true);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glLineWidth(1.0f);
    // Depth writes start off so that the check at the end can tell a pass that turns them on from
    // one that leaves them alone.
    glDepthMask(GL_FALSE);
    bool completed = false;
    m_Renderer.Draw(nullptr, UINT_MAX, &completed);
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_OFFSET_FILL));
    // GL_POLYGON_MODE answers with two values, front and back, so the array needs room for both.
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_FILL);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1.0f);
    GLboolean depthMask = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    EXPECT_TRUE(depthMask) << "the boundary pass leaves depth writes on";
}

TEST_F(MeshGLRendererTest, BoxEdges)
{
    glDisable(GL_DEPTH_TEST);
    // Lighting is on beforehand to show that the lines still come out in pure white and that the
    // switch is on again afterwards.
    glEnable(GL_LIGHTING);
    const tAlignedBBox<float> box(t3DPoint<float>(Ndc(8), Ndc(8), 0.0f), t3DPoint<float>(Ndc(24), Ndc(24), 0.5f));
    DrawBoxGL(box, 1.0f, 1.0f, 1.0f);
    // The box spans columns and rows 8 to 24, so (8, 16) lies on its left edge and (16, 24) on its
    // top edge. The centre stays black because the faces are not filled.
    EXPECT_EQ(Pixel(8, 16)[0], 255);
    EXPECT_EQ(Pixel(16, 24)[1], 255);
    EXPECT_EQ(Pixel(16, 16)[0], 0);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    glEnable(GL_DEPTH_TEST);
}

} // namespace
