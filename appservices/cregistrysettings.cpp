/*
 * Keeps typed settings as registry values below one key path, which Init builds and BuildKeyName
 * extends by a sub-key for each call. Reads end in QueryValue and writes in SetValue; both open
 * the key, do their work and close it again, so no key handle is held between calls. Numbers and
 * rectangles are stored as text: the getters fetch it with GetString and parse it, the setters
 * format it and pass it through SetText and SetString. Raw data and fonts are stored as binary
 * values. Deletion opens its keys itself and clears sub-keys from the bottom up.
 */
#include "appservices/cregistrysettings.h"

#include <charconv>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

namespace
{

constexpr std::uint32_t kTextChars = cRegistrySettings::kTextChars;

// Appends src to dst (which holds dstChars characters with its terminator), cutting the result.
void AppendCut(wchar_t* dst, const wchar_t* src)
{
    // dst must already be terminated, which is why callers store a 0 in an empty buffer first.
    // What dst holds counts towards the limit, and the excess of src is dropped silently.
    std::size_t n = std::wcslen(dst);
    for (; *src && n + 1 < kTextChars; ++src, ++n)
        dst[n] = *src;
    dst[n] = 0;
}

// Null and empty mean the same: that level of the key path is left out.
bool IsGiven(const wchar_t* text) { return text && *text; }

// Numbers are parsed from the ASCII part of the text; any other character ends the number.
std::string ToAscii(const wchar_t* text)
{
    std::string out;
    // 0x7F is no blank, sign, digit or comma, so a parser stops at it, and a digit from another
    // script is not mistaken for an ASCII one.
    for (; *text; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '\x7f');
    return out;
}

const char* SkipSpace(const char* p)
{
    // The range from tab to carriage return also covers line feed, vertical tab and form feed.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    return p;
}

// As scanf's "%d" or "%u" (where a minus sign negates modulo 2^32, as strtoul does): blanks, an
// optional sign, digits. Advances p past the number; false (p kept) when there is none or it does
// not fit in 32 bits.
template <typename I>
bool ParseInteger(const char*& p, I& value)
{
    // The limits and the negation below are written for 32 bits.
    static_assert(sizeof(I) == 4);
    const char* q = SkipSpace(p);
    bool negative = false;
    if (*q == '+' || *q == '-')
        negative = *q++ == '-';
    // A digit must follow the sign directly, so "- 5" and "--5" are refused.
    if (*q < '0' || *q > '9')
        return false;
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(q, q + std::strlen(q), magnitude);
    // A negative signed number may reach one further than a positive one: "-2147483648" is
    // accepted, "2147483648" is not. Unsigned numbers go up to 4294967295 with either sign.
    const std::uint64_t limit = std::is_signed_v<I> ? (negative ? 0x80000000ull : 0x7FFFFFFFull) : 0xFFFFFFFFull;
    if (ec != std::errc() || magnitude > limit)
        return false;
    const auto bits = static_cast<std::uint32_t>(magnitude);
    // Negating in unsigned arithmetic avoids signed overflow for the lowest value. For an unsigned
    // target "-1" becomes 4294967295.
    value = static_cast<I>(negative ? 0u - bits : bits);
    p = end;
    return true;
}

// As scanf's "%g", in the C locale.
template <typename T>
bool ParseReal(const char* p, T& value)
{
    p = SkipSpace(p);
    // from_chars accepts a minus sign but no plus, so a plus is skipped here. Before a second sign
    // it is kept, which makes "+-5" fail.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    T parsed{};
    const auto [end, ec] = std::from_chars(p, p + std::strlen(p), parsed, std::chars_format::general);
    // Also taken for a number outside the range of T; value then keeps what the caller put there.
    if (ec != std::errc())
        return false;
    value = parsed;
    return true;
}

// "%g": six significant digits, C locale.
std::string FormatReal(double value)
{
    char buffer[64];
    // Digits beyond the sixth are rounded away: 1234567 is written as 1.23457e+06.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::general, 6);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

template <typename I>
std::string FormatInteger(I value)
{
    // A 32-bit value needs at most 11 characters, as in "-2147483648".
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, ec == std::errc() ? end : buffer);
}

// The font record's face name is UTF-16; characters beyond it become U+FFFD.
void PutUtf16(std::uint8_t* out, const wchar_t* text, std::size_t units)
{
    // Low byte first, whatever the host's order. No terminator is written; SetFont relies on its
    // zeroed record for that.
    for (std::size_t i = 0; i < units; ++i)
    {
        const std::uint32_t c = static_cast<std::uint32_t>(text[i]);
        const std::uint16_t u = c > 0xFFFF ? 0xFFFD : static_cast<std::uint16_t>(c);
        out[2 * i] = static_cast<std::uint8_t>(u & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
}

// Little-endian byte by byte, the counterpart of GetU32, so the font record reads the same on any
// host.
void PutU32(std::uint8_t* out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetU32(const std::uint8_t* in)
{
    // The bytes are widened to unsigned before shifting, so the top one cannot shift into a sign
    // bit.
    return std::uint32_t(in[0]) | std::uint32_t(in[1]) << 8 | std::uint32_t(in[2]) << 16 | std::uint32_t(in[3]) << 24;
}

} // namespace

cRegistrySettings::cRegistrySettings(const wchar_t* company, const wchar_t* profile, HKEY root)
{
    Init(company, profile, root);
}

// Starts from empty buffers, so a repeated call replaces the old path. Company A and profile B
// give SOFTWARE\A\B; without a profile the path ends in a backslash, SOFTWARE\A\. An overlong path
// is cut, not reported.
int cRegistrySettings::Init(const wchar_t* company, const wchar_t* profile, HKEY root)
{
    m_RootKey = root;
    m_KeyPath[0] = 0;
    m_ProfileName[0] = 0;
    AppendCut(m_KeyPath, L"SOFTWARE\\");
    if (IsGiven(company))
    {
        AppendCut(m_KeyPath, company);
        AppendCut(m_KeyPath, L"\\");
    }
    if (IsGiven(profile))
    {
        AppendCut(m_KeyPath, profile);
        AppendCut(m_ProfileName, profile);
    }
    return 0;
}

// out must hold kTextChars characters. Without a sub-key the result is the key path itself.
void cRegistrySettings::BuildKeyName(const wchar_t* subKey, wchar_t* out) const
{
    out[0] = 0;
    AppendCut(out, m_KeyPath);
    if (IsGiven(subKey))
    {
        // A key path without profile already ends in a backslash; an empty level is no key name.
        const std::size_t n = std::wcslen(out);
        if (n == 0 || out[n - 1] != L'\\')
            AppendCut(out, L"\\");
        AppendCut(out, subKey);
    }
}

// On entry length is the buffer's size in bytes, on success the number of bytes read. Asking for
// the type and size first lets the second call fetch the data with a length no larger than the
// stored value.
bool cRegistrySettings::QueryValue(const wchar_t* subKey, const wchar_t* name, DWORD* type, void* buffer,
                                   DWORD* length) const
{
    if (!length)
        return false;
    wchar_t keyName[kTextChars];
    BuildKeyName(subKey, keyName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(m_RootKey, keyName, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    DWORD storedType = 0;
    DWORD storedSize = 0;
    bool ok = RegQueryValueExW(key, name, nullptr, &storedType, nullptr, &storedSize) == ERROR_SUCCESS;
    if (ok)
    {
        // Lowers the length only. A buffer smaller than the value keeps its own size, and the
        // second query then fails instead of delivering a cut value.
        if (*length > storedSize)
            *length = storedSize;
        ok = RegQueryValueExW(key, name, nullptr, &storedType, static_cast<LPBYTE>(buffer), length) == ERROR_SUCCESS;
    }
    RegCloseKey(key);
    // A failed query reports type 0. When the key cannot be opened, type is not written at all, so
    // callers set it beforehand.
    if (type)
        *type = ok ? storedType : 0;
    return ok;
}

// out must have room for kTextChars characters and is written only on success. REG_EXPAND_SZ text
// is returned as stored, with its variables not expanded.
bool cRegistrySettings::GetString(const wchar_t* subKey, const wchar_t* name, wchar_t* out) const
{
    if (!out)
        return false;
    wchar_t text[kTextChars];
    DWORD type = 0;
    DWORD length = sizeof(text);
    if (!QueryValue(subKey, name, &type, text, &length) || (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The stored text need not carry its terminator.
    std::size_t chars = length / sizeof(wchar_t);
    // A value that fills the whole buffer gives up its last character to the terminator.
    if (chars > kTextChars - 1)
        chars = kTextChars - 1;
    text[chars] = 0;
    // Copies up to the first 0, so whatever follows an embedded terminator is dropped.
    std::wmemcpy(out, text, std::wcslen(text) + 1);
    return true;
}

// True means that the value exists as text. If the text holds no number that fits, value stays as
// the caller set it, so a default put there beforehand survives.
bool cRegistrySettings::GetInt(const wchar_t* subKey, const wchar_t* name, std::int32_t& value) const
{
    wchar_t text[kTextChars];
    if (!GetString(subKey, name, text))
        return false;
    const std::string ascii = ToAscii(text);
    const char* p = ascii.c_str();
    ParseInteger(p, value);
    return true;
}

bool cRegistrySettings::GetUInt(const wchar_t* subKey, const wchar_t* name, std::uint32_t& value) const
{
    wchar_t text[kTextChars];
    if (!GetString(subKey, name, text))
        return false;
    const std::string ascii = ToAscii(text);
    const char* p = ascii.c_str();
    ParseInteger(p, value);
    return true;
}

bool cRegistrySettings::GetLong(const wchar_t* subKey, const wchar_t* name, LONG& value) const
{
    // Binds LONG to a std::int32_t reference, which compiles only where the two are the same type.
    return GetInt(subKey, name, value);
}

bool cRegistrySettings::GetFloat(const wchar_t* subKey, const wchar_t* name, float& value) const
{
    wchar_t text[kTextChars];
    if (!GetString(subKey, name, text))
        return false;
    // The temporary string lives to the end of the statement, long enough for the pointer into it.
    // As with the integers, text that is no number leaves value alone and still gives true.
    ParseReal(ToAscii(text).c_str(), value);
    return true;
}

bool cRegistrySettings::GetDouble(const wchar_t* subKey, const wchar_t* name, double& value) const
{
    wchar_t text[kTextChars];
    if (!GetString(subKey, name, text))
        return false;
    ParseReal(ToAscii(text).c_str(), value);
    return true;
}

// Reads "left,top,width,height", the form SetRect writes. Unlike the single-number getters it
// fails when a number is missing. Fields are filled as they are parsed, so after false rect may be
// partly changed.
bool cRegistrySettings::GetRect(const wchar_t* subKey, const wchar_t* name, RECT& rect) const
{
    wchar_t text[kTextChars];
    if (!GetString(subKey, name, text))
        return false;
    const std::string ascii = ToAscii(text);
    const char* p = ascii.c_str();
    LONG* fields[4] = {&rect.left, &rect.top, &rect.right, &rect.bottom};
    for (int i = 0; i < 4; ++i)
    {
        if (i > 0)
        {
            // ParseInteger leaves p just behind the digits, so the comma must follow at once;
            // blanks after the comma are skipped with the next number.
            if (*p != ',')
                return false;
            ++p;
        }
        if (!ParseInteger(p, *fields[i]))
            return false;
    }
    // Until here right and bottom hold the width and height: "10,20,300,200" becomes right 310 and
    // bottom 220.
    rect.right += rect.left;
    rect.bottom += rect.top;
    return true;
}

bool cRegistrySettings::GetBinary(const wchar_t* subKey, const wchar_t* name, void* buffer, DWORD* length) const
{
    DWORD type = 0;
    // The type is checked after the read, so buffer and length can be changed although the answer
    // is false.
    return QueryValue(subKey, name, &type, buffer, length) && type == REG_BINARY;
}

bool cRegistrySettings::GetFont(const wchar_t* subKey, const wchar_t* name, LOGFONTW& font) const
{
    std::uint8_t record[kFontRecordSize];
    DWORD type = 0;
    DWORD length = sizeof(record);
    // Only a record of exactly the expected size is decoded: a longer one does not fit the buffer
    // and fails in QueryValue, a shorter one fails the length test. font is untouched up to here.
    if (!QueryValue(subKey, name, &type, record, &length) || type != REG_BINARY || length != kFontRecordSize)
        return false;
    // Decoded field by field at fixed offsets, so the stored form does not depend on the layout of
    // LOGFONTW here. Bytes 0 to 3 hold the record size that SetFont writes, and they are not read
    // back.
    font.lfHeight = static_cast<LONG>(GetU32(record + 4));
    font.lfWidth = static_cast<LONG>(GetU32(record + 8));
    font.lfEscapement = static_cast<LONG>(GetU32(record + 12));
    font.lfOrientation = static_cast<LONG>(GetU32(record + 16));
    font.lfWeight = static_cast<LONG>(GetU32(record + 20));
    font.lfItalic = record[24];
    font.lfUnderline = record[25];
    font.lfStrikeOut = record[26];
    font.lfCharSet = record[27];
    font.lfOutPrecision = record[28];
    font.lfClipPrecision = record[29];
    font.lfQuality = record[30];
    font.lfPitchAndFamily = record[31];
    // At most LF_FACESIZE - 1 characters, so the face name is always terminated.
    std::wmemset(font.lfFaceName, 0, LF_FACESIZE);
    for (int i = 0; i + 1 < LF_FACESIZE; ++i)
    {
        const wchar_t c = static_cast<wchar_t>(record[32 + 2 * i] | (record[33 + 2 * i] << 8));
        if (c == 0)
            break;
        font.lfFaceName[i] = c;
    }
    return true;
}

bool cRegistrySettings::SetValue(const wchar_t* subKey, const wchar_t* name, DWORD type, const void* data,
                                 DWORD length) const
{
    wchar_t keyName[kTextChars];
    BuildKeyName(subKey, keyName);
    // A null descriptor asks for the default security; TRUE makes the key handle inheritable by
    // child processes.
    SECURITY_ATTRIBUTES security = {sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HKEY key = nullptr;
    DWORD disposition = 0;
    // Opens the key or creates it with any missing levels above it, so a first write needs no
    // preparation.
    if (RegCreateKeyExW(m_RootKey, keyName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, &security, &key,
                        &disposition) != ERROR_SUCCESS)
        return false;
    const bool ok = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), length) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

bool cRegistrySettings::SetString(const wchar_t* subKey, const wchar_t* name, const wchar_t* text) const
{
    if (!text)
        return false;
    // The size is in bytes and includes the terminator: "abc" counts as 4 characters.
    return SetValue(subKey, name, REG_SZ, text, static_cast<DWORD>((std::wcslen(text) + 1) * sizeof(wchar_t)));
}

// Meant for the ASCII text of the formatters. text must not be null, and anything past kTextChars
// - 1 characters is cut.
bool cRegistrySettings::SetText(const wchar_t* subKey, const wchar_t* name, const char* text) const
{
    wchar_t wide[kTextChars];
    std::size_t n = 0;
    // The cast to unsigned char keeps a byte from 0x80 up from being widened as a negative number.
    for (; text[n] && n + 1 < kTextChars; ++n)
        wide[n] = static_cast<unsigned char>(text[n]);
    wide[n] = 0;
    return SetString(subKey, name, wide);
}

bool cRegistrySettings::SetInt(const wchar_t* subKey, const wchar_t* name, std::int32_t value) const
{
    return SetText(subKey, name, FormatInteger(value).c_str());
}

bool cRegistrySettings::SetUInt(const wchar_t* subKey, const wchar_t* name, std::uint32_t value) const
{
    return SetText(subKey, name, FormatInteger(value).c_str());
}

bool cRegistrySettings::SetLong(const wchar_t* subKey, const wchar_t* name, LONG value) const
{
    return SetText(subKey, name, FormatInteger(value).c_str());
}

bool cRegistrySettings::SetFloat(const wchar_t* subKey, const wchar_t* name, float value) const
{
    // Six digits also hide the noise of widening to double: 0.1f is stored as "0.1".
    return SetText(subKey, name, FormatReal(value).c_str());
}

bool cRegistrySettings::SetDouble(const wchar_t* subKey, const wchar_t* name, double value) const
{
    // A double is kept to six digits too, so 3.14159265 comes back as 3.14159.
    return SetText(subKey, name, FormatReal(value).c_str());
}

bool cRegistrySettings::SetRect(const wchar_t* subKey, const wchar_t* name, const RECT& rect) const
{
    // Width and height wrap modulo 2^32 as the Windows build's subtraction does, without overflow.
    const auto width =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(rect.right) - static_cast<std::uint32_t>(rect.left));
    const auto height =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(rect.bottom) - static_cast<std::uint32_t>(rect.top));
    // A rectangle from (10, 20) to (310, 220) is stored as "10,20,300,200", in the order GetRect
    // expects.
    const std::string text = FormatInteger(rect.left) + "," + FormatInteger(rect.top) + "," + FormatInteger(width) +
                             "," + FormatInteger(height);
    return SetText(subKey, name, text.c_str());
}

bool cRegistrySettings::SetBinary(const wchar_t* subKey, const wchar_t* name, const void* data, DWORD length) const
{
    return SetValue(subKey, name, REG_BINARY, data, length);
}

bool cRegistrySettings::SetFont(const wchar_t* subKey, const wchar_t* name, const LOGFONTW& font) const
{
    // Zeroed first, so the units behind a short face name are 0 and end it.
    std::uint8_t record[kFontRecordSize] = {};
    PutU32(record, kFontRecordSize);
    PutU32(record + 4, static_cast<std::uint32_t>(font.lfHeight));
    PutU32(record + 8, static_cast<std::uint32_t>(font.lfWidth));
    PutU32(record + 12, static_cast<std::uint32_t>(font.lfEscapement));
    PutU32(record + 16, static_cast<std::uint32_t>(font.lfOrientation));
    PutU32(record + 20, static_cast<std::uint32_t>(font.lfWeight));
    record[24] = font.lfItalic;
    record[25] = font.lfUnderline;
    record[26] = font.lfStrikeOut;
    record[27] = font.lfCharSet;
    record[28] = font.lfOutPrecision;
    record[29] = font.lfClipPrecision;
    record[30] = font.lfQuality;
    record[31] = font.lfPitchAndFamily;
    std::size_t chars = 0;
    // Stops one short of LF_FACESIZE, so a name without a terminator is not read past its array.
    while (chars + 1 < LF_FACESIZE && font.lfFaceName[chars] != 0)
        ++chars;
    PutUtf16(record + 32, font.lfFaceName, chars);
    return SetBinary(subKey, name, record, kFontRecordSize);
}

bool cRegistrySettings::DeleteValue(const wchar_t* subKey, const wchar_t* name) const
{
    // Without a sub-key nothing is deleted, so values lying directly in the profile's key cannot
    // be removed this way.
    if (!IsGiven(subKey))
        return false;
    wchar_t keyName[kTextChars];
    BuildKeyName(subKey, keyName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(m_RootKey, keyName, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    const bool ok = RegDeleteValueW(key, name) == ERROR_SUCCESS;
    RegCloseKey(key);
    return ok;
}

// An empty subKey names the profile's own key, which is then deleted with all below it. A null
// root means the one given to Init.
bool cRegistrySettings::DeleteKey(const wchar_t* subKey, HKEY root) const
{
    if (!root)
        root = m_RootKey;
    wchar_t keyName[kTextChars];
    BuildKeyName(subKey, keyName);
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, keyName, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return false;
    // RegDeleteKeyW refuses a key that still has sub-keys, so these go first. The result can be
    // ignored here: if a sub-key remains, the final deletion fails and gives false.
    DeleteTree(key);
    RegCloseKey(key);
    return RegDeleteKeyW(root, keyName) == ERROR_SUCCESS;
}

// Deletes everything below key but not key itself, which the caller closes and deletes. A failure
// does not stop the loop, so as much as possible is removed and false tells that something was
// left.
bool cRegistrySettings::DeleteTree(HKEY key)
{
    DWORD subKeys = 0;
    DWORD longest = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, &longest, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // The longest name is reported without its terminator, hence the extra character.
    std::wstring name(static_cast<std::size_t>(longest) + 1, L'\0');
    bool ok = true;
    // Runs from the last index down, because deleting a sub-key moves the later ones up: going
    // upwards, the old number 1 would become 0 and be skipped.
    for (DWORD i = subKeys; i-- > 0;)
    {
        // Set anew in each round, since the call overwrites it with the length of the name found.
        DWORD length = longest + 1;
        if (RegEnumKeyExW(key, i, name.data(), &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        {
            ok = false;
            continue;
        }
        HKEY child = nullptr;
        if (RegOpenKeyExW(key, name.c_str(), 0, KEY_ALL_ACCESS, &child) != ERROR_SUCCESS)
        {
            ok = false;
            continue;
        }
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round it would be short-circuited.
        ok = DeleteTree(child) && ok;
        RegCloseKey(child);
        ok = RegDeleteKeyW(key, name.c_str()) == ERROR_SUCCESS && ok;
    }
    return ok;
}
