#pragma once
// Conversion between wide text and the system's ANSI code page, Windows-1252, in which records
// written by the Windows build hold their narrow texts.
#include <cstddef>

// Converts up to the terminator of text into out, at most outBytes - 1 bytes and a terminating 0
// (nothing at all for outBytes 0). Characters that Windows-1252 cannot hold become '?'. Answers
// the number of bytes written, the terminator not counted.
std::size_t WideToAnsi(const wchar_t* text, char* out, std::size_t outBytes);

// Converts the first byteCount bytes of text (fewer when a 0 byte comes first) into out, at most
// outChars - 1 characters and a terminating 0. Answers the number of characters written, the
// terminator not counted.
std::size_t AnsiToWide(const char* text, std::size_t byteCount, wchar_t* out, std::size_t outChars);
