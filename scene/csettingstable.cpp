/*
 * Copies values between registry entries and the program variables bound to them, choosing the
 * conversion by each entry's kind. Numbers other than kInt go through text: Load reads and parses
 * it with ReadNumberText and ParseNumber, Save produces it with FormatNumber and WriteText. The
 * variable is an untyped pointer, so the kind given to Register must match its real type, or both
 * directions access the wrong memory.
 */
#include "scene/csettingstable.h"

#include <charconv>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

#include "appservices/cregistrysettings.h"

namespace
{

constexpr std::uint32_t kTextChars = cRegistrySettings::kTextChars;

// Register stores a null sub-key as an empty string; this turns it back into null, so the two mean
// the same.
const wchar_t* SubKeyOf(const cSettingsTable::stEntry& e) { return e.subKey.empty() ? nullptr : e.subKey.c_str(); }

// The raw text of a REG_SZ or REG_EXPAND_SZ value in ASCII (other characters end any number).
bool ReadNumberText(const cRegistrySettings& store, const cSettingsTable::stEntry& e, std::string& out)
{
    wchar_t text[kTextChars];
    DWORD type = 0;
    DWORD length = sizeof(text);
    if (!store.QueryValue(SubKeyOf(e), e.name.c_str(), &type, text, &length) ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    // The length comes back in bytes and registry text may lack its terminator, so the loop is
    // bounded by the count as well as by a zero character.
    std::size_t chars = length / sizeof(wchar_t);
    if (chars > kTextChars - 1)
        chars = kTextChars - 1;
    out.clear();
    // A character outside ASCII becomes 0x7F, which no number contains, so parsing stops there
    // instead of meeting a truncated code that looks like a digit.
    for (std::size_t i = 0; i < chars && text[i] != 0; ++i)
        out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '\x7f');
    return true;
}

const char* SkipSpace(const char* p)
{
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    return p;
}

// scanf-like: blanks, an optional '+', then the number; false when nothing parses.
template <typename T>
bool ParseNumber(const std::string& text, T& value)
{
    const char* p = SkipSpace(text.c_str());
    // std::from_chars rejects a leading plus, so one is stepped over here. With "+-5" or "++5" it
    // is left in place and the parse fails.
    if (*p == '+' && p[1] != '-' && p[1] != '+')
        ++p;
    const char* end = text.c_str() + text.size();
    T parsed{};
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(p, end, parsed, std::chars_format::general);
    else if constexpr (std::is_unsigned_v<T>)
    {
        // "%u" takes a minus sign as negation modulo 2^32.
        const bool negative = *p == '-';
        // For unsigned types std::from_chars accepts no minus sign, so it is skipped and applied
        // afterwards: "-1" gives 4294967295, while "--1" fails.
        result = std::from_chars(negative ? p + 1 : p, end, parsed);
        if (negative)
            parsed = static_cast<T>(0u - parsed);
    }
    else
        result = std::from_chars(p, end, parsed);
    // Only the error code is checked, so trailing characters are ignored and "12abc" gives 12. A
    // number out of range is an error and leaves the caller's value untouched.
    if (result.ec != std::errc())
        return false;
    value = parsed;
    return true;
}

template <typename T>
std::wstring FormatNumber(T value)
{
    char buffer[64];
    std::to_chars_result result;
    // Six significant digits do not preserve every value: 1234567.0 is written as "1.23457e+06"
    // and loads as 1234570.
    if constexpr (std::is_floating_point_v<T>)
        result =
            std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value), std::chars_format::general, 6);
    else
        result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::wstring(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

bool WriteText(const cRegistrySettings& store, const cSettingsTable::stEntry& e, const std::wstring& text)
{
    // The size is in bytes and includes the terminator: "abc" is passed as 8 bytes with two-byte
    // characters.
    return store.SetValue(SubKeyOf(e), e.name.c_str(), REG_SZ, text.c_str(),
                          static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

} // namespace

void cSettingsTable::Register(const wchar_t* subKey, const wchar_t* name, void* variable, std::uint32_t kind,
                              std::uint32_t size)
{
    m_Entries.push_back({subKey ? subKey : L"", name ? name : L"", variable, kind, size});
}

void cSettingsTable::Load()
{
    if (!m_pStore)
        return;
    const cRegistrySettings& store = *m_pStore;
    for (const stEntry& e : m_Entries)
    {
        if (!e.variable)
            continue;
        std::string text;
        switch (e.kind)
        {
        case kChar: {
            wchar_t value[kTextChars];
            if (store.GetString(SubKeyOf(e), e.name.c_str(), value))
                *static_cast<wchar_t*>(e.variable) = value[0];
            break;
        }
        case kInt: {
            // Works on a copy that is written back only on success, so the variable does not
            // depend on what a failed read does to its argument.
            std::int32_t value = *static_cast<std::int32_t*>(e.variable);
            if (store.GetInt(SubKeyOf(e), e.name.c_str(), value))
                *static_cast<std::int32_t*>(e.variable) = value;
            break;
        }
        case kLong:
            if (ReadNumberText(store, e, text))
                ParseNumber(text, *static_cast<std::int32_t*>(e.variable));
            break;
        case kUInt:
            if (ReadNumberText(store, e, text))
                ParseNumber(text, *static_cast<std::uint32_t*>(e.variable));
            break;
        case kFloat:
            if (ReadNumberText(store, e, text))
                ParseNumber(text, *static_cast<float*>(e.variable));
            break;
        case kDouble:
            if (ReadNumberText(store, e, text))
                ParseNumber(text, *static_cast<double*>(e.variable));
            break;
        case kBinary: {
            // Read into a buffer of the entry's size, so a failed read leaves the variable alone.
            std::string bytes(e.size, '\0');
            // Goes in as the buffer's capacity and comes back as the number of bytes read. A
            // 4-byte value read for a 16-byte entry replaces the first four bytes of the variable
            // and leaves the other twelve.
            DWORD length = e.size;
            if (e.size != 0 && store.QueryValue(SubKeyOf(e), e.name.c_str(), nullptr, bytes.data(), &length))
                std::memcpy(e.variable, bytes.data(), length);
            break;
        }
        case kString:
            // Reads straight into the variable without passing a size, so the buffer registered
            // must have the full kTextChars characters.
            store.GetString(SubKeyOf(e), e.name.c_str(), static_cast<wchar_t*>(e.variable));
            break;
        default:
            break;
        }
    }
}

void cSettingsTable::Save() const
{
    if (!m_pStore)
        return;
    const cRegistrySettings& store = *m_pStore;
    for (const stEntry& e : m_Entries)
    {
        if (!e.variable)
            continue;
        // Each case must write a form that the same kind's case in Load can read; numeric text,
        // for example, is stored as REG_SZ, one of the two types ReadNumberText accepts. A new
        // kind needs a case in both switches.
        switch (e.kind)
        {
        case kChar:
            WriteText(store, e, std::wstring(1, *static_cast<const wchar_t*>(e.variable)));
            break;
        case kInt:
            store.SetInt(SubKeyOf(e), e.name.c_str(), *static_cast<const std::int32_t*>(e.variable));
            break;
        case kLong:
            WriteText(store, e, FormatNumber(*static_cast<const std::int32_t*>(e.variable)));
            break;
        case kUInt:
            WriteText(store, e, FormatNumber(*static_cast<const std::uint32_t*>(e.variable)));
            break;
        case kFloat:
            WriteText(store, e, FormatNumber(*static_cast<const float*>(e.variable)));
            break;
        case kDouble:
            WriteText(store, e, FormatNumber(*static_cast<const double*>(e.variable)));
            break;
        case kBinary:
            store.SetValue(SubKeyOf(e), e.name.c_str(), REG_BINARY, e.variable, e.size);
            break;
        case kString: {
            // The buffer holds kTextChars characters; an unterminated one is cut there.
            const auto* text = static_cast<const wchar_t*>(e.variable);
            // Stopping at kTextChars - 1 leaves room for the terminator that WriteText adds, so
            // the stored text fits a buffer of the same size when loaded.
            WriteText(store, e, std::wstring(text, wcsnlen(text, kTextChars - 1)));
            break;
        }
        default:
            break;
        }
    }
}
