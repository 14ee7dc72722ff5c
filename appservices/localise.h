#pragma once
// Every user-interface text passes through here: the English literal is the key, and a text
// without a translation comes back unchanged.

// The text of the current language for an English text; the argument itself when there is none
// (an empty text for null).
const wchar_t* Localise(const wchar_t* text);
