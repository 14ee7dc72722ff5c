// The Fit Surface page in the host on a paraboloid cap: the first fit and its deviation map at
// activation, what a second opening resets and keeps, the refit rules, the size search, the zero
// range, and what OK and Cancel leave in the part and on the scan.
#include "tests/zdforsw/scanfeaturetest.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRep_Tool.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/step/stepwriter.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "render/chwmeshrenderer.h"
#include "sceneobjects/document/cscene.h"
#include "tests/pagegeometry/paraboloidcap.h"
#include "tests/zdforsw/shownpageaccess.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{

using Page = CPMPFitSurfacePage;

// Opens the Fit Surface page through the add-in's command on a generated scan, works its controls
// as a user would, and reads the outcome from the page's fit result, the host's boxes and labels,
// and the scan's vertex colours. AddCap() has to come before Open(), which selects the scan by the
// name AddCap() registers. Opening already makes the first fit; after that a test changes boxes,
// presses buttons and closes the page. Lengths in the code are metres, so 0.0001 is 0.1 mm.
class FitSurfacePageTest : public cScanFeatureTest, protected cShownPageAccess
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
        m_Host = static_cast<cPropertyManagerPage*>(m_Page->GetHostPage());
        ASSERT_NE(m_Host, nullptr);
        // Removed so that activation has to write it back, which the first test checks. The switch
        // in the next line starts at 0 so that closing leaves the selection alone unless a test
        // turns it on.
        theApp.GetSettings()->DeleteValue(L"Preferences", L"FitSurfaceBoundaries");
        theApp.GetSettings()->SetInt(L"Preferences", L"FitSurfaceUnselectonClose", 0);
    }
    void TearDown() override
    {
        // Many tests end with the page still open, and a failed one can too; it is closed while
        // the base fixture is still up. The null check covers a SetUp() that stopped before the
        // host page was found.
        if (m_Host && m_Host->IsShown())
            Close(swPropertyManagerPageClose_Cancel);
        cScanFeatureTest::TearDown();
    }
    // A 60 x 60 mm cap of side x side vertices with its central 40 x 40 mm selected (or a cap of
    // 40 x 40 mm, all selected).
    void AddCap(unsigned side, double noise = 0.0, double halfWidth = 0.03)
    {
        m_Scan = new cMeshObject(ProcessorCount);
        stParaboloidCap cap;
        // The side counts vertices, so 61 over the default 60 mm gives a spacing of 1 mm. The
        // selection below reaches 0.02 from the centre either way, which is the 40 mm square; a
        // half width of 0.02 therefore selects the whole cap.
        cap.side = side;
        cap.noise = noise;
        cap.halfWidth = halfWidth;
        BuildParaboloidCap(*m_Scan->GetMesh(), cap);
        m_Selected = SelectCentralSquare(*m_Scan->GetMesh(), 0.02);
        m_Scan->InvalidateStatus();
        Register(m_Scan, L"scan", true);
    }
    void Open()
    {
        // A failed assertion here returns from Open() but not from the calling test, which runs
        // on. Several tests therefore assert the fit result again before they use it.
        Select({L"scan"});
        ASSERT_EQ(m_Addin->OnFitSurface(), S_OK);
        ASSERT_TRUE(m_Host->IsShown());
    }
    // The one label of id 22 whose caption starts with the text.
    std::wstring Label(const std::wstring& start)
    {
        // The page has several labels under this one id, so the start of the caption tells them
        // apart. Without a match the result is empty, which ShownPercentage() turns into -1.
        for (cPageControl* c : m_Host->Controls())
            if (c->Id() == Page::kValueLabelId && c->Caption().rfind(start, 0) == 0)
                return c->Caption();
        return {};
    }
    // Bodies with a shape: an empty new body does not count.
    std::size_t PartBodies() const
    {
        CComVariant bodies;
        m_Part->Geometry()->GetBodies(swAllBodies, false, &bodies);
        std::size_t built = 0;
        for (const CComPtr<IBody2>& body : ReadBodyArray(bodies))
            built += !cBody::FromInterface(body)->Shape().IsNull();
        return built;
    }
    // The share of selected scan vertices within the zero range, from the page's label.
    double ShownPercentage()
    {
        const std::wstring text = Label(L"Selected points in tolerance: ");
        // The prefix is 30 characters long with its final space, so the number starts at index 30,
        // and stod stops at whatever follows the digits. The -1 for a missing label fails the
        // checks that ask for a minimum.
        return text.empty() ? -1.0 : std::stod(text.substr(30));
    }
    // Looks at the U count alone, and gives 0 when there is no fit, which no expected size equals.
    unsigned ResultCount() const { return m_Page->GetFitResult() ? m_Page->GetFitResult()->countU : 0; }

    Page* m_Page = nullptr;
    cMeshObject* m_Scan = nullptr;
    unsigned m_Selected = 0;
};

} // namespace

TEST_F(FitSurfacePageTest, ActivationFitsAFiveByFiveSurfaceAndShowsItsDeviationMap)
{
    AddCap(225);
    // Makes sure the fit is tried on a large scan: 225 vertices a side are 224 cells, and with two
    // triangles each that is 224 x 224 x 2 = 100352.
    ASSERT_GE(m_Scan->GetMesh()->GetTriangleCount(), 100000u);
    Open();
    const ZD_Patch* fit = m_Page->GetFitResult();
    ASSERT_NE(fit, nullptr);
    EXPECT_EQ(fit->surface.GetGrid().GetWidth(), 5u);
    EXPECT_EQ(fit->surface.GetGrid().GetHeight(), 5u);
    EXPECT_GT(m_Page->GetHostEvaluationCount(), 0u) << "the host evaluated the approximation";
    EXPECT_EQ(m_Page->GetPreviewMesh().GetVertexCount(), Page::kPreviewResolution * Page::kPreviewResolution);

    EXPECT_EQ(Named(L"8").NumberValue(), 5);
    EXPECT_EQ(Named(L"9").NumberValue(), 5);
    EXPECT_EQ(Named(L"10").NumberValue(), 10);
    EXPECT_EQ(Named(L"12").Current(), 0);
    EXPECT_EQ(Named(L"13").SliderPosition(), 1);
    EXPECT_DOUBLE_EQ(Named(L"25").NumberValue(), 0.0001);
    EXPECT_TRUE(Named(L"Deviation").IsChecked());
    // The zero range is kept in single precision, where 5e-05 becomes about 4.99999987e-05.
    // EXPECT_DOUBLE_EQ allows only four units in the last place, so a plain 5e-05 would fail. The
    // target in box 25 is not rounded like this.
    EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), double(5e-05f));
    EXPECT_TRUE(Named(L"Zero range tolerance").IsEnabled());
    EXPECT_FALSE(Named(L"Apply").IsEnabled());
    const std::wstring unit = m_Document->GetLengthUnitString();
    EXPECT_EQ(Label(L"Min:"), L"Min: -0.250" + unit + L" / Max: 0.250" + unit);
    std::int32_t boundaries = -1;
    EXPECT_TRUE(theApp.GetSettings()->GetInt(L"Preferences", L"FitSurfaceBoundaries", boundaries));
    EXPECT_EQ(boundaries, 0) << "written back when missing";

    // The map: the cap is held within 0.05 mm, the unselected vertices are plain grey.
    ASSERT_TRUE(m_Page->IsDeviationShown());
    EXPECT_TRUE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    EXPECT_GT(ShownPercentage(), 99.0);
    cMesh& mesh = *m_Scan->GetMesh();
    // Grey is counted among unselected vertices only, so the equality below holds just when each
    // of them has the colour 50, 50, 50.
    unsigned grey = 0, selected = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        selected += v.IsSelected();
        grey += !v.IsSelected() && v.red == 50 && v.green == 50 && v.blue == 50;
    }
    EXPECT_EQ(grey, mesh.GetVertexCount() - selected);
    EXPECT_EQ(m_Page->GetPreviewColour(),
              ColorToRGB(m_Document->GetScene().GetSurfaceDrawOptions()->GetFrontColor()->r,
                         m_Document->GetScene().GetSurfaceDrawOptions()->GetFrontColor()->g,
                         m_Document->GetScene().GetSurfaceDrawOptions()->GetFrontColor()->b));
}

TEST_F(FitSurfacePageTest, ReopeningResetsTheSurfaceSettingsButKeepsSmoothnessAndTarget)
{
    AddCap(61);
    Open();
    // Each value differs from what a first opening shows, so that the second opening can tell a
    // setting that was reset from one that was kept.
    Set(L"8", L"7");
    Set(L"9", L"8");
    Set(L"10", L"30");
    Set(L"12", L"#2");
    Set(L"13", L"3");
    Set(L"25", L"0.0005");
    Set(L"Zero range tolerance", L"0.0002");
    EXPECT_TRUE(Named(L"Apply").IsEnabled());
    // The typed zero range reaches the page only with this press. The Cancel that follows does not
    // take back the smoothness or the target either, as the last two checks show.
    Press(L"Apply");
    EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), double(0.0002f));
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    Open();
    EXPECT_EQ(Named(L"8").NumberValue(), 5);
    EXPECT_EQ(Named(L"9").NumberValue(), 5);
    EXPECT_EQ(Named(L"10").NumberValue(), 10);
    EXPECT_EQ(Named(L"12").Current(), 0);
    EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), double(5e-05f));
    EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), double(5e-05f));
    EXPECT_EQ(Named(L"13").SliderPosition(), 3);
    EXPECT_DOUBLE_EQ(Named(L"25").NumberValue(), 0.0005);
}

TEST_F(FitSurfacePageTest, PreviewRefitsWithTheBoxesAndKeepsTheFrameForSmoothness)
{
    AddCap(61);
    Open();
    const ZD_Patch* fit = m_Page->GetFitResult();
    ASSERT_NE(fit, nullptr);
    // A count of 2 is what the box allows; the fit takes 3.
    Set(L"8", L"2");
    EXPECT_EQ(ResultCount(), 5u) << "typing alone does not refit";
    Press(L"Preview");
    EXPECT_EQ(ResultCount(), 3u);
    EXPECT_EQ(m_Page->GetFitResult()->surface.GetGrid().GetWidth(), 3u);
    EXPECT_EQ(m_Page->GetFitResult(), fit) << "the refit works on the same patch";

    // The same frame after a smoothness change (moved by hand to tell), a new one for an orientation.
    ZD_Patch& patch = const_cast<ZD_Patch&>(*m_Page->GetFitResult());
    // Moves the base plane 0.1 mm along its normal inside the page's own patch. A refit that
    // worked out a new frame would lose this origin, so finding it again proves that the frame was
    // reused.
    const tVector3d marked = patch.basePlane.GetOrigin() + patch.basePlane.GetNormal() * 1e-04;
    patch.basePlane.Set(marked, patch.basePlane.GetNormal(), patch.basePlane.GetXDirection(),
                        patch.basePlane.GetWidth(), patch.basePlane.GetHeight());
    Set(L"13", L"4");
    Press(L"Preview");
    ASSERT_NE(m_Page->GetFitResult(), nullptr);
    EXPECT_EQ(m_Page->GetFitResult()->basePlane.GetOrigin(), marked);
    EXPECT_EQ(m_Page->GetFitResult()->smoothness, 4);
    Set(L"12", L"#2");
    EXPECT_EQ(m_Page->GetFitResult()->basePlane.GetOrigin(), marked) << "the combo box alone does not refit";
    std::string error;
    // Uses the preview button of the page frame, where the steps above press the Preview control
    // on the page; both have to refit.
    ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Preview, error)) << error;
    ASSERT_NE(m_Page->GetFitResult(), nullptr);
    EXPECT_NE(m_Page->GetFitResult()->basePlane.GetOrigin(), marked);
    EXPECT_EQ(m_Page->GetFitResult()->basePlane.GetNormal(), tVector3d(0, 0, 1)) << "Front Plane (OXY)";
}

TEST_F(FitSurfacePageTest, FindBestUVWritesTheFirstSizeThatMeetsTheTarget)
{
    AddCap(61, 1e-06);
    Open();
    // The zero range is the target after any raising, in single precision. A size of 0 means that
    // the test does not fix the result and checks just the limits of 3 and 10.
    const struct
    {
        const wchar_t* target;
        double zeroRange;
        unsigned size;
    } cases[] = {
        // A 1 mm target: 3 x 3 already holds the cap.
        {L"0.001", double(0.001f), 3},
        // Zero is raised to the smallest target, written back.
        {L"0", double(1e-05f), 0},
    };
    for (const auto& c : cases)
    {
        Set(L"25", c.target);
        // The search also makes the target the zero range. The percentage on the label is then
        // measured against the target, which is what lets the check of 95 percent below judge the
        // size found.
        Press(L"Find best U and V");
        EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), c.zeroRange) << c.target;
        EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), c.zeroRange) << c.target;
        ASSERT_NE(m_Page->GetFitResult(), nullptr) << c.target;
        const unsigned n = ResultCount();
        if (c.size)
        {
            EXPECT_EQ(n, c.size) << c.target;
        }
        EXPECT_GE(n, 3u);
        EXPECT_LE(n, 10u);
        EXPECT_EQ(Named(L"8").NumberValue(), n) << c.target;
        EXPECT_EQ(Named(L"9").NumberValue(), n) << c.target;
        // The size found meets the target, unless the search ran out of sizes.
        if (n < 10)
        {
            EXPECT_GT(ShownPercentage(), 95.0) << c.target;
        }
    }
    // Depends on the case with target 0 being the last: its raised value is what the box still
    // shows.
    EXPECT_DOUBLE_EQ(Named(L"25").NumberValue(), 1e-05);
}

TEST_F(FitSurfacePageTest, FindBestUVEndsAtTenWhenNoSizeMeetsTheTarget)
{
    // Noise of 0.2 mm: hardly any vertex lies within 0.01 mm of any surface.
    AddCap(41, 0.0002);
    Open();
    Set(L"25", L"0.00001");
    Press(L"Find best U and V");
    EXPECT_EQ(ResultCount(), 10u);
    EXPECT_EQ(Named(L"8").NumberValue(), 10);
    EXPECT_LT(ShownPercentage(), 95.0);
}

TEST_F(FitSurfacePageTest, ApplyTakesAPositiveZeroRangeRoundedToSinglePrecision)
{
    AddCap(41);
    Open();
    // A positive entry is only rounded, while zero and negative ones become 1e-07. The page
    // divides by this range when it colours the vertices, so it must not reach zero.
    const struct
    {
        const wchar_t* typed;
        double stored;
    } cases[] = {{L"0.00012", double(0.00012f)}, {L"-0.5", double(1e-07f)}, {L"0", double(1e-07f)}};
    for (const auto& c : cases)
    {
        Set(L"Zero range tolerance", c.typed);
        ASSERT_TRUE(Named(L"Apply").IsEnabled()) << c.typed;
        Press(L"Apply");
        EXPECT_FALSE(Named(L"Apply").IsEnabled()) << c.typed;
        EXPECT_DOUBLE_EQ(m_Page->GetZeroRangeTolerance(), c.stored) << c.typed;
        EXPECT_TRUE(m_Page->IsDeviationUpToDate()) << c.typed;
        // Every measured vertex has a colour of the scale, never the result of a division by zero.
        EXPECT_GE(ShownPercentage(), 0.0) << c.typed;
    }
    EXPECT_DOUBLE_EQ(Named(L"Zero range tolerance").NumberValue(), 1e-07);
}

TEST_F(FitSurfacePageTest, TheDeviationSwitchTakesTheColoursAndTheAnalysisControlsAway)
{
    AddCap(41);
    Open();
    Set(L"Deviation", L"off");
    EXPECT_FALSE(m_Page->IsDeviationShown());
    EXPECT_FALSE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    EXPECT_FALSE(Named(L"Zero range tolerance").IsEnabled());
    EXPECT_FALSE(Named(L"Tolerance (+/-)").IsEnabled());
    EXPECT_FALSE(Named(L"Edit colours ...").IsVisible());
    EXPECT_FALSE(Named(L"Inspection bar").IsVisible());
    Set(L"Deviation", L"on");
    EXPECT_TRUE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    EXPECT_TRUE(Named(L"Edit colours ...").IsVisible());
}

TEST_F(FitSurfacePageTest, OkMakesOneSurfaceBodyAndCancelNone)
{
    AddCap(41);
    // Cancel has to go first. A body made by OK stays in the part, so in the other order the count
    // after Cancel would be 1 instead of 0.
    for (const long reason : {swPropertyManagerPageClose_Cancel, swPropertyManagerPageClose_Okay})
    {
        Open();
        ASSERT_NE(m_Page->GetFitResult(), nullptr);
        ASSERT_TRUE(Close(reason));
        EXPECT_EQ(PartBodies(), reason == swPropertyManagerPageClose_Okay ? 1u : 0u) << reason;
        EXPECT_FALSE(m_Page->IsActive());
        EXPECT_EQ(m_Page->GetFitResult(), nullptr);
        EXPECT_EQ(m_Page->GetPreviewMesh().GetVertexCount(), 0u);
        EXPECT_FALSE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors))
            << "the scan shows its own colours";
        EXPECT_EQ(m_Page->GetTargetMesh(), nullptr);
    }
    long faces = 0;
    ASSERT_NE(m_Page->GetCreatedBody(), nullptr);
    m_Page->GetCreatedBody()->GetFaceCount(&faces);
    EXPECT_EQ(faces, 1);
    EXPECT_TRUE(m_Scan->HasSelection()) << "unchecked: the selection stays";
}

TEST_F(FitSurfacePageTest, UnselectOnCloseClearsEveryTriangleAndVertexAndIsRemembered)
{
    AddCap(41);
    // A disabled triangle that is selected all the same: clearing must reach it too, which the
    // flag check over all triangles confirms.
    SetTriangleEnabled(m_Scan->GetMesh()->GetTriangle(0), false);
    m_Scan->GetMesh()->GetTriangle(0)->Select();
    Open();
    EXPECT_FALSE(Named(L"Unselect mesh on close").IsChecked());
    Set(L"Unselect mesh on close", L"on");
    // Read before the page closes, so the preference has to be written when the box is checked,
    // not on OK.
    std::int32_t stored = 0;
    EXPECT_TRUE(theApp.GetSettings()->GetInt(L"Preferences", L"FitSurfaceUnselectonClose", stored));
    EXPECT_EQ(stored, 1);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    cMesh& mesh = *m_Scan->GetMesh();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        ASSERT_EQ(mesh.GetTriangle(i)->flags & cMeshTriangle::FlagSelected, 0) << "triangle " << i;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        ASSERT_FALSE(mesh.GetVertex(i)->IsSelected()) << "vertex " << i;
    EXPECT_EQ(PartBodies(), 1u);
}

TEST_F(FitSurfacePageTest, HelpOpensTheFitSurfaceTopic)
{
    AddCap(21);
    Open();
    // Empties the record of requests so that the single one expected below can only come from
    // Help.
    ClearShellExecuteRequests();
    std::string error;
    ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
    ASSERT_EQ(ShellExecuteRequests().size(), 1u);
    EXPECT_NE(ShellExecuteRequests()[0].file.find(L"?what=fitsurface&lang="), std::wstring::npos);
    ClearShellExecuteRequests();
}

TEST_F(FitSurfacePageTest, OkOnAWholeCapGivesAStepFileWithOneBSplineFaceNearEveryVertex)
{
    AddCap(101, 5e-06, 0.02);
    ASSERT_EQ(m_Selected, m_Scan->GetMesh()->GetTriangleCount());
    Open();
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    const std::filesystem::path step = std::filesystem::temp_directory_path() / "zyldor-fitsurface-cap.step";
    std::string error;
    ASSERT_TRUE(WriteStepFile(step, static_cast<cPartGeometry*>(m_Part->Geometry())->StepContents(), &error)) << error;

    // Read back as another CAD system would, in its millimetres.
    STEPControl_Reader reader;
    ASSERT_EQ(reader.ReadFile(step.string().c_str()), IFSelect_RetDone);
    ASSERT_GT(reader.TransferRoots(), 0);
    // Can go already, since the transfer has built the shapes in memory and the file is not read
    // again.
    std::filesystem::remove(step);
    // The part's reference planes come as plane faces beside it.
    int bsplines = 0;
    TopoDS_Face face;
    for (TopExp_Explorer it(reader.OneShape(), TopAbs_FACE); it.More(); it.Next())
        if (BRepAdaptor_Surface(TopoDS::Face(it.Current())).GetType() == GeomAbs_BSplineSurface)
        {
            ++bsplines;
            face = TopoDS::Face(it.Current());
        }
    ASSERT_EQ(bsplines, 1);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double u1, u2, v1, v2;
    surface->Bounds(u1, u2, v1, v2);
    GeomAPI_ProjectPointOnSurf projection;
    // The bounds keep the projection on the fitted patch, so a vertex is not measured against an
    // extension of the surface beyond its edges.
    projection.Init(surface, u1, u2, v1, v2, Precision::Confusion());
    double largest = 0.0;
    cMesh& mesh = *m_Scan->GetMesh();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        // The scan is in metres and the shape read back in millimetres: a vertex at x = 0.02 is
        // projected from 20.
        projection.Perform(gp_Pnt(v.x * 1000.0, v.y * 1000.0, v.z * 1000.0));
        ASSERT_GT(projection.NbPoints(), 0) << "vertex " << i;
        largest = std::max(largest, projection.LowerDistance());
    }
    EXPECT_LT(largest, 0.05) << "millimetres";
}

TEST_F(FitSurfacePageTest, ARefitThatMakesNoSurfaceShowsNoneRatherThanTheOldOne)
{
    AddCap(21);
    Open();
    ASSERT_NE(m_Page->GetFitResult(), nullptr);
    // More control points than selected vertices.
    Set(L"8", L"400");
    // With 400 in both boxes the fit would need 160000 control points, while the whole cap has 21
    // x 21 = 441 vertices.
    Set(L"9", L"400");
    Press(L"Preview");
    EXPECT_EQ(m_Page->GetFitResult(), nullptr);
    EXPECT_EQ(m_Page->GetPreviewMesh().GetVertexCount(), 0u);
    // The message box is answered by script, so the answer is queued before the close that raises
    // it. The script points at this local queue and is taken away again before the queue goes out
    // of scope.
    cAnswerQueue answers;
    stAnswer ok;
    ok.button = IDOK;
    answers.Push(ok);
    SetAnswerScript(&answers);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    SetAnswerScript(nullptr);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text,
              L"No surface was created: the selected scan holds too few usable points for a surface fit.");
    EXPECT_EQ(PartBodies(), 0u);
}

TEST_F(FitSurfacePageTest, ABodyTheHostDoesNotMakeIsReportedAndTheSelectionStays)
{
    AddCap(21);
    Open();
    ASSERT_NE(m_Page->GetFitResult(), nullptr);
    // Knots that decrease: no B-spline the host will make.
    std::vector<double>& knots = const_cast<ZD_Patch*>(m_Page->GetFitResult())->surface.m_knotsU;
    std::reverse(knots.begin(), knots.end());
    // Switched on so that the selection would be cleared by a successful OK. That it is still
    // there at the end shows that the failure held the clearing back.
    Set(L"Unselect mesh on close", L"on");
    cAnswerQueue answers;
    stAnswer ok;
    ok.button = IDOK;
    answers.Push(ok);
    SetAnswerScript(&answers);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    SetAnswerScript(nullptr);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"The surface could not be created in the part.");
    EXPECT_EQ(PartBodies(), 0u);
    EXPECT_TRUE(m_Scan->HasSelection());
}
