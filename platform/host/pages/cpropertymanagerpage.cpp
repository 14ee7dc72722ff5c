/*
 * Plays the user's part on a PropertyManager page: each action checks that the page and control
 * can take it, changes the control's state, then notifies the add-in's handler through Call, which
 * also logs the event. An action returns false with a reason in `error` when it cannot be done; a
 * handler's failure mostly does not count as one. The handler does decide on closing, on submitted
 * selections and on popup items. cPropertyManagerPages holds the one page that is shown, and Show2
 * and CloseWith report to it through Showing and Hidden.
 */
#include "platform/host/pages/cpropertymanagerpage.h"

#include "platform/host/core/ccalllog.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/mfc/controlnames.h"
#include "platform/win32/messages.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <sstream>

namespace
{

// Returns false so that a caller can set the reason and leave in one statement.
bool Fail(std::string& error, std::string reason)
{
    error = std::move(reason);
    return false;
}

// Joins the values for a log entry: 7 and true give "7, true". The separator depends on the text
// so far being non-empty, so the first value must not be empty; callers start with a number.
std::wstring Args(std::initializer_list<std::wstring> values)
{
    std::wstring text;
    for (const std::wstring& value : values)
        text += (text.empty() ? L"" : L", ") + value;
    return text;
}

// For log text only; the handler gets the exact number. The stream's default of six significant
// digits turns 0.1234567 into 0.123457, while 2.0 prints as 2.
std::wstring Num(double value)
{
    std::wostringstream out;
    out << value;
    return out.str();
}

std::wstring Bool(bool value) { return value ? L"true" : L"false"; }

// Accepts a finite number that fills the whole text, so "1.5mm", " 2" and an empty text fail.
// `value` may have been written even when the answer is false, so callers must test the answer
// first.
bool ParseNumber(const std::wstring& text, double& value)
{
    const std::string narrow = WideToUtf8(text);
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    // from_chars also reads "inf" and "nan", which isfinite turns away.
    return error == std::errc() && end == narrow.data() + narrow.size() && std::isfinite(value);
}

std::string Name(const cPageControl& control)
{
    return "control " + std::to_string(control.Id()) + " \"" + WideToUtf8(control.Caption()) + "\"";
}

} // namespace

cPropertyManagerPage::cPropertyManagerPage(cPropertyManagerPages* pages, cCallLog* log, std::wstring title,
                                           long options, IPropertyManagerPage2Handler9* handler)
    : m_Pages(pages), m_Log(log), m_Title(std::move(title)), m_Options(options), m_Handler(handler)
{
}

// Lists controls by group and then by the order they were added. The pointers are not counted and
// stay valid only while the groups hold the controls.
std::vector<cPageControl*> cPropertyManagerPage::Controls() const
{
    std::vector<cPageControl*> all;
    for (const CComPtr<cPageGroup>& group : m_Groups)
        for (const CComPtr<cPageControl>& control : group->Controls())
            all.push_back(control.p);
    return all;
}

cPageControl* cPropertyManagerPage::FindControl(const std::wstring& name, std::string& error,
                                                const std::function<bool(const cPageControl&)>& canTake) const
{
    const std::vector<cPageControl*> all = Controls();
    // Runs parallel to `all`, entry for entry, so that the index found in it picks the control. A
    // control that cannot take the action is passed on with a false flag and not left out, as that
    // would shift the indexes.
    std::vector<stNamedControl> named;
    for (const cPageControl* control : all)
        named.push_back({control->Caption(),
                         control->Group() ? std::optional(control->Group()->Caption()) : std::nullopt, control->Id(),
                         !canTake || canTake(*control)});
    const std::optional<std::size_t> at =
        FindNamedControl(named, name, " on page \"" + WideToUtf8(m_Title) + "\"", error);
    return at ? all[*at] : nullptr;
}

cPageGroup* cPropertyManagerPage::FindGroup(const std::wstring& name, std::string& error) const
{
    std::vector<cPageGroup*> found;
    for (const CComPtr<cPageGroup>& group : m_Groups)
        if (group->Caption() == name)
            found.push_back(group.p);
    double id = 0;
    // An id is tried only when no caption matches, so a group captioned "5" wins over another
    // whose id is 5. The id is compared as a double, and "5.5" therefore matches none.
    if (found.empty() && ParseNumber(name, id))
        for (const CComPtr<cPageGroup>& group : m_Groups)
            if (group->Id() == id)
                found.push_back(group.p);
    // Several matches are an error, since choosing one could act on the wrong group.
    if (found.size() == 1)
        return found.front();
    error = (found.empty() ? "no group " : std::to_string(found.size()) + " groups are ") + WideToUtf8(name);
    return nullptr;
}

// Drops the handler without OnClose or AfterClose. Later calls are still logged but reach nobody,
// and user actions fail because the page no longer counts as shown.
void cPropertyManagerPage::Detach()
{
    m_Handler.Release();
    m_Shown = false;
}

HRESULT cPropertyManagerPage::Call(const std::wstring& entry,
                                   const std::function<HRESULT(IPropertyManagerPage2Handler9&)>& call)
{
    // The handler may let go of the last reference to this page, or cause Detach to release
    // m_Handler, while it runs. These two local references keep both objects alive until the call
    // returns.
    CComPtr<IPropertyManagerPage2> keepPage(this);
    CComPtr<IPropertyManagerPage2Handler9> handler = m_Handler;
    // Recorded before the call, so events that the handler triggers appear after the one that
    // caused them, and an event is logged even with no handler.
    if (m_Log)
        m_Log->Record(L"PMPHandler::" + entry);
    // A missing handler answers like one that does not implement the method; CloseWith and Select
    // treat that as consent.
    return handler ? call(*handler) : E_NOTIMPL;
}

// Checks from the outside in, so the error names the outermost obstacle. A hidden group hides its
// controls; a collapsed one does not stop an action here.
bool cPropertyManagerPage::Usable(const cPageControl& control, std::string& error) const
{
    if (!m_Shown)
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" is not shown");
    if (!control.IsVisible() || (control.Group() && !control.Group()->IsVisible()))
        return Fail(error, Name(control) + " is hidden");
    if (!control.IsEnabled())
        return Fail(error, Name(control) + " is disabled");
    return true;
}

bool cPropertyManagerPage::CloseWith(long reason)
{
    // The m_Closing test stops a handler that calls Close from within OnClose from starting a
    // second round of notifications.
    if (m_Closing || !m_Shown)
        return false;
    // Hidden below releases the reference held for the shown page, which may be the last one; this
    // one lasts until AfterClose is done.
    CComPtr<IPropertyManagerPage2> keep(this);
    m_Closing = true;
    const HRESULT answer =
        Call(L"OnClose(" + Num(reason) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnClose(reason); });
    // Reset before the answer is judged, so that a refused close can be tried again later.
    m_Closing = false;
    // Only S_OK and E_NOTIMPL let the page close. S_FALSE is a success code but keeps it open, as
    // does any other failure.
    if (answer != S_OK && answer != E_NOTIMPL)
        return false;
    // The page is taken down fully before AfterClose. A handler can then show this or another page
    // from there without this one being asked to close again.
    m_Shown = false;
    m_Focus = m_SelectionFocus = nullptr;
    m_Pages->Hidden(*this);
    Call(L"AfterClose()", [](IPropertyManagerPage2Handler9& h) { return h.AfterClose(); });
    return true;
}

bool cPropertyManagerPage::UserClose(long reason, std::string& error)
{
    // Tested here as well as in CloseWith to tell a page that is not shown from one that refused.
    if (!m_Shown)
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" is not shown");
    if (!CloseWith(reason))
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" refused to close");
    return true;
}

bool cPropertyManagerPage::Press(cPageControl& control, std::string& error)
{
    const short type = control.Type();
    if (type != swControlType_Button && type != swControlType_BitmapButton &&
        type != swControlType_CheckableBitmapButton)
        return Fail(error, Name(control) + " is not a button");
    if (!Usable(control, error))
        return false;
    // Toggled before the call, so a handler asking for the checked state gets the new one.
    if (type == swControlType_CheckableBitmapButton)
        control.SetChecked(!control.IsChecked());
    const long id = control.Id();
    Call(L"OnButtonPress(" + Num(id) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnButtonPress(id); });
    return true;
}

// Takes the value as text and reads it by the control's kind. A check box or option already in the
// wanted state returns true without a call; the other kinds notify even if the value stays the
// same.
bool cPropertyManagerPage::SetValue(cPageControl& control, const std::wstring& value, std::string& error)
{
    if (!Usable(control, error))
        return false;
    const long id = control.Id();
    double number = 0;
    switch (control.Type())
    {
    case swControlType_Checkbox: {
        if (value != L"on" && value != L"off")
            return Fail(error, Name(control) + " takes on or off");
        const bool checked = value == L"on";
        if (checked == control.IsChecked())
            return true;
        control.SetChecked(checked);
        Call(L"OnCheckboxCheck(" + Args({Num(id), Bool(checked)}) + L")", [&](IPropertyManagerPage2Handler9& h) {
            return h.OnCheckboxCheck(id, checked ? VARIANT_TRUE : VARIANT_FALSE);
        });
        return true;
    }
    case swControlType_Option:
        // An empty text or "on" chooses the option. It cannot be switched off directly, only by
        // choosing another of its set.
        if (!value.empty() && value != L"on")
            return Fail(error, "an option can only be chosen");
        if (control.IsChecked())
            return true;
        // The group unchecks the other options of the set silently; the handler hears only of the
        // chosen one.
        control.SetChecked(true);
        Call(L"OnOptionCheck(" + Num(id) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnOptionCheck(id); });
        return true;
    case swControlType_Textbox: {
        control.SetText(value);
        CComBSTR text(value.c_str());
        Call(L"OnTextboxChanged(" + Args({Num(id), value}) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnTextboxChanged(id, text); });
        return true;
    }
    case swControlType_Numberbox: {
        if (!ParseNumber(value, number))
            return Fail(error, Name(control) + " takes a number");
        control.SetNumberValue(number);
        // Read back after clamping and kept for both calls: with a range of 0 to 10, "25" is
        // reported as 10 twice, even if the handler changes the control during the first call.
        const double v = control.NumberValue();
        Call(L"OnNumberboxChanged(" + Args({Num(id), Num(v)}) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnNumberboxChanged(id, v); });
        Call(L"OnNumberBoxTrackingCompleted(" + Args({Num(id), Num(v)}) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnNumberBoxTrackingCompleted(id, v); });
        return true;
    }
    case swControlType_Slider: {
        // Fractions are refused, not rounded. The limit of 2e9 lies below 2147483647, the largest
        // 32-bit long, so the cast that follows cannot overflow.
        if (!ParseNumber(value, number) || number != std::floor(number) || std::fabs(number) > 2e9)
            return Fail(error, Name(control) + " takes a whole number");
        control.SetSliderPosition(static_cast<long>(number));
        const double v = control.SliderPosition();
        Call(L"OnSliderPositionChanged(" + Args({Num(id), Num(v)}) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnSliderPositionChanged(id, v); });
        Call(L"OnSliderTrackingCompleted(" + Args({Num(id), Num(v)}) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnSliderTrackingCompleted(id, v); });
        return true;
    }
    case swControlType_Combobox:
    case swControlType_Listbox: {
        const std::vector<std::wstring>& items = control.Items();
        long position = -1;
        // The first entry with exactly this text wins when there are duplicates.
        for (std::size_t i = 0; i < items.size() && position < 0; ++i)
            if (items[i] == value)
                position = static_cast<long>(i);
        // "#2" picks the entry at index 2, counted from 0, which also reaches a later duplicate.
        // It is tried only when no entry has that very text. "#" alone, "#1.5", "#-1" and an index
        // past the end are refused.
        if (position < 0 && value.size() > 1 && value[0] == L'#' && ParseNumber(value.substr(1), number) &&
            number >= 0 && number < static_cast<double>(items.size()) && number == std::floor(number))
            position = static_cast<long>(number);
        if (position < 0)
            return Fail(error, Name(control) + " has no entry " + WideToUtf8(value));
        control.SetCurrent(static_cast<short>(position));
        if (control.Type() == swControlType_Combobox)
            Call(L"OnComboboxSelectionChanged(" + Args({Num(id), Num(position)}) + L")",
                 [&](IPropertyManagerPage2Handler9& h) { return h.OnComboboxSelectionChanged(id, position); });
        else
            Call(L"OnListboxSelectionChanged(" + Args({Num(id), Num(position)}) + L")",
                 [&](IPropertyManagerPage2Handler9& h) { return h.OnListboxSelectionChanged(id, position); });
        return true;
    }
    default:
        return Fail(error, Name(control) + " takes no value");
    }
}

// Changes the edit text only; the chosen list entry stays as it was.
bool cPropertyManagerPage::TypeInCombo(cPageControl& control, const std::wstring& text, std::string& error)
{
    if (control.Type() != swControlType_Combobox)
        return Fail(error, Name(control) + " is not a combo box");
    if (!Usable(control, error))
        return false;
    control.SetText(text);
    const long id = control.Id();
    CComBSTR value(text.c_str());
    Call(L"OnComboboxEditChanged(" + Args({Num(id), text}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnComboboxEditChanged(id, value); });
    return true;
}

bool cPropertyManagerPage::Select(cPageControl& box, std::vector<stSelectionItem> entities, std::string& error)
{
    if (box.Type() != swControlType_Selectionbox)
        return Fail(error, Name(box) + " is not a selection box");
    if (!Usable(box, error))
        return false;
    const long id = box.Id();
    // Focus among selection boxes is tracked apart from m_Focus, and the handler hears of it only
    // when another box takes over.
    if (m_SelectionFocus != &box)
    {
        m_SelectionFocus = &box;
        Call(L"OnSelectionboxFocusChanged(" + Num(id) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnSelectionboxFocusChanged(id); });
    }
    // Noted before anything is added, because the callout is announced only when the box goes from
    // empty to filled.
    const bool wasEmpty = box.Selection().empty();
    bool changed = false;
    for (stSelectionItem& entity : entities)
    {
        // A filtered type is skipped without asking the handler, and is no error.
        if (!box.Accepts(entity.type))
            continue;
        CComBSTR text(entity.text.c_str());
        // Preset to accept, so a handler that leaves it untouched lets the entity in.
        VARIANT_BOOL accepted = VARIANT_TRUE;
        const HRESULT hr = Call(L"OnSubmitSelection(" + Args({Num(id), entity.text, Num(entity.type)}) + L")",
                                [&](IPropertyManagerPage2Handler9& h) {
                                    return h.OnSubmitSelection(id, entity.object, entity.type, &text, &accepted);
                                });
        // Only a successful call other than S_FALSE can refuse. A failure, S_FALSE or a missing
        // handler means the entity is taken.
        if (SUCCEEDED(hr) && hr != S_FALSE && accepted == VARIANT_FALSE)
            continue;
        // The handler got the address of the text and may have replaced it; the box keeps what it
        // left there.
        entity.text = TextOf(text);
        // Cleared only after acceptance, so a refused entity does not cost the box its old one. Of
        // three accepted entities, the last remains.
        if (box.SingleEntity())
            box.Selection().clear();
        box.Selection().push_back(std::move(entity));
        changed = true;
    }
    if (!changed)
        return true;
    const long count = static_cast<long>(box.Selection().size());
    // One call for the whole batch, with the final count: if two of three entities are turned
    // away, an empty box reports 1.
    Call(L"OnSelectionboxListChanged(" + Args({Num(id), Num(count)}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnSelectionboxListChanged(id, count); });
    if (wasEmpty && box.HasCallout())
        Call(L"OnSelectionboxCalloutCreated(" + Num(id) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnSelectionboxCalloutCreated(id); });
    return true;
}

bool cPropertyManagerPage::ClearSelection(cPageControl& box, std::string& error)
{
    if (box.Type() != swControlType_Selectionbox)
        return Fail(error, Name(box) + " is not a selection box");
    if (!Usable(box, error))
        return false;
    // An empty box counts as cleared, with no notification.
    if (box.Selection().empty())
        return true;
    box.Selection().clear();
    const long id = box.Id();
    Call(L"OnSelectionboxListChanged(" + Args({Num(id), L"0"}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnSelectionboxListChanged(id, 0); });
    if (box.HasCallout())
        Call(L"OnSelectionboxCalloutDestroyed(" + Num(id) + L")",
             [&](IPropertyManagerPage2Handler9& h) { return h.OnSelectionboxCalloutDestroyed(id); });
    return true;
}

bool cPropertyManagerPage::SelectByNames(cModelDoc& document, cPageControl& box, const std::vector<std::wstring>& names,
                                         std::string& error)
{
    // The mark tags what is selected in the document as belonging to this box.
    long mark = 0;
    box.get_Mark(&mark);
    // The new pick is to replace the old one, so the old entity must leave the document's
    // selection too; the box's own list is handled by Select.
    if (box.SingleEntity())
        for (const stSelectionItem& old : box.Selection())
            document.Selection().Remove(old.object);
    std::vector<stSelectionItem> entities;
    for (const std::wstring& name : names)
    {
        if (!document.SelectByName(name, L"", true, mark))
            return Fail(error, "nothing named " + WideToUtf8(name) + " to select");
        // Relies on the newest selection being last. The reference is used at once, before the
        // next SelectByName can change that list.
        const stSelectedItem& picked = document.Selection().Items().back();
        entities.push_back({picked.object, picked.type, name});
    }
    // Reached only when all the names were found, so one unknown name leaves the box and its
    // handler untouched.
    return Select(box, std::move(entities), error);
}

void cPropertyManagerPage::EmptySelectionBoxes()
{
    // Errors are dropped because ClearSelection refuses a box that is hidden or disabled, and such
    // a box simply keeps its items.
    std::string ignored;
    for (cPageControl* control : Controls())
        if (control->Type() == swControlType_Selectionbox && !control->Selection().empty())
            ClearSelection(*control, ignored);
}

bool cPropertyManagerPage::Focus(cPageControl& control, std::string& error)
{
    if (!Usable(control, error))
        return false;
    if (m_Focus == &control)
        return true;
    if (m_Focus)
    {
        // The old control hears of its loss before the new one hears of its gain, and m_Focus
        // changes between the two calls.
        const long old = m_Focus->Id();
        Call(L"OnLostFocus(" + Num(old) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnLostFocus(old); });
    }
    m_Focus = &control;
    const long id = control.Id();
    Call(L"OnGainedFocus(" + Num(id) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnGainedFocus(id); });
    return true;
}

bool cPropertyManagerPage::Keystroke(cPageControl& control, long virtualKey, std::string& error)
{
    if (!Usable(control, error))
        return false;
    const long id = control.Id();
    // The interface needs somewhere to write its answer. The key is only reported: it changes no
    // control, and the result is true whatever the handler says.
    VARIANT_BOOL handled = VARIANT_FALSE;
    Call(L"OnKeystroke(" + Args({Num(virtualKey), Num(WM_KEYDOWN), L"0", Num(id)}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnKeystroke(virtualKey, WM_KEYDOWN, 0, id, &handled); });
    return true;
}

bool cPropertyManagerPage::ListRightClick(cPageControl& list, long x, long y, std::string& error)
{
    if (list.Type() != swControlType_Listbox)
        return Fail(error, Name(list) + " is not a list box");
    if (!Usable(list, error))
        return false;
    const long id = list.Id();
    Call(L"OnListboxRMBUp(" + Args({Num(id), Num(x), Num(y)}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnListboxRMBUp(id, x, y); });
    return true;
}

bool cPropertyManagerPage::Expand(cPageGroup& group, bool expanded, std::string& error)
{
    if (!m_Shown || !group.IsVisible())
        return Fail(error, "group " + WideToUtf8(group.Caption()) + " is not shown");
    // A group already in the wanted state causes no call.
    if (group.IsExpanded() == expanded)
        return true;
    group.SetExpanded(expanded);
    const long id = group.Id();
    Call(L"OnGroupExpand(" + Args({Num(id), Bool(expanded)}) + L")", [&](IPropertyManagerPage2Handler9& h) {
        return h.OnGroupExpand(id, expanded ? VARIANT_TRUE : VARIANT_FALSE);
    });
    return true;
}

bool cPropertyManagerPage::CheckGroup(cPageGroup& group, bool checked, std::string& error)
{
    if (!m_Shown || !group.IsVisible())
        return Fail(error, "group " + WideToUtf8(group.Caption()) + " is not shown");
    // Tested before the comparison, so a group without a check box is an error even when the
    // states happen to agree.
    if (!group.IsCheckable())
        return Fail(error, "group " + WideToUtf8(group.Caption()) + " has no check box");
    if (group.IsChecked() == checked)
        return true;
    group.SetChecked(checked);
    const long id = group.Id();
    Call(L"OnGroupCheck(" + Args({Num(id), Bool(checked)}) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnGroupCheck(id, checked ? VARIANT_TRUE : VARIANT_FALSE); });
    return true;
}

bool cPropertyManagerPage::ClickTab(long id, std::string& error)
{
    if (!m_Shown)
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" is not shown");
    bool found = false;
    for (const CComPtr<cPageTab>& tab : m_Tabs)
        found = found || tab->Id() == id;
    if (!found)
        return Fail(error, "no tab " + std::to_string(id));
    // Receives the handler's answer, which does not affect the result.
    VARIANT_BOOL shown = VARIANT_TRUE;
    Call(L"OnTabClicked(" + Num(id) + L")",
         [&](IPropertyManagerPage2Handler9& h) { return h.OnTabClicked(id, &shown); });
    return true;
}

bool cPropertyManagerPage::ChoosePopupItem(long id, std::string& error)
{
    if (!m_Shown)
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" is not shown");
    bool found = false;
    for (const stPagePopupItem& item : m_PopupItems)
        found = found || item.id == id;
    if (!found)
        return Fail(error, "no popup menu item " + std::to_string(id));
    // Preset to enabled, so an item is refused only if a successful update call clears that bit.
    // The update must come before OnPopupMenuItem, as it gives the add-in its chance to disable
    // the item.
    long state = swPopupItemState_Enabled;
    const HRESULT hr = Call(L"OnPopupMenuItemUpdate(" + Num(id) + L")",
                            [&](IPropertyManagerPage2Handler9& h) { return h.OnPopupMenuItemUpdate(id, &state); });
    if (SUCCEEDED(hr) && !(state & swPopupItemState_Enabled))
        return Fail(error, "popup menu item " + std::to_string(id) + " is disabled");
    Call(L"OnPopupMenuItem(" + Num(id) + L")", [&](IPropertyManagerPage2Handler9& h) { return h.OnPopupMenuItem(id); });
    return true;
}

bool cPropertyManagerPage::PressPageButton(ePageButton button, std::string& error)
{
    if (!m_Shown)
        return Fail(error, "page \"" + WideToUtf8(m_Title) + "\" is not shown");
    // Shared out parameter for the events that answer a flag. The flag is not evaluated: true
    // means that the press was delivered.
    VARIANT_BOOL result = VARIANT_FALSE;
    switch (button)
    {
    case ePageButton::Help:
        Call(L"OnHelp()", [&](IPropertyManagerPage2Handler9& h) { return h.OnHelp(&result); });
        break;
    case ePageButton::Preview:
        Call(L"OnPreview()", [&](IPropertyManagerPage2Handler9& h) { return h.OnPreview(&result); });
        break;
    case ePageButton::Undo:
        Call(L"OnUndo()", [](IPropertyManagerPage2Handler9& h) { return h.OnUndo(); });
        break;
    case ePageButton::Redo:
        Call(L"OnRedo()", [](IPropertyManagerPage2Handler9& h) { return h.OnRedo(); });
        break;
    case ePageButton::NextPage:
        Call(L"OnNextPage()", [&](IPropertyManagerPage2Handler9& h) { return h.OnNextPage(&result); });
        break;
    case ePageButton::PreviousPage:
        Call(L"OnPreviousPage()", [&](IPropertyManagerPage2Handler9& h) { return h.OnPreviousPage(&result); });
        break;
    case ePageButton::WhatsNew:
        Call(L"OnWhatsNew()", [](IPropertyManagerPage2Handler9& h) { return h.OnWhatsNew(); });
        break;
    }
    return true;
}

HRESULT cPropertyManagerPage::AddGroupBox(long id, BSTR caption, long options, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    CComPtr<cPageGroup> group(new cPageGroup(id, TextOf(caption), options));
    // Groups are kept in the order added, the order in which Controls walks them. Ids are not
    // checked for duplicates, and FindGroup reports an id that fits several groups.
    m_Groups.push_back(group);
    return group->CopyAs<IDispatch>(retval);
}

HRESULT cPropertyManagerPage::AddTab(long id, BSTR caption, BSTR, long, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    CComPtr<cPageTab> tab(new cPageTab(id, TextOf(caption)));
    m_Tabs.push_back(tab);
    return tab->CopyAs<IDispatch>(retval);
}

HRESULT cPropertyManagerPage::Show2(long, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0;
    // Showing a page again succeeds without repeating the activation calls.
    if (m_Shown)
        return S_OK;
    // May first close another page. If that page refuses, this one stays hidden and the answer is
    // 1 with S_OK, so callers must look at the value and not just the HRESULT.
    if (!m_Pages->Showing(*this))
    {
        *retval = 1;
        return S_OK;
    }
    CComPtr<IPropertyManagerPage2> keep(this);
    // Set before the notifications, so that a handler finds the page shown and can close it.
    m_Shown = true;
    for (cPageControl* control : Controls())
    {
        const long id = control->Id();
        long answer = 0;
        if (control->Type() == swControlType_ActiveX)
            Call(L"OnActiveXControlCreated(" + Args({Num(id), L"true"}) + L")", [&](IPropertyManagerPage2Handler9& h) {
                return h.OnActiveXControlCreated(id, VARIANT_TRUE, &answer);
            });
        else if (control->Type() == swControlType_WindowFromHandle)
            Call(L"OnWindowFromHandleControlCreated(" + Args({Num(id), L"true"}) + L")",
                 [&](IPropertyManagerPage2Handler9& h) {
                     return h.OnWindowFromHandleControlCreated(id, VARIANT_TRUE, &answer);
                 });
    }
    // Comes after the created calls, so the add-in has heard of its ActiveX and window controls by
    // then.
    Call(L"AfterActivation()", [](IPropertyManagerPage2Handler9& h) { return h.AfterActivation(); });
    return S_OK;
}

HRESULT cPropertyManagerPage::Close(VARIANT_BOOL okay)
{
    if (!m_Shown)
        return S_OK;
    // S_FALSE tells the add-in that its handler refused, or that a close is already under way.
    return CloseWith(okay != VARIANT_FALSE ? swPropertyManagerPageClose_Okay : swPropertyManagerPageClose_Cancel)
               ? S_OK
               : S_FALSE;
}

HRESULT cPropertyManagerPage::get_Title(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Title);
    return S_OK;
}

HRESULT cPropertyManagerPage::put_Title(BSTR title)
{
    m_Title = TextOf(title);
    return S_OK;
}

HRESULT cPropertyManagerPage::SetMessage3(BSTR message, long visibility, long, BSTR, VARIANT_BOOL* retval)
{
    // Hiding the message discards its text. The result pointer is optional here, unlike in most of
    // the methods around it.
    m_Message = visibility == swMessageBoxHidden ? L"" : TextOf(message);
    if (retval)
        *retval = VARIANT_TRUE;
    return S_OK;
}

HRESULT cPropertyManagerPage::AddMenuPopupItem2(long id, BSTR text, long documentTypes, BSTR, long* retval)
{
    if (!retval)
        return E_POINTER;
    // Item ids must be unique, since ChoosePopupItem works by id alone. A duplicate is answered
    // with -1 and S_OK.
    for (const stPagePopupItem& item : m_PopupItems)
        if (item.id == id)
        {
            *retval = -1;
            return S_OK;
        }
    m_PopupItems.push_back({id, TextOf(text), documentTypes});
    *retval = id;
    return S_OK;
}

HRESULT cPropertyManagerPage::SetFocus(long id, VARIANT_BOOL* retval)
{
    // Sets the focus for the add-in without calling its handler, unlike Focus. If several controls
    // share the id, the first in page order gets it; visibility is not checked.
    bool found = false;
    for (cPageControl* control : Controls())
        if (!found && control->Id() == id)
        {
            m_Focus = control;
            found = true;
        }
    return Answer(found, retval);
}

CComPtr<cPropertyManagerPage> cPropertyManagerPages::Create(const std::wstring& title, long options, IDispatch* handler,
                                                            long* errors)
{
    // Queries for the handler interface; a handler that lacks it leaves this null, and no page is
    // created.
    CComQIPtr<IPropertyManagerPage2Handler9> typed(handler);
    if (errors)
        *errors = typed ? swPropertyManagerPage_Okay : swPropertyManagerPage_CreationFailure;
    if (!typed)
        return nullptr;
    return CComPtr<cPropertyManagerPage>(new cPropertyManagerPage(this, m_Log, title, options, typed));
}

bool cPropertyManagerPages::Showing(cPropertyManagerPage& page)
{
    // Only one page can be shown, so the current one is closed first, and its handler may refuse.
    // A successful close empties m_Shown through Hidden.
    if (m_Shown && m_Shown.p != &page)
    {
        std::string refused;
        if (!m_Shown->UserClose(swPropertyManagerPageClose_Closed, refused))
            return false;
    }
    // Counts a page coming up. As closing empties m_Shown, the same page shown again after a close
    // counts again.
    if (m_Shown.p != &page)
        ++m_Showings;
    // This counted reference keeps a shown page alive even if the add-in drops its own.
    m_Shown = &page;
    return true;
}

void cPropertyManagerPages::Hidden(const cPropertyManagerPage& page)
{
    // A page that is not the one held here must not clear another page's place.
    if (m_Shown.p == &page)
        m_Shown.Release();
}

void cPropertyManagerPages::DetachShown()
{
    // The page loses its handler before the reference goes, so the add-in gets neither OnClose nor
    // AfterClose.
    if (m_Shown)
        m_Shown->Detach();
    m_Shown.Release();
}
