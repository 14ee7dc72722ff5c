#pragma once
// Plain-text point files: one point a line, three numbers (position), six (position and normal)
// or three numbers and three colour integers, separated by a space (any run of white space), a
// comma or a semicolon. The layout is sniffed from the first line of the file's first 50 that
// holds three numbers, so header and comment lines are tolerated (and skipped by the readers, as
// they do not parse). Numbers are read and written in the C locale whatever the user's locale.

#include <cstdint>
#include <cstdio>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

class cPointCloud;
class cVectorPointCloud;
class IProcProgress;

class cAsciiPointFile
{
public:
    static constexpr int DetectionLines = 50;
    static constexpr int LineBufferSize = 200;
    // The delimiter while none has been recognised: none of the three separators.
    static constexpr char NoDelimiter = 'e';

    cAsciiPointFile() = default;
    // Closes a stream open for reading; an output that was not closed is abandoned.
    ~cAsciiPointFile();
    cAsciiPointFile(const cAsciiPointFile&) = delete;
    cAsciiPointFile& operator=(const cAsciiPointFile&) = delete;

    // Reading: the stream is closed. Writing: the file is complete and replaces the target; false
    // when a write failed (the target is then left as it was). True when nothing was open.
    bool Close();
    // Drops an output without touching the target.
    void Abandon();
    // fputs of the text; false without a stream or when the write fails.
    bool WriteLine(const char* text);
    // One line (a longer one in pieces of size - 1); false without a stream or at the end.
    bool ReadLine(char* buffer, int size);

    std::FILE* GetStream() const { return m_Stream; }
    bool IsWriting() const { return m_Writer.GetFile() != nullptr; }

    std::FILE* m_Stream = nullptr;
    bool m_SixColumns = false;
    char m_Delimiter = ' ';
    std::fpos_t m_Start{};

private:
    friend bool DetectAsciiLayout(cAsciiPointFile& file, const wchar_t* path, bool forWriting);
    cAtomicFileWriter m_Writer;
};

// The name the point-file entry functions use for the same state.
using stAsciiPointFile = cAsciiPointFile;

// Opens the file, closing any stream held before. Writing: creates the output (written under a
// temporary name until Close) and keeps the delimiter. Reading: detects the layout; false, and no
// stream, when the file cannot be opened or no data line comes within the first 50 lines.
bool DetectAsciiLayout(cAsciiPointFile& file, const wchar_t* path, bool forWriting);

// Up to count numbers of the line joined by the delimiter (a space matches any run of white space,
// including none; white space may follow a comma or semicolon). Answers how many were read.
// Integers from the position intFrom on are read as whole numbers.
int ScanAsciiNumbers(const char* line, char delimiter, int count, double* values, int intFrom = 99);

// Line parsers: append a point when the line holds the numbers. True when it did.
bool ParseAsciiPointLine(const cAsciiPointFile& file, const char* line, cPointCloud& cloud);
bool ParseAsciiPointNormalLine(const cAsciiPointFile& file, const char* line, cPointCloud& cloud);
// Six values: the point and the colour r + 256 g + 65536 b + 255 x 2^24 (each integer cut to
// its low byte); three values: the point and the default colour.
bool ParseAsciiPointLine(const cAsciiPointFile& file, const char* line, cVectorPointCloud& cloud,
                         std::uint32_t defaultColour);

// A vertex at the position (never welded) with the normal; null when none could be added.
tVertex<float>* AddPointWithNormal(cPointCloud& cloud, const float position[3], const float normal[3]);

// Readers: the target is cleared and filled from the start of the data; lines that do not parse
// are skipped. A cancel (the reporter's poll answering 1) leaves the target empty.
void ReadAsciiPoints(cAsciiPointFile& file, cPointCloud& cloud, IProcProgress* progress);
void ReadAsciiPointsWithNormals(cAsciiPointFile& file, cPointCloud& cloud, IProcProgress* progress);
// Colours: white where a line has none; the cloud then has colours and no normals.
void ReadAsciiPoints(cAsciiPointFile& file, cVectorPointCloud& cloud, IProcProgress* progress);
// The reader of the detected layout; true when at least one point was read, false on cancel.
bool ReadAsciiPointLines(stAsciiPointFile& file, cPointCloud* cloud, IProcProgress* progress);

// Writers: one line a point, numbers with six decimals. False when the stream is not open for
// writing, a write fails, or the reporter's poll answers 1 (cancel). Nothing to write is true.
bool WriteAsciiPoints(cAsciiPointFile& file, const tPolyline<tVertex<float>>& polyline);
// x y z nx ny nz of the points not deleted, with the given delimiter.
bool WriteAsciiPointsWithNormals(cAsciiPointFile& file, const cPointCloud& cloud, char delimiter,
                                 IProcProgress* progress);
// x y z of every point, with the file's delimiter.
bool WriteAsciiPoints(cAsciiPointFile& file, const cPointCloud& cloud, IProcProgress* progress);
// x y z of the points not deleted (vertex flag 1 clear), with the file's delimiter.
bool WriteUndeletedAsciiPoints(cAsciiPointFile& file, const cPointCloud& cloud, IProcProgress* progress);
bool WriteAsciiPoints(cAsciiPointFile& file, const tVertex<float>* points, std::uint32_t count, char delimiter,
                      IProcProgress* progress);
bool WriteAsciiPoints(cAsciiPointFile& file, const float* const* points, std::uint32_t count, char delimiter,
                      IProcProgress* progress);
