#include "appkernel/fileformatslib/3d/filepath.h"

#include <sys/stat.h>

#include "platform/win32/textconvert.h"

// '\\' is one byte in UTF-8 and never part of a longer sequence, so it is replaced after encoding.
std::string NativePath(const wchar_t* path) { return NativePath(Utf8FromWide(path).c_str()); }

std::string Utf8FromWide(const wchar_t* text) { return text ? WideToUtf8(text) : std::string(); }

std::wstring WideFromUtf8(const char* text) { return text ? Utf8ToWide(text) : std::wstring(); }

std::string NativePath(const char* path)
{
    std::string out = path ? path : "";
    for (char& c : out)
        if (c == '\\')
            c = '/';
    return out;
}

std::FILE* OpenFile(const wchar_t* path, const char* mode)
{
    if (!path || !*path)
        return nullptr;
    return std::fopen(NativePath(path).c_str(), mode);
}

bool IsRegularFile(std::FILE* file)
{
    struct stat info;
    return file && fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode);
}
