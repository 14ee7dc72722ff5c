/*
 * Detects the layout of a plain-text point file and moves points between such files and the
 * clouds. DetectAsciiLayout has to come first: it opens the stream, notes the start position and,
 * when reading, fixes the separator and column count that the parsers use later. The readers share
 * one loop that hands each line to a parser, which scans its numbers and appends a point or
 * refuses the line. The writers share another loop that formats each point and sends it through
 * WriteLine. Output reaches its target only when Close commits it.
 */
#include "appkernel/fileformatslib/3d/casciipointfile.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/filepath.h"

namespace
{

const char* SkipWhite(const char* p)
{
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// One conversion as scanf's "%f" or "%d" makes it: white space skipped, an optional sign, the
// longest number; false when there is none.
bool ScanNumber(const char*& p, bool integer, double& value)
{
    const char* q = SkipWhite(p);
    const char* end = q + std::strlen(q);
    bool negative = false;
    // The sign is taken by hand because from_chars refuses a leading '+' but accepts '-'. Without
    // the second-sign test "+-5" would pass as -5.
    if (*q == '+' || *q == '-')
    {
        negative = *q == '-';
        ++q;
        if (*q == '+' || *q == '-')
            return false;
    }
    if (integer)
    {
        // Only digits are left here, so n cannot be negative and -n cannot overflow. Scanning
        // stops at the first other character: "12.7" gives 12 and leaves p on ".7".
        long long n = 0;
        const auto [next, error] = std::from_chars(q, end, n);
        if (error != std::errc() || next == q)
            return false;
        value = double(negative ? -n : n);
        p = next;
        return true;
    }
    // The value is read at the precision the vertices store. A number too large for a float, such
    // as 1e50, is an error here, but "inf" and "nan" are accepted, which is why the parsers still
    // call IsPlaceable. p moves only on success.
    float f = 0.0f;
    const auto [next, error] = std::from_chars(q, end, f, std::chars_format::general);
    if (error != std::errc() || next == q)
        return false;
    value = negative ? -f : f;
    p = next;
    return true;
}

// A read that could not start leaves both fields at their initial values, so it looks like a file
// without points, not like a cancel.
struct stReadTotals
{
    bool cancelled = false;
    unsigned taken = 0;
};

// The shared read loop: lines from the start of the data, progress by bytes read, each line
// handed to parse. threshold: progress is reported when the byte count modulo the step is below it.
template <typename tClear, typename tParse>
stReadTotals ReadLines(cAsciiPointFile& file, IProcProgress* progress, long long threshold, tClear clear, tParse parse)
{
    stReadTotals totals;
    // Clearing comes before the stream is tested, so the target loses its old points even when
    // nothing can be read.
    clear();
    std::FILE* stream = file.m_Stream;
    if (!stream || file.IsWriting() || std::fsetpos(stream, &file.m_Start) != 0)
        return totals;
    long long count = std::ftell(stream), total = 0;
    if (progress)
    {
        // The seek to the end only measures the file; the position must be restored afterwards or
        // the loop would find no lines.
        if (std::fseek(stream, 0, SEEK_END) == 0)
            total = std::ftell(stream);
        std::fsetpos(stream, &file.m_Start);
        progress->SetRange(0.0, double(total));
    }
    // A hundredth of the file, but at least 1, since the step is the divisor of the modulo below.
    const long long step = total / 100 > 0 ? total / 100 : 1;
    char line[cAsciiPointFile::LineBufferSize];
    while (std::fgets(line, sizeof line, stream))
    {
        count += static_cast<long long>(std::strlen(line));
        // The count grows by whole lines and rarely hits an exact multiple, so a window after each
        // multiple is tested. With a step of 10000 and a threshold of 33, a count of 20015 reports
        // and 20040 does not. Lines no longer than the threshold cannot jump over a window. A
        // cancel is noticed only at these points.
        if (progress && count % step < threshold)
        {
            progress->SetPosition(double(count));
            if (progress->Poll() == IProcProgress::PollCancelled)
            {
                clear();
                totals.cancelled = true;
                return totals;
            }
        }
        if (parse(line))
            ++totals.taken;
    }
    return totals;
}

void AppendNumber(std::string& out, double value)
{
    // The longest finite double in this format takes 317 characters: a sign, 309 digits, the point
    // and six decimals. 1.5 becomes "1.500000".
    char buffer[512];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    if (error == std::errc())
        out.append(buffer, end);
    else
        out += "nan";
}

// The shared write loop over n points: skip(i) leaves a point out, format(i, line) builds its line.
template <typename tSkip, typename tFormat>
bool WriteLines(cAsciiPointFile& file, std::uint32_t n, IProcProgress* progress, tSkip skip, tFormat format)
{
    if (!file.m_Stream || !file.IsWriting())
        return false;
    if (n == 0)
        return true;
    if (progress)
        progress->SetRange(0.0, double(n));
    // About fifty reports a run: 1000 points give a step of 20, and fewer than 100 points give a
    // step of 1.
    const std::uint32_t step = n / 50 > 0 ? n / 50 : 1;
    std::string line;
    for (std::uint32_t i = 0; i < n; ++i)
    {
        // A point left out also passes over the report and the poll below, even when its index is
        // a multiple of the step.
        if (skip(i))
            continue;
        // format only appends, so the reused string must be emptied for each point.
        line.clear();
        format(i, line);
        line += '\n';
        if (!file.WriteLine(line.c_str()))
            return false;
        if (progress && i % step == 0)
        {
            progress->SetPosition(double(i));
            // The output stays open with the lines written so far. The caller has to call Abandon,
            // or let the destructor do it, because Close would commit the partial file.
            if (progress->Poll() == IProcProgress::PollCancelled)
                return false;
        }
    }
    return true;
}

// The delimiter goes between numbers, never after the last: 1, 2 and 3 with ';' give
// "1.000000;2.000000;3.000000".
void FormatNumbers(std::string& line, const double* values, int count, char delimiter)
{
    for (int k = 0; k < count; ++k)
    {
        if (k)
            line += delimiter;
        AppendNumber(line, values[k]);
    }
}

// A position that a float holds: NaN, infinity and numbers beyond a float's range place nothing, so
// their lines are skipped as the mesh readers skip such vertices.
bool IsPlaceable(const double v[3])
{
    return std::isfinite(float(v[0])) && std::isfinite(float(v[1])) && std::isfinite(float(v[2]));
}

} // namespace

cAsciiPointFile::~cAsciiPointFile()
{
    if (IsWriting())
        Abandon();
    else
        Close();
}

bool cAsciiPointFile::Close()
{
    if (IsWriting())
    {
        // While writing, m_Stream is only borrowed from m_Writer, and Commit closes it. The
        // pointer is dropped, not closed, so that the stream is not closed twice.
        m_Stream = nullptr;
        return m_Writer.Commit();
    }
    if (!m_Stream)
        return true;
    const bool closed = std::fclose(m_Stream) == 0;
    // fclose ends the stream even when it reports an error, so the pointer must not be used again
    // in either case.
    m_Stream = nullptr;
    return closed;
}

// Works in both modes, so DetectAsciiLayout can call it without knowing what the object held
// before.
void cAsciiPointFile::Abandon()
{
    if (IsWriting())
    {
        m_Stream = nullptr;
        m_Writer.Abandon();
    }
    else
        Close();
}

// fputs adds no line end; WriteLines puts it into the text beforehand.
bool cAsciiPointFile::WriteLine(const char* text) { return m_Stream && text && std::fputs(text, m_Stream) >= 0; }

bool cAsciiPointFile::ReadLine(char* buffer, int size)
{
    // A buffer of one character has room for the terminator only, so it could never advance
    // through the file.
    return m_Stream && buffer && size > 1 && std::fgets(buffer, size, m_Stream) != nullptr;
}

int ScanAsciiNumbers(const char* line, char delimiter, int count, double* values, int intFrom)
{
    if (!line)
        return 0;
    const char* p = line;
    for (int k = 0; k < count; ++k)
    {
        // With a comma, "1, 2,3" gives three numbers, since ScanNumber skips the white space after
        // a separator, but "1 ,2,3" gives one. With a space nothing is checked here, so even
        // "1-2-3" reads as 1, -2 and -3.
        if (k > 0 && delimiter != ' ')
        {
            // A literal separator must follow the number at once.
            if (*p != delimiter)
                return k;
            ++p;
        }
        // A failed scan leaves its entry unwritten, so callers may use only as many values as the
        // answer counts.
        if (!ScanNumber(p, k >= intFrom, values[k]))
            return k;
    }
    return count;
}

bool DetectAsciiLayout(cAsciiPointFile& file, const wchar_t* path, bool forWriting)
{
    // An earlier output still open is discarded, not committed: only an explicit Close replaces a
    // target.
    file.Abandon();
    if (forWriting)
    {
        if (!file.m_Writer.Open(path))
            return false;
        file.m_Stream = file.m_Writer.GetFile();
        return true;
    }
    file.m_Stream = OpenFile(path, "rb");
    if (!file.m_Stream)
        return false;
    // The position is taken before any line is read, so each reader can return to it and read the
    // file again.
    if (!IsRegularFile(file.m_Stream) || std::fgetpos(file.m_Stream, &file.m_Start) != 0)
    {
        file.Close();
        return false;
    }
    file.m_SixColumns = false;
    file.m_Delimiter = cAsciiPointFile::NoDelimiter;
    char line[cAsciiPointFile::LineBufferSize];
    double values[6];
    for (int n = 0; n < cAsciiPointFile::DetectionLines && std::fgets(line, sizeof line, file.m_Stream); ++n)
    {
        // At most one separator fits a line such as "1;2;3": the space and the comma each stop
        // after one number, and the semicolon gives three.
        for (char delimiter : {' ', ',', ';'})
            if (ScanAsciiNumbers(line, delimiter, 3, values) == 3)
            {
                file.m_Delimiter = delimiter;
                break;
            }
        if (file.m_Delimiter != cAsciiPointFile::NoDelimiter)
        {
            // This one line decides for the whole file. All six are read as reals here, so colour
            // integers count as six columns just as normals do.
            file.m_SixColumns = ScanAsciiNumbers(line, file.m_Delimiter, 6, values) == 6;
            // The lines used for detection are handed out again, header included, to whoever reads
            // next.
            if (std::fseek(file.m_Stream, 0, SEEK_SET) != 0)
                break;
            return true;
        }
    }
    file.Close();
    // The marker for no delimiter must not stay behind, because a later open for writing keeps
    // m_Delimiter as it is.
    file.m_Delimiter = ' ';
    return false;
}

tVertex<float>* AddPointWithNormal(cPointCloud& cloud, const float position[3], const float normal[3])
{
    tVertex<float>* v = cloud.AddVertex(position[0], position[1], position[2], false, 1e-5f);
    if (v)
    {
        v->nx = normal[0];
        v->ny = normal[1];
        v->nz = normal[2];
    }
    return v;
}

bool ParseAsciiPointLine(const cAsciiPointFile& file, const char* line, cPointCloud& cloud)
{
    double v[3];
    // The order of the tests matters: v is fully set only when three numbers were read. Further
    // columns are ignored.
    if (ScanAsciiNumbers(line, file.m_Delimiter, 3, v) != 3 || !IsPlaceable(v))
        return false;
    return cloud.AddVertex(float(v[0]), float(v[1]), float(v[2]), false, 1e-5f) != nullptr;
}

bool ParseAsciiPointNormalLine(const cAsciiPointFile& file, const char* line, cPointCloud& cloud)
{
    double v[6];
    // A line with fewer than six numbers is skipped, position and all. Only the position is tested
    // for being finite; the normal is stored as read.
    if (ScanAsciiNumbers(line, file.m_Delimiter, 6, v) != 6 || !IsPlaceable(v))
        return false;
    const float position[3] = {float(v[0]), float(v[1]), float(v[2])};
    const float normal[3] = {float(v[3]), float(v[4]), float(v[5])};
    return AddPointWithNormal(cloud, position, normal) != nullptr;
}

bool ParseAsciiPointLine(const cAsciiPointFile& file, const char* line, cVectorPointCloud& cloud,
                         std::uint32_t defaultColour)
{
    double v[6];
    // The last three values must be whole numbers. A line that yields only four or five keeps its
    // point and takes the default colour.
    const int n = ScanAsciiNumbers(line, file.m_Delimiter, 6, v, 3);
    if (n < 3 || !IsPlaceable(v))
        return false;
    tVertex<float> record{float(v[0]), float(v[1]), float(v[2])};
    record.flags = 0;
    std::uint32_t colour = defaultColour;
    if (n == 6)
    {
        // A component is its integer's low byte; one beyond any integer (or not a number) is 0.
        const auto low = [](double d) {
            // Converting a double outside the range of long long is undefined, so the bounds are
            // tested before the cast. 300 gives 44 and -1 gives 255.
            return d > -9.2e18 && d < 9.2e18 ? std::uint32_t(static_cast<long long>(d) & 0xFF) : 0u;
        };
        // The first component lands in the lowest byte: "255 128 0" becomes 0xFF0080FF.
        colour = low(v[3]) | (low(v[4]) << 8) | (low(v[5]) << 16) | 0xFF000000u;
    }
    // Both lists grow together, so a colour's index is its point's index.
    cloud.m_Points.push_back(record);
    cloud.m_Colours.push_back(colour);
    return true;
}

void ReadAsciiPoints(cAsciiPointFile& file, cPointCloud& cloud, IProcProgress* progress)
{
    ReadLines(
        file, progress, 33, [&] { cloud.Clear(); },
        [&](const char* line) { return ParseAsciiPointLine(file, line, cloud); });
}

void ReadAsciiPointsWithNormals(cAsciiPointFile& file, cPointCloud& cloud, IProcProgress* progress)
{
    ReadLines(
        file, progress, 63, [&] { cloud.Clear(); },
        [&](const char* line) { return ParseAsciiPointNormalLine(file, line, cloud); });
}

void ReadAsciiPoints(cAsciiPointFile& file, cVectorPointCloud& cloud, IProcProgress* progress)
{
    const stReadTotals totals = ReadLines(
        file, progress, 33, [&] { cloud.Clear(); },
        [&](const char* line) { return ParseAsciiPointLine(file, line, cloud, 0xFFFFFFFFu); });
    if (!totals.cancelled && file.m_Stream)
    {
        cloud.m_bHasColours = 1;
        cloud.m_bHasNormals = 0;
        // The parser appends to the point list directly, so the cloud has to be told that its box
        // is out of date.
        cloud.InvalidateBoundingBox();
    }
}

bool ReadAsciiPointLines(stAsciiPointFile& file, cPointCloud* cloud, IProcProgress* progress)
{
    if (!cloud)
        return false;
    // In a six-column file a line with only three numbers is skipped, not read as a bare position.
    const bool six = file.m_SixColumns;
    const stReadTotals totals = ReadLines(
        file, progress, six ? 63 : 33, [&] { cloud->Clear(); },
        [&](const char* line) {
            return six ? ParseAsciiPointNormalLine(file, line, *cloud) : ParseAsciiPointLine(file, line, *cloud);
        });
    return !totals.cancelled && totals.taken > 0;
}

bool WriteAsciiPoints(cAsciiPointFile& file, const tPolyline<tVertex<float>>& polyline)
{
    // The separator is a space whatever m_Delimiter holds, and without a reporter the run cannot
    // be cancelled.
    return WriteLines(
        file, static_cast<std::uint32_t>(polyline.GetCount()), nullptr, [](std::uint32_t) { return false; },
        [&](std::uint32_t i, std::string& line) {
            const tVertex<float>& v = polyline.vertices[i];
            const double values[3] = {v.x, v.y, v.z};
            FormatNumbers(line, values, 3, ' ');
        });
}

bool WriteAsciiPointsWithNormals(cAsciiPointFile& file, const cPointCloud& cloud, char delimiter,
                                 IProcProgress* progress)
{
    return WriteLines(
        file, cloud.GetVertexCount(), progress, [&](std::uint32_t i) { return cloud.GetVertex(i)->IsInvalid(); },
        [&](std::uint32_t i, std::string& line) {
            const tVertex<float>& v = *cloud.GetVertex(i);
            const double values[6] = {v.x, v.y, v.z, v.nx, v.ny, v.nz};
            FormatNumbers(line, values, 6, delimiter);
        });
}

bool WriteAsciiPoints(cAsciiPointFile& file, const cPointCloud& cloud, IProcProgress* progress)
{
    // Deleted points are written too, so line i of the output is vertex i;
    // WriteUndeletedAsciiPoints does not keep that match.
    return WriteLines(
        file, cloud.GetVertexCount(), progress, [](std::uint32_t) { return false; },
        [&](std::uint32_t i, std::string& line) {
            const tVertex<float>& v = *cloud.GetVertex(i);
            const double values[3] = {v.x, v.y, v.z};
            FormatNumbers(line, values, 3, file.m_Delimiter);
        });
}

bool WriteUndeletedAsciiPoints(cAsciiPointFile& file, const cPointCloud& cloud, IProcProgress* progress)
{
    return WriteLines(
        file, cloud.GetVertexCount(), progress, [&](std::uint32_t i) { return cloud.GetVertex(i)->IsInvalid(); },
        [&](std::uint32_t i, std::string& line) {
            const tVertex<float>& v = *cloud.GetVertex(i);
            const double values[3] = {v.x, v.y, v.z};
            FormatNumbers(line, values, 3, file.m_Delimiter);
        });
}

bool WriteAsciiPoints(cAsciiPointFile& file, const tVertex<float>* points, std::uint32_t count, char delimiter,
                      IProcProgress* progress)
{
    // A null array is accepted with a count of 0, but WriteLines still asks for an output open for
    // writing.
    if (!points && count != 0)
        return false;
    return WriteLines(
        file, count, progress, [](std::uint32_t) { return false; },
        [&](std::uint32_t i, std::string& line) {
            const double values[3] = {points[i].x, points[i].y, points[i].z};
            FormatNumbers(line, values, 3, delimiter);
        });
}

bool WriteAsciiPoints(cAsciiPointFile& file, const float* const* points, std::uint32_t count, char delimiter,
                      IProcProgress* progress)
{
    if (!points && count != 0)
        return false;
    return WriteLines(
        file, count, progress, [](std::uint32_t) { return false; },
        [&](std::uint32_t i, std::string& line) {
            // Each entry must point to at least three floats.
            const double values[3] = {points[i][0], points[i][1], points[i][2]};
            FormatNumbers(line, values, 3, delimiter);
        });
}
