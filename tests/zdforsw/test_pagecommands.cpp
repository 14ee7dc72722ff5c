// The commands that open the pages, as the host calls them: the view check, what each command
// writes into its page object, and the enable states over the document, the sketch being edited
// and the selection.
#include "tests/support/casename.h"
#include "tests/zdforsw/scanfeaturetest.h"

#include <fstream>
#include <functional>

#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"

namespace
{

// Drives the add-in's command methods directly on a part document and reads the results back from
// the page objects, the scene, the settings and the recorded message boxes. A fixture adds scans,
// selections and sketches; a table of cases runs the enable callbacks through it, and separate
// tests run the commands themselves. Answers to message boxes and file dialogs are queued before
// the command that raises them, and several tests end by checking that none is left over. Commands
// return S_OK even when they refuse, so a refusal shows only in the page's target, the message
// text or unchanged state.
constexpr const wchar_t* kPerspective =
    L"This function cannot work with Perspective ON.\nTurn off the Perspective mode and try again.";

// Adds to the scan fixture the short helpers the case table needs. They are public because the
// table's lambdas are not members and receive the fixture by reference.
class PageCommandTest : public cScanFeatureTest
{
public:
    cMeshObject* Mesh(const wchar_t* name, bool shown) { return AddMesh(name, shown); }
    cVectorPointCloudObject* Cloud(const wchar_t* name, bool shown) { return AddCloud(name, shown); }
    void Pick(std::initializer_list<const wchar_t*> names) { Select(names); }
    // Opens a 2D sketch on the front plane and leaves it open, which is the state the "in a
    // sketch" rows test. A failed ASSERT leaves only this helper: the calling test runs on and
    // checks its state without a sketch.
    void EditSketch()
    {
        std::string error;
        ASSERT_TRUE(cPartGeometry::Of(*m_Part)->OpenSketch(L"Front Plane", error)) << error;
    }
    void Edit3DSketch()
    {
        CComPtr<IDispatch> managerObject;
        m_Part->get_SketchManager(&managerObject);
        CComQIPtr<ISketchManager> manager(managerObject);
        ASSERT_TRUE(manager);
        // The sketch manager arrives as a plain IDispatch and is queried for its interface, so the
        // null check above has to come before this call.
        manager->Insert3DSketch(VARIANT_TRUE);
    }
    void CloseDocument() { m_App->Close(*m_Part); }
    // Yields a null pointer when no sketch is being edited, which the tests use as proof that a
    // command started none.
    CComPtr<ISketch> ActiveSketch() const
    {
        CComPtr<ISketch> sketch;
        m_Addin->GetActiveSketch(sketch);
        return sketch;
    }
    // Empty when no box has been shown. The list keeps earlier boxes, so after a command that
    // shows nothing this still gives the text of an earlier one.
    std::wstring LastShownText() const { return m_Answers.Shown().empty() ? L"" : m_Answers.Shown().back().text; }
};

using tUpdate = HRESULT (CZDForSW::*)(long*);

// One row: a description that also names the test, a step that prepares the document, the callback
// to ask, and the state it must write.
struct stPageEnableCase
{
    const char* what;
    std::function<void(PageCommandTest&)> arrange;
    tUpdate update;
    long expected;
};

// GoogleTest finds this by argument lookup and prints the description when a case fails; without
// it the struct would appear as raw bytes.
void PrintTo(const stPageEnableCase& c, std::ostream* out) { *out << c.what; }

// Takes the parameter through WithParamInterface because the fixture already derives from the
// GoogleTest base class; TestWithParam would bring in that base a second time.
class PageEnableTest : public PageCommandTest, public ::testing::WithParamInterface<stPageEnableCase>
{
};

TEST_P(PageEnableTest, TheStateFollowsTheDocumentTheSketchAndTheSelection)
{
    const stPageEnableCase& c = GetParam();
    // Must run before the state is asked for, since the callback judges the document as it stands
    // at that moment.
    c.arrange(*this);
    EXPECT_EQ(State(c.update), c.expected) << c.what;
}

using T = PageCommandTest;
// Each row runs in a fresh fixture, so a row that arranges nothing means a part without scans,
// selection or open sketch. Rows often come in pairs that differ in one condition: with a shown
// mesh, Cross-Section is 1 for no selection or one plane and 0 for two planes.
const stPageEnableCase kPageEnableCases[] = {
    {"no scan: Edit Scan off", [](T&) {}, &CZDForSW::OnUpdateMeshSelection, 0},
    {"one shown cloud: Edit Scan on", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdateMeshSelection, 1},
    {"a selected hidden mesh: Align By Reference off",
     [](T& t) {
         // Hidden but selected: the selection alone does not enable this command.
         t.Mesh(L"a", false);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateAlignMesh, 0},
    {"in a sketch: Align Interactively off",
     [](T& t) {
         // The mesh is shown so that the open sketch is the only reason left for the expected 0;
         // the other "in a sketch" rows with a mesh work the same way.
         t.Mesh(L"a", true);
         t.EditSketch();
     },
     &CZDForSW::OnUpdateAlignToCAD, 0},
    {"a cloud target: Automatic Surface off", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdateAutoSurface, 0},
    {"a mesh target: Decimate on", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateDecimate, 1},
    {"a cloud target: Scale off", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdateScale, 0},
    {"a part: New Freeform on", [](T&) {}, &CZDForSW::OnUpdateNewFreeForm, 1},
    {"in a sketch: New Freeform off", [](T& t) { t.EditSketch(); }, &CZDForSW::OnUpdateNewFreeForm, 0},
    {"no document: New Freeform off", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdateNewFreeForm, 0},
    {"a mesh with a selection: Fit Surface on", [](T& t) { t.Mesh(L"a", true)->SelectAll(); },
     &CZDForSW::OnUpdateFitSurface, 1},
    {"a mesh without a selection: Fit Surface off", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateFitSurface, 0},
    {"a shown scan: Extract primitives on", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdatePrimitives, 1},
    {"no document: Extract primitives off", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdatePrimitives, 0},
    {"a shown scan, nothing selected: Cross-Section on", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdate2DSketch,
     1},
    {"two items selected: Cross-Section off",
     [](T& t) {
         t.Mesh(L"a", true);
         // Two planes, each acceptable alone, so the 0 comes from their number and not from their
         // kind.
         t.Pick({L"Top Plane", L"Front Plane"});
     },
     &CZDForSW::OnUpdate2DSketch, 0},
    {"a plane selected: Cross-Section on",
     [](T& t) {
         t.Mesh(L"a", true);
         t.Pick({L"Top Plane"});
     },
     &CZDForSW::OnUpdate2DSketch, 1},
    {"only hidden scans: Cross-Section off", [](T& t) { t.Mesh(L"a", false); }, &CZDForSW::OnUpdate2DSketch, 0},
    {"in a sketch: Cross-Section off",
     [](T& t) {
         t.Mesh(L"a", true);
         t.EditSketch();
     },
     &CZDForSW::OnUpdate2DSketch, 0},
    {"a shown mesh: 3D Sketch on Scan on", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdate3DSketch, 1},
    {"only a cloud: 3D Sketch on Scan off", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdate3DSketch, 0},
    {"in a 3D sketch: 3D Sketch on Scan on", [](T& t) { t.Edit3DSketch(); }, &CZDForSW::OnUpdate3DSketch, 1},
    {"in a 2D sketch: 3D Sketch on Scan off",
     [](T& t) {
         // With the mesh shown and no sketch the state is 1, so the 2D sketch is what turns it
         // off. The row before shows the reverse: an open 3D sketch enables the command even
         // without a scan.
         t.Mesh(L"a", true);
         t.EditSketch();
     },
     &CZDForSW::OnUpdate3DSketch, 0},
    {"outside a sketch: Fit Sketch Entities off", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateBrushFit, 0},
    {"in a 2D sketch without scans: Fit Sketch Entities on", [](T& t) { t.EditSketch(); }, &CZDForSW::OnUpdateBrushFit,
     1},
    {"in a 3D sketch: Fit Sketch Entities off", [](T& t) { t.Edit3DSketch(); }, &CZDForSW::OnUpdateBrushFit, 0},
    {"only hidden scans: Compare off", [](T& t) { t.Mesh(L"a", false); }, &CZDForSW::OnUpdateCompare, 0},
    {"a shown cloud: Compare on", [](T& t) { t.Cloud(L"c", true); }, &CZDForSW::OnUpdateCompare, 1},
    {"no document: Compare off", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdateCompare, 0},
    {"a part without scans: EnablePMP on", [](T&) {}, &CZDForSW::EnablePMP, 1},
    {"no document: EnablePMP off", [](T& t) { t.CloseDocument(); }, &CZDForSW::EnablePMP, 0},
};

INSTANTIATE_TEST_SUITE_P(EveryPageEnableCallback, PageEnableTest, ::testing::ValuesIn(kPageEnableCases),
                         [](const ::testing::TestParamInfo<stPageEnableCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in a
                             // parameter name and demands unique ones, so the descriptions must
                             // stay distinct after the conversion.
                             return CaseName(info.param.what);
                         });

TEST_F(PageCommandTest, APerspectiveViewStopsEveryCommandWithTheViewCheck)
{
    cMeshObject* mesh = AddMesh(L"a", true);
    // Gives the Cross-Section command the reference it would otherwise ask for, so its message can
    // only come from the view check.
    Select({L"Top Plane"});
    m_Part->View().SetPerspective(true);
    for (HRESULT (CZDForSW::*command)() : {&CZDForSW::OnMeshSelection, &CZDForSW::OnAlignMesh, &CZDForSW::OnAlignToCAD,
                                           &CZDForSW::On2DSketch, &CZDForSW::On3DSketch, &CZDForSW::OnBrushFit})
    {
        // One answer is queued for each command, six in all.
        Answer(IDOK);
        EXPECT_EQ((m_Addin->*command)(), S_OK);
        EXPECT_EQ(LastShownText(), kPerspective);
        EXPECT_EQ(m_Answers.Shown().back().style, UINT(MB_OK | MB_ICONINFORMATION));
    }
    // Catches a command that shows no box: the text comparison in the loop would still pass on the
    // previous command's message, but its answer would remain here.
    EXPECT_EQ(m_Answers.Remaining(), 0u);
    // The view check comes before anything is written: the page has no target, no sketch is open
    // and the mesh keeps its visibility.
    EXPECT_EQ(m_Addin->FindPage<CPMPMeshSelectionPage>()->GetTargetObject(), nullptr);
    EXPECT_EQ(ActiveSketch(), nullptr); // no 3D sketch was started
    EXPECT_TRUE(mesh->IsVisible());
}

TEST_F(PageCommandTest, EditScanAndAlignInteractivelyOpenOnAHiddenScanButAlignByReferenceRefusesIt)
{
    // A shown mesh the commands could fall back on. The selected hidden one must win, and Align By
    // Reference must not take this one in its place.
    AddMesh(L"other", true);
    cMeshObject* hidden = AddMesh(L"hidden", false);
    Select({L"hidden"});
    EXPECT_EQ(m_Addin->OnMeshSelection(), S_OK);
    EXPECT_EQ(m_Addin->FindPage<CPMPMeshSelectionPage>()->GetTargetMesh(), hidden);
    EXPECT_FALSE(hidden->IsVisible()); // opened as it is
    // Edit Scan Data clears the host's selection when it opens: the next commands select again.
    m_Addin->FindPage<CPMPMeshSelectionPage>()->ClosePage();
    Select({L"hidden"});
    EXPECT_EQ(m_Addin->OnAlignMesh(), S_OK);
    EXPECT_EQ(m_Addin->FindPage<CPMPAlignMeshPage>()->GetTargetObject(), nullptr);
    // Needs no new selection, because the refused command before it left the current one in place.
    // It also has to come last: it makes the mesh visible, and the refusal above depends on the
    // mesh being hidden.
    EXPECT_EQ(m_Addin->OnAlignToCAD(), S_OK);
    EXPECT_EQ(m_Addin->FindPage<CPMPAlignToCADPage>()->GetTargetMesh(), hidden);
    EXPECT_TRUE(hidden->IsVisible());
}

TEST_F(PageCommandTest, ExtractPrimitivesIgnoresAPointCloud)
{
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", true);
    // Shows that the cloud is found as the target scan, so the page's null target below comes from
    // the command turning it down and not from an empty search.
    EXPECT_EQ(m_Addin->GetTargetScan(true), cloud);
    EXPECT_EQ(m_Addin->OnPrimitives(), S_OK);
    EXPECT_EQ(m_Addin->FindPage<CPMPPrimitivesPage>()->GetTargetObject(), nullptr);
}

TEST_F(PageCommandTest, TheMeshToolsOpenInTheirModeUnderTheirTitle)
{
    cMeshObject* mesh = AddMesh(L"scan", true);
    Select({L"scan"});
    struct stCase
    {
        HRESULT (CZDForSW::*command)();
        const wchar_t* title;
        std::int32_t mode;
    };
    // All four commands share one page object, and the page is not closed between them. Each must
    // therefore overwrite the mode and title its predecessor left, for example 0 and "Decimate" by
    // 1 and "Reduce Noise".
    for (const stCase c :
         {stCase{&CZDForSW::OnDecimate, L"Decimate", 0}, stCase{&CZDForSW::OnSmoothMesh, L"Reduce Noise", 1},
          stCase{&CZDForSW::OnUnroll, L"Unroll", 2}, stCase{&CZDForSW::OnScale, L"Scale", 3}})
    {
        EXPECT_EQ((m_Addin->*c.command)(), S_OK);
        CPMPDecimatePage* page = m_Addin->FindPage<CPMPDecimatePage>();
        EXPECT_EQ(page->GetMode(), c.mode);
        EXPECT_EQ(page->GetTitle(), c.title);
        EXPECT_EQ(page->GetTargetMesh(), mesh);
        EXPECT_EQ(page->GetObjectName(), L"scan");
    }
}

TEST_F(PageCommandTest, NewFreeformStartsEmptyWithTheShownMeshesAsReferences)
{
    cMeshObject* shown = AddMesh(L"shown", true);
    AddMesh(L"hidden", false);
    AddCloud(L"cloud", true);
    std::int32_t stored = -1;
    // The preference does not exist yet; the command itself stores the default 0. The start value
    // -1 makes sure that the 0 read afterwards comes from the settings.
    EXPECT_FALSE(theApp.GetSettings()->GetInt(L"Preferences", L"ZDLoadTemplate", stored));
    EXPECT_EQ(m_Addin->OnNewFreeForm(), S_OK);
    EXPECT_TRUE(theApp.GetSettings()->GetInt(L"Preferences", L"ZDLoadTemplate", stored));
    EXPECT_EQ(stored, 0);
    CPMPEditModelPage* page = m_Addin->FindPage<CPMPEditModelPage>();
    ASSERT_NE(page->GetFreeformObject(), nullptr);
    // Without this check the loop below would pass on an empty list and prove nothing.
    EXPECT_FALSE(m_Document->GetScene().GetContainer().GetList().empty());
    for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
        EXPECT_NE(object, page->GetFreeformObject()); // not in the scene yet
    // Three scans are in the document, but the hidden mesh and the cloud are left out, so one
    // reference remains.
    ASSERT_EQ(page->GetReferenceMeshes().size(), 1u);
    EXPECT_EQ(page->GetReferenceMeshes().front().object, shown);
}

TEST_F(PageCommandTest, CrossSectionNeedsAReferenceAndCopiesItIntoThePage)
{
    AddMesh(L"scan", true);
    // Nothing is selected, a state in which the enable callback still returns 1, so the command
    // has to check for the reference itself and tell the user.
    Answer(IDOK);
    EXPECT_EQ(m_Addin->On2DSketch(), S_OK);
    EXPECT_EQ(LastShownText(), L"You must have selected a reference plane, reference axis or a planar face from a "
                               L"surface or solid body.");

    Select({L"Top Plane"});
    EXPECT_EQ(m_Addin->On2DSketch(), S_OK);
    CPMPCreate2DSketchPage* page = m_Addin->FindPage<CPMPCreate2DSketchPage>();
    // Only the axis is fixed, not its direction: a normal of (0, -1, 0) passes as well as (0, 1,
    // 0).
    EXPECT_NEAR(std::abs(page->GetSectionNormal()[1]), 1.0, 1e-9); // the top plane faces y
    EXPECT_EQ(page->IsLineReference(), 0);
    // The host's selection is emptied once the reference is in the page, so from here on the page
    // has to work from its own copy.
    EXPECT_EQ(m_Part->Selection().Items().size(), 0u);
    EXPECT_EQ(m_Answers.Remaining(), 0u);
}

TEST_F(PageCommandTest, ThreeDSketchKeepsTheSketchBeingEditedAndStartsOneOtherwise)
{
    AddMesh(L"scan", true);
    EXPECT_EQ(m_Addin->On3DSketch(), S_OK);
    // Holding this reference keeps the first sketch alive, so a new one could not reuse its
    // address and pass the pointer comparison at the end.
    CComPtr<ISketch> started = ActiveSketch();
    ASSERT_TRUE(started);
    VARIANT_BOOL is3D = VARIANT_FALSE;
    started->Is3D(&is3D);
    EXPECT_NE(is3D, VARIANT_FALSE);
    EXPECT_EQ(m_Addin->On3DSketch(), S_OK);
    EXPECT_EQ(ActiveSketch().p, started.p);
}

TEST_F(PageCommandTest, CompareListsTheShownScansAndShowsNoPageForHiddenOnes)
{
    AddMesh(L"hidden", false);
    EXPECT_EQ(m_Addin->OnCompare(), S_OK);
    // The same page object serves both runs; its list is empty after the first and is read again
    // after the second.
    CPMPComparePage* page = m_Addin->FindPage<CPMPComparePage>();
    EXPECT_TRUE(page->GetCompareList().empty());

    cMeshObject* mesh = AddMesh(L"mesh", true);
    AddCloud(L"cloud", true);
    EXPECT_EQ(m_Addin->OnCompare(), S_OK);
    // The document now holds three scans; the mesh and the cloud are listed and the hidden mesh is
    // not.
    EXPECT_EQ(page->GetCompareList().size(), 2u);
    EXPECT_TRUE(mesh->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
}

TEST_F(PageCommandTest, ShowPMPChangesNothing) { EXPECT_EQ(m_Addin->ShowPMP(), S_OK); }

} // namespace

namespace
{

TEST_F(PageCommandTest, InstantCompareTogglesTheVertexColoursOfTheShownScans)
{
    // Starts at a value the callback is not expected to write, so the 0 below shows that it really
    // set the state.
    long state = -1;
    m_Addin->OnUpdateInstantCompare(&state);
    EXPECT_EQ(state, 0) << "no scan";
    cMeshObject* shown = AddMesh(L"shown", true);
    cMeshObject* hidden = AddMesh(L"hidden", false);
    m_Addin->OnUpdateInstantCompare(&state);
    EXPECT_EQ(state, 1);

    EXPECT_EQ(m_Addin->OnInstantCompare(), S_OK);
    EXPECT_TRUE(m_Document->IsInstantCompareOn());
    EXPECT_TRUE(shown->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    // Only scans shown at the time of the command change; the hidden one keeps its flags though
    // the document's mode is on.
    EXPECT_FALSE(hidden->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    m_Addin->OnUpdateInstantCompare(&state);
    // The host reads the state as bits: 1 is enabled and 2 is checked, so 3 is an enabled button
    // shown pressed.
    EXPECT_EQ(state, 3);

    // The same command switches back, clearing both the document's mode and the flag on the shown
    // mesh.
    m_Addin->OnInstantCompare();
    EXPECT_FALSE(m_Document->IsInstantCompareOn());
    EXPECT_FALSE(shown->GetDrawOptions()->HasFlags(cDrawOptions::FlagVertexColors));
    m_Addin->OnUpdateInstantCompare(&state);
    EXPECT_EQ(state, 1);
}

} // namespace

namespace
{

// In template mode New Freeform asks for a template file (the loading itself is the document's,
// tested with it); a file that cannot be loaded is reported, and Cancel does nothing.
TEST_F(PageCommandTest, NewFreeformInTemplateModeAsksForATemplateAndReportsOneThatCannotLoad)
{
    ASSERT_TRUE(theApp.GetSettings()->SetInt(L"Preferences", L"ZDLoadTemplate", 1));
    // Taken before both attempts, so one comparison at the end covers the cancelled dialog and the
    // failed load.
    const std::size_t before = m_Document->GetScene().GetObjectCount();
    stAnswer cancel;
    cancel.button = IDCANCEL;
    m_Answers.Push(cancel);
    m_Addin->OnNewFreeForm();
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the command reads it. Its face names vertices 1 to 4, but the only vertex line has
    // two coordinates, so no cage can be built.
    std::ofstream(m_Folder.Path("short.obj")) << "v 0 0\nf 1 2 3 4\n";
    stAnswer chosen;
    chosen.button = IDOK;
    chosen.path = PathOf("short.obj");
    m_Answers.Push(chosen);
    // Answers are used in the order they were queued: the file choice goes to the dialog, this one
    // to the error message that follows.
    Answer(IDOK);
    m_Addin->OnNewFreeForm();
    EXPECT_EQ(m_Answers.Shown().back().text, L"Failed to load the freeform template: the file holds no usable cage.");
    EXPECT_EQ(m_Answers.Shown().back().title, L"ZYLDOR");
    EXPECT_EQ(m_Document->GetScene().GetObjectCount(), before);
    EXPECT_EQ(m_Answers.Remaining(), 0u);
    theApp.GetSettings()->SetInt(L"Preferences", L"ZDLoadTemplate", 0);
}

} // namespace
