/*
 * Moves single fields and point arrays between memory and a binary stream, answering false as soon
 * as a transfer fails. Values go out as their raw bytes in memory order, with no tag or length, so
 * a reader must ask for the same fields in the same order. Point counts are left to the caller.
 */
#include "sketch/stream/curvefields.h"

#include <algorithm>
#include <cstring>

#include "streams/hvnbytes.h"

namespace curvefields
{
namespace
{
// Points per transfer: 48 KiB, far below the 4 GiB limit of one transfer.
constexpr std::uint32_t kPointChunk = 4096;

template <typename T>
bool WriteValue(IBinStream& stream, const T& value)
{
    return stream.Write(&value, sizeof value, nullptr);
}
template <typename T>
bool ReadValue(IBinStream& stream, T& value)
{
    return stream.Read(&value, sizeof value, nullptr);
}
} // namespace

bool WriteU8(IBinStream& stream, std::uint8_t value) { return WriteValue(stream, value); }
bool WriteU32(IBinStream& stream, std::uint32_t value) { return WriteValue(stream, value); }
bool WriteI32(IBinStream& stream, std::int32_t value) { return WriteValue(stream, value); }
bool WriteDouble(IBinStream& stream, double value) { return WriteValue(stream, value); }

bool WriteVector(IBinStream& stream, const tVector3d& v)
{
    const double xyz[3] = {v.x, v.y, v.z};
    return stream.Write(xyz, sizeof xyz, nullptr);
}

bool WriteFrame(IBinStream& stream, const tMatrix34d& frame) { return stream.Write(frame.e, sizeof frame.e, nullptr); }

bool WriteGuid(IBinStream& stream, const GUID& guid)
{
    std::uint8_t bytes[16];
    PutGuid(bytes, 0, guid);
    return stream.Write(bytes, sizeof bytes, nullptr);
}

bool WriteFloatPoints(IBinStream& stream, const std::vector<tVector3f>& points)
{
    // Points are transferred straight from the vector's storage, so padding in the type would end
    // up in the stream.
    static_assert(sizeof(tVector3f) == 12);
    for (std::size_t first = 0; first < points.size(); first += kPointChunk)
    {
        // 10000 points go out as 4096, 4096 and 1808; an empty vector writes nothing and succeeds.
        const std::size_t n = std::min<std::size_t>(kPointChunk, points.size() - first);
        if (!stream.Write(points.data() + first, static_cast<std::uint32_t>(n * sizeof(tVector3f)), nullptr))
            return false;
    }
    return true;
}

bool ReadU8(IBinStream& stream, std::uint8_t& value) { return ReadValue(stream, value); }
bool ReadU32(IBinStream& stream, std::uint32_t& value) { return ReadValue(stream, value); }
bool ReadI32(IBinStream& stream, std::int32_t& value) { return ReadValue(stream, value); }
bool ReadDouble(IBinStream& stream, double& value) { return ReadValue(stream, value); }

bool ReadVector(IBinStream& stream, tVector3d& v)
{
    double xyz[3];
    if (!stream.Read(xyz, sizeof xyz, nullptr))
        return false;
    v.Set(xyz[0], xyz[1], xyz[2]);
    return true;
}

bool ReadFrame(IBinStream& stream, tMatrix34d& frame)
{
    double e[12];
    if (!stream.Read(e, sizeof e, nullptr))
        return false;
    // Copied only after the whole read succeeded, so a failure leaves the caller's frame as it
    // was.
    std::memcpy(frame.e, e, sizeof e);
    return true;
}

bool ReadGuid(IBinStream& stream, GUID& guid)
{
    std::uint8_t bytes[16];
    if (!stream.Read(bytes, sizeof bytes, nullptr))
        return false;
    guid = GetGuid(bytes, 0);
    return true;
}

bool ReadFloatPoints(IBinStream& stream, std::uint32_t count, std::vector<tVector3f>& points)
{
    points.clear();
    // Storage grows with the points actually read, never ahead of them by more than a chunk.
    while (points.size() < count)
    {
        // The last chunk is cut to what remains. A count of 4294967295 on a short stream therefore
        // fails after at most one chunk of unused storage.
        const std::size_t n = std::min<std::size_t>(kPointChunk, count - points.size());
        const std::size_t first = points.size();
        points.resize(first + n);
        if (!stream.Read(points.data() + first, static_cast<std::uint32_t>(n * sizeof(tVector3f)), nullptr))
        {
            // Drops the chunk that failed but keeps earlier ones: if 5000 points are asked for and
            // the second transfer fails, 4096 remain.
            points.resize(first);
            return false;
        }
    }
    return true;
}
} // namespace curvefields
