/*
 * Builds a PropertyManager page through its COM interfaces, acts on it as a user or an add-in
 * would, and compares the callbacks that reach a recording handler with exact expected lists. The
 * fixture makes a new page and handler for each test, and the tests look controls up by caption or
 * id. User actions go through the page object's own methods, which return a bool and fill an error
 * text; the add-in's calls go through the interfaces and answer with an HRESULT or an out value.
 * Showing a page already calls its handler, so tests clear the recorded calls before the part they
 * check.
 */
#include "hosttest.h"
#include "recordinghandler.h"

#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/win32/textconvert.h"

#include <functional>

namespace
{

// A page with one group of one control of every kind (two options, so that they form a set), a
// checkable group, a tab and a popup item, built through the interfaces as an add-in builds it.
class PageTest : public cHostTest
{
protected:
    void SetUp() override
    {
        // Must come first: MakePage creates the page through m_App, which comes from the base
        // class.
        cHostTest::SetUp();
        m_Handler = new cRecordingHandler;
        m_Page = MakePage(L"Test Page", m_Handler);
        CComPtr<IDispatch> group, checkable, tab;
        ASSERT_EQ(m_Page->AddGroupBox(1, CComBSTR(L"Controls"), swGroupBoxOptions_Visible | swGroupBoxOptions_Expanded,
                                      &group),
                  S_OK);
        m_Page->AddGroupBox(2, CComBSTR(L"Extra"), swGroupBoxOptions_Visible | swGroupBoxOptions_Checkbox, &checkable);
        CComQIPtr<IPropertyManagerPageGroup> controls(group);
        // The order matters for the options: "Fine" is followed by a text box, so only what is
        // added between the two can join its set.
        const std::pair<long, const wchar_t*> kinds[] = {
            {swControlType_Label, L"Label"},
            {swControlType_Checkbox, L"Check"},
            {swControlType_Button, L"Apply"},
            {swControlType_Option, L"Fine"},
            {swControlType_Textbox, L"Name"},
            {swControlType_Listbox, L"List"},
            {swControlType_Combobox, L"Mode"},
            {swControlType_Numberbox, L"Size"},
            {swControlType_Selectionbox, L"Faces"},
            {swControlType_ActiveX, L"ActiveX"},
            {swControlType_BitmapButton, L"Tool"},
            {swControlType_CheckableBitmapButton, L"Toggle"},
            {swControlType_Slider, L"Level"},
            {swControlType_Bitmap, L"Picture"},
            {swControlType_WindowFromHandle, L"Window"},
        };
        for (const auto& [type, caption] : kinds)
        {
            CComPtr<IDispatch> control;
            // Each control's id is its type's number, which is why the expected callbacks name the
            // check box 2, the number box 8 and the slider 13. Controls that a test adds itself
            // use ids such as 40 or 50 to stay clear of these, unless it wants a clash.
            ASSERT_EQ(controls->AddControl2(type, static_cast<short>(type), CComBSTR(caption), swControlAlign_LeftEdge,
                                            swControlOptions_Visible | swControlOptions_Enabled, CComBSTR(L"tip"),
                                            &control),
                      S_OK);
            ASSERT_NE(control, nullptr);
            // Options added one after another are one set; another control starts a new one.
            CComPtr<IDispatch> coarse;
            // Added within the loop, directly after "Fine" (id 4), so that the two exclude each
            // other.
            if (type == swControlType_Option)
                controls->AddControl2(40, swControlType_Option, CComBSTR(L"Coarse"), 1, 3, CComBSTR(L""), &coarse);
        }
        CComPtr<IDispatch> apart;
        // By now other controls have followed "Coarse", so this option forms a set of its own and
        // checking it leaves "Fine" checked.
        controls->AddControl2(41, swControlType_Option, CComBSTR(L"Apart"), 1, 3, CComBSTR(L""), &apart);
        As<IPropertyManagerPageListbox>(L"List")->AddItems(Owned(MakeTextArray({L"a", L"b"})), nullptr);
        As<IPropertyManagerPageCombobox>(L"Mode")->AddItems(Owned(MakeTextArray({L"Fast", L"Exact"})), nullptr);
        // The range 0 to 100 is what later turns an entered 250 into 100 and a put value of -3
        // into 0.
        As<IPropertyManagerPageNumberbox>(L"Size")->SetRange2(swNumberBox_UnitlessDouble, 0, 100, VARIANT_TRUE, 1, 10,
                                                              0.1, nullptr);
        As<IPropertyManagerPageSlider>(L"Level")->SetRange(1, 10);
        m_Page->AddTab(7, CComBSTR(L"Tab"), CComBSTR(L""), 0, &tab);
        long item = 0;
        m_Page->AddMenuPopupItem2(5001, CComBSTR(L"Do it"), 1, CComBSTR(L""), &item);
    }

    // Uses EXPECT rather than ASSERT because a fatal gtest assertion can only stand in a function
    // that returns void.
    CComPtr<cPropertyManagerPage> MakePage(const wchar_t* title, cRecordingHandler* handler)
    {
        long errors = -1;
        CComPtr<IDispatch> page;
        EXPECT_EQ(m_App->CreatePropertyManagerPage(CComBSTR(title), swPropertyManagerOptions_OkayButton, handler,
                                                   &errors, &page),
                  S_OK);
        EXPECT_EQ(errors, swPropertyManagerPage_Okay);
        // The temporary interface pointer lives until the end of the full expression, so the
        // returned CComPtr has taken its own reference before that one is released. The
        // static_cast is unchecked and relies on the application creating its pages as
        // cPropertyManagerPage.
        return CComPtr<cPropertyManagerPage>(
            static_cast<cPropertyManagerPage*>(CComQIPtr<IPropertyManagerPage2>(page).p));
    }
    // The name must pick out exactly one control of m_Page, by caption or by id. The lookup has
    // its own error string, so a test can pass Control(...) and its own error to the same call
    // without the two mixing.
    cPageControl& Control(const wchar_t* name)
    {
        std::string error;
        cPageControl* control = m_Page->FindControl(name, error);
        EXPECT_NE(control, nullptr) << error;
        return *control;
    }
    // A control as the add-in holds it: one of its interfaces.
    template <typename Interface>
    CComQIPtr<Interface> As(const wchar_t* name)
    {
        // Goes through QueryInterface, so the result is null when the control's kind does not
        // answer the requested interface.
        return CComQIPtr<Interface>(static_cast<IPropertyManagerPageControl*>(&Control(name)));
    }
    void Show()
    {
        // Starts at -1 so that a call that leaves the result unwritten fails the check. A result
        // of 0 means the page is shown; 1 is what a page gets when the shown one refuses to close.
        long result = -1;
        ASSERT_EQ(m_Page->Show2(0, &result), S_OK);
        ASSERT_EQ(result, 0);
    }

    // The fixture's own reference keeps the recorded calls readable after the page has closed.
    CComPtr<cRecordingHandler> m_Handler;
    CComPtr<cPropertyManagerPage> m_Page;
};

TEST_F(PageTest, EachUserActionCallsTheHandlerInTheHostsOrder)
{
    // The application object serves as the entity, because a selection carries its type and name
    // beside the object and the checks look only at those.
    CComPtr<IDispatch> entity = m_App->AsDispatch();
    // With a callout set, the box reports it as created once it holds items and as destroyed once
    // it is emptied. Without this line the last call of both selection steps would be missing.
    As<IPropertyManagerPageSelectionbox>(L"Faces")->put_Callout(entity);
    std::string error;
    struct stStep
    {
        const char* what;
        // Returns whether the action was accepted, joined where needed with a check of the state
        // it leaves.
        std::function<bool()> act;
        std::vector<std::wstring> calls;
    };
    cPropertyManagerPage& p = *m_Page;
    // The steps share one page and run in this order, so each starts from the state the earlier
    // ones left: "same check again" calls nothing only because the box is already on. In "show",
    // the null result pointer must give E_POINTER without a callback, since the three calls listed
    // come from the one Show() after it. Items are counted from 0, so "b" and "#1" both mean the
    // second one. The number box is sent 250 and reports 100, the top of its range.
    const stStep steps[] = {
        {"show",
         [&] { return p.Show2(0, nullptr) == E_POINTER && (Show(), true); },
         {L"OnActiveXControlCreated(10)", L"OnWindowFromHandleControlCreated(15)", L"AfterActivation()"}},
        {"check box", [&] { return p.SetValue(Control(L"Check"), L"on", error); }, {L"OnCheckboxCheck(2, true)"}},
        {"same check again", [&] { return p.SetValue(Control(L"Check"), L"on", error); }, {}},
        {"button", [&] { return p.Press(Control(L"Apply"), error); }, {L"OnButtonPress(3)"}},
        {"option", [&] { return p.SetValue(Control(L"Coarse"), L"", error); }, {L"OnOptionCheck(40)"}},
        {"other option",
         [&] { return p.SetValue(Control(L"Fine"), L"", error) && !Control(L"Coarse").IsChecked(); },
         {L"OnOptionCheck(4)"}},
        {"option of another set",
         [&] { return p.SetValue(Control(L"Apart"), L"", error) && Control(L"Fine").IsChecked(); },
         {L"OnOptionCheck(41)"}},
        {"text", [&] { return p.SetValue(Control(L"Name"), L"part 1", error); }, {L"OnTextboxChanged(5, part 1)"}},
        {"list", [&] { return p.SetValue(Control(L"List"), L"b", error); }, {L"OnListboxSelectionChanged(6, 1)"}},
        {"combo by position",
         [&] { return p.SetValue(Control(L"Mode"), L"#1", error); },
         {L"OnComboboxSelectionChanged(7, 1)"}},
        {"combo typed",
         [&] { return p.TypeInCombo(Control(L"Mode"), L"Other", error); },
         {L"OnComboboxEditChanged(7, Other)"}},
        {"number clamped",
         [&] { return p.SetValue(Control(L"Size"), L"250", error); },
         {L"OnNumberboxChanged(8, 100)", L"OnNumberBoxTrackingCompleted(8, 100)"}},
        {"selection",
         [&] {
             // Two entities are submitted one by one, but the list change is reported once, with
             // the final count of 2. The focus moves to the box before the first submission.
             return p.Select(Control(L"Faces"), {{entity, 2, L"Face1"}, {entity, 2, L"Face2"}}, error);
         },
         {L"OnSelectionboxFocusChanged(9)", L"OnSubmitSelection(9, Face1, 2)", L"OnSubmitSelection(9, Face2, 2)",
          L"OnSelectionboxListChanged(9, 2)", L"OnSelectionboxCalloutCreated(9)"}},
        {"selection cleared",
         [&] { return p.ClearSelection(Control(L"Faces"), error); },
         {L"OnSelectionboxListChanged(9, 0)", L"OnSelectionboxCalloutDestroyed(9)"}},
        {"bitmap button", [&] { return p.Press(Control(L"Tool"), error); }, {L"OnButtonPress(11)"}},
        {"checkable bitmap button",
         [&] { return p.Press(Control(L"Toggle"), error) && Control(L"Toggle").IsChecked(); },
         {L"OnButtonPress(12)"}},
        {"slider",
         [&] { return p.SetValue(Control(L"Level"), L"7", error); },
         {L"OnSliderPositionChanged(13, 7)", L"OnSliderTrackingCompleted(13, 7)"}},
        {"focus",
         [&] { return p.Focus(Control(L"Name"), error) && p.Focus(Control(L"Size"), error); },
         {L"OnGainedFocus(5)", L"OnLostFocus(5)", L"OnGainedFocus(8)"}},
        {"key", [&] { return p.Keystroke(Control(L"Size"), 13, error); }, {L"OnKeystroke(8, 13)"}},
        {"list right click",
         [&] { return p.ListRightClick(Control(L"List"), 4, 5, error); },
         {L"OnListboxRMBUp(6, 4, 5)"}},
        {"group",
         [&] { return p.Expand(*p.FindGroup(L"Controls", error), false, error); },
         {L"OnGroupExpand(1, false)"}},
        {"group check",
         [&] { return p.CheckGroup(*p.FindGroup(L"2", error), true, error); },
         {L"OnGroupCheck(2, true)"}},
        {"tab", [&] { return p.ClickTab(7, error); }, {L"OnTabClicked(7)"}},
        {"popup",
         [&] { return p.ChoosePopupItem(5001, error); },
         {L"OnPopupMenuItemUpdate(5001)", L"OnPopupMenuItem(5001)"}},
        {"undo", [&] { return p.PressPageButton(ePageButton::Undo, error); }, {L"OnUndo()"}},
        {"help", [&] { return p.PressPageButton(ePageButton::Help, error); }, {L"OnHelp()"}},
        {"ok",
         [&] { return p.UserClose(swPropertyManagerPageClose_Okay, error) && !p.IsShown(); },
         {L"OnClose(1)", L"AfterClose()"}},
    };
    for (const stStep& step : steps)
    {
        // Clearing here limits each comparison to the calls of its own step, and lets an empty
        // list prove that nothing was called.
        m_Handler->m_Calls.clear();
        // The action has to run before the calls are compared, and its error is streamed only
        // after it has run, so the text belongs to this step or an earlier failed one.
        EXPECT_TRUE(step.act()) << step.what << ": " << error;
        EXPECT_EQ(m_Handler->m_Calls, step.calls) << step.what;
    }
    // The host's log holds the same callbacks.
    EXPECT_EQ(m_App->Log().Count(L"PMPHandler::OnClose(1)"), 1u);
    // The page was closed by the last step; its controls still hold their values, the number box
    // the clamped one.
    EXPECT_EQ(Control(L"Name").Text(), L"part 1");
    EXPECT_EQ(Control(L"Size").NumberValue(), 100);
}

TEST_F(PageTest, ARefusedCloseLeavesThePageOpenAndASecondCloseWithOkEndsIt)
{
    cModelDoc* part = NewPart();
    Show();
    // Escape closes with reason 5 and OK with reason 1, so of the closes below only the first is
    // refused.
    m_Handler->m_RefusedReasons = {swPropertyManagerPageClose_UnknownReason, swPropertyManagerPageClose_UserEscape};
    // Drops the calls made by showing, so that the list at the end starts with the first close.
    m_Handler->m_Calls.clear();
    std::string error;
    EXPECT_FALSE(m_Page->UserClose(swPropertyManagerPageClose_UserEscape, error));
    EXPECT_NE(error.find("refused"), std::string::npos);
    EXPECT_TRUE(m_Page->IsShown());
    // A refusal has to leave the page registered with the application too, or the document would
    // no longer report its name.
    EXPECT_EQ(m_App->Pages().Shown(), m_Page.p);
    CComBSTR name;
    part->GetActivePropertyManagerPageName(&name);
    EXPECT_EQ(TextOf(name), L"Test Page");
    EXPECT_TRUE(m_Page->Press(Control(L"Apply"), error)) << "a refused page still takes input";
    EXPECT_TRUE(m_Page->UserClose(swPropertyManagerPageClose_Okay, error)) << error;
    EXPECT_FALSE(m_Page->IsShown());
    EXPECT_EQ(m_App->Pages().Shown(), nullptr);
    // AfterClose appears once: the refused close stops after OnClose(5), and only the accepted one
    // goes on to it.
    EXPECT_EQ(m_Handler->m_Calls,
              (std::vector<std::wstring>{L"OnClose(5)", L"OnButtonPress(3)", L"OnClose(1)", L"AfterClose()"}));
}

TEST_F(PageTest, TheAddInsCloseGivesOkOrCancelAndIsNotReentered)
{
    Show();
    // Closing again from AfterClose is ignored (the page is already closed).
    m_Handler->m_OnAfterClose = [&] { EXPECT_EQ(m_Page->Close(VARIANT_TRUE), S_OK); };
    m_Handler->m_Calls.clear();
    EXPECT_EQ(m_Page->Close(VARIANT_FALSE), S_OK);
    EXPECT_EQ(m_Handler->m_Calls, (std::vector<std::wstring>{L"OnClose(2)", L"AfterClose()"}));
    // A closed page can be shown again. The hook set above stays in place but does not run, as the
    // next close is refused before AfterClose.
    Show();
    m_Handler->m_RefusedReasons = {swPropertyManagerPageClose_Okay};
    // S_FALSE is a success code, so SUCCEEDED() would not tell a refusal from a close; a caller
    // has to compare with S_OK.
    EXPECT_EQ(m_Page->Close(VARIANT_TRUE), S_FALSE);
    EXPECT_TRUE(m_Page->IsShown());
}

TEST_F(PageTest, ShowingAnotherPageClosesTheShownOneUnlessItRefuses)
{
    Show();
    CComPtr<cRecordingHandler> otherHandler(new cRecordingHandler);
    CComPtr<cPropertyManagerPage> other = MakePage(L"Other", otherHandler);
    // A page that makes way for another is closed with this reason, not with OK or cancel, so the
    // refusal applies to exactly that case.
    m_Handler->m_RefusedReasons = {swPropertyManagerPageClose_Closed};
    long result = -1;
    other->Show2(0, &result);
    // The new page gives way: it reports 1 and its own handler hears nothing, while the old page
    // stays up.
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(m_Page->IsShown());
    EXPECT_TRUE(otherHandler->m_Calls.empty());
    m_Handler->m_RefusedReasons.clear();
    // The same page object is shown again after its failed attempt, so a refusal must not leave it
    // half shown.
    other->Show2(0, &result);
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(m_Page->IsShown());
    EXPECT_EQ(m_App->Pages().Shown(), other.p);
    // This page has no ActiveX or window control, so activation is its only callback.
    EXPECT_EQ(otherHandler->m_Calls, (std::vector<std::wstring>{L"AfterActivation()"}));
}

TEST_F(PageTest, ActionsThatCannotHappenCallNothing)
{
    std::string error;
    EXPECT_FALSE(m_Page->Press(Control(L"Apply"), error)) << "the page is not shown";
    Show();
    // Calls made from here on are collected to the end of the test, where one list covers all the
    // refused actions together.
    m_Handler->m_Calls.clear();
    As<IPropertyManagerPageControl>(L"Check")->put_Enabled(VARIANT_FALSE);
    EXPECT_FALSE(m_Page->SetValue(Control(L"Check"), L"on", error));
    EXPECT_NE(error.find("disabled"), std::string::npos);
    // Only the group is hidden. The button's own visibility is untouched, so the "hidden" error
    // shows that a control also depends on its group.
    CComQIPtr<IPropertyManagerPageGroup>(static_cast<IPropertyManagerPageGroup*>(m_Page->Groups()[0].p))
        ->put_Visible(VARIANT_FALSE);
    EXPECT_FALSE(m_Page->Press(Control(L"Apply"), error));
    EXPECT_NE(error.find("hidden"), std::string::npos);
    // Shown again so that the refusals below come from the values and kinds themselves, not from
    // the hidden group.
    CComQIPtr<IPropertyManagerPageGroup>(static_cast<IPropertyManagerPageGroup*>(m_Page->Groups()[0].p))
        ->put_Visible(VARIANT_TRUE);
    // "nan" would pass many number parsers and is still refused, as a range cannot clamp it. The
    // slider takes whole positions only, "#2" is one past the two items at 0 and 1, and a label
    // takes no value at all.
    const std::pair<const wchar_t*, const wchar_t*> refused[] = {
        {L"Size", L"ten"}, {L"Size", L"nan"}, {L"Level", L"2.5"}, {L"List", L"c"}, {L"List", L"#2"}, {L"Label", L"x"},
    };
    for (const auto& [control, value] : refused)
        EXPECT_FALSE(m_Page->SetValue(Control(control), value, error)) << WideToUtf8(value);
    EXPECT_FALSE(m_Page->Press(Control(L"Name"), error)) << "a text box is not a button";
    EXPECT_FALSE(m_Page->CheckGroup(*m_Page->Groups()[0], true, error)) << "the group has no check box";
    // The handler is asked for an item's state just before the choice. That question is itself a
    // callback, so the disabled item leaves one call in the list, while the unknown id 5002 leaves
    // none.
    m_Handler->m_PopupState = swPopupItemState_Disabled;
    EXPECT_FALSE(m_Page->ChoosePopupItem(5001, error));
    EXPECT_FALSE(m_Page->ChoosePopupItem(5002, error));
    EXPECT_EQ(m_Handler->m_Calls, (std::vector<std::wstring>{L"OnPopupMenuItemUpdate(5001)"}));
}

TEST_F(PageTest, ControlsAreFoundByCaptionOrIdAndDuplicateIdsAreNotGuessed)
{
    CComQIPtr<IPropertyManagerPageGroup> group(static_cast<IPropertyManagerPageGroup*>(m_Page->Groups()[1].p));
    CComPtr<IDispatch> twin;
    // Takes id 3, which "Apply" already has, and so creates the ambiguity. The interface accepts a
    // repeated id; only a lookup by that id fails.
    group->AddControl2(3, swControlType_Label, CComBSTR(L"Twin"), 1, 3, CComBSTR(L""), &twin);
    std::string error;
    EXPECT_EQ(m_Page->FindControl(L"Twin", error)->Id(), 3);
    EXPECT_EQ(m_Page->FindControl(L"8", error)->Caption(), L"Size");
    // Two controls match, so the lookup returns null and gives the count in the error instead of
    // taking the first one.
    EXPECT_EQ(m_Page->FindControl(L"3", error), nullptr);
    EXPECT_NE(error.find("2 controls"), std::string::npos);
    EXPECT_EQ(m_Page->FindControl(L"Nothing", error), nullptr);
    VARIANT_BOOL set = VARIANT_FALSE;
    m_Page->SetMessage3(CComBSTR(L"Pick faces"), swMessageBoxVisible, 0, CComBSTR(L"Hint"), &set);
    EXPECT_EQ(m_Page->Message(), L"Pick faces");
    // The text is passed again, but hiding the message box makes the page's message empty.
    m_Page->SetMessage3(CComBSTR(L"Pick faces"), swMessageBoxHidden, 0, CComBSTR(L"Hint"), &set);
    EXPECT_EQ(m_Page->Message(), L"");
    CComPtr<IDispatch> bad;
    // 42 is no control kind. The call fails as a whole and leaves the out pointer null, so no
    // half-made control reaches the add-in.
    EXPECT_EQ(group->AddControl2(99, 42, CComBSTR(L"?"), 1, 3, CComBSTR(L""), &bad), E_INVALIDARG);
    EXPECT_EQ(bad, nullptr);
}

TEST_F(PageTest, ARepeatedCaptionIsNamedByItsGroupAndALabelGivesWayToTheControlItNames)
{
    CComQIPtr<IPropertyManagerPageGroup> extra(static_cast<IPropertyManagerPageGroup*>(m_Page->Groups()[1].p));
    CComPtr<IDispatch> apply, sizeLabel;
    extra->AddControl2(50, swControlType_Button, CComBSTR(L"Apply"), 1, 3, CComBSTR(L""), &apply);
    CComQIPtr<IPropertyManagerPageGroup> controls(static_cast<IPropertyManagerPageGroup*>(m_Page->Groups()[0].p));
    controls->AddControl2(51, swControlType_Label, CComBSTR(L"Size"), 1, 3, CComBSTR(L""), &sizeLabel);
    // These filters stand for what an action can work on. They are consulted to settle a name that
    // several controls share.
    const auto buttons = [](const cPageControl& c) { return c.Type() == swControlType_Button; };
    const auto numbers = [](const cPageControl& c) { return c.Type() == swControlType_Numberbox; };
    std::string error;
    // Both matches are buttons, so the filter cannot decide and the error has to suggest the group
    // path.
    EXPECT_EQ(m_Page->FindControl(L"Apply", error, buttons), nullptr);
    EXPECT_NE(error.find("2 controls are Apply on page \"Test Page\": name one by its group, as \"Controls/Apply\""),
              std::string::npos)
        << error;
    ASSERT_NE(m_Page->FindControl(L"Extra/Apply", error), nullptr);
    EXPECT_EQ(m_Page->FindControl(L"Extra/Apply", error)->Id(), 50);
    EXPECT_EQ(m_Page->FindControl(L"Controls/Apply", error)->Id(), swControlType_Button);
    // A path looks only inside the named group; both controls called "Size" are in "Controls".
    EXPECT_EQ(m_Page->FindControl(L"Extra/Size", error), nullptr);
    // The label and the number box share "Size": the box takes a value, the label nothing.
    EXPECT_EQ(m_Page->FindControl(L"Size", error), nullptr);
    ASSERT_NE(m_Page->FindControl(L"Size", error, numbers), nullptr);
    EXPECT_EQ(m_Page->FindControl(L"Size", error, numbers)->Id(), swControlType_Numberbox);
    // Nothing that takes the action: still no guess.
    EXPECT_EQ(m_Page->FindControl(L"Size", error, buttons), nullptr);
    // When the filter accepts neither match, the error still speaks of the two that share the
    // name, not of a name that was not found.
    EXPECT_NE(error.find("2 controls"), std::string::npos);
}

TEST_F(PageTest, EachControlAnswersOnlyItsOwnKindsInterface)
{
    CComPtr<IDispatch> number(static_cast<IPropertyManagerPageControl*>(&Control(L"Size")));
    EXPECT_NE(CComQIPtr<IPropertyManagerPageControl>(number), nullptr);
    EXPECT_NE(CComQIPtr<IPropertyManagerPageNumberbox>(number), nullptr);
    // Null here matters to an add-in that probes a control's kind by querying for interfaces.
    EXPECT_EQ(CComQIPtr<IPropertyManagerPageSlider>(number), nullptr);
    EXPECT_EQ(CComQIPtr<IPropertyManagerPageLabel>(number), nullptr);
    CComPtr<IDispatch> toggle(static_cast<IPropertyManagerPageControl*>(&Control(L"Toggle")));
    // "Toggle" was added as the checkable kind and shares the plain bitmap button's interface.
    EXPECT_NE(CComQIPtr<IPropertyManagerPageBitmapButton>(toggle), nullptr);
}

TEST_F(PageTest, ListsNumbersSlidersAndSelectionBoxesKeepTheirStateSound)
{
    CComQIPtr<IPropertyManagerPageCombobox> combo = As<IPropertyManagerPageCombobox>(L"Mode");
    short at = 0;
    // -1 appends: the list had "Fast" and "Exact", so the new item lands at 2. A position past the
    // end, such as 9, inserts nothing and gives -1.
    combo->InsertItem(-1, CComBSTR(L"Last"), &at);
    EXPECT_EQ(at, 2);
    combo->InsertItem(9, CComBSTR(L"Past"), &at);
    EXPECT_EQ(at, -1);
    // Selects "Last". Deleting item 0 moves it from 2 to 1, and the selection has to move along or
    // it would point past the end.
    combo->put_CurrentSelection(2);
    combo->DeleteItem(0, &at);
    short current = 0;
    combo->get_CurrentSelection(&current);
    EXPECT_EQ(current, 1) << "the selection follows its item";
    combo->DeleteItem(1, &at);
    combo->get_CurrentSelection(&current);
    EXPECT_EQ(current, -1) << "the selected item is gone";
    EXPECT_EQ(combo->put_CurrentSelection(5), E_INVALIDARG);
    BSTR none = nullptr;
    combo->get_ItemText(7, &none);
    EXPECT_EQ(none, nullptr);
    VARIANT_BOOL added = VARIANT_TRUE;
    // A number is not an array of texts. The flag starts as true, so the check also fails if the
    // call leaves it unwritten.
    combo->AddItems(CComVariant(3.0), &added);
    EXPECT_EQ(added, VARIANT_FALSE);

    CComQIPtr<IPropertyManagerPageNumberbox> number = As<IPropertyManagerPageNumberbox>(L"Size");
    VARIANT_BOOL ok = VARIANT_TRUE;
    // The lower bound is above the upper one, so the range is refused and 0 to 100 stays in force.
    // That is why -3 becomes 0 below.
    number->SetRange2(swNumberBox_Length, 5, 1, VARIANT_TRUE, 1, 1, 1, &ok);
    EXPECT_EQ(ok, VARIANT_FALSE);
    number->put_Value(-3);
    double value = 1;
    number->get_Value(&value);
    EXPECT_EQ(value, 0) << "kept in the range";

    CComQIPtr<IPropertyManagerPageSlider> slider = As<IPropertyManagerPageSlider>(L"Level");
    slider->put_Position(50);
    long position = 0;
    slider->get_Position(&position);
    EXPECT_EQ(position, 10);
    EXPECT_EQ(slider->SetRange(3, 2), E_INVALIDARG);

    // Filters keep out other types, a single-entity box holds the newest, a refused entity stays out.
    Show();
    cPageControl& faces = Control(L"Faces");
    CComQIPtr<IPropertyManagerPageSelectionbox> box = As<IPropertyManagerPageSelectionbox>(L"Faces");
    box->SetSelectionFilters(Owned(MakeLongArray({2})), &ok);
    box->put_SingleEntityOnly(VARIANT_TRUE);
    m_Handler->m_RefusedEntity = L"Face3";
    CComPtr<IDispatch> entity = m_App->AsDispatch();
    std::string error;
    // "Edge1" has type 1 and the filter admits 2. "Face1" enters, "Face2" replaces it, and "Face3"
    // is refused by the handler without pushing "Face2" out. The call still succeeds, although not
    // every entity got in.
    ASSERT_TRUE(m_Page->Select(
        faces, {{entity, 1, L"Edge1"}, {entity, 2, L"Face1"}, {entity, 2, L"Face2"}, {entity, 2, L"Face3"}}, error));
    long count = 0;
    box->get_ItemCount(&count);
    ASSERT_EQ(count, 1);
    BSTR text = nullptr;
    box->get_ItemText(0, &text);
    EXPECT_EQ(TextOf(text), L"Face2");
    // The text comes back as a BSTR that the caller owns, and a raw BSTR has no wrapper to free
    // it.
    SysFreeString(text);
}

TEST_F(PageTest, AHandlerWithoutTheHandlerInterfaceMakesNoPage)
{
    long errors = 0;
    CComPtr<IDispatch> page;
    // The application is a valid COM object but no page handler. The call itself returns S_OK, so
    // a caller learns of the failure only from errors and the null page.
    EXPECT_EQ(m_App->CreatePropertyManagerPage(CComBSTR(L"Bad"), 1, static_cast<ISldWorks*>(m_App.p), &errors, &page),
              S_OK);
    EXPECT_EQ(errors, swPropertyManagerPage_CreationFailure);
    EXPECT_EQ(page, nullptr);
}

} // namespace
