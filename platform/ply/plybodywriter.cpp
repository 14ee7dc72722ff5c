/*
 * Writes elements and their property groups as PLY, in ASCII or little-endian binary. WritePlyFile
 * emits the header, resolves the groups into layouts per element, then hands each element to the
 * writer for the chosen format. A row takes its groups in the order they were added, so that order
 * must match the properties the header declares. Layouts hold bare pointers into the caller's
 * arrays and the file's property lists; both must stay alive and unchanged during the call.
 */
#include "platform/ply/plybodywriter.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/ply/plytypes.h"

namespace tinyply
{
namespace
{

// Output gathered before a write, 1 MiB. The ASCII writer checks it after each row, so its text
// can run over by up to one row.
constexpr size_t kFlushBytes = size_t(1) << 20;

// A header line must stay one line whatever the caller put into a comment.
std::string OneLine(std::string text)
{
    for (char& c : text)
    {
        // A break left inside would make the rest of the text a header line of its own, with its
        // first word taken as the keyword.
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

void WriteHeader(std::ostream& os, bool binary, const PlyFile::PlyFileImpl& file)
{
    std::string header = "ply\n";
    header += binary ? "format binary_little_endian 1.0\n" : "format ascii 1.0\n";
    for (const std::string& comment : file.comments)
        header += "comment " + OneLine(comment) + "\n";
    for (const std::string& info : file.objInfo)
        header += "obj_info " + OneLine(info) + "\n";
    for (const PlyElement& element : file.elements)
    {
        header += "element " + element.name + " " + std::to_string(element.size) + "\n";
        for (const PlyProperty& property : element.properties)
        {
            header += "property ";
            // The count type comes before the item type, the order in which ParsePlyHeader reads
            // them.
            if (property.isList)
                header += std::string("list ") + detail::TypeName(property.listType) + " ";
            header += std::string(detail::TypeName(property.propertyType)) + " " + property.name + "\n";
        }
    }
    header += "end_header\n";
    os.write(header.data(), std::streamsize(header.size()));
}

// One group's share of a row: `values` values of `valueSize` bytes, after a list count if a list.
struct GroupLayout
{
    const uint8_t* data;
    // Stands for the whole group: its type, and whether it is a list, apply to every value.
    const PlyProperty* first;
    size_t valueSize;
    // Three float properties give 3 values of 4 bytes; a list gives its fixed listCount, the same
    // for each row.
    size_t values;
};

std::vector<std::vector<GroupLayout>> LayoutsByElement(const PlyFile::PlyFileImpl& file)
{
    // Indexed like file.elements. An element without groups keeps an empty list, and both writers
    // then write no rows for it.
    std::vector<std::vector<GroupLayout>> layouts(file.elements.size());
    for (const PlyWrittenGroup& group : file.groups)
    {
        const PlyProperty& first = file.elements[group.element].properties[group.firstProperty];
        layouts[group.element].push_back({group.data, &first, detail::TypeSize(first.propertyType),
                                          first.isList ? first.listCount : group.propertyCount});
    }
    return layouts;
}

// Stores the count in as many bytes as the list's count type has: 300 in a two-byte type becomes
// 2C 01.
void StoreCount(uint8_t* out, Type type, size_t count)
{
    const uint32_t value = uint32_t(count);           // fits: checked against the type when added
    std::memcpy(out, &value, detail::TypeSize(type)); // little-endian host: the low bytes come first
}

void WriteBinaryElement(std::ostream& os, const PlyElement& element, const std::vector<GroupLayout>& groups)
{
    // Bytes of one row in the file, counts included: three floats plus a list of three int32 with
    // a one-byte count take 12 + 1 + 12 = 25.
    size_t rowBytes = 0;
    for (const GroupLayout& group : groups)
        rowBytes +=
            group.values * group.valueSize + (group.first->isList ? detail::TypeSize(group.first->listType) : 0);
    // Also keeps the division by rowBytes below away from zero.
    if (rowBytes == 0)
        return;
    // A lone group without counts already lies in memory as the file wants it, row after row
    // without gaps, so it needs no copy.
    if (groups.size() == 1 && !groups[0].first->isList)
    {
        os.write(reinterpret_cast<const char*>(groups[0].data), std::streamsize(element.size * rowBytes));
        return;
    }
    // A row above the flush size still gets a block of one row. Rows of 25 bytes go out 41943 at a
    // time (1048576 / 25, rounded down).
    const size_t rowsPerBlock = std::max<size_t>(1, kFlushBytes / rowBytes);
    std::vector<uint8_t> block(std::min(rowsPerBlock, element.size) * rowBytes);
    for (size_t first = 0; first < element.size && os;)
    {
        const size_t n = std::min(rowsPerBlock, element.size - first);
        uint8_t* out = block.data();
        for (size_t r = first; r < first + n; ++r)
        {
            for (const GroupLayout& group : groups)
            {
                if (group.first->isList)
                {
                    // The caller's array holds items only, so the count is put in front of them
                    // here.
                    StoreCount(out, group.first->listType, group.values);
                    out += detail::TypeSize(group.first->listType);
                }
                const size_t bytes = group.values * group.valueSize;
                // An empty list has no items, and memcpy needs valid pointers even for zero bytes.
                if (bytes > 0)
                    std::memcpy(out, group.data + r * bytes, bytes);
                out += bytes;
            }
        }
        os.write(reinterpret_cast<const char*>(block.data()), std::streamsize(n * rowBytes));
        first += n;
    }
}

template <typename Stored, typename Printed = Stored>
void AppendNumber(std::string& out, const uint8_t* p)
{
    Stored value;
    // Copied instead of read through a cast, since p need not be aligned for Stored.
    std::memcpy(&value, p, sizeof value);
    // Ample for every type used here, which is why the result's error is not looked at: the
    // shortest form of a double takes at most 24 characters.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, Printed(value));
    out.append(text, result.ptr);
}

// Shortest text that reads back to the same value; bytes print as numbers, not characters.
void AppendValue(std::string& out, Type type, const uint8_t* p)
{
    switch (type)
    {
    case Type::INT8:
        return AppendNumber<int8_t, int>(out, p);
    case Type::UINT8:
        return AppendNumber<uint8_t, unsigned>(out, p);
    case Type::INT16:
        return AppendNumber<int16_t>(out, p);
    case Type::UINT16:
        return AppendNumber<uint16_t>(out, p);
    case Type::INT32:
        return AppendNumber<int32_t>(out, p);
    case Type::UINT32:
        return AppendNumber<uint32_t>(out, p);
    case Type::FLOAT32:
        return AppendNumber<float>(out, p);
    case Type::FLOAT64:
        return AppendNumber<double>(out, p);
    case Type::INVALID:
        break;
    }
}

void WriteAsciiElement(std::ostream& os, const PlyElement& element, const std::vector<GroupLayout>& groups)
{
    if (groups.empty())
        return;
    std::string text;
    for (size_t r = 0; r < element.size && os; ++r)
    {
        // A blank goes in front of every value but the row's first, so no line starts or ends with
        // one.
        bool firstValue = true;
        for (const GroupLayout& group : groups)
        {
            if (group.first->isList)
            {
                if (!firstValue)
                    text += ' ';
                text += std::to_string(group.values);
                firstValue = false;
            }
            // Counts items only: with three floats a row, row 2 starts at byte 2 * 3 * 4 = 24.
            const uint8_t* row = group.data + r * group.values * group.valueSize;
            for (size_t v = 0; v < group.values; ++v)
            {
                if (!firstValue)
                    text += ' ';
                AppendValue(text, group.first->propertyType, row + v * group.valueSize);
                firstValue = false;
            }
        }
        text += '\n';
        if (text.size() >= kFlushBytes)
        {
            os.write(text.data(), std::streamsize(text.size()));
            text.clear();
        }
    }
    // The rows gathered since the last flush, which may be the whole element.
    if (os)
        os.write(text.data(), std::streamsize(text.size()));
}

} // namespace

void WritePlyFile(std::ostream& os, bool binary, const PlyFile::PlyFileImpl& file)
{
    WriteHeader(os, binary, file);
    const std::vector<std::vector<GroupLayout>> layouts = LayoutsByElement(file);
    // Body sections carry no names, so they must follow the order of the header's elements.
    for (size_t e = 0; e < file.elements.size() && os; ++e)
    {
        if (binary)
            WriteBinaryElement(os, file.elements[e], layouts[e]);
        else
            WriteAsciiElement(os, file.elements[e], layouts[e]);
    }
}

} // namespace tinyply
