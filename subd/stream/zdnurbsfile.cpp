/*
 * Turns the bytes of a NURBS file into patch records, all or nothing. One cursor is passed by
 * reference through the helpers, so their calls must follow the file's field order. A false from
 * any helper ends the read as Damaged, and the caller's list is filled only after the last record
 * has passed.
 */
#include "subd/stream/zdnurbsfile.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace
{

// A cursor over bytes it does not own; a read that does not fit changes neither the cursor nor the
// output.
class cByteReader
{
public:
    cByteReader(const std::uint8_t* data, std::size_t size) : m_Data(data), m_Left(size) {}

    std::size_t Left() const { return m_Left; }
    bool U32(std::uint32_t& value) { return Take(&value, sizeof value); }
    bool F64(double& value) { return Take(&value, sizeof value); }

private:
    bool Take(void* out, std::size_t bytes)
    {
        if (m_Left < bytes)
            return false;
        // Copying avoids aligned access: in a first record of 2 x 2 points the U knots start at
        // byte 16 + 16 + 96 + 4 = 132, no multiple of 8.
        std::memcpy(out, m_Data, bytes);
        m_Data += bytes;
        m_Left -= bytes;
        return true;
    }

    const std::uint8_t* m_Data;
    std::size_t m_Left;
};

// count doubles that must still be in the file; false (nothing read) when they are not.
bool ReadDoubles(cByteReader& in, std::uint64_t count, std::vector<double>& out)
{
    // Dividing the remainder keeps a huge count from overflowing a product: 100 bytes left allow
    // 12 doubles.
    if (count > in.Left() / sizeof(double))
        return false;
    out.resize(count);
    for (double& value : out)
        if (!in.F64(value) || !std::isfinite(value))
            return false;
    return true;
}

bool ReadKnots(cByteReader& in, std::uint32_t points, std::vector<double>& knots)
{
    std::uint32_t count = 0;
    // An order of at least 2: two more knots than points.
    if (!in.U32(count) || count < points + std::uint64_t(2) || !ReadDoubles(in, count, knots))
        return false;
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (knots[i] < knots[i - 1])
            return false;
    // Repeated knots are allowed but the range must not be empty: 0, 0, 1, 1 passes and 1, 1, 1, 1
    // fails.
    return knots.back() > knots.front();
}

bool ReadRecord(cByteReader& in, double scale, cImageMem& record)
{
    std::uint32_t unused = 0, w = 0, h = 0;
    if (!in.U32(unused) || !in.U32(unused) || !in.U32(w) || !in.U32(h) || w < 2 || h < 2)
        return false;
    std::vector<double> points;
    if (!ReadDoubles(in, std::uint64_t(w) * h * 3, points) || !record.GetGrid().Allocate(w, h, 0))
        return false;
    std::size_t next = 0;
    for (std::uint32_t u = 0; u < w; ++u)
        for (std::uint32_t v = 0; v < h; ++v)
        {
            // V runs fastest in the file: with w = 2 and h = 3, point (1, 0) starts at points[9].
            // Only points are scaled, not knots.
            double* p = record.GetGrid().GetPixel(u, v);
            for (int c = 0; c < 3; ++c)
                p[c] = points[next++] * scale;
        }
    return ReadKnots(in, w, record.m_knotsU) && ReadKnots(in, h, record.m_knotsV);
}

} // namespace

eZDNurbsRead ReadZDNurbsSurfaces(const std::uint8_t* data, std::size_t size, double scale,
                                 std::vector<cImageMem>& surfaces)
{
    surfaces.clear();
    cByteReader in(data, size);
    std::uint32_t magic = 0, unused = 0, count = 0;
    if (!in.U32(magic) || magic != kZDNurbsMagic)
        return eZDNurbsRead::WrongFormat;
    if (!in.U32(unused) || !in.U32(unused) || !in.U32(count))
        return eZDNurbsRead::Damaged;
    // The smallest record (2 x 2 points, 4 knots each way) bounds what the count may claim.
    constexpr std::size_t kSmallestRecord = 4 * 4 + 4 * 24 + 2 * (4 + 4 * 8);
    // The smallest record is 16 + 96 + 72 = 184 bytes, so 1000 bytes left admit at most 5 records.
    // A count of 0 passes and gives an empty list.
    if (count > in.Left() / kSmallestRecord)
        return eZDNurbsRead::Damaged;
    std::vector<cImageMem> read(count);
    for (cImageMem& record : read)
        if (!ReadRecord(in, scale, record))
            return eZDNurbsRead::Damaged;
    surfaces = std::move(read);
    return eZDNurbsRead::Read;
}

eZDNurbsRead ReadZDNurbsFile(const std::filesystem::path& path, double scale, std::vector<cImageMem>& surfaces)
{
    // Cleared here too, since a failed open returns before the parser runs.
    surfaces.clear();
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return eZDNurbsRead::CannotOpen;
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad())
        return eZDNurbsRead::CannotOpen;
    return ReadZDNurbsSurfaces(bytes.data(), bytes.size(), scale, surfaces);
}
