/*
 * Turns bodies into one self-describing byte block and back. Writing puts down a fixed header,
 * then a length, checksum and shape record per accepted body, and fills in the body count last.
 * Reading walks the same layout with a running offset, testing each length before the bytes it
 * covers are touched and each checksum before OCCT parses them. Each decoded shape must also pass
 * a write and read round trip. Failures after that point go through one helper that empties the
 * output, so a caller gets all the bodies or none.
 */
#include "platform/host/geometry/step/bodyserializer.h"

#include "platform/win32/registrystore.h"

#include <BinTools.hxx>
#include <Standard_Failure.hxx>

#include <cstring>
#include <sstream>

namespace
{
// Exactly eight characters with no terminating zero, so sizeof Magic is the number of bytes
// written and compared.
constexpr char Magic[8] = {'Z', 'D', 'B', 'O', 'D', 'I', 'E', 'S'};
constexpr std::uint32_t Version = 1;
// 16 is 8 bytes of magic, 4 of version and 4 of count; 12 is an 8-byte length and a 4-byte
// checksum. Both must change together with the Put calls and the fixed offsets used when reading.
constexpr std::size_t HeaderBytes = 16, BodyHeaderBytes = 12;

// Writes the lowest byte first whatever the machine's own byte order: 0x01020304 as a u32 gives 04
// 03 02 01. Widening to 64 bits first keeps every shift within the width of the shifted type.
template <typename T>
void Put(std::vector<std::uint8_t>& out, T value)
{
    for (std::size_t i = 0; i < sizeof(T); ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint64_t>(value) >> (8 * i)));
}

// The reverse of Put. The caller must have checked that sizeof(T) bytes are readable at the
// address; no alignment is needed, as it reads single bytes.
template <typename T>
T Get(const std::uint8_t* at)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        v |= static_cast<std::uint64_t>(at[i]) << (8 * i);
    return static_cast<T>(v);
}

// Drops the bodies decoded so far, so a failure at the third body does not hand out the first two.
bool Fail(std::vector<CComPtr<IBody2>>& bodies, std::string* error, const char* reason)
{
    bodies.clear();
    if (error)
        *error = reason;
    return false;
}

// OCCT's binary shape form; false for bytes it cannot read whole.
bool ReadShape(const std::string& bytes, TopoDS_Shape& shape)
{
    try
    {
        std::istringstream stream(bytes, std::ios::binary);
        BinTools::Read(shape, stream);
        // bad() does not look at the end-of-file flag, so a shape that ends exactly with its bytes
        // is accepted.
        return !stream.bad() && !shape.IsNull();
    }
    catch (const Standard_Failure&)
    {
        return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
}
} // namespace

std::vector<std::uint8_t> SerializeBodies(const std::vector<CComPtr<IBody2>>& bodies)
{
    std::vector<std::uint8_t> out(Magic, Magic + sizeof Magic);
    Put<std::uint32_t>(out, Version);
    // The count's offset, 12. The number is not known yet, because objects that are not this
    // host's are skipped below.
    const std::size_t countAt = out.size();
    Put<std::uint32_t>(out, 0);
    std::uint32_t count = 0;
    for (IBody2* b : bodies)
    {
        const cBody* body = cBody::FromInterface(b);
        if (!body)
            continue;
        std::ostringstream stream(std::ios::binary);
        // The two false arguments leave out triangulations and normals: only the exact geometry is
        // stored.
        BinTools::Write(body->Shape(), stream, false, false, BinTools_FormatVersion_CURRENT);
        const std::string bytes = stream.str();
        Put<std::uint64_t>(out, bytes.size());
        Put<std::uint32_t>(out,
                           cRegistryStore::Crc32(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        out.insert(out.end(), bytes.begin(), bytes.end());
        ++count;
    }
    // Overwrites the zero placeholder in Put's byte order. With three bodies given and one skipped
    // it becomes 2; an empty list leaves a valid 16-byte stream.
    for (std::size_t i = 0; i < 4; ++i)
        out[countAt + i] = static_cast<std::uint8_t>(count >> (8 * i));
    return out;
}

bool DeserializeBodies(const std::uint8_t* data, std::size_t size, std::vector<CComPtr<IBody2>>& bodies,
                       std::string* error)
{
    bodies.clear();
    if (!data || size < HeaderBytes || std::memcmp(data, Magic, sizeof Magic) != 0)
        return Fail(bodies, error, "not a body stream");
    if (Get<std::uint32_t>(data + 8) != Version)
        return Fail(bodies, error, "a body stream of another version");
    // For 40 bytes, (40 - 16) / 12 allows at most 2 bodies. Dividing avoids a product that could
    // overflow.
    const std::uint32_t count = Get<std::uint32_t>(data + 12);
    // Every body takes at least its own header: a count beyond that is damage.
    if (count > (size - HeaderBytes) / BodyHeaderBytes)
        return Fail(bodies, error, "the body count runs past the end");
    std::size_t at = HeaderBytes;
    for (std::uint32_t i = 0; i < count; ++i)
    {
        // The offset never passes size, so this unsigned subtraction cannot wrap.
        if (size - at < BodyHeaderBytes)
            return Fail(bodies, error, "a body header runs past the end");
        const std::uint64_t length = Get<std::uint64_t>(data + at);
        const std::uint32_t crc = Get<std::uint32_t>(data + at + 8);
        at += BodyHeaderBytes;
        // Compared with what remains rather than added to the offset, since a huge 64-bit length
        // could wrap the sum. The checksum below reads this many bytes, so this test has to come
        // first.
        if (length > size - at)
            return Fail(bodies, error, "a body runs past the end");
        if (cRegistryStore::Crc32(data + at, length) != crc)
            return Fail(bodies, error, "a body's checksum does not match");
        TopoDS_Shape shape;
        if (!ReadShape(std::string(reinterpret_cast<const char*>(data + at), length), shape))
            return Fail(bodies, error, "a body's shape cannot be read");
        // A shape that OCCT read from damaged bytes may not survive its own writer; one that could not
        // be saved again would be lost with the next save, so it is refused now.
        std::ostringstream rewritten(std::ios::binary);
        TopoDS_Shape again;
        // Stays false both when the writer throws and when its output cannot be read back.
        bool survives = false;
        try
        {
            BinTools::Write(shape, rewritten);
            survives = ReadShape(rewritten.str(), again);
        }
        catch (const Standard_Failure&)
        {
        }
        catch (const std::exception&)
        {
        }
        if (!survives)
            return Fail(bodies, error, "a body's shape is damaged");
        // The CComPtr takes its own reference while the temporary from MakeHostObject still holds
        // the object.
        bodies.push_back(CComPtr<IBody2>(MakeHostObject<cBody>(shape).p));
        at += length;
    }
    if (at != size)
        return Fail(bodies, error, "bytes after the last body");
    return true;
}
