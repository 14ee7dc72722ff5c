/*
 * Reads and writes a vertex grid as a PIF stream through C stdio, turning numbers between
 * big-endian bytes and native values by shifting, so the host's byte order does not matter.
 * Reading decodes the header, checks its size against the bytes left in the stream, sizes the
 * grid, then passes over the rows once for points and once more for colours. Every outcome of a
 * read closes the stream, and a failed one also empties the grid. Writing emits a header and the
 * points in the same row order. The stream position links the steps, so header, points and colours
 * must be handled in that sequence.
 */
#include "appkernel/fileformatslib/3d/pifgridscan.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/interfaces/iprocprogress.h"

namespace
{

// T must be 4 or 8 bytes wide, since bit_cast compiles only between types of equal size. The bytes
// 3F 80 00 00 build up u = 0x3F800000, which as a float is 1.0.
template <typename T>
T FromBigEndian(const std::uint8_t* p)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        u = static_cast<U>((u << 8) | p[i]);
    return std::bit_cast<T>(u);
}

template <typename T>
void ToBigEndian(T value, std::uint8_t* p)
{
    using U = std::conditional_t<sizeof(T) == 8, std::uint64_t, std::uint32_t>;
    U u = std::bit_cast<U>(value);
    // Fills from the last byte backwards, because u gives up its lowest byte first: the 32-bit
    // value 1 becomes 00 00 00 01.
    for (std::size_t i = sizeof(T); i-- > 0;)
    {
        p[i] = static_cast<std::uint8_t>(u & 0xFF);
        u >>= 8;
    }
}

template <typename T>
bool WriteValue(std::FILE* file, T value)
{
    std::uint8_t bytes[sizeof(T)];
    ToBigEndian(value, bytes);
    return std::fwrite(bytes, 1, sizeof(T), file) == sizeof(T);
}

template <typename T>
bool ReadValue(std::FILE* file, T* value)
{
    std::uint8_t bytes[sizeof(T)];
    if (std::fread(bytes, 1, sizeof(T), file) != sizeof(T))
        return false;
    *value = FromBigEndian<T>(bytes);
    return true;
}

// Bytes from the current position to the end, or -1 when the stream cannot tell.
long long RemainingBytes(std::FILE* file)
{
    // Remembers the position and returns to it after measuring, because the caller goes on reading
    // samples from exactly here.
    const long here = std::ftell(file);
    if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
        return -1;
    const long end = std::ftell(file);
    if (std::fseek(file, here, SEEK_SET) != 0 || end < here)
        return -1;
    return end - here;
}

void CloseFile(std::FILE** file, bool& ok)
{
    if (file && *file)
    {
        // After fclose the stream is unusable even when the close reports an error, so the
        // caller's pointer is cleared either way. A failed close turns ok to false, but a
        // successful one never turns an earlier failure back to true.
        if (std::fclose(*file) != 0)
            ok = false;
        *file = nullptr;
    }
}

} // namespace

// The pointer type picks the width: 8 bytes for the 64-bit overloads, 4 for the others.
bool WriteBigEndian(std::FILE* file, const std::uint64_t* value) { return WriteValue(file, *value); }
bool WriteBigEndian(std::FILE* file, const std::int32_t* value) { return WriteValue(file, *value); }
bool WriteBigEndian(std::FILE* file, const float* value) { return WriteValue(file, *value); }
bool ReadBigEndian(std::FILE* file, std::uint64_t* value) { return ReadValue(file, value); }
bool ReadBigEndian(std::FILE* file, std::int32_t* value) { return ReadValue(file, value); }
bool ReadBigEndian(std::FILE* file, float* value) { return ReadValue(file, value); }

bool ReadPIFHeader(stPIFHeader& h, std::FILE* file)
{
    std::uint8_t b[stPIFHeader::Size];
    // A short read returns before h is touched, so the caller keeps whatever the header held
    // before.
    if (!file || std::fread(b, 1, sizeof b, file) != sizeof b)
        return false;
    // These three ranges are plain bytes and are copied unconverted; nothing here adds a
    // terminating zero to the two texts.
    std::memcpy(h.formatName, b, 64);
    std::memcpy(h.secondText, b + 64, 128);
    std::memcpy(h.raw, b + 192, 8);
    h.word200 = FromBigEndian<std::int32_t>(b + 200);
    h.word204 = FromBigEndian<std::int32_t>(b + 204);
    h.noDataZ = FromBigEndian<float>(b + 208);
    h.columns = FromBigEndian<std::int32_t>(b + 212);
    h.rows = FromBigEndian<std::int32_t>(b + 216);
    h.pointBlockSize = FromBigEndian<std::int32_t>(b + 220);
    h.word224 = FromBigEndian<std::uint32_t>(b + 224);
    h.float228 = FromBigEndian<float>(b + 228);
    h.float232 = FromBigEndian<float>(b + 232);
    h.word236 = FromBigEndian<std::uint32_t>(b + 236);
    for (int i = 0; i < 16; ++i)
        h.matrix[i] = FromBigEndian<double>(b + 240 + 8 * i);
    h.colourChannels = FromBigEndian<std::int32_t>(b + 368);
    for (int i = 0; i < 5; ++i)
        h.words372[i] = FromBigEndian<std::uint32_t>(b + 372 + 4 * i);
    // The last field ends the block exactly: 392 + 30 * 4 = 512. The offsets here and in
    // WritePIFHeader must change together.
    for (int i = 0; i < 30; ++i)
        h.reserved392[i] = FromBigEndian<std::uint32_t>(b + 392 + 4 * i);
    return true;
}

bool WritePIFHeader(const stPIFHeader& h, std::FILE* file)
{
    std::uint8_t b[stPIFHeader::Size];
    std::memcpy(b, h.formatName, 64);
    std::memcpy(b + 64, h.secondText, 128);
    std::memcpy(b + 192, h.raw, 8);
    ToBigEndian(h.word200, b + 200);
    ToBigEndian(h.word204, b + 204);
    ToBigEndian(h.noDataZ, b + 208);
    ToBigEndian(h.columns, b + 212);
    ToBigEndian(h.rows, b + 216);
    ToBigEndian(h.pointBlockSize, b + 220);
    ToBigEndian(h.word224, b + 224);
    ToBigEndian(h.float228, b + 228);
    ToBigEndian(h.float232, b + 232);
    ToBigEndian(h.word236, b + 236);
    for (int i = 0; i < 16; ++i)
        ToBigEndian(h.matrix[i], b + 240 + 8 * i);
    ToBigEndian(h.colourChannels, b + 368);
    for (int i = 0; i < 5; ++i)
        ToBigEndian(h.words372[i], b + 372 + 4 * i);
    for (int i = 0; i < 30; ++i)
        ToBigEndian(h.reserved392[i], b + 392 + 4 * i);
    return file && std::fwrite(b, 1, sizeof b, file) == sizeof b;
}

bool ReadPIF(cVertexGrid& grid, IProcProgress* progress, std::FILE** file)
{
    bool ok = file && *file;
    stPIFHeader header;
    // The sizes are read from the header just below even when reading it failed; zeroing makes
    // them 0 in that case.
    std::memset(&header, 0, sizeof header);
    ok = ok && ReadPIFHeader(header, *file);
    const std::int64_t columns = header.columns, rows = header.rows;
    // Both sizes are widened to 64 bits before the multiplication, as the product of two 32-bit
    // counts may not fit 32 bits.
    const std::uint64_t samples = ok && columns >= 0 && rows >= 0 ? std::uint64_t(columns) * std::uint64_t(rows) : 0;
    // Any channel count other than 3 or 1 gives 0, which means no colour block is read and the
    // grid is marked as having no colours.
    const std::uint64_t colourBytes = header.colourChannels == 3 ? 3 : header.colourChannels == 1 ? 1 : 0;
    // The header must not announce more than the file holds, so that a lying size costs nothing.
    // Each dimension is checked on its own too: with the other one 0 the product passes, yet a
    // row buffer of the columns or a loop over the rows would still cost what the file cannot hold.
    const long long remaining = ok ? RemainingBytes(*file) : -1;
    // Points and colours of one sample together: a 100 x 50 grid with RGB needs 5000 * 15 = 75000
    // bytes after the header.
    const std::uint64_t sampleBytes = 12 + colourBytes;
    // The sign tests come before the casts to unsigned, and SetSize comes last, so the grid is not
    // resized until the size has passed the checks. Bytes beyond the needed amount are accepted
    // and left unread.
    ok = ok && columns >= 0 && rows >= 0 && remaining >= 0 && samples * sampleBytes <= std::uint64_t(remaining) &&
         std::uint64_t(std::max(columns, rows)) * sampleBytes <= std::uint64_t(remaining) &&
         grid.SetSize(std::uint32_t(columns), std::uint32_t(rows), true);

    IProcProgress* reporter = progress;
    if (ok && reporter)
        reporter->SetRange(0.0, double(samples));
    // A grid without columns or without rows holds nothing to read: its other size, however large,
    // must cost neither a row buffer nor a read per row.
    const bool empty = samples == 0;
    const std::int64_t rowsToRead = empty ? 0 : rows;
    std::vector<std::uint8_t> row(ok && !empty ? std::size_t(columns) * 12 : 0);
    std::uint64_t read = 0;
    for (std::int64_t r = 0; ok && r < rowsToRead; ++r)
    {
        if (std::fread(row.data(), 1, row.size(), *file) != row.size())
        {
            ok = false;
            break;
        }
        for (std::int64_t c = 0; c < columns; ++c, ++read)
        {
            // Reports at samples 0, 4096, 8192 and so on, to keep the calls rare. The range counts
            // points only, so the colour pass does not move the position.
            if (reporter && read % 4096 == 0)
                reporter->SetPosition(double(read + 1));
            const std::uint8_t* p = row.data() + 12 * c;
            const float x = FromBigEndian<float>(p), y = FromBigEndian<float>(p + 4), z = FromBigEndian<float>(p + 8);
            // When the header's no-data z is NaN, as WritePIFStream writes it, this comparison is
            // true for every sample, so NaN samples are stored as NaN coordinates rather than
            // skipped.
            if (z != header.noDataZ)
            {
                tVertex<float>& v = *grid.GetGridVertex(std::uint32_t(c), std::uint32_t(r));
                v.x = x;
                v.y = y;
                v.z = z;
            }
        }
    }
    if (ok)
    {
        grid.SetHasColours(colourBytes != 0);
        // Colours need a second pass over the rows because their block starts only after the
        // points of the last row.
        std::vector<std::uint8_t> colours(empty ? 0 : std::size_t(columns) * colourBytes);
        for (std::int64_t r = 0; ok && r < rowsToRead && colourBytes != 0; ++r)
        {
            if (std::fread(colours.data(), 1, colours.size(), *file) != colours.size())
            {
                ok = false;
                break;
            }
            for (std::int64_t c = 0; c < columns; ++c)
            {
                // Colours go to every vertex, including those whose point was skipped as no-data,
                // so that the bytes stay in step with the samples.
                tVertex<float>& v = *grid.GetGridVertex(std::uint32_t(c), std::uint32_t(r));
                const std::uint8_t* p = colours.data() + colourBytes * c;
                v.red = p[0];
                // A single grey byte is repeated in all three channels.
                v.green = colourBytes == 3 ? p[1] : p[0];
                v.blue = colourBytes == 3 ? p[2] : p[0];
            }
        }
    }
    CloseFile(file, ok);
    if (!ok)
    {
        grid.Clear();
        return false;
    }
    // The caller's reporter is installed only around Refresh, and the previous one is put back so
    // that the grid does not keep a pointer to it.
    IProcProgress* previous = grid.SetProgress(progress);
    grid.Refresh();
    grid.SetProgress(previous);
    return true;
}

bool WritePIFStream(const cVertexGrid& grid, std::FILE* file)
{
    // The header stores both sizes as signed 32-bit numbers, so larger ones are refused before
    // anything is written.
    if (!file || grid.GetColumns() > std::uint32_t(INT32_MAX) || grid.GetRows() > std::uint32_t(INT32_MAX))
        return false;
    stPIFHeader header;
    // Fields not set below stay 0, among them colourChannels: the output carries no colour block,
    // and ReadPIF takes it as a grid without colours.
    std::memset(&header, 0, sizeof header);
    std::strcpy(header.formatName, "PIF Format v2.0");
    header.word204 = 1;
    header.noDataZ = std::numeric_limits<float>::quiet_NaN();
    header.columns = std::int32_t(grid.GetColumns());
    header.rows = std::int32_t(grid.GetRows());
    header.pointBlockSize = std::int32_t(grid.GetRows() * grid.GetColumns() * 12u);
    header.float228 = 1.0f;
    header.float232 = 1.0f;
    // Sets the diagonal of a 4 x 4 matrix, giving the identity; the grid's placement is not stored
    // in the file.
    header.matrix[0] = header.matrix[5] = header.matrix[10] = header.matrix[15] = 1.0;
    if (!WritePIFHeader(header, file))
        return false;

    const tMatrix34d& placement = grid.GetPlacement();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<std::uint8_t> row(std::size_t(grid.GetColumns()) * 12);
    for (std::uint32_t r = 0; r < grid.GetRows(); ++r)
    {
        for (std::uint32_t c = 0; c < grid.GetColumns(); ++c)
        {
            const tVertex<float>& v = *grid.GetGridVertex(c, r);
            // The placement serves only to test whether the vertex is set, for which the placed x
            // is enough. The values written below are the untransformed local coordinates.
            const float placedX =
                float(v.x * placement.e[0] + v.y * placement.e[1] + v.z * placement.e[2] + placement.e[3]);
            const bool unset = IsUndefinedFloat(placedX);
            std::uint8_t* p = row.data() + 12 * std::size_t(c);
            ToBigEndian(unset ? nan : v.x, p);
            ToBigEndian(unset ? nan : v.y, p + 4);
            ToBigEndian(unset ? nan : v.z, p + 8);
        }
        if (std::fwrite(row.data(), 1, row.size(), file) != row.size())
            return false;
    }
    return true;
}

bool WritePIF(const cVertexGrid& grid, std::FILE** file)
{
    if (!file || !*file)
        return false;
    bool ok = WritePIFStream(grid, *file);
    // The flush stands before the && so that it runs even after a failed write, and buffered data
    // that cannot be written counts as a failure.
    ok = std::fflush(*file) == 0 && ok;
    CloseFile(file, ok);
    return ok;
}
