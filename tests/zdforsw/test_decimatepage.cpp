// The Mesh Tools page driven through the host's page: its groups and controls, the modes, the
// count and percentage boxes, the tolerance and colours of the deviation map, the four previews
// and the commits on OK, with the scan's geometry, visibility and colours after every close.
#include "tests/support/meshbuilders.h"
#include "tests/zdforsw/shownpageaccess.h"
#include "tests/zdforsw/viewtest.h"

#include <GL/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

#include "appkernel/core/system/processorcount.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/shell.h"
#include "primitives/shapes/zdcylinder.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/primitivesurfaces.h"

namespace
{

using Page = CPMPDecimatePage;

// A flat grid of columns x rows quads, two triangles each, 1 mm apart, with its own colours.
std::unique_ptr<cMeshObject> MakeGrid(unsigned columns, unsigned rows)
{
    // A grid has (columns + 1) x (rows + 1) vertices and 2 x columns x rows triangles, so 10 x 10
    // gives 121 and 200. The tests below rely on these numbers.
    auto object = std::make_unique<cMeshObject>(ProcessorCount);
    meshtest::BuildColouredGrid(*object->GetMesh(), columns, rows, {}, 0.001, 0);
    return object;
}

class DecimatePageTest : public cPartDocumentTest, protected cShownPageAccess
{
protected:
    void Open(unsigned columns, unsigned rows, std::int32_t mode = Page::ModeDecimate)
    {
        std::unique_ptr<cMeshObject> scan = MakeGrid(columns, rows);
        // The unique_ptr still owns the scan during this call and gives it up only afterwards, so
        // a failed assertion frees it here, while after success the document's scene holds it.
        ASSERT_TRUE(m_Document->AddNewSceneObject(scan.get()));
        m_Scan = scan.release();
        m_Page = m_Addin->FindPage<Page>();
        ASSERT_NE(m_Page, nullptr);
        // Indexed by the mode, so the order must follow the mode values 0 to 3; another mode would
        // read past the end.
        static constexpr const wchar_t* kTitles[] = {L"Decimate", L"Reduce Noise", L"Unroll", L"Scale"};
        // Target and mode are set before the page opens, since opening fills the boxes and labels
        // from the scan and, in Unroll, looks for a cylinder.
        m_Page->SetTargetObject(m_Scan, nullptr, L"Scan");
        m_Page->ShowInMode(kTitles[mode]);
        m_Page->SetMode(mode);
        ASSERT_TRUE(m_Page->Open());
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }

    double Number(long id) const { return Control(id)->NumberValue(); }
    // Several labels share one id and are told apart by their index: 0 is the current count and 1
    // the new one. The two value labels below work the same way.
    std::wstring NewCount() const { return Control(Page::kIdLabel, 1)->Caption(); }
    std::wstring InTolerance() const { return Control(Page::kIdValueLabel, 0)->Caption(); }
    std::wstring Range() const { return Control(Page::kIdValueLabel, 1)->Caption(); }
    std::size_t MeshFeatures() const
    {
        std::size_t n = 0;
        for (const CComPtr<cFeature>& feature : m_Part->Features().All())
            n += feature->Name().starts_with(L"Mesh");
        return n;
    }
    // Finds meshes a commit added to the scene. The scan itself is left out by address, and the
    // class query before the cast makes the static_cast valid.
    std::vector<cMeshObject*> OtherMeshes() const
    {
        std::vector<cMeshObject*> found;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (object != m_Scan && object->Query(cMeshObject::ClassId))
                found.push_back(static_cast<cMeshObject*>(object));
        return found;
    }
    // Compares exact channel values with the 10, 20, 30 the scan carries from MakeGrid. One
    // differing vertex is enough for false, so the result also tells whether the deviation map has
    // been painted over the scan.
    bool ScanHasOwnColours() const
    {
        const cMesh& mesh = *m_Scan->GetMesh();
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        {
            const tVertex<float>& v = *mesh.GetVertex(i);
            if (v.red != 10 || v.green != 20 || v.blue != 30)
                return false;
        }
        return true;
    }

    // A plain pointer without ownership, set once the document has taken the scan over.
    cMeshObject* m_Scan = nullptr;
    Page* m_Page = nullptr;
};

} // namespace

TEST_F(DecimatePageTest, HoldsItsSixGroupsAndThirtyFourControlsWithTheirRanges)
{
    Open(10, 10);
    std::vector<std::wstring> captions;
    std::vector<long> ids;
    for (const CComPtr<cPageGroup>& group : m_Host->Groups())
    {
        captions.push_back(group->Caption());
        ids.push_back(group->Id());
        EXPECT_TRUE(group->IsExpanded());
    }
    EXPECT_EQ(captions, (std::vector<std::wstring>{L"Polygon Reduction", L"Reduce Noise", L"Unroll", L"Scale",
                                                   L"Analysis", L"Options"}));
    // Group ids are not unique, as three groups carry the id 3. Groups therefore have to be told
    // apart by caption or position.
    EXPECT_EQ(ids, (std::vector<long>{1, 3, 3, 3, 2, 0}));
    EXPECT_EQ(m_Host->Controls().size(), 34u);
    EXPECT_EQ(m_Host->Options(), Page::kPageOptions);

    // A value below and one above the box's range, with the limits they must be held at. For the
    // target count, 3 becomes 4 and 2e8 becomes 1e8.
    struct stRange
    {
        long id;
        double below, lowest, above, highest;
    };
    for (const stRange r : {stRange{Page::kIdTargetCount, 3, 4, 2e8, 1e8}, stRange{Page::kIdPercentage, 0, 1, 150, 100},
                            stRange{Page::kIdScale, 0, 1e-5, 2e8, 1e8}, stRange{Page::kIdScaleX, -1, 1e-5, 2e8, 1e8},
                            stRange{Page::kIdScaleY, 0, 1e-5, 2e8, 1e8}, stRange{Page::kIdScaleZ, 0, 1e-5, 2e8, 1e8},
                            stRange{Page::kIdTolerance, -1, 0, 2e8, 1e8}, stRange{Page::kIdIterations, 0, 1, 11, 10}})
    {
        EXPECT_EQ(Control(r.id)->Clamped(r.below), r.lowest) << r.id;
        EXPECT_EQ(Control(r.id)->Clamped(r.above), r.highest) << r.id;
    }
    EXPECT_TRUE(Control(Page::kIdCylinder)->Accepts(swSelFACES));
    EXPECT_TRUE(Control(Page::kIdCylinder)->SingleEntity());
    EXPECT_EQ(Control(Page::kIdBar)->Bitmaps().size(), 2u);
}

TEST_F(DecimatePageTest, EachModeShowsItsGroupsTitleAndHelpTopic)
{
    struct stMode
    {
        std::int32_t mode;
        const wchar_t* title;
        std::array<bool, 6> shown; // in group order
        const wchar_t* topic;
    };
    // Options is shown in all four modes and Analysis only in the first two, so the deviation map
    // is not offered for Unroll and Scale.
    for (const stMode& m : {stMode{0, L"Decimate", {true, false, false, false, true, true}, L"what=decimation"},
                            stMode{1, L"Reduce Noise", {false, true, false, false, true, true}, L"what=smooth"},
                            stMode{2, L"Unroll", {false, false, true, false, false, true}, L"what=unrollmesh"},
                            stMode{3, L"Scale", {false, false, false, true, false, true}, L"what=scalemesh"}})
    {
        SCOPED_TRACE(m.title);
        Open(4, 4, m.mode);
        EXPECT_EQ(m_Host->Title(), m.title);
        for (std::size_t g = 0; g < 6; ++g)
            EXPECT_EQ(m_Host->Groups()[g]->IsVisible(), m.shown[g]) << g;
        ClearShellExecuteRequests();
        std::string error;
        ASSERT_TRUE(m_Host->PressPageButton(ePageButton::Help, error)) << error;
        ASSERT_EQ(ShellExecuteRequests().size(), 1u);
        EXPECT_NE(ShellExecuteRequests()[0].file.find(m.topic), std::wstring::npos);
        ClearShellExecuteRequests();
        // Closing ends the round, so the next one can open the page with a fresh scan in its own
        // mode; the scans of earlier rounds stay in the document.
        ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    }
}

TEST_F(DecimatePageTest, AFreshPageShowsTheAnalysisOffAndTheUniformScale)
{
    Open(25, 20); // 1000 triangles
    EXPECT_EQ(Control(Page::kIdLabel, 0)->Caption(), L"Current number of triangles: 1000");
    // Before a preview there is no new count, so the second label repeats the first one's text,
    // "Current" included; it changes to "New number of triangles" once a preview exists.
    EXPECT_EQ(NewCount(), L"Current number of triangles: 1000");
    EXPECT_TRUE(Control(Page::kIdShowDeviation)->IsEnabled());
    EXPECT_FALSE(Control(Page::kIdShowDeviation)->IsChecked());
    for (long id : {Page::kIdToleranceLabel, Page::kIdTolerance})
    {
        EXPECT_TRUE(Control(id)->IsVisible()) << id;
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    }
    EXPECT_FALSE(Control(Page::kIdApply)->IsEnabled());
    for (cPageControl* hidden : {Control(Page::kIdBar), Control(Page::kIdValueLabel, 0),
                                 Control(Page::kIdValueLabel, 1), Control(Page::kIdEditColours)})
        EXPECT_FALSE(hidden->IsVisible());
    const std::wstring unit = m_Document->GetLengthUnitString(); // the part is in millimetres
    // The range is five times the tolerance on both sides: 1e-05 m is 0.01 mm, which gives 0.050
    // mm.
    EXPECT_EQ(Range(), L"Min: -0.050" + unit + L" / Max: 0.050" + unit);
    // The tolerance passes through a float, and 1e-05f widened to double is not the same number as
    // 1e-05. The exact comparison needs the same conversion.
    EXPECT_EQ(m_Page->GetTolerance(), double(1e-05f));
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));

    Open(4, 4, Page::ModeScale);
    for (long id : {Page::kIdScaleLabel, Page::kIdScale})
        EXPECT_TRUE(Control(id)->IsEnabled()) << id;
    for (long id : {Page::kIdScaleXLabel, Page::kIdScaleX, Page::kIdScaleYLabel, Page::kIdScaleY, Page::kIdScaleZLabel,
                    Page::kIdScaleZ})
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    EXPECT_EQ(Number(Page::kIdScale), 1.0);
    // Non-uniform scaling swaps which boxes are enabled, the single factor against the three axes,
    // but hides none of them.
    Set(Page::kIdNonUniform, L"on");
    EXPECT_FALSE(Control(Page::kIdScale)->IsEnabled());
    EXPECT_TRUE(Control(Page::kIdScaleZ)->IsEnabled());
    for (long id : {Page::kIdScaleLabel, Page::kIdScale, Page::kIdScaleX, Page::kIdScaleZLabel})
        EXPECT_TRUE(Control(id)->IsVisible()) << id;
}

TEST_F(DecimatePageTest, CountAndPercentageFollowEachOther)
{
    Open(25, 20); // 1000 triangles
    EXPECT_EQ(Number(Page::kIdTargetCount), 500);
    EXPECT_EQ(Number(Page::kIdPercentage), 50);
    struct stEdit
    {
        long id;
        const wchar_t* value;
        double count, percent;
    };
    // The edits build on one another, on 1000 triangles. 333 gives 33 percent without pulling the
    // count back to 330; 0 is held at 1 percent, so 10 triangles; 5000 is within the box's own
    // range but is held at the scan's 1000.
    for (const stEdit& e : {stEdit{Page::kIdPercentage, L"33", 330, 33}, stEdit{Page::kIdTargetCount, L"333", 333, 33},
                            stEdit{Page::kIdPercentage, L"0", 10, 1}, stEdit{Page::kIdPercentage, L"150", 1000, 100},
                            stEdit{Page::kIdTargetCount, L"5000", 1000, 100}})
    {
        Set(e.id, e.value);
        EXPECT_EQ(Number(Page::kIdTargetCount), e.count) << e.value;
        EXPECT_EQ(Number(Page::kIdPercentage), e.percent) << e.value;
    }
}

// Fewer than 4 triangles cannot be decimated: the boxes and Preview are off and nothing divides.
TEST_F(DecimatePageTest, ATinyScanCannotBeDecimated)
{
    auto scan = std::make_unique<cMeshObject>(ProcessorCount);
    cMesh& mesh = *scan->GetMesh();
    for (int i = 0; i < 4; ++i)
        mesh.AddVertex(0.001 * (i % 2), 0.001 * (i / 2), 0.0, false, 1e-5f);
    // One triangle over three of the four vertices; vertex 2 is left unused. A count of 1 is below
    // the least target of 4.
    mesh.AddTriangle(0u, 1u, 3u);
    mesh.FinishMesh(true);
    ASSERT_TRUE(m_Document->AddNewSceneObject(scan.get()));
    m_Scan = scan.release();
    m_Page = m_Addin->FindPage<Page>();
    m_Page->SetTargetObject(m_Scan, nullptr, L"Scan");
    m_Page->SetMode(Page::ModeDecimate);
    ASSERT_TRUE(m_Page->Open());
    m_Host = m_App->Pages().Shown();
    for (long id : {Page::kIdTargetCount, Page::kIdPercentage, Page::kIdDecimatePreview})
        EXPECT_FALSE(Control(id)->IsEnabled()) << id;
    // The handler is called directly, past the disabled box. It must turn the change down by
    // itself, and the missing preview shows that it did no work.
    EXPECT_EQ(m_Page->OnNumberboxChanged(Page::kIdPercentage, 0), E_NOTIMPL);
    EXPECT_EQ(m_Page->GetPreview(), nullptr);
}

TEST_F(DecimatePageTest, ApplyKeepsAPositiveToleranceAndRecolours)
{
    Open(20, 20);
    Press(Page::kIdDecimatePreview);
    Set(Page::kIdShowDeviation, L"on");
    // Reducing a flat grid leaves it flat, so no point deviates and the whole scan is within
    // tolerance.
    EXPECT_EQ(InTolerance(), L"In Tolerance: 100.000%");
    // The box has a lower limit of 0, so -0.5 arrives as 0 and both inputs take the same path:
    // Apply lifts the zero to the smallest tolerance, 1e-07.
    for (const wchar_t* typed : {L"-0.5", L"0"})
    {
        Set(Page::kIdTolerance, typed);
        EXPECT_TRUE(Control(Page::kIdApply)->IsEnabled());
        Press(Page::kIdApply);
        EXPECT_EQ(Number(Page::kIdTolerance), 1e-07) << typed;
        EXPECT_EQ(m_Page->GetTolerance(), double(1e-07f));
        // Apply is enabled by an edit and goes off again once it has been carried out, so the next
        // round has to type a value before it can press it.
        EXPECT_FALSE(Control(Page::kIdApply)->IsEnabled());
        EXPECT_TRUE(m_Page->IsDeviationCurrent());
    }
    Set(Page::kIdTolerance, L"0.0001");
    Press(Page::kIdApply);
    const std::wstring unit = m_Document->GetLengthUnitString();
    // 0.0001 m is 0.1 mm, and five times that is the 0.500 shown.
    EXPECT_EQ(Range(), L"Min: -0.500" + unit + L" / Max: 0.500" + unit);
}

TEST_F(DecimatePageTest, EditedColoursAreStoredAsTwentyEightBytes)
{
    Open(10, 10);
    Press(Page::kIdDecimatePreview);
    Set(Page::kIdShowDeviation, L"on");
    // The colour scheme belongs to the application object and outlives this test, so the old
    // colour is kept here and put back in the last line.
    const ColorRGBA before = theApp.m_ColourScheme.GetColour(2);
    stAnswer pick;
    pick.button = 16005;
    // The replies are queued before the press below, because the dialogs run inside it: a press of
    // button 16005, an OK that carries the colour 1, 2, 3, and a final OK.
    m_Answers.Push(pick);
    m_Answers.Push(stAnswer{IDOK, {}, L"", RGB(1, 2, 3)});
    Answer(IDOK);
    Press(Page::kIdEditColours);
    // The green channel of the picked colour is 2, stored as a fraction of 255.
    EXPECT_FLOAT_EQ(theApp.m_ColourScheme.GetColour(2).g, 2 / 255.0f);
    std::array<std::uint32_t, 7> stored{};
    // Goes in as the size of the buffer and comes back as the size of the stored value: seven
    // colours of four bytes, 28.
    DWORD length = sizeof(stored);
    ASSERT_TRUE(theApp.GetSettings()->GetBinary(L"Preferences", L"CompareColours", stored.data(), &length));
    EXPECT_EQ(length, 28u);
    EXPECT_EQ(std::memcmp(stored.data(), theApp.m_ColourScheme.GetPackedColours(), 28), 0);
    EXPECT_TRUE(m_Page->IsDeviationCurrent()) << "recoloured";
    theApp.m_ColourScheme.SetColour(2, before);
}

// A preview hides the scan and clears its selection; the map paints the scan, and Cancel gives
// the scan back as it was: geometry, visibility, own colours and colour drawing.
TEST_F(DecimatePageTest, CancelLeavesTheScanAsItWas)
{
    Open(30, 30);
    m_Scan->SelectAll();
    Set(Page::kIdPercentage, L"20");
    Press(Page::kIdDecimatePreview);
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    // 20 percent of 1800 triangles is 360. The reduction may end below the target, so the limit is
    // an upper bound and the label is compared with the preview's real count.
    EXPECT_LE(m_Page->GetPreview()->GetMesh()->GetTriangleCount(), 360u);
    EXPECT_EQ(NewCount(),
              L"New number of triangles: " + std::to_wstring(m_Page->GetPreview()->GetMesh()->GetTriangleCount()));
    EXPECT_FALSE(m_Scan->IsVisible());
    // The status is dropped first, so that HasSelection answers from the triangles as they are now
    // and not from a status worked out while they were selected.
    m_Scan->InvalidateStatus();
    EXPECT_FALSE(m_Scan->HasSelection());
    Set(Page::kIdShowDeviation, L"on");
    EXPECT_TRUE(Control(Page::kIdBar)->IsVisible());
    // The map is written into the scan's own vertex colours, which is why the page has to keep the
    // old ones and restore them on Cancel.
    EXPECT_FALSE(ScanHasOwnColours());
    // Another preview while the map is shown starts from the scan's own colours again.
    Press(Page::kIdDecimatePreview);
    EXPECT_TRUE(m_Page->IsDeviationCurrent());
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_EQ(m_Page->GetPreview(), nullptr);
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 1800u);
    EXPECT_TRUE(ScanHasOwnColours());
    EXPECT_FALSE(m_Scan->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    EXPECT_FALSE(m_Page->IsActive());
}

TEST_F(DecimatePageTest, OkAsksAndReplacesTheScanOnlyAfterYes)
{
    Open(30, 30); // 1800 triangles
    Set(Page::kIdTargetCount, L"600");
    Press(Page::kIdDecimatePreview);
    // The count is noted while the preview exists, because closing removes it; the committed scan
    // is compared with this number.
    const unsigned previewTriangles = m_Page->GetPreview()->GetMesh()->GetTriangleCount();
    ASSERT_LE(previewTriangles, 600u);
    // The answer is queued before closing, since the question appears inside Close. No makes the
    // page refuse to close, with both the scan and the preview untouched, so the second OK commits
    // the same preview.
    Answer(IDNO);
    EXPECT_FALSE(Close(swPropertyManagerPageClose_Okay)) << "No keeps the page open";
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_EQ(m_Answers.Shown()[0].title, L"ZYLDOR");
    EXPECT_EQ(m_Answers.Shown()[0].text, L"This will replace the mesh with the decimated one.\nThere is no undo for "
                                         L"this operation.\nDo you want to continue?");
    EXPECT_EQ(m_Answers.Shown()[0].style, UINT(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 1800u);
    EXPECT_NE(m_Page->GetPreview(), nullptr);

    Answer(IDYES);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), previewTriangles);
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_TRUE(m_Scan->IsModified());
    EXPECT_TRUE(OtherMeshes().empty());
}

TEST_F(DecimatePageTest, OkAsASeparateFeatureAddsAMeshAndKeepsBothShown)
{
    Open(30, 30);
    // Counted before the commit, because the scan itself may already have a feature whose name
    // starts with "Mesh".
    const std::size_t features = MeshFeatures();
    Set(Page::kIdSeparateFeature, L"on");
    Press(Page::kIdDecimatePreview);
    const unsigned previewTriangles = m_Page->GetPreview()->GetMesh()->GetTriangleCount();
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_TRUE(m_Answers.Shown().empty()) << "no question for a new object";
    EXPECT_EQ(MeshFeatures(), features + 1);
    ASSERT_EQ(OtherMeshes().size(), 1u);
    // The new object carries the reduced mesh, while the scan keeps its 1800 triangles and becomes
    // visible again after the preview had hidden it.
    EXPECT_EQ(OtherMeshes()[0]->GetMesh()->GetTriangleCount(), previewTriangles);
    EXPECT_TRUE(OtherMeshes()[0]->IsVisible());
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 1800u);
}

// Decimate into the scan keeps the scan's own colours on the vertices it keeps, also after its map
// was drawn over them.
TEST_F(DecimatePageTest, DecimateKeepsTheScansColoursThroughTheCommit)
{
    Open(30, 30);
    Set(Page::kIdTargetCount, L"600");
    Press(Page::kIdDecimatePreview);
    Set(Page::kIdShowDeviation, L"on");
    EXPECT_FALSE(ScanHasOwnColours()) << "the map is drawn on the scan";
    Answer(IDYES);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_LE(m_Scan->GetMesh()->GetTriangleCount(), 600u);
    // The map was painted over the scan before the commit, so this fails if the reduced mesh is
    // coloured from the map instead of the scan's saved colours.
    EXPECT_TRUE(ScanHasOwnColours());
}

// Reduce Noise keeps the scan's colours through the commit; without a selection "selection only"
// is off.
TEST_F(DecimatePageTest, ReduceNoiseKeepsTheScansColoursThroughTheCommit)
{
    Open(10, 10, Page::ModeReduceNoise);
    EXPECT_FALSE(Control(Page::kIdSelectionOnly)->IsEnabled());
    cMesh& scan = *m_Scan->GetMesh();
    // Heights of 0, 0.2 and 0.4 mm in turn. A row has 11 vertices, which is not a multiple of 3,
    // so neighbours differ along the rows and between them, and there is roughness to smooth.
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
        scan.GetVertex(i)->z = (i % 3) * 0.0002f;
    // The vertices were written directly, so the mesh is finished again before the page works on
    // it.
    scan.FinishMesh(true);
    Press(Page::kIdNoisePreview);
    Set(Page::kIdShowDeviation, L"on");
    EXPECT_NE(InTolerance(), L"");
    Answer(IDYES);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    // Smoothing moves vertices but removes no triangles: still 2 x 10 x 10.
    EXPECT_EQ(m_Scan->GetMesh()->GetTriangleCount(), 200u);
    EXPECT_TRUE(ScanHasOwnColours());
}

TEST_F(DecimatePageTest, UnrollRunsOnTheCylinderSelectedWithTheBoxMark)
{
    Open(10, 10, Page::ModeUnroll);
    EXPECT_EQ(m_Page->GetPreview(), nullptr) << "nothing selected";
    EXPECT_TRUE(m_Scan->IsVisible());
    // A host cylinder face, radius 10 mm about +Z.
    CComPtr<cModeler> modeler = MakeHostObject<cModeler>();
    // Holds the host bodies for the rest of the test, as the face selected below comes from the
    // last of them.
    std::vector<CComPtr<IBody2>> bodies;
    ZD_Cylinder cylinder;
    cylinder.Set(tVector3d(0, 0, -0.01), tVector3d(0, 0, 1), 0.01, 0.03);
    ASSERT_TRUE(CreateHostCylinderSurface(&cylinder, modeler, bodies));
    CComPtr<IFace2> face;
    ASSERT_EQ(bodies.back()->GetFirstFace(&face), S_OK);
    // Triangles the user hid stay hidden in the preview.
    for (unsigned i = 0; i < 20; ++i)
        SetTriangleEnabled(m_Scan->GetMesh()->GetTriangle(i), false);
    // The triangles were switched off directly in the mesh, so the object's status has to be
    // worked out anew before its visible count is used.
    m_Scan->InvalidateStatus();
    long mark = 0;
    // The face is selected in the part under the box's own mark, and only then is the box told of
    // it, so the selection is already there when the page reacts.
    Control(Page::kIdCylinder)->get_Mark(&mark);
    IDispatch* faceObject = face;
    m_Part->Select(faceObject, swSelFACES, true, mark);
    std::string error;
    ASSERT_TRUE(m_Host->Select(*Control(Page::kIdCylinder), {{faceObject, swSelFACES, L"face"}}, error)) << error;
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    EXPECT_FALSE(m_Scan->IsVisible());
    const cMesh& flat = *m_Page->GetPreview()->GetMesh();
    // Starts above any coordinate of the strip, so the first vertex replaces it.
    float minX = 1e9f;
    for (unsigned i = 0; i < flat.GetVertexCount(); ++i)
        minX = std::min(minX, flat.GetVertex(i)->x);
    EXPECT_EQ(minX, 0.0f) << "the strip starts at X = 0";
    unsigned hidden = 0;
    for (unsigned i = 0; i < flat.GetTriangleCount(); ++i)
        hidden += flat.GetTriangle(i)->IsHidden();
    EXPECT_EQ(hidden, 20u);
    EXPECT_EQ(m_Page->GetPreview()->GetVisibleTriangleCount(), flat.GetTriangleCount() - 20);
    // The view is fitted around the strip: every vertex lies within the view's smaller half side
    // of its centre.
    const cModelView& view = m_Part->View();
    const std::array<double, 3> centre = view.ModelPointAt(view.Width() / 2, view.Height() / 2);
    // Scale is the model length of one pixel, so half the smaller side in pixels times the scale
    // is the distance that fits in the view in both directions.
    const double reach = view.Scale() * std::min(view.Width(), view.Height()) / 2;
    double farthest = 0;
    for (unsigned i = 0; i < flat.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *flat.GetVertex(i);
        farthest = std::max(farthest, std::hypot(v.x - centre[0], v.y - centre[1], v.z - centre[2]));
    }
    EXPECT_LE(farthest, reach);
    // A face that is no cylinder removes the preview and shows the scan.
    m_Page->UnrollMesh(nullptr);
    EXPECT_EQ(m_Page->GetPreview(), nullptr);
    EXPECT_TRUE(m_Scan->IsVisible());
}

TEST_F(DecimatePageTest, ScaleOnOkWithoutPreviewAsksAndRefusesAZeroFactor)
{
    Open(10, 10, Page::ModeScale);
    // Vertex 120 is the last of the 121 and lies in the corner away from the origin, so its x is
    // not 0 and a scaling shows in it.
    const float corner = m_Scan->GetMesh()->GetVertex(120)->x;
    Set(Page::kIdScale, L"2");
    // A changed factor is enough for OK to ask and commit, without a preview having been pressed
    // first.
    EXPECT_TRUE(m_Page->IsScaleChanged());
    Answer(IDNO);
    EXPECT_FALSE(Close(swPropertyManagerPageClose_Okay));
    EXPECT_EQ(m_Page->GetPreview(), nullptr) << "No drops the scale made for the question";
    EXPECT_TRUE(m_Scan->IsVisible());
    EXPECT_TRUE(m_Page->IsScaleChanged());
    Answer(IDNO);
    EXPECT_FALSE(Close(swPropertyManagerPageClose_Okay)) << "asked again";
    EXPECT_EQ(m_Answers.Shown().size(), 2u);
    // Two refusals have gone by, and the scan itself must not have been scaled by either of them.
    EXPECT_EQ(m_Scan->GetMesh()->GetVertex(120)->x, corner);

    // A factor of 0 is held at the box's smallest value (below it the operation refuses to scale).
    Set(Page::kIdScale, L"0");
    EXPECT_EQ(Number(Page::kIdScale), 1e-5);

    // The factor is typed again because the box now holds 1e-5 from the zero above.
    Set(Page::kIdScale, L"2");
    Answer(IDYES);
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    // Twice the first value and not four or eight times it, so the scalings made for the two
    // refused questions did not add up.
    EXPECT_FLOAT_EQ(m_Scan->GetMesh()->GetVertex(120)->x, 2 * corner);
}

// A document reset forgets the scan of an open page; closing then touches nothing.
TEST_F(DecimatePageTest, ClosingAfterTheScanWasForgottenIsSafe)
{
    Open(10, 10);
    Press(Page::kIdDecimatePreview);
    m_Page->ResetDocument();
    // The handlers are called directly, without the host, in the order the host uses: OnClose and
    // then AfterClose. The page no longer has a scan at this point, so neither may reach for it.
    EXPECT_EQ(m_Page->OnClose(1), S_OK);
    EXPECT_EQ(m_Page->AfterClose(), S_OK);
    EXPECT_EQ(m_Page->GetPreview(), nullptr);
}

namespace
{

// The page drawing into the active view: a grid of 120 pixels square in the middle of a front view.
class DecimatePageDrawTest : public cViewTest, protected cShownPageAccess
{
protected:
    void SetUp() override
    {
        cViewTest::SetUp();
        tVector3d centre;
        double step = 0;
        // Fills in the centre of the view and the step, which the lines below use as the side
        // length of one quad of the grid.
        ShowSmallFrontView(centre, step);
        std::unique_ptr<cMeshObject> scan = MakeGrid(10, 10);
        // The grid is built with quads of 0.001, so this factor makes them one step wide. It comes
        // before the shift, which is already measured in steps and would otherwise be scaled as
        // well.
        scan->GetMesh()->Scale(static_cast<float>(step / 0.001));
        tMatrix34d shift;
        // The grid is ten quads wide and starts at its corner, so going back five steps in x and y
        // puts its middle on the centre, the pixel the test reads.
        shift.SetTranslation(centre - tVector3d(5 * step, 5 * step, 0));
        scan->GetMesh()->TransformVertices(shift);
        ASSERT_TRUE(m_Document->AddNewSceneObject(scan.get()));
        m_Scan = scan.release();
        m_Page = m_Addin->FindPage<Page>();
        m_Page->SetTargetObject(m_Scan, nullptr, L"Scan");
        m_Page->SetMode(Page::ModeDecimate);
        ASSERT_TRUE(m_Page->Open());
        m_Host = m_App->Pages().Shown();
        ASSERT_NE(m_Host, nullptr);
    }

    cMeshObject* m_Scan = nullptr;
    Page* m_Page = nullptr;
};

} // namespace

// Pass 0 only, while open: the scan before a preview, the preview after, the scan in its deviation
// colours while the map is on; a draw while the redraw is deferred leaves the draw options as they
// were.
TEST_F(DecimatePageDrawTest, DrawsTheScanThePreviewOrTheMapInPassZero)
{
    EXPECT_FALSE(IsBlack(CentreAfterDraw(*m_Page, 0))) << "the scan without a preview";
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Page, 1)));
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Page, 2)));
    Press(Page::kIdDecimatePreview);
    ASSERT_NE(m_Page->GetPreview(), nullptr);
    EXPECT_FALSE(IsBlack(CentreAfterDraw(*m_Page, 0)));
    Set(Page::kIdShowDeviation, L"on");
    const std::array<int, 3> map = CentreAfterDraw(*m_Page, 0);
    EXPECT_GT(map[1], map[0]) << "in tolerance: green";
    EXPECT_GT(map[1], map[2]);

    // The threshold is a setting of the whole application; it is lowered to this scan's size for
    // one draw and put back below.
    const std::uint32_t threshold = theApp.m_MaxTrianglesForShadingVBO;
    theApp.m_MaxTrianglesForShadingVBO = m_Scan->GetMesh()->GetTriangleCount();
    m_Addin->SetMouseEventHandled(true);
    // A copy and not a pointer, because the draw below works on the live options and the
    // comparison needs the state from before.
    const cDrawOptions before = *m_Scan->GetDrawOptions();
    CentreAfterDraw(*m_Page, 0);
    EXPECT_EQ(m_Scan->GetDrawOptions()->GetDrawMode(), before.GetDrawMode());
    EXPECT_EQ(m_Scan->GetDrawOptions()->GetPointSize(), before.GetPointSize());
    // Both changes are taken back before the page closes, so the last draw and later tests run
    // under the usual settings.
    m_Addin->SetMouseEventHandled(false);
    theApp.m_MaxTrianglesForShadingVBO = threshold;

    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_TRUE(IsBlack(CentreAfterDraw(*m_Page, 0))) << "a closed page draws nothing";
}
