#pragma once
// The dialog templates of the add-in's dialogs, entered in the module's resource tables once
// (every dialog's constructor asks for it, so a dialog never runs without its template).

// The template ids.
constexpr unsigned kSettingsDialogTemplate = 273;
constexpr unsigned kCompareColorsDialogTemplate = 345;
constexpr unsigned kProgressDialogTemplate = 40001;
constexpr unsigned kMeshUnitsDialogTemplate = 216;
constexpr unsigned kPTXOptionsDialogTemplate = 3156;
constexpr unsigned kE57InformationDialogTemplate = 598;
constexpr unsigned kAboutDialogTemplate = 104;
constexpr unsigned kCreditsDialogTemplate = 248;
constexpr unsigned kRenameDialogTemplate = 235;
constexpr unsigned kThickenDialogTemplate = 415;

void RegisterDialogTemplates();
