// The Automatic Surface page in the host: its defaults at every activation, the quad presets and
// the zero range, the preview of a fixed cage as temporary bodies, the deviation map over the
// scan, and what OK and Cancel leave in the part.
#include "tests/zdforsw/scanfeaturetest.h"

#include <BRepPrimAPI_MakeBox.hxx>

#include <array>
#include <cstring>

#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "sceneobjects/document/cscene.h"
#include "tests/support/meshbuilders.h"
#include "tests/zdforsw/shownpageaccess.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/autosurface/autosurfacedeviation.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"

namespace
{

using Page = CPMPAutoSurfacePage;
constexpr float kCell = 0.01f; // the cage's quads and the scan's squares, in metres

// A flat scan of n x n squares of side `cell` in z = 0, starting at (-cell, -cell).
cMeshObject* MakeFlatScan(unsigned n, float cell)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    // Both loops include n, giving n + 1 vertices a side: for n = 6 and a cell of 0.01 that is 49
    // vertices from -0.01 to 0.05.
    for (unsigned r = 0; r <= n; ++r)
        for (unsigned c = 0; c <= n; ++c)
            mesh.AddVertex(cell * (float(c) - 1.0f), cell * (float(r) - 1.0f), 0.0f, false, 1e-9f);
    // The triangles are given by a first index and the side counts alone, so they depend on the
    // order in which the loops added the vertices.
    meshtest::AddGridTriangles(mesh, 0, n, n);
    mesh.FinishMesh(true);
    object->SetFlag08();
    return object;
}

// The fixed cage of the fake run: 4 x 4 quads of 1 cm in z = 0, optionally mirrored through x = 0.
ZD_SubDSurfaceObject* MakeGridCage(bool symmetric)
{
    auto* object = new ZD_SubDSurfaceObject;
    ZD_SubDSurface& surface = *object->GetSurface();
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
        {
            const float x = kCell * float(i), y = kCell * float(j);
            // The corners run counter-clockwise seen from +z, the same way round in each quad, so
            // that all faces point to one side.
            surface.AddQuad(tVertex<float>(x, y, 0.0f), tVertex<float>(x + kCell, y, 0.0f),
                            tVertex<float>(x + kCell, y + kCell, 0.0f), tVertex<float>(x, y + kCell, 0.0f), 1e-6f);
        }
    surface.Update(2, true, true, true);
    surface.BuildPatches();
    if (symmetric)
    {
        // With a symmetry plane set, the page shows two bodies for each patch, which the preview
        // test counts.
        cPlane mirror;
        mirror.Set(tVector3d(-0.005, 0, 0), tVector3d(1, 0, 0), tVector3d(0, 1, 0), 1, 1);
        surface.SetSymmetryPlane(mirror);
    }
    return object;
}

// The page, its controls and the host are driven as a user would, but the surfacing itself is
// replaced by a fixed cage. The tests read what the page asked for in m_Runs and make a run fail
// through m_Fails.
class AutoSurfacePageTest : public cScanFeatureTest, protected cShownPageAccess
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
        // The cast reaches the test host's own page class, which lets a test ask whether the page
        // is shown and press its buttons.
        m_Host = static_cast<cPropertyManagerPage*>(m_Page->GetHostPage());
        ASSERT_NE(m_Host, nullptr);
        // The cage ignores the scan and the quad count; of the options only the symmetry code
        // changes it. A test on the number of quads must therefore look at the recorded options,
        // not at the surface.
        m_Page->SetSurfacingRun([this](IZDDocument&, cMeshObject&, const stAutoSurfaceOptions& options,
                                       IProcProgress*) -> ZD_SubDSurfaceObject* {
            // Recorded before the failure is decided, so a failed run has its entry as well.
            m_Runs.push_back(options);
            return m_Fails ? nullptr : MakeGridCage(options.symmetryCode != 0);
        });
        // Six squares from -0.01 reach 0.05, one square beyond the cage's 0 to 0.04 on each side,
        // so the scan lies under every vertex of the cage.
        m_Scan = MakeFlatScan(6, kCell);
        Register(m_Scan, L"scan", true);
    }
    void TearDown() override
    {
        // A failed assertion can end a test with the page still open. It is cancelled before the
        // base takes the document down; the null check covers a SetUp that stopped early.
        if (m_Host && m_Host->IsShown())
            Close(swPropertyManagerPageClose_Cancel);
        cScanFeatureTest::TearDown();
    }
    // The user's road: the scan's feature selected, then the command.
    void OpenOnScan()
    {
        // The name must match the one the scan was registered under in SetUp.
        Select({L"scan"});
        ASSERT_EQ(m_Addin->OnAutoSurface(), S_OK);
        ASSERT_TRUE(m_Host->IsShown());
        // The scan's evaluation runs in the background; the deviation waits for it.
        auto* evaluator = dynamic_cast<cPointEvaluator*>(m_Scan->GetProperty(cPointEvaluator::GetPropertyName()));
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(evaluator, nullptr);
        // Thirty seconds is an upper limit, not a delay: the wait is for the search tree that
        // distances to the scan are measured with.
        ASSERT_TRUE(WaitForSearchTree(*evaluator, std::chrono::seconds(30)));
    }
    std::size_t FreeformsInScene()
    {
        std::size_t count = 0;
        // The cast gives null for other kinds of object, so the comparison adds 1 for a freeform
        // surface and 0 for the rest.
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            count += dynamic_cast<ZD_SubDSurfaceObject*>(object) != nullptr;
        return count;
    }
    std::size_t QuadSurfaceFeatures() const
    {
        std::size_t count = 0;
        // Calling rfind with position 0 tests for a prefix, so a numbered name such as "Quad
        // Surface1" counts too. Features without a macro are left out.
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            count += feature->Macro() && feature->Name().rfind(L"Quad Surface", 0) == 0;
        return count;
    }

    Page* m_Page = nullptr;
    cMeshObject* m_Scan = nullptr;
    // One entry per run, oldest first; back() is the run just made.
    std::vector<stAutoSurfaceOptions> m_Runs;
    // Read at each run, so a test can let one succeed and the next one fail.
    bool m_Fails = false;
};

TEST_F(AutoSurfacePageTest, EveryActivationStartsFromTheDefaults)
{
    OpenOnScan();
    // Item 3 is "Custom", the choice that enables the number box, so it has to come before the
    // 777.
    Set(L"11", L"#3");
    Set(L"10", L"777");
    Set(L"12", L"#3");
    Set(L"13", L"#2");
    Set(L"Deviation", L"on");
    Set(L"Zero range tolerance", L"0.002");
    // Apply makes the typed range the page's own, so the second opening has more to reset than the
    // text in the box.
    Press(L"Apply");
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    OpenOnScan();
    EXPECT_EQ(Named(L"11").Current(), 1) << "Medium";
    EXPECT_EQ(Named(L"10").NumberValue(), 2000);
    // The number can be edited only under "Custom"; with a preset the box just shows its count.
    EXPECT_FALSE(Named(L"10").IsEnabled());
    EXPECT_EQ(Named(L"12").Current(), 1) << "Balanced";
    EXPECT_EQ(Named(L"13").Current(), 0) << "None";
    EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), 5e-05);
    // The box and the page's value are checked apart, because a typed range counts only once it is
    // applied.
    EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), 5e-05);
    EXPECT_FALSE(Named(L"Deviation").IsChecked());
    EXPECT_FALSE(m_Page->IsDeviationShown());
    EXPECT_FALSE(Named(L"Tolerance (+/-)").IsEnabled());
    EXPECT_FALSE(Named(L"Edit colours ...").IsVisible());
    // Nothing of the scan is selected: the whole scan is surfaced.
    EXPECT_FALSE(Named(L"Extract from selected triangles only").IsChecked());
    EXPECT_FALSE(Named(L"Extract from selected triangles only").IsEnabled());
    // 5e-05 m five times over, in the part's millimetres.
    const std::wstring unit = m_Document->GetLengthUnitString();
    EXPECT_EQ(Named(L"21").Caption(), L"Min: -0.250" + unit + L" / Max: 0.250" + unit);
    EXPECT_EQ(Named(L"10").Caption(), L"EMPTY");
}

TEST_F(AutoSurfacePageTest, ASelectionOffersTheSelectedTrianglesAndTheRunReadsTheControls)
{
    // One selected triangle is enough for the page to offer the choice and to tick it on opening.
    m_Scan->GetMesh()->GetTriangle(0)->Select();
    m_Scan->InvalidateStatus();
    OpenOnScan();
    EXPECT_TRUE(Named(L"Extract from selected triangles only").IsChecked());
    EXPECT_TRUE(Named(L"Extract from selected triangles only").IsEnabled());

    // The symmetry items and the remesher's codes run in different orders.
    const struct
    {
        const wchar_t* quads;
        const wchar_t* details;
        const wchar_t* symmetry;
        // The codes run against the items: item 1 gives 3, item 2 gives 2 and item 3 gives 1. The
        // details are passed on as the plain item index.
        std::int32_t count, detailIndex, code;
    } cases[] = {
        {L"#0", L"#0", L"#1", 1000, 0, 3},
        {L"#2", L"#3", L"#3", 4000, 3, 1},
        {L"#1", L"#2", L"#2", 2000, 2, 2},
    };
    for (const auto& c : cases)
    {
        Set(L"11", c.quads);
        EXPECT_FALSE(Named(L"10").IsEnabled());
        Set(L"12", c.details);
        Set(L"13", c.symmetry);
        Press(L"Preview");
        // The run is over when Press returns, so its options can be read without waiting.
        ASSERT_FALSE(m_Runs.empty());
        EXPECT_EQ(m_Runs.back().targetQuadCount, c.count);
        EXPECT_EQ(m_Runs.back().featureDetails, c.detailIndex);
        EXPECT_EQ(m_Runs.back().symmetryCode, c.code);
        EXPECT_TRUE(m_Runs.back().selectedOnly);
    }
    // "Custom" keeps the number shown and lets the user type another.
    Set(L"11", L"#3");
    EXPECT_TRUE(Named(L"10").IsEnabled());
    // The last row above chose item 1, whose 2000 stays in the box when "Custom" is picked.
    EXPECT_EQ(Named(L"10").NumberValue(), 2000);
    Set(L"10", L"123");
    Set(L"Extract from selected triangles only", L"off");
    std::string error;
    // The preview button of the page's frame, not the control named "Preview"; both must start the
    // same run.
    ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Preview, error)) << error;
    EXPECT_EQ(m_Runs.back().targetQuadCount, 123);
    EXPECT_FALSE(m_Runs.back().selectedOnly);
}

TEST_F(AutoSurfacePageTest, PreviewShowsOneBrightenedBodyPerPatchAndHidesTheScan)
{
    OpenOnScan();
    // The counter covers the temporary bodies of the whole process, so the test compares with this
    // starting value instead of zero.
    const long bodiesBefore = cBody::DisplayedTemporaryBodies();
    Press(L"Preview");
    ASSERT_NE(m_Page->GetPreviewSurface(), nullptr);
    const std::uint32_t patches = m_Page->GetPreviewSurface()->GetSurface()->GetPatches().GetCount();
    ASSERT_GT(patches, 0u);
    ASSERT_EQ(m_Page->GetPreviewBodies().size(), patches);
    EXPECT_EQ(cBody::DisplayedTemporaryBodies(), bodiesBefore + long(patches));

    const ColorRGBA& front = *m_Page->GetPreviewSurface()->GetDrawOptions()->GetFrontColor();
    // Half as bright again, capped at full and cut to a whole number: 0.5 gives 0.75 and then 191,
    // while 0.8 would give 1.2 and is held at 255.
    const auto channel = [](float c) { return long(std::min(1.0f, c * 1.5f) * 255.0f); };
    // Red goes in the lowest byte, then green, then blue, as in a Windows COLORREF.
    const long expected = channel(front.r) | channel(front.g) << 8 | channel(front.b) << 16;
    for (const CComPtr<IBody2>& body : m_Page->GetPreviewBodies())
        EXPECT_EQ(cBody::FromInterface(body)->DisplayColour(), expected);
    EXPECT_FALSE(m_Scan->IsVisible());

    // One welded mesh in metres over the cage: the faces' shared corners are single vertices.
    cMesh& mesh = m_Page->GetDeviationMesh();
    ASSERT_GT(mesh.GetTriangleCount(), 0u);
    // Unshared, each triangle would bring three vertices of its own; the limit is half of that. A
    // welded grid of 4 x 4 squares, for example, has 32 triangles and 25 vertices, well under 48.
    EXPECT_LT(mesh.GetVertexCount(), mesh.GetTriangleCount() * 3 / 2) << "corners are shared";
    const tAlignedBBox<float>& box = mesh.GetBoundingBox();
    EXPECT_NEAR(box.min.x, 0.0f, 1e-4f);
    // Four cells make 0.04 m; a mesh left in millimetres would reach 40.
    EXPECT_NEAR(box.max.x, 4 * kCell, 1e-4f);

    // A second run replaces the first run's bodies; a mirror plane doubles them.
    Set(L"13", L"#1");
    Press(L"Preview");
    EXPECT_EQ(m_Page->GetPreviewBodies().size(), 2u * patches);
    // Had the first run's bodies stayed on display, the count would be three times the patches,
    // not two.
    EXPECT_EQ(cBody::DisplayedTemporaryBodies(), bodiesBefore + long(2 * patches));

    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_EQ(cBody::DisplayedTemporaryBodies(), bodiesBefore);
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_EQ(FreeformsInScene(), 0u);
    EXPECT_EQ(QuadSurfaceFeatures(), 0u);
}

TEST_F(AutoSurfacePageTest, AFailedRunLeavesNothingThatOkWouldNotCreate)
{
    OpenOnScan();
    // A good run comes first, so that the failed one has a surface, bodies and a mesh to clear
    // away.
    Press(L"Preview");
    ASSERT_FALSE(m_Page->GetPreviewBodies().empty());
    m_Fails = true;
    Press(L"Preview");
    EXPECT_EQ(m_Page->GetPreviewSurface(), nullptr);
    EXPECT_TRUE(m_Page->GetPreviewBodies().empty());
    EXPECT_EQ(m_Page->GetDeviationMesh().GetVertexCount(), 0u);
    EXPECT_TRUE(m_Scan->IsVisible());
    // OK with no surface to keep is not refused: the page closes and creates nothing.
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(FreeformsInScene(), 0u);
    EXPECT_EQ(QuadSurfaceFeatures(), 0u);
}

TEST_F(AutoSurfacePageTest, OkKeepsTheSurfaceAsOneQuadSurfaceFeature)
{
    OpenOnScan();
    Press(L"Preview");
    // Noted before the close, because the page drops its pointer on OK. The object itself passes
    // to the scene, so the address can still be used below.
    ZD_SubDSurfaceObject* surface = m_Page->GetPreviewSurface();
    ASSERT_NE(surface, nullptr);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(m_Page->GetPreviewSurface(), nullptr);
    ASSERT_EQ(FreeformsInScene(), 1u);
    EXPECT_EQ(QuadSurfaceFeatures(), 1u);
    EXPECT_NE(m_Document->GetScene().GetFeature(surface), nullptr);
    // On OK the surface takes the mesh quality from the application's settings.
    EXPECT_EQ(surface->GetSurface()->GetMeshQuality(), std::uint32_t(theApp.m_SubDMeshQuality));
    EXPECT_TRUE(m_Page->GetPreviewBodies().empty());
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_FALSE(m_Page->IsActive());
}

// The host keeps no feature it cannot build (here: the feature's class is not registered): the
// surface must not stay in the scene without one, where it would be saved with the part yet be
// out of the user's reach.
TEST_F(AutoSurfacePageTest, ASurfaceTheHostGivesNoFeatureDoesNotStayInTheScene)
{
    OpenOnScan();
    Press(L"Preview");
    ASSERT_NE(m_Page->GetPreviewSurface(), nullptr);
    // The answer is queued beforehand, since the message appears inside Close and needs one at
    // once.
    Answer(IDOK);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    // Registered again straight after the close and ahead of the checks, so that a failure among
    // them cannot leave later tests without the classes.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    EXPECT_EQ(QuadSurfaceFeatures(), 0u);
    EXPECT_EQ(FreeformsInScene(), 0u);
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown().front().text, L"The freeform feature could not be created.");
    EXPECT_EQ(m_Page->GetPreviewSurface(), nullptr) << "the page let it go";
}

TEST_F(AutoSurfacePageTest, TheDeviationMapColoursTheCageByItsDistanceToTheScan)
{
    OpenOnScan();
    Press(L"Preview");
    ASSERT_FALSE(m_Page->GetPreviewBodies().empty());

    Set(L"Deviation", L"on");
    EXPECT_TRUE(m_Page->IsDeviationShown());
    // The map is worked out within the switch itself, so it is valid at once.
    EXPECT_TRUE(m_Page->IsDeviationValid());
    EXPECT_TRUE(Named(L"Tolerance (+/-)").IsEnabled());
    EXPECT_TRUE(Named(L"Edit colours ...").IsVisible());
    for (const CComPtr<IBody2>& body : m_Page->GetPreviewBodies())
        EXPECT_TRUE(cBody::FromInterface(body)->IsHidden());

    // The cage lies on the scan: every vertex takes the in-tolerance colour, brightened.
    std::uint8_t red = 0, green = 0, blue = 0;
    // Distance zero, with the default range of 5e-05 m and its fivefold, 2.5e-04 m, as the end of
    // the scale.
    theApp.m_ColourScheme.GetDeviationColour(0.0f, 5e-05, 2.5e-04, red, green, blue);
    // The same factor of 1.5 as for the bodies, but on bytes: 100 becomes 150, and 200 would be
    // 300 and stops at 255.
    const auto bright = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.5f)); };
    cMesh& mesh = m_Page->GetDeviationMesh();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        // Widened to int so that a failure prints the channels as numbers, not as characters.
        const std::array<int, 3> colour{v.red, v.green, v.blue}, inTolerance{bright(red), bright(green), bright(blue)};
        ASSERT_EQ(colour, inTolerance) << "vertex " << i;
    }

    // One vertex lifted far off the scan: nothing lies within the search range.
    mesh.GetVertex(0)->z = 0.01f;
    Set(L"Zero range tolerance", L"-1");
    // Typing a range only enables Apply; nothing is measured until it is pressed, and that
    // disables it again.
    EXPECT_TRUE(Named(L"Apply").IsEnabled());
    Press(L"Apply");
    EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), Page::kMinimumZeroRangeTolerance);
    // The raised value is written back, so the box shows the range really in use.
    EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), Page::kMinimumZeroRangeTolerance);
    EXPECT_FALSE(Named(L"Apply").IsEnabled());
    // Apply measures the existing mesh again instead of rebuilding it, so the lifted vertex keeps
    // its place and turns grey. The extra brackets keep the commas from splitting the macro's
    // arguments.
    EXPECT_EQ((std::array<int, 3>{mesh.GetVertex(0)->red, mesh.GetVertex(0)->green, mesh.GetVertex(0)->blue}),
              (std::array<int, 3>{75, 75, 75}));

    Set(L"Deviation", L"off");
    EXPECT_FALSE(m_Page->IsDeviationShown());
    for (const CComPtr<IBody2>& body : m_Page->GetPreviewBodies())
        EXPECT_FALSE(cBody::FromInterface(body)->IsHidden());
}

TEST_F(AutoSurfacePageTest, AZeroRangeIsRaisedToTheSmallestBand)
{
    OpenOnScan();
    // No preview has been made, so the range must be applied and raised even with no cage to
    // colour.
    Set(L"Deviation", L"on");
    Set(L"Zero range tolerance", L"0");
    Press(L"Apply");
    EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), Page::kMinimumZeroRangeTolerance);
}

TEST_F(AutoSurfacePageTest, EditedColoursAreStoredAndRecolourTheMap)
{
    OpenOnScan();
    Press(L"Preview");
    Set(L"Deviation", L"on");
    // A copy, not a reference: the edit below overwrites the entry, and the last line needs the
    // old colour to restore it.
    const ColorRGBA before = theApp.m_ColourScheme.GetColour(2);

    // The second swatch edited in the chooser, then OK.
    stAnswer pick;
    pick.button = 16005;
    // Answers are used up in the order they are asked for: the swatch, the colour chooser, then
    // OK. All three must be queued before the button is pressed, since the dialogs run inside that
    // press.
    m_Answers.Push(pick);
    m_Answers.Push(stAnswer{IDOK, {}, L"", RGB(1, 2, 3)});
    Answer(IDOK);
    Press(L"Edit colours ...");
    const ColorRGBA& edited = theApp.m_ColourScheme.GetColour(2);
    EXPECT_FLOAT_EQ(edited.r, 1 / 255.0f);
    EXPECT_FLOAT_EQ(edited.b, 3 / 255.0f);
    std::array<std::uint32_t, 7> stored{};
    // Holds the room available on the way in and the bytes read on the way out: seven colours of
    // four bytes make 28.
    DWORD length = sizeof(stored);
    ASSERT_TRUE(theApp.GetSettings()->GetBinary(L"Preferences", L"CompareColours", stored.data(), &length));
    EXPECT_EQ(length, 28u);
    EXPECT_EQ(std::memcmp(stored.data(), theApp.m_ColourScheme.GetPackedColours(), 28), 0);
    EXPECT_TRUE(m_Page->IsDeviationValid()) << "recoloured with the range in the box";
    theApp.m_ColourScheme.SetColour(2, before);
}

TEST_F(AutoSurfacePageTest, HostBodiesAreWeldedIntoOneMeshAndShownAgainAfterTheClose)
{
    std::vector<CComPtr<IBody2>> bodies;
    // The boxes span 0 to 0.01 and 0.01 to 0.02, so they meet in the face at x = 0.01.
    for (const double x : {0.0, 0.01})
        bodies.emplace_back(MakeHostObject<cBody>(BRepPrimAPI_MakeBox(gp_Pnt(x, 0, 0), 0.01, 0.01, 0.01).Shape()).p);
    // Both ways of closing must show the bodies again, and the second round also proves that the
    // page can be reopened after the first.
    for (const long reason : {swPropertyManagerPageClose_Okay, swPropertyManagerPageClose_Cancel})
    {
        m_Page->SetSourceBodies(bodies);
        // Without a target object the page has to make its mesh from the bodies set above, so both
        // calls come before Open.
        m_Page->SetTargetObject(nullptr, nullptr, L"");
        m_Page->Open();
        ASSERT_TRUE(m_Host->IsShown());
        for (const CComPtr<IBody2>& body : bodies)
            EXPECT_TRUE(cBody::FromInterface(body)->IsHidden());
        cMeshObject* welded = m_Page->GetTargetMesh();
        ASSERT_NE(welded, nullptr);
        EXPECT_NE(welded, m_Scan);
        // Two boxes sharing a face: its corners are welded, and the mesh is in metres.
        const tAlignedBBox<float>& box = welded->GetMesh()->GetBoundingBox();
        EXPECT_NEAR(box.max.x, 0.02f, 1e-6f);
        // Two separate boxes have 16 corners; merging the four pairs on the common face leaves 12.
        EXPECT_LT(welded->GetMesh()->GetVertexCount(), 16u);
        ASSERT_TRUE(Close(reason));
        for (const CComPtr<IBody2>& body : bodies)
            EXPECT_FALSE(cBody::FromInterface(body)->IsHidden());
        // The page gives its welded mesh up on closing, so the pointer taken above must not be
        // used from here on.
        EXPECT_EQ(m_Page->GetTargetMesh(), nullptr);
    }
    // One of the rounds ended in OK, but no preview had been run, so there was no surface to keep.
    EXPECT_EQ(FreeformsInScene(), 0u);
}

TEST_F(AutoSurfacePageTest, HelpOpensTheAutomaticSurfacingTopic)
{
    OpenOnScan();
    // Requests to open a page are recorded in a list that outlives the test, so it is emptied
    // before and after.
    ClearShellExecuteRequests();
    std::string error;
    ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
    ASSERT_EQ(ShellExecuteRequests().size(), 1u);
    // Only the topic is compared; the language that follows it may differ.
    EXPECT_NE(ShellExecuteRequests()[0].file.find(L"?what=autosurface&lang="), std::wstring::npos);
    ClearShellExecuteRequests();
}

TEST(AutoSurfaceDeviationDeal, VerticesAreDealtInTurn)
{
    cPointCloud cloud;
    for (int i = 0; i < 7; ++i)
        cloud.AddVertex(float(i), 0.0f, 0.0f, false, 0.0f);
    const std::vector<DeviationChunk> lists = DealVerticesInTurn(cloud, 3);
    ASSERT_EQ(lists.size(), 3u);
    // Vertex i goes to list i modulo 3, so vertex 4 lands in list 1. Seven vertices leave one
    // over, which makes the first list the longer one.
    const std::vector<std::vector<float>> expected = {{0, 3, 6}, {1, 4}, {2, 5}};
    for (std::size_t l = 0; l < 3; ++l)
    {
        std::vector<float> xs;
        // The lists hold pointers into the cloud, which must therefore outlive them. Each x equals
        // the vertex's index and so names it.
        for (const tVertex<float>* v : lists[l].vertices)
            xs.push_back(v->x);
        EXPECT_EQ(xs, expected[l]) << "list " << l;
    }
    cPointCloud empty;
    const std::vector<DeviationChunk> none = DealVerticesInTurn(empty, 4);
    // The number of lists is the number asked for, even when there is nothing to deal.
    ASSERT_EQ(none.size(), 4u);
    for (const DeviationChunk& list : none)
        EXPECT_TRUE(list.vertices.empty());
}

} // namespace
