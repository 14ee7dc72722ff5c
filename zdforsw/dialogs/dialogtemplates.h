#pragma once
// The dialog templates of the add-in's dialogs, entered in the module's resource tables once
// (every dialog's constructor asks for it, so a dialog never runs without its template).

// The template ids.
constexpr unsigned kSettingsDialogTemplate = 273;
constexpr unsigned kCompareColorsDialogTemplate = 345;
constexpr unsigned kProgressDialogTemplate = 40001;

void RegisterDialogTemplates();
