/*
 * Reads OBJ text into a textured mesh, with its material libraries and texture images. Load resets
 * the mesh and runs ReadLines, where each decoded record is dispatched by its keyword to a method
 * that adds to the mesh. A face that names records still to come is held, along with its material
 * and line, and added once the file has been read. Vertices that are not finite stay until then,
 * so that the file's numbering holds, and are removed last. The import functions turn the result
 * code into a success flag and a reason; the plain mesh goes through ReadOBJFast instead.
 */
#include "appkernel/fileformatslib/3d/cobjfile.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cwctype>
#include <utility>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/fileformatslib/3d/ctextlinereader.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/finitevertices.h"
#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "appkernel/fileformatslib/3d/polygontriangles.h"
#include "appservices/ansitext.h"

namespace
{

bool IsWhite(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

bool IsValidUtf8(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();)
    {
        const auto c = static_cast<unsigned char>(s[i]);
        // The lead byte tells the length of the sequence: 110xxxxx starts two bytes, 1110xxxx
        // three and 11110xxx four. A Latin-1 letter such as 0xE9 followed by a plain letter claims
        // three bytes, fails the continuation test below and so marks the line as ANSI.
        const std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size())
            return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        i += n;
    }
    return true;
}

std::wstring DecodeLine(std::string_view line)
{
    // The choice is made for each record alone, so one file may mix both encodings. Pure ASCII
    // passes as UTF-8.
    if (IsValidUtf8(line))
        return WideFromUtf8(std::string(line).c_str());
    std::wstring out(line.size() + 1, L'\0');
    out.resize(AnsiToWide(line.data(), line.size(), out.data(), out.size()));
    return out;
}

// A number in the C locale from the start of the text, as scanf's "%f" or "%d" reads it.
template <typename T>
bool ParseNumber(std::wstring_view& text, T& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsWhite(text[i]))
        ++i;
    // from_chars takes narrow characters only, so the candidate is copied, up to white space, a
    // '/' or a character beyond ASCII, and at most 127 characters.
    char buffer[128];
    std::size_t n = 0;
    for (; i + n < text.size() && n < sizeof buffer - 1; ++n)
    {
        const wchar_t c = text[i + n];
        if (c > 0x7F || IsWhite(c) || c == L'/')
            break;
        buffer[n] = static_cast<char>(c);
    }
    // from_chars refuses a leading '+', which scanf accepts.
    const char* first = buffer;
    if (n > 0 && buffer[0] == '+')
        ++first;
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<T>)
        result = std::from_chars(first, buffer + n, value, std::chars_format::general);
    else
        result = std::from_chars(first, buffer + n, value);
    if (result.ec != std::errc() || result.ptr == first)
        return false;
    // The offset counts from buffer, not from first, so a skipped '+' is removed too: "  +1.5x"
    // leaves "x".
    text.remove_prefix(i + std::size_t(result.ptr - buffer));
    return true;
}

int ScanReals(std::wstring_view text, int count, float* values)
{
    // The view is a copy, so the caller's text does not advance. Values after the first count ones
    // are ignored, such as a fourth number on a vertex line.
    for (int k = 0; k < count; ++k)
        if (!ParseNumber(text, values[k]))
            return k;
    return count;
}

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

// A number of the file resolved to a zero-based index: k names record k, -k counts back from the
// end of the count records read so far; 0 (or a missing number) names none.
std::uint32_t ResolveIndex(long long number, std::uint32_t count)
{
    // With a count of 10, 3 gives 2, -1 gives 9, -10 gives 0 and -11 gives None. A positive number
    // beyond the count is not refused: 12 gives 11, from which ReadFace sees that the record may
    // still follow.
    if (number > 0)
        return number <= 0xFFFFFFFFll ? std::uint32_t(number - 1) : cTexturedMesh::None;
    if (number < 0 && -number <= count)
        return std::uint32_t(count + number);
    return cTexturedMesh::None;
}

// Where a library or texture named in a file lies: relative names inside the OBJ's folder; an
// absolute name, or one that climbs out of the folder, by its file name in that folder.
std::wstring ResolveInFolder(const std::wstring& directory, std::wstring name)
{
    // Backslashes are turned first, so that the tests below have one separator to look for.
    for (wchar_t& c : name)
        if (c == L'\\')
            c = L'/';
    bool escapes = name.empty() || name[0] == L'/' || (name.size() > 1 && name[1] == L':');
    for (std::size_t start = 0; !escapes && start <= name.size();)
    {
        const std::size_t end = std::min(name.find(L'/', start), name.size());
        // Whole path parts are compared, so "tex/../a.png" counts as climbing out while "a..b.png"
        // does not.
        escapes = name.compare(start, end - start, L"..") == 0;
        start = end + 1;
    }
    // "../maps/wood.png" and "C:wood.png" both come down to "wood.png" in the folder.
    if (escapes)
    {
        const std::size_t slash = name.find_last_of(L'/');
        if (slash != std::wstring::npos)
            name = name.substr(slash + 1);
        if (name.size() > 1 && name[1] == L':')
            name = name.substr(2);
        if (name == L"..")
            name.clear();
    }
    return directory.empty() ? name : directory + L"/" + name;
}

std::wstring DirectoryOf(const wchar_t* path)
{
    const std::wstring p(path);
    const std::size_t slash = p.find_last_of(L"/\\");
    return slash == std::wstring::npos ? std::wstring() : p.substr(0, slash);
}

// Records of a text file, decoded, each with the number of its first line, until the handler answers
// false.
template <typename tHandle>
int ReadTextFile(const wchar_t* path, tHandle handle, unsigned* lineCount)
{
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return cOBJFile::CannotOpen;
    if (!IsRegularFile(file))
    {
        std::fclose(file);
        return cOBJFile::CannotOpen;
    }
    // The count needs a pass of its own, and it is stored before the handler's first call, so the
    // handler can use it from the start. It counts records, not lines.
    if (lineCount)
    {
        cTextLineReader counter(file);
        std::string storage;
        std::string_view record;
        std::uint64_t lines = 0;
        unsigned n = 0;
        while (ReadOBJRecord(counter, storage, record, lines))
            ++n;
        *lineCount = n;
        std::rewind(file);
    }
    cTextLineReader reader(file);
    std::string storage;
    std::string_view record;
    std::uint64_t lines = 0;
    for (std::uint64_t first = 1; ReadOBJRecord(reader, storage, record, lines); first = lines + 1)
    {
        // Only the start of the file can show UTF-16, so later records are not tested.
        if (first == 1 && StartsAsUtf16(record.data(), record.size()))
        {
            std::fclose(file);
            return cOBJFile::Utf16Text;
        }
        // A handler that stops early still gives Success here; it has to pass its own failure to
        // the caller, as ReadLines does through code.
        if (!handle(unsigned(first), DecodeLine(record)))
            break;
    }
    return std::fclose(file) == 0 ? cOBJFile::Success : cOBJFile::CannotClose;
}

} // namespace

std::wstring_view cOBJFile::StripComment(std::wstring_view line)
{
    const std::size_t hash = line.find(L'#');
    return hash == std::wstring_view::npos ? line : line.substr(0, hash);
}

// Takes one word off the front of the line: " v 1 2" gives "v" and leaves " 1 2". At the end the
// token is empty, which ends the callers' loops. Token and line are views, so the text under them
// must outlive both.
std::wstring_view cOBJFile::NextToken(std::wstring_view& line)
{
    std::size_t i = 0;
    while (i < line.size() && IsWhite(line[i]))
        ++i;
    std::size_t j = i;
    while (j < line.size() && !IsWhite(line[j]))
        ++j;
    const std::wstring_view token = line.substr(i, j - i);
    line.remove_prefix(j);
    return token;
}

std::wstring_view cOBJFile::TrimSpaces(std::wstring_view text)
{
    while (!text.empty() && IsWhite(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back()))
        text.remove_suffix(1);
    return text;
}

bool cOBJFile::ReadVertex(const wchar_t* rest)
{
    float v[3];
    if (ScanReals(rest, 3, v) != 3)
        return false;
    // A vertex that is not finite is added all the same, because leaving it out would shift the
    // number of each vertex after it.
    m_Mesh->AddVertex(v[0], v[1], v[2], false, 1e-5f);
    return true;
}

bool cOBJFile::ReadTexCoord(const wchar_t* rest)
{
    float t[2];
    if (ScanReals(rest, 2, t) != 2)
        return false;
    m_Mesh->AddTexCoord(t[0], t[1]);
    return true;
}

bool cOBJFile::ReadNormal(const wchar_t* rest)
{
    float n[3];
    // The normal is only checked for form and then dropped; ReadFace does not look at the normal
    // numbers of its corners either.
    return ScanReals(rest, 3, n) == 3;
}

int cOBJFile::ReadFace(const wchar_t* rest, unsigned line)
{
    std::wstring_view text(rest);
    // The vertex and texture-coordinate numbers of each corner (0 where a corner has none).
    std::vector<std::array<long long, 2>> numbers;
    for (std::wstring_view token = NextToken(text); !token.empty(); token = NextToken(text))
    {
        std::array<long long, 2>& corner = numbers.emplace_back(std::array<long long, 2>{0, 0});
        // A bare word has to be a number, otherwise the whole face is refused as BadFace. With a
        // slash, an unreadable vertex number becomes 0 and ends as MissingVertex below.
        if (token.find(L'/') == std::wstring_view::npos)
        {
            std::wstring_view field = token;
            if (!ParseNumber(field, corner[0]))
                return BadFace;
            continue;
        }
        // "7/3/2" gives 7 and 3, and "7//2" gives 7 and 0. The loop ends before the third field.
        for (int part = 0; part < 2; ++part)
        {
            const std::size_t slash = token.find(L'/');
            std::wstring_view field = token.substr(0, slash);
            if (!ParseNumber(field, corner[part]))
                corner[part] = 0;
            if (slash == std::wstring_view::npos)
                break;
            token.remove_prefix(slash + 1);
        }
    }
    // Relative numbers count back from what is read so far; positive ones may name what follows.
    const std::uint32_t vertexCount = m_Mesh->GetVertexCount(), texCount = m_Mesh->GetTexCoordCount();
    std::vector<tCorner> corners;
    bool later = false;
    for (const std::array<long long, 2>& corner : numbers)
    {
        const std::uint32_t vertex = ResolveIndex(corner[0], vertexCount);
        if (vertex == cTexturedMesh::None)
            return MissingVertex;
        const std::uint32_t texCoord = ResolveIndex(corner[1], texCount);
        // With 4 vertices read, a corner naming vertex 6 resolves to index 5, so the face has to
        // wait.
        later = later || vertex >= vertexCount || (texCoord != cTexturedMesh::None && texCoord >= texCount);
        corners.push_back({vertex, texCoord});
    }
    // Once one face is held, those after it are held too, so that the triangles keep the order of
    // the file. The material is stored because another may be current by the time the face is
    // added.
    if (later || !m_Held.empty())
    {
        m_Held.push_back({std::move(corners), m_Mesh->GetCurrentMaterial(), line});
        return Success;
    }
    return AddFace(corners);
}

int cOBJFile::AddFace(const std::vector<tCorner>& corners)
{
    // The counts are taken afresh: for a held face they now include the records that followed it.
    const std::uint32_t vertexCount = m_Mesh->GetVertexCount(), texCount = m_Mesh->GetTexCoordCount();
    std::vector<tVertex<float>*> vertices;
    std::vector<std::uint32_t> texCoords;
    std::vector<tVector3d> positions;
    for (const tCorner& corner : corners)
    {
        if (corner[0] >= vertexCount)
            return MissingVertex;
        tVertex<float>* v = m_Mesh->GetVertex(corner[0]);
        vertices.push_back(v);
        // A missing texture coordinate only leaves the corner without one, while a missing vertex
        // fails the face.
        texCoords.push_back(corner[1] < texCount ? corner[1] : cTexturedMesh::None);
        positions.emplace_back(v->x, v->y, v->z);
    }
    // Tested after the corners were resolved, so a face of one or two corners adds nothing but
    // still reports a missing vertex.
    if (corners.size() < 3)
        return Success;
    // Split as the plain reader splits it; a triangle over a vertex that cannot be placed is left out.
    auto placed = [](const tVertex<float>* v) {
        return std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z);
    };
    std::vector<std::array<std::uint32_t, 3>> triangles;
    SplitPolygonFace(positions, triangles);
    // a, b and c are positions in this face's corner list, not vertex numbers of the mesh.
    for (const auto& [a, b, c] : triangles)
        if (placed(vertices[a]) && placed(vertices[b]) && placed(vertices[c]))
            m_Mesh->AddTexturedTriangle(vertices[a], vertices[b], vertices[c], texCoords[a], texCoords[b],
                                        texCoords[c]);
    return Success;
}

int cOBJFile::AddHeldFaces(int* errorLine)
{
    const std::uint32_t current = m_Mesh->GetCurrentMaterial();
    int result = Success;
    for (const stHeldFace& face : m_Held)
    {
        m_Mesh->SetCurrentMaterialIndex(face.material);
        if ((result = AddFace(face.corners)) != Success)
        {
            // The line stored with the face is reported, since reading has long passed it.
            if (errorLine)
                *errorLine = int(face.line);
            break;
        }
    }
    // The material selected at the end of the file is put back even after a failure. Faces added
    // before the failing one stay in the mesh.
    m_Mesh->SetCurrentMaterialIndex(current);
    m_Held.clear();
    return result;
}

bool cOBJFile::UseMaterial(const wchar_t* rest)
{
    // The whole rest of the line is the name, so a material called "dark wood" keeps its space.
    const std::wstring name(TrimSpaces(rest));
    m_Mesh->SetCurrentMaterial(name.c_str());
    return true;
}

bool cOBJFile::ReadMaterialLibrary(const std::wstring& directory, const std::wstring& name)
{
    std::vector<std::pair<std::wstring, std::wstring>> textures;
    // True between a newmtl and its first map_Kd. A second map_Kd for the same material is
    // ignored, as is one before any newmtl.
    bool pending = false;
    std::wstring material;
    const std::wstring path = ResolveInFolder(directory, name);
    const int result = ReadTextFile(
        path.c_str(),
        [&](unsigned, const std::wstring& text) {
            std::wstring_view line = StripComment(text);
            const std::wstring_view keyword = NextToken(line);
            if (keyword == L"newmtl")
            {
                material = TrimSpaces(line);
                pending = true;
            }
            else if (keyword == L"map_Kd" && pending)
            {
                textures.emplace_back(material, std::wstring(TrimSpaces(line)));
                pending = false;
            }
            return true;
        },
        nullptr);
    // ReadLines ignores this answer, so an OBJ whose library cannot be read still loads its
    // geometry.
    if (result != Success)
        return false;
    // Texture images decode through GDI+; hold it started while they load.
    const cGdiPlusGuard gdiplus;
    // Only materials with a texture are added here; the others come into the mesh when usemtl
    // names them.
    for (const auto& [materialName, textureName] : textures)
    {
        stTextureMaterial* m = m_Mesh->AddMaterial(materialName.c_str());
        const std::wstring texture = ResolveInFolder(directory, textureName);
        if (LoadImageFile(m->image, texture.c_str()))
            FlipImageRows(m->image);
        else
            m->image.Release();
    }
    return true;
}

int cOBJFile::ReadLines(const wchar_t* path, IProcProgress* progress, int* errorLine)
{
    if (!m_Mesh || !path)
        return CannotOpen;
    IProcProgress& reporter = ProgressOrNull(progress);
    const std::wstring directory = DirectoryOf(path);
    int code = Success;
    unsigned lineCount = 0;
    bool rangeSet = false;
    const int result = ReadTextFile(
        path,
        [&](unsigned number, const std::wstring& text) {
            // The range is set on the first call because ReadTextFile fills in lineCount only
            // after it has opened the file.
            if (!rangeSet)
            {
                reporter.SetRange(0.0, double(lineCount));
                rangeSet = true;
            }
            if ((number - 1) % 500 == 0)
                reporter.SetPosition(double(number - 1));
            std::wstring_view line = StripComment(text);
            const std::wstring_view keyword = NextToken(line);
            if (keyword.empty())
                return true;
            // The methods take zero-terminated text, which a view into the line does not give.
            const std::wstring rest(line);
            int bad = Success;
            if (EqualNoCase(keyword, L"v"))
                bad = ReadVertex(rest.c_str()) ? Success : BadVertex;
            else if (EqualNoCase(keyword, L"vt"))
                bad = ReadTexCoord(rest.c_str()) ? Success : BadTexCoord;
            else if (EqualNoCase(keyword, L"vn"))
                bad = ReadNormal(rest.c_str()) ? Success : BadNormal;
            else if (EqualNoCase(keyword, L"f"))
                bad = ReadFace(rest.c_str(), number);
            else if (EqualNoCase(keyword, L"usemtl"))
                UseMaterial(rest.c_str());
            else if (EqualNoCase(keyword, L"mtllib"))
            {
                std::wstring_view words = line;
                // Only the first word is taken as the library's name, unlike a usemtl name, which
                // may hold spaces.
                const std::wstring_view library = NextToken(words);
                if (!library.empty())
                    ReadMaterialLibrary(directory, std::wstring(library));
            }
            if (bad != Success)
            {
                // A later bad line replaces an earlier one in both code and errorLine. Reading
                // goes on after it, except after a missing vertex.
                code = bad;
                if (errorLine)
                    *errorLine = int(number);
            }
            return bad != MissingVertex;
        },
        &lineCount);
    if (result != Success)
    {
        m_Held.clear();
        return result;
    }
    // The held faces come after every face read before them; a missing vertex among them is
    // reported unless one on an earlier line was.
    int held = Success;
    if (code != MissingVertex)
        held = AddHeldFaces(errorLine);
    m_Held.clear();
    return held != Success ? held : code;
}

std::wstring FindOBJMaterialLibrary(const wchar_t* path)
{
    std::FILE* file = OpenFile(path, "rb");
    if (!file)
        return {};
    std::wstring library;
    if (IsRegularFile(file))
    {
        const std::wstring directory = DirectoryOf(path);
        cTextLineReader reader(file);
        std::string_view raw;
        while (library.empty() && reader.ReadLine(raw))
        {
            const std::wstring text = DecodeLine(raw);
            std::wstring_view line = cOBJFile::StripComment(text);
            const std::wstring_view keyword = cOBJFile::NextToken(line);
            // The search ends at the first geometry record, so a library named after it is not
            // found.
            if (EqualNoCase(keyword, L"v") || EqualNoCase(keyword, L"vt") || EqualNoCase(keyword, L"vn") ||
                EqualNoCase(keyword, L"f"))
                break;
            const std::wstring_view name = cOBJFile::NextToken(line);
            if (!EqualNoCase(keyword, L"mtllib") || name.empty())
                continue;
            const std::wstring candidate = ResolveInFolder(directory, std::wstring(name));
            // Opened only to see that a regular file is there. If not, library stays empty and the
            // search goes on to the next mtllib line.
            if (std::FILE* mtl = OpenFile(candidate.c_str(), "rb"))
            {
                if (IsRegularFile(mtl))
                    library = candidate;
                std::fclose(mtl);
            }
        }
    }
    std::fclose(file);
    return library;
}

int cOBJFile::Load(const wchar_t* path, IProcProgress* progress, int* errorLine)
{
    if (!m_Mesh)
        return CannotOpen;
    // The old content goes before the file is opened, so a failed load does not bring it back.
    m_Mesh->Reset();
    int result = ReadLines(path, progress, errorLine);
    // The faces over them were left out as they were read: only the vertices go.
    if (result != CannotOpen && result != CannotClose && result != MissingVertex && result != Utf16Text &&
        !KeepFiniteVertices(*m_Mesh))
        result = NothingFinite;
    // Runs whatever the result, since a failed read may have left part of the file in the mesh.
    m_Mesh->Refresh();
    return result;
}

bool ImportOBJFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress, std::string* error)
{
    return ReadOBJFast(mesh, path, progress, error);
}

bool ImportTexturedOBJFile(cTexturedMesh* mesh, const wchar_t* path, IProcProgress* progress, std::string* error)
{
    if (!mesh)
        return false;
    cOBJFile file(mesh);
    int line = 0;
    const int result = file.Load(path, progress, &line);
    // Malformed vertex, texture, normal and face lines get no reason here, so the import succeeds
    // without them.
    const std::string reason = result == cOBJFile::CannotOpen      ? "cannot be opened"
                               : result == cOBJFile::CannotClose   ? "cannot be read to its end"
                               : result == cOBJFile::NothingFinite ? NothingFiniteReason(*mesh)
                               : result == cOBJFile::MissingVertex ? MissingVertexReason(unsigned(line))
                               : result == cOBJFile::Utf16Text     ? kUtf16Reason
                                                                   : "";
    if (!reason.empty() && error)
        *error = reason;
    return reason.empty();
}
