/*
 * Turns OBJ text into a triangle mesh by two routes. The fast one loads the file, tidies its line
 * ends in place, adds the vertices in one scan that only notes where faces start, parses the faces
 * in parallel and appends their triangles in file order. If the file cannot be loaded, the line
 * reader takes over: it goes through the file twice, record by record, and holds back faces that
 * name later vertices. Both refuse a face over a vertex that does not exist, and both drop
 * non-finite vertices before they finish the mesh.
 */
#include "appkernel/fileformatslib/3d/objreader.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <new>
#include <typeinfo>
#include <utility>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appkernel/fileformatslib/3d/creadbuffer.h"
#include "appkernel/fileformatslib/3d/ctextlinereader.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/finitevertices.h"
#include "appkernel/fileformatslib/3d/polygontriangles.h"

namespace
{

// Appends never weld; the tolerance is the conventional one of non-welding appends.
constexpr float kNoMergeTolerance = 1e-5f;
// Room for a million face records before the list first grows.
constexpr size_t kInitialFaceLines = 1000000;
constexpr std::uint64_t kScanReportInterval = 256;
constexpr std::uint64_t kLineReportInterval = 500;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Gives false in every case, so that a caller can state its reason and fail in one return
// statement; error may be null.
bool Fail(std::string* error, const char* reason)
{
    if (error)
        *error = reason;
    return false;
}

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

bool IsWhiteSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Progress calls are skipped for the do-nothing reporter, recognised by its class.
bool IsNullReporter(IProcProgress& progress) { return typeid(progress) == typeid(cProcProgressNull); }

const char* SkipUtf8ByteOrderMark(const char* p, const char* end)
{
    return end - p >= 3 && std::memcmp(p, "\xEF\xBB\xBF", 3) == 0 ? p + 3 : p;
}

// Vertex index of a corner value: v > 0 counts from the first vertex, v < 0 back from the last of
// the `before` vertices. -1 when it names no vertex of the count.
std::int64_t ResolveCorner(std::int64_t value, std::uint32_t before, std::uint32_t vertexCount)
{
    // With 10 vertices before the face, -1 gives 9 and -10 gives 0, while -11 gives -1 and is
    // refused. The upper bound is the count passed in, not `before`, so a positive value may name
    // a vertex defined after the face.
    const std::int64_t index = value > 0 ? value - 1 : std::int64_t(before) + value;
    return index >= 0 && index < std::int64_t(vertexCount) ? index : -1;
}

// The triangles of a face over these vertices of the mesh, split as every reader splits a polygon.
void AppendFaceTriangles(const std::vector<std::uint32_t>& corners, const cMesh& mesh,
                         std::vector<stTriangleIndices>& out)
{
    // A triangle needs no split, and so no look-up of positions.
    if (corners.size() == 3)
    {
        out.push_back({{corners[0], corners[1], corners[2]}});
        return;
    }
    // Kept per thread: faces are split in the parallel parse, quads by the million.
    thread_local std::vector<tVector3d> positions;
    thread_local std::vector<std::array<std::uint32_t, 3>> split;
    positions.clear();
    split.clear();
    for (const std::uint32_t c : corners)
    {
        // The vertex is used without a test, so callers must have checked each corner against the
        // mesh's count.
        const tVertex<float>& v = *mesh.GetVertex(c);
        positions.emplace_back(v.x, v.y, v.z);
    }
    SplitPolygonFace(positions, split);
    // The split speaks of places within the face, which corners turns into mesh indices: for
    // corners 7 8 9 12, the split 0 2 3 gives the triangle 7 9 12.
    for (const auto& t : split)
        out.push_back({{corners[t[0]], corners[t[1]], corners[t[2]]}});
}

// One face record of the fast reader; false when it names a vertex that does not exist.
bool ParseFaceCorners(const char* p, const char* end, std::uint32_t before, std::uint32_t vertexCount,
                      std::vector<std::uint32_t>& corners)
{
    corners.clear();
    for (;;)
    {
        // With the blanks skipped here, ParseIntField returns exactly p when it reads nothing,
        // which the test below relies on.
        p = SkipSpaces(p, end);
        if (p >= end || IsLineEnd(*p))
            return true;
        std::int64_t value = 0;
        const char* behind = ParseIntField(p, end, value);
        // A field that is no number, such as the start of a comment, ends the face with the
        // corners read so far.
        if (behind == p)
        {
            // Digits that do not convert overflow: an index beyond any vertex.
            const char* digits = p < end && (*p == '-' || *p == '+') ? p + 1 : p;
            return !(digits < end && *digits >= '0' && *digits <= '9');
        }
        p = behind;
        // 0 is caught first, because ResolveCorner would take it as `before` + 0, the vertex that
        // follows the face.
        const std::int64_t index = value == 0 ? -1 : ResolveCorner(value, before, vertexCount);
        if (index < 0)
            return false;
        corners.push_back(static_cast<std::uint32_t>(index));
        // Only the vertex index is used: of "5/2/3" the part from the first slash to the next
        // blank or line end is passed over.
        if (p < end && *p == '/')
            while (p < end && !IsBlank(*p) && !IsLineEnd(*p))
                ++p;
        // Other text directly behind the number, as in "12abc", also ends the face; the 12 is
        // kept.
        if (p >= end || !IsBlank(*p))
            return true;
    }
}

// Bytes of the continuation at p: a backslash and the line end behind it (LF or CR LF); 0 for none.
size_t ContinuationLength(const char* p, const char* end)
{
    // PrepareOBJText has turned each lone CR into LF by now, so LF and CR LF are the only line
    // ends to look for.
    if (end - p >= 2 && p[1] == '\n')
        return 2;
    return end - p >= 3 && p[1] == '\r' && p[2] == '\n' ? 3 : 0;
}

// Each backslash that ends a line joins the next line to it, the backslash and the line end
// dropped. The joined record moves up over them and the room it leaves is filled with blanks and
// then as many line ends as it joined, so that every line after it keeps its place and its number.
void JoinContinuedLines(char* text, char* end)
{
    for (char* p = text; (p = static_cast<char*>(std::memchr(p, '\\', static_cast<size_t>(end - p)))) != nullptr;)
    {
        size_t joint = ContinuationLength(p, end);
        if (joint == 0)
        {
            ++p;
            continue;
        }
        // For "f 1 2 \", LF, "3 4", LF: write stays on the backslash while read passes the 2 bytes
        // of the joint, and "3 4" moves up by 2. The 2 bytes left over become a blank and a LF, so
        // two line ends remain, as before.
        char* write = p;
        const char* read = p;
        size_t joined = 0;
        while (joint != 0)
        {
            read += joint;
            ++joined;
            joint = 0;
            // The condition also sets joint: a backslash with a line end behind it stops the copy
            // and starts another round, while a lone backslash is copied like other text.
            while (read < end && *read != '\n' && (*read != '\\' || (joint = ContinuationLength(read, end)) == 0))
                *write++ = *read++;
        }
        const size_t room = static_cast<size_t>(read - write);
        // Each joint took at least 2 bytes, so room is at least twice joined and the difference
        // cannot wrap.
        std::memset(write, ' ', room - joined);
        std::memset(write + room - joined, '\n', joined);
        p = write + room;
    }
}

} // namespace

const char* SkipSpaces(const char* p, const char* end)
{
    while (p < end && IsBlank(*p))
        ++p;
    return p;
}

const char* ParseFloatField(const char* p, const char* end, float& value)
{
    p = SkipSpaces(p, end);
    // from_chars accepts no leading '+', so it is stepped over.
    const char* start = p < end && *p == '+' ? p + 1 : p;
    float parsed;
    const auto result = std::from_chars(start, end, parsed, std::chars_format::general);
    // A failure leaves value as the caller set it and returns the first character after the
    // blanks. A caller that has skipped the blanks itself sees from an unchanged pointer that
    // nothing was read.
    if (result.ec != std::errc())
        return p;
    value = parsed;
    return result.ptr;
}

const char* ParseIntField(const char* p, const char* end, std::int64_t& value)
{
    p = SkipSpaces(p, end);
    const char* start = p < end && *p == '+' ? p + 1 : p;
    std::int64_t parsed;
    const auto result = std::from_chars(start, end, parsed, 10);
    // A number too large for 64 bits ends here just as text without digits does; ParseFaceCorners
    // tells the two apart by looking at the digits.
    if (result.ec != std::errc())
        return p;
    value = parsed;
    return result.ptr;
}

std::uint64_t CountNewlines(const char* p, const char* end)
{
    // Blocks with a 32-bit counter let the compiler count many bytes at once.
    std::uint64_t n = 0;
    while (p < end)
    {
        // A block is at most 65536 bytes, so its 32-bit counter cannot overflow.
        const char* block = p + std::min<std::ptrdiff_t>(end - p, std::ptrdiff_t(1) << 16);
        std::uint32_t count = 0;
        for (; p < block; ++p)
            count += *p == '\n';
        n += count;
    }
    return n;
}

// Leaves LF as the end of each line, which is what the scan searches for. Lone CRs are converted
// before lines are joined, so that a backslash in front of one is seen as a continuation. The
// result counts the LFs of the finished text, since joining puts back as many as it takes out.
std::uint64_t PrepareOBJText(char* text, char* end)
{
    // The count and the search for CR and backslash in one pass, in blocks as CountNewlines does.
    std::uint64_t n = 0;
    bool carriageReturns = false, backslashes = false;
    for (const char* p = text; p < end;)
    {
        const char* block = p + std::min<std::ptrdiff_t>(end - p, std::ptrdiff_t(1) << 16);
        std::uint32_t count = 0;
        std::uint8_t cr = 0, backslash = 0;
        for (; p < block; ++p)
        {
            count += *p == '\n';
            cr |= *p == '\r';
            backslash |= *p == '\\';
        }
        n += count;
        carriageReturns = carriageReturns || cr != 0;
        backslashes = backslashes || backslash != 0;
    }
    if (carriageReturns)
        for (char* p = text; (p = static_cast<char*>(std::memchr(p, '\r', static_cast<size_t>(end - p)))) != nullptr;
             ++p)
            if (p + 1 == end || p[1] != '\n')
            {
                *p = '\n';
                // This line end was a CR during the count above, so it is added here; the CR of a
                // CR LF pair stays, its LF being counted already.
                ++n;
            }
    if (backslashes)
        JoinContinuedLines(text, end);
    return n;
}

std::string_view StripOBJComment(std::string_view line)
{
    const size_t hash = line.find('#');
    return hash == std::string_view::npos ? line : line.substr(0, hash);
}

// Cuts the line behind the token it returns, so repeated calls walk through a record; an empty
// token means that nothing is left.
std::string_view NextToken(std::string_view& line)
{
    size_t i = 0;
    while (i < line.size() && IsWhiteSpace(line[i]))
        ++i;
    size_t j = i;
    while (j < line.size() && !IsWhiteSpace(line[j]))
        ++j;
    const std::string_view token = line.substr(i, j - i);
    line.remove_prefix(j);
    return token;
}

bool LoadTextFile(const wchar_t* path, cReadBuffer& buffer) { return buffer.LoadFile(path); }

bool StartsAsUtf16(const char* text, size_t size)
{
    if (size >= 2 && ((text[0] == '\xFF' && text[1] == '\xFE') || (text[0] == '\xFE' && text[1] == '\xFF')))
        return true;
    // Without a byte order mark a zero byte gives it away: in UTF-16 the letter 'v' is the bytes
    // 76 00 or 00 76.
    return size >= 2 && (text[0] == 0 || text[1] == 0);
}

// Faces are not parsed here, only noted with their text and the number of vertices read so far,
// which negative indices count back from. They are resolved after the scan, when all vertices are
// known, so a face may stand ahead of its vertices.
void ScanOBJBuffer(const char* text, const char* end, cMesh& mesh, std::vector<stOBJFaceLine>& faces,
                   std::atomic<std::uint64_t>& lines, std::uint64_t newlineCount, IProcProgress& progress)
{
    const bool report = !IsNullReporter(progress);
    std::uint64_t count = lines.load();
    const char* p = SkipUtf8ByteOrderMark(text, end);
    while (p < end)
    {
        p = SkipSpaces(p, end);
        // A blank as second character marks a one-letter keyword; "vt", "vn" or "usemtl" fail the
        // test and their lines are skipped.
        if (end - p >= 2 && IsBlank(p[1]))
        {
            // Setting this bit turns 'V' into 'v' and 'F' into 'f'.
            const char keyword = static_cast<char>(p[0] | 0x20);
            if (keyword == 'v')
            {
                // A coordinate that is missing stays 0, so "v 1 2" gives the vertex (1, 2, 0); the
                // line reader reports such a record instead.
                float x = 0, y = 0, z = 0;
                const char* q = ParseFloatField(p + 2, end, x);
                q = ParseFloatField(q, end, y);
                p = ParseFloatField(q, end, z);
                mesh.AddVertex(x, y, z, false, kNoMergeTolerance);
            }
            else if (keyword == 'f')
            {
                faces.push_back({p + 2, mesh.GetVertexCount()});
                p += 2;
            }
        }
        // Field parsing never steps over a LF, so this search finds the end of the record just
        // read.
        const void* newline = p < end ? std::memchr(p, '\n', static_cast<size_t>(end - p)) : nullptr;
        p = newline ? static_cast<const char*>(newline) + 1 : end;
        ++count;
        if (report && count % kScanReportInterval == 0 && newlineCount > 0)
            progress.SetPosition(
                static_cast<float>(100.0f * static_cast<float>(count) / static_cast<float>(newlineCount)));
    }
    lines.store(count);
}

// Returns the index of the first face that names a missing vertex, or last when there is none. It
// only reads the faces and the mesh and writes to out, so ranges can run at the same time if each
// has an out of its own.
size_t ParseOBJFaceRange(const std::vector<stOBJFaceLine>& faces, size_t first, size_t last, const char* end,
                         const cMesh& mesh, std::vector<stTriangleIndices>& out)
{
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    // Two triangles a face is exact for quads; larger polygons make the list grow.
    if (out.capacity() < 2 * (last - first))
        out.reserve(2 * (last - first));
    std::vector<std::uint32_t> corners;
    for (size_t i = first; i < last; ++i)
    {
        const stOBJFaceLine& face = faces[i];
        if (face.text >= end)
            continue;
        if (!ParseFaceCorners(face.text, end, face.verticesBefore, vertexCount, corners))
            return i;
        // A face with fewer than three corners adds nothing and is not an error.
        if (corners.size() >= 3)
            AppendFaceTriangles(corners, mesh, out);
    }
    return last;
}

std::string MissingVertexReason(std::uint64_t line)
{
    return "the face on line " + std::to_string(line) + " names a vertex that does not exist";
}

bool ReadOBJFast(cMesh* mesh, const wchar_t* path, IProcProgress* progress, std::string* error)
{
    if (!mesh)
        return Fail(error, "no mesh to read into");
    IProcProgress& reporter = ProgressOrNull(progress);
    try
    {
        cReadBuffer buffer;
        // The line reader opens the file itself, so it also supplies the reason when the file
        // cannot be read at all.
        if (!LoadTextFile(path, buffer))
            return ReadOBJLines(mesh, path, reporter, error);
        char* text = reinterpret_cast<char*>(buffer.GetWritableData());
        char* end = text + buffer.GetSize();
        // This has to come before the text is cut at its first zero byte: UTF-16 text would be cut
        // almost at its start and read as a nearly empty file.
        if (StartsAsUtf16(text, buffer.GetSize()))
            return Fail(error, kUtf16Reason);
        if (void* zero = std::memchr(text, 0, buffer.GetSize()))
            end = static_cast<char*>(zero);

        // A face takes a line: a small file needs no room for a million.
        const std::uint64_t newlines = PrepareOBJText(text, end);
        std::vector<stOBJFaceLine> faces;
        faces.reserve(static_cast<size_t>(std::min<std::uint64_t>(kInitialFaceLines, newlines + 1)));
        std::atomic<std::uint64_t> lines{0};
        ScanOBJBuffer(text, end, *mesh, faces, lines, newlines, reporter);

        const size_t n = faces.size();
        const std::uint32_t parts = ProcessorCount;
        std::vector<std::vector<stTriangleIndices>> slices(parts);
        std::vector<size_t> missing(parts, n);
        ParallelForRanges(parts, parts, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
            // The product is formed in 64 bits. For 10 faces in 4 parts the ranges start at 0, 2,
            // 5 and 7, and the last ends at 10. Each part writes only slices[k] and missing[k], so
            // no lock is needed.
            const size_t first = static_cast<size_t>(std::uint64_t(k) * n / parts);
            const size_t last = k + 1 == parts ? n : static_cast<size_t>(std::uint64_t(k + 1) * n / parts);
            if (first < last)
            {
                const size_t stop = ParseOBJFaceRange(faces, first, last, end, *mesh, slices[k]);
                // n stands for nothing missing, so the minimum over all parts is the first refused
                // face in file order, whichever thread finishes first.
                missing[k] = stop < last ? stop : n;
            }
        });
        // A face over a vertex that does not exist refuses the file, as peer readers refuse it.
        const size_t firstMissing = *std::min_element(missing.begin(), missing.end());
        if (firstMissing < n)
        {
            // Joining kept each record on the line where it started, so the LFs ahead of the face
            // give its line number in the file.
            const std::uint64_t line = CountNewlines(text, faces[firstMissing].text) + 1;
            // Taken before Clear, because the message still needs the count.
            const std::uint32_t vertexCount = mesh->GetVertexCount();
            mesh->Clear();
            if (error)
                *error = MissingVertexReason(line) + " (the file holds " + std::to_string(vertexCount) +
                         (vertexCount == 1 ? " vertex)" : " vertices)");
            return false;
        }
        faces = {};

        std::uint64_t total = mesh->GetTriangleCount();
        for (const auto& slice : slices)
            total += slice.size();
        // A total beyond 32 bits would be cut short by the cast, so nothing is reserved for it.
        if (total <= 0xFFFFFFFFu)
            mesh->ReserveTriangles(static_cast<unsigned>(total));
        // Going through the slices by part puts the triangles in file order, whatever the timing
        // of the threads was.
        for (auto& slice : slices)
        {
            for (const stTriangleIndices& t : slice)
                mesh->AddTriangle(t.corners[0], t.corners[1], t.corners[2]);
            slice = {};
        }
        const bool kept = KeepFiniteVertices(*mesh);
        mesh->FinishMesh(true);
        return kept || Fail(error, NothingFiniteReason(*mesh));
    }
    catch (const std::bad_alloc&)
    {
        return Fail(error, "not enough memory");
    }
}

eOBJFaceRecord ParseOBJFaceLine(std::string_view rest, std::uint32_t before, std::vector<std::uint32_t>& corners)
{
    corners.clear();
    for (std::string_view token = NextToken(rest); !token.empty(); token = NextToken(rest))
    {
        // The vertex field; texture and normal fields are not used. An empty field counts as 0.
        const size_t slash = token.find('/');
        const std::string_view field = token.substr(0, slash);
        const char* start = field.data() + (!field.empty() && field[0] == '+' ? 1 : 0);
        std::int64_t value = 0;
        const auto result = std::from_chars(start, field.data() + field.size(), value, 10);
        // A token without a slash, such as "abc", makes the record unreadable. One with an empty
        // field, such as "/2", goes on with 0 and is refused below as a missing vertex.
        if (result.ec == std::errc::invalid_argument && slash == std::string_view::npos)
            return eOBJFaceRecord::Unreadable;
        if (result.ec == std::errc::result_out_of_range)
            return eOBJFaceRecord::MissingVertex;
        if (result.ec != std::errc())
            value = 0;
        const std::int64_t index = value > 0 ? value - 1 : std::int64_t(before) + value;
        // The upper bound only keeps the index within 32 bits. An index beyond the vertices read
        // so far is let through, as its vertex may still follow; ReadOBJLines settles that.
        if (value == 0 || index < 0 || index > std::int64_t(0xFFFFFFFEu))
            return eOBJFaceRecord::MissingVertex;
        corners.push_back(static_cast<std::uint32_t>(index));
    }
    return eOBJFaceRecord::Read;
}

// Hands out one record and adds the file lines it took to lines. A joined record is a view of
// storage, which the next joined record overwrites, so use the record before calling again.
bool ReadOBJRecord(cTextLineReader& reader, std::string& storage, std::string_view& record, std::uint64_t& lines)
{
    std::string_view line;
    if (!reader.ReadLine(line))
        return false;
    ++lines;
    if (line.empty() || line.back() != '\\')
    {
        record = line;
        return true;
    }
    // A backslash that ends a line joins the next one; the record keeps the reader's line limit.
    storage.clear();
    for (;;)
    {
        const bool continued = !line.empty() && line.back() == '\\';
        if (continued)
            line.remove_suffix(1);
        // Text beyond the limit is dropped, but the lines that hold it are still read and counted,
        // so later line numbers stay right.
        if (storage.size() < cTextLineReader::MaxLineLength)
            storage.append(line.substr(0, cTextLineReader::MaxLineLength - storage.size()));
        // A backslash on the last line of the file has nothing to join and simply ends the record.
        if (!continued || !reader.ReadLine(line))
            break;
        ++lines;
    }
    record = storage;
    return true;
}

// False when one of three coordinates does not read or the mesh does not take the vertex; anything
// behind the third coordinate is ignored.
bool ParseOBJVertexLine(std::string_view rest, cMesh& mesh)
{
    float xyz[3];
    const char* p = rest.data();
    const char* end = p + rest.size();
    for (float& v : xyz)
    {
        // Also skips white space that ParseFloatField does not, and makes an unchanged pointer
        // mean that no number was read.
        while (p < end && IsWhiteSpace(*p))
            ++p;
        const char* behind = ParseFloatField(p, end, v);
        if (behind == p)
            return false;
        p = behind;
    }
    return mesh.AddVertex(xyz[0], xyz[1], xyz[2], false, kNoMergeTolerance) != nullptr;
}

namespace
{

// The faces the line reader holds from the first that names a vertex defined after it: each
// face's corners in one list, with the line each face starts on.
struct stHeldOBJFaces
{
    std::vector<std::uint32_t> corners;
    std::vector<std::pair<std::uint64_t, size_t>> faces; // line, end of its corners

    bool Empty() const { return faces.empty(); }
    void Hold(std::uint64_t line, const std::vector<std::uint32_t>& face)
    {
        // A triangle followed by a quad gives the ends 3 and 7: each face begins where the one
        // before it ended.
        corners.insert(corners.end(), face.begin(), face.end());
        faces.emplace_back(line, corners.size());
    }
};

bool AllBelow(const std::vector<std::uint32_t>& corners, std::uint32_t count)
{
    return std::all_of(corners.begin(), corners.end(), [count](std::uint32_t c) { return c < count; });
}

// Each corner must already be a vertex of the mesh. triangles is working space of the caller,
// emptied here and reused from face to face.
void AddFace(const std::vector<std::uint32_t>& corners, cMesh& mesh, std::vector<stTriangleIndices>& triangles)
{
    if (corners.size() < 3)
        return;
    triangles.clear();
    AppendFaceTriangles(corners, mesh, triangles);
    for (const stTriangleIndices& t : triangles)
        mesh.AddTriangle(t.corners[0], t.corners[1], t.corners[2]);
}

} // namespace

// The first pass only counts records, to give the progress its range; the second builds the mesh.
// Records that cannot be read do not stop it: the rest is still added and finished, and false is
// returned at the end.
bool ReadOBJLines(cMesh* mesh, const wchar_t* path, IProcProgress& progress, std::string* error)
{
    if (!mesh)
        return Fail(error, "no mesh to read into");
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return Fail(error, "cannot be opened");
    if (!IsRegularFile(file))
    {
        std::fclose(file);
        return Fail(error, "is not a regular file");
    }
    const bool report = !IsNullReporter(progress);
    bool ok = true, outOfMemory = false;
    std::uint64_t missingLine = 0;
    try
    {
        std::uint64_t count = 0;
        std::string storage;
        std::string_view record;
        {
            cTextLineReader counter(file);
            for (std::uint64_t lines = 0; ReadOBJRecord(counter, storage, record, lines);)
                ++count;
        }
        // Back to the start for the second pass; the seek also clears the end-of-file mark that
        // counting left.
        if (std::fseek(file, 0, SEEK_SET) != 0)
        {
            std::fclose(file);
            return Fail(error, "cannot be read");
        }
        if (report)
            progress.SetRange(0, static_cast<double>(count));

        cTextLineReader reader(file);
        stHeldOBJFaces held;
        std::vector<std::uint32_t> corners;
        std::vector<stTriangleIndices> triangles;
        std::uint64_t number = 0, lines = 0;
        for (std::uint64_t firstLine = 1; ReadOBJRecord(reader, storage, record, lines);
             ++number, firstLine = lines + 1)
        {
            if (report && number % kLineReportInterval == 0)
                progress.SetPosition(static_cast<double>(number));
            std::string_view line = record;
            if (number == 0 && StartsAsUtf16(line.data(), line.size()))
            {
                std::fclose(file);
                mesh->Clear();
                return Fail(error, kUtf16Reason);
            }
            if (number == 0 && line.size() >= 3 && line.substr(0, 3) == "\xEF\xBB\xBF")
                line.remove_prefix(3);
            std::string_view rest = StripOBJComment(line);
            const std::string_view keyword = NextToken(rest);
            if (keyword.size() != 1)
                continue;
            const char k = static_cast<char>(keyword[0] | 0x20);
            // After the first missing vertex no more faces are parsed, but vertices are still
            // read: a face held earlier can be judged only against the full count.
            if (k == 'f' && missingLine == 0)
            {
                const eOBJFaceRecord face = ParseOBJFaceLine(rest, mesh->GetVertexCount(), corners);
                ok = ok && face != eOBJFaceRecord::Unreadable;
                // Once one face is held, each later readable face is held too, even if its
                // vertices are all there, so that the triangles keep the order of the file.
                if (face == eOBJFaceRecord::MissingVertex)
                    missingLine = firstLine;
                else if (face == eOBJFaceRecord::Read && held.Empty() && AllBelow(corners, mesh->GetVertexCount()))
                    AddFace(corners, *mesh, triangles);
                else if (face == eOBJFaceRecord::Read)
                    held.Hold(firstLine, corners);
            }
            else if (k == 'v' && !ParseOBJVertexLine(rest, *mesh))
                ok = false;
        }
        // The held faces once every vertex is read; the first over a vertex the file does not
        // hold refuses it, unless a face before it already has.
        const std::uint32_t vertexCount = mesh->GetVertexCount();
        // The step takes the end of the face just done as the next begin and then advances i: the
        // ends 3 and 7 give the ranges 0 to 3 and 3 to 7.
        for (size_t i = 0, begin = 0; i < held.faces.size(); begin = held.faces[i++].second)
        {
            corners.assign(held.corners.begin() + std::ptrdiff_t(begin),
                           held.corners.begin() + std::ptrdiff_t(held.faces[i].second));
            if (!AllBelow(corners, vertexCount))
            {
                // Held faces stand in file order, so the first bad one is enough; it replaces a
                // line noted during the reading only when it comes earlier.
                if (missingLine == 0 || held.faces[i].first < missingLine)
                    missingLine = held.faces[i].first;
                break;
            }
            if (missingLine == 0)
                AddFace(corners, *mesh, triangles);
        }
    }
    catch (const std::bad_alloc&)
    {
        outOfMemory = true;
    }
    // ferror tells a read error from the plain end of the file, and has to be asked before fclose
    // gives the file up.
    const bool readWhole = !outOfMemory && std::ferror(file) == 0;
    if (std::fclose(file) != 0 || !readWhole)
        return Fail(error, outOfMemory ? "not enough memory" : "cannot be read to its end");
    if (missingLine != 0)
    {
        mesh->Clear();
        if (error)
            *error = MissingVertexReason(missingLine);
        return false;
    }
    const bool kept = KeepFiniteVertices(*mesh);
    mesh->FinishMesh(true);
    if (!kept)
        return Fail(error, NothingFiniteReason(*mesh));
    return ok || Fail(error, "a vertex or face record cannot be read");
}
