// The visibility and display commands as the host calls them: their enable states over the
// document's scans, sections and selection, what each command changes in the scene and in the
// feature tree's icons, and which views it has redrawn.
#include "tests/support/casename.h"
#include "tests/zdforsw/scanfeaturetest.h"

#include <functional>

#include "appkernel/core/mesh/cmeshtriangle.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/commondialogs.h"
#include "zdforsw/common/getmoduledirectory.h"

namespace
{

// LogCount looks these two names up in the host's call log to tell a redraw through the document
// from a redraw of a view. A test clears the log first where the setup's own calls must not count.
constexpr const wchar_t* kHostRedraw = L"IModelDoc2::GraphicsRedraw2";
constexpr const wchar_t* kViewRedraw = L"IModelView::GraphicsRedraw";

// Triangle 0 is changed directly in the mesh and not through the object, so InvalidateStatus must
// follow for the object's state to be worked out anew.
void HideFirstTriangle(cMeshObject* mesh)
{
    SetTriangleEnabled(mesh->GetMesh()->GetTriangle(0), false);
    mesh->InvalidateStatus();
}
// The cloud's counterpart: the point is changed in the cloud itself, so the object's statistics
// have to be marked stale afterwards.
void HideFirstPoint(cVectorPointCloudObject* cloud)
{
    cloud->GetCloud()->m_Points[0].SetVisible(false);
    cloud->InvalidateStatistics();
}

class VisibilityCommandTest : public cScanFeatureTest
{
protected:
    std::wstring Icon(const wchar_t* file) const { return GetModuleDirectory() + file; }
    std::vector<std::wstring> ThreeIcons(const wchar_t* file) const { return {Icon(file), Icon(file), Icon(file)}; }
};

using tUpdate = HRESULT (CZDForSW::*)(long*);

// One row of the enable table: the document's contents and selection, made by `arrange`, and the
// state the callback must write (-1: nothing written).
class VisibilityEnableTest;
struct stEnableCase
{
    const char* what;
    // A forward declaration is enough for this reference, but the lambdas call members, so the
    // table has to follow the full class.
    std::function<void(VisibilityEnableTest&)> arrange;
    tUpdate update;
    // In the table 0 is off, 1 is on, 3 is on and checked, and 4 is an entry that is not offered.
    long expected;
};

// GoogleTest finds this by argument type and prints the row's description in place of its raw
// bytes.
void PrintTo(const stEnableCase& c, std::ostream* out) { *out << c.what; }

// The table's lambdas are not members and so cannot reach protected helpers; these public wrappers
// forward to them. One base supplies the document and its helpers, the other the current row.
class VisibilityEnableTest : public VisibilityCommandTest, public ::testing::WithParamInterface<stEnableCase>
{
public:
    // The fixture's helpers for the table's arrange steps.
    cMeshObject* Mesh(const wchar_t* name, bool shown) { return AddMesh(name, shown); }
    cVectorPointCloudObject* Cloud(const wchar_t* name, bool shown) { return AddCloud(name, shown); }
    ZD_SketchObject* Section(const wchar_t* name, bool shown) { return AddSection(name, shown); }
    void Pick(std::initializer_list<const wchar_t*> names) { Select(names); }
    void EditSketch()
    {
        std::string error;
        ASSERT_TRUE(cPartGeometry::Of(*m_Part)->OpenSketch(L"Front Plane", error)) << error;
    }
    void CloseDocument() { m_App->Close(*m_Part); }
};

TEST_P(VisibilityEnableTest, TheStateFollowsTheDocumentAndTheSelection)
{
    const stEnableCase& c = GetParam();
    c.arrange(*this);
    EXPECT_EQ(State(c.update), c.expected) << c.what;
}

using T = VisibilityEnableTest;
// Neighbouring rows often differ in one fact, so a failure points to the fact that the callback
// reads. The description also becomes the test's name, so each row must yield a distinct name from
// CaseName.
const stEnableCase kEnableCases[] = {
    {"all shown: Show Scans off", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateShowAllMeshes, 0},
    {"one hidden: Show Scans on",
     [](T& t) {
         // One hidden scan is enough to turn the command on, and the hidden one here is a cloud:
         // clouds count as scans although the callback's name speaks of meshes.
         t.Mesh(L"a", true);
         t.Cloud(L"b", false);
     },
     &CZDForSW::OnUpdateShowAllMeshes, 1},
    {"only hidden: Hide Scans off", [](T& t) { t.Mesh(L"a", false); }, &CZDForSW::OnUpdateHideAllMeshes, 0},
    {"a shown cloud: Hide Scans on", [](T& t) { t.Cloud(L"a", true); }, &CZDForSW::OnUpdateHideAllMeshes, 1},
    {"no selection: Deselect off", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateDeselectAllMeshes, 0},
    {"a selected cloud: Deselect on", [](T& t) { t.Cloud(L"a", true)->SelectAll(); },
     &CZDForSW::OnUpdateDeselectAllMeshes, 1},
    {"hidden mesh with selection: Deselect off", [](T& t) { t.Mesh(L"a", false)->SelectAll(); },
     &CZDForSW::OnUpdateDeselectAllMeshes, 0},
    {"hidden triangles: Show hidden on", [](T& t) { HideFirstTriangle(t.Mesh(L"a", true)); },
     &CZDForSW::OnUpdateShowHiddenOnAll, 1},
    {"nothing hidden: Show hidden off", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateShowHiddenOnAll, 0},
    {"a shown section: Hide All Sections on", [](T& t) { t.Section(L"s", true); }, &CZDForSW::OnUpdateHideAllSketches,
     1},
    {"only hidden sections: Hide All Sections off", [](T& t) { t.Section(L"s", false); },
     &CZDForSW::OnUpdateHideAllSketches, 0},
    {"a part: Show Bodies on", [](T&) {}, &CZDForSW::OnUpdateShowAllBodies, 1},
    {"a part without bodies: Hide Bodies off", [](T&) {}, &CZDForSW::OnUpdateHideAllBodies, 0},
    {"no document: Show Bodies off", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdateShowAllBodies, 0},
    {"no document: Quick bar on", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdateShowQuickbar, 1},
    {"selected hidden mesh: Show the whole mesh",
     [](T& t) {
         t.Mesh(L"a", false);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateShowSelectedMesh, 1},
    {"selected shown mesh: no Show the whole mesh",
     [](T& t) {
         t.Mesh(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateShowSelectedMesh, 4},
    {"in a sketch: Show the whole mesh still offered",
     [](T& t) {
         // The sketch is opened last, with the pick already made, and must not change the answer 1
         // that the selected hidden mesh gives outside a sketch.
         t.Mesh(L"a", false);
         t.Pick({L"a"});
         t.EditSketch();
     },
     &CZDForSW::OnUpdateShowSelectedMesh, 1},
    {"no document: Show the whole mesh writes nothing", [](T& t) { t.CloseDocument(); },
     &CZDForSW::OnUpdateShowSelectedMesh, -1},
    {"shown and hidden selected: Hide the whole mesh",
     [](T& t) {
         // The hidden mesh is picked first, so a callback that looked at the first item alone
         // would miss the shown one and fail the row.
         t.Mesh(L"a", true);
         t.Mesh(L"b", false);
         t.Pick({L"b", L"a"});
     },
     &CZDForSW::OnUpdateHideSelectedMesh, 1},
    {"a selected mesh is no cloud",
     [](T& t) {
         t.Mesh(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateHideSelectedPointCloud, 4},
    {"selected hidden cloud: Show the whole point cloud",
     [](T& t) {
         t.Cloud(L"a", false);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateShowSelectedPointCloud, 1},
    {"selected hidden section: Show cross section",
     [](T& t) {
         t.Section(L"s", false);
         t.Pick({L"s"});
     },
     &CZDForSW::OnUpdateShowSketches, 1},
    {"no document: Show cross section not offered", [](T& t) { t.CloseDocument(); }, &CZDForSW::OnUpdateShowSketches,
     4},
    {"selected shown section: Hide cross section",
     [](T& t) {
         t.Section(L"s", true);
         t.Pick({L"s"});
     },
     &CZDForSW::OnUpdateHideSketches, 1},
    {"two selected: Show hidden triangles off",
     [](T& t) {
         // The first mesh has a hidden triangle, so it is the second pick that turns the state to
         // 0. It is 0 rather than 4, unlike the row with a plane, where no scan is selected.
         HideFirstTriangle(t.Mesh(L"a", true));
         t.Mesh(L"b", true);
         t.Pick({L"a", L"b"});
     },
     &CZDForSW::OnUpdateShowHidden, 0},
    {"one mesh with hidden triangles: Show hidden triangles on",
     [](T& t) {
         HideFirstTriangle(t.Mesh(L"a", true));
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateShowHidden, 1},
    {"one cloud with hidden points: Show hidden triangles on",
     [](T& t) {
         HideFirstPoint(t.Cloud(L"a", true));
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateShowHidden, 1},
    {"a plane selected: Show hidden triangles not offered", [](T& t) { t.Pick({L"Top Plane"}); },
     &CZDForSW::OnUpdateShowHidden, 4},
    {"in a sketch: Show hidden triangles still on",
     [](T& t) {
         HideFirstTriangle(t.Mesh(L"a", true));
         t.Pick({L"a"});
         t.EditSketch();
     },
     &CZDForSW::OnUpdateShowHidden, 1},
    {"one mesh with a selection: Deselect the mesh triangles",
     [](T& t) {
         // Two separate selections are at work: SelectAll marks triangles inside the mesh, Pick
         // selects its feature in the host. The command needs both, as the next rows show: without
         // marked triangles the state is 0, without a picked mesh it is 4.
         t.Mesh(L"a", true)->SelectAll();
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateUnselectTriangles, 1},
    {"one mesh without a selection: Deselect the mesh triangles off",
     [](T& t) {
         t.Mesh(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateUnselectTriangles, 0},
    {"a cloud: Deselect the mesh triangles not offered",
     [](T& t) {
         t.Cloud(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateUnselectTriangles, 4},
    {"nothing selected: Deselect the mesh triangles not offered", [](T& t) { t.Mesh(L"a", true); },
     &CZDForSW::OnUpdateUnselectTriangles, 4},
    {"no mesh selected: ZD Transparent not offered",
     [](T& t) {
         t.Cloud(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateMeshTransparent, 4},
    {"one of two transparent: ZD Transparent checked",
     [](T& t) {
         // The transparent mesh is picked second, so looking at the first pick is not enough; one
         // transparent mesh gives 3 for the whole selection.
         t.Mesh(L"a", true)->GetDrawOptions()->SetTransparent(true);
         t.Mesh(L"b", true);
         t.Pick({L"b", L"a"});
     },
     &CZDForSW::OnUpdateMeshTransparent, 3},
    {"opaque meshes: ZD Transparent",
     [](T& t) {
         t.Mesh(L"a", true);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateMeshTransparent, 1},
    {"a mesh selected: ZD Color",
     [](T& t) {
         t.Mesh(L"a", false);
         t.Pick({L"a"});
     },
     &CZDForSW::OnUpdateMeshColor, 1},
    {"nothing selected: no Set Default ZD Color", [](T& t) { t.Mesh(L"a", true); }, &CZDForSW::OnUpdateMeshDefaultColor,
     4},
};

// GoogleTest accepts only letters, digits and underscores in generated names, which is why the
// free-text description goes through CaseName.
INSTANTIATE_TEST_SUITE_P(EveryEnableCallback, VisibilityEnableTest, ::testing::ValuesIn(kEnableCases),
                         [](const ::testing::TestParamInfo<stEnableCase>& info) { return CaseName(info.param.what); });

// The first call has two hidden scans to show, the second finds nothing to change, and the hide
// that follows must reach both kinds of scan.
TEST_F(VisibilityCommandTest, ShowScansShowsEveryScanOnceAndThenRedrawsNothing)
{
    cMeshObject* mesh = AddMesh(L"mesh", false);
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", false);
    EXPECT_EQ(m_Addin->OnShowAllMeshes(), S_OK);
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_TRUE(cloud->IsVisible());
    EXPECT_EQ(IconsOf(L"mesh"), ThreeIcons(L"meshfeature.bmp"));
    EXPECT_EQ(IconsOf(L"cloud"), ThreeIcons(L"pointcloudfeature.bmp"));
    EXPECT_EQ(State(&CZDForSW::OnUpdateShowAllMeshes), 0);

    m_App->Log().Clear();
    EXPECT_EQ(m_Addin->OnShowAllMeshes(), S_OK);
    EXPECT_EQ(LogCount(kHostRedraw), 0u);
    EXPECT_EQ(LogCount(kViewRedraw), 0u);

    // The log is not cleared again: the count was just 0, so the single host redraw comes from
    // this call.
    EXPECT_EQ(m_Addin->OnHideAllMeshes(), S_OK);
    EXPECT_FALSE(mesh->IsVisible());
    EXPECT_FALSE(cloud->IsVisible());
    EXPECT_EQ(IconsOf(L"cloud"), ThreeIcons(L"pointcloudfeature_hidden.bmp"));
    EXPECT_EQ(LogCount(kHostRedraw), 1u);
}

TEST_F(VisibilityCommandTest, HideTheWholeMeshSetsTheHiddenIconsOnEverySelectedFeature)
{
    cMeshObject* shown = AddMesh(L"shown", true);
    AddMesh(L"hidden", false);
    Select({L"shown", L"hidden"});
    EXPECT_EQ(m_Addin->OnHideSelectedMesh(), S_OK);
    EXPECT_FALSE(shown->IsVisible());
    for (const wchar_t* feature : {L"shown", L"hidden"})
        EXPECT_EQ(IconsOf(feature), ThreeIcons(L"meshfeature_hidden.bmp")) << feature;

    // From here the names mislead: the feature called hidden is shown again, while the one called
    // shown is not selected and keeps its hidden icons.
    Select({L"hidden"});
    EXPECT_EQ(m_Addin->OnShowSelectedMesh(), S_OK);
    EXPECT_EQ(IconsOf(L"hidden"), ThreeIcons(L"meshfeature.bmp"));
    EXPECT_EQ(IconsOf(L"shown"), ThreeIcons(L"meshfeature_hidden.bmp"));
}

// The cloud is already hidden, yet the call redraws host and view once each, unlike Show Scans,
// which redraws nothing when no scan changes.
TEST_F(VisibilityCommandTest, HideTheWholePointCloudUpdatesTheDisplayEvenWhenNothingChanged)
{
    AddCloud(L"cloud", false);
    Select({L"cloud"});
    m_App->Log().Clear();
    EXPECT_EQ(m_Addin->OnHideSelectedPointCloud(), S_OK);
    EXPECT_EQ(LogCount(kHostRedraw), 1u);
    EXPECT_EQ(LogCount(kViewRedraw), 1u);
}

// The two commands are not mirror images: showing gives one view redraw and no host redraw, hiding
// gives one of each. Showing must also leave no section highlighted.
TEST_F(VisibilityCommandTest, ShowCrossSectionRedrawsTheAddinViewsButNotTheHostAndHideDoesBoth)
{
    ZD_SketchObject* section = AddSection(L"section", false);
    Select({L"section"});
    m_App->Log().Clear();
    EXPECT_EQ(m_Addin->OnShowSketches(), S_OK);
    EXPECT_TRUE(section->IsVisible());
    EXPECT_EQ(IconsOf(L"section"), ThreeIcons(L"cross_section_feature.bmp"));
    EXPECT_EQ(LogCount(kViewRedraw), 1u);
    EXPECT_EQ(LogCount(kHostRedraw), 0u);
    EXPECT_EQ(m_Document->GetHighlightedSection(), nullptr);

    // Cleared once more, or the view redraw of the show call would bring the count below to 2.
    m_App->Log().Clear();
    EXPECT_EQ(m_Addin->OnHideSketches(), S_OK);
    EXPECT_FALSE(section->IsVisible());
    EXPECT_EQ(IconsOf(L"section"), ThreeIcons(L"cross_section_feature_hidden.bmp"));
    EXPECT_EQ(LogCount(kViewRedraw), 1u);
    EXPECT_EQ(LogCount(kHostRedraw), 1u);
}

TEST_F(VisibilityCommandTest, HideAllSectionsHidesOnlySectionsAndMarksTheirFeatures)
{
    ZD_SketchObject* first = AddSection(L"first", true);
    ZD_SketchObject* second = AddSection(L"second", true);
    cMeshObject* mesh = AddMesh(L"mesh", true);
    EXPECT_EQ(m_Addin->OnHideAllSketches(), S_OK);
    EXPECT_FALSE(first->IsVisible());
    EXPECT_FALSE(second->IsVisible());
    EXPECT_TRUE(mesh->IsVisible());
    EXPECT_EQ(IconsOf(L"second"), ThreeIcons(L"cross_section_feature_hidden.bmp"));
    EXPECT_EQ(State(&CZDForSW::OnUpdateHideAllSketches), 0);
}

TEST_F(VisibilityCommandTest, DeselectClearsTheSelectionOfShownMeshesAndPointClouds)
{
    cMeshObject* mesh = AddMesh(L"mesh", true);
    cMeshObject* hidden = AddMesh(L"hidden", false);
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", true);
    mesh->SelectAll();
    hidden->SelectAll();
    cloud->SelectAll();
    EXPECT_EQ(m_Addin->OnDeselectAllMeshes(), S_OK);
    EXPECT_FALSE(mesh->HasSelection());
    EXPECT_TRUE(hidden->HasSelection()); // a hidden scan keeps what it had
    cloud->UpdateStatistics(true);
    EXPECT_FALSE(cloud->HasSelectedPoints());
    // The hidden mesh still has its selection here, so the 0 shows that the callback leaves hidden
    // scans out.
    EXPECT_EQ(State(&CZDForSW::OnUpdateDeselectAllMeshes), 0);
}

TEST_F(VisibilityCommandTest, ShowHiddenBringsBackTrianglesAndPoints)
{
    cMeshObject* mesh = AddMesh(L"mesh", true);
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", true);
    HideFirstTriangle(mesh);
    HideFirstPoint(cloud);
    EXPECT_EQ(m_Addin->OnShowHiddenOnAll(), S_OK);
    EXPECT_FALSE(mesh->HasHidden());
    // Vertices carry a hidden flag of their own, so bringing back the triangles alone would not be
    // enough; the index in the message names the vertex left behind.
    for (unsigned i = 0; i < mesh->GetMesh()->GetVertexCount(); ++i)
        EXPECT_EQ(mesh->GetMesh()->GetVertex(i)->flags & tVertex<float>::FlagHidden, 0u) << i;
    EXPECT_FALSE(cloud->HasHiddenPoints());
    EXPECT_EQ(cloud->GetVisibleCount(), cloud->GetCloud()->GetCount());

    // The context-menu form works on the one selected scan.
    HideFirstTriangle(mesh);
    Select({L"mesh"});
    EXPECT_EQ(m_Addin->OnShowHidden(), S_OK);
    EXPECT_FALSE(mesh->HasHidden());
}

TEST_F(VisibilityCommandTest, DeselectTheMeshTrianglesWorksOnTheOneSelectedMesh)
{
    cMeshObject* a = AddMesh(L"a", true);
    cMeshObject* b = AddMesh(L"b", true);
    a->SelectAll();
    b->SelectAll();
    Select({L"a", L"b"});
    EXPECT_EQ(m_Addin->OnUnselectTriangles(), S_OK); // two items: nothing
    EXPECT_TRUE(a->HasSelection());
    // With one item left in the selection the same call works, and b shows that a mesh outside the
    // selection keeps its marked triangles.
    Select({L"a"});
    EXPECT_EQ(m_Addin->OnUnselectTriangles(), S_OK);
    EXPECT_FALSE(a->HasSelection());
    EXPECT_TRUE(b->HasSelection());
}

// One transparent mesh makes the whole selection count as transparent: a transparent and an opaque
// mesh both become opaque, and the next call, finding none transparent, makes both transparent.
// Toggling each mesh by itself would keep the two unlike.
TEST_F(VisibilityCommandTest, TransparentTogglesTheSelectedMeshesTogether)
{
    cMeshObject* a = AddMesh(L"a", true);
    cMeshObject* b = AddMesh(L"b", true);
    a->GetDrawOptions()->SetTransparent(true);
    Select({L"a", L"b"});
    EXPECT_EQ(m_Addin->OnMeshTransparent(), S_OK);
    EXPECT_FALSE(a->GetDrawOptions()->IsTransparent());
    EXPECT_FALSE(b->GetDrawOptions()->IsTransparent());
    EXPECT_EQ(m_Addin->OnMeshTransparent(), S_OK);
    EXPECT_TRUE(a->GetDrawOptions()->IsTransparent());
    EXPECT_TRUE(b->GetDrawOptions()->IsTransparent());
}

TEST_F(VisibilityCommandTest, ColourGivesEverySelectedMeshTheChosenColourAndMarksThePartModified)
{
    cMeshObject* a = AddMesh(L"a", true);
    cMeshObject* b = AddMesh(L"b", true);
    // A copy, because GetFrontColor returns a pointer and the colour behind it is about to be
    // changed.
    const ColorRGBA before = *a->GetDrawOptions()->GetFrontColor();
    Select({L"a", L"b"});
    // The answer is queued before the command runs, since the dialog asks for it while the command
    // is running.
    Answer(IDCANCEL);
    EXPECT_EQ(m_Addin->OnMeshColor(), S_OK);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().style & CC_FULLOPEN, CC_FULLOPEN);
    EXPECT_EQ(*a->GetDrawOptions()->GetFrontColor(), before); // cancelled: unchanged

    std::string error;
    // Saving first gives the modified flag a fresh start, so that the value read below reflects
    // the colour change.
    ASSERT_TRUE(m_Part->SaveTo(PathOf("coloured.SLDPRT"), true, error)) << error;
    stAnswer green;
    green.button = IDOK;
    green.colour = RGB(0, 255, 0);
    m_Answers.Push(green);
    EXPECT_EQ(m_Addin->OnMeshColor(), S_OK);
    for (cMeshObject* mesh : {a, b})
        EXPECT_EQ(*mesh->GetDrawOptions()->GetFrontColor(), ColorRGBAFromCOLORREF(RGB(0, 255, 0)));
    VARIANT_BOOL modified = VARIANT_FALSE;
    m_Part->GetSaveFlag(&modified);
    EXPECT_EQ(modified, VARIANT_TRUE); // the colour is stored with the scene
    // The command leaves the selection empty, which is why b has to be selected again for the next
    // one.
    EXPECT_EQ(m_Part->Selection().Items().size(), 0u);

    Select({L"b"});
    // The default comes from the scene's own mesh draw options; b alone is selected, so a stays
    // green.
    EXPECT_EQ(m_Addin->OnMeshDefaultColor(), S_OK);
    EXPECT_EQ(*b->GetDrawOptions()->GetFrontColor(), *m_Document->GetScene().GetMeshDrawOptions()->GetFrontColor());
    EXPECT_EQ(*a->GetDrawOptions()->GetFrontColor(), ColorRGBAFromCOLORREF(RGB(0, 255, 0)));
}

TEST_F(VisibilityCommandTest, BodiesAndTheQuickBar)
{
    // Both calls return S_OK although the part has no bodies, the state in which the enable table
    // has Hide Bodies off.
    EXPECT_EQ(m_Addin->OnHideAllBodies(), S_OK);
    EXPECT_EQ(m_Addin->OnShowAllBodies(), S_OK);
    EXPECT_EQ(m_Addin->OnShowQuickbar(), S_OK);
    bool shown = false;
    // The cookie picks out the add-in's own toolbars from whatever else is listed, and one that is
    // shown is enough.
    for (const stToolbar& toolbar : m_App->Menus().Toolbars())
        shown = shown || (toolbar.cookie == m_Cookie && toolbar.shown);
    EXPECT_TRUE(shown);
}

} // namespace
