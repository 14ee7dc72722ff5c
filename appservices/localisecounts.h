#pragma once
// Translated texts that carry numbers ("Transferring patch %d of %d"): each "%d" of the
// translation is replaced by the next number in order. The translation is never used as a printf
// format, so a translator's text with other or missing specifiers cannot read stray arguments.

#include <cstdint>
#include <initializer_list>
#include <string>

// Localise(text) with its "%d" markers replaced in order; markers beyond the numbers stay, and
// numbers beyond the markers are dropped.
std::wstring LocaliseCounts(const wchar_t* text, std::initializer_list<std::int64_t> numbers);
