// PLY (polygon file format) reader and writer with the interface of the tinyply library.
//
// Reading: construct a PlyFile, call parse_header(stream), ask for property groups with
// request_properties_from_element(...) (each answer is a PlyData block filled later), then call
// read(stream) once. Writing: add property groups with add_properties_to_element(...), push comments
// into get_comments(), then call write(stream, isBinary).
//
// Errors are exceptions (std::exception family), never crashes: files come from anywhere.
// - parse_header throws std::runtime_error for a malformed header (no "ply" line, unknown keyword,
//   unknown type, bad count, missing "end_header", ...). After such a failure, requests and read throw.
// - request_properties_from_element throws std::invalid_argument when the element or one of the
//   properties is not in the header, when the keys are empty, when the properties differ in type, or
//   when a list property is asked together with another property. std::logic_error after read().
// - read throws std::runtime_error when the body is truncated, when the header declares more data than
//   the rest of the stream can hold (checked before any block is allocated), when a list count is
//   negative or runs past the end, or when an ASCII value is malformed or out of range for its type
//   or an ASCII row's line ends before its values.
//   When read throws, every requested block is left empty (count 0, no bytes).
//
// Lists. A request for a list property yields the items of all rows flattened, in the list's item
// type; count is the number of rows. The size hint matters only for lists, and requests of one list
// must agree on it.
// - With a size hint h > 0 the caller promises that every list holds exactly h items: the block then
//   holds count * h items and read() throws when any row's list has another length. A reader that
//   copies count * h items therefore never meets a shifted or short block.
// - With hint 0 lists may vary in length: the block holds all items flattened and listLengths holds
//   each row's item count (count entries, summing to the number of items).
//
// Bodies: ASCII (numbers parsed in the C locale; each row read from its own line, words behind its
// values ignored and empty lines skipped), binary little-endian and binary big-endian (values
// converted to host order). Binary bodies are read in large blocks straight into the blocks; rows of
// fixed size are copied field group by field group, not value by value.
//
// Writing keeps pointers, not copies: the arrays given to add_properties_to_element must stay valid
// and unchanged until write() returns. write() reports a failing stream through the stream's state
// (it stops at the first failure); binary output is little-endian.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace tinyply
{

static_assert(std::endian::native == std::endian::little, "the PLY layer assumes a little-endian host");

enum class Type : uint8_t
{
    INVALID,
    INT8,
    UINT8,
    INT16,
    UINT16,
    INT32,
    UINT32,
    FLOAT32,
    FLOAT64
};

// Size in bytes and the PLY header name of each type (INVALID: 0 and "INVALID").
struct PropertyInfo
{
    int stride = 0;
    std::string str;
};
// A function-local table rather than a global object: a program and an add-in module that both
// carry this library then share one table, built and destroyed once.
const std::map<Type, PropertyInfo>& PropertyTable();

// An owned byte block.
class Buffer
{
public:
    Buffer() = default;
    // Uninitialised block of size bytes.
    explicit Buffer(size_t size);

    uint8_t* get() { return data_.get(); }
    const uint8_t* get_const() const { return data_.get(); }
    size_t size_bytes() const { return size_; }

private:
    struct Free
    {
        void operator()(uint8_t* p) const noexcept;
    };
    std::unique_ptr<uint8_t[], Free> data_;
    size_t size_ = 0;
};

// One requested property group. Rows of several properties are interleaved in the requested order.
struct PlyData
{
    Type t = Type::INVALID;
    Buffer buffer;
    size_t count = 0;
    bool isList = false;
    // Items per row, only for list requests without a size hint.
    std::vector<uint32_t> listLengths;
};

struct PlyProperty
{
    PlyProperty() = default;
    PlyProperty(Type type, const std::string& name) : name(name), propertyType(type) {}
    PlyProperty(Type listType, Type itemType, const std::string& name, size_t listCount)
        : name(name), propertyType(itemType), isList(true), listType(listType), listCount(listCount)
    {
    }
    std::string name;
    Type propertyType = Type::INVALID; // the item type for a list
    bool isList = false;
    Type listType = Type::INVALID; // the type of a list's count
    size_t listCount = 0;          // items per row of a written list; 0 for lists read from a file
};

struct PlyElement
{
    PlyElement() = default;
    PlyElement(const std::string& name, size_t count) : name(name), size(count) {}
    std::string name;
    size_t size = 0;
    std::vector<PlyProperty> properties;
};

class PlyFile
{
public:
    PlyFile();
    ~PlyFile();
    PlyFile(PlyFile&&) noexcept;
    PlyFile& operator=(PlyFile&&) noexcept;
    PlyFile(const PlyFile&) = delete;
    PlyFile& operator=(const PlyFile&) = delete;

    // Reads the header; the stream is left at the first byte of the body. Returns true or throws.
    bool parse_header(std::istream& is);

    // Fills every requested block from the body. Call once, after the requests.
    void read(std::istream& is);

    // Writes the header (format, comments, obj_info, elements in the order added) and the body.
    void write(std::ostream& os, bool isBinary);

    std::vector<PlyElement> get_elements() const;
    std::vector<std::string> get_info() const;
    // Header comments without the "comment " keyword; push to it to add comments to a written file.
    std::vector<std::string>& get_comments();
    bool is_binary_file() const;
    bool is_binary_little_endian_file() const;

    // Asks for properties of one element, all of one type. The block is filled by read().
    std::shared_ptr<PlyData> request_properties_from_element(const std::string& elementKey,
                                                             const std::vector<std::string> propertyKeys,
                                                             const uint32_t list_size_hint = 0);

    // Adds properties to an element for writing; the element is created with count rows if new, and
    // must have count rows if it exists. listType INVALID: data holds count rows of the keys' values,
    // interleaved, of type. Otherwise one key, a list: data holds count rows of listCount items of
    // type, and listCount must fit listType (an integer type). Throws std::invalid_argument.
    void add_properties_to_element(const std::string& elementKey, const std::vector<std::string> propertyKeys,
                                   const Type type, const size_t count, const uint8_t* data, const Type listType,
                                   const size_t listCount);

    struct PlyFileImpl;

private:
    std::unique_ptr<PlyFileImpl> impl;
};

} // namespace tinyply
