/*
 * Describes the add-in's dialogs in code and enters them in the MFC resource tables. Each builder
 * returns a title and a list of controls made by Control, and RegisterDialogTemplates files the
 * result under its template id. Control ids have meaning only within their own dialog: 223 is a
 * check box in the settings but a text in the progress dialog. The English texts are also what
 * TranslateDialogTexts looks up, so rewording one changes the lookup.
 */
#include "zdforsw/common/dialogtemplates.h"

#include "platform/mfc/resources.h"

#include <mutex>

namespace
{

// The id of labels and lines that nothing refers to.
constexpr int kStatic = -1;

// Sets the four common properties and leaves the rest as stControlTemplate initialises them; a
// builder that needs another one, such as groupStart, sets it on the returned copy.
stControlTemplate Control(int id, eControlKind kind, const wchar_t* text = L"", bool ownerDraw = false)
{
    stControlTemplate control;
    control.id = id;
    control.kind = kind;
    control.text = text;
    control.ownerDraw = ownerDraw;
    return control;
}

stDialogTemplate SettingsTemplate()
{
    using enum eControlKind;
    // The colour list and the button beside it are owner-drawn, so their painting is left to the
    // dialog's code. The edits and the language combo box start without content, as the template
    // carries no values. Ids 1 and 2 are the Windows IDOK and IDCANCEL, here and in the other
    // dialogs.
    return {L"Settings",
            {
                Control(kStatic, Static, L"Colours"),
                Control(16001, ListBox, L"", true),
                Control(16002, PushButton, L"Button1", true),
                Control(16003, PushButton, L"Default"),
                Control(kStatic, Static,
                        L"Draw mesh as points when navigating if the mesh has more than this number of triangles"),
                Control(1103, Edit),
                Control(kStatic, Static, L"Point clouds rendering budget"),
                Control(1104, Edit),
                Control(kStatic, Static, L"Language"),
                Control(215, ComboBox),
                Control(223, CheckBox, L"Hide meshes when starting SOLIDWORKS sketch"),
                Control(16004, PushButton, L"All to Defaults"),
                Control(kStatic, Static),
                Control(222, CheckBox, L"Use hardware rendering"),
                Control(212, PushButton, L"OpenGL Info ..."),
                Control(kStatic, Static),
                Control(224, CheckBox, L"Display warning when transforming scan data"),
                Control(225, CheckBox, L"Keep backup in external files"),
                Control(214, CheckBox, L"General OpenGL compatibility"),
                Control(1, PushButton, L"OK"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate CompareColorsTemplate()
{
    using enum eControlKind;
    // Five rows run from the largest positive to the largest negative deviation, each with a
    // label, an owner-drawn button and an "Edit ..." button whose id is one higher, such as 219
    // and 220 or 16004 and 16005. The first row lies outside the run 16004 to 16011, so a loop
    // over that range would miss "Max positive".
    return {L"Compare colours",
            {
                Control(kStatic, Static, L"Max positive"),
                Control(219, PushButton, L"Button1", true),
                Control(220, PushButton, L"Edit ..."),
                Control(kStatic, Static, L"Min positive"),
                Control(16004, PushButton, L"Button1", true),
                Control(16005, PushButton, L"Edit ..."),
                Control(kStatic, Static, L"In tolerance"),
                Control(16006, PushButton, L"Button1", true),
                Control(16007, PushButton, L"Edit ..."),
                Control(kStatic, Static, L"Min negative"),
                Control(16008, PushButton, L"Button1", true),
                Control(16009, PushButton, L"Edit ..."),
                Control(kStatic, Static, L"Max negative"),
                Control(16010, PushButton, L"Button1", true),
                Control(16011, PushButton, L"Edit ..."),
                Control(kStatic, Static),
                Control(221, PushButton, L"Defaults"),
                Control(1, PushButton, L"OK"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate ProgressTemplate()
{
    using enum eControlKind;
    // The title is empty, and both texts have ids of their own instead of kStatic, so code can
    // reach and change them while a job runs. Cancel has the id IDCANCEL, the same command that
    // Escape sends in a Windows dialog.
    return {L"",
            {
                Control(40003, Static, L"Static"),
                Control(40002, Progress),
                Control(223, Static, L"% completed"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate MeshUnitsTemplate()
{
    using enum eControlKind;
    // Control 1084 is an empty text with an id, so the dialog can write the unit beside its label.
    // The space at the end of the "Centre imported data" text belongs to the string that a
    // translation lookup receives.
    return {L"File units",
            {
                Control(kStatic, Static, L"Imported file units"),
                Control(1020, ComboBox),
                Control(kStatic, Static, L"SOLIDWORKS units:"),
                Control(1084, Static),
                Control(1036, CheckBox, L"Centre imported data on origin "),
                Control(1035, CheckBox, L"Map Z to Y Axis"),
                Control(1, PushButton, L"OK"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate PTXOptionsTemplate()
{
    using enum eControlKind;
    // Built separately because Control has no parameter for the group mark. The mark opens the
    // radio group, so that "Automatic" and "Custom" exclude each other.
    stControlTemplate automatic = Control(3235, RadioButton, L"Automatic");
    automatic.groupStart = true;
    // The "mm" text has an id, unlike the plain labels, so it can be replaced at run time; 3238 is
    // the empty text that follows the "SOLIDWORKS units:" label.
    return {L"PTX Import Options",
            {
                Control(kStatic, Static, L"Triangulation Maximum Edge Length"),
                automatic,
                Control(1112, RadioButton, L"Custom"),
                Control(3237, Edit),
                Control(4206, Static, L"mm"),
                Control(1035, CheckBox, L"Map Z to Y Axis"),
                Control(4292, CheckBox, L"Swap rows / columns"),
                Control(kStatic, Static, L"PTX model units"),
                Control(3022, ComboBox),
                Control(kStatic, Static, L"SOLIDWORKS units:"),
                Control(3238, Static),
                Control(1, PushButton, L"OK"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate E57InformationTemplate()
{
    using enum eControlKind;
    // "Open" keeps the id IDOK, so it closes the dialog through the usual OK handling despite its
    // different text. The empty texts 4471 and 4472 follow the labels for the scan and point
    // counts and have ids so that they can be filled.
    return {L"File information",
            {
                Control(kStatic, Static, L"Number of scans: "),
                Control(4471, Static),
                Control(kStatic, Static, L"Total number of points"),
                Control(4472, Static),
                Control(kStatic, Static, L"Model Units"),
                Control(1020, ComboBox),
                Control(4486, CheckBox, L"Import as individual point clouds"),
                Control(1, PushButton, L"Open"),
                Control(2, PushButton, L"Cancel"),
            }};
}

stDialogTemplate AboutTemplate()
{
    using enum eControlKind;
    // There is no Cancel button, yet Escape still arrives as IDCANCEL in a Windows dialog. The two
    // texts are empty and get their content through ids 201 and 203.
    return {L"About ZYLDOR",
            {
                Control(201, Static),
                Control(203, Static),
                Control(202, PushButton, L"Credits ..."),
                Control(1, PushButton, L"OK"),
            }};
}

stDialogTemplate CreditsTemplate()
{
    using enum eControlKind;
    // The edit has the same id, 1048, as the one in the rename dialog; code that looks it up has
    // to use the right dialog window.
    return {L"Credits", {Control(1048, Edit), Control(1, PushButton, L"OK")}};
}

stDialogTemplate RenameTemplate()
{
    using enum eControlKind;
    return {L"Rename", {Control(1048, Edit), Control(1, PushButton, L"OK"), Control(2, PushButton, L"Cancel")}};
}

stDialogTemplate ThickenTemplate()
{
    using enum eControlKind;
    // Id 1035 means "Outward" here but "Map Z to Y Axis" in the mesh-unit and PTX dialogs, so
    // handlers for it cannot be shared by id alone.
    return {L"Thicken Freeform",
            {
                Control(kStatic, Static, L"Thickness"),
                Control(4274, Edit),
                Control(4276, Static, L"mm"),
                Control(1035, CheckBox, L"Outward"),
                Control(1106, PushButton, L"Preview"),
                Control(1, PushButton, L"OK"),
                Control(2, PushButton, L"Cancel"),
            }};
}

} // namespace

// May be called repeatedly and from several threads. It has to run before a dialog is created from
// one of these template ids, since the tables do not hold them earlier.
void RegisterDialogTemplates()
{
    static std::once_flag once;
    // Concurrent callers wait here until the first has finished, so none returns with the tables
    // half filled. If the registration throws, the flag stays unset and the next call runs the
    // whole list again.
    std::call_once(once, [] {
        cResourceTables& tables = cResourceTables::Instance();
        // The templates are built inside the lambda, so later calls cost no more than the check of
        // the flag. A new dialog needs both a builder above and a line in this list.
        tables.AddDialog(kSettingsDialogTemplate, SettingsTemplate());
        tables.AddDialog(kCompareColorsDialogTemplate, CompareColorsTemplate());
        tables.AddDialog(kProgressDialogTemplate, ProgressTemplate());
        tables.AddDialog(kMeshUnitsDialogTemplate, MeshUnitsTemplate());
        tables.AddDialog(kPTXOptionsDialogTemplate, PTXOptionsTemplate());
        tables.AddDialog(kE57InformationDialogTemplate, E57InformationTemplate());
        tables.AddDialog(kAboutDialogTemplate, AboutTemplate());
        tables.AddDialog(kCreditsDialogTemplate, CreditsTemplate());
        tables.AddDialog(kRenameDialogTemplate, RenameTemplate());
        tables.AddDialog(kThickenDialogTemplate, ThickenTemplate());
    });
}
