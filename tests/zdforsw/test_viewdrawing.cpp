// The view's three drawing passes, watched through spy draw routines inside the host's frame:
// what each pass draws, dimmed or coarse, under which clip planes, the progressive point-cloud
// frames, and the stored frame that a reuse restores.
#include "tests/zdforsw/viewtest.h"

#include <GL/gl.h>
#include <array>
#include <cfloat>
#include <map>

#include "render/scene/sceneobjectdraw.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "tests/sceneobjects/sceneobjectbuilders.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/views/cglclipboxstate.h"

namespace
{

constexpr ColorRGBA kGreenLine{0.0f, 0.5f, 0.0f, 1.0f};

// The clip planes 0 to 7 that are on, as bits.
unsigned EnabledClipPlanes()
{
    unsigned mask = 0;
    for (unsigned i = 0; i < 8; ++i)
        mask |= glIsEnabled(GL_CLIP_PLANE0 + i) ? 1u << i : 0u;
    return mask;
}

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; text && *text; ++text)
        out += static_cast<char>(*text);
    return out;
}

class ViewDrawingTest : public cViewTest
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        cViewTest::SetUp();
        m_Part->View().SetSize(64, 48);
        m_KeptBudget = theApp.m_MaxTrianglesForShadingVBO;
        m_KeptHardware = theApp.m_HardwareRendering;
        theApp.m_HardwareRendering = false;
        stViewDrawRoutines& spies = m_View->DrawRoutines();
        spies.drawMeshObject = [this](cMeshObject& mesh, bool, float alpha, const tVector3f*) {
            const cDrawOptions& o = *mesh.GetDrawOptions();
            Note(Narrow(mesh.GetTitle()) + " mode " + std::to_string(o.GetDrawMode()) +
                 (o.GetDrawMode() == cDrawOptions::StylePoints ? " size " + std::to_string(o.GetPointSize()) : "") +
                 (glIsEnabled(GL_POLYGON_STIPPLE) ? " stippled" : "") + (alpha == 0.5f ? "" : " alpha?"));
        };
        spies.drawPointCloudObject = [this](cVectorPointCloudObject&, bool coarse) {
            Note(coarse ? "cloud coarse" : "cloud all");
        };
        spies.drawPointCloudLevel = [this](cVectorPointCloudObject&, std::uint32_t level) {
            Note("cloud level " + std::to_string(level));
        };
        spies.drawSketchObject = [this](ZD_SketchObject* sketch, bool pointsOnly) {
            const bool black = *sketch->GetDrawOptions()->GetLineColor() == ColorRGBA(0, 0, 0, 0);
            Note(Narrow(sketch->GetTitle()) + (pointsOnly ? " points" : "") + (black ? " black" : ""));
        };
    }
    void TearDown() override
    {
        theApp.m_MaxTrianglesForShadingVBO = m_KeptBudget;
        theApp.m_HardwareRendering = m_KeptHardware;
        cViewTest::TearDown();
    }
    cMeshObject* AddMesh(unsigned n, const wchar_t* title)
    {
        cMeshObject* mesh = MakeGridMesh(n, title);
        EXPECT_TRUE(m_Document->GetScene().AddObject(mesh));
        return mesh;
    }
    // One repaint's draw calls and page passes, in order.
    std::vector<std::string> Repaint()
    {
        m_Calls.clear();
        m_Page.journal.clear();
        m_Page.onDraw = [this](int pass) { Note("page " + std::to_string(pass)); };
        m_Part->View().Repaint();
        return m_Calls;
    }
    void Note(const std::string& call) { m_Calls.push_back(call); }

    std::vector<std::string> m_Calls;
    std::uint32_t m_KeptBudget = 0;
    bool m_KeptHardware = false;
};

TEST_F(ViewDrawingTest, WithAPageObjectActiveTheOtherOpaqueMeshesAreDimmedInBothPasses)
{
    cMeshObject* working = AddMesh(3, L"working");
    AddMesh(3, L"other");
    AddMesh(3, L"third");
    const std::string mode = " mode " + std::to_string(working->GetDrawOptions()->GetDrawMode());
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"working" + mode, "other" + mode, "third" + mode, "page 0", "page 1",
                                                   "page 2"}));
    m_Page.target = working;
    // Scene pass: the working mesh in sweep 0, the others stippled in sweep 1; the main pass
    // draws the others stippled again.
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"working" + mode, "other" + mode + " stippled",
                                                   "third" + mode + " stippled", "page 0", "other" + mode + " stippled",
                                                   "third" + mode + " stippled", "page 1", "page 2"}));
}

// While the redraw is deferred and hardware rendering is off, a mesh of at least the budget's
// visible triangles is drawn as points of 3.5 in the scene pass, one triangle fewer shaded; the
// options the object had come back after every pass.
TEST_F(ViewDrawingTest, BigMeshesTurnIntoPointsOnlyWhileTheViewMovesInSoftware)
{
    theApp.m_MaxTrianglesForShadingVBO = 8;
    cMeshObject* big = AddMesh(3, L"big"); // 8 triangles
    cMeshObject* small = AddMesh(3, L"small");
    small->GetMesh()->GetTriangle(0)->flags |= cMeshTriangle::FlagHidden;
    small->InvalidateStatus();
    const cDrawOptions before = *big->GetDrawOptions();
    const std::string shaded = " mode " + std::to_string(before.GetDrawMode());
    struct stCase
    {
        bool deferred;
        bool hardware;
        bool bigAsPoints;
    };
    for (const stCase c : {stCase{true, false, true}, {false, false, false}, {true, true, false}})
    {
        SCOPED_TRACE(testing::Message() << c.deferred << c.hardware);
        m_Addin->SetMouseEventHandled(c.deferred);
        theApp.m_HardwareRendering = c.hardware;
        const std::vector<std::string> calls = Repaint();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls[0], c.bigAsPoints ? "big mode 2 size 3.500000" : "big" + shaded);
        EXPECT_EQ(calls[1], "small" + shaded);
        EXPECT_EQ(big->GetDrawOptions()->GetDrawMode(), before.GetDrawMode());
        EXPECT_EQ(big->GetDrawOptions()->GetPointSize(), before.GetPointSize());
    }
    // A coarse mesh is never dimmed: not stippled in sweep 1, and in the main pass drawn plain.
    m_Addin->SetMouseEventHandled(true);
    theApp.m_HardwareRendering = false;
    m_Page.target = small;
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"big mode 2 size 3.500000", "small" + shaded, "page 0",
                                                   "big" + shaded, "page 1", "page 2"}));
}

// A mesh whose feature the host has selected is drawn in the front colour of the scene's mesh
// options, only in sweep 0: dimmed, it keeps its own colour; its options come back after the pass.
TEST_F(ViewDrawingTest, AMeshWhoseFeatureIsSelectedTakesTheScenesFrontColourUnlessDimmed)
{
    cMeshObject* working = AddMesh(3, L"working");
    cMeshObject* picked = AddMesh(3, L"picked");
    ASSERT_TRUE(m_Document->CreateMeshMacroFeature(picked, L"picked"));
    const ColorRGBA own(0.1f, 0.2f, 0.3f, 1.0f);
    picked->GetDrawOptions()->SetFrontColor(&own);
    const float sceneRed = m_Document->GetScene().GetMeshDrawOptions()->GetFrontColor()->r;
    ASSERT_NE(sceneRed, own.r);
    std::vector<float> reds;
    m_View->DrawRoutines().drawMeshObject = [&](cMeshObject& mesh, bool, float, const tVector3f*) {
        if (&mesh == picked)
            reds.push_back(mesh.GetDrawOptions()->GetFrontColor()->r);
    };
    m_Part->ClearSelection();
    ASSERT_TRUE(m_Part->SelectByName(L"picked", L"", false, 0));
    m_Part->View().Repaint();
    EXPECT_EQ(reds, std::vector<float>{sceneRed});
    EXPECT_EQ(picked->GetDrawOptions()->GetFrontColor()->r, own.r);
    m_Page.target = working;
    reds.clear();
    m_Part->View().Repaint();
    EXPECT_EQ(reds, (std::vector<float>{own.r, own.r})) << "dimmed in sweep 1 and in the main pass";
}

// Section normals (0,0,2), (0,0,FLT_EPSILON) and (1,0,0): the second is skipped and the third
// takes plane 1. An active clipping box takes the six planes after them; all are off after the
// passes.
TEST_F(ViewDrawingTest, SectionPlanesTakeTheFirstClipPlanesAndTheClippingBoxTheNextSix)
{
    AddMesh(3, L"mesh");
    m_Part->View().SetSectionPlanes({{0, 0, 1, 0, 0, 2}, {0, 0, 0, 0, 0, FLT_EPSILON}, {5, 0, 0, 1, 0, 0}});
    std::vector<unsigned> planes;
    m_View->DrawRoutines().drawMeshObject = [&](cMeshObject&, bool, float, const tVector3f*) {
        planes.push_back(EnabledClipPlanes());
    };
    m_Page.onDraw = [&](int) { planes.push_back(EnabledClipPlanes()); };
    m_Part->View().Repaint();
    EXPECT_EQ(planes, (std::vector<unsigned>{0b11, 0b11, 0b11, 0}));
    EXPECT_EQ(m_View->GetSectionClipPlaneCount(), 2);

    cScene::stClippingBox& box = m_Document->GetScene().GetClippingBox();
    box.active = true;
    box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 10;
    planes.clear();
    m_Part->View().Repaint();
    box.active = false;
    EXPECT_EQ(planes, (std::vector<unsigned>{0xFF, 0b11, 0b11, 0}));
}

TEST(ClipBoxStateTest, EachFaceKeepsTheInsideOfTheBox)
{
    cScene::stClippingBox box;
    box.frame.RotateAboutOrigin(tVector3d(0, 0, 1), 0.5);
    box.frame.SetTranslation(1, 2, 3);
    box.halfExtents[0] = 1;
    box.halfExtents[1] = 2;
    box.halfExtents[2] = 3;
    const tVector3d centre(1, 2, 3);
    for (int face = 0; face < 6; ++face)
    {
        double e[4];
        cGLClipBoxState::FaceEquation(box, face, e);
        const tVector3d n(e[0], e[1], e[2]);
        EXPECT_NEAR(n.Length(), 1.0, 1e-12) << face;
        EXPECT_GT(n.Dot(centre) + e[3], 0.0) << face;
        // The face's own centre lies on the plane; one step further out is clipped.
        double local[3] = {0, 0, 0};
        local[face / 2] = (face % 2 ? -1.0 : 1.0) * box.halfExtents[face / 2];
        const tVector3d onFace = box.frame.TransformPoint(tVector3d(local[0], local[1], local[2]));
        EXPECT_NEAR(n.Dot(onFace) + e[3], 0.0, 1e-12) << face;
        EXPECT_LT(n.Dot(onFace - n) + e[3], 0.0) << face;
    }
}

// After a restart the frames draw the clouds coarse, then levels 0 to the deepest one by one over
// the restored frame, then every level at once; while the view moves the main pass draws none.
TEST_F(ViewDrawingTest, AfterARestartCloudsRefineOneLevelPerFrame)
{
    ASSERT_TRUE(m_Document->GetScene().AddObject(MakeCloud(400, false, false)));
    const long deepest = m_Document->UpdatePointCloudOctrees();
    ASSERT_GE(deepest, 1);
    m_Addin->RequestActiveViewRefresh();
    m_Addin->GetRefreshThread()->SetPending(false);
    const std::vector<std::string> coarse{"page 0", "cloud coarse", "page 1", "page 2"};
    EXPECT_EQ(Repaint(), coarse);
    for (long level = 0; level <= deepest; ++level)
        EXPECT_EQ(Repaint(),
                  (std::vector<std::string>{"page 0", "cloud level " + std::to_string(level), "page 1", "page 2"}));
    EXPECT_EQ(m_View->GetCloudLevelsLeft(), -1);
    const std::vector<std::string> all{"page 0", "cloud all", "page 1", "page 2"};
    EXPECT_EQ(Repaint(), all);
    EXPECT_EQ(Repaint(), all);

    // Moving: the scene pass draws the coarse set and the next still frame starts coarse again.
    m_Addin->SetMouseEventHandled(true);
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"cloud coarse", "page 0", "page 1", "page 2"}));
    m_Addin->SetMouseEventHandled(false);
    EXPECT_EQ(Repaint(), coarse);
    // More levels left than the clouds have (a cloud went): the refinement ends with a full frame.
    m_View->SetCloudLevelsLeft(int(deepest) + 5);
    EXPECT_EQ(Repaint(), all);
    EXPECT_EQ(m_View->GetCloudLevelsLeft(), -1);
}

TEST_F(ViewDrawingTest, ReuseLevelTwoRestoresAPixelIdenticalFrameAndLevelOneSkipsTheScenePass)
{
    stViewDrawRoutines& routines = m_View->DrawRoutines();
    routines.drawMeshObject = [this](cMeshObject& mesh, bool hardware, float alpha, const tVector3f* offset) {
        Note("mesh");
        DrawMeshObjectGL(mesh, hardware, alpha, offset);
    };
    cMeshObject* mesh = AddMesh(6, L"mesh");
    AddMesh(4, L"dimmed");
    m_Page.target = mesh;
    m_Part->View().ShowNamedView(L"*Front");
    m_Part->View().ZoomToFit({0, 0, 0, 5, 5, 3});
    Repaint();
    std::vector<std::uint8_t> drawn, restored;
    int width = 0, height = 0;
    ASSERT_TRUE(m_Part->View().ReadFramePixels(drawn, width, height));
    m_Calls.clear();
    m_View->SetFrameReuseLevel(2);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"page 2"})) << "nothing drawn again but the final pass";
    EXPECT_EQ(m_View->GetFrameReuseLevel(), 0);
    ASSERT_TRUE(m_Part->View().ReadFramePixels(restored, width, height));
    EXPECT_EQ(restored, drawn);
    // The frame held the meshes: not just the background.
    EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn[0]), std::ptrdiff_t(drawn.size()));

    m_Calls.clear();
    m_View->SetFrameReuseLevel(1);
    EXPECT_EQ(m_Calls, (std::vector<std::string>{"mesh", "page 1", "page 2"}));
}

// Main pass: every shown sketch, not the hidden ones; the sketch whose feature
// the user selected once more, in black lines, and with its own line colour afterwards.
TEST_F(ViewDrawingTest, ShownSketchesAreDrawnAndTheSelectedSectionAgainInBlack)
{
    const auto addSketch = [&](const wchar_t* title, bool shown) {
        ZD_SketchObject* sketch = sceneobjectstest::MakeSectionSketch(title);
        sketch->SetTitle(title);
        EXPECT_TRUE(m_Document->GetScene().AddObject(sketch));
        sketch->SetVisible(shown);
        return sketch;
    };
    ZD_SketchObject* shown = addSketch(L"shown", true);
    addSketch(L"hidden", false);
    shown->GetDrawOptions()->SetLineColor(&kGreenLine);
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"page 0", "shown", "page 1", "page 2"}));

    CComPtr<IFeature> feature = m_Document->CreateCrossSectionMacroFeature(shown);
    ASSERT_TRUE(feature);
    m_Document->GetScene().SetFeature(shown, std::make_shared<cHostSceneFeature>(feature));
    CComBSTR name;
    feature->get_Name(&name);
    ASSERT_TRUE(m_Part->SelectByName(std::wstring(name.m_str), L"", false, 0));
    ASSERT_EQ(m_Document->GetHighlightedSection(), shown);
    EXPECT_EQ(Repaint(), (std::vector<std::string>{"page 0", "shown", "shown black", "page 1", "page 2"}));
    EXPECT_EQ(*shown->GetDrawOptions()->GetLineColor(), kGreenLine);
}

// The pages' 2D overlay is painted in window pixels (y downwards) and laid over the stored frame
// where the page said it painted; elsewhere the frame stays as drawn.
TEST_F(ViewDrawingTest, ThePagesOverlayIsLaidOverTheFrameWhereItWasPainted)
{
    AddMesh(3, L"scan");
    m_Page.onOverlay = [](cOverlayGraphics& graphics) {
        Gdiplus::SolidBrush red(Gdiplus::Color(255, 255, 0, 0));
        graphics.FillRectangle(&red, 4, 2, 6, 5);
        graphics.AddArea(RECT{4, 2, 10, 7}, 255);
        // Painted but not named: stays off the frame.
        graphics.FillRectangle(&red, 40, 30, 6, 5);
    };
    Repaint();
    std::vector<std::uint8_t> rgba;
    int width = 0, height = 0;
    ASSERT_TRUE(m_Part->View().ReadFramePixels(rgba, width, height));
    ASSERT_EQ(width, 64);
    const auto pixel = [&](int x, int y) {
        const std::uint8_t* p = &rgba[(std::size_t(y) * width + x) * 4];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(6, 4), (std::array<int, 3>{255, 0, 0}));
    EXPECT_NE(pixel(42, 32), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(pixel(42, 32), pixel(60, 45)) << "the background";
}

} // namespace
