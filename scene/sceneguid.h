#pragma once
// Identifier helpers of the scene: equality, the null identifier, the byte order in which GUID
// sets and maps are sorted, and the GUID text form of keyed text stores.
#include <cstring>
#include <set>

#include "platform/win32/windows.h"

inline constexpr GUID kNullGuid = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// Equality of the two 16-byte values, compared as two 64-bit halves.
inline bool GuidEquals(const GUID& a, const GUID& b) { return std::memcmp(&a, &b, sizeof(GUID)) == 0; }
inline bool IsNullGuid(const GUID& g) { return GuidEquals(g, kNullGuid); }

// The 16 bytes compared as unsigned bytes (memcmp order).
struct stGuidLess
{
    bool operator()(const GUID& a, const GUID& b) const { return std::memcmp(&a, &b, sizeof(GUID)) < 0; }
};

using tGuidSet = std::set<GUID, stGuidLess>;

// The text form "%ld %hd %hd %hd %hd %hd %hd %hd %hd %hd %hd": the 32-bit part and the two 16-bit
// parts as signed decimals, then the eight bytes as unsigned decimals. kGuidTextBytes is the size
// of the zeroed buffer the text is formatted into.
constexpr unsigned kGuidTextBytes = 256;
void FormatGuidText(const GUID& guid, char (&out)[kGuidTextBytes]);

// Reads the text form from the null GUID: the first number as a 32-bit value, the next two as
// 16-bit values, the last eight as 16-bit values of which the low byte is used. Parts that are
// missing, or follow one that does not parse, stay 0.
GUID ParseGuidText(const char* text);
