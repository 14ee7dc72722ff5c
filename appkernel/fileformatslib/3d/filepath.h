#pragma once

#include <cstdio>
#include <string>

// File names as the readers and writers receive them: wide strings (or narrow UTF-8), with '/' or
// '\\' as separators. On this system they become UTF-8 paths with '/'.
std::string NativePath(const wchar_t* path);
std::string NativePath(const char* path);

// Wide text as UTF-8 (no separator change), and UTF-8 as wide text (invalid bytes become U+FFFD).
std::string Utf8FromWide(const wchar_t* text);
std::wstring WideFromUtf8(const char* text);

// fopen over a converted path; null when the path is null or the file cannot be opened.
std::FILE* OpenFile(const wchar_t* path, const char* mode);

// True when the path names an existing regular file (not a directory or a device).
bool IsRegularFile(std::FILE* file);
