#include "appkernel/fileformatslib/3d/filepath.h"

#include <sys/stat.h>

namespace
{

void AppendUtf8(std::string& out, char32_t c)
{
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        c = 0xFFFD;
    if (c < 0x80)
    {
        out += static_cast<char>(c);
    }
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

namespace
{

std::string EncodeWide(const wchar_t* path, bool separators)
{
    std::string out;
    if (!path)
        return out;
    for (; *path; ++path)
    {
        char32_t c = static_cast<char32_t>(*path);
        // A UTF-16 pair, should a caller pass one in 32-bit units.
        if (c >= 0xD800 && c <= 0xDBFF && path[1] >= 0xDC00 && path[1] <= 0xDFFF)
        {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(path[1]) - 0xDC00);
            ++path;
        }
        AppendUtf8(out, separators && c == U'\\' ? U'/' : c);
    }
    return out;
}

} // namespace

std::string NativePath(const wchar_t* path) { return EncodeWide(path, true); }

std::string Utf8FromWide(const wchar_t* text) { return EncodeWide(text, false); }

std::wstring WideFromUtf8(const char* text)
{
    std::wstring out;
    if (!text)
        return out;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    while (*p)
    {
        char32_t c = *p;
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (extra < 0)
        {
            out += L'\uFFFD';
            ++p;
            continue;
        }
        c &= extra == 0 ? 0x7F : extra == 1 ? 0x1F : extra == 2 ? 0x0F : 0x07;
        int k = 1;
        for (; k <= extra && (p[k] & 0xC0) == 0x80; ++k)
            c = (c << 6) | (p[k] & 0x3F);
        if (k <= extra)
        {
            out += L'\uFFFD';
            p += k;
            continue;
        }
        out += static_cast<wchar_t>(c);
        p += k;
    }
    return out;
}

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
