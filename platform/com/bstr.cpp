/*
 * Allocates, measures and frees counted text whose length lives in a header just ahead of the
 * characters. Callers hold only the pointer to the characters and Header steps back from it, so
 * the length and free functions accept nothing but null or a pointer allocated here. The UTF-16
 * conversions go through the same allocation.
 */
#include "platform/com/bstr.h"

#include "platform/win32/textconvert.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <new>

namespace
{

// The length sits just before the characters, as on Windows; the block is 8-byte aligned.
struct stBstrHeader
{
    std::uint64_t length; // characters, terminator excluded
};

stBstrHeader* Header(BSTR text) { return reinterpret_cast<stBstrHeader*>(text) - 1; }

// With 4-byte characters this is 0x0FFFFFFC, so a byte length (at most 0x3FFFFFF0) fits in a UINT.
constexpr UINT MAX_LENGTH = 0x3FFFFFF0u / sizeof(OLECHAR);

} // namespace

BSTR SysAllocString(const OLECHAR* text)
{
    return text ? SysAllocStringLen(text, static_cast<UINT>(std::wcslen(text))) : nullptr;
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length)
{
    if (length > MAX_LENGTH)
        return nullptr;
    // Three characters take 8 + (3 + 1) * 4 = 24 bytes; the extra character is the terminator.
    void* block = std::malloc(sizeof(stBstrHeader) + (std::size_t(length) + 1) * sizeof(OLECHAR));
    if (!block)
        return nullptr;
    auto* header = static_cast<stBstrHeader*>(block);
    header->length = length;
    BSTR chars = reinterpret_cast<BSTR>(header + 1);
    if (text)
        std::wmemcpy(chars, text, length);
    else
        std::wmemset(chars, L'\0', length);
    chars[length] = L'\0';
    return chars;
}

void SysFreeString(BSTR text)
{
    if (text)
        std::free(Header(text));
}

UINT SysStringLen(BSTR text) { return text ? static_cast<UINT>(Header(text)->length) : 0; }
UINT SysStringByteLen(BSTR text) { return SysStringLen(text) * static_cast<UINT>(sizeof(OLECHAR)); }

BOOL SysReAllocString(BSTR* target, const OLECHAR* text)
{
    if (!target)
        return FALSE;
    // The copy is made before the old text is freed, so text may point into *target.
    BSTR copy = SysAllocString(text);
    if (text && !copy)
        return FALSE;
    SysFreeString(*target);
    *target = copy;
    return TRUE;
}

std::u16string BstrToUtf16(BSTR text) { return WideToUtf16Units(text ? text : L"", SysStringLen(text)); }

BSTR SysAllocStringFromUtf16(const char16_t* units, UINT count)
{
    const std::wstring wide = Utf16UnitsToWide(units, count);
    return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}
