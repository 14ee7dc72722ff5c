#pragma once
// Translated printf-style formats. A translation comes from a language file anyone can edit, so it
// is used as a format only when it takes the same arguments as its English key (the same
// conversions, with their length modifiers and '*' widths, in the same order); otherwise the
// English format is used.

// The translation of the English format when it takes the same arguments, else the format itself.
const wchar_t* LocaliseFormat(const wchar_t* english);
// Whether both formats take the same arguments in the same order.
bool FormatsTakeSameArguments(const wchar_t* first, const wchar_t* second);
