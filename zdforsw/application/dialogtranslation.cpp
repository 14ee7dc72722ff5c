/*
 * Sends a dialog's text and the texts of its descendants through the localisation, whose pointer
 * reaches the enumeration callback as the LPARAM.
 */
#include "zdforsw/application/dialogtranslation.h"

#include <cwchar>

#include "appservices/clocalisation.h"

namespace
{
constexpr int kTextUnits = 1024;
}

void TranslateDialogTexts(HWND window, const cLocalisation* localisation)
{
    if (!localisation)
        return;
    wchar_t text[kTextUnits] = {};
    GetWindowTextW(window, text, kTextUnits);
    SetWindowTextW(window, localisation->Translate(text));
    // EnumChildWindows returns only after the last callback, so the pointer has to stay valid just
    // for this call.
    EnumChildWindows(window, TranslateWindowText, reinterpret_cast<LPARAM>(localisation));
}

BOOL TranslateWindowText(HWND window, LPARAM parameter)
{
    const auto* localisation = reinterpret_cast<const cLocalisation*>(parameter);
    if (!localisation)
        return TRUE;
    wchar_t text[kTextUnits] = {};
    GetWindowTextW(window, text, kTextUnits);
    const wchar_t* translated = localisation->Translate(text);
    if (std::wcscmp(translated, text) != 0)
        SetWindowTextW(window, translated);
    // FALSE would end the enumeration and leave the remaining windows untranslated.
    return TRUE;
}
