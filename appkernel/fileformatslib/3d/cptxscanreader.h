#pragma once
// The scans of a PTX file as both PTX readers (the mesh and the point-cloud form) see them: the
// text read as scanf would read it, the scan header up to and including the first point line, and
// the point lines after it. ReadPTXScans is the walk over a whole file that both readers share.
//
// Scan header: width and height ("%i"), the scanner position and three axes (read and not used),
// four matrix rows in row-vector form (row r fills column r of the placement; rows 0 to 2 the
// rotation, row 3 the translation, multiplied by the unit scale), then the first point line, whose
// count of blanks decides 4 fields (x y z intensity) or 7 (x y z intensity r g b) for the scan.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tmatrix34d.h"

class cPTXScanReader
{
public:
    struct stPoint
    {
        double x = 0, y = 0, z = 0;
        float intensity = 0;
        float colour[3] = {0, 0, 0};
    };

    struct stScanHeader
    {
        unsigned width = 0;
        unsigned height = 0;
        tMatrix34d placement;
        int fields = 0; // 4 or 7
        stPoint first;
        std::uint64_t GetPointCount() const { return std::uint64_t(width) * height; }
    };

    enum class eHeader
    {
        Read,   // a whole header and the first point
        NoScan, // no positive width and height: where a file normally ends
        Failed, // a broken header; the reason is in the error text
    };

    // Reads from an open file of fileSize bytes (not owned), from its current position.
    cPTXScanReader(std::FILE* file, std::uint64_t fileSize);

    // The header of scan number scan (counted from 1, for the error text). A grid that the rest of
    // the file could not hold fails here, before any memory is taken for it.
    eHeader ReadScanHeader(int scan, double unitScale, stScanHeader& header, std::string& error);
    // The next point line in the scan's layout; false when it cannot be read.
    bool ReadPoint(int fields, stPoint& p);
    // Points 1 to count - 1 of the scan (point 0 came with the header), each to take(k, point) in
    // file order; the progress moves at the end of every grid row, or of every column when the
    // points run column by column. False, with the reason in error, when a point cannot be read.
    template <typename Take>
    bool ReadScanPoints(const stScanHeader& header, bool columnByColumn, IProcProgress& progress, Take&& take,
                        std::string& error)
    {
        const std::uint64_t count = header.GetPointCount();
        const unsigned lineLength = columnByColumn ? header.height : header.width;
        const unsigned lines = columnByColumn ? header.width : header.height;
        stPoint point;
        for (std::uint64_t k = 1; k < count; ++k)
        {
            if (!ReadPoint(header.fields, point))
            {
                error = "point " + std::to_string(k + 1) + " of " + std::to_string(count) + " cannot be read";
                return false;
            }
            take(k, point);
            if ((k + 1) % lineLength == 0)
                progress.SetPosition(100.0f * static_cast<float>(k / lineLength) / static_cast<float>(lines));
        }
        return true;
    }
    bool AtEnd() const { return m_AtEnd; }

    // "Loading scan %d" through the translation, the number put in place of its "%d" (a translated
    // text is never used as a format).
    static void ReportScan(IProcProgress& progress, int scan);

private:
    bool ReadInt(long& out);
    template <typename T>
    bool ReadNumber(T& out);
    bool SkipSpaces();
    bool ReadLine(std::string& line, size_t maxLength);
    const char* Current() const { return reinterpret_cast<const char*>(m_Block.data() + m_Begin); }
    const char* End() const { return reinterpret_cast<const char*>(m_Block.data() + m_End); }
    void Advance(const char* to);
    void Ensure(size_t n);
    bool Fill();
    std::uint64_t GetConsumed() const { return m_Consumed + m_Begin; }

    std::FILE* m_File;
    std::uint64_t m_FileSize;
    std::vector<unsigned char> m_Block;
    size_t m_Begin = 0;
    size_t m_End = 0;
    std::uint64_t m_Consumed = 0;
    bool m_FileEnded = false;
    bool m_AtEnd = false;
};

// Reads the PTX file at path scan by scan. Each scan is announced through progress and handed,
// header read, to readScan, which reads its points and answers false with a reason in problem
// (the text gets the scan's number in front). The file ends well at a place where no further scan
// header starts, provided keptAny() says the scans yielded something (else nothingKept is the
// error). The error is cleared first. False, error set (when given), for a file that cannot be opened, a broken scan header or
// a failed scan; scans completed before stay with the caller.
bool ReadPTXScans(
    const wchar_t* path, double unitScale, IProcProgress& progress, const std::function<bool()>& keptAny,
    const char* nothingKept,
    const std::function<bool(cPTXScanReader&, const cPTXScanReader::stScanHeader&, std::string&)>& readScan,
    std::string* error);
// Stores message in error (when given) and answers false.
bool FailPTX(std::string* error, std::string message);
