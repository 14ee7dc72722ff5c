// The Unroll page driven through the host's page: activation state, the count and percentage
// boxes, the decimation and noise previews, the deviation map of the scan on its preview with its
// tolerance, and the commits on OK (a new mesh object with its feature, or the scan's own mesh
// replaced) with the scan's visibility and colours after every close.
#include "tests/support/meshbuilders.h"
#include "tests/zdforsw/shownpageaccess.h"
#include "tests/zdforsw/viewtest.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/unroll/cpmpunrollpage.h"

namespace
{

// A flat grid of columns x rows quads, two triangles each, `spacing` apart from `origin` in the
// x-y plane, with its own vertex colours.
std::unique_ptr<cMeshObject> MakeGrid(unsigned columns, unsigned rows, const tVector3d& origin = {},
                                      double spacing = 0.001)
{
    // Vertices lie row by row, (columns + 1) to a row, and triangles two per quad, so 40 x 50
    // quads give 4000 triangles. The tests below compute their indices from this layout. The last
    // argument, 40, comes back as the vertices' alpha in the deviation map test.
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildColouredGrid(*object->GetMesh(), columns, rows, origin, spacing, 40);
    return object;
}

// Opens the page on a scan that already belongs to the document. m_Scan is a plain pointer the
// document owns, while m_Page holds one COM reference that the fixture itself must give back.
class UnrollPageTest : public cPartDocumentTest, protected cShownPageAccess
{
protected:
    // prepare edits the scan before the page sees it.
    void Open(unsigned columns, unsigned rows, std::int32_t mode = 0,
              const std::function<void(cMeshObject&)>& prepare = nullptr)
    {
        // The scan stays in the unique_ptr until the document has accepted it. If
        // AddNewSceneObject fails, the assertion returns and the mesh is still freed; release()
        // comes only after success, so there is one owner at a time.
        std::unique_ptr<cMeshObject> scan = MakeGrid(columns, rows);
        if (prepare)
            prepare(*scan);
        ASSERT_TRUE(m_Document->AddNewSceneObject(scan.get()));
        m_Scan = scan.release();
        ASSERT_EQ(CComObject<CPMPUnrollPage>::CreateInstance(&m_Page), S_OK);
        // CreateInstance hands out an ATL object with a reference count of zero. This AddRef keeps
        // the page alive after the host closes it, so tests can still ask it for GetPreview()
        // then.
        m_Page->AddRef();
        // The mode and the target are both set before Open(), so the page is already configured
        // when its controls are first read.
        m_Page->SetMode(mode);
        m_Page->Show(m_Document->GetAddin());
        m_Page->SetTargetObject(m_Scan, nullptr, L"Scan");
        m_Page->Open();
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }
    void TearDown() override
    {
        // Null when Open() was not reached or when a test has already put the page away itself.
        // Destroy comes before Release because the fixture's reference may be the last one, and
        // both come before the base fixture takes its own things down.
        if (m_Page)
        {
            m_Page->Destroy();
            m_Page->Release();
        }
        cPartDocumentTest::TearDown();
    }

    void SetTolerance(const std::wstring& value)
    {
        // Typing the value and applying it are two steps on this page: the map is checked against
        // the new tolerance only after Apply.
        Set(CPMPUnrollPage::kIdTolerance, value);
        Press(CPMPUnrollPage::kIdApply);
    }
    // Several labels share one control id and are told apart by their index: under kIdLabel, 0 is
    // the current count and 1 the new one; under kIdValueLabel, 0 is the share in tolerance and 1
    // the range.
    std::wstring NewCount() const { return Control(CPMPUnrollPage::kIdLabel, 1)->Caption(); }
    std::wstring InTolerance() const { return Control(CPMPUnrollPage::kIdValueLabel, 0)->Caption(); }
    double Number(long id) const { return Control(id)->NumberValue(); }
    std::size_t MeshObjects() const
    {
        // The scene may hold objects of other classes, so only those that answer the query for the
        // mesh class are counted.
        std::size_t n = 0;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            n += object->Query(cMeshObject::ClassId) != nullptr;
        return n;
    }
    std::size_t MeshFeatures() const
    {
        // Counted by the name prefix, so a test should compare the number before and after a step
        // and not rely on an absolute figure.
        std::size_t n = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            n += feature->Name().starts_with(L"Mesh");
        return n;
    }

    cMeshObject* m_Scan = nullptr;
    CComObject<CPMPUnrollPage>* m_Page = nullptr;
};

} // namespace

TEST_F(UnrollPageTest, ActivationShowsTheCountsAndHidesTheAnalysis)
{
    // 40 x 50 quads of two triangles make 4000, and the boxes start at half of that: 2000
    // triangles, 50 percent.
    Open(40, 50);
    EXPECT_EQ(m_Host->Title(), L"Unroll");
    EXPECT_EQ(m_Host->Options(), CPMPUnrollPage::kPageOptions);
    EXPECT_EQ(Control(CPMPUnrollPage::kIdLabel, 0)->Caption(), L"Current number of triangles: 4000");
    EXPECT_EQ(NewCount(), L"New number of triangles: -");
    EXPECT_EQ(Number(CPMPUnrollPage::kIdTarget), 2000);
    EXPECT_EQ(Number(CPMPUnrollPage::kIdPercentage), 50);
    // The page keeps the float 1e-05 widened to double, which differs from the double 1e-05 by
    // about 2.6e-13. The exact comparison therefore needs the cast, and the box is compared within
    // 1e-12.
    EXPECT_EQ(m_Page->GetTolerance(), double(1e-05f)); // 9.99999974737875e-06
    EXPECT_NEAR(Number(CPMPUnrollPage::kIdTolerance), 1e-05, 1e-12);

    // The colour range reaches five times the tolerance to either side, converted to the
    // document's unit. The deviation map test passes the same factor of 5 to the colour scheme.
    const double c = m_Document->GetLengthUnitConversionFactor(9.99999974737875e-06) * 5.0;
    wchar_t range[128];
    std::swprintf(range, 128, L"Min: %.3f%ls / Max: %.3f%ls", -c, m_Document->GetLengthUnitString().c_str(), c,
                  m_Document->GetLengthUnitString().c_str());
    EXPECT_EQ(Control(CPMPUnrollPage::kIdValueLabel, 1)->Caption(), range);

    // With the deviation box off, the tolerance controls stay in view but disabled, while the
    // colour bar and its two value labels are hidden.
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdToleranceLabel)->IsEnabled());
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdTolerance)->IsEnabled());
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdApply)->IsEnabled());
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdBar)->IsVisible());
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdValueLabel, 0)->IsVisible());
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdValueLabel, 1)->IsVisible());
    EXPECT_EQ(Control(CPMPUnrollPage::kIdBar)->Bitmaps().size(), 2u);
}

TEST_F(UnrollPageTest, EachModeShowsItsGroupAndHelpTopic)
{
    struct stMode
    {
        std::int32_t mode;
        bool reductionShown;
        const wchar_t* topic;
    };
    for (const stMode& m : {stMode{0, true, L"what=decimation"}, stMode{1, false, L"what=smooth"}})
    {
        SCOPED_TRACE(m.mode);
        // Open() runs once per mode within one test, so each turn has to close and release its
        // page before the next one overwrites m_Page.
        Open(4, 4, m.mode);
        EXPECT_EQ(Group(L"Polygon Reduction")->IsVisible(), m.reductionShown);
        EXPECT_EQ(Group(L"Reduce Noise")->IsVisible(), !m.reductionShown);
        // Emptied before the press, so that the single request expected below can only come from
        // this Help button.
        ClearShellExecuteRequests();
        std::string error;
        ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
        ASSERT_EQ(ShellExecuteRequests().size(), 1u);
        EXPECT_NE(ShellExecuteRequests()[0].file.find(m.topic), std::wstring::npos);
        ClearShellExecuteRequests();
        ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Cancel, error)) << error;
        m_Page->Destroy();
        m_Page->Release();
        // Cleared so that TearDown does not destroy and release the page a second time. If an
        // assertion above ends the test early, the pointer is still set and TearDown does the
        // work.
        m_Page = nullptr;
    }
}

TEST_F(UnrollPageTest, TargetAndPercentageBoxesFollowEachOther)
{
    Open(40, 50); // 4000 triangles
    struct stEdit
    {
        long id;
        const wchar_t* value;
        double target;
        double percentage;
    };
    // An edit in one box rewrites the other, and both are held in range. 1000 of 4000 gives 25
    // percent; 5000 is cut to 4000, so 100; 0 percent is raised to 1, so 40 triangles; 150 is cut
    // to 100; 33 percent gives 1320.
    for (const stEdit& e :
         {stEdit{CPMPUnrollPage::kIdTarget, L"1000", 1000, 25}, stEdit{CPMPUnrollPage::kIdTarget, L"5000", 4000, 100},
          stEdit{CPMPUnrollPage::kIdPercentage, L"0", 40, 1}, stEdit{CPMPUnrollPage::kIdPercentage, L"150", 4000, 100},
          stEdit{CPMPUnrollPage::kIdPercentage, L"33", 1320, 33}})
    {
        Set(e.id, e.value);
        EXPECT_EQ(Number(CPMPUnrollPage::kIdTarget), e.target) << e.value;
        EXPECT_EQ(Number(CPMPUnrollPage::kIdPercentage), e.percentage) << e.value;
    }
}

TEST_F(UnrollPageTest, DecimationPreviewAndItsDeviationMap)
{
    // The default of 50 percent aims at 5000 of the 10000 triangles; the check below also accepts
    // a result one short of that.
    Open(100, 50); // 10000 triangles
    Press(CPMPUnrollPage::kIdPreview);
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    const std::wstring count = NewCount();
    EXPECT_TRUE(count == L"New number of triangles: 5000" || count == L"New number of triangles: 4999") << count;
    EXPECT_FALSE(m_Scan->IsVisible()) << "the page draws the preview in its place";

    // The decimated plane lies on the scan: every vertex in tolerance, in the brightened colour.
    Set(CPMPUnrollPage::kIdShowDeviation, L"on");
    EXPECT_TRUE(Control(CPMPUnrollPage::kIdTolerance)->IsEnabled());
    EXPECT_EQ(InTolerance(), L"In Tolerance: 100.000%");
    std::uint8_t red = 0, green = 0, blue = 0;
    // The expected colour is asked for at distance 0, with the page's own tolerance and five times
    // that as the end of the range, so the test follows the colour scheme instead of fixing its
    // values.
    theApp.m_ColourScheme.GetDeviationColour(0.0f, m_Page->GetTolerance(), 5.0 * m_Page->GetTolerance(), red, green,
                                             blue);
    // Half as bright again, capped before the cast: 100 becomes 150, 75 becomes 112 because the
    // cast drops the fraction, and 200 would be 300 and stays at 255. Alpha is not brightened.
    const auto bright = [](std::uint8_t c) { return std::uint8_t(std::min(255.0f, c * 1.5f)); };
    cMesh& scan = *m_Scan->GetMesh();
    // A sample of the 101 x 51 vertices. The step of 97 shares no factor with the row length of
    // 101, so the 54 samples fall in 54 different columns and do not run down one line of the
    // grid.
    for (unsigned i = 0; i < scan.GetVertexCount(); i += 97)
    {
        const tVertex<float>& v = *scan.GetVertex(i);
        ASSERT_EQ((std::array<int, 4>{v.red, v.green, v.blue, v.alpha}),
                  (std::array<int, 4>{bright(red), bright(green), bright(blue), 40}))
            << i;
    }

    // Tolerance 0 searches nothing: all grey 75 and 0 %.
    SetTolerance(L"0");
    EXPECT_EQ(InTolerance(), L"In Tolerance: 0.000%");
    EXPECT_FALSE(Control(CPMPUnrollPage::kIdApply)->IsEnabled()) << "Apply waits for the next edit";
    // The scan's own green is 20 and the map's grey is 75, so this one channel is enough to tell
    // the two apart.
    for (unsigned i = 0; i < scan.GetVertexCount(); i += 97)
        ASSERT_EQ(scan.GetVertex(i)->green, 75) << i;

    // Cancel: nothing committed, the scan shown again in its own colours.
    std::string error;
    ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Cancel, error)) << error;
    EXPECT_EQ(m_Page->GetPreview(), nullptr);
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_EQ(scan.GetTriangleCount(), 10000u);
    // 10, 20, 30 are the colours the grid was built with. The map was written into the scan's own
    // vertices, so closing the page has to put them back.
    for (unsigned i = 0; i < scan.GetVertexCount(); i += 97)
        ASSERT_EQ((std::array<int, 3>{scan.GetVertex(i)->red, scan.GetVertex(i)->green, scan.GetVertex(i)->blue}),
                  (std::array<int, 3>{10, 20, 30}))
            << i;
}

TEST_F(UnrollPageTest, ANewPreviewMakesTheShownMapStaleAndRecomputesIt)
{
    Open(20, 20);
    // The map is switched on before there is a preview to measure against. The switch stays on, so
    // the first preview computes the map without a further click.
    Set(CPMPUnrollPage::kIdShowDeviation, L"on");
    EXPECT_EQ(InTolerance(), L"") << "no preview, no figure";
    Press(CPMPUnrollPage::kIdPreview);
    EXPECT_TRUE(m_Page->IsDeviationComputed());
    EXPECT_EQ(InTolerance(), L"In Tolerance: 100.000%");
    Set(CPMPUnrollPage::kIdShowDeviation, L"off");
    Press(CPMPUnrollPage::kIdPreview);
    EXPECT_FALSE(m_Page->IsDeviationComputed()) << "a hidden map is left for later";
    // Showing the map again is what triggers the computation that the preview skipped while the
    // map was hidden.
    Set(CPMPUnrollPage::kIdShowDeviation, L"on");
    EXPECT_TRUE(m_Page->IsDeviationComputed());
}

TEST_F(UnrollPageTest, OkAddsTheResultAsItsOwnMeshFeature)
{
    Open(30, 30);
    // Taken before the commit, because the check afterwards is for exactly one feature more,
    // whatever the part already had.
    const std::size_t features = MeshFeatures();
    Set(CPMPUnrollPage::kIdSeparateFeature, L"on");
    Press(CPMPUnrollPage::kIdPreview);
    // Read while the page is open: closing lets go of the preview, as the cancel test shows, and
    // the number is needed for the committed object.
    const unsigned previewTriangles = m_Page->GetPreview()->GetMesh()->GetTriangleCount();
    std::string error;
    ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
    EXPECT_TRUE(m_Answers.Shown().empty()) << "no question for a new object";
    EXPECT_EQ(MeshObjects(), 2u);
    EXPECT_EQ(MeshFeatures(), features + 1);
    EXPECT_FALSE(m_Scan->IsVisible()) << "the new object stands in for the scan";
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 1800u);
    // With two mesh objects in the scene, checked above, the one that is not the scan must be the
    // result. The cast relies on the class query just before it.
    for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
    {
        if (object != m_Scan && object->Query(cMeshObject::ClassId))
        {
            EXPECT_EQ(static_cast<cMeshObject*>(object)->GetMesh()->GetTriangleCount(), previewTriangles);
        }
    }
}

TEST_F(UnrollPageTest, OkReplacesTheScanMeshOnlyAfterYes)
{
    Open(30, 30); // 1800 triangles
    // A tree built over the old triangles, as the background deviation leaves one.
    auto* old =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*m_Scan, cPointEvaluator::GetPropertyName()));
    ASSERT_NE(old, nullptr);
    // Builds the search tree over the 1800 triangles that OK will replace. Without this step the
    // query at the end would start from a fresh tree and could not show that the old one was
    // dropped.
    old->Evaluate(*m_Scan->GetMesh(), 0.0005f, false, 10);
    Set(CPMPUnrollPage::kIdTarget, L"600");
    Press(CPMPUnrollPage::kIdPreview);
    const unsigned previewTriangles = m_Page->GetPreview()->GetMesh()->GetTriangleCount();
    ASSERT_LT(previewTriangles, 1800u);

    std::string error;
    // The answer is queued first, because the message box is raised inside UserClose and has to
    // find its reply waiting.
    Answer(IDNO);
    EXPECT_FALSE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << "No keeps the page open";
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown()[0].title, L"ZYLDOR");
    EXPECT_EQ(m_Answers.Shown()[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 1800u);
    EXPECT_NE(m_Page->GetPreview(), nullptr);
    EXPECT_FALSE(m_Scan->IsVisible());

    Answer(IDYES);
    // Reset right before the close, so that the modified flag checked below can only have been set
    // by the commit.
    m_Scan->ClearModified();
    ASSERT_TRUE(m_Host->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
    // Fetched again after the commit and not kept from before, since OK puts another mesh in the
    // scan's place.
    cMesh& mesh = *m_Scan->GetMesh();
    EXPECT_EQ(mesh.GetTriangleCount(), previewTriangles);
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_TRUE(m_Scan->IsModified()) << "the part must save the new mesh";
    EXPECT_EQ(MeshObjects(), 1u);
    const tVertex<float>& first = *mesh.GetVertex(0);
    EXPECT_EQ((std::array<int, 3>{first.red, first.green, first.blue}), (std::array<int, 3>{10, 20, 30}))
        << "the scan's colours carried through the reduction";

    // A deviation query now answers with the new triangles.
    auto* evaluator =
        dynamic_cast<cPointEvaluator*>(cPointEvaluator::GetOrAttach(*m_Scan, cPointEvaluator::GetPropertyName()));
    ASSERT_NE(evaluator, nullptr);
    evaluator->Evaluate(mesh, 0.0005f, false, 10);
    // The point lies 0.001 above the flat grid, which spans 0 to 0.03 in x and y, so the nearest
    // point is straight below. The odd x and y keep it off the grid lines, where several triangles
    // would be equally near.
    const stClosestPoint hit = evaluator->FindClosest(tVector3f(0.0101f, 0.0102f, 0.001f));
    ASSERT_NE(hit.triangle, nullptr);
    // Compares addresses, not shapes: the triangle found must be an element of the mesh the scan
    // has now. A tree left from before the replacement would answer with a triangle that is not in
    // this list.
    bool own = false;
    for (unsigned i = 0; i < mesh.GetTriangleCount() && !own; ++i)
        own = mesh.GetTriangle(i) == hit.triangle;
    EXPECT_TRUE(own);
    EXPECT_NEAR(hit.distance, 0.001, 1e-6);
}

TEST_F(UnrollPageTest, NoiseReductionMovesOnlyWhatItMay)
{
    // A bumpy grid: smoothing moves interior vertices, never the border without the boundary box.
    Open(10, 10, 1);
    cMesh& scan = *m_Scan->GetMesh();
    // Heights of 0, 0.0002 and 0.0004 in turn. A row has 11 vertices, not a multiple of 3, so the
    // pattern shifts from row to row and each vertex differs in height from its neighbours in the
    // row.
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
        scan.GetVertex(i)->z = (i % 3) * 0.0002f;
    // The heights were written straight into the vertices, so the mesh is finished again before
    // the page copies and smooths it.
    scan.FinishMesh(true);
    Press(CPMPUnrollPage::kIdNoisePreview);
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    cMesh& preview = *m_Page->GetPreview()->GetMesh();
    // Vertices are compared by index below, which only makes sense while smoothing keeps their
    // number.
    ASSERT_EQ(preview.GetVertexCount(), scan.GetVertexCount());
    bool interiorMoved = false;
    for (unsigned r = 0; r <= 10; ++r)
        for (unsigned c = 0; c <= 10; ++c)
        {
            // Eleven vertices to a row of ten quads: row 5, column 5 is vertex 60. Rows and
            // columns 0 and 10 form the border.
            const unsigned i = r * 11 + c;
            const bool border = r == 0 || c == 0 || r == 10 || c == 10;
            const float dz = std::fabs(preview.GetVertex(i)->z - scan.GetVertex(i)->z);
            if (border)
            {
                EXPECT_LT(dz, 1e-7f) << i;
            }
            else
                interiorMoved = interiorMoved || dz > 1e-6f;
            EXPECT_FALSE(preview.GetVertex(i)->IsSelected()) << "the copy is left without a selection";
        }
    // One interior vertex that moves by more than 1e-6 is enough, since some may happen to sit at
    // their smoothed height already. The border, in contrast, is checked vertex by vertex.
    EXPECT_TRUE(interiorMoved);
    // Smoothing removes no triangles, so the reduction's count line keeps its dash.
    EXPECT_EQ(NewCount(), L"New number of triangles: -");
}

namespace
{

// The page drawing into the active view: a grid of 120 pixels square in the middle of a front view.
class UnrollPageDrawTest : public cViewTest, protected cShownPageAccess
{
protected:
    void SetUp() override
    {
        cViewTest::SetUp();
        tVector3d centre;
        double step = 0;
        ShowSmallFrontView(centre, step);
        // The grid starts five steps left of and below the centre and is ten steps wide, so the
        // view's centre pixel, the one the test reads, falls in the middle of the scan.
        std::unique_ptr<cMeshObject> scan = MakeGrid(10, 10, centre - tVector3d(5 * step, 5 * step, 0), step);
        ASSERT_TRUE(m_Document->AddNewSceneObject(scan.get()));
        m_Scan = scan.release();
        ASSERT_EQ(CComObject<CPMPUnrollPage>::CreateInstance(&m_Unroll), S_OK);
        m_Unroll->AddRef();
        m_Unroll->Show(m_Addin);
        m_Unroll->SetTargetObject(m_Scan, nullptr, L"Scan");
        m_Unroll->Open();
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }
    void TearDown() override
    {
        // Null when SetUp stopped before the page was created. The page goes before the view it
        // draws into is taken down.
        if (m_Unroll)
        {
            m_Unroll->Destroy();
            m_Unroll->Release();
        }
        cViewTest::TearDown();
    }

    cMeshObject* m_Scan = nullptr;
    CComObject<CPMPUnrollPage>* m_Unroll = nullptr;
};

} // namespace

TEST_F(UnrollPageDrawTest, PassZeroShowsThePreviewOrTheScanInItsDeviationColours)
{
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Unroll, 0))) << "nothing before a preview";
    Press(CPMPUnrollPage::kIdPreview);
    EXPECT_FALSE(IsBlack(CentreAfterDraw(*m_Unroll, 0)));
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Unroll, 1))) << "only pass 0";

    // The preview lies on the scan: the map is the in-tolerance colour, green on the default scale.
    Set(CPMPUnrollPage::kIdShowDeviation, L"on");
    // Only the order of the channels is checked, not exact values, so the test does not depend on
    // how the drawn colour is shaded.
    const std::array<int, 3> map = CentreAfterDraw(*m_Unroll, 0);
    EXPECT_GT(map[1], map[0]);
    EXPECT_GT(map[1], map[2]);

    // The fixture's reference keeps the page object alive after the close, so it can still be
    // asked to draw and must leave the centre black.
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Unroll, 0))) << "a closed page draws nothing";
}

TEST_F(UnrollPageTest, NoiseReductionOnTheSelectionOnlyMovesSelectedVerticesAndKeepsTheSelection)
{
    // Bumpy, with the triangles of the middle 4 x 4 quads selected.
    Open(10, 10, 1, [](cMeshObject& object) {
        cMesh& mesh = *object.GetMesh();
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->z = (i % 3) * 0.0002f;
        mesh.FinishMesh(true);
        for (unsigned r = 3; r < 7; ++r)
            for (unsigned c = 3; c < 7; ++c)
                for (unsigned k = 0; k < 2; ++k)
                    mesh.GetTriangle(2 * (r * 10 + c) + k)->Select();
        // The triangles were selected directly on the mesh, behind the object's back, so the
        // object is told that its status is out of date.
        object.InvalidateStatus();
    });
    ASSERT_TRUE(Control(CPMPUnrollPage::kIdSelectionOnly)->IsEnabled()) << "the scan has a selection";
    Set(CPMPUnrollPage::kIdSelectionOnly, L"on");
    Press(CPMPUnrollPage::kIdNoisePreview);
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    cMesh& scan = *m_Scan->GetMesh();
    cMesh& preview = *m_Page->GetPreview()->GetMesh();
    bool selectedMoved = false;
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
    {
        // Which vertices count as selected is read from the scan, not computed here. The preview
        // must agree with it on each vertex, unlike the run without the box, whose copy ends up
        // with no selection.
        const bool selected = scan.GetVertex(i)->IsSelected();
        EXPECT_EQ(preview.GetVertex(i)->IsSelected(), selected) << i;
        const float dz = std::fabs(preview.GetVertex(i)->z - scan.GetVertex(i)->z);
        if (selected)
            selectedMoved = selectedMoved || dz > 1e-6f;
        else
        {
            EXPECT_LT(dz, 1e-7f) << i;
        }
    }
    EXPECT_TRUE(selectedMoved);
}
