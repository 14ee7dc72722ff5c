#include "appkernel/fileformatslib/3d/cptxscanreader.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <sys/stat.h>
#include <utility>

#include "appkernel/fileformatslib/3d/filepath.h"
#include "appservices/localisecounts.h"

namespace
{

// The first point line of a scan holds at most 255 characters.
constexpr size_t kMaxFirstLine = 255;
// Room kept before a number so that it is always parsed from contiguous text.
constexpr size_t kNumberLookahead = 256;
constexpr size_t kBlockSize = size_t(1) << 20;

bool IsSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

// A file smaller than a block gets a block of its own size.
cPTXScanReader::cPTXScanReader(std::FILE* file, std::uint64_t fileSize)
    : m_File(file), m_FileSize(fileSize),
      m_Block(static_cast<size_t>(std::min<std::uint64_t>(kBlockSize, fileSize)) + kNumberLookahead)
{
}

cPTXScanReader::eHeader cPTXScanReader::ReadScanHeader(int scan, double unitScale, stScanHeader& header,
                                                       std::string& error)
{
    long width = 0, height = 0;
    if (!ReadInt(width) || !ReadInt(height) || width <= 0 || height <= 0)
        return eHeader::NoScan;
    const std::string where = "scan " + std::to_string(scan) + ": ";
    double values[28];
    for (double& v : values)
        if (!ReadNumber(v))
        {
            error = where + "the scanner position, axes or placement cannot be read";
            return eHeader::Failed;
        }
    // Matrix row r (after the position and the three axes) fills column r of the placement.
    const double* rows = values + 12;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            header.placement.At(c, r) = rows[4 * r + c];
    for (int c = 0; c < 3; ++c)
        header.placement.At(c, 3) *= unitScale;
    // A placement that is not finite would put every point of the scan nowhere.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            if (!std::isfinite(header.placement.At(r, c)))
            {
                error = where + "the placement matrix holds a number that is not finite";
                return eHeader::Failed;
            }

    std::string line;
    if (!SkipSpaces() || !ReadLine(line, kMaxFirstLine))
    {
        error = where + "the first point line is missing, unfinished or too long";
        return eHeader::Failed;
    }
    const int fields = 1 + static_cast<int>(std::count(line.begin(), line.end(), ' '));
    if (fields != 4 && fields != 7)
    {
        error = where + "the points have " + std::to_string(fields) + " fields, not 4 or 7";
        return eHeader::Failed;
    }

    // Every further point takes at least one character per field and a separator.
    const std::uint64_t pointCount = std::uint64_t(width) * std::uint64_t(height);
    const std::uint64_t left = m_FileSize - std::min(m_FileSize, GetConsumed());
    if (width > 0xFFFFFFFFL || height > 0xFFFFFFFFL || pointCount - 1 > (left + 1) / std::uint64_t(2 * fields - 1))
    {
        error = where + "the header announces " + std::to_string(width) + " x " + std::to_string(height) +
                " points, more than the file holds";
        return eHeader::Failed;
    }

    // The first point is read with the same conversions as the rest.
    std::FILE* stream = fmemopen(line.data(), line.size(), "rb");
    bool firstRead = false;
    if (stream)
    {
        cPTXScanReader lineReader(stream, line.size());
        firstRead = lineReader.ReadPoint(fields, header.first);
        std::fclose(stream);
    }
    if (!firstRead)
    {
        error = where + "the first point cannot be read";
        return eHeader::Failed;
    }
    header.width = static_cast<unsigned>(width);
    header.height = static_cast<unsigned>(height);
    header.fields = fields;
    return eHeader::Read;
}

void cPTXScanReader::ReportScan(IProcProgress& progress, int scan)
{
    progress.SetMessage(0, L"%ls", LocaliseCounts(L"Loading scan %d", {scan}).c_str());
}

bool cPTXScanReader::ReadPoint(int fields, stPoint& p)
{
    if (!ReadNumber(p.x) || !ReadNumber(p.y) || !ReadNumber(p.z) || !ReadNumber(p.intensity))
        return false;
    if (fields == 7)
        for (float& c : p.colour)
            if (!ReadNumber(c))
                return false;
    return true;
}

// "%i": decimal, a leading 0 octal, 0x hexadecimal, with an optional sign.
bool cPTXScanReader::ReadInt(long& out)
{
    if (!SkipSpaces())
        return false;
    Ensure(kNumberLookahead);
    const char* p = Current();
    const char* end = End();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    int base = 10;
    if (end - p > 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && std::isxdigit(static_cast<unsigned char>(p[2])))
    {
        base = 16;
        p += 2;
    }
    else if (p < end && *p == '0')
    {
        base = 8;
    }
    unsigned long value = 0;
    const auto result = std::from_chars(p, end, value, base);
    if (result.ec != std::errc() || value > static_cast<unsigned long>(std::numeric_limits<long>::max()))
        return false;
    out = negative ? -static_cast<long>(value) : static_cast<long>(value);
    Advance(result.ptr);
    return true;
}

template <typename T>
bool cPTXScanReader::ReadNumber(T& out)
{
    if (!SkipSpaces())
        return false;
    Ensure(kNumberLookahead);
    const char* p = Current();
    const char* end = End();
    if (p < end && *p == '+')
        ++p;
    const auto result = std::from_chars(p, end, out, std::chars_format::general);
    if (result.ec != std::errc())
        return false;
    Advance(result.ptr);
    return true;
}

// Skips white space; false (and at end) when the file ends first.
bool cPTXScanReader::SkipSpaces()
{
    for (;;)
    {
        while (m_Begin < m_End && IsSpace(m_Block[m_Begin]))
            ++m_Begin;
        if (m_Begin < m_End)
            return true;
        if (!Fill())
        {
            m_AtEnd = true;
            return false;
        }
    }
}

// The rest of the current line without its line feed; false when the file ends before the line
// feed or the line holds more than maxLength characters.
bool cPTXScanReader::ReadLine(std::string& line, size_t maxLength)
{
    line.clear();
    for (;;)
    {
        if (m_Begin == m_End && !Fill())
        {
            m_AtEnd = true;
            return false;
        }
        const unsigned char c = m_Block[m_Begin++];
        if (c == '\n')
            return true;
        if (line.size() >= maxLength)
            return false;
        line += static_cast<char>(c);
    }
}

// A number that ends exactly at the end of the file has made scanf look past it.
void cPTXScanReader::Advance(const char* to)
{
    m_Begin = static_cast<size_t>(reinterpret_cast<const unsigned char*>(to) - m_Block.data());
    if (m_Begin == m_End && !Fill())
        m_AtEnd = true;
}

void cPTXScanReader::Ensure(size_t n)
{
    if (m_End - m_Begin < n && !m_FileEnded)
        Fill();
}

// Moves the unread rest to the front and reads more; false when nothing more came.
bool cPTXScanReader::Fill()
{
    if (m_FileEnded)
        return false;
    m_Consumed += m_Begin;
    std::memmove(m_Block.data(), m_Block.data() + m_Begin, m_End - m_Begin);
    m_End -= m_Begin;
    m_Begin = 0;
    const size_t got = std::fread(m_Block.data() + m_End, 1, m_Block.size() - m_End, m_File);
    if (got == 0)
        m_FileEnded = true;
    m_End += got;
    return got > 0;
}

bool ReadPTXScans(
    const wchar_t* path, double unitScale, IProcProgress& progress, const std::function<bool()>& keptAny,
    const char* nothingKept,
    const std::function<bool(cPTXScanReader&, const cPTXScanReader::stScanHeader&, std::string&)>& readScan,
    std::string* error)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenFile(path, "rb"), &std::fclose);
    if (!file)
        return FailPTX(error, "cannot be opened");
    struct stat info;
    if (!IsRegularFile(file.get()) || fstat(fileno(file.get()), &info) != 0)
        return FailPTX(error, "is not a regular file");

    cPTXScanReader reader(file.get(), static_cast<std::uint64_t>(info.st_size));
    for (int scan = 1; !reader.AtEnd(); ++scan)
    {
        cPTXScanReader::stScanHeader header;
        std::string problem;
        switch (reader.ReadScanHeader(scan, unitScale, header, problem))
        {
        case cPTXScanReader::eHeader::NoScan:
            if (keptAny())
                return true;
            return FailPTX(error, scan == 1 ? "no scan header" : nothingKept);
        case cPTXScanReader::eHeader::Failed:
            return FailPTX(error, problem);
        case cPTXScanReader::eHeader::Read:
            break;
        }
        cPTXScanReader::ReportScan(progress, scan);
        if (!readScan(reader, header, problem))
            return FailPTX(error, "scan " + std::to_string(scan) + ": " + problem);
    }
    return true;
}

bool FailPTX(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}
