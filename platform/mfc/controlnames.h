#pragma once
// How a script names a control, on a dialog as on a PropertyManager page: by its caption, by
// "GROUP/CAPTION" where a caption repeats in several groups, else by its id. Where several
// controls share the caption, those that cannot take the action are left out (a label beside the
// box it names). One rule, so that a name means the same control wherever a script gives it.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class CDialog;
class CWnd;

struct stNamedControl
{
    std::wstring caption;
    // The caption of the group it sits in; none on a dialog.
    std::optional<std::wstring> group;
    long id = 0;
    bool takesAction = true;
};

// The index of the one control among `controls` that `name` means; none when no control or more
// than one does, with the reason in `error`: "no control NAME" or "N controls are NAME", then
// `where` (" on page \"Title\""), then for a caption repeated across groups how to name one.
std::optional<std::size_t> FindNamedControl(const std::vector<stNamedControl>& controls, const std::wstring& name,
                                            const std::string& where, std::string& error);

// The control of `dialog` that `name` means: a button, check box or radio button by its text, an
// edit, combo or list box (or a button that draws itself) by the label just before it, a label by
// its text, blanks around a caption left out. Null with the reason when none or more than one is.
CWnd* FindDialogControl(const CDialog& dialog, const std::wstring& name, std::string& error);
