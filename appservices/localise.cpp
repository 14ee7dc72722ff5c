#include "appservices/localise.h"

// No language is loaded yet, so every text stands for itself.
const wchar_t* Localise(const wchar_t* text) { return text ? text : L""; }
