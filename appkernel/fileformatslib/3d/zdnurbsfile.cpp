/*
 * Parses a NURBS file held in memory into surfaces, front to back in one pass. ReadZDNurbsFile
 * checks the header and calls ReadSurface per record, which reads the control points and then
 * calls ReadKnots for U and for V. They share one cByteReader, whose position is the sole parsing
 * state, so the reads must stay in file order. The first failure sets the error text and ends the
 * import with no surfaces.
 */
#include "appkernel/fileformatslib/3d/zdnurbsfile.h"

#include <cmath>
#include <cstring>

namespace
{

// A forward cursor over bytes it does not own; the span's memory must outlive it. Values are
// copied in the host's byte order, which has to be little-endian to match the file.
class cByteReader
{
public:
    explicit cByteReader(std::span<const std::uint8_t> bytes) : m_Bytes(bytes) {}

    // m_At never passes the end, since Take checks before it advances, so the subtraction cannot
    // wrap.
    std::uint64_t Remaining() const { return m_Bytes.size() - m_At; }
    bool U32(std::uint32_t& value) { return Take(&value, sizeof value); }
    bool F64(double& value) { return Take(&value, sizeof value) && std::isfinite(value); }

private:
    // A read that does not fit leaves both the position and the output unchanged. memcpy is used
    // because a value may start at any alignment.
    bool Take(void* out, std::size_t size)
    {
        if (Remaining() < size)
            return false;
        std::memcpy(out, m_Bytes.data() + m_At, size);
        m_At += size;
        return true;
    }

    std::span<const std::uint8_t> m_Bytes;
    std::size_t m_At = 0;
};

bool ReadKnots(cByteReader& reader, std::uint32_t controlPoints, std::vector<double>& knots, std::string& error)
{
    std::uint32_t count = 0;
    // Dividing the remaining bytes avoids a product that could overflow: with 20 bytes left, at
    // most 2 knots are accepted.
    if (!reader.U32(count) || count > reader.Remaining() / sizeof(double))
    {
        error = "the knot count does not fit the file";
        return false;
    }
    // The order is knots minus control points, so this keeps it at 1 or more and stops UOrder and
    // VOrder from wrapping below zero.
    if (count <= controlPoints)
    {
        error = "a surface has no more knots than control points";
        return false;
    }
    knots.resize(count);
    // Equal neighbours pass, as repeated knots are legal in a NURBS knot vector.
    for (std::uint32_t i = 0; i < count; ++i)
        if (!reader.F64(knots[i]) || (i > 0 && knots[i] < knots[i - 1]))
        {
            error = "a knot is not finite or the knots decrease";
            return false;
        }
    return true;
}

bool ReadSurface(cByteReader& reader, stZDNurbsSurface& surface, std::string& error)
{
    std::uint32_t unused[2] = {};
    if (!reader.U32(unused[0]) || !reader.U32(unused[1]) || !reader.U32(surface.uCount) || !reader.U32(surface.vCount))
    {
        error = "the file ends inside a surface header";
        return false;
    }
    if (surface.uCount < 2 || surface.vCount < 2)
    {
        error = "a surface has fewer than 2 control points in a direction";
        return false;
    }
    // Widened first: the product of two 32-bit counts fits in 64 bits but not in 32.
    const std::uint64_t points = std::uint64_t(surface.uCount) * surface.vCount;
    if (points > reader.Remaining() / (3 * sizeof(double)))
    {
        error = "the control-point count does not fit the file";
        return false;
    }
    surface.controlPoints.resize(points);
    for (tVector3d& point : surface.controlPoints)
        if (!reader.F64(point.x) || !reader.F64(point.y) || !reader.F64(point.z))
        {
            error = "a control point is not finite";
            return false;
        }
    return ReadKnots(reader, surface.uCount, surface.uKnots, error) &&
           ReadKnots(reader, surface.vCount, surface.vKnots, error);
}

} // namespace

bool ReadZDNurbsFile(std::span<const std::uint8_t> bytes, std::vector<stZDNurbsSurface>& surfaces, std::string& error)
{
    surfaces.clear();
    cByteReader reader(bytes);
    std::uint32_t magic = 0, unused[2] = {}, count = 0;
    if (!reader.U32(magic) || magic != kZDNurbsMagic)
    {
        error = "Wrong file format.";
        return false;
    }
    if (!reader.U32(unused[0]) || !reader.U32(unused[1]) || !reader.U32(count))
    {
        error = "the file ends inside its header";
        return false;
    }
    // The smallest record (2 x 2 points, 3 knots each way) takes 164 bytes.
    constexpr std::uint64_t kSmallestRecord = 16 + 4 * 24 + 2 * (4 + 3 * 8);
    // Bounds the resize below by the file's size: 400 remaining bytes allow at most 2 surfaces.
    if (count > reader.Remaining() / kSmallestRecord)
    {
        error = "the surface count does not fit the file";
        return false;
    }
    surfaces.resize(count);
    for (stZDNurbsSurface& surface : surfaces)
        if (!ReadSurface(reader, surface, error))
        {
            // Drops the surfaces already read, so a caller does not see a partial file.
            surfaces.clear();
            return false;
        }
    // Bytes after the last record are not looked at.
    return true;
}
