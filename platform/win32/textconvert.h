#pragma once
// Text conversions: wchar_t (whole code points, 4 bytes here) to and from UTF-16 and UTF-8, and
// the code-page calls WideCharToMultiByte / MultiByteToWideChar.
//
// Code pages: CP_ACP and CP_THREAD_ACP are Windows-1252, as on a western Windows installation, so
// "ANSI" text stays exchangeable with Windows; 1252 and CP_UTF8 may be named directly. Any other
// code page fails with ERROR_INVALID_PARAMETER.
#include "platform/win32/windows.h"

#include <cstddef>
#include <string>
#include <string_view>

// count units; characters beyond the basic plane become surrogate pairs and values that are no
// character (above U+10FFFF) become U+FFFD.
std::u16string WideToUtf16Units(const wchar_t* text, std::size_t count);
// count units; surrogate pairs are joined, a lone surrogate is kept as it is.
std::wstring Utf16UnitsToWide(const char16_t* text, std::size_t count);
// Invalid values and byte sequences become U+FFFD. A UTF-16 pair passed in two 32-bit units is
// joined into its one character.
std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(std::string_view text);
// One code point appended as UTF-8; a value that is no character becomes U+FFFD.
void AppendUtf8(std::string& out, char32_t c);

constexpr UINT CP_ACP = 0;
constexpr UINT CP_THREAD_ACP = 3;
constexpr UINT CP_UTF8 = 65001;
constexpr DWORD MB_ERR_INVALID_CHARS = 0x00000008;
constexpr DWORD WC_NO_BEST_FIT_CHARS = 0x00000400;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_INVALID_FLAGS = 1004;
constexpr DWORD ERROR_NO_UNICODE_TRANSLATION = 1113;

// As on Windows: a length of -1 converts up to and including the terminator; an output size of 0
// asks for the size needed; a buffer too small gives 0 and ERROR_INSUFFICIENT_BUFFER. A character
// that the code page lacks becomes lpDefaultChar (default "?") and sets *lpUsedDefaultChar; both
// must be null for CP_UTF8. Returns the bytes written, or 0 on failure (see GetLastError).
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR lpWideCharStr, int cchWideChar, LPSTR lpMultiByteStr,
                        int cbMultiByte, LPCSTR lpDefaultChar, BOOL* lpUsedDefaultChar);
// Every Windows-1252 byte has a character (the five unassigned ones map to U+0081 and so on, as on
// Windows). With MB_ERR_INVALID_CHARS an invalid UTF-8 sequence fails with
// ERROR_NO_UNICODE_TRANSLATION; without it, it becomes U+FFFD.
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR lpMultiByteStr, int cbMultiByte, LPWSTR lpWideCharStr,
                        int cchWideChar);
