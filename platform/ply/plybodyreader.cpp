/*
 * Reads the data behind a PLY header into the blocks of the file's requests. ReadPlyBody finds how
 * many bytes are left; ReadElements turns elements and requests into plans whose sinks say where
 * each value goes, checks the header's counts against that length, and only then allocates. Binary
 * elements are read as rows of one size or walked field by field; ASCII ones are parsed by several
 * threads or line by line. Lists without a size hint are gathered apart and moved into their
 * blocks last. A failure empties the data of every request and is thrown on.
 */
#include "platform/ply/plybodyreader.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "platform/ply/plybytesource.h"
#include "platform/ply/plytypes.h"

namespace tinyply
{
namespace
{

// Where one property's values go: row r of the block starts at base + r * rowBytes + offset. A list
// without a size hint appends to `grown` and `lengths` instead.
struct Sink
{
    const PlyRequest* request = nullptr;
    uint8_t* base = nullptr;
    // Both offset and rowBytes are in bytes: in a request for three floats the second has offset 4
    // and rowBytes 12, so its value of row 2 lands at base + 28.
    size_t offset = 0;
    size_t rowBytes = 0;
    // Set together with lengths, for a list without a hint; base then stays null.
    std::vector<uint8_t>* grown = nullptr;
    std::vector<uint32_t>* lengths = nullptr;
};

// One property of the file, with a sink for each request that wants it. Without sinks its values
// are still stepped over, because the next field starts behind them.
struct PropertyPlan
{
    const PlyProperty* property = nullptr;
    size_t valueSize = 0;
    size_t countSize = 0;
    std::optional<uint64_t> expectedLength; // lists: the size hint of a request, if any
    std::vector<Sink> sinks;
};

// Holds every property of the element in header order, requested or not, so that the indices in a
// request fit and the layout of a row can be followed.
struct ElementPlan
{
    const PlyElement* element = nullptr;
    std::vector<PropertyPlan> properties;
};

// Variable-length list data gathered while reading, moved into the block at the end.
struct GrownList
{
    // The items of all rows back to back; only lengths, with one entry per row, tells where a row
    // ends.
    std::vector<uint8_t> bytes;
    std::vector<uint32_t> lengths;
};

// Rows are counted from 0 in the message.
[[noreturn]] void FailAt(const PlyElement& element, uint64_t row, const PlyProperty& property, const std::string& what)
{
    throw std::runtime_error("PLY body: element '" + element.name + "' row " + std::to_string(row) + ", property '" +
                             property.name + "': " + what);
}

[[noreturn]] void FailLength(const PlyElement& element, uint64_t row, const PlyProperty& property, int64_t length,
                             uint64_t expected)
{
    FailAt(element, row, property,
           "the list holds " + std::to_string(length) + " items, not the " + std::to_string(expected) +
               " of the size hint");
}

// Stops at the largest value instead of wrapping, so that a size built from huge header counts
// still compares as larger than the body.
uint64_t CheckedMul(uint64_t a, uint64_t b)
{
    uint64_t product;
    if (__builtin_mul_overflow(a, b, &product))
        return std::numeric_limits<uint64_t>::max();
    return product;
}

// A sum that has reached the top stays there: the maximum plus 1 overflows and gives the maximum
// again.
uint64_t CheckedAdd(uint64_t a, uint64_t b)
{
    uint64_t sum;
    if (__builtin_add_overflow(a, b, &sum))
        return std::numeric_limits<uint64_t>::max();
    return sum;
}

// First gives each property a plan, then hangs the sinks of the requests on them by index. The
// blocks do not exist yet, so base stays null until AllocateBlocks. The plans point into
// file.elements, file.requests and grown, so none of these may be resized while the plans are in
// use.
std::vector<ElementPlan> MakePlans(PlyFile::PlyFileImpl& file, std::vector<GrownList>& grown)
{
    std::vector<ElementPlan> plans(file.elements.size());
    for (size_t e = 0; e < file.elements.size(); ++e)
    {
        plans[e].element = &file.elements[e];
        for (const PlyProperty& property : file.elements[e].properties)
        {
            PropertyPlan plan;
            plan.property = &property;
            plan.valueSize = detail::TypeSize(property.propertyType);
            plan.countSize = property.isList ? detail::TypeSize(property.listType) : 0;
            plans[e].properties.push_back(plan);
        }
    }
    for (size_t r = 0; r < file.requests.size(); ++r)
    {
        const PlyRequest& request = file.requests[r];
        ElementPlan& plan = plans[request.element];
        for (size_t k = 0; k < request.properties.size(); ++k)
        {
            PropertyPlan& property = plan.properties[request.properties[k]];
            Sink sink;
            sink.request = &request;
            if (property.property->isList)
            {
                if (request.listSizeHint > 0)
                {
                    property.expectedLength = request.listSizeHint;
                    // A hint of 3 with 4-byte items gives rows of 12 bytes.
                    sink.rowBytes = request.listSizeHint * property.valueSize;
                }
                else
                {
                    sink.grown = &grown[r].bytes;
                    sink.lengths = &grown[r].lengths;
                }
            }
            else
            {
                // k is the place in the request, not in the file, so the block follows the order
                // asked for: z, y, x as floats puts z at 0, y at 4 and x at 8.
                sink.offset = k * property.valueSize;
                sink.rowBytes = request.properties.size() * property.valueSize;
            }
            property.sinks.push_back(sink);
        }
    }
    return plans;
}

// The least body a header can be satisfied with, so that no count in it makes us allocate more than
// the file could fill: binary rows take their fixed fields and list counts (and, with the size hints,
// the hinted items); ASCII values take at least one character and one separator.
uint64_t LeastBodyBytes(const std::vector<ElementPlan>& plans, bool binary, bool withHints)
{
    uint64_t least = 0;
    for (const ElementPlan& plan : plans)
    {
        uint64_t row = 0;
        for (const PropertyPlan& property : plan.properties)
        {
            // A list without a hint counts as empty, the least it can be.
            const uint64_t items = withHints ? property.expectedLength.value_or(0) : 0;
            // With a one-byte count, a hint of 3 and 4-byte items, a binary row takes 1 + 3 * 4 =
            // 13 bytes; without the hints only the count's 1 byte is sure.
            if (binary)
            {
                row = CheckedAdd(row, property.property->isList
                                          ? CheckedAdd(property.countSize, CheckedMul(items, property.valueSize))
                                          : property.valueSize);
            }
            else
            {
                // The count of a list is a value too: a hint of 3 makes 4 values, so 8 characters
                // with their separators.
                row = CheckedAdd(row, CheckedMul(2, property.property->isList ? CheckedAdd(1, items) : 1));
            }
        }
        least = CheckedAdd(least, CheckedMul(row, plan.element->size));
    }
    if (!binary && least > 0)
        --least; // the last value needs no separator
    return least;
}

// Asks twice so that the message tells a file too short for its own header from one too short for
// the hints of the requests. For example, three ASCII scalars over 10 rows need at least 3 * 2 *
// 10 - 1 = 59 bytes.
void CheckBodyCanHoldHeader(const std::vector<ElementPlan>& plans, bool binary, uint64_t bodyBytes)
{
    const uint64_t least = LeastBodyBytes(plans, binary, false);
    if (least > bodyBytes)
    {
        throw std::runtime_error("PLY body: the header declares at least " + std::to_string(least) +
                                 " bytes of data but the file holds only " + std::to_string(bodyBytes));
    }
    if (LeastBodyBytes(plans, binary, true) > bodyBytes)
    {
        throw std::runtime_error("PLY body: the file is too short for every requested list to hold the items of "
                                 "its size hint");
    }
}

// Must run after CheckBodyCanHoldHeader, which has bounded the counts by the bytes of the file.
// The first property of a request stands for all of them: its type and value size are used for the
// whole block, so a request needs at least one property.
void AllocateBlocks(std::vector<PlyRequest>& requests, std::vector<ElementPlan>& plans)
{
    for (PlyRequest& request : requests)
    {
        const PlyElement& element = *plans[request.element].element;
        const PropertyPlan& first = plans[request.element].properties[request.properties.front()];
        PlyData& data = *request.data;
        data.t = first.property->propertyType;
        data.isList = first.property->isList;
        data.count = element.size;
        if (data.isList && request.listSizeHint == 0)
        {
            // The number of items is not known yet, but each row brings one length. The block
            // itself is made after the reading.
            data.listLengths.reserve(element.size);
            continue;
        }
        const uint64_t rowBytes = data.isList ? uint64_t(request.listSizeHint) * first.valueSize
                                              : request.properties.size() * first.valueSize;
        data.buffer = Buffer(size_t(CheckedMul(rowBytes, element.size)));
    }
    // A second pass, since a sink can get its address only once the block exists. Sinks that
    // gather their items keep a null base.
    for (ElementPlan& plan : plans)
    {
        for (PropertyPlan& property : plan.properties)
        {
            for (Sink& sink : property.sinks)
            {
                if (sink.grown == nullptr)
                    sink.base = sink.request->data->buffer.get();
            }
        }
    }
}

// N is known at compile time, so the compiler can replace memcpy by plain moves. memcpy also copes
// with unaligned addresses, which the packed rows of a body can have.
template <size_t N>
void CopyRowsOf(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, size_t rows)
{
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(dst + r * dstStride, src + r * srcStride, N);
}

// Copies a field group of `length` bytes from each of `rows` rows; common widths get a fixed-size
// copy the compiler turns into a few moves.
void CopyRows(const uint8_t* src, size_t srcStride, uint8_t* dst, size_t dstStride, size_t rows, size_t length)
{
    switch (length)
    {
    case 1:
        return CopyRowsOf<1>(src, srcStride, dst, dstStride, rows);
    case 2:
        return CopyRowsOf<2>(src, srcStride, dst, dstStride, rows);
    case 4:
        return CopyRowsOf<4>(src, srcStride, dst, dstStride, rows);
    case 8:
        return CopyRowsOf<8>(src, srcStride, dst, dstStride, rows);
    case 12:
        return CopyRowsOf<12>(src, srcStride, dst, dstStride, rows);
    case 16:
        return CopyRowsOf<16>(src, srcStride, dst, dstStride, rows);
    case 24:
        return CopyRowsOf<24>(src, srcStride, dst, dstStride, rows);
    default:
        for (size_t r = 0; r < rows; ++r)
            std::memcpy(dst + r * dstStride, src + r * srcStride, length);
    }
}

// One copy made in each row: length bytes from src within the file's row to dst, which is the
// place for row 0 and moves on by dstStride per row.
struct CopyOp
{
    const PlyRequest* request;
    size_t src;
    size_t length;
    uint8_t* dst;
    size_t dstStride;
    // Kept beside length because a merged group holds several values: three floats have length 12
    // but are turned 4 bytes at a time.
    size_t valueSize;
};

// Host order for `rows` copied field groups, while they are still in the cache.
void SwapRows(uint8_t* dst, size_t dstStride, size_t rows, size_t length, size_t valueSize)
{
    // Groups without gaps between them are one run of bytes, so a single call does.
    if (dstStride == length)
    {
        detail::SwapBytesInPlace(dst, rows * length, valueSize);
        return;
    }
    // With gaps, only the group's own bytes may be turned. The bytes between belong to other
    // fields, and turning those twice would put them back in file order.
    for (size_t r = 0; r < rows; ++r)
        detail::SwapBytesInPlace(dst + r * dstStride, length, valueSize);
}

// A list count that has to equal its hint in every row; offset is where the count lies within the
// row.
struct CountCheck
{
    const PlyProperty* property;
    size_t offset;
    uint64_t expected;
};

// Every list has a hinted length and no request of it, hinted or not, gathers its items apart: a
// list asked for both with and without a hint is walked row by row.
bool HasFixedRows(const ElementPlan& plan)
{
    return std::all_of(plan.properties.begin(), plan.properties.end(), [](const PropertyPlan& property) {
        return !property.property->isList || (property.expectedLength.has_value() &&
                                              std::none_of(property.sinks.begin(), property.sinks.end(),
                                                           [](const Sink& sink) { return sink.grown != nullptr; }));
    });
}

// Rows of one size: every field has a fixed place, lists included (their length is the hint).
void ReadFixedRows(PlyByteSource& source, const ElementPlan& plan, bool bigEndian)
{
    std::vector<CopyOp> ops;
    std::vector<CountCheck> checks;
    size_t rowBytes = 0;
    for (const PropertyPlan& property : plan.properties)
    {
        // A field starts where the ones before it end. A list with a one-byte count and three
        // 4-byte items has its count at 0 and its items at 1, and the next field starts at 13.
        size_t fieldOffset = rowBytes;
        size_t fieldBytes = property.valueSize;
        if (property.property->isList)
        {
            checks.push_back({property.property, rowBytes, *property.expectedLength});
            fieldOffset += property.countSize;
            fieldBytes = size_t(*property.expectedLength) * property.valueSize;
            rowBytes += property.countSize;
        }
        // A property without sinks adds no copy, but its size still goes into rowBytes, so it is
        // stepped over.
        for (const Sink& sink : property.sinks)
            ops.push_back(
                {sink.request, fieldOffset, fieldBytes, sink.base + sink.offset, sink.rowBytes, property.valueSize});
        rowBytes += fieldBytes;
    }
    // Neighbouring fields that land next to each other in one block move as one group.
    std::sort(ops.begin(), ops.end(), [](const CopyOp& a, const CopyOp& b) {
        // std::less gives pointers a total order, which the sort needs. Within a request the ops
        // then stand in file order, so neighbours can be found by looking at the last one only.
        if (a.request != b.request)
            return std::less<const PlyRequest*>()(a.request, b.request);
        return a.src < b.src;
    });
    std::vector<CopyOp> merged;
    for (const CopyOp& op : ops)
    {
        if (!merged.empty())
        {
            CopyOp& last = merged.back();
            // Both source and target must touch. Floats x, y, z asked for in file order become one
            // group of 12 bytes; asked for as z, y, x they stay three groups, because their
            // targets run backwards.
            if (last.request == op.request && last.src + last.length == op.src && last.dst + last.length == op.dst)
            {
                last.length += op.length;
                continue;
            }
        }
        merged.push_back(op);
    }

    const uint64_t rows = plan.element->size;
    // A single group as wide as the file's row and as the block's row, with no counts to check,
    // means that both layouts are the same.
    if (merged.size() == 1 && checks.empty() && merged[0].length == rowBytes && merged[0].dstStride == rowBytes)
    {
        // The rows are the block: read straight into it, in chunks when their bytes need turning.
        const CopyOp& op = merged[0];
        // Bytes that need no turning go over in one copy. Otherwise each chunk is turned as soon
        // as it has arrived, and holds at least one row, because a row may be wider than
        // kBlockBytes.
        const uint64_t chunk = bigEndian ? std::max<size_t>(1, PlyByteSource::kBlockBytes / rowBytes) : rows;
        for (uint64_t first = 0; first < rows; first += chunk)
        {
            const uint64_t n = std::min(chunk, rows - first);
            source.CopyTo(op.dst + first * rowBytes, n * rowBytes);
            if (bigEndian)
                detail::SwapBytesInPlace(op.dst + first * rowBytes, n * rowBytes, op.valueSize);
        }
        return;
    }
    // The division gives 0 for a row wider than kBlockBytes, and the loop would then never move
    // on; hence at least one row.
    const size_t rowsPerBlock = std::max<size_t>(1, PlyByteSource::kBlockBytes / rowBytes);
    for (uint64_t first = 0; first < rows;)
    {
        const size_t n = size_t(std::min<uint64_t>(rowsPerBlock, rows - first));
        const uint8_t* block = source.Ensure(n * rowBytes);
        // All counts of the stretch are checked before any of it is copied. The offsets hold only
        // while each list has its hinted length, since another length would shift every field
        // behind it.
        for (const CountCheck& check : checks)
        {
            const Type countType = check.property->listType;
            for (size_t r = 0; r < n; ++r)
            {
                const int64_t length = detail::LoadCount(block + r * rowBytes + check.offset, countType, bigEndian);
                if (length < 0)
                    FailAt(*plan.element, first + r, *check.property, "negative list length");
                if (uint64_t(length) != check.expected)
                    FailLength(*plan.element, first + r, *check.property, length, check.expected);
            }
        }
        // Goes group by group over all n rows rather than row by row, so each group is one simple
        // loop with a single width.
        for (const CopyOp& op : merged)
        {
            uint8_t* dst = op.dst + first * op.dstStride;
            CopyRows(block + op.src, rowBytes, dst, op.dstStride, n, op.length);
            if (bigEndian)
                SwapRows(dst, op.dstStride, n, op.length, op.valueSize);
        }
        // The bytes are given up only now, because block is read until the last copy is done.
        source.Advance(n * rowBytes);
        first += n;
    }
}

// Rows whose lists vary in length: walked field by field.
void ReadVariableRows(PlyByteSource& source, const ElementPlan& plan, bool bigEndian)
{
    // Where the items of the current list go, one address per sink; it stands outside the loops so
    // that its memory is used again. Values are stored here in the byte order of the file, and
    // ReadElements turns the finished blocks.
    std::vector<uint8_t*> targets;
    for (uint64_t row = 0; row < plan.element->size; ++row)
    {
        for (const PropertyPlan& property : plan.properties)
        {
            const PlyProperty& info = *property.property;
            if (!info.isList)
            {
                const uint8_t* value = source.Ensure(property.valueSize);
                for (const Sink& sink : property.sinks)
                    std::memcpy(sink.base + row * sink.rowBytes + sink.offset, value, property.valueSize);
                source.Advance(property.valueSize);
                continue;
            }
            const int64_t length = detail::LoadCount(source.Ensure(property.countSize), info.listType, bigEndian);
            source.Advance(property.countSize);
            if (length < 0)
                FailAt(*plan.element, row, info, "negative list length");
            const uint64_t bytes = uint64_t(length) * property.valueSize;
            // Stands before the resize below, so that a false count cannot ask for more memory
            // than the file has bytes left.
            if (bytes > source.Remaining())
                FailAt(*plan.element, row, info,
                       "a list of " + std::to_string(length) + " items runs past the end of the file");
            // Must also come before the copy, because a hinted row has room for exactly that many
            // items.
            if (property.expectedLength && uint64_t(length) != *property.expectedLength)
                FailLength(*plan.element, row, info, length, *property.expectedLength);
            targets.clear();
            for (const Sink& sink : property.sinks)
            {
                if (sink.grown != nullptr)
                {
                    const size_t old = sink.grown->size();
                    sink.grown->resize(old + bytes);
                    sink.lengths->push_back(uint32_t(length));
                    // The address is taken after the resize, which may have moved the bytes of the
                    // vector.
                    targets.push_back(sink.grown->data() + old);
                }
                else
                {
                    targets.push_back(sink.base + row * sink.rowBytes);
                }
            }
            // An empty list has its length recorded above all the same; only the copy is left out.
            if (bytes == 0)
                continue;
            // The source gives its bytes once, to the first target; further requests for the same
            // list copy from there.
            source.CopyTo(targets.empty() ? nullptr : targets[0], bytes);
            for (size_t t = 1; t < targets.size(); ++t)
                std::memcpy(targets[t], targets[0], bytes);
        }
    }
}

// Bad text and bad size are kept apart for the message: for a UINT8, 3.5 is malformed and 300 is
// out of range.
enum class ParseResult
{
    Ok,
    Malformed,
    OutOfRange
};

// Takes the whole token or nothing: from_chars stops at the first character that does not fit, so
// for 12x it ends early and the token is refused. The value goes out by memcpy because out need
// not be aligned for T.
template <typename T>
ParseResult ParseInteger(std::string_view token, uint8_t* out)
{
    T value{};
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error == std::errc::result_out_of_range)
        return ParseResult::OutOfRange;
    if (error != std::errc() || end != token.data() + token.size())
        return ParseResult::Malformed;
    std::memcpy(out, &value, sizeof value);
    return ParseResult::Ok;
}

// As with integers, the whole token has to be used up, and out is written only on success.
template <typename T>
ParseResult ParseFloating(std::string_view token, uint8_t* out)
{
    T value{};
    const char* last = token.data() + token.size();
    auto [end, error] = std::from_chars(token.data(), last, value);
    // from_chars reports too small and too large alike and leaves value untouched, so the token is
    // read again in the widest type. For a float, 1e-50 turns out below 1 and becomes 0, while
    // 1e50 does not and stays out of range.
    if (error == std::errc::result_out_of_range && end == last)
    {
        // Values too small for T become zero or a subnormal, as a C parser would make them; values
        // too large are out of range.
        long double wide = 0;
        const auto [wideEnd, wideError] = std::from_chars(token.data(), last, wide);
        if (wideError == std::errc() && wideEnd == last && std::abs(wide) < 1)
        {
            value = T(wide);
            error = std::errc();
        }
    }
    if (error == std::errc::result_out_of_range)
        return ParseResult::OutOfRange;
    if (error != std::errc() || end != last)
        return ParseResult::Malformed;
    std::memcpy(out, &value, sizeof value);
    return ParseResult::Ok;
}

ParseResult ParseAsciiValue(std::string_view token, Type type, uint8_t* out)
{
    // from_chars accepts no plus sign, so a leading one is taken off. With a minus behind it the
    // token is left as it is, so that +-5 is refused and not read as -5.
    if (token.size() > 1 && token[0] == '+' && token[1] != '-')
        token.remove_prefix(1);
    switch (type)
    {
    case Type::INT8:
        return ParseInteger<int8_t>(token, out);
    case Type::UINT8:
        return ParseInteger<uint8_t>(token, out);
    case Type::INT16:
        return ParseInteger<int16_t>(token, out);
    case Type::UINT16:
        return ParseInteger<uint16_t>(token, out);
    case Type::INT32:
        return ParseInteger<int32_t>(token, out);
    case Type::UINT32:
        return ParseInteger<uint32_t>(token, out);
    case Type::FLOAT32:
        return ParseFloating<float>(token, out);
    case Type::FLOAT64:
        return ParseFloating<double>(token, out);
    case Type::INVALID:
        break;
    }
    return ParseResult::Malformed;
}

// Each row is read from its own line, as the format's reference reader reads it: words behind the
// row's values are ignored, a row that ends before its values is refused, empty lines are skipped.
class AsciiRowReader
{
public:
    // Both are kept as references and must outlive the reader.
    AsciiRowReader(PlyByteSource& source, const ElementPlan& plan) : source_(source), plan_(plan) {}

    void ReadRows()
    {
        for (row_ = 0; row_ < plan_.element->size; ++row_)
        {
            // The first value of a row may be looked for across line ends, which passes over empty
            // lines; once it is found, NextToken stays within the line.
            rowStarted_ = false;
            for (const PropertyPlan& property : plan_.properties)
            {
                if (property.property->isList)
                    ReadList(property);
                else
                    ReadScalar(property);
            }
            // Drops the words behind the last value, which would otherwise be taken for the start
            // of the next row.
            source_.SkipLine();
        }
    }

private:
    std::string_view NextToken(const PlyProperty& property)
    {
        std::string_view token;
        const bool found = rowStarted_ ? source_.NextTokenInLine(token) : source_.NextToken(token);
        if (!found)
            FailAt(*plan_.element, row_, property,
                   source_.Remaining() == 0 ? "the file ends before this value" : "the line ends before this value");
        rowStarted_ = true;
        return token;
    }

    void Parse(std::string_view token, Type type, const PlyProperty& property, uint8_t* out)
    {
        switch (ParseAsciiValue(token, type, out))
        {
        case ParseResult::Ok:
            return;
        case ParseResult::OutOfRange:
            FailAt(*plan_.element, row_, property,
                   "value '" + std::string(token) + "' is out of range for " + detail::TypeName(type));
        case ParseResult::Malformed: {
            // Appended rather than prefixed: GCC 12 at -O3 warns falsely on the insert that
            // const char* + std::string makes.
            std::string message(1, '\'');
            message.append(token).append("' is not a ").append(detail::TypeName(type)).append(" value");
            FailAt(*plan_.element, row_, property, message);
        }
        }
    }

    void ReadScalar(const PropertyPlan& property)
    {
        const std::string_view token = NextToken(*property.property);
        // The token has been consumed by now, which keeps the place in the row. A value that no
        // request wants is not parsed, so it need not even be a number.
        if (property.sinks.empty())
            return;
        // Eight bytes hold the widest type, FLOAT64.
        uint8_t value[8];
        Parse(token, property.property->propertyType, *property.property, value);
        for (const Sink& sink : property.sinks)
            std::memcpy(sink.base + row_ * sink.rowBytes + sink.offset, value, property.valueSize);
    }

    void ReadList(const PropertyPlan& property)
    {
        const PlyProperty& info = *property.property;
        uint8_t countBytes[8];
        // The count is parsed even when no request wants the list, because it tells how many words
        // belong to it.
        Parse(NextToken(info), info.listType, info, countBytes);
        // No turning here: Parse has stored the count in host order.
        const int64_t length = detail::LoadCount(countBytes, info.listType, false);
        if (length < 0)
            FailAt(*plan_.element, row_, info, "negative list length");
        // n items need at least n characters and n - 1 separators, so r bytes hold at most (r + 1)
        // / 2 items: five bytes can be 1 2 3 but have no room for a fourth. This also ends a huge
        // count before the loop starts.
        if (uint64_t(length) > (source_.Remaining() + 1) / 2)
            FailAt(*plan_.element, row_, info,
                   "a list of " + std::to_string(length) + " items runs past the end of the file");
        if (property.expectedLength && uint64_t(length) != *property.expectedLength)
            FailLength(*plan_.element, row_, info, length, *property.expectedLength);
        for (const Sink& sink : property.sinks)
        {
            // Done once per row, before the items, so that an empty list gets its entry too.
            if (sink.lengths != nullptr)
                sink.lengths->push_back(uint32_t(length));
        }
        for (int64_t item = 0; item < length; ++item)
        {
            const std::string_view token = NextToken(info);
            if (property.sinks.empty())
                continue;
            uint8_t value[8];
            Parse(token, info.propertyType, info, value);
            for (const Sink& sink : property.sinks)
            {
                // Gathered items are appended. Hinted ones have a fixed place in the row, with no
                // sink.offset to add, since a list leaves it at 0.
                if (sink.grown != nullptr)
                    sink.grown->insert(sink.grown->end(), value, value + property.valueSize);
                else
                    std::memcpy(sink.base + row_ * sink.rowBytes + size_t(item) * property.valueSize, value,
                                property.valueSize);
            }
        }
    }

    PlyByteSource& source_;
    const ElementPlan& plan_;
    uint64_t row_ = 0;
    bool rowStarted_ = false;
};

// ASCII bodies whose rows all hold a fixed number of values (scalars, and lists read with a size
// hint) are parsed by several threads at once: the body is cut at whitespace into parts, each part
// counts its values, and then each part parses its values knowing the index of its first one, and
// so the element, row and property of each. Anything unexpected (a value that does not parse, a
// list of another length, too few values, a row that is not one line of its values) answers false
// without a message: the caller then reads the body again in order, which reads rows of further
// words or stops with the exact message.
class ParallelAsciiReader
{
public:
    ParallelAsciiReader(const std::vector<ElementPlan>& plans, const uint8_t* body, size_t size)
        : plans_(plans), body_(body), size_(size)
    {
    }

    // Even a list that no request wants needs a hint, since a single list of unknown length would
    // hide the row and property of all values behind it. Sinks that gather are refused because
    // they append in row order, which parts running at once do not keep.
    static bool Suits(const std::vector<ElementPlan>& plans)
    {
        for (const ElementPlan& plan : plans)
            for (const PropertyPlan& property : plan.properties)
            {
                if (property.property->isList && !property.expectedLength)
                    return false;
                for (const Sink& sink : property.sinks)
                    if (sink.grown != nullptr || sink.lengths != nullptr)
                        return false;
            }
        return true;
    }

    // Every value has a fixed place in its block, so the parts can write in any order. When the
    // answer is false the blocks may be partly filled; the reading in order then writes all their
    // rows again.
    bool Read()
    {
        if (!LayOutSlots())
            return false;
        // hardware_concurrency may answer 0, which becomes one part.
        const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1u, 64u);
        std::vector<size_t> start(parts + 1, size_);
        start[0] = 0;
        for (unsigned k = 1; k < parts; ++k)
        {
            // A cut moves on to the next whitespace so that no value is split: 100 bytes in 4
            // parts aim at 25, 50 and 75. The max keeps the cuts in order when a long word carries
            // one of them past the next aim; the part between is then empty.
            size_t at = std::max(start[k - 1], size_ / parts * k);
            while (at < size_ && !IsAsciiSpace(body_[at]))
                ++at;
            start[k] = at;
        }
        // Each part writes only its own entry, first[k + 1], so the counting needs no lock.
        std::vector<uint64_t> first(parts + 1, 0);
        if (!RunParts(parts, [&](unsigned k) { first[k + 1] = CountValues(start[k], start[k + 1]); }))
            return false;
        // Running sums turn the counts into the index of each part's first value: counts of 5, 7
        // and 4 give 0, 5 and 12, with the total of 16 at the end.
        for (unsigned k = 0; k < parts; ++k)
            first[k + 1] += first[k];
        // Values beyond the last row are left alone, as the reading in order leaves them.
        if (first[parts] < totalValues_)
            return false;
        // It only goes from true to false, and the joins in RunParts put those writes before the
        // load below, so relaxed stores are enough.
        std::atomic<bool> sound{true};
        if (!RunParts(parts, [&](unsigned k) {
                if (!ParseValues(start[k], start[k + 1], first[k]))
                    sound.store(false, std::memory_order_relaxed);
            }))
            return false;
        return sound.load();
    }

private:
    // One value place of a row: the property, and the item of a list (kCount for its length).
    struct Slot
    {
        const PropertyPlan* property;
        uint64_t item;
    };
    // Item numbers stay below kMaxListSlots, so the two topmost values cannot be mistaken for one.
    static constexpr uint64_t kCount = std::numeric_limits<uint64_t>::max();
    static constexpr uint64_t kScalar = kCount - 1;
    static constexpr uint64_t kMaxListSlots = uint64_t(1) << 16;

    // Writes down one row of each element as slots and numbers the values of the whole body. For 8
    // vertices of 3 scalars, followed by faces of one list with a hint of 3, elementSlots_ becomes
    // 0, 3, 7 and elementFirstValue_ 0, 24.
    bool LayOutSlots()
    {
        for (const ElementPlan& plan : plans_)
        {
            elementFirstValue_.push_back(totalValues_);
            elementSlots_.push_back(slots_.size());
            for (const PropertyPlan& property : plan.properties)
            {
                if (!property.property->isList)
                {
                    slots_.push_back({&property, kScalar});
                    continue;
                }
                // Rows of very long lists are left to the reading in order rather than laid out.
                if (*property.expectedLength > kMaxListSlots)
                    return false;
                slots_.push_back({&property, kCount});
                for (uint64_t item = 0; item < *property.expectedLength; ++item)
                    slots_.push_back({&property, item});
            }
            const uint64_t perRow = slots_.size() - elementSlots_.back();
            // Asks by division whether the values of this element still fit on top of the total,
            // because the product itself could wrap.
            if (perRow != 0 && plan.element->size > (std::numeric_limits<uint64_t>::max() - totalValues_) / perRow)
                return false;
            totalValues_ += perRow * plan.element->size;
        }
        // The closing entry lets e + 1 be looked up for the last element as well.
        elementSlots_.push_back(slots_.size());
        return true;
    }

    // Runs part 0 on the calling thread and each other part on a thread of its own. The threads
    // hold part by reference, so they are joined before it goes out of scope.
    template <typename Part>
    static bool RunParts(unsigned parts, Part&& part)
    {
        std::vector<std::thread> threads;
        try
        {
            for (unsigned k = 1; k < parts; ++k)
                threads.emplace_back([&part, k] { part(k); });
        }
        catch (const std::system_error&)
        {
            // The threads already started have to be joined before the vector goes, since
            // destroying a joinable std::thread ends the program.
            for (std::thread& t : threads)
                t.join();
            return false;
        }
        part(0);
        for (std::thread& t : threads)
            t.join();
        return true;
    }

    uint64_t CountValues(size_t begin, size_t end) const
    {
        uint64_t count = 0;
        bool inValue = false;
        for (size_t i = begin; i < end; ++i)
        {
            const bool space = IsAsciiSpace(body_[i]);
            // Adds 1 where a value begins and nothing for its further characters. A part starts at
            // whitespace or at the start of the body, so no value is counted in two parts.
            count += !space && !inValue;
            inValue = !space;
        }
        return count;
    }

    // value comes in as the index of the part's first value within the whole body. Element, row
    // and slot are worked out from it once and then stepped along with each token.
    bool ParseValues(size_t begin, size_t end, uint64_t value) const
    {
        // The part lies wholly behind the last value that belongs to a row.
        if (value >= totalValues_)
            return true;
        // Finds the last element whose first value is not behind this one; the entries never
        // decrease, as the search requires.
        size_t e = static_cast<size_t>(std::upper_bound(elementFirstValue_.begin(), elementFirstValue_.end(), value) -
                                       elementFirstValue_.begin()) -
                   1;
        // Elements without values hold no text: the value lies in the next one with any.
        while (IsEmpty(e))
            ++e;
        uint64_t perRow = elementSlots_[e + 1] - elementSlots_[e];
        // With 4 slots in a row and a first value of 24, value 31 gives 7 / 4 = row 1 and 7 % 4 =
        // slot 3.
        uint64_t row = (value - elementFirstValue_[e]) / perRow;
        uint64_t slot = (value - elementFirstValue_[e]) % perRow;
        // Whether a line ends between the value before and the next; the space before the part's
        // first value may begin in an earlier part.
        bool lineBreak = false;
        // A cut can fall inside a run of whitespace. When a line end is followed by spaces and the
        // cut lies on one of these, the line end is in the earlier part and is seen only by
        // looking back.
        for (size_t b = begin; b > 0 && IsAsciiSpace(body_[b - 1]); --b)
            lineBreak |= IsAsciiLineBreak(body_[b - 1]);
        size_t i = begin;
        while (value < totalValues_)
        {
            // A class other than 0 is passed over as whitespace, and one above 1 counts as a line
            // end.
            for (uint8_t c; i < end && (c = kAsciiClasses.of[body_[i]]) != 0; ++i)
                lineBreak |= c > 1;
            if (i == end)
                return true;
            // A row takes one line: a line ends before each row and inside none.
            if (value != 0 && lineBreak != (slot == 0))
                return false;
            // Starts afresh for the gap behind this value. The very first value of the body is not
            // held to the test above, because no line has to end before it.
            lineBreak = false;
            const size_t tokenStart = i;
            while (i < end && !IsAsciiSpace(body_[i]))
                ++i;
            // A word this long is left to the reading in order.
            if (i - tokenStart > PlyByteSource::kMaxToken)
                return false;
            const std::string_view token(reinterpret_cast<const char*>(body_ + tokenStart), i - tokenStart);
            if (!Store(slots_[elementSlots_[e] + slot], row, token))
                return false;
            ++value;
            if (++slot == perRow)
            {
                slot = 0;
                // Goes on to the next element only while values remain. That also means an element
                // with values must follow, so the loop below comes to an end.
                if (++row == plans_[e].element->size && value < totalValues_)
                {
                    do
                        ++e;
                    while (IsEmpty(e));
                    perRow = elementSlots_[e + 1] - elementSlots_[e];
                    row = 0;
                }
            }
        }
        return true;
    }

    bool IsEmpty(size_t e) const { return elementSlots_[e + 1] == elementSlots_[e] || plans_[e].element->size == 0; }

    // Called by several threads at once without a lock: each value has its own index and so its
    // own bytes in the blocks.
    static bool Store(const Slot& slot, uint64_t row, std::string_view token)
    {
        const PropertyPlan& property = *slot.property;
        uint8_t value[8];
        if (slot.item == kCount)
        {
            // The count is checked but not stored. If it differed from the hint, the index of
            // every value behind it would point to the wrong slot.
            if (ParseAsciiValue(token, property.property->listType, value) != ParseResult::Ok)
                return false;
            const int64_t length = detail::LoadCount(value, property.property->listType, false);
            return length >= 0 && uint64_t(length) == *property.expectedLength;
        }
        if (property.sinks.empty())
            return true;
        if (ParseAsciiValue(token, property.property->propertyType, value) != ParseResult::Ok)
            return false;
        // A scalar is placed by the offset of its sink, a list item by its number: item 2 of a
        // list of 4-byte items lies 8 bytes into the row.
        const size_t at = slot.item == kScalar ? 0 : size_t(slot.item) * property.valueSize;
        for (const Sink& sink : property.sinks)
            std::memcpy(sink.base + row * sink.rowBytes + (slot.item == kScalar ? sink.offset : at), value,
                        property.valueSize);
        return true;
    }

    // The slots point into these plans, which have to stay in place while the reader is used.
    const std::vector<ElementPlan>& plans_;
    const uint8_t* body_;
    size_t size_;
    std::vector<Slot> slots_;
    std::vector<size_t> elementSlots_;        // per element its first slot, then the end
    std::vector<uint64_t> elementFirstValue_; // per element the index of its first value
    uint64_t totalValues_ = 0;
};

// A stream over bytes already in memory, for bodies of streams that cannot tell their length.
class MemoryStreamBuffer : public std::streambuf
{
public:
    // Sets only the area to read from and neither copies nor owns the bytes, which must outlive
    // the buffer. It adds no seeking, so the size has to be passed along separately to whoever
    // reads it.
    MemoryStreamBuffer(char* bytes, size_t size) { setg(bytes, bytes, bytes + size); }
};

// Measures by going to the end and back, so on success the stream stands where it stood before.
// tellg answers -1 for a stream that cannot tell its place, such as one over a pipe.
std::optional<uint64_t> BytesLeftInStream(std::istream& is)
{
    const std::istream::pos_type start = is.tellg();
    if (start == std::istream::pos_type(-1))
        return std::nullopt;
    is.seekg(0, std::ios::end);
    const std::istream::pos_type end = is.tellg();
    is.seekg(start);
    if (end == std::istream::pos_type(-1) || !is || end < start)
    {
        // A failed seek leaves the stream in a failed state in which nothing more could be read,
        // so that is cleared before going back to the start.
        is.clear();
        is.seekg(start);
        return std::nullopt;
    }
    return uint64_t(end - start);
}

std::string ReadAllOf(std::istream& is)
{
    std::string bytes;
    constexpr size_t kChunk = size_t(1) << 20;
    // The last read falls short, which sets the fail bit and ends the loop; gcount cuts the string
    // to the bytes that came. If the data ends just at a chunk's edge, one more read brings 0
    // bytes.
    while (is)
    {
        const size_t old = bytes.size();
        bytes.resize(old + kChunk);
        is.read(bytes.data() + old, std::streamsize(kChunk));
        bytes.resize(old + size_t(is.gcount()));
    }
    return bytes;
}

// ASCII bodies from this size on are parsed in parallel when their rows allow it.
constexpr uint64_t kParallelAsciiBytes = uint64_t(4) << 20;

void ReadElements(std::istream& is, uint64_t bodyBytes, PlyFile::PlyFileImpl& file)
{
    // One entry per request, though only lists without a hint fill theirs. The sinks point to
    // these entries, so the vector must keep its size.
    std::vector<GrownList> grown(file.requests.size());
    std::vector<ElementPlan> plans = MakePlans(file, grown);
    const bool binary = file.format != PlyFormat::Ascii;
    const bool bigEndian = file.format == PlyFormat::BinaryBigEndian;
    // Comes before the allocation, so that a short file whose header declares huge counts is
    // refused without memory being set aside for them.
    CheckBodyCanHoldHeader(plans, binary, bodyBytes);
    AllocateBlocks(file.requests, plans);

    // Large ASCII bodies of fixed rows are read into memory and parsed in parallel; when that
    // meets anything unexpected they are read in order from the same bytes.
    Buffer asciiBody;
    size_t asciiSize = 0;
    std::optional<MemoryStreamBuffer> asciiBuffer;
    std::optional<std::istream> asciiStream;
    bool parsed = false;
    if (!binary && bodyBytes >= kParallelAsciiBytes && ParallelAsciiReader::Suits(plans))
    {
        asciiBody = Buffer(static_cast<size_t>(bodyBytes));
        char* text = reinterpret_cast<char*>(asciiBody.get());
        // This uses up the stream, so a later reading in order has to come from asciiBody.
        is.read(text, std::streamsize(bodyBytes));
        asciiSize = static_cast<size_t>(is.gcount());
        parsed = ParallelAsciiReader(plans, asciiBody.get_const(), asciiSize).Read();
        asciiBuffer.emplace(text, asciiSize);
        asciiStream.emplace(&*asciiBuffer);
    }
    std::vector<bool> swapAfterwards(plans.size(), false); // fixed rows turn their bytes as they go
    if (!parsed)
    {
        // Takes the copy in memory if there is one, with the number of bytes that were really
        // read.
        PlyByteSource source(asciiStream ? *asciiStream : is, asciiStream ? asciiSize : bodyBytes);
        for (const ElementPlan& plan : plans)
        {
            // Nothing of such an element is to be read. ReadFixedRows also relies on this, as it
            // divides by the row size, which would be 0 without properties.
            if (plan.properties.empty() || plan.element->size == 0)
                continue;
            if (!binary)
            {
                AsciiRowReader(source, plan).ReadRows();
                continue;
            }
            if (HasFixedRows(plan))
            {
                ReadFixedRows(source, plan, bigEndian);
            }
            else
            {
                ReadVariableRows(source, plan, bigEndian);
                // The distance from the start of the vector is the index of the plan, which
                // matches request.element below.
                swapAfterwards[size_t(&plan - plans.data())] = bigEndian;
            }
        }
    }

    for (size_t r = 0; r < file.requests.size(); ++r)
    {
        PlyData& data = *file.requests[r].data;
        if (data.isList && file.requests[r].listSizeHint == 0)
        {
            // The size is known only now that all rows are read. It is 0 when every list was
            // empty, and the copy is then left out.
            data.buffer = Buffer(grown[r].bytes.size());
            if (!grown[r].bytes.empty())
                std::memcpy(data.buffer.get(), grown[r].bytes.data(), grown[r].bytes.size());
            data.listLengths = std::move(grown[r].lengths);
        }
        // Comes after the gathered bytes are in place, since they need turning too. The block is
        // turned in one go because its values all have the size of data.t.
        if (swapAfterwards[file.requests[r].element])
            detail::SwapBytesInPlace(data.buffer.get(), data.buffer.size_bytes(), detail::TypeSize(data.t));
    }
}

} // namespace

// Fills all requests, or empties them all when anything throws and passes the exception on, so
// that no half-read block is left for the caller to use.
void ReadPlyBody(std::istream& is, PlyFile::PlyFileImpl& file)
{
    try
    {
        if (const std::optional<uint64_t> bodyBytes = BytesLeftInStream(is))
        {
            ReadElements(is, *bodyBytes, file);
        }
        else
        {
            // The checks against the header need a length, so a stream that cannot tell its own is
            // read whole first. body must outlive buffer and memory, which read straight from its
            // bytes.
            std::string body = ReadAllOf(is);
            MemoryStreamBuffer buffer(body.data(), body.size());
            std::istream memory(&buffer);
            ReadElements(memory, body.size(), file);
        }
    }
    catch (...)
    {
        for (PlyRequest& request : file.requests)
        {
            request.data->buffer = Buffer();
            request.data->count = 0;
            request.data->listLengths.clear();
        }
        throw;
    }
}

} // namespace tinyply
