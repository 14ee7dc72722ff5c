// The direct PLY reader: the header of the common fixed layout, and ASCII and binary
// little-endian bodies read with C file functions.
#include "appkernel/fileformatslib/3d/cplyfile.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/finitevertices.h"
#include "appkernel/fileformatslib/3d/plytristrip.h"

namespace
{

// Reads the header and body of a PLY file with C file functions. Open parses the header into the
// member counts and sizes and leaves the file at the first body byte; ReadMesh or ReadPoints then
// reads on from that position, so the header must come first. Vertices are added before faces or
// strips, because face indices are checked against the vertices already in the mesh. The readers
// share the open file's position and the header fields, and pass failures up as false with the
// text kept in the object. ReadMesh and ReadPoints close the file whatever the result.
constexpr float kNoMergeTolerance = 1e-5f;
// Header lines hold at most 299 characters; ASCII body lines 299 (float) or 599 (double, faces).
constexpr size_t kHeaderLineSize = 300;
// Capacities include the terminating zero, so 300 leaves room for 299 characters.
constexpr size_t kShortLineSize = 300;
constexpr size_t kLongLineSize = 600;
// Word limits of header lines: the first word, then the others.
constexpr size_t kFirstWordLength = 19;
constexpr size_t kWordLength = 49;
// Five words are enough for the longest line the parser looks into: "property list uchar int
// vertex_indices" fills words 0 to 4. Further words are ignored.
constexpr int kMaxWords = 5;

// The words of a header line; a word beyond its limit ends the parse (the words before it count).
struct stHeaderWords
{
    int count = 0;
    std::string words[kMaxWords];

    // Splits at blanks and copies the words out, so the object stays valid after the line buffer
    // is overwritten by the next read. A trailing carriage return counts as a blank, which lets
    // files with CR LF line ends parse the same way.
    explicit stHeaderWords(const char* line)
    {
        const char* p = line;
        while (count < kMaxWords)
        {
            while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\v' || *p == '\f')
                ++p;
            const char* start = p;
            while (*p && *p != ' ' && *p != '\t' && *p != '\r' && *p != '\v' && *p != '\f')
                ++p;
            if (p == start)
                return;
            // A first word of 20 characters leaves count at 0, so callers see such a line as an
            // empty one. An overlong later word just makes count smaller, and the callers' checks
            // on count then decide.
            if (size_t(p - start) > (count == 0 ? kFirstWordLength : kWordLength))
                return;
            words[count++].assign(start, p);
        }
    }
    // An index past the last word answers false, so callers can test a word without checking count
    // first.
    bool Is(int i, const char* word) const { return i < count && strcasecmp(words[i].c_str(), word) == 0; }
    // Word i read as an unsigned 32-bit count, from its leading digits.
    bool GetCount(int i, std::uint32_t& out) const
    {
        if (i >= count)
            return false;
        const std::string& w = words[i];
        // The value is parsed in 64 bits so that a number just past the 32-bit range is seen and
        // refused rather than wrapped: 4294967295 passes, 4294967296 does not. A minus sign fails
        // in from_chars because the type is unsigned.
        std::uint64_t value = 0;
        // from_chars does not accept a leading plus sign, so it is stepped over here. Words are
        // never empty, which makes reading w[0] valid.
        const char* begin = w.c_str() + (w[0] == '+' ? 1 : 0);
        const auto result = std::from_chars(begin, w.c_str() + w.size(), value, 10);
        if (result.ec != std::errc() || result.ptr == begin || value > 0xFFFFFFFFu)
            return false;
        out = static_cast<std::uint32_t>(value);
        return true;
    }
    bool IsNumber(int i) const
    {
        // The value itself is dropped; the test is whether the word begins with a number, so "1.0"
        // passes and "ascii" does not.
        double value;
        return i < count &&
               std::from_chars(words[i].c_str(), words[i].c_str() + words[i].size(), value).ec == std::errc();
    }
};

bool NameIn(const std::string& name, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (strcasecmp(name.c_str(), n) == 0)
            return true;
    return false;
}

// Bytes of a property type; 0 for a name not in the table.
std::uint32_t TypeSize(const std::string& name)
{
    if (NameIn(name, {"char", "uchar", "int8", "uint8"}))
        return 1;
    if (NameIn(name, {"short", "ushort", "int16", "uint16"}))
        return 2;
    if (NameIn(name, {"int", "uint", "int32", "uint32", "float", "float32"}))
        return 4;
    if (NameIn(name, {"double", "float64"}))
        return 8;
    return 0;
}

// Size of a list's count type, or 0 when the type cannot be a count. TypeSize alone would let
// floating-point types through: "float" has 4 bytes like "int", so it is excluded by name, and the
// 8-byte types by size.
std::uint32_t ListCountSize(const std::string& name)
{
    const std::uint32_t size = TypeSize(name);
    return size == 8 || NameIn(name, {"float", "float32"}) ? 0 : size;
}

bool IsIndexType(const std::string& name) { return NameIn(name, {"int", "uint", "int32", "uint32"}); }

// Unlike TypeSize this answers 0 for integer types, which is how ReadHeader refuses integer
// coordinates.
std::uint32_t CoordinateSize(const std::string& name)
{
    if (NameIn(name, {"float", "float32"}))
        return 4;
    if (NameIn(name, {"double", "float64"}))
        return 8;
    return 0;
}

// Assembles a little-endian value byte by byte, so neither alignment nor the host's byte order
// matters: bytes 02 01 with size 2 give 0x0102 = 258. Size must be at most 4, since a larger one
// would shift past the 32 bits. No sign is extended, so a one-byte FF reads as 255.
std::uint32_t GetUnsigned(const unsigned char* p, std::uint32_t size)
{
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < size; ++i)
        v |= std::uint32_t(p[i]) << (8 * i);
    return v;
}

// Binary records straight from large blocks of the file. Whatever was read ahead and not taken is
// given back to the file when the reader goes, so the next reader starts where this one stopped.
class cBlockReader
{
public:
    explicit cBlockReader(std::FILE* file) : m_File(file), m_Block(kBlockBytes) {}
    ~cBlockReader()
    {
        // The bytes between m_Begin and m_End were read from the file but not used. Without this
        // step back, the face reader would start up to a block too late after the vertex reader is
        // gone, and GetRemainingBytes would come out too small.
        if (m_End > m_Begin)
            fseeko(m_File, -static_cast<off_t>(m_End - m_Begin), SEEK_CUR);
    }
    // A copy would give the same unread bytes back to the file a second time.
    cBlockReader(const cBlockReader&) = delete;
    cBlockReader& operator=(const cBlockReader&) = delete;

    // n contiguous bytes, valid until the next call; null when the file ends first. The caller
    // checks n against the bytes left in the file, so the block never grows beyond the file.
    const unsigned char* Take(size_t n)
    {
        // The file is touched only when the block holds fewer than n unread bytes, so most small
        // records cost no more than a pointer step.
        if (m_End - m_Begin < n && !Fill(n))
            return nullptr;
        const unsigned char* p = m_Block.data() + m_Begin;
        m_Begin += n;
        return p;
    }

private:
    static constexpr size_t kBlockBytes = size_t(1) << 20;

    bool Fill(size_t n)
    {
        // The unread tail moves to the front so that a record crossing a block border becomes
        // contiguous. With 10 bytes left and a 16-byte record, the 10 go to offset 0 and the read
        // continues behind them. This overwrites the data behind pointers returned earlier.
        std::memmove(m_Block.data(), m_Block.data() + m_Begin, m_End - m_Begin);
        m_End -= m_Begin;
        m_Begin = 0;
        // Happens just for a single record larger than the block, such as a very long strip.
        if (n > m_Block.size())
            m_Block.resize(n);
        while (m_End < n)
        {
            // Asks for all the free room, not just the missing bytes, so later records are served
            // from memory. A short read is no error by itself; the loop goes on until n bytes are
            // there or nothing more arrives.
            const size_t got = std::fread(m_Block.data() + m_End, 1, m_Block.size() - m_End, m_File);
            if (got == 0)
                return false;
            m_End += got;
        }
        return true;
    }

    std::FILE* m_File;
    std::vector<unsigned char> m_Block;
    size_t m_Begin = 0;
    size_t m_End = 0;
};

// Reports item i of n every max(1, n / 20) items; false when the user cancelled.
class cItemReporter
{
public:
    // With 100000 items the step is 5000; with 7 items the division gives 0 and the maximum keeps
    // the step at 1, which also prevents a modulo by zero in Report.
    cItemReporter(IProcProgress& progress, std::uint64_t n)
        : m_Progress(progress), m_Step(std::max<std::uint64_t>(1, n / 20))
    {
        m_Progress.SetRange(0, static_cast<double>(n));
    }
    bool Report(std::uint64_t i)
    {
        // Polling happens at the same steps as reporting, so a cancel is noticed at the next
        // multiple of the step and not at once. Item 0 always reports.
        if (i % m_Step != 0)
            return true;
        m_Progress.SetPosition(static_cast<double>(i));
        return m_Progress.Poll() != IProcProgress::PollCancelled;
    }

private:
    IProcProgress& m_Progress;
    std::uint64_t m_Step;
};

const char* SkipBlanks(const char* p, const char* end)
{
    while (p < end && (*p == ' ' || *p == '\t' || *p == '\r'))
        ++p;
    return p;
}

// Reads one number and moves p behind it, so calls can be chained along a line. from_chars takes
// neither leading blanks nor a plus sign, hence the two skips. Text that is no number and a value
// outside T's range both answer false and leave out unchanged.
template <typename T>
bool ParseNumber(const char*& p, const char* end, T& out)
{
    p = SkipBlanks(p, end);
    if (p < end && *p == '+')
        ++p;
    const auto result = std::from_chars(p, end, out);
    if (result.ec != std::errc())
        return false;
    p = result.ptr;
    return true;
}

// Fans the corners into the mesh unless one names a vertex that does not exist.
void AddFan(cMesh& mesh, const std::vector<std::int64_t>& corners)
{
    // All corners are checked before the first triangle is added, so a bad index leaves out the
    // whole polygon and not just part of it.
    const std::int64_t vertexCount = mesh.GetVertexCount();
    for (std::int64_t c : corners)
        if (c < 0 || c >= vertexCount)
            return;
    // Corners 0 1 2 3 4 give (0,1,2), (0,2,3) and (0,3,4): n corners make n - 2 triangles, and
    // fewer than three make none.
    for (size_t k = 2; k < corners.size(); ++k)
        mesh.AddTriangle(static_cast<unsigned>(corners[0]), static_cast<unsigned>(corners[k - 1]),
                         static_cast<unsigned>(corners[k]));
}

// The same for n little-endian 32-bit indices.
void AddFan(cMesh& mesh, const unsigned char* indices, std::uint32_t n, std::uint32_t vertexCount,
            std::vector<std::uint32_t>& corners)
{
    // The caller passes the same vector for all its faces, so its memory is reused instead of
    // allocated per face.
    corners.resize(n);
    for (std::uint32_t k = 0; k < n; ++k)
    {
        corners[k] = GetUnsigned(indices + 4 * size_t(k), 4);
        // The indices are unsigned here, so a stored -1 becomes 4294967295 and is caught by this
        // one comparison.
        if (corners[k] >= vertexCount)
            return;
    }
    for (std::uint32_t k = 2; k < n; ++k)
        mesh.AddTriangle(mesh.GetVertex(corners[0]), mesh.GetVertex(corners[k - 1]), mesh.GetVertex(corners[k]));
}

} // namespace

// A carriage return before the line feed stays in the buffer; the parsers here skip it as a blank.
// getc_unlocked takes no lock per character, so the file must not be used by another thread
// meanwhile.
bool ReadPLYLine(std::FILE* file, char* buffer, size_t capacity)
{
    if (capacity == 0)
        return false;
    size_t n = 0;
    bool any = false;
    for (int c; (c = getc_unlocked(file)) != EOF;)
    {
        // Set before the line feed test so that an empty line still counts as a line read; false
        // is left for the true end of the file.
        any = true;
        if (c == '\n')
            break;
        if (n + 1 < capacity)
            buffer[n++] = static_cast<char>(c);
    }
    buffer[n] = '\0';
    return any;
}

void cPLYFile::ClearHeader()
{
    m_Format = FormatNone;
    m_VertexCount = m_CoordinateSize = m_ExtraVertexBytes = 0;
    m_FaceCount = m_ListCountSize = m_IndexSize = m_ExtraFaceBytes = 0;
    m_HasFaces = 0;
}

// Takes back any field already set, so a refused header leaves no half-filled state behind.
bool cPLYFile::RefuseHeader(std::string message)
{
    ClearHeader();
    return Fail("PLY header refused: " + message);
}

// Answers 0 when the position or size cannot be had, which the binary readers then report as a
// truncated file. ftello gives the logical position, so data waiting in the C library's buffer
// still counts as remaining.
std::uint64_t cPLYFile::GetRemainingBytes()
{
    struct stat info;
    const off_t at = ftello(m_File);
    if (fstat(fileno(m_File), &info) != 0 || at < 0 || info.st_size < at)
        return 0;
    return static_cast<std::uint64_t>(info.st_size - at);
}

bool cPLYFile::Open(const wchar_t* path)
{
    Close();
    ClearHeader();
    m_Error.clear();
    m_File = OpenFile(path, "rb");
    if (!m_File)
        return Fail("cannot be opened");
    // The binary readers compare announced sizes with the file size, which needs a file that has a
    // fixed one.
    if (!IsRegularFile(m_File))
    {
        CloseFile();
        return Fail("is not a regular file");
    }
    // Must come before the first read, since the C standard allows a buffer change only while
    // nothing else has been done on the stream.
    std::setvbuf(m_File, nullptr, _IOFBF, size_t(1) << 20);
    if (!ReadHeader())
    {
        // CloseFile and ClearHeader leave m_Error alone, so the reason given by ReadHeader
        // survives.
        CloseFile();
        ClearHeader();
        return false;
    }
    return true;
}

// Walks the header in a fixed order: format, vertex element, its properties, face or strip
// element, its properties, end_header. The values are gathered in locals, and a single line buffer
// always holds the line read last, so a step may look again at the line that ended the step
// before.
bool cPLYFile::ReadHeader()
{
    ClearHeader();
    if (!m_File)
        return RefuseHeader("no file is open");
    char line[kHeaderLineSize];
    auto next = [&] { return ReadPLYLine(m_File, line, sizeof line); };
    const char* ended = "the header ends early";

    if (!next())
        return RefuseHeader("the file is empty");
    if (strcasecmp(line, "ply") < 0)
        return RefuseHeader("not a PLY file");
    if (!next())
        return RefuseHeader(ended);
    {
        const stHeaderWords format(line);
        if (format.count < 3 || !format.IsNumber(2))
            return RefuseHeader("no format line");
        if (format.Is(1, "ascii"))
            m_Format = FormatAscii;
        else if (format.Is(1, "binary_little_endian"))
            m_Format = FormatBinaryLittleEndian;
        else
            return RefuseHeader("the encoding " + format.words[1] + " is not read");
    }
    // Kept in a local like the other values, to be stored with them once the whole header has been
    // accepted.
    const std::uint8_t format = m_Format;
    do
        if (!next())
            return RefuseHeader(ended);
    while (strcasecmp(line, "element vertex") < 0);
    std::uint32_t vertexCount = 0;
    if (!stHeaderWords(line).GetCount(2, vertexCount))
        return RefuseHeader("no vertex element");
    if (!next())
        return RefuseHeader(ended);
    // One size stands for all three coordinates, so a position takes 12 or 24 bytes.
    std::uint32_t coordinateSize = 0;
    {
        const stHeaderWords x(line);
        coordinateSize = x.count >= 2 ? CoordinateSize(x.words[1]) : 0;
        if (coordinateSize == 0)
            return RefuseHeader("the vertex coordinates are not float or double");
    }
    if (!next() || !next())
        return RefuseHeader(ended);

    std::uint32_t extraVertexBytes = 0;
    bool stopped = false;
    while (!stopped)
    {
        if (!next())
            return RefuseHeader(ended);
        const stHeaderWords words(line);
        if (words.count < 2)
            break;
        if (words.Is(0, "property"))
        {
            // Only the width matters, since these values are skipped. A list property is refused
            // here too: its second word is "list", which has no size, and rows of varying length
            // would break the fixed record size.
            const std::uint32_t size = TypeSize(words.words[1]);
            if (size == 0)
                return RefuseHeader("the vertex property type " + words.words[1] + " is not read");
            extraVertexBytes += size;
        }
        stopped = words.Is(0, "element") || words.Is(1, "face") || words.Is(1, "tristripes");
    }
    std::uint32_t faceCount = 0;
    // The loop stopped at this line without reading further, so it still holds the element. For
    // strips the count is the number of strips, and it travels in m_FaceCount all the same.
    const stHeaderWords element(line);
    const bool hasFaces = element.Is(1, "face");
    if (!stopped || !element.GetCount(2, faceCount))
        return RefuseHeader("no face or strip element after the vertices");
    if (!next())
        return RefuseHeader(ended);
    std::uint32_t listCountSize = 0;
    {
        const stHeaderWords list(line);
        if (list.count < 5 || !list.Is(4, "vertex_indices"))
            return RefuseHeader("the faces have no vertex_indices list first");
        // In "property list uchar int vertex_indices" word 2 is the count type and word 3 the
        // index type. The count may be 1, 2 or 4 bytes wide, the indices just 4.
        listCountSize = ListCountSize(list.words[2]);
        if (listCountSize == 0 || !IsIndexType(list.words[3]))
            return RefuseHeader("the vertex_indices list is not of 32-bit indices with an integer count");
    }
    // These bytes follow the indices of a binary face and are skipped with it. The list must
    // therefore come first, and a second list is refused because its size cannot be added to a
    // constant.
    std::uint32_t extraFaceBytes = 0;
    for (;;)
    {
        if (!next())
            return RefuseHeader(ended);
        const stHeaderWords words(line);
        if (words.count < 2)
            break;
        if (!words.Is(0, "property"))
            break;
        const std::uint32_t size = TypeSize(words.words[1]);
        if (size == 0)
            return RefuseHeader("the face property type " + words.words[1] + " is not read");
        extraFaceBytes += size;
    }
    // Starts with the line that ended the loop above, which may already be end_header. Other lines
    // are passed over, including further elements, whose data lies behind the faces and is not
    // read.
    while (!stHeaderWords(line).Is(0, "end_header"))
    {
        if (!next())
            return RefuseHeader("no end_header");
        if (stHeaderWords(line).count == 0)
            return RefuseHeader("an empty line before end_header");
    }
    // From here on nothing can fail, so the fields change together or not at all.
    m_Format = format;
    m_VertexCount = vertexCount;
    m_CoordinateSize = coordinateSize;
    m_ExtraVertexBytes = extraVertexBytes;
    m_FaceCount = faceCount;
    m_HasFaces = hasFaces ? 1 : 0;
    m_ListCountSize = listCountSize;
    m_IndexSize = 4;
    m_ExtraFaceBytes = extraFaceBytes;
    return true;
}

bool cPLYFile::ReadBinaryVertices(cPointCloud* points, IProcProgress& progress)
{
    if (!points || !m_File)
        return Fail("no file or point set");
    // Three floats with float normals and three uchar colours give 12 + 12 + 3 = 27 bytes a
    // record.
    const size_t recordSize = 3 * size_t(m_CoordinateSize) + m_ExtraVertexBytes;
    // Checked before the first record, so a count the file cannot hold fails at once. It also
    // keeps the promise Take asks for, that a record is no larger than what is left.
    if (std::uint64_t(m_VertexCount) * recordSize > GetRemainingBytes())
    {
        points->Clear();
        return Fail("truncated: the header announces " + std::to_string(m_VertexCount) +
                    " vertices, more than the file holds");
    }
    cItemReporter reporter(progress, m_VertexCount);
    cBlockReader block(m_File);
    // Vertices go in by file order, because the faces name them by position.
    for (std::uint32_t i = 0; i < m_VertexCount; ++i)
    {
        const unsigned char* p = block.Take(recordSize);
        if (!p)
        {
            points->Clear();
            return Fail("truncated in the vertices");
        }
        if (m_CoordinateSize == 4)
        {
            float xyz[3];
            // Records start at any byte offset, so the values are copied out; reading them through
            // a float pointer would need alignment.
            std::memcpy(xyz, p, sizeof xyz);
            points->AddVertex(xyz[0], xyz[1], xyz[2], false, kNoMergeTolerance);
        }
        else
        {
            double xyz[3];
            std::memcpy(xyz, p, sizeof xyz);
            points->AddVertex(xyz[0], xyz[1], xyz[2], false, kNoMergeTolerance);
        }
        if (!reporter.Report(i))
        {
            points->Clear();
            return Fail("cancelled");
        }
    }
    return true;
}

bool cPLYFile::ReadAsciiVertices(cPointCloud* points, IProcProgress& progress)
{
    if (!points || !m_File)
        return Fail("no file or point set");
    cItemReporter reporter(progress, m_VertexCount);
    char line[kLongLineSize];
    // The buffer fits the longer lines, but float files use half of it. Text cut off behind the
    // limit does no harm as long as the first three numbers lie before it, since later properties
    // are not read.
    const size_t capacity = m_CoordinateSize == 4 ? kShortLineSize : kLongLineSize;
    for (std::uint32_t i = 0; i < m_VertexCount; ++i)
    {
        if (!ReadPLYLine(m_File, line, capacity))
        {
            points->Clear();
            return Fail("truncated in the vertices");
        }
        const char* p = line;
        const char* end = line + std::strlen(line);
        bool ok;
        if (m_CoordinateSize == 4)
        {
            float xyz[3];
            // The order matters: each call continues where the one before stopped, and the first
            // failure ends the chain.
            ok = ParseNumber(p, end, xyz[0]) && ParseNumber(p, end, xyz[1]) && ParseNumber(p, end, xyz[2]);
            if (ok)
                points->AddVertex(xyz[0], xyz[1], xyz[2], false, kNoMergeTolerance);
        }
        else
        {
            double xyz[3];
            ok = ParseNumber(p, end, xyz[0]) && ParseNumber(p, end, xyz[1]) && ParseNumber(p, end, xyz[2]);
            if (ok)
                points->AddVertex(xyz[0], xyz[1], xyz[2], false, kNoMergeTolerance);
        }
        if (!ok)
        {
            points->Clear();
            return Fail("vertex " + std::to_string(i) + " does not start with three numbers");
        }
        if (!reporter.Report(i))
        {
            points->Clear();
            return Fail("cancelled");
        }
    }
    return true;
}

bool cPLYFile::ReadBinaryFaces(cMesh* mesh, IProcProgress& progress)
{
    if (!mesh || !m_File)
        return Fail("no file or mesh");
    // Needed because the first face below is read outside the loop, without looking at the count.
    if (m_FaceCount == 0)
        return true;
    // Taken before the block reader exists; once that has read ahead, the file position no longer
    // tells how much has been used. From here the lambda keeps the balance itself.
    std::uint64_t left = GetRemainingBytes();
    cBlockReader block(m_File);
    std::vector<std::uint32_t> corners;
    const std::uint32_t vertexCount = mesh->GetVertexCount();
    // One face: its count, then its own number of indices and the extra bytes. 0 = read, 1 = the
    // file ends inside it, 2 = fewer than three corners.
    auto readFace = [&]() -> int {
        const unsigned char* count = left >= m_ListCountSize ? block.Take(m_ListCountSize) : nullptr;
        if (!count)
            return 1;
        left -= m_ListCountSize;
        // The count is decoded before the next Take, which may overwrite the bytes it points to.
        const std::uint32_t n = GetUnsigned(count, m_ListCountSize);
        // Computed in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits and pass
        // the size check below with far too few bytes.
        const std::uint64_t size = 4 * std::uint64_t(n) + m_ExtraFaceBytes;
        const unsigned char* record = size <= left ? block.Take(static_cast<size_t>(size)) : nullptr;
        if (!record)
            return 1;
        // The record is used up even when it has too few corners, so the next face is read from
        // the right place.
        left -= size;
        if (n < 3)
            return 2;
        AddFan(*mesh, record, n, vertexCount, corners);
        return 0;
    };
    // The first face is held to a stricter rule than the rest: with fewer than three corners it
    // ends the read, while a later one like it is skipped.
    const int first = readFace();
    if (first == 1)
        return Fail("truncated in the first face");
    if (first == 2)
        return Fail("the first face has fewer than three corners");
    cItemReporter reporter(progress, m_FaceCount);
    for (std::uint32_t i = 1; i < m_FaceCount; ++i)
    {
        // Result 2 is let through on purpose of the comparison with 1: a face of one or two
        // corners adds nothing and the read goes on.
        if (readFace() == 1)
        {
            mesh->Clear();
            return Fail("truncated in face " + std::to_string(i));
        }
        if (!reporter.Report(i))
        {
            mesh->Clear();
            return Fail("cancelled");
        }
    }
    return true;
}

bool cPLYFile::ReadBinaryTriStrips(cMesh* mesh, IProcProgress& progress)
{
    if (!mesh || !m_File)
        return Fail("no file or mesh");
    std::uint64_t left = GetRemainingBytes();
    cBlockReader block(m_File);
    std::vector<std::uint32_t> entries;
    for (std::uint32_t s = 0; s < m_FaceCount; ++s)
    {
        const unsigned char* count = left >= m_ListCountSize ? block.Take(m_ListCountSize) : nullptr;
        if (!count)
            return Fail("truncated in strip " + std::to_string(s));
        left -= m_ListCountSize;
        const std::uint32_t n = GetUnsigned(count, m_ListCountSize);
        if (n < 3)
            return Fail("strip " + std::to_string(s) + " has fewer than three entries");
        // Checked against the bytes left before Take, so an untrue count cannot make the block
        // grow past the file.
        const std::uint64_t size = 4 * std::uint64_t(n) + m_ExtraFaceBytes;
        if (size > left)
            return Fail("truncated in strip " + std::to_string(s));
        const unsigned char* record = block.Take(static_cast<size_t>(size));
        if (!record)
            return Fail("truncated in strip " + std::to_string(s));
        left -= size;
        entries.resize(n);
        // Copied into aligned words for AddTriStrip. A restart stored as -1 arrives as 0xFFFFFFFF.
        for (std::uint32_t k = 0; k < n; ++k)
            entries[k] = GetUnsigned(record + 4 * size_t(k), 4);
        if (!AddTriStrip(*mesh, entries.data(), n, &progress))
        {
            mesh->Clear();
            return Fail("cancelled");
        }
        // One step per strip, matching the step count set by ReadBinaryBody.
        progress.NextStep();
    }
    return true;
}

bool cPLYFile::ReadAsciiFaces(cMesh* mesh, IProcProgress& progress)
{
    if (!mesh || !m_File)
        return Fail("no file or mesh");
    cItemReporter reporter(progress, m_FaceCount);
    char line[kLongLineSize];
    std::vector<std::int64_t> corners;
    for (std::uint32_t i = 0; i < m_FaceCount; ++i)
    {
        if (!ReadPLYLine(m_File, line, sizeof line))
            return Fail("truncated in face " + std::to_string(i));
        const char* p = line;
        const char* end = line + std::strlen(line);
        std::int64_t n = 0;
        corners.clear();
        // The loop ends at the count or at the first text that is no index, so a huge count costs
        // nothing. "3 0 1 2 9" gives corners 0 1 2 and ignores the 9; "3 0 1.0 2" stops at ".0"
        // with two corners and adds no triangle.
        if (ParseNumber(p, end, n))
            for (std::int64_t k = 0, index; k < n && ParseNumber(p, end, index); ++k)
                corners.push_back(index);
        // A face without a count and three indices adds nothing; the faces after it still count.
        if (corners.size() >= 3)
            AddFan(*mesh, corners);
        if (!reporter.Report(i))
        {
            mesh->Clear();
            return Fail("cancelled");
        }
    }
    return true;
}

bool cPLYFile::ReadBinaryBody(cMesh* mesh, IProcProgress& progress)
{
    // One step is for the vertices: 4 strips make 5 steps, while faces count as a single step
    // together.
    progress.SetStepCount(m_HasFaces ? 2 : m_FaceCount + 1);
    if (!ReadBinaryVertices(mesh, progress))
        return false;
    progress.NextStep();
    return m_HasFaces ? ReadBinaryFaces(mesh, progress) : ReadBinaryTriStrips(mesh, progress);
}

bool cPLYFile::ReadAsciiBody(cMesh* mesh, IProcProgress& progress)
{
    progress.SetStepCount(m_HasFaces ? 2 : m_FaceCount + 1);
    if (!ReadAsciiVertices(mesh, progress))
        return false;
    progress.NextStep();
    // Tested after the vertices, so the mesh keeps its points although the result is false.
    if (!m_HasFaces)
        return Fail("triangle strips are not read from ASCII files");
    return ReadAsciiFaces(mesh, progress);
}

bool cPLYFile::ReadMesh(cMesh* mesh, IProcProgress* progress)
{
    m_Error.clear();
    if (!mesh || !m_File)
    {
        CloseFile();
        return Fail("no file or mesh");
    }
    IProcProgress& nullReporter = cProcProgressNull::Default();
    // Without vertices no face can be made either: nothing to read, whatever the face count.
    if (m_VertexCount == 0)
    {
        // The file is closed on this early exit too, so the caller needs no Close after ReadMesh.
        CloseFile();
        return Fail("the file holds no vertices");
    }
    bool result;
    if (m_FaceCount == 0)
    {
        mesh->Reset();
        result = IsBinary() ? ReadBinaryVertices(mesh, nullReporter) : ReadAsciiVertices(mesh, nullReporter);
        // Runs only after a good read, so an earlier error text is not replaced.
        if (result && !KeepFiniteVertices(*mesh))
            result = Fail(NothingFiniteReason(*mesh));
        mesh->Refresh();
    }
    else
    {
        IProcProgress& reporter = progress ? *progress : nullReporter;
        mesh->Reset();
        result = IsBinary() ? ReadBinaryBody(mesh, reporter) : ReadAsciiBody(mesh, reporter);
        if (result && !KeepFiniteVertices(*mesh))
            result = Fail(NothingFiniteReason(*mesh));
        // The mesh reports to the caller's progress just while it is finished. The previous
        // reporter is put back so that the mesh holds no pointer to an object that may end before
        // it does.
        IProcProgress* previous = mesh->SetProgress(&reporter);
        mesh->FinishMesh(true);
        mesh->SetProgress(previous);
    }
    // CloseFile stands first so that it runs even after a failed read; the test of result then
    // keeps the first error.
    if (!CloseFile() && result)
        result = Fail("the file could not be closed");
    return result;
}

bool cPLYFile::ReadPoints(cPointCloud* points)
{
    m_Error.clear();
    if (!points || !m_File || m_VertexCount == 0)
    {
        CloseFile();
        return Fail("no file, point set or vertices");
    }
    // Done after the checks, so a call that cannot read anything leaves the point set as it was.
    points->Reset();
    IProcProgress& nullReporter = cProcProgressNull::Default();
    bool result = IsBinary() ? ReadBinaryVertices(points, nullReporter) : ReadAsciiVertices(points, nullReporter);
    points->Refresh();
    if (!CloseFile() && result)
        result = Fail("the file could not be closed");
    return result;
}

bool ReadPLYFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    // The error text ends with this local object, so callers who need the reason must use cPLYFile
    // themselves. When Open fails the mesh has not been touched.
    cPLYFile ply;
    if (!ply.Open(path))
        return false;
    return ply.ReadMesh(mesh, progress);
}
