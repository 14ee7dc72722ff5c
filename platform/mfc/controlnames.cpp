#include "platform/mfc/controlnames.h"

#include "platform/mfc/cdialog.h"
#include "platform/mfc/controls.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace
{

bool IsWholeNumber(const std::wstring& text, double& value)
{
    const std::string narrow = WideToUtf8(text);
    const auto [end, error] = std::from_chars(narrow.data(), narrow.data() + narrow.size(), value);
    return error == std::errc() && end == narrow.data() + narrow.size() && std::isfinite(value);
}

std::wstring Trimmed(const std::wstring& text)
{
    const std::size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return {};
    return text.substr(first, text.find_last_not_of(L" \t") - first + 1);
}

std::wstring TextOf(const CWnd& window)
{
    CString text;
    window.GetWindowText(text);
    return Trimmed(text.str());
}

} // namespace

std::optional<std::size_t> FindNamedControl(const std::vector<stNamedControl>& controls, const std::wstring& name,
                                            const std::string& where, std::string& error)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < controls.size(); ++i)
        if (controls[i].caption == name ||
            (controls[i].group && *controls[i].group + L"/" + controls[i].caption == name))
            found.push_back(i);
    if (found.size() > 1)
    {
        std::vector<std::size_t> able;
        std::copy_if(found.begin(), found.end(), std::back_inserter(able),
                     [&](std::size_t i) { return controls[i].takesAction; });
        if (!able.empty())
            found = std::move(able);
    }
    double id = 0;
    if (found.empty() && IsWholeNumber(name, id))
        for (std::size_t i = 0; i < controls.size(); ++i)
            if (controls[i].id == id)
                found.push_back(i);
    if (found.size() == 1)
        return found.front();
    error =
        (found.empty() ? "no control " : std::to_string(found.size()) + " controls are ") + WideToUtf8(name) + where;
    const stNamedControl& first = controls[found.empty() ? 0 : found.front()];
    if (found.size() > 1 && first.group && first.caption == name)
        error += ": name one by its group, as \"" + WideToUtf8(*first.group) + "/" + WideToUtf8(name) + "\"";
    return std::nullopt;
}

namespace
{

// A dialog's controls as a script names them, in the order they were made, each beside its window:
// a button, check box or radio button by its text, an edit, combo or list box (or a button that
// draws itself) by the label just before it, a label by its text; blanks around a caption are not
// part of it. Only the labels take no action.
std::vector<stNamedControl> NamedChildren(const CDialog& dialog, std::vector<CWnd*>& windows)
{
    std::vector<stNamedControl> names;
    std::wstring label;
    for (CWnd* child : dialog.Children())
    {
        windows.push_back(child);
        stNamedControl named;
        named.id = child->GetDlgCtrlID();
        const CControl* control = dynamic_cast<const CControl*>(child);
        if (control == nullptr)
        {
            // A window of the dialog's own making has no caption to be named by.
            names.push_back(std::move(named));
            label.clear();
            continue;
        }
        std::wstring before = std::move(label);
        label.clear();
        switch (control->Template().kind)
        {
        case eControlKind::Static:
            named.caption = TextOf(*control);
            named.takesAction = false;
            label = named.caption;
            break;
        case eControlKind::Progress:
            named.takesAction = false;
            break;
        case eControlKind::PushButton:
        case eControlKind::CheckBox:
        case eControlKind::RadioButton:
            // A button that draws itself shows no text of its own.
            named.caption = control->IsOwnerDraw() ? before : TextOf(*control);
            break;
        case eControlKind::Edit:
        case eControlKind::ComboBox:
        case eControlKind::ListBox:
            named.caption = before;
            break;
        }
        names.push_back(std::move(named));
    }
    return names;
}

} // namespace

CWnd* FindDialogControl(const CDialog& dialog, const std::wstring& name, std::string& error)
{
    CString title;
    dialog.GetWindowText(title);
    std::vector<CWnd*> windows;
    const std::optional<std::size_t> at =
        FindNamedControl(NamedChildren(dialog, windows), name, " in dialog \"" + WideToUtf8(title.str()) + "\"", error);
    return at ? windows[*at] : nullptr;
}
