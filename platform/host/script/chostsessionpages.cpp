// The session's `page` action on the shown PropertyManager page: printed, its controls and groups
// driven, its buttons pressed, closed.
#include "platform/host/script/chostsession.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/host/script/scriptvalues.h"
#include "platform/win32/textconvert.h"

namespace
{

// Runs one `page` command against the PropertyManager page on show and then prints the page as the
// action left it. Page picks a branch by the verb and the number of words, finds the named control
// or group, and hands the work to the page object; TakesAction tells the search which kinds of
// control the verb can reach. On success PrintPage writes the whole page to m_Out, and on failure
// nothing is printed and `error` says why. A page has to be on show before the command starts, and
// Page holds a reference to it until the printing is done.
bool OnOff(const std::string& word, bool& value, std::string& error)
{
    // The match is exact, so "On" is refused too, and `value` keeps what it held before when the
    // word is refused.
    if (word != "on" && word != "off")
        return Fail(error, "expected on or off, not " + word);
    value = word == "on";
    return true;
}

const char* KindName(short type)
{
    // The control type number is the index into this table, so the order of the names has to
    // follow the type numbers: type 2 gives "checkbox". The empty first entry only fills place 0,
    // which the range test below turns into "?" like 16 and above.
    static const char* const names[] = {"",
                                        "label",
                                        "checkbox",
                                        "button",
                                        "option",
                                        "textbox",
                                        "listbox",
                                        "combobox",
                                        "numberbox",
                                        "selectionbox",
                                        "activex",
                                        "bitmapbutton",
                                        "checkablebitmapbutton",
                                        "slider",
                                        "bitmap",
                                        "window"};
    return type >= 1 && type <= 15 ? names[type] : "?";
}

// Whether a control of this kind takes the page action: what `set`, `press`, `type`, `select`,
// `clear` and `right-click` reach, and for `focus` and `key` any control but a label or a picture.
bool TakesAction(const std::string& verb, short type)
{
    switch (type)
    {
    case swControlType_Checkbox:
    case swControlType_Option:
    case swControlType_Textbox:
    case swControlType_Numberbox:
    case swControlType_Slider:
        return verb == "set" || verb == "focus" || verb == "key";
    case swControlType_Combobox:
        return verb == "set" || verb == "type" || verb == "focus" || verb == "key";
    case swControlType_Listbox:
        return verb == "set" || verb == "right-click" || verb == "focus" || verb == "key";
    case swControlType_Button:
    case swControlType_BitmapButton:
    case swControlType_CheckableBitmapButton:
        return verb == "press" || verb == "focus" || verb == "key";
    case swControlType_Selectionbox:
        return verb == "select" || verb == "clear" || verb == "focus" || verb == "key";
    case swControlType_Label:
    case swControlType_Bitmap:
        return false;
    // Kinds without a case of their own, such as the ActiveX and window ones, can be given the
    // focus and keys but no value. A kind added later lands here until it gets its own case.
    default:
        return verb == "focus" || verb == "key";
    }
}

} // namespace

// Writes the page's header, then a line for each group followed by the lines of its controls. The
// usual state is left unsaid: only hidden, collapsed and disabled are printed, so a line may read
// `control: 7 checkbox "Flip" on disabled`, and no word at the end means visible and enabled.
void cHostSession::PrintPage(const cPropertyManagerPage& page)
{
    m_Out << "page: " << WideToUtf8(page.Title()) << "\nshown: " << (page.IsShown() ? "yes" : "no") << "\n";
    if (!page.Message().empty())
        m_Out << "message: " << WideToUtf8(page.Message()) << "\n";
    for (const CComPtr<cPageGroup>& group : page.Groups())
    {
        // A group without a check box prints neither word, which tells it apart from a checkable
        // group that is off.
        const char* check = group->IsCheckable() ? (group->IsChecked() ? " on" : " off") : "";
        m_Out << "group: " << group->Id() << " \"" << WideToUtf8(group->Caption()) << "\"" << check
              << (group->IsVisible() ? "" : " hidden") << (group->IsExpanded() ? "" : " collapsed") << "\n";
        for (const CComPtr<cPageControl>& c : group->Controls())
        {
            m_Out << "control: " << c->Id() << " " << KindName(c->Type()) << " \"" << WideToUtf8(c->Caption()) << "\"";
            // The value printed depends on the kind: a state, a number, quoted text, the current
            // row after "#", or how many items are selected. Labels and plain buttons have no
            // value and end after the caption.
            switch (c->Type())
            {
            case swControlType_Checkbox:
            case swControlType_Option:
            case swControlType_CheckableBitmapButton:
                m_Out << (c->IsChecked() ? " on" : " off");
                break;
            case swControlType_Numberbox:
                m_Out << " " << c->NumberValue();
                break;
            case swControlType_Slider:
                m_Out << " " << c->SliderPosition();
                break;
            case swControlType_Textbox:
                m_Out << " \"" << WideToUtf8(c->Text()) << "\"";
                break;
            case swControlType_Listbox:
            case swControlType_Combobox:
                m_Out << " #" << c->Current();
                break;
            case swControlType_Selectionbox:
                m_Out << " " << c->Selection().size() << " items";
                break;
            default:
                break;
            }
            m_Out << (c->IsVisible() ? "" : " hidden") << (c->IsEnabled() ? "" : " disabled") << "\n";
        }
    }
}

bool cHostSession::Page(const tWords& w, std::string& error)
{
    cPropertyManagerPage* page = m_Application->Pages().Shown();
    if (!page)
        return Fail(error, "no PropertyManager page is shown");
    // The action may close the page while this method still needs it for PrintPage, so the
    // reference is taken before anything is run and released on return.
    CComPtr<IPropertyManagerPage2> keep(page);
    const std::size_t n = w.size();
    const std::string verb = n > 1 ? w[1] : "";
    // A caption that a label shares with the control it names means the control.
    auto control = [&](std::size_t at) {
        return page->FindControl(Utf8ToWide(w[at]), error,
                                 [&](const cPageControl& c) { return TakesAction(verb, c.Type()); });
    };
    auto group = [&](std::size_t at) { return page->FindGroup(Utf8ToWide(w[at]), error); };
    bool ok = false, flag = false;
    long number = 0, x = 0, y = 0;
    // Verb and word count are tested together, so a known verb with the wrong number of words,
    // such as `page press`, falls through to the last branch and is reported there. Numbers and
    // on/off words are parsed before the control or group is looked up, so a bad argument is
    // reported first. The `&&` keeps a failed lookup from being dereferenced. A `set` without a
    // value passes empty text, and a bare `page` only prints.
    if (n == 1)
        ok = true;
    else if ((verb == "ok" || verb == "cancel" || verb == "escape") && n == 2)
        ok = page->UserClose(verb == "ok"       ? swPropertyManagerPageClose_Okay
                             : verb == "cancel" ? swPropertyManagerPageClose_Cancel
                                                : swPropertyManagerPageClose_UserEscape,
                             error);
    else if (verb == "close" && n == 3)
        ok = Integer(w[2], number) ? page->UserClose(number, error) : Fail(error, "close takes a reason number");
    else if (verb == "set" && (n == 3 || n == 4))
        ok = control(2) && page->SetValue(*control(2), n == 4 ? Utf8ToWide(w[3]) : L"", error);
    else if (verb == "press" && n == 3)
        ok = control(2) && page->Press(*control(2), error);
    else if (verb == "type" && n == 4)
        ok = control(2) && page->TypeInCombo(*control(2), Utf8ToWide(w[3]), error);
    else if (verb == "focus" && n == 3)
        ok = control(2) && page->Focus(*control(2), error);
    else if (verb == "key" && n == 4)
        ok = Integer(w[3], number) ? control(2) && page->Keystroke(*control(2), number, error)
                                   : Fail(error, "key takes a virtual key number");
    else if (verb == "right-click" && n == 5)
        ok = Integer(w[3], x) && Integer(w[4], y) ? control(2) && page->ListRightClick(*control(2), x, y, error)
                                                  : Fail(error, "right-click takes two pixel numbers");
    else if (verb == "expand" && n == 4)
        ok = OnOff(w[3], flag, error) && group(2) && page->Expand(*group(2), flag, error);
    else if (verb == "check-group" && n == 4)
        ok = OnOff(w[3], flag, error) && group(2) && page->CheckGroup(*group(2), flag, error);
    else if ((verb == "tab" || verb == "popup") && n == 3)
        ok = Integer(w[2], number)
                 ? (verb == "tab" ? page->ClickTab(number, error) : page->ChoosePopupItem(number, error))
                 : Fail(error, verb + " takes an id");
    else if (verb == "clear" && n == 3)
        ok = control(2) && page->ClearSelection(*control(2), error);
    else if (verb == "select" && n >= 4)
    {
        cModelDoc* document = Active(error);
        // The box is looked up only when there is a document, so the error from Active is not
        // overwritten by a second one.
        cPageControl* box = document ? control(2) : nullptr;
        std::vector<std::wstring> names;
        // Each word after the box is one name: `page select Faces A B` has five words and gives
        // the names A and B.
        for (std::size_t i = 3; i < n; ++i)
            names.push_back(Utf8ToWide(w[i]));
        ok = box && page->SelectByNames(*document, *box, names, error);
    }
    else
    {
        const std::pair<const char*, ePageButton> buttons[] = {
            {"help", ePageButton::Help},          {"preview", ePageButton::Preview},
            {"undo", ePageButton::Undo},          {"redo", ePageButton::Redo},
            {"next", ePageButton::NextPage},      {"previous", ePageButton::PreviousPage},
            {"whats-new", ePageButton::WhatsNew},
        };
        // Tells a word that is no button from a button whose press failed: the first returns at
        // once, the second goes on to the common failure test below.
        bool known = false;
        for (const auto& [name, button] : buttons)
            if (n == 2 && verb == name)
            {
                known = true;
                ok = page->PressPageButton(button, error);
            }
        if (!known)
            return Fail(error, "unknown page action or wrong arguments: " + verb);
    }
    // Actions may fail without giving a reason. The general text fills in then, and a more exact
    // message already in `error` is kept.
    if (!ok)
    {
        if (error.empty())
            error = "page action " + verb + " failed";
        return false;
    }
    PrintPage(*page);
    return true;
}
