#pragma once
// Whole-text number parsing for dialog fields: spaces around the number are allowed, anything
// else beside it is not.
#include <cstdint>
#include <optional>
#include <string_view>

// An optional sign and decimal digits, within the 64-bit range.
std::optional<std::int64_t> ParseIntegerText(std::wstring_view text);
// A finite decimal number.
std::optional<double> ParseRealText(std::wstring_view text);
