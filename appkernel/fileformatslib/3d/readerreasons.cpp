/*
 * Builds the text of a file-refusal message from whatever bytes a library or file supplied.
 * PrintableReason walks the input one UTF-8 sequence at a time: Utf8Sequence measures and decodes
 * it, IsControl decides whether it may be shown, and the rest is written as hex escapes.
 * E57FailureReason first takes the path out of the exception's context, then joins description and
 * context and sends the result through PrintableReason.
 */
#include "appkernel/fileformatslib/3d/readerreasons.h"

#include <cstdint>

#include "platform/e57/e57exception.h"

namespace
{

// The length of the valid UTF-8 sequence at the start of text and its code point; 0 when the
// first byte starts none (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF).
std::size_t Utf8Sequence(std::string_view text, std::uint32_t& code)
{
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    if (lead < 0x80)
        return code = lead, 1;
    // 0xC0 and 0xC1 are left out because they could start only overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    if (text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((byte(i) & 0xC0u) != 0x80u)
            return 0;
        code = (code << 6) | (byte(i) & 0x3Fu);
    }
    // Indexed by length. The bytes E0 80 80 decode to 0, below the 0x800 that a three-byte form
    // must reach, so they are refused.
    constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

bool IsControl(std::uint32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

} // namespace

std::string PrintableReason(std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string printable;
    printable.reserve(text.size());
    while (!text.empty())
    {
        std::uint32_t code = 0;
        const std::size_t length = Utf8Sequence(text, code);
        if (length > 0 && !IsControl(code))
            printable.append(text.substr(0, length));
        else
            for (std::size_t i = 0; i < (length > 0 ? length : 1); ++i)
            {
                const auto byte = static_cast<unsigned char>(text[i]);
                printable += "\\x";
                printable += kHex[byte >> 4];
                printable += kHex[byte & 0xF];
            }
        // After an invalid byte the scan moves on by one, so a valid character right behind it is
        // still recognised.
        text.remove_prefix(length > 0 ? length : 1);
    }
    return printable;
}

std::string E57FailureReason(const e57::E57Exception& failure, const std::string& nativePath)
{
    std::string context = failure.context();
    // With an empty path the patterns would shrink to ": " and a pair of quotes, and would cut
    // unrelated text.
    if (!nativePath.empty())
    {
        const std::string prefix = nativePath + ": ";
        if (context.starts_with(prefix))
            context.erase(0, prefix.size());
        const std::string quoted = "\"" + nativePath + "\"";
        // The replacement holds no quote, so searching again from the same place cannot match it
        // and the loop ends.
        for (std::size_t at = context.find(quoted); at != std::string::npos; at = context.find(quoted, at))
            context.replace(at, quoted.size(), "the file");
    }
    std::string reason = failure.errorStr();
    if (!context.empty())
        reason += ": " + context;
    // Escaping comes last, because an escaped path would no longer match nativePath.
    return PrintableReason(reason);
}
