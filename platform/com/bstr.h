#pragma once
// BSTR: counted, null-terminated text owned by whoever holds it.
//
// The bridge to UTF-16: wchar_t is 4 bytes here, so a BSTR holds one wchar_t per character (a
// whole code point), and its length counts those. Code written for Windows reads and writes BSTRs
// as wchar_t text unchanged (L"..." literals, wcscmp, CString). Where the UTF-16 form matters (a
// BSTR written into a stream or file, or received from one) it is converted at that boundary with
// BstrToUtf16 and SysAllocStringFromUtf16, as the registry converts its texts. Characters beyond the
// basic plane therefore count 1 here and 2 in UTF-16.
//
// A null BSTR is the empty text: SysStringLen(nullptr) is 0 and SysFreeString(nullptr) does nothing.
#include "platform/com/unknown.h"

#include <string>

using BSTR = OLECHAR*;

BSTR SysAllocString(const OLECHAR* text);
// length characters of text (text null: that many zero characters); null when out of memory.
BSTR SysAllocStringLen(const OLECHAR* text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);
// The bytes of the characters, terminator excluded (4 per character here).
UINT SysStringByteLen(BSTR text);
// Replaces *target with a copy of text; FALSE when out of memory (then *target is unchanged).
BOOL SysReAllocString(BSTR* target, const OLECHAR* text);

std::u16string BstrToUtf16(BSTR text);
BSTR SysAllocStringFromUtf16(const char16_t* units, UINT count);
