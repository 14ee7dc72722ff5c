#pragma once
// Wavefront OBJ files with MTL materials and texture images, read into and written from a
// cTexturedMesh. The reader takes "v", "vt", "vn", "f", "g", "mtllib" and "usemtl" (keywords in
// any case); faces of three and more corners become triangles, split as the plain reader splits
// them (SplitPolygonFace), each with a textured-triangle entry when its corners name texture
// coordinates. Of an MTL file it takes "newmtl" and the first
// "map_Kd" of each material (exact spelling); a material without one is not kept. A face may name
// vertices and texture coordinates defined after it: the faces from the first that does are held,
// with their materials, and added once the file is read. Lines end in LF, CR LF or a CR alone;
// a backslash that ends a line joins the next one to it; text is UTF-8, or Windows-1252 where it is not valid UTF-8; numbers are read and
// written in the C locale.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

class cMesh;
class cTexturedMesh;
class IProcProgress;

class cOBJFile
{
public:
    // Results of reading and writing.
    static constexpr int Success = 0;
    static constexpr int CannotOpen = 1;
    static constexpr int CannotClose = 2;
    static constexpr int BadVertex = 3;
    static constexpr int BadTexCoord = 4;
    static constexpr int BadNormal = 5;
    static constexpr int BadFace = 6;
    // Every vertex (or every face) of the file was over a NaN or infinite position.
    static constexpr int NothingFinite = 7;
    // A face names a vertex that does not exist; the file is refused as peer readers refuse it.
    static constexpr int MissingVertex = 8;
    // The file is UTF-16 text.
    static constexpr int Utf16Text = 9;

    explicit cOBJFile(cTexturedMesh* mesh) : m_Mesh(mesh) {}

    // Empties the mesh, reads the file, then numbers the vertices and computes box, normals and
    // links. Answers the reading's result; errorLine gets the number of the last bad line.
    int Load(const wchar_t* path, IProcProgress* progress, int* errorLine);
    // Bad statements are skipped: the result is the code of the last one (CannotClose before any).
    // A face naming a vertex that does not exist ends the reading with MissingVertex, and UTF-16
    // text with Utf16Text, over any other code. A backslash that ends a line joins the next one.
    int ReadLines(const wchar_t* path, IProcProgress* progress, int* errorLine);

    // The textured form: the OBJ file, an MTL file beside it and one ".BMP" image per material
    // with pixels. Success, CannotOpen (the OBJ or the MTL file) or CannotClose; on failure no
    // target is changed.
    int Save(const wchar_t* path, IProcProgress* progress);

    // Statement handlers, given the rest of the line after the keyword; false for a bad statement.
    bool ReadVertex(const wchar_t* rest);
    bool ReadTexCoord(const wchar_t* rest);
    bool ReadNormal(const wchar_t* rest);
    // Success, BadFace, or MissingVertex (the face is then not added); line is the face's, for
    // the faces held until the file is read.
    int ReadFace(const wchar_t* rest, unsigned line = 0);
    // The held faces, once the file is read: Success, or MissingVertex (with the face's line) for
    // the first over a vertex the file does not hold.
    int AddHeldFaces(int* errorLine);
    bool UseMaterial(const wchar_t* rest);
    // Reads the library (the name resolved in the directory) and loads each material's texture.
    // False when the library cannot be read; the OBJ reading goes on without its materials.
    bool ReadMaterialLibrary(const std::wstring& directory, const std::wstring& name);

    // The MTL file and the texture images; then the "mtllib" line into the OBJ text.
    int WriteMaterialLibrary(std::string& objText, const wchar_t* path);
    int WriteVertices(cAtomicFileWriter& objFile, std::string& objText, IProcProgress& progress);
    int WriteFaces(cAtomicFileWriter& objFile, std::string& objText, IProcProgress& progress);

    // Text routines. The line up to its first '#'.
    static std::wstring_view StripComment(std::wstring_view line);
    // Skips white space and answers the following run of other characters (empty at the end);
    // line moves behind it.
    static std::wstring_view NextToken(std::wstring_view& line);
    // Without leading and trailing white space.
    static std::wstring_view TrimSpaces(std::wstring_view text);

private:
    // A corner's zero-based vertex and texture-coordinate numbers (None for no texture coordinate).
    using tCorner = std::array<std::uint32_t, 2>;
    struct stHeldFace
    {
        std::vector<tCorner> corners;
        std::uint32_t material;
        unsigned line;
    };
    // Adds the face's triangles over these corners; MissingVertex when one names no vertex.
    int AddFace(const std::vector<tCorner>& corners);

    cTexturedMesh* m_Mesh;
    std::vector<stHeldFace> m_Held;
};

// The document's OBJ import: positions and faces into a plain mesh through the fast reader; on
// false error (when given) says why.
bool ImportOBJFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress, std::string* error = nullptr);
// The material library that an "mtllib" statement of the file's header (the lines before its first
// vertex) names, resolved as the textured reader resolves it, when that file exists; empty when
// there is none. Tells a textured OBJ from a plain one without reading its geometry.
std::wstring FindOBJMaterialLibrary(const wchar_t* path);
// The textured reader; false when the file could not be read, error (when given) saying why.
bool ImportTexturedOBJFile(cTexturedMesh* mesh, const wchar_t* path, IProcProgress* progress,
                           std::string* error = nullptr);
// The textured form when the mesh has materials and each has a texture, else the form with
// normals. True on success.
bool ExportOBJFile(cTexturedMesh* mesh, const wchar_t* path, IProcProgress* progress);
