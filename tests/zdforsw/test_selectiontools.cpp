// The page base's selection tools: the group's controls and popup items, the tool modes, the
// sensitivity and brush size controls, the preferences held to their ranges, and the eight mesh
// buttons reaching the working mesh.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpagegroup.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/wgl/gdidrawing.h"
#include "platform/wgl/headlesssurface.h"
#include "render/overlay/careacollector.h"
#include "render/overlay/coverlaygraphics.h"
#include "render/pick/pickpixels.h"
#include "tests/render/glfeedback.h"
#include "tests/zdforsw/scanfeaturetest.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"
#include "zdforsw/pages/handlers/tpmphandler.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// A page with nothing but a target mesh the test can set. It starts out null, so the tools can be
// tried without a mesh, and the plain pointer means the page does not own what it points to.
class cToolsPage : public IZDPage
{
public:
    cMeshObject* GetTargetMesh() override { return mesh; }
    cMeshObject* mesh = nullptr;
};

// Fixture for the selection tools. The base fixture supplies the add-in, the application, the part
// and the document; this class adds a page whose selection group is built afresh by NewPage. Tests
// call the page's event methods directly and then read the result from the controls, the stored
// preferences or the mesh.
class SelectionTools : public cScanFeatureTest
{
protected:
    void SetUp() override
    {
        cScanFeatureTest::SetUp();
        NewPage();
    }
    void TearDown() override
    {
        // The steps run in the reverse order of SetUp: the page goes while the add-in it was shown
        // with is still there, then the preferences it stored, so that the next test starts from
        // the defaults.
        ReleasePage();
        ClearPreferences();
        cScanFeatureTest::TearDown();
    }
    // A fresh page with the group, on fresh preferences, in wand mode.
    void NewPage()
    {
        // Releasing first lets a test call this again for its next case. The preferences go next,
        // before the new page exists, so that it cannot pick up values stored by the case before.
        ReleasePage();
        ClearPreferences();
        m_pPage = std::make_unique<cToolsPage>();
        m_pPage->Show(m_Addin);
        ASSERT_TRUE(CreatePageHandler<CPMPMeshSelectionHandler>(*m_pPage));
        ASSERT_TRUE(m_pPage->CreateHostPage(L"Tools", 0));
        CComPtr<IDispatch> group;
        m_pPage->GetHostPage()->AddGroupBox(1, CComBSTR(L"Selection"), 12, &group);
        // AddGroupBox hands back an IDispatch, which is queried here for the group interface that
        // AddSelectionGroup takes. The assignment also drops the reference to the previous page's
        // group.
        m_Group = CComQIPtr<IPropertyManagerPageGroup>(group);
        m_pPage->AddSelectionGroup(m_Group);
        m_pPage->AddSelectionPopupMenu(m_pPage->GetHostPage());
        // The mode is set first and then applied to the controls. After this pair the preference
        // CurrentSelectionMode reads 1 again, although ClearPreferences has just deleted it.
        m_pPage->SetSelectionMode(1);
        m_pPage->ApplySelectionMode();
    }
    void ReleasePage()
    {
        // On the first call from SetUp there is no page yet, hence the test for null. ReleasePage
        // has to run before the reset destroys the object.
        if (m_pPage)
            m_pPage->ReleasePage();
        m_pPage.reset();
    }
    static void ClearPreferences()
    {
        // These are the preferences the tests read or write. One that is left out here would carry
        // over from one case into the next. "Select Through" is spelt with a space, unlike the
        // other keys.
        for (const wchar_t* key : {L"MaxCreaseAngle", L"CurrentCreaseAngle", L"MaxBrushSize", L"CurrentBrushSize",
                                   L"CurrentSelectionMode", L"Select Through"})
            theApp.GetSettings()->DeleteValue(L"Preferences", key);
    }
    // Finds a control of the group by its id with a linear search. An unknown id records a failure
    // without ending the test and returns the first control, so that the caller still has a valid
    // reference to go on with.
    cPageControl& Control(long id)
    {
        for (const CComPtr<cPageControl>& c : static_cast<cPageGroup*>(m_Group.p)->Controls())
            if (c->Id() == id)
                return *c;
        ADD_FAILURE() << "no control " << id;
        return *static_cast<cPageGroup*>(m_Group.p)->Controls().front();
    }
    std::wstring Preference(const wchar_t* key)
    {
        // The result of GetString decides what comes back, so a value that does not exist reads as
        // "(missing)" and can be told from one that is stored empty.
        wchar_t text[1024] = L"";
        return theApp.GetSettings()->GetString(L"Preferences", key, text) ? text : L"(missing)";
    }
    // Sends a button press straight to the page and returns whether the page handled the id. The
    // check state of the control is not touched here, so a test that needs a toggled button sets
    // it beforehand.
    bool Press(long id) { return m_pPage->OnSelectionButtonPress(id, static_cast<ISldWorks*>(m_App.p), m_Addin); }

    std::unique_ptr<cToolsPage> m_pPage;
    // Keeps the group alive past ReleasePage until NewPage assigns the next one. Control and the
    // tests cast it to cPageGroup to reach the control objects.
    CComQIPtr<IPropertyManagerPageGroup> m_Group;
};

} // namespace

TEST_F(SelectionTools, TheGroupHoldsEighteenControlsInOrderWithTheirKindsAndTips)
{
    const std::vector<CComPtr<cPageControl>>& controls = static_cast<cPageGroup*>(m_Group.p)->Controls();
    // The ids stand in the order in which the controls are added, which is not numeric: 1014 and
    // 1015 follow 1004, and the slider 1010 comes before the check box 1016 at the end.
    const long ids[] = {1000, 1001, 1002, 1003, 1004, 1014, 1015, 1005, 1013,
                        1006, 1007, 1008, 1017, 1011, 1012, 1009, 1010, 1016};
    // Runs parallel to ids: five of kind 12, eight of kind 11, two of kind 1, then one each of 8,
    // 13 and 2, eighteen together. A control added in the middle needs an entry at the same place
    // in both arrays.
    const short kinds[] = {12, 12, 12, 12, 12, 11, 11, 11, 11, 11, 11, 11, 11, 1, 1, 8, 13, 2};
    // Fatal on purpose: the loop runs to the number of controls and indexes both arrays with it,
    // so a surplus control would read past their ends.
    ASSERT_EQ(controls.size(), std::size(ids));
    for (std::size_t i = 0; i < controls.size(); ++i)
    {
        EXPECT_EQ(controls[i]->Id(), ids[i]) << i;
        EXPECT_EQ(controls[i]->Type(), kinds[i]) << ids[i];
        // The comparison binds tighter than the conditional, so 2 is expected for the number box
        // 1009 and the slider 1010 and 1 for the other controls.
        EXPECT_EQ(controls[i]->LeftAlign(), ids[i] == 1009 || ids[i] == 1010 ? 2 : 1) << ids[i];
    }
    BSTR tip = nullptr;
    Control(1006).get_Tip(&tip);
    // Title and explanation travel in one string, parted by a line break.
    EXPECT_EQ(std::wstring(tip), L"Isolate\nLeave the selected triangles visible and hide everything else");
    // The BSTR returned by get_Tip belongs to the caller. It is freed after the comparison, which
    // works on a copy.
    SysFreeString(tip);
    EXPECT_EQ(Control(1016).Caption(), L"Select all connected triangles");

    const auto& items = static_cast<cPropertyManagerPage*>(m_pPage->GetHostPage())->PopupItems();
    std::vector<long> itemIds;
    for (const auto& item : items)
        itemIds.push_back(item.id);
    // The popup items follow the same pattern as the controls: 5011 and 5012 are placed after 5005
    // and not at the end, so the order is compared and not just the set.
    EXPECT_EQ(itemIds, (std::vector<long>{5001, 5002, 5003, 5004, 5005, 5011, 5012, 5006, 5007, 5008, 5009, 5010}));
}

TEST_F(SelectionTools, ToolButtonsSwitchModesAndEveryModeIsStored)
{
    // Crease 1 of 8 degrees shows 12 percent.
    EXPECT_EQ(Control(1009).NumberValue(), 12.0);
    // 1 / 8 is 12.5 percent, and both controls show it cut to the whole number 12. The angle
    // itself stays at exactly 1.0, which the later tests rely on.
    EXPECT_EQ(Control(1010).SliderPosition(), 12);
    EXPECT_EQ(Preference(L"CurrentSelectionMode"), L"1");

    // The wand, mode 1, is already on, so pressing its button turns it off and leaves mode 0, with
    // an empty caption and a disabled number box. Pressing again brings mode 1 back. The
    // preference follows both ways.
    EXPECT_TRUE(Press(1000));
    EXPECT_EQ(m_pPage->GetSelectionMode(), 0);
    EXPECT_EQ(Control(1011).Caption(), L"");
    EXPECT_FALSE(Control(1000).IsChecked());
    EXPECT_FALSE(Control(1009).IsEnabled());
    EXPECT_EQ(Preference(L"CurrentSelectionMode"), L"0");
    EXPECT_TRUE(Press(1000));
    EXPECT_EQ(m_pPage->GetSelectionMode(), 1);
    EXPECT_TRUE(Control(1000).IsChecked());
    EXPECT_EQ(Preference(L"CurrentSelectionMode"), L"1");

    EXPECT_TRUE(Press(1003));
    EXPECT_EQ(m_pPage->GetSelectionMode(), 4);
    EXPECT_EQ(Control(1012).Caption(), L"Brush Size");
    // In brush mode the same slider stands for the radius: the default 50 of a maximum of 100
    // shows as 50 percent.
    EXPECT_EQ(Control(1010).SliderPosition(), 50);
    EXPECT_FALSE(Control(1004).IsEnabled()) << "select through only for the lasso and the rectangle";
    EXPECT_FALSE(Control(1016).IsEnabled());
    // Button 1002 is the rectangle, mode 3, one of the two tools that enable the select through
    // button.
    EXPECT_TRUE(Press(1002));
    EXPECT_TRUE(Control(1004).IsEnabled());

    // Select through follows its toggle and is stored.
    Control(1004).SetChecked(true);
    EXPECT_TRUE(Press(1004));
    // The page takes the state from the button's check mark and does not flip a flag of its own,
    // which is why the check is set before the press.
    EXPECT_TRUE(m_pPage->IsSelectThrough());
    EXPECT_EQ(Preference(L"Select Through"), L"1");

    // Starts at a value that no expectation below uses, so an update that returns true without
    // writing a state would fail.
    long state = -1;
    EXPECT_TRUE(m_pPage->OnSelectionPopupMenuItemUpdate(5005, &state));
    // State 3 marks an item that is on: 5005 because select through was just switched on, 5004
    // because the rectangle is the current tool. The item of a tool that is not in use, 5001, gets
    // 1. An id outside the menu, 5013, returns false.
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(m_pPage->OnSelectionPopupMenuItemUpdate(5004, &state));
    EXPECT_EQ(state, 3);
    EXPECT_TRUE(m_pPage->OnSelectionPopupMenuItemUpdate(5001, &state));
    EXPECT_EQ(state, 1);
    EXPECT_FALSE(m_pPage->OnSelectionPopupMenuItemUpdate(5013, &state));
    // The item of the current tool leaves it on; another switches to its tool.
    EXPECT_TRUE(m_pPage->OnSelectionPopupMenuItem(5004, static_cast<ISldWorks*>(m_App.p), m_Addin));
    // Here the popup item differs from the button: a second press of a tool's button turns the
    // tool off, as shown above with 1000, while its item keeps it on.
    EXPECT_EQ(m_pPage->GetSelectionMode(), 3);
    EXPECT_TRUE(m_pPage->OnSelectionPopupMenuItem(5002, static_cast<ISldWorks*>(m_App.p), m_Addin));
    // The item ids do not run parallel to the modes: 5002 is the brush, mode 4, and 5004 the
    // rectangle, mode 3.
    EXPECT_EQ(m_pPage->GetSelectionMode(), 4);
    EXPECT_FALSE(Press(1018));
}

// Feeds values through the slider, the number box and typed text, and checks that the active
// tool's value changes while the other tool's value stays. Wand rows expect the default radius 50,
// brush rows the default angle 1.0.
TEST_F(SelectionTools, ValuesFollowTheControlsWithinTheirRanges)
{
    // One input and the state expected after it. The control says which handler is called; value
    // serves the slider and the number box, text the typed input. The slider field is the expected
    // position in percent.
    struct stCase
    {
        const char* what;
        int mode;
        enum
        {
            Slider,
            Number,
            Text
        } control;
        double value;
        const wchar_t* text;
        double angle;
        int radius;
        long slider;
    };
    // Wand percentages count against the maximum of 8 degrees: 25 gives 25 * 8 / 100 = 2.0 and 40
    // gives 3.2. In brush mode they count against 100, so 5000, held to 100, gives a radius of
    // 100. The radius never falls below 1: the slider may rest at 0, but the radius is then 1.
    const stCase cases[] = {
        {"slider released at 0 in brush mode", 4, stCase::Slider, 0, L"", 1.0, 1, 0},
        {"25 typed in wand mode", 1, stCase::Text, 0, L"25", 2.0, 50, 25},
        {"-3 typed changes nothing", 1, stCase::Text, 0, L"-3", 1.0, 50, 12},
        {"letters change nothing", 1, stCase::Text, 0, L"abc", 1.0, 50, 12},
        {"5000 typed counts as 100", 4, stCase::Text, 0, L"5000", 1.0, 100, 100},
        {"number below 1 is raised to 1", 4, stCase::Number, 0.25, L"", 1.0, 1, 1},
        {"number 40 in wand mode", 1, stCase::Number, 40, L"", 3.2, 50, 40},
    };
    for (const stCase& c : cases)
    {
        m_pPage->SetSelectionMode(c.mode);
        m_pPage->ApplySelectionMode();
        // Taken after the mode is applied, since applying it sets the slider to the value of that
        // tool.
        const long before = Control(1010).SliderPosition();
        switch (c.control)
        {
        case stCase::Slider:
            // The release event carries just the control's id, so the handler has to read the
            // position from the slider, and it must be set before the event is sent.
            Control(1010).SetSliderPosition(long(c.value));
            EXPECT_TRUE(m_pPage->OnSelectionSliderReleased(1010)) << c.what;
            // Fits the single slider row in the table: released at 0 in brush mode, the number box
            // shows the raised value 1. Another slider row would need its own expected number.
            EXPECT_EQ(Control(1009).NumberValue(), 1.0) << c.what;
            break;
        case stCase::Number:
            Control(1009).SetNumberValue(c.value);
            EXPECT_TRUE(m_pPage->OnSelectionNumberboxChanged(1009, c.value)) << c.what;
            break;
        case stCase::Text:
            // Typed text goes to the handler as a string, and the box's own value is left alone.
            // The handler must therefore parse it and turn away what is negative or not a number.
            EXPECT_TRUE(m_pPage->OnSelectionTextboxChanged(1009, c.text)) << c.what;
            break;
        }
        EXPECT_DOUBLE_EQ(m_pPage->GetCurrentCreaseAngle(), c.angle) << c.what;
        EXPECT_EQ(m_pPage->GetBrushRadius(), c.radius) << c.what;
        // Wand rows that expect 12 are those whose input is refused, so they are compared with the
        // position before the event. The other rows compare with the value in the table.
        EXPECT_EQ(Control(1010).SliderPosition(), c.slider == 12 && c.mode == 1 ? before : c.slider) << c.what;
        // Comes at the end because SetUp has already made the page for the first row. Without it a
        // row would start from the angle or radius the previous one stored.
        NewPage();
    }
}

TEST_F(SelectionTools, StoredValuesAreHeldToTheirRanges)
{
    // One stored preference with the five values expected after loading. A row bends a single key,
    // so four of its values show that the others keep their defaults.
    struct stCase
    {
        const wchar_t* key;
        const wchar_t* stored;
        double maxAngle;
        double angle;
        int maxBrush;
        int radius;
        int mode;
    };
    // A maximum of 0 or below is replaced by its default, 8 degrees or a radius of 100. Current
    // values are moved to the nearer end instead: an angle of 50 becomes 8, a radius of 100000
    // becomes 100, mode 9 becomes 4 and mode -2 becomes 0.
    const stCase cases[] = {
        {L"MaxCreaseAngle", L"0", 8.0, 1.0, 100, 50, 1},         {L"MaxCreaseAngle", L"-4", 8.0, 1.0, 100, 50, 1},
        {L"CurrentCreaseAngle", L"50", 8.0, 8.0, 100, 50, 1},    {L"MaxBrushSize", L"0", 8.0, 1.0, 100, 50, 1},
        {L"CurrentBrushSize", L"100000", 8.0, 1.0, 100, 100, 1}, {L"CurrentSelectionMode", L"9", 8.0, 1.0, 100, 50, 4},
        {L"CurrentSelectionMode", L"-2", 8.0, 1.0, 100, 50, 0},
    };
    for (const stCase& c : cases)
    {
        // Has to come before SetString, as NewPage deletes the preferences and would wipe out the
        // value under test.
        NewPage();
        theApp.GetSettings()->SetString(L"Preferences", c.key, c.stored);
        // The page was built before the bad value was stored, so the settings are loaded a second
        // time to bring it in.
        m_pPage->LoadSelectionToolSettings();
        EXPECT_EQ(m_pPage->GetMaxCreaseAngle(), c.maxAngle) << c.stored;
        EXPECT_EQ(m_pPage->GetCurrentCreaseAngle(), c.angle) << c.stored;
        EXPECT_EQ(m_pPage->GetMaxBrushSize(), c.maxBrush) << c.stored;
        EXPECT_EQ(m_pPage->GetBrushRadius(), c.radius) << c.stored;
        EXPECT_EQ(m_pPage->GetSelectionMode(), c.mode) << c.stored;
    }
    // A missing maximum is written so that it can be edited.
    NewPage();
    m_pPage->LoadSelectionToolSettings();
    // The default is written as the plain text "8", without decimals.
    EXPECT_EQ(Preference(L"MaxCreaseAngle"), L"8");
}

TEST_F(SelectionTools, MeshButtonsChangeTheWorkingMeshAndMarkThePickImageStale)
{
    // The target mesh is still null. The button counts as handled all the same, so true means that
    // the id was known and not that a mesh was changed.
    EXPECT_TRUE(Press(1014)) << "handled without a working mesh";
    cMeshObject* mesh = AddMesh(L"scan", true);
    m_pPage->mesh = mesh;
    // Cleared by hand so that the check after the first press shows that the press itself set the
    // flag.
    m_pPage->SetPickImageStale(false);
    // Nothing is selected at the start, so inverting selects everything. The next press depends on
    // that: it hides what is selected, and triangle 0 is looked at as a sample.
    EXPECT_TRUE(Press(1013)); // invert: everything selected
    EXPECT_TRUE(m_pPage->IsPickImageStale());
    EXPECT_TRUE(mesh->GetMesh()->GetTriangle(0)->IsSelected());
    EXPECT_TRUE(Press(1007)); // hide selected
    EXPECT_TRUE(mesh->GetMesh()->GetTriangle(0)->IsHidden());
    EXPECT_TRUE(Press(1008)); // show hidden
    EXPECT_FALSE(mesh->GetMesh()->GetTriangle(0)->IsHidden());
    // Hiding and showing again does not bring the selection back: triangle 0, selected before it
    // was hidden, is visible and unselected at the end.
    EXPECT_FALSE(mesh->GetMesh()->GetTriangle(0)->IsSelected());
}

TEST_F(SelectionTools, MouseEventsKeepTheLassoTheRubberBandAndTheStroke)
{
    // POINT has no comparison operator, so the points are turned into pairs, which a vector can
    // compare and the test can list in one line.
    const auto points = [](const std::vector<POINT>& in) {
        std::vector<std::pair<long, long>> out;
        for (const POINT& p : in)
            out.push_back({p.x, p.y});
        return out;
    };
    using tPairs = std::vector<std::pair<long, long>>;

    // Mode 2 is the lasso. A press fixes a corner, and moving carries a loose last point along.
    // The press at (10,10) and the one at (30,12) give two fixed corners, and the move to (20,40)
    // adds the loose third.
    m_pPage->SetSelectionMode(2);
    m_pPage->SelectionLButtonDown(10, 10, 0);
    EXPECT_TRUE(m_pPage->SelectionMouseMove(30, 12, 0));
    m_pPage->SelectionLButtonUp(30, 12, 0, nullptr);
    m_pPage->SelectionLButtonDown(30, 12, 0);
    EXPECT_TRUE(m_pPage->SelectionMouseMove(20, 40, 0));
    EXPECT_EQ(points(m_pPage->GetLassoPoints()), (tPairs{{10, 10}, {30, 12}, {20, 40}}));
    // Finishing the lasso without a mesh selects nothing and empties it.
    EXPECT_TRUE(m_pPage->SelectionLButtonDblClk(20, 40, nullptr));
    // The empty list also matters for the next lasso, which must not start with the corners of the
    // one just finished.
    EXPECT_TRUE(m_pPage->GetLassoPoints().empty());

    m_pPage->SetSelectionMode(3);
    // A coordinate of -1 means that there is no rubber band. The press sets the start, moves set
    // the end, and the release puts both back to -1 even when no view is passed.
    EXPECT_EQ(m_pPage->GetRubberBandStart().x, -1);
    // The third argument holds the key flags of the mouse message: 4 is Shift, and 8 further below
    // is Ctrl.
    m_pPage->SelectionLButtonDown(5, 6, 4);
    EXPECT_TRUE(m_pPage->IsSelectionButtonHeld());
    EXPECT_TRUE(m_pPage->SelectionMouseMove(50, 60, 4));
    EXPECT_EQ(m_pPage->GetRubberBandStart().x, 5);
    EXPECT_EQ(m_pPage->GetRubberBandEnd().y, 60);
    m_pPage->SelectionLButtonUp(50, 60, 4, nullptr);
    EXPECT_EQ(m_pPage->GetRubberBandStart().x, -1);
    EXPECT_EQ(m_pPage->GetRubberBandEnd().y, -1);
    EXPECT_FALSE(m_pPage->IsSelectionButtonHeld());

    m_pPage->SetSelectionMode(4);
    m_pPage->SelectionMouseMove(1, 1, 0); // hovering paints nothing
    m_pPage->SelectionLButtonDown(2, 2, 0);
    m_pPage->SelectionMouseMove(3, 3, 0);
    m_pPage->SelectionMouseMove(4, 5, 0);
    // The press paints where it is, the moves and the release after it.
    EXPECT_EQ(points(m_pPage->GetBrushStrokePoints()), (tPairs{{2, 2}, {3, 3}, {4, 5}}));
    // The release adds its own point, so a stroke has one for the press, one for each move and one
    // for the release. Unlike the rubber band, the points remain after the button is up.
    m_pPage->SelectionLButtonUp(6, 7, 0, nullptr);
    EXPECT_EQ(points(m_pPage->GetBrushStrokePoints()), (tPairs{{2, 2}, {3, 3}, {4, 5}, {6, 7}}));
}

TEST_F(SelectionTools, CtrlDragInWandModeMovesTheSensitivityWithinItsRange)
{
    // With Ctrl held, dragging in wand mode changes the sensitivity by the vertical distance. The
    // steps below come to 0.3 percent a pixel: 40 pixels make 12 percent and 80 make 24.
    m_pPage->SelectionLButtonDown(10, 100, 8);
    m_pPage->SelectionMouseMove(10, 100, 8);
    m_pPage->SelectionMouseMove(10, 60, 8); // 40 pixels up: 12 + 12 percent
    EXPECT_EQ(Control(1010).SliderPosition(), 24);
    // The angle follows the new percentage, 24 * 8 / 100 = 1.92 degrees, and no longer the 1.0
    // from which the displayed 12 was cut.
    EXPECT_DOUBLE_EQ(m_pPage->GetCurrentCreaseAngle(), 24 * 8.0 / 100.0);
    // 940 pixels down would mean 282 percent less, far below 0. The step is dropped as a whole and
    // not cut off at 0, so the slider stays at 24.
    m_pPage->SelectionMouseMove(10, 1000, 8); // far below 0: nothing changes
    EXPECT_EQ(Control(1010).SliderPosition(), 24);
    // The distance is measured from the last mouse position, 1000, although that move changed
    // nothing. 80 * 0.3 takes exactly the remaining 24 percent; measured from 60 it would again
    // fall out of range.
    m_pPage->SelectionMouseMove(10, 1080, 8); // 80 more pixels down: exactly 0
    EXPECT_EQ(Control(1010).SliderPosition(), 0);
    EXPECT_EQ(m_pPage->GetCurrentCreaseAngle(), 0.0);
}

// The brush on the view's own triangle-number image, drawn off-screen.
TEST_F(SelectionTools, BrushStrokeInTheViewSelectsTheTrianglesUnderIt)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    cMeshObject* scan = MakeGridMesh(11, L"scan");
    Register(scan, L"scan", true);
    m_Part->View().SetSize(200, 200);
    m_Part->View().ShowNamedView(L"*Front");
    m_Part->View().ZoomToFit({0, 0, 0, 10, 10, 5});
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    // The viewport has the same 200 by 200 pixels as the host view, so mouse positions and pixels
    // of the triangle-number image share their coordinates.
    view->SetViewport(RECT{0, 0, 200, 200});
    m_pPage->mesh = scan;
    // The page gets its own copy of the projection here. The rectangle test further down leaves
    // this call out on purpose.
    m_pPage->SetViewTransformation(view->GetTransformation());
    m_pPage->SetSelectionMode(4);
    m_pPage->SetBrushRadius(3);
    const cMeshTriangle* target = scan->GetMesh()->GetTriangle(40);
    std::int32_t x = 0, y = 0;
    // Projecting the centroid gives a mouse position that lies on the target triangle, whatever
    // the zoom has done to the scale.
    view->GetTransformation().WorldToScreen(tVector3d(target->GetCentroid()), x, y);
    m_pPage->SelectionLButtonDown(x, y, 0);
    // The view is handed over on release, where the collected stroke is turned into a selection.
    // Press and move just gather points.
    EXPECT_TRUE(m_pPage->SelectionLButtonUp(x, y, 0, view));
    EXPECT_TRUE(m_pPage->IsPickImageStale()) << "the image was drawn for the stroke's area only";
    EXPECT_TRUE(target->IsSelected());
    // Triangle 0 guards against a stroke that selects the whole mesh.
    EXPECT_FALSE(scan->GetMesh()->GetTriangle(0)->IsSelected());
    // With Shift the same stroke takes it away again.
    m_pPage->SelectionLButtonDown(x, y, 4);
    m_pPage->SelectionLButtonUp(x, y, 4, view);
    EXPECT_FALSE(target->IsSelected());
}

// Triangles a third of a pixel wide, each about the world point of its own pixel: the view's image
// names each at that pixel and nothing beside it, so the image and the tools' projection agree.
TEST_F(SelectionTools, ThePickImageNamesWhatProjectsIntoEachPixel)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    m_Part->View().SetSize(200, 200);
    m_Part->View().ShowNamedView(L"*Front");
    m_Part->View().ZoomToFit({0, 0, 0, 10, 10, 1});
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    view->SetViewport(RECT{0, 0, 200, 200});
    const cZDWTransformation& transformation = view->GetTransformation();
    // The triangle corners lie this far from the pixel's centre, a third of a pixel and so less
    // than half, which keeps the figure from reaching the centre of a neighbouring pixel.
    const double third = transformation.PixelsToWorldLength(1) / 3.0;
    // The last one sits in the top right corner of the 200 by 200 image, so two of its neighbours,
    // (200,0) and (199,-1), lie outside.
    const POINT pixels[] = {{20, 30}, {100, 100}, {150, 47}, {199, 0}};
    auto* object = new cMeshObject(1);
    cMesh& mesh = *object->GetMesh();
    for (const POINT& p : pixels)
    {
        tVector3d c;
        transformation.ScreenToWorld(p.x, p.y, c);
        // Vertex numbers run on through the mesh, so the count before the three additions is the
        // index of this triangle's first corner.
        const unsigned first = mesh.GetVertexCount();
        mesh.AddVertex(float(c.x - third), float(c.y - third), 0.0f, false, -1.0f);
        mesh.AddVertex(float(c.x + third), float(c.y - third), 0.0f, false, -1.0f);
        mesh.AddVertex(float(c.x), float(c.y + third), 0.0f, false, -1.0f);
        mesh.AddTriangle(first, first + 1, first + 2);
    }
    mesh.FinishMesh(true);
    Register(object, L"specks", true);
    m_pPage->mesh = object;
    ASSERT_TRUE(m_pPage->RefreshTrianglePickImage(*view));
    cGDIPImage& image = *view->GetImage();
    // The pixels may be read through this pointer until UnlockBits at the end of the test.
    const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    ASSERT_NE(bits, nullptr);
    const stPickPixels pick{bits, image.GetWidth(), image.GetHeight(), image.GetStride()};
    for (std::uint32_t i = 0; i < std::size(pixels); ++i)
    {
        std::uint32_t id = 0;
        EXPECT_TRUE(ReadPickId(pick, pixels[i].x, pixels[i].y, id));
        // Ids count from 1 in the order in which the triangles were added, so triangle 0 has id 1,
        // and 0 is left to mean that nothing was drawn.
        EXPECT_EQ(id, i + 1) << pixels[i].x << " " << pixels[i].y;
        for (const POINT& side : {POINT{-1, 0}, POINT{1, 0}, POINT{0, -1}, POINT{0, 1}})
        {
            // Reset before the read because its return value is not looked at: a neighbour outside
            // the image leaves 0 and counts as empty.
            id = 0;
            ReadPickId(pick, pixels[i].x + side.x, pixels[i].y + side.y, id);
            EXPECT_EQ(id, 0u) << pixels[i].x + side.x << " " << pixels[i].y + side.y;
        }
    }
    image.UnlockBits();
}

// A grid of several cells a pixel dragged over with the rectangle, by a page that keeps no copy of the
// view's transformation: the tool projects with the view's. Without select through it takes the
// triangles whose centroid's pixel lies in the rectangle (along its border a pixel either way);
// with select through exactly those with a corner in it.
TEST_F(SelectionTools, RectangleInTheViewTakesItsAreaAtAnyDensity)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    cMeshObject* scan = MakeGridMesh(401, L"scan");
    Register(scan, L"scan", true);
    m_Part->View().SetSize(200, 200);
    m_Part->View().ShowNamedView(L"*Front");
    m_Part->View().ZoomToFit({0, 0, 0, 400, 400, 200});
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    view->SetViewport(RECT{0, 0, 200, 200});
    const cZDWTransformation transformation = view->GetTransformation();
    ASSERT_GT(transformation.PixelsToWorldLength(1), 2.0) << "at least two cells a pixel";
    m_pPage->mesh = scan;
    m_pPage->SetSelectionMode(3);
    cMesh& mesh = *scan->GetMesh();
    // Tests the projected pixel of a point, borders included. The margin grows the rectangle when
    // positive and shrinks it when negative: with -1, x must lie in 61 to 139, with 1 in 59 to
    // 141.
    const auto inRectangle = [&](const tVector3f& p, double margin) {
        std::int32_t x = 0, y = 0;
        transformation.WorldToScreen(tVector3d(p), x, y);
        return x >= 60 - margin && x <= 140 + margin && y >= 50 - margin && y <= 130 + margin;
    };
    for (bool through : {false, true})
    {
        // The selection of the first pass would otherwise remain and be counted in the second.
        for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
            mesh.GetTriangle(t)->Deselect();
        Control(1004).SetChecked(through);
        EXPECT_TRUE(Press(1004));
        ASSERT_EQ(m_pPage->IsSelectThrough(), through);
        m_pPage->SelectionLButtonDown(60, 50, 0);
        m_pPage->SelectionMouseMove(140, 130, 0);
        EXPECT_TRUE(m_pPage->SelectionLButtonUp(140, 130, 0, view));
        unsigned selected = 0, wrong = 0;
        for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        {
            const cMeshTriangle& triangle = *mesh.GetTriangle(t);
            selected += triangle.IsSelected();
            // With select through the rule is exact: a triangle is selected if and only if one of
            // its corners falls into the rectangle. Without it, centroids well inside must be
            // selected and those well outside must not, while the strip of a pixel along the
            // border is left out of the count.
            if (through)
                wrong += triangle.IsSelected() !=
                         std::any_of(std::begin(triangle.corners), std::end(triangle.corners),
                                     [&](const tVertex<float>* v) { return inRectangle(v->GetPosition(), 0.0); });
            else if (inRectangle(triangle.GetCentroid(), -1.0))
                wrong += !triangle.IsSelected();
            else if (!inRectangle(triangle.GetCentroid(), 1.0))
                wrong += triangle.IsSelected();
        }
        // The rectangle covers 81 by 81 pixels. One triangle per pixel would give 6561 at most, so
        // the bound fails a tool that takes just the triangles named in the image.
        EXPECT_GT(selected, 25000u) << "through " << through;
        EXPECT_EQ(wrong, 0u) << "through " << through;
    }
}

TEST_F(SelectionTools, BrushStrokePaintsTheOverlayAndMarksItsBoundsDirty)
{
    Gdiplus::Bitmap bitmap(100, 80);
    cAreaCollector areas;
    cOverlayGraphics graphics(&bitmap, &areas);
    m_pPage->SetSelectionMode(4);
    m_pPage->SetBrushRadius(5);
    m_pPage->SelectionLButtonDown(20, 30, 0);
    m_pPage->SelectionMouseMove(20, 30, 0);
    m_pPage->SelectionMouseMove(40, 35, 4); // Shift: the unselect colour
    m_pPage->DrawBrushStroke(graphics);
    std::vector<stOverlayArea> dirty;
    areas.GetActiveAreas(dirty);
    // Both points of the stroke are reported as one area, the box around the two discs.
    ASSERT_EQ(dirty.size(), 1u);
    // The box is the discs with radius 5 plus a pixel all round: 20 - 5 - 1 = 14 and 30 - 5 - 1 =
    // 24 on one side, 40 + 5 + 1 = 46 and 35 + 5 + 1 = 41 on the other.
    EXPECT_EQ(dirty[0].rect.left, 14);
    EXPECT_EQ(dirty[0].rect.top, 24);
    EXPECT_EQ(dirty[0].rect.right, 46);
    EXPECT_EQ(dirty[0].rect.bottom, 41);
    // The transparency travels with the area. The bitmap itself is painted opaque, as the pixel
    // check below shows.
    EXPECT_EQ(dirty[0].alpha, 150);
    Gdiplus::BitmapData data;
    ASSERT_EQ(bitmap.LockBits(nullptr, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data), Gdiplus::Ok);
    // Stride counts bytes and the pointer steps in 32-bit pixels, hence the division by 4.
    const auto argb = [&](int x, int y) {
        return static_cast<const std::uint32_t*>(data.Scan0)[std::size_t(y) * (data.Stride / 4) + x];
    };
    EXPECT_EQ(argb(40, 35), 0xFFB49C3Cu) << "the unselect colour, opaque";
    // A pixel outside the stroke keeps an alpha of 0, so the drawing left the rest of the bitmap
    // clear.
    EXPECT_EQ(argb(60, 60) >> 24, 0u);
    bitmap.UnlockBits(&data);

    // Without the button held nothing is painted.
    m_pPage->SelectionLButtonUp(40, 35, 0, nullptr);
    // The collector and the vector are both emptied, so anything found afterwards can only come
    // from the second draw.
    areas.Clear();
    m_pPage->DrawBrushStroke(graphics);
    dirty.clear();
    areas.GetActiveAreas(dirty);
    EXPECT_TRUE(dirty.empty());
}

// The tool outlines over the view, caught as the line segments each mode sends down.
TEST_F(SelectionTools, FeedbackOutlinesFollowTheToolAndItsPoints)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    m_Part->View().SetSize(120, 90);
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    view->SetViewport(RECT{0, 0, 120, 90});
    // Draws the page's feedback inside the view's GL context and returns how many line segments
    // came down. Counting primitives keeps the test free of colours and exact pixels.
    const auto segments = [&](bool brushCircle = true) {
        if (!view->BeginGL())
        {
            // The failure is recorded because the 0 returned here would otherwise satisfy the
            // expectations that nothing is drawn.
            ADD_FAILURE() << "no off-screen image";
            return std::size_t(0);
        }
        const std::vector<stFeedbackPrimitive> drawn =
            CaptureFeedback([&] { m_pPage->DrawSelectionFeedback(brushCircle); });
        view->EndGL();
        return std::size_t(std::count_if(drawn.begin(), drawn.end(), [](const stFeedbackPrimitive& p) {
            return p.kind == stFeedbackPrimitive::Line;
        }));
    };
    EXPECT_EQ(segments(), 0u) << "the wand draws nothing";

    m_pPage->SetSelectionMode(3);
    EXPECT_EQ(segments(), 0u) << "no rubber band before the button goes down";
    m_pPage->SelectionLButtonDown(10, 10, 0);
    m_pPage->SelectionMouseMove(60, 40, 0);
    EXPECT_GT(segments(), 0u);
    m_pPage->SelectionLButtonUp(60, 40, 0, nullptr);
    EXPECT_EQ(segments(), 0u) << "the band ends with the release";

    m_pPage->SetSelectionMode(2);
    m_pPage->SelectionLButtonDown(10, 10, 0);
    m_pPage->SelectionLButtonDown(50, 10, 0);
    m_pPage->SelectionMouseMove(30, 50, 0);
    EXPECT_GT(segments(), 0u);

    m_pPage->SetSelectionMode(4);
    m_pPage->SetBrushRadius(8);
    // No button is held here: the brush circle follows a plain hover, while the rubber band needs
    // a press.
    m_pPage->SelectionMouseMove(60, 45, 0);
    EXPECT_GT(segments(), 0u) << "the brush circle follows the pointer";
    EXPECT_EQ(segments(false), 0u) << "left out when the page says so";
}

TEST_F(SelectionTools, TheMouseIsCapturedWhileTheButtonIsHeld)
{
    // Drops a capture that may be left from earlier, so that the final check for none speaks about
    // this page.
    ReleaseCapture();
    m_pPage->SetSelectionMode(3);
    m_pPage->SelectionLButtonDown(10, 10, 0);
    long long window = 0;
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    view->GetHostView()->GetViewHWnd(&window);
    // The window handle arrives as a 64-bit integer and passes through uintptr_t to become a
    // pointer-sized HWND.
    EXPECT_EQ(GetCapture(), reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window)));
    m_pPage->SelectionLButtonUp(12, 12, 0, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(SelectionTools, RubberBandDrawnTwiceLeavesTheViewAsItWas)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    cModelView& view = m_Part->View();
    view.SetSize(120, 90);
    // Brings the frame up to date before the first reading, since both later readings are compared
    // with it.
    view.Repaint();
    std::vector<std::uint8_t> before, once, twice;
    int width = 0, height = 0;
    ASSERT_TRUE(view.ReadFramePixels(before, width, height));
    HDC dc = GetDC(view.Window());
    ASSERT_NE(dc, nullptr);
    // Drawing the same band a second time has to restore the pixels. The comparison after the
    // first call shows that something was drawn at all, without which the final equality would
    // prove nothing.
    IZDPage::DrawRubberBand(dc, POINT{10, 10}, POINT{70, 50});
    ASSERT_TRUE(view.ReadFramePixels(once, width, height));
    EXPECT_NE(once, before);
    // R2_COPYPEN is the mode a device context starts with, so the drawing must put back the raster
    // operation it changed.
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN) << "the context's state comes back";
    IZDPage::DrawRubberBand(dc, POINT{10, 10}, POINT{70, 50});
    ASSERT_TRUE(view.ReadFramePixels(twice, width, height));
    EXPECT_EQ(twice, before);
    ReleaseDC(view.Window(), dc);
}
