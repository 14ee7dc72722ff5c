/*
 * Implements the public PlyFile interface as a small state machine around the parser, body reader
 * and writer. Reading moves the state from Fresh through HeaderParsed to BodyRead, and requests
 * are accepted only in HeaderParsed; adding properties moves it from Fresh to Writing, which shuts
 * out reading. Requests and written groups refer to elements and properties by index, so they are
 * resolved and checked here before the reader or writer sees them. Buffer supplies the raw memory,
 * tuned for large blocks.
 */
#include "platform/ply/tinyply.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <new>
#include <stdexcept>

#include <sys/mman.h>

#include "platform/ply/plybodyreader.h"
#include "platform/ply/plybodywriter.h"
#include "platform/ply/plyfileimpl.h"
#include "platform/ply/plyheaderparser.h"
#include "platform/ply/plytypes.h"

namespace tinyply
{

// Built on the first call. The sizes and names repeat those of TypeSize and TypeName in plytypes,
// so a change to a type must be made in both places.
const std::map<Type, PropertyInfo>& PropertyTable()
{
    static const std::map<Type, PropertyInfo> table = {
        {Type::INT8, {1, "char"}},     {Type::UINT8, {1, "uchar"}},    {Type::INT16, {2, "short"}},
        {Type::UINT16, {2, "ushort"}}, {Type::INT32, {4, "int"}},      {Type::UINT32, {4, "uint"}},
        {Type::FLOAT32, {4, "float"}}, {Type::FLOAT64, {8, "double"}}, {Type::INVALID, {0, "INVALID"}},
    };
    return table;
}

namespace
{
// Blocks from this size on are backed by 2 MiB pages where the kernel offers them: mapping and
// later freeing hundreds of megabytes in 4 KiB pages costs about as much as reading the file.
constexpr size_t kHugePage = size_t(2) << 20;

// Returns memory that std::free can release, or throws std::bad_alloc. From 4 MiB on, the block is
// aligned to 2 MiB and its size rounded up to a multiple of that, as aligned_alloc expects: 5 MiB
// becomes 6 MiB. A size of 0 still allocates one byte, so a null pointer can only mean failure.
uint8_t* AllocateBlock(size_t size)
{
    // Keeps the rounding below from wrapping around to a tiny allocation.
    if (size > std::numeric_limits<size_t>::max() - kHugePage)
        throw std::bad_alloc();
    const bool huge = size >= 2 * kHugePage;
    void* p = huge ? std::aligned_alloc(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage)
                   : std::malloc(std::max<size_t>(size, 1));
    if (!p)
        throw std::bad_alloc();
    // Must precede the first touch of the pages, since the hint guides how they are mapped. The
    // result is ignored because the block works without huge pages too.
    if (huge)
        ::madvise(p, size, MADV_HUGEPAGE);
    return static_cast<uint8_t*>(p);
}
} // namespace

// Both malloc and aligned_alloc memory is released by free; the default deleter of unique_ptr
// would use delete[] instead.
void Buffer::Free::operator()(uint8_t* p) const noexcept { std::free(p); }

Buffer::Buffer(size_t size) : data_(AllocateBlock(size)), size_(size)
{
    // The block is about to be filled from the file: its pages are mapped in one call rather than
    // one fault a page (only advice; ignored where the kernel does not offer it).
    constexpr std::uintptr_t kPage = 4096;
    // The start is rounded up and the end down, because madvise needs a page-aligned start and
    // only whole pages inside the block are wanted. A block at 0x1010 of 0x2000 bytes gives 0x2000
    // to 0x3000, one page.
    const auto first = (reinterpret_cast<std::uintptr_t>(data_.get()) + kPage - 1) & ~(kPage - 1);
    const auto last = (reinterpret_cast<std::uintptr_t>(data_.get()) + size) & ~(kPage - 1);
    // A small block may contain no whole page; last can then lie below first, and the unsigned
    // difference would wrap.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
}

PlyFile::PlyFile() : impl(std::make_unique<PlyFileImpl>()) {}
// The destructor and moves are defined here, where PlyFileImpl is complete, because unique_ptr
// needs the full type to delete it. A moved-from file has a null impl and can only be assigned to
// or destroyed.
PlyFile::~PlyFile() = default;
PlyFile::PlyFile(PlyFile&&) noexcept = default;
PlyFile& PlyFile::operator=(PlyFile&&) noexcept = default;

bool PlyFile::parse_header(std::istream& is)
{
    if (impl->state != PlyFileImpl::State::Fresh)
        throw std::logic_error("tinyply: parse_header on a file that was already parsed or written");
    // Set before parsing so that an exception leaves the file in HeaderFailed, where requests,
    // read, write and a second parse are all refused.
    impl->state = PlyFileImpl::State::HeaderFailed;
    ParsePlyHeader(is, *impl);
    impl->state = PlyFileImpl::State::HeaderParsed;
    return true;
}

void PlyFile::read(std::istream& is)
{
    if (impl->state != PlyFileImpl::State::HeaderParsed)
        throw std::logic_error("tinyply: read needs a successfully parsed header and may be called once");
    // Changed before the body is read, so a read that throws cannot be repeated on a stream
    // already partly consumed.
    impl->state = PlyFileImpl::State::BodyRead;
    ReadPlyBody(is, *impl);
}

void PlyFile::write(std::ostream& os, bool isBinary)
{
    // Fresh is accepted as well, so a file without any elements can be written.
    if (impl->state != PlyFileImpl::State::Fresh && impl->state != PlyFileImpl::State::Writing)
        throw std::logic_error("tinyply: a file that was read cannot be written");
    WritePlyFile(os, isBinary, *impl);
}

std::vector<PlyElement> PlyFile::get_elements() const { return impl->elements; }

std::vector<std::string> PlyFile::get_info() const { return impl->objInfo; }

// The reference points into the heap-allocated impl, so it stays valid when the PlyFile is moved,
// until that impl is destroyed.
std::vector<std::string>& PlyFile::get_comments() { return impl->comments; }

bool PlyFile::is_binary_file() const
{
    return impl->format == PlyFormat::BinaryLittleEndian || impl->format == PlyFormat::BinaryBigEndian;
}

bool PlyFile::is_binary_little_endian_file() const { return impl->format == PlyFormat::BinaryLittleEndian; }

std::shared_ptr<PlyData> PlyFile::request_properties_from_element(const std::string& elementKey,
                                                                  const std::vector<std::string> propertyKeys,
                                                                  const uint32_t list_size_hint)
{
    if (impl->state != PlyFileImpl::State::HeaderParsed)
        throw std::logic_error("tinyply: requests need a successfully parsed header and come before read");
    if (propertyKeys.empty())
        throw std::invalid_argument("tinyply: a request needs at least one property key");

    PlyRequest request;
    // The element count serves as the "not found" value; index below uses the property count the
    // same way. If names repeat, the first match wins.
    request.element = impl->elements.size();
    for (size_t e = 0; e < impl->elements.size(); ++e)
    {
        if (impl->elements[e].name == elementKey)
        {
            request.element = e;
            break;
        }
    }
    if (request.element == impl->elements.size())
        throw std::invalid_argument("tinyply: element '" + elementKey + "' is not in the header");
    const PlyElement& element = impl->elements[request.element];

    for (const std::string& key : propertyKeys)
    {
        size_t index = element.properties.size();
        for (size_t p = 0; p < element.properties.size(); ++p)
        {
            if (element.properties[p].name == key)
            {
                index = p;
                break;
            }
        }
        if (index == element.properties.size())
            throw std::invalid_argument("tinyply: property '" + key + "' of element '" + elementKey +
                                        "' is not in the header");
        // Indices keep the order of the keys, not of the header: with properties x, y, z, the keys
        // {z, x} give {2, 0}.
        request.properties.push_back(index);
    }
    const PlyProperty& first = element.properties[request.properties.front()];
    for (size_t index : request.properties)
    {
        const PlyProperty& property = element.properties[index];
        if (property.propertyType != first.propertyType)
            throw std::invalid_argument("tinyply: the properties of one request of element '" + elementKey +
                                        "' must share one type");
        // Needed besides the type check, since a list and a scalar can share an item type, for
        // example a float list and a float.
        if (property.isList && request.properties.size() > 1)
            throw std::invalid_argument("tinyply: list property '" + property.name + "' must be requested alone");
    }
    // Two non-zero hints for the same list must agree: 3 and 4 clash, while 3 and 0 may stand side
    // by side. For scalar properties the hint is dropped.
    if (first.isList)
    {
        request.listSizeHint = list_size_hint;
        for (const PlyRequest& other : impl->requests)
        {
            if (other.element == request.element && other.properties == request.properties && other.listSizeHint != 0 &&
                list_size_hint != 0 && other.listSizeHint != list_size_hint)
                throw std::invalid_argument("tinyply: list property '" + first.name +
                                            "' was already requested with another size hint");
        }
    }
    // Nothing is recorded until all checks have passed, so a rejected request leaves the file
    // unchanged. The caller and the stored request share this one block, which is how read can
    // fill it later.
    request.data = std::make_shared<PlyData>();
    request.data->t = first.propertyType;
    request.data->isList = first.isList;
    impl->requests.push_back(request);
    return request.data;
}

void PlyFile::add_properties_to_element(const std::string& elementKey, const std::vector<std::string> propertyKeys,
                                        const Type type, const size_t count, const uint8_t* data, const Type listType,
                                        const size_t listCount)
{
    if (impl->state != PlyFileImpl::State::Fresh && impl->state != PlyFileImpl::State::Writing)
        throw std::logic_error("tinyply: properties can only be added to a file that is being written");
    if (propertyKeys.empty())
        throw std::invalid_argument("tinyply: adding properties needs at least one key");
    if (type == Type::INVALID)
        throw std::invalid_argument("tinyply: invalid property type");
    // INVALID as listType marks scalar properties; listCount is then ignored.
    const bool isList = listType != Type::INVALID;
    if (isList)
    {
        if (!detail::IsIntegerType(listType))
            throw std::invalid_argument("tinyply: the count type of a list must be an integer type");
        if (propertyKeys.size() != 1)
            throw std::invalid_argument("tinyply: a list property is added alone");
        // For a uchar count, 255 items pass and 256 are refused.
        if (listCount > detail::MaxCountOfType(listType))
            throw std::invalid_argument("tinyply: list count " + std::to_string(listCount) + " does not fit type " +
                                        detail::TypeName(listType));
    }
    const size_t valuesPerRow = isList ? listCount : propertyKeys.size();
    size_t bytes = 0;
    // Both products are checked for overflow. Three float keys with 100 rows give 100 * 3 = 300
    // values, then 300 * 4 = 1200 bytes.
    if (__builtin_mul_overflow(count, valuesPerRow, &bytes) ||
        __builtin_mul_overflow(bytes, detail::TypeSize(type), &bytes))
        throw std::invalid_argument("tinyply: the property array of element '" + elementKey + "' is too large");
    // A null pointer is accepted when there is nothing to store, as with zero rows or empty lists.
    if (bytes > 0 && data == nullptr)
        throw std::invalid_argument("tinyply: no data for element '" + elementKey + "'");

    // Repeats among the new keys are caught here, because the later check compares only with
    // properties the element already has.
    for (size_t k = 0; k < propertyKeys.size(); ++k)
    {
        for (size_t j = 0; j < k; ++j)
        {
            if (propertyKeys[j] == propertyKeys[k])
                throw std::invalid_argument("tinyply: property '" + propertyKeys[k] + "' given twice");
        }
    }
    size_t e = 0;
    while (e < impl->elements.size() && impl->elements[e].name != elementKey)
        ++e;
    // A newly created element has the right row count and no properties, so the two checks below
    // can fail only for an existing one. Their exceptions therefore never leave an empty element
    // behind.
    if (e == impl->elements.size())
        impl->elements.emplace_back(elementKey, count);
    PlyElement& element = impl->elements[e];
    if (element.size != count)
        throw std::invalid_argument("tinyply: element '" + elementKey + "' has " + std::to_string(element.size) +
                                    " rows, not " + std::to_string(count));
    for (const std::string& key : propertyKeys)
    {
        for (const PlyProperty& property : element.properties)
        {
            if (property.name == key)
                throw std::invalid_argument("tinyply: element '" + elementKey + "' already has property '" + key + "'");
        }
    }

    PlyWrittenGroup group;
    group.element = e;
    // Must be taken before the properties are appended: adding nx, ny, nz after x, y, z gives
    // first 3 and count 3.
    group.firstProperty = element.properties.size();
    group.propertyCount = propertyKeys.size();
    group.data = data;
    for (const std::string& key : propertyKeys)
    {
        if (isList)
            element.properties.emplace_back(listType, type, key, listCount);
        else
            element.properties.emplace_back(type, key);
    }
    impl->groups.push_back(group);
    // Set last, so a refused first call leaves the file Fresh.
    impl->state = PlyFileImpl::State::Writing;
}

} // namespace tinyply
