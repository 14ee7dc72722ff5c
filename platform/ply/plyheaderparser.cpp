/*
 * Reads a PLY header from the stream's buffer and records its format, elements, properties and
 * comments in the file state. ParsePlyHeader takes one line at a time from HeaderLineReader,
 * splits it into words and branches on the first. A property belongs to the element declared last,
 * so line order matters. Reading stops right behind the line that holds "end_header", which leaves
 * the stream at the body's first byte. An error throws, and what was recorded before it stays in
 * the state.
 */
#include "platform/ply/plyheaderparser.h"

#include <charconv>
#include <stdexcept>
#include <string_view>

#include "platform/ply/plytypes.h"

namespace tinyply
{
namespace
{

// Bounds what a garbage or endless stream can make the parser buffer.
constexpr size_t kMaxHeaderBytes = size_t(4) << 20;

// Lines count from 1, the "ply" line being the first.
[[noreturn]] void Fail(const std::string& what, size_t lineNumber)
{
    throw std::runtime_error("PLY header, line " + std::to_string(lineNumber) + ": " + what);
}

// Takes single bytes from the stream buffer, so nothing behind the current line feed is consumed.
// The stream's own state flags stay as they were, even at its end.
class HeaderLineReader
{
public:
    explicit HeaderLineReader(std::streambuf& buffer) : buffer_(buffer) {}

    // Next line without its LF or CR LF; false at the end of the stream.
    bool Next(std::string& line)
    {
        line.clear();
        for (;;)
        {
            // Kept as an int so that a byte of 0xFF stays distinct from the end of the stream.
            const int c = buffer_.sbumpc();
            if (c == std::char_traits<char>::eof())
            {
                // A last line without a line feed still counts as a line; the call after it
                // returns false.
                if (line.empty())
                    return false;
                break;
            }
            // Counts the whole header, line feeds included, so many short lines are bounded as
            // well as a single endless one. The current line is not in number_ yet, hence the + 1.
            if (++total_ > kMaxHeaderBytes)
                Fail("header exceeds 4 MiB without \"end_header\"", number_ + 1);
            if (c == '\n')
                break;
            if (c == 0)
                Fail("NUL byte in the header", number_ + 1);
            line.push_back(char(c));
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ++number_;
        return true;
    }

    // Number of the line Next returned last.
    size_t Number() const { return number_; }

private:
    std::streambuf& buffer_;
    size_t total_ = 0;
    size_t number_ = 0;
};

// The words are views into the line's text and become invalid when that text changes. Runs of
// blanks and tabs yield no empty words, and a blank line yields no words at all.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// The text after the keyword, as tinyply keeps comments ("comment  a b" -> " a b" minus one blank).
std::string TextAfterKeyword(const std::string& line, std::string_view keyword)
{
    // The caller has found the keyword to be the line's first word, so find succeeds and hits that
    // word, even behind leading blanks.
    const size_t start = line.find(keyword) + keyword.size();
    // A bare "comment" has nothing behind it: start is 7, as is the size.
    if (start >= line.size())
        return {};
    return line.substr(start + 1);
}

Type ParseType(std::string_view name, size_t lineNumber)
{
    const Type type = detail::TypeFromName(name);
    if (type == Type::INVALID)
        Fail("unknown property type '" + std::string(name) + "'", lineNumber);
    return type;
}

} // namespace

void ParsePlyHeader(std::istream& is, PlyFile::PlyFileImpl& file)
{
    std::streambuf* buffer = is.rdbuf();
    if (buffer == nullptr || !is.good())
        throw std::runtime_error("PLY header: the stream is not readable");
    HeaderLineReader reader(*buffer);
    std::string line;
    // Compared as words, so blanks around "ply" are accepted, while a second word is not.
    if (!reader.Next(line) || SplitWords(line) != std::vector<std::string_view>{"ply"})
        throw std::runtime_error("PLY header: the file does not start with \"ply\"");

    for (;;)
    {
        if (!reader.Next(line))
            Fail("the header ends without \"end_header\"", reader.Number() + 1);
        const size_t number = reader.Number();
        // These views point into line and hold only until the next call of Next.
        const std::vector<std::string_view> words = SplitWords(line);
        if (words.empty())
            continue;
        const std::string_view keyword = words[0];
        if (keyword == "end_header")
        {
            if (words.size() != 1)
                Fail("unexpected text after \"end_header\"", number);
            break;
        }
        if (keyword == "comment")
        {
            file.comments.push_back(TextAfterKeyword(line, "comment"));
        }
        else if (keyword == "obj_info")
        {
            file.objInfo.push_back(TextAfterKeyword(line, "obj_info"));
        }
        else if (keyword == "format")
        {
            // Unknown doubles as "no format line yet", here and in the check after the loop.
            if (file.format != PlyFormat::Unknown)
                Fail("second \"format\" line", number);
            if (words.size() != 3)
                Fail("\"format\" needs an encoding and a version", number);
            if (words[1] == "ascii")
                file.format = PlyFormat::Ascii;
            else if (words[1] == "binary_little_endian")
                file.format = PlyFormat::BinaryLittleEndian;
            else if (words[1] == "binary_big_endian")
                file.format = PlyFormat::BinaryBigEndian;
            else
                Fail("unknown encoding '" + std::string(words[1]) + "'", number);
            if (words[2] != "1.0" && words[2] != "1")
                Fail("unsupported version '" + std::string(words[2]) + "'", number);
        }
        else if (keyword == "element")
        {
            if (words.size() != 3)
                Fail("\"element\" needs a name and a count", number);
            uint64_t count = 0;
            const std::string_view text = words[2];
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
            // from_chars reports a sign or an overflow as an error but merely stops at trailing
            // text, so "12a" is caught by the end pointer. A count of 0 passes.
            if (error != std::errc() || end != text.data() + text.size())
                Fail("bad count '" + std::string(text) + "' of element '" + std::string(words[1]) + "'", number);
            file.elements.emplace_back(std::string(words[1]), size_t(count));
        }
        else if (keyword == "property")
        {
            if (file.elements.empty())
                Fail("\"property\" before any \"element\"", number);
            PlyElement& element = file.elements.back();
            // The second word decides the form: "property list uchar int idx" has five words,
            // "property float x" three.
            if (words.size() >= 2 && words[1] == "list")
            {
                if (words.size() != 5)
                    Fail("\"property list\" needs a count type, an item type and a name", number);
                const Type countType = ParseType(words[2], number);
                if (!detail::IsIntegerType(countType))
                    Fail("list count type '" + std::string(words[2]) + "' is not an integer type", number);
                // The header does not tell how long the lists are, so the last argument is 0.
                element.properties.emplace_back(countType, ParseType(words[3], number), std::string(words[4]), 0);
            }
            else
            {
                if (words.size() != 3)
                    Fail("\"property\" needs a type and a name", number);
                element.properties.emplace_back(ParseType(words[1], number), std::string(words[2]));
            }
        }
        else
        {
            // Unknown keywords are refused, not skipped.
            Fail("unknown keyword '" + std::string(keyword) + "'", number);
        }
    }
    // Checked only now because the format line may stand anywhere between "ply" and "end_header".
    if (file.format == PlyFormat::Unknown)
        throw std::runtime_error("PLY header: no \"format\" line");
}

} // namespace tinyply
