// The Edit Model page's controls and shortcut menu as the user works them in the host: every
// preference defaults when missing, is read at activation and written when its control changes,
// never at close; the snapping controls, the menu states, the symmetry question, the align tool
// and the manipulator's placement on the selection.
#include "tests/zdforsw/scanfeaturetest.h"

#include <functional>

#include "appservices/cregistrysettings.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

// The tests open the Edit Model page on a new freeform, work its controls through the host page,
// and compare the registry, the page's state and the cage with what the user should get.
// Activation reads the preferences, so a test writes the registry values it depends on before
// OpenNew. Questions and dialogs take their answers from a queue that must be filled before the
// press that raises them. Code that sets states straight on cage elements has to refresh the
// selection flags or call ShowWidget before it looks at the result.
constexpr const wchar_t* kFreeform = L"Preferences\\Freeform";

// The helpers down to Press are public because the preference table's lambdas and the free
// functions Position, Checked and Current use the fixture from outside the class.
class EditModelControlsTest : public cScanFeatureTest
{
public:
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    // The cast is unchecked: it relies on the page running under the test host, whose page class
    // adds the user actions such as Press and SetValue.
    cPropertyManagerPage* HostPage() const { return static_cast<cPropertyManagerPage*>(Page()->GetHostPage()); }
    // A failed ASSERT leaves this helper alone, not the test that called it; the calling test runs
    // on.
    void OpenNew()
    {
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsActive());
    }
    // Closes through the host with the Cancel reason, so the page goes through its own closing
    // code as it would for a user.
    void CloseCancel()
    {
        std::string error;
        EXPECT_TRUE(HostPage()->UserClose(swPropertyManagerPageClose_Cancel, error)) << error;
    }
    // The name is either the control's number as text, such as "42", or its caption, such as "Edit
    // colours ...".
    cPageControl& Control(const std::wstring& name)
    {
        std::string error;
        cPageControl* control = HostPage()->FindControl(name, error);
        EXPECT_NE(control, nullptr) << error;
        return *control;
    }
    // The value is text for each kind of control: a list entry ("Local"), "on" or "off" for a
    // check box, digits for a slider ("40") or a number box ("0.0002").
    void Set(const std::wstring& name, const std::wstring& value)
    {
        std::string error;
        EXPECT_TRUE(HostPage()->SetValue(Control(name), value, error)) << error;
    }
    void Press(const std::wstring& name)
    {
        std::string error;
        EXPECT_TRUE(HostPage()->Press(Control(name), error)) << error;
    }

protected:
    // Asks the page the way the host does before it draws the menu. In the results 0 is disabled,
    // 1 enabled and 3 enabled with a tick.
    long MenuState(long id)
    {
        // Starts at -1, which is no menu state, so a callback that leaves the value alone cannot
        // pass for "disabled".
        long state = -1;
        EXPECT_EQ(Page()->OnPopupMenuItemUpdate(id, &state), S_OK);
        return state;
    }
    // A 3 x 1 strip of unit quads, brought up to date.
    ST_CSubDSurface& GiveCage()
    {
        ST_CSubDSurface& cage = *Page()->GetSurface();
        BuildGrid(cage, 3, 1);
        cage.Update(2, true, true, true);
        return cage;
    }
    static cRegistrySettings& Settings() { return *theApp.GetSettings(); }
};

// One preference: where it lives, its default, the control that shows it and the change the user
// makes there (with what it stores).
struct stPreference
{
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // just letters, digits or underscores.
    const char* name;
    const wchar_t* key;
    // Compared by its text with "CompareTolerance" to choose between a double and an integer in
    // the registry; a further double preference needs that choice extended in Stored and in the
    // test body.
    const wchar_t* value;
    // A double for every preference, so that check marks, list positions, slider positions and the
    // tolerance go through one comparison.
    double fallback;
    // Set up before opening (snapping off or the mesh mode): registry values other than this one.
    std::function<void()> before;
    // Reads the control, not the page, so the test covers the way from the registry to what the
    // user sees.
    std::function<double(EditModelControlsTest&)> shown;
    // Must lead to a value other than the default, or the later activation could not tell a stored
    // value from a missing one.
    std::function<void(EditModelControlsTest&)> change;
    // The registry value expected after the change, and the value the control must show when it is
    // stored before the next activation.
    double stored;
};

class EditModelPreferenceTest : public EditModelControlsTest, public ::testing::WithParamInterface<stPreference>
{
};

// Integers are widened to double for the caller. The flag tells a missing value from a stored 0,
// which the returned number alone cannot do.
double Stored(const stPreference& p, bool& present)
{
    if (std::wstring(p.value) == L"CompareTolerance")
    {
        double value = 0;
        present = theApp.GetSettings()->GetDouble(p.key, p.value, value);
        return value;
    }
    std::int32_t value = 0;
    present = theApp.GetSettings()->GetInt(p.key, p.value, value);
    return value;
}

// Runs two sessions for each preference: the first starts with the value missing and changes it,
// the second starts with the changed value already stored.
TEST_P(EditModelPreferenceTest, DefaultsWhenMissingIsWrittenOnChangeAndNotAtClose)
{
    const stPreference& p = GetParam();
    AddMesh(L"scan", true);
    // The fixture's registry may hold other values; deleting this one is what makes the first
    // session fall back to its default.
    Settings().DeleteValue(p.key, p.value);
    if (p.before)
        p.before();
    OpenNew();
    EXPECT_DOUBLE_EQ(p.shown(*this), p.fallback) << "the default when the value is missing";
    bool present = true;
    Stored(p, present);
    EXPECT_FALSE(present) << "activation writes nothing back";

    p.change(*this);
    EXPECT_DOUBLE_EQ(Stored(p, present), p.stored);
    EXPECT_TRUE(present);

    // With the value deleted while the page is still open, a write during closing would bring it
    // back and be caught below. Left in place, it would look the same whether closing wrote it or
    // not.
    Settings().DeleteValue(p.key, p.value);
    CloseCancel();
    Stored(p, present);
    EXPECT_FALSE(present) << "closing writes nothing";

    // The stored value is what the next activation shows.
    if (p.before)
        p.before();
    // Put back by hand, as the value was deleted above. The integer cast loses nothing, since each
    // stored number but the tolerance is whole.
    if (std::wstring(p.value) == L"CompareTolerance")
        Settings().SetDouble(p.key, p.value, p.stored);
    else
        Settings().SetInt(p.key, p.value, std::int32_t(p.stored));
    OpenNew();
    EXPECT_DOUBLE_EQ(p.shown(*this), p.stored);
    CloseCancel();
}

double Position(EditModelControlsTest& t, const wchar_t* id) { return double(t.Control(id).SliderPosition()); }
// Gives 1 or 0, the same numbers the check box preferences store.
double Checked(EditModelControlsTest& t, const wchar_t* id) { return t.Control(id).IsChecked() ? 1 : 0; }
double Current(EditModelControlsTest& t, const wchar_t* id) { return double(t.Control(id).Current()); }

// The registry is touched when the test calls the lambda, not when the table is built during
// start-up.
const auto kSnappingOff = [] { theApp.GetSettings()->SetInt(kFreeform, L"Snap Mode", 0); };
const auto kSnappingOn = [] { theApp.GetSettings()->SetInt(kFreeform, L"Snap Mode", 1); };
const auto kMeshOffset = [] { theApp.GetSettings()->SetInt(kFreeform, L"DisplayMesh Mode", 0); };
const auto kMeshTransparent = [] { theApp.GetSettings()->SetInt(kFreeform, L"DisplayMesh Mode", 1); };

// Controls 17 and 30 each serve two preferences, so those rows first set the mode that puts their
// own value on the control. For "ManipulatorType", snapping is off, box 17 lists World, Screen,
// Local, and choosing "Local" stores its position, 2.
INSTANTIATE_TEST_SUITE_P(
    Preferences, EditModelPreferenceTest,
    ::testing::Values(
        stPreference{"SnapMode", kFreeform, L"Snap Mode", 1, nullptr, [](auto& t) { return Checked(t, L"42"); },
                     [](auto& t) { t.Press(L"42"); }, 0},
        stPreference{"SnapType", kFreeform, L"Snap Type", 0, kSnappingOn, [](auto& t) { return Current(t, L"17"); },
                     [](auto& t) { t.Set(L"17", L"Ray Projection"); }, 1},
        stPreference{"ManipulatorType", kFreeform, L"Manipulator Type", 0, kSnappingOff,
                     [](auto& t) { return Current(t, L"17"); }, [](auto& t) { t.Set(L"17", L"Local"); }, 2},
        stPreference{"DragStrength", kFreeform, L"Drag Strength", 100, nullptr,
                     [](auto& t) { return Position(t, L"15"); }, [](auto& t) { t.Set(L"15", L"40"); }, 40},
        stPreference{"FixNeighbours", kFreeform, L"Fix Neighbours", 0, nullptr,
                     [](auto& t) { return Checked(t, L"20"); }, [](auto& t) { t.Set(L"20", L"on"); }, 1},
        stPreference{"ShowDupHandle", kFreeform, L"Show Dup Handle", 1, nullptr,
                     [](auto& t) { return Checked(t, L"19"); }, [](auto& t) { t.Set(L"19", L"off"); }, 0},
        stPreference{"IgnoreTransparent", L"Preferences", L"IgnoreTransparentMeshes", 1, nullptr,
                     [](auto& t) { return Checked(t, L"47"); }, [](auto& t) { t.Set(L"47", L"off"); }, 0},
        stPreference{"SurfaceTransparency", kFreeform, L"DisplaySurface Transparency", 100, nullptr,
                     [](auto& t) { return Position(t, L"46"); }, [](auto& t) { t.Set(L"46", L"30"); }, 30},
        stPreference{"MeshMode", kFreeform, L"DisplayMesh Mode", 0, nullptr, [](auto& t) { return Current(t, L"29"); },
                     [](auto& t) { t.Set(L"29", L"Transparent"); }, 1},
        stPreference{"MeshOffset", kFreeform, L"DisplayMesh Offset", 80, kMeshOffset,
                     [](auto& t) { return Position(t, L"30"); }, [](auto& t) { t.Set(L"30", L"20"); }, 20},
        stPreference{"MeshTransparency", kFreeform, L"DisplayMesh Transparency", 80, kMeshTransparent,
                     [](auto& t) { return Position(t, L"30"); }, [](auto& t) { t.Set(L"30", L"10"); }, 10},
        stPreference{"SelectionType", kFreeform, L"SelectionType", 0, nullptr,
                     [](auto& t) { return Current(t, L"14"); }, [](auto& t) { t.Set(L"14", L"Boundary"); }, 5},
        stPreference{"CompareTolerance", kFreeform, L"CompareTolerance", 5e-05, nullptr,
                     [](auto& t) { return t.Control(L"25").NumberValue(); },
                     [](auto& t) {
                         // Check box 24 is switched on before box 25 gets its number. The default
                         // is read from box 25 without this step, so activation fills the box even
                         // while 24 has not been touched.
                         t.Set(L"24", L"on");
                         t.Set(L"25", L"0.0002");
                     },
                     0.0002}),
    [](const auto& info) { return std::string(info.param.name); });

// The fourteenth preference, the colour scale, is written only when the colour dialog ends with
// OK, and recolours the live deviation at once.
TEST_F(EditModelControlsTest, EditColoursStoresTheScaleOnlyAfterOk)
{
    OpenNew();
    // The button shows with the live deviation.
    Set(L"Real-time deviation", L"on");
    // Deleted after the page is open, so a value found later can come only from the dialog.
    Settings().DeleteValue(L"Preferences", L"CompareColours");
    std::array<std::uint32_t, 7> packed{};
    // Goes in as the buffer's size, 7 x 4 = 28 bytes, and comes back as the size of the stored
    // value; it is therefore set again before the second read.
    DWORD length = sizeof packed;
    // Queued before the press, because the dialog runs and takes its answer inside the press.
    m_Answers.Push(stAnswer{IDCANCEL, {}, L"", 0});
    Press(L"Edit colours ...");
    EXPECT_FALSE(Settings().GetBinary(L"Preferences", L"CompareColours", packed.data(), &length));
    m_Answers.Push(stAnswer{IDOK, {}, L"", 0});
    Press(L"Edit colours ...");
    length = sizeof packed;
    ASSERT_TRUE(Settings().GetBinary(L"Preferences", L"CompareColours", packed.data(), &length));
    EXPECT_EQ(length, 28u);
    EXPECT_TRUE(Control(L"27").IsEnabled()) << "the bar is enabled again after its repaint";
    CloseCancel();
}

// Combo box 17 lists the manipulator types with snapping off and the snap types with it on; the
// button and the shortcut menu toggle the same setting and keep each other in step.
TEST_F(EditModelControlsTest, SnappingButtonAndMenuShareOneSetting)
{
    AddMesh(L"scan", true);
    Settings().SetInt(kFreeform, L"Snap Mode", 1);
    OpenNew();
    EXPECT_EQ(Control(L"17").Items(), (std::vector<std::wstring>{L"Closest Point", L"Ray Projection"}));
    // 3 is enabled with a tick: the menu shows snapping on, as button 42 does.
    EXPECT_EQ(MenuState(20001), 3);

    std::string error;
    // Snapping goes off through the menu here and on again through button 42 below, so each of the
    // two is tested as the source and as the follower.
    ASSERT_TRUE(HostPage()->ChoosePopupItem(20001, error)) << error;
    EXPECT_FALSE(Page()->IsSnapping());
    EXPECT_FALSE(Control(L"42").IsChecked());
    EXPECT_EQ(MenuState(20001), 1);
    EXPECT_EQ(Control(L"17").Items(), (std::vector<std::wstring>{L"World", L"Screen", L"Local"}));
    std::int32_t stored = -1;
    EXPECT_TRUE(Settings().GetInt(kFreeform, L"Snap Mode", stored));
    EXPECT_EQ(stored, 0);
    // "Screen" is entry 1 of the present list. The same position would mean "Ray Projection" with
    // snapping on, so the write has to go to the value that matches the list.
    Set(L"17", L"Screen");
    EXPECT_TRUE(Settings().GetInt(kFreeform, L"Manipulator Type", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_FALSE(Settings().GetInt(kFreeform, L"Snap Type", stored)) << "snapping is off: not the snap type";

    Press(L"42");
    EXPECT_TRUE(Page()->IsSnapping());
    EXPECT_TRUE(Control(L"42").IsChecked());
    EXPECT_EQ(MenuState(20001), 3);
    EXPECT_EQ(Control(L"17").Items(), (std::vector<std::wstring>{L"Closest Point", L"Ray Projection"}));
    CloseCancel();
}

// The menu's states follow the selection flags; a hidden element after a selected one of the same
// kind still enables "Show hidden".
TEST_F(EditModelControlsTest, MenuStatesFollowTheSelectionFlags)
{
    OpenNew();
    ST_CSubDSurface& cage = GiveCage();
    // Menu items grouped by what enables them: nothing at all, any selected element, or a selected
    // edge. 20004, for hidden elements, is checked by itself.
    const std::vector<long> always = {20006, 20009, 20010}, anySelected = {20002, 20003, 20012},
                            edgeSelected = {20005, 20007, 20008, 20011};
    // Refreshes the flags first, because the test sets states straight on the elements and the
    // menu reads the flags.
    const auto expectStates = [&](long any, long edge, long hidden) {
        Page()->UpdateSelectionFlags();
        for (long id : always)
            EXPECT_EQ(MenuState(id), 1) << id;
        for (long id : anySelected)
            EXPECT_EQ(MenuState(id), any) << id;
        for (long id : edgeSelected)
            EXPECT_EQ(MenuState(id), edge) << id;
        EXPECT_EQ(MenuState(20004), hidden);
    };
    expectStates(0, 0, 0);
    cSubDVertex& first = *cage.GetVertices().begin();
    first.SetState(ST_ISubDElement::StateSecondSelection);
    expectStates(1, 0, 0);
    // Walks to the end to get the last vertex, so that the hidden one comes after the selected
    // first one.
    cSubDVertex* last = nullptr;
    for (cSubDVertex& v : cage.GetVertices())
        last = &v;
    last->SetVisible(false);
    // A search that stopped at the first selected vertex would leave 20004 at 0 here.
    expectStates(1, 0, 1);
    // The vertex had the second selection state and this edge has the plain one; both count as
    // selected.
    cage.GetEdges().begin()->SetState(ST_ISubDElement::StateSelected);
    expectStates(1, 1, 1);
    Page()->ClearSelection();
    // Clearing the selection does not show the hidden vertex again, so 20004 stays enabled.
    expectStates(0, 0, 1);
    CloseCancel();
}

// Unchecking "Symmetry" (checked first with its plane, x = 0, which marks the surface modified):
// Cancel keeps it checked and the cage whole; Yes keeps the mirrored points as ordinary ones and
// No deletes them.
struct stSymmetryAnswer
{
    const char* name;
    // The button that answers the question, as a message box result.
    int button;
    bool symmetric;
    // True in each row, as checking the group has already marked the surface before the question
    // comes.
    bool modified;
    bool halved;
};

class EditModelSymmetryTest : public EditModelControlsTest, public ::testing::WithParamInterface<stSymmetryAnswer>
{
};

// Starts from a cage that is already mirrored, so that checking the group changes no face count
// and any later change comes from the answer.
TEST_P(EditModelSymmetryTest, UncheckingAsksWhetherToKeepTheMirroredPoints)
{
    const stSymmetryAnswer& c = GetParam();
    OpenNew();
    ST_CSubDSurface& cage = *Page()->GetSurface();
    BuildHalfCube(cage);
    cage.SetSymmetryPlane(PlaneX0());
    cage.RebuildMirroredHalf();
    cage.Update(2, true, true, true);
    // Counted with the mirrored half in place; "No" must leave exactly half of it.
    const std::uint32_t faces = cage.GetFaces().GetCount();
    std::string error;
    cPageGroup* group = HostPage()->FindGroup(L"Symmetry", error);
    ASSERT_NE(group, nullptr) << error;
    std::string found;
    // Entry 2 must be the plane x = 0 that the cage was mirrored by, or the unchanged face count
    // below would not hold.
    HostPage()->FindControl(L"Symmetry Plane", found)->SetCurrent(2);
    ASSERT_TRUE(HostPage()->CheckGroup(*group, true, error)) << error;
    ASSERT_TRUE(Page()->IsSymmetryOn());
    ASSERT_EQ(cage.GetFaces().GetCount(), faces) << "the same plane again";
    Answer(c.button);
    ASSERT_TRUE(HostPage()->CheckGroup(*group, false, error)) << error;
    EXPECT_EQ(Page()->IsSymmetryOn(), c.symmetric);
    // After Cancel the group has to be checked again, although the user has just unchecked it.
    EXPECT_EQ(group->IsChecked(), c.symmetric);
    EXPECT_EQ(Page()->IsModified(), c.modified);
    EXPECT_EQ(cage.HasSymmetryPlane(), c.symmetric);
    EXPECT_EQ(cage.GetFaces().GetCount(), c.halved ? faces / 2 : faces);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().text, L"Do you want to keep mirrored points?");
    EXPECT_EQ(m_Answers.Shown().back().title, L"Symmetry");
    CloseCancel();
}

INSTANTIATE_TEST_SUITE_P(Answers, EditModelSymmetryTest,
                         ::testing::Values(stSymmetryAnswer{"Cancel", IDCANCEL, true, true, false},
                                           stSymmetryAnswer{"Yes", IDYES, false, true, false},
                                           stSymmetryAnswer{"No", IDNO, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Align needs a selected edge: without one the user is told and the tool stays.
TEST_F(EditModelControlsTest, AlignWithoutASelectedEdgeKeepsTheTool)
{
    OpenNew();
    ST_CSubDSurface& cage = GiveCage();
    // Queued for the message that the press raises; the text and title are read back from the list
    // of shown messages.
    Answer(IDOK);
    Press(L"34");
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Select);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().text, L"Preselect edges or edges chain that need to be aligned first.");
    EXPECT_EQ(m_Answers.Shown().back().title, L"Align");
    EXPECT_TRUE(Control(L"4").IsChecked());

    // Both steps are needed: the state marks the edge, and the refresh makes the page's flags know
    // of it before the button asks.
    cage.GetEdges().begin()->SetState(ST_ISubDElement::StateSecondSelection);
    Page()->UpdateSelectionFlags();
    Press(L"34");
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Align);
    EXPECT_TRUE(Control(L"11").IsVisible()) << "the direction options show with the tool";
    EXPECT_FALSE(Control(L"9").IsVisible());
    CloseCancel();
}

// A negative zero-range tolerance is stored as 0 and the box shows 0.
TEST_F(EditModelControlsTest, NegativeToleranceIsStoredAsZero)
{
    OpenNew();
    Set(L"24", L"on");
    // A positive number goes in first, so the box and the registry hold something other than 0 and
    // the 0 below must come from the negative entry.
    Set(L"25", L"0.001");
    Set(L"25", L"-0.001");
    double stored = -1;
    EXPECT_TRUE(Settings().GetDouble(kFreeform, L"CompareTolerance", stored));
    EXPECT_EQ(stored, 0.0);
    EXPECT_EQ(Control(L"25").NumberValue(), 0.0);
    CloseCancel();
}

// Slider 30 serves the offset in mode "Offset" and the transparency in mode "Transparent";
// switching back puts the stored offset on the slider.
TEST_F(EditModelControlsTest, MeshSliderFollowsTheDisplayMode)
{
    Settings().SetInt(kFreeform, L"DisplayMesh Mode", 0);
    // 60 and 25 differ, so the slider's position tells which of the two values it is showing.
    Settings().SetInt(kFreeform, L"DisplayMesh Offset", 60);
    Settings().SetInt(kFreeform, L"DisplayMesh Transparency", 25);
    OpenNew();
    Set(L"29", L"Transparent");
    EXPECT_EQ(Control(L"30").SliderPosition(), 25);
    Set(L"30", L"45");
    std::int32_t offset = 0, transparency = 0;
    // Moving the slider to 45 in mode "Transparent" must change the transparency and leave the
    // offset at 60.
    Settings().GetInt(kFreeform, L"DisplayMesh Offset", offset);
    Settings().GetInt(kFreeform, L"DisplayMesh Transparency", transparency);
    EXPECT_EQ(offset, 60);
    EXPECT_EQ(transparency, 45);
    Set(L"29", L"Offset");
    EXPECT_EQ(Control(L"30").SliderPosition(), 60);
    CloseCancel();
}

// ---- The manipulator on the selection ----

class EditModelWidgetTest : public EditModelControlsTest
{
protected:
    // Snapping is turned off before the page opens, because the manipulator is hidden while
    // snapping is on.
    void SetUp() override
    {
        EditModelControlsTest::SetUp();
        Settings().SetInt(kFreeform, L"Snap Mode", 0);
        OpenNew();
        ST_CSubDSurface& cage = *Page()->GetSurface();
        // The points come row by row with x running fastest, three to a row: index 4 is the middle
        // point (1, 1), and indices 0 and 1 are the ends of the edge from (0, 0) to (1, 0).
        m_Points = BuildGrid(cage, 2, 2);
        cage.Update(2, true, true, true);
    }
    // Closes the page before the base class takes its environment down, so each test must end with
    // a page open.
    void TearDown() override
    {
        CloseCancel();
        EditModelControlsTest::TearDown();
    }
    cZDWidget& Widget() { return Page()->GetWidget(); }
    // Points into the cage of the open page, so it has to be filled again after the page is
    // reopened.
    std::vector<cSubDVertex*> m_Points;
};

TEST_F(EditModelWidgetTest, CountsThePointsOfTheSelection)
{
    ST_CSubDSurface& cage = *Page()->GetSurface();
    ASSERT_TRUE(Widget().IsShown());
    Page()->ShowWidget(true);
    // Shown and active are separate: the manipulator is wanted here, but has no point to stand on.
    EXPECT_FALSE(Widget().IsActive()) << "nothing selected";

    // One vertex: moved only. Its limit point is the centre.
    m_Points[4]->SetState(ST_ISubDElement::StateSecondSelection);
    Page()->ShowWidget(true);
    ASSERT_TRUE(Widget().IsActive());
    const tVertex<float>& limit = m_Points[4]->GetReferencePosition();
    EXPECT_NEAR(Widget().GetPlacement().GetTranslation().x, limit.x, 1e-6);
    EXPECT_NEAR(Widget().GetPlacement().GetTranslation().y, limit.y, 1e-6);
    // Turning or scaling a single point about itself would not move it, so rings and scale handles
    // stay away.
    EXPECT_FALSE(Widget().AreRingsShown());
    EXPECT_FALSE(Widget().AreScaleHandlesShown());
    Page()->ClearSelection();

    // An edge counts its two ends, a surface face its four corners: the centre is their mean box
    // centre.
    cSubDEdge* edge = m_Points[0]->FindEdgeTo(m_Points[1]);
    ASSERT_NE(edge, nullptr);
    edge->SetState(ST_ISubDElement::StateSelected);
    Page()->ShowWidget(true);
    ASSERT_TRUE(Widget().IsActive());
    // The ends lie at x = 0 and x = 1, which puts the centre at 0.5.
    EXPECT_NEAR(Widget().GetPlacement().GetTranslation().x, 0.5, 1e-6);
    EXPECT_NEAR(Widget().GetPlacement().GetTranslation().y, 0.0, 1e-6);
    EXPECT_TRUE(Widget().AreRingsShown());
    EXPECT_TRUE(Widget().AreScaleHandlesShown());
    Page()->ClearSelection();

    cSubDFace& face = *cage.GetFaces().begin();
    face.SetState(ST_ISubDElement::StateSelected);
    Page()->ShowWidget(true);
    EXPECT_FALSE(Widget().IsActive()) << "a face selected on the control net alone adds nothing";
    // The second selection state marks the face on the surface itself, and then its corners count.
    face.SetState(ST_ISubDElement::StateSecondSelection);
    Page()->ShowWidget(true);
    EXPECT_TRUE(Widget().IsActive());
}

TEST_F(EditModelWidgetTest, OrientationFollowsTheManipulatorType)
{
    m_Points[4]->SetState(ST_ISubDElement::StateSecondSelection);
    // A unit vector, as 0.36 + 0.64 = 1, so the z axis checked below can be compared with it
    // directly.
    m_Points[4]->m_limitPoint.SetNormal({0.0f, 0.6f, 0.8f});
    Page()->SetManipulatorType(0);
    Page()->ShowWidget(true);
    EXPECT_EQ(Widget().GetOrientationMode(), cZDWidget::kWorldAxes);
    EXPECT_EQ(Control(L"17").Current(), 0);

    // The setter also writes the registry and moves box 17, so a call from code leaves the same
    // traces as the user's choice.
    Page()->SetManipulatorType(2);
    std::int32_t stored = -1;
    EXPECT_TRUE(Settings().GetInt(kFreeform, L"Manipulator Type", stored));
    EXPECT_EQ(stored, 2);
    EXPECT_EQ(Control(L"17").Current(), 2);
    Page()->ShowWidget(true);
    EXPECT_EQ(Widget().GetOrientationMode(), cZDWidget::kPlacementAxes);
    const tVector3d z = Widget().GetOrientationFrame().GetAxisZ();
    EXPECT_NEAR(z.y, 0.6, 1e-6);
    EXPECT_NEAR(z.z, 0.8, 1e-6);

    // Normals that cancel out give the world axes.
    m_Points[4]->SetState(ST_ISubDElement::StateSelected);
    // Opposite to the limit normal set above: (0, 0.6, 0.8) + (0, -0.6, -0.8) is zero, which gives
    // no direction for a z axis.
    m_Points[4]->m_point.SetNormal({0.0f, -0.6f, -0.8f});
    Page()->ShowWidget(true);
    EXPECT_TRUE(Widget().GetOrientationFrame().IsIdentity(1e-12));

    // While a drag runs only the position follows.
    Page()->SetManipulatorType(0);
    Page()->SelectionDrag().SetDragging(true);
    Page()->ShowWidget(false);
    // Still the axes from type 2, although the type is 0 by now.
    EXPECT_EQ(Widget().GetOrientationMode(), cZDWidget::kPlacementAxes);
    // Ended before the next check, as the orientation would otherwise stay frozen and type 1 could
    // not show.
    Page()->SelectionDrag().SetDragging(false);

    Page()->SetManipulatorType(1);
    Page()->ShowWidget(true);
    EXPECT_EQ(Widget().GetOrientationMode(), cZDWidget::kViewAxes);
}

TEST_F(EditModelWidgetTest, SnappingModeHidesIt)
{
    EXPECT_TRUE(Page()->IsWidgetWanted());
    AddMesh(L"scan", true);
    // The page is closed and opened again because the snap mode is read from the registry at
    // activation.
    CloseCancel();
    Settings().SetInt(kFreeform, L"Snap Mode", 1);
    OpenNew();
    EXPECT_FALSE(Page()->IsWidgetWanted());
    ST_CSubDSurface& cage = *Page()->GetSurface();
    // The reopened page has a new cage, so the points from SetUp no longer serve.
    m_Points = BuildGrid(cage, 2, 2);
    cage.Update(2, true, true, true);
    m_Points[4]->SetState(ST_ISubDElement::StateSecondSelection);
    Page()->ShowWidget(true);
    // Hidden even with a vertex selected, the case that makes it active when snapping is off.
    EXPECT_FALSE(Widget().IsShown());
    EXPECT_FALSE(Widget().IsActive());
}

} // namespace
