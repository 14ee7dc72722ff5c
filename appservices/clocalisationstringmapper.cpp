#include "appservices/clocalisationstringmapper.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/win32/files.h"

namespace
{
constexpr std::size_t kLinePiece = 8191; // units a read takes at most

// The UTF-16LE units after the two-byte mark as characters, CR LF read as LF (text mode). A
// trailing odd byte is dropped; unpaired surrogates stay as they are.
std::wstring DecodeText(const std::string& bytes)
{
    std::wstring text;
    text.reserve(bytes.size() / 2);
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
    {
        wchar_t unit = static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                            (static_cast<unsigned char>(bytes[i + 1]) << 8));
        if (unit >= 0xD800 && unit < 0xDC00 && i + 3 < bytes.size())
        {
            const unsigned low =
                static_cast<unsigned char>(bytes[i + 2]) | (static_cast<unsigned char>(bytes[i + 3]) << 8);
            if (low >= 0xDC00 && low < 0xE000)
            {
                unit = static_cast<wchar_t>(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                i += 2;
            }
        }
        if (unit == L'\n' && !text.empty() && text.back() == L'\r')
            text.back() = L'\n';
        else
            text.push_back(unit);
    }
    return text;
}

// The text after the first quote and before the last one, or after a lone quote; false when the
// line has no quote.
bool QuotedText(const std::wstring& line, std::wstring& out)
{
    const std::size_t first = line.find(L'"');
    if (first == std::wstring::npos)
        return false;
    const std::size_t last = line.rfind(L'"');
    out = last == first ? line.substr(first + 1) : line.substr(first + 1, last - first - 1);
    return true;
}

// Appends c to out, replacing backslash + c by replacement for as long as out ends that way.
void AppendUnescaping(std::wstring& out, wchar_t c, wchar_t escaped, wchar_t replacement)
{
    out.push_back(c);
    while (out.size() >= 2 && out.back() == escaped && out[out.size() - 2] == L'\\')
    {
        out.pop_back();
        out.back() = replacement;
        if (replacement != escaped)
            break;
    }
}
} // namespace

void UnescapeLanguageString(std::wstring& text)
{
    static constexpr wchar_t escapes[][2] = {{L'n', L'\n'}, {L'r', L'\r'}, {L't', L'\t'}, {L'"', L'"'}, {L'\\', L'\\'}};
    for (const auto& escape : escapes)
    {
        std::wstring out;
        out.reserve(text.size());
        for (wchar_t c : text)
            AppendUnescaping(out, c, escape[0], escape[1]);
        text.swap(out);
    }
}

const wchar_t* cLocalisationStringMapper::Map(const wchar_t* text) const
{
    const auto it = m_Map.find(text);
    return it == m_Map.end() ? text : it->second.c_str();
}

bool cLocalisationStringMapper::LoadLanguageFile(const wchar_t* path)
{
    std::ifstream file(PathFromWide(path), std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    const std::streamoff size = file.tellg();
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxFileBytes)
        return false;
    std::string bytes(static_cast<std::size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(bytes.data(), size))
        return false;
    LoadLanguageText(bytes);
    return true;
}

void cLocalisationStringMapper::LoadLanguageText(const std::string& bytes)
{
    const std::wstring text = DecodeText(bytes);
    std::wstring id, translation;
    bool haveId = false, haveTranslation = false;
    for (std::size_t start = 0; start < text.size();)
    {
        // One read: through the next line feed, or kLinePiece units of a longer line.
        std::size_t end = text.find(L'\n', start);
        end = end == std::wstring::npos ? text.size() : end + 1;
        if (end - start > kLinePiece)
            end = start + kLinePiece;
        std::wstring line = text.substr(start, end - start);
        start = end;

        const std::size_t first = line.find_first_not_of(L' ');
        if (first == std::wstring::npos)
            continue;
        line.erase(0, first);
        if (line[0] == L'\r' || line[0] == L'\n' || line.starts_with(L"//"))
            continue;
        line.erase(std::min(line.find_first_of(L"\r\n"), line.size()));
        if (line.starts_with(L"id="))
        {
            haveId = true;
            QuotedText(line, id);
        }
        else if (line.starts_with(L"str="))
        {
            haveTranslation = true;
            QuotedText(line, translation);
        }
        else
            continue;
        if (haveId && haveTranslation)
        {
            std::wstring key = id, value = translation;
            UnescapeLanguageString(key);
            UnescapeLanguageString(value);
            m_Map.emplace(std::move(key), std::move(value));
            haveId = haveTranslation = false;
        }
    }
}
