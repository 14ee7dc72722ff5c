// The textured OBJ writer: OBJ text, the MTL file beside it and one BMP image per material.
#include <charconv>
#include <cwctype>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/core/system/cgdiplusguard.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "appkernel/fileformatslib/3d/cobjwriter.h"
#include "appkernel/fileformatslib/3d/imagefiles.h"
#include "appservices/ansitext.h"

namespace
{

// Size in characters, 1 MiB, at which gathered text goes to the file. Flush tests it after each
// record, so the buffer can exceed it by part of one record.
constexpr std::size_t FlushSize = 1 << 20;

void AppendFloat(std::string& out, double value)
{
    // The longest finite double in fixed notation takes 309 digits, a sign, a point and 6
    // decimals, 317 characters in all, so it fits.
    char buffer[512];
    // std::to_chars ignores the locale, so the decimal separator stays a point. Six decimals are
    // always written: 1.5 gives "1.500000", and 0.0000001 gives "0.000000".
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    out.append(buffer, error == std::errc() ? end : buffer);
}

void AppendNumber(std::string& out, std::uint64_t value) { out += std::to_string(value); }

// Text for the file in the ANSI code page.
std::string Ansi(const std::wstring& text)
{
    // Room for two bytes per wide character and one more; the count WideToAnsi returns then cuts
    // the string to length.
    std::string out(text.size() * 2 + 1, '\0');
    out.resize(WideToAnsi(text.c_str(), out.data(), out.size()));
    return out;
}

// With always false this only writes once enough text has gathered, which keeps memory bounded on
// large meshes. The end of the text needs a call with always true, or it stays in the buffer.
void Flush(cAtomicFileWriter& file, std::string& text, bool always)
{
    if (always || text.size() >= FlushSize)
    {
        file.Write(text);
        text.clear();
    }
}

// Directory (with its separator, empty for a bare file name) and base name (the file name up to
// its last '.', white space as '_'); false when the file name has no '.'.
bool SplitObjPath(const wchar_t* path, std::wstring& directory, std::wstring& base)
{
    // For "C:\out\my part.v2.obj" the directory is "C:\out\" and the base "my_part.v2". Only the
    // base gets underscores; the directory must keep its blanks to remain a valid path.
    const std::wstring p(path);
    const std::size_t slash = p.find_last_of(L"/\\");
    directory = slash == std::wstring::npos ? std::wstring() : p.substr(0, slash + 1);
    const std::wstring name = slash == std::wstring::npos ? p : p.substr(slash + 1);
    const std::size_t dot = name.find_last_of(L'.');
    if (dot == std::wstring::npos)
        return false;
    base = name.substr(0, dot);
    for (wchar_t& c : base)
        if (std::iswspace(static_cast<wint_t>(c)))
            c = L'_';
    return true;
}

} // namespace

// Runs before the geometry is written, because it appends the "mtllib" line to the same text that
// WriteVertices continues. A path without an extension gives Success with no MTL file and no
// "mtllib" line.
int cOBJFile::WriteMaterialLibrary(std::string& objText, const wchar_t* path)
{
    std::wstring directory, base;
    if (!SplitObjPath(path, directory, base))
        return Success;
    cAtomicFileWriter mtl;
    const std::wstring mtlPath = directory + base + L".mtl";
    if (!mtl.Open(mtlPath.c_str()))
        return CannotOpen;
    std::string text = "# MTL file\r\n\r\n#\r\n\r\n";
    const cGdiPlusGuard gdiplus;
    for (std::uint32_t i = 0; i < m_Mesh->GetMaterialCount(); ++i)
    {
        stTextureMaterial& m = *m_Mesh->GetMaterial(i);
        // Skipped materials still use up their index, so image numbers can have gaps: with pixels
        // in materials 0 and 2 only, the images end in "_0.BMP" and "_2.BMP". The index also keeps
        // images apart when two materials share a name.
        if (!m.image.HasPixels())
            continue;
        const std::wstring texture = base + L"_" + std::to_wstring(i) + L".BMP";
        // The file holds the rows in the opposite order of memory, as the reader flips them back.
        FlipImageRows(m.image);
        SaveImageFile(m.image, (directory + texture).c_str());
        // The flip works on the mesh's own image, so this second one restores the row order.
        // Leaving between the two calls would leave the mesh with its texture upside down.
        FlipImageRows(m.image);
        text += "newmtl " + Ansi(m.name) + "\r\n";
        text += "Ka 0.2 0.2 0.2\r\nKd 0.8 0.8 0.8\r\nKs  0.9 0.9 0.9\r\nd  1.0\r\nNs  0.0\r\n";
        text += "map_Kd " + Ansi(texture) + "\r\n#\r\n";
    }
    text += "# EOF\r\n";
    mtl.Write(text);
    if (!mtl.Commit())
        return CannotClose;
    // Added only after the commit succeeded, so the OBJ text names no library that failed to be
    // written.
    objText += "mtllib " + Ansi(base) + ".mtl\r\n";
    return Success;
}

// Face records refer to vertices and texture coordinates by position, so both loops must write
// every element in index order; leaving one out would shift all later numbers. Text still below
// the flush size stays in the buffer for WriteFaces.
int cOBJFile::WriteVertices(cAtomicFileWriter& objFile, std::string& text, IProcProgress& progress)
{
    const std::uint32_t n = m_Mesh->GetVertexCount();
    progress.SetRange(0.0, double(n));
    for (std::uint32_t i = 0; i < n; ++i)
    {
        if (i % 1024 == 0)
            progress.SetPosition(double(i));
        const tVertex<float>& v = *m_Mesh->GetVertex(i);
        text += "v  ";
        AppendFloat(text, v.x);
        text += ' ';
        AppendFloat(text, v.y);
        text += ' ';
        AppendFloat(text, v.z);
        text += "\r\n";
        Flush(objFile, text, false);
    }
    text += "# " + std::to_string(n) + " vertices\r\n\r\n";
    progress.NextStep();
    const std::uint32_t t = m_Mesh->GetTexCoordCount();
    progress.SetRange(0.0, double(t));
    for (std::uint32_t i = 0; i < t; ++i)
    {
        if (i % 100 == 0)
            progress.SetPosition(double(i));
        const stTexCoord& c = m_Mesh->GetTexCoord(i);
        text += "vt  ";
        AppendFloat(text, c.u);
        text += ' ';
        AppendFloat(text, c.v);
        text += "\r\n";
        Flush(objFile, text, false);
    }
    text += "# " + std::to_string(t) + " texels\r\n\r\n";
    return Success;
}

int cOBJFile::WriteFaces(cAtomicFileWriter& objFile, std::string& text, IProcProgress& progress)
{
    cTexturedMesh* mesh = QueryAs<cTexturedMesh>(static_cast<IBase*>(m_Mesh));
    if (!mesh)
        return Success;
    const std::uint32_t triangles = mesh->GetTriangleCount();
    // Each triangle's textured entry, by the triangle index the entry names.
    std::vector<std::uint32_t> entryOf(triangles, cTexturedMesh::None);
    for (std::uint32_t j = 0; j < mesh->GetTexturedTriangleCount(); ++j)
    {
        const std::uint32_t t = mesh->GetTexturedTriangle(j).triangle;
        // The first entry naming a triangle wins, and entries naming a triangle outside the mesh
        // are ignored. Building this table once spares a search through all entries for each face.
        if (t < triangles && entryOf[t] == cTexturedMesh::None)
            entryOf[t] = j;
    }
    // The material drawing each entry (the first whose range holds it).
    const auto materialOf = [&](std::uint32_t entry) {
        for (std::uint32_t m = 0; m < mesh->GetMaterialCount(); ++m)
        {
            const stTextureMaterial& material = *mesh->GetMaterial(m);
            // The range counts textured entries, not mesh triangles, and includes both ends. Where
            // ranges overlap the lower material wins: with 0 to 9 and 5 to 14, entry 7 belongs to
            // material 0.
            if (material.HasTriangles() && entry >= material.firstTriangle && entry <= material.lastTriangle)
                return m;
        }
        return cTexturedMesh::None;
    };
    progress.NextStep();
    progress.SetRange(0.0, double(triangles));
    // Starts at 0 because the lines before the first face already select material 0; a first
    // triangle of that material needs no second "usemtl".
    std::uint32_t current = 0;
    for (std::uint32_t i = 0; i < triangles; ++i)
    {
        if (i % 1024 == 0)
            progress.SetPosition(double(i));
        const std::uint32_t entry = entryOf[i];
        if (i == 0)
        {
            text += "g group_0\r\nusemtl ";
            if (mesh->GetMaterialCount() > 0)
                text += Ansi(mesh->GetMaterial(0)->name);
            text += "\r\n";
        }
        // A triangle of another material than the one before switches the material, so that every
        // material keeps its own triangles when the file is read again.
        const std::uint32_t material = entry == cTexturedMesh::None ? cTexturedMesh::None : materialOf(entry);
        // A triangle without an entry or material writes no "usemtl" and leaves current alone, so
        // it falls under whichever material was selected last.
        if (material != cTexturedMesh::None && material != current)
        {
            text += "usemtl " + Ansi(mesh->GetMaterial(material)->name) + "\r\n";
            current = material;
        }
        const cMeshTriangle& t = *mesh->GetTriangle(i);
        text += "f ";
        for (int k = 0; k < 3; ++k)
        {
            text += ' ';
            // OBJ numbers start at 1, mesh indices at 0. Widening to 64 bits before adding keeps
            // the largest 32-bit index from wrapping to 0. Vertex 0 with texture coordinate 4
            // becomes "1/5"; without an entry it is just "1".
            AppendNumber(text, std::uint64_t(t.corners[k]->index) + 1);
            if (entry != cTexturedMesh::None)
            {
                text += '/';
                AppendNumber(text, std::uint64_t(mesh->GetTexturedTriangle(entry).texCoords[k]) + 1);
            }
        }
        text += "\r\n";
        Flush(objFile, text, false);
    }
    text += "# " + std::to_string(triangles) + " triangles\r\n\r\n";
    progress.NextStep();
    return Success;
}

int cOBJFile::Save(const wchar_t* path, IProcProgress* progress)
{
    if (!m_Mesh || !path)
        return CannotOpen;
    IProcProgress& reporter = ProgressOrNull(progress);
    cAtomicFileWriter obj;
    // Opened before the material library is written, so an OBJ path that cannot be opened ends the
    // export before any MTL file or image is made.
    if (!obj.Open(path))
        return CannotOpen;
    std::string text = "# Writen byexporter version 1.0\r\n#\r\n";
    if (m_Mesh->GetTexCoordCount() > 0)
    {
        reporter.SetStepCount(5);
        const int result = WriteMaterialLibrary(text, path);
        if (result != Success)
            return result;
    }
    // Matches the three NextStep calls that follow, one in WriteVertices and two in WriteFaces.
    reporter.SetStepCount(3);
    WriteVertices(obj, text, reporter);
    WriteFaces(obj, text, reporter);
    // Writes what is left below the flush size; it must come before Commit, or the last records
    // would be missing.
    Flush(obj, text, true);
    return obj.Commit() ? Success : CannotClose;
}

bool ExportOBJFile(cTexturedMesh* mesh, const wchar_t* path, IProcProgress* progress)
{
    if (!mesh)
        return false;
    // The textured form carries texture coordinates but no normals, the other form normals but no
    // texture coordinates, so this choice decides which of the two the file loses.
    if (mesh->HaveAllMaterialsTextures())
        return cOBJFile(mesh).Save(path, progress) == cOBJFile::Success;
    cOBJWriter writer(mesh);
    return writer.Save(path, progress);
}
