#pragma once
// Translation of a dialog built from its template: its own text and the texts of every window
// below it go through the loaded language when the dialog opens.

#include "platform/mfc/cwnd.h"

class cLocalisation;

// The window's text (at most 1023 characters) is set to its translation, even when unchanged;
// then every descendant goes through TranslateWindowText. Nothing without a localisation.
void TranslateDialogTexts(HWND window, const cLocalisation* localisation);
// Sets one window's text to its translation when that differs; always continues the enumeration.
BOOL TranslateWindowText(HWND window, LPARAM localisation);
