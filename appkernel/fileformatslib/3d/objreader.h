#pragma once
// Wavefront OBJ geometry import into a cMesh: vertex positions and polygonal faces only. Texture
// coordinates, normals, groups, objects, smoothing groups and materials are skipped, and no material
// file is read. File vertex k (counted from 1) becomes mesh vertex k - 1; coincident positions are
// not welded. Polygons are split in their plane (SplitPolygonFace): the fan around the first corner
// where it covers the face, ear clipping where it does not (a concave face).
//
// Corners are "a", "a/b", "a/b/c" or "a//c"; only a is used. A positive a names the file's vertex
// a wherever it is defined, before or after the face; a negative a counts back from the last
// vertex defined before the face (-1 is that vertex). A face naming a vertex that does not exist (a
// corner 0 among them) refuses the whole file, naming the face's line, as peer readers refuse it.
// Anything else that is not a number ends the face in the fast reader (the line reader then fails
// the read). Faces whose corners repeat a vertex lose only their degenerate triangles.
//
// Lines end at LF, CR LF or a CR alone. Keywords are "v" and "f" (either case) after any spaces or
// tabs, followed by a space or tab. A backslash that ends a line joins the next line to it, the
// backslash and the line end dropped, wherever it falls (in a corner too). A UTF-8 byte-order
// mark at the start of the file is skipped; UTF-16 text is refused as such. Numbers are read in
// the C locale.

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class cMesh;
class cReadBuffer;
class cTextLineReader;
class IProcProgress;

// One triangle of the face parse: zero-based vertex indices, fan order (first, previous, current).
struct stTriangleIndices
{
    std::uint32_t corners[3];
};

// A face record found by the first pass: the text just behind its keyword and the blank after it,
// and the number of vertex records that precede it (the base of relative indices).
struct stOBJFaceLine
{
    const char* text;
    std::uint32_t verticesBefore;
};

// The entry. Loads the whole file and parses its faces in parallel slices; hands over to the line
// reader when the file cannot be loaded whole. The mesh (expected empty) is finished with normals
// and topology. False for a null mesh, a file that cannot be opened, or a line reader failure; on
// false the mesh may hold what was read so far, and error (when given) says why. A null progress
// reports nowhere; OBJ import is not cancellable.
bool ReadOBJFast(cMesh* mesh, const wchar_t* path, IProcProgress* progress, std::string* error = nullptr);

// The line reader: the file through the C runtime, line by line (lines beyond 4096 characters keep
// their first 4096). False when the file cannot be opened, a vertex record has fewer than three
// numbers (it is then not added, so later indices shift), a face corner is not a number, or the
// close fails (the mesh is then not finished); reading then goes on to the end of the file. False
// too, with the mesh emptied, for a face naming a vertex that the file does not hold. Faces from
// the first that names a vertex defined after it are held until the file is read, so that the
// triangles keep the file's order.
bool ReadOBJLines(cMesh* mesh, const wchar_t* path, IProcProgress& progress, std::string* error = nullptr);

// The whole file into the buffer; false when it cannot be opened or read.
bool LoadTextFile(const wchar_t* path, cReadBuffer& buffer);

// Readies the loaded text for the scan, in place: a CR alone becomes an LF, and each line a
// backslash ends is joined to the next, every line keeping its number. Answers the number of line
// ends.
std::uint64_t PrepareOBJText(char* text, char* end);

// The first pass over readied text [text, end): appends every vertex record to the mesh (missing numbers read
// as 0) and lists every face record. Counts lines in `lines` and reports a percentage of
// newlineCount every 256 lines.
void ScanOBJBuffer(const char* text, const char* end, cMesh& mesh, std::vector<stOBJFaceLine>& faces,
                   std::atomic<std::uint64_t>& lines, std::uint64_t newlineCount, IProcProgress& progress);

// Parses the face lines [first, last) of the list into the triangles of each face (split as
// SplitPolygonFace splits it) over the mesh's vertices, which it only reads (the text ends at end).
// Stops at the first face naming a vertex beyond the mesh's count, or before the first, and answers
// its place in the list; last when every face names vertices that exist.
size_t ParseOBJFaceRange(const std::vector<stOBJFaceLine>& faces, size_t first, size_t last, const char* end,
                         const cMesh& mesh, std::vector<stTriangleIndices>& out);

enum class eOBJFaceRecord
{
    Read,
    Unreadable,   // a corner is not a number
    MissingVertex // a corner names a vertex that does not exist
};

// The line reader's records: the rest of the line behind the keyword. The face's zero-based
// corners when it is Read: positive numbers counted from the first vertex, not checked against a
// count; negative ones back from `before`, the vertices read before the face. The vertex needs
// three numbers; false (nothing added) otherwise.
eOBJFaceRecord ParseOBJFaceLine(std::string_view rest, std::uint32_t before, std::vector<std::uint32_t>& corners);
bool ParseOBJVertexLine(std::string_view rest, cMesh& mesh);

// The next record of the reader: its line, and the lines a backslash at their end joins to it
// (the backslash dropped; at most cTextLineReader::MaxLineLength characters in all). The record is
// the reader's own line when nothing is joined, otherwise it is held in storage; it stays valid
// until the next call. Adds the lines read to `lines`; false at the end of the stream.
bool ReadOBJRecord(cTextLineReader& reader, std::string& storage, std::string_view& record, std::uint64_t& lines);

// The reason a file is refused for a face naming a vertex that does not exist, on that line.
std::string MissingVertexReason(std::uint64_t line);

// True when the text starts as UTF-16 does: its byte-order mark, or a NUL in its first two bytes.
bool StartsAsUtf16(const char* text, size_t size);
// The reason a UTF-16 file is refused.
inline constexpr const char* kUtf16Reason = "is UTF-16 text, not UTF-8 or ASCII";

// Character routines over [p, end). Spaces and tabs are blanks; a line ends at CR or LF.
const char* SkipSpaces(const char* p, const char* end);
// Skips blanks and converts a number; on failure value is untouched and the result is the position
// behind the blanks.
const char* ParseFloatField(const char* p, const char* end, float& value);
const char* ParseIntField(const char* p, const char* end, std::int64_t& value);
std::uint64_t CountNewlines(const char* p, const char* end);
// The line up to its first '#'.
std::string_view StripOBJComment(std::string_view line);
// The next run of non-white-space characters of the line (empty at its end); line moves behind it.
std::string_view NextToken(std::string_view& line);
