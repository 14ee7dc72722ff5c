#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class cMesh;
class cPointCloud;
class IProcProgress;

// PLY (polygon file format) import into a cMesh, and export of meshes as binary little-endian PLY.
//
// Two importers share this object:
// - ImportPLYFile goes through the tinyply layer and reads every encoding (ASCII, binary little-
//   and big-endian), float or double positions, and faces or triangle strips with any index type.
//   A binary little-endian file of float x, y, z vertices and uchar-count int or uint triangles,
//   and nothing else, is read from the file straight into the mesh's records.
// - The direct reader (Open / ReadHeader / ReadMesh / ReadPoints, and the free ReadPLYFile) reads
//   the common fixed layout with C file functions, reports progress and can be cancelled: a vertex
//   element whose first three properties are x, y and z (float or double), then a face element, or
//   a triangle-strip element, whose first property is the list "vertex_indices" with 32-bit
//   indices; ASCII or binary little-endian.
//
// Both turn polygons into fans around their first corner and strips into triangles (an entry of -1
// restarts a strip). A face naming a vertex that does not exist is left out, and so is every
// triangle whose corners repeat a vertex. Colours, normals and texture coordinates are not taken
// over: the mesh's normals come from cMesh::FinishMesh.
//
// Every operation answers false on failure and GetError then says why in words fit for a user.
// Paths are wide strings with '/' or '\\' separators. Meant to live on the stack for one job.
class cPLYFile
{
public:
    static constexpr std::uint8_t FormatNone = 0;
    static constexpr std::uint8_t FormatAscii = 1;
    static constexpr std::uint8_t FormatBinaryLittleEndian = 3;
    // The comment written into every exported file.
    static constexpr const char* ExportComment = "exported from ZYLDOR";

    cPLYFile() = default;
    ~cPLYFile();
    cPLYFile(const cPLYFile&) = delete;
    cPLYFile& operator=(const cPLYFile&) = delete;

    // Closes the file of the direct reader when one is open.
    void Close();
    // The same; false only when closing failed.
    bool CloseFile();

    // Through tinyply ----------------------------------------------------------------------------

    // Appends the file's vertices and triangles to the mesh (expected empty: face indices address
    // its vertices from 0) and finishes it with topology. False for a missing file, an unreadable
    // header or body, positions that are missing or not floating-point, or a file without faces
    // and strips (a point cloud); the mesh is unchanged unless the body was read. The caller's
    // progress bracket covers the import; the reporter itself is not used.
    bool ImportPLYFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    // Writes one mesh as binary little-endian PLY: x, y, z (times the scale) and nx, ny, nz as
    // float32 for every vertex record, and every triangle as a list of three uint32 indices (the
    // corners' index words) with a uint8 count. The target is replaced only when the whole file was
    // written; false when it cannot be created or written.
    bool ExportPLYFile(cMesh* mesh, const wchar_t* path);
    // All meshes into one file; the faces of each mesh are offset by the vertices of those before.
    bool ExportPLYMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path);

    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }

    // The direct reader ------------------------------------------------------------------------

    // Closes any open file, opens the path and parses the header; false (file closed, header
    // fields zero) when the file cannot be opened or the header is refused.
    bool Open(const wchar_t* path);
    // Parses the header from the current position of the open file; clears the fields first.
    bool ReadHeader();
    // Reads the body into a mesh (emptied first) and closes the file; false for a file without
    // vertices, whatever its face count. With a face count of 0 only the points are read (indices
    // and box, no triangles); otherwise the mesh is finished with topology, whatever the result. A
    // null progress reports nowhere.
    bool ReadMesh(cMesh* mesh, IProcProgress* progress);
    // Reads only the vertices into a point set (emptied first) and closes the file.
    bool ReadPoints(cPointCloud* points);

    // The body readers: vertices, then faces or strips. Step count 2 with faces, strips + 1 with
    // strips. The ASCII body refuses strips after its vertices.
    bool ReadBinaryBody(cMesh* mesh, IProcProgress& progress);
    bool ReadAsciiBody(cMesh* mesh, IProcProgress& progress);
    // A broken record or a cancel clears the point set and answers false.
    bool ReadBinaryVertices(cPointCloud* points, IProcProgress& progress);
    bool ReadAsciiVertices(cPointCloud* points, IProcProgress& progress);
    // Each face is fanned by its own corner count. A first face with fewer than three corners, or
    // cut short, answers false with the mesh kept; a later short read or a cancel clears the mesh.
    bool ReadBinaryFaces(cMesh* mesh, IProcProgress& progress);
    // A strip of fewer than three entries or cut short answers false (mesh kept); a cancel clears.
    bool ReadBinaryTriStrips(cMesh* mesh, IProcProgress& progress);
    // End of file answers false (mesh kept); a line without a count and three indices is skipped.
    bool ReadAsciiFaces(cMesh* mesh, IProcProgress& progress);

    bool IsBinary() const { return m_Format > FormatAscii; }
    std::uint8_t GetFormat() const { return m_Format; }
    std::uint32_t GetVertexCount() const { return m_VertexCount; }
    std::uint32_t GetCoordinateSize() const { return m_CoordinateSize; }
    std::uint32_t GetExtraVertexBytes() const { return m_ExtraVertexBytes; }
    std::uint32_t GetFaceCount() const { return m_FaceCount; }
    std::uint32_t GetListCountSize() const { return m_ListCountSize; }
    std::uint32_t GetIndexSize() const { return m_IndexSize; }
    std::uint32_t GetExtraFaceBytes() const { return m_ExtraFaceBytes; }
    bool HasFaces() const { return m_HasFaces != 0; }

    // Why the last operation failed; empty after a success.
    const std::string& GetError() const { return m_Error; }

private:
    bool Fail(std::string message);
    void ClearHeader();
    bool RefuseHeader(std::string message);
    bool WriteMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path);
    // Bytes of the open file from the current position to its end.
    std::uint64_t GetRemainingBytes();

    float m_Scale = 1.0f;
    std::FILE* m_File = nullptr;
    std::uint8_t m_Format = FormatNone;
    std::uint32_t m_VertexCount = 0;
    std::uint32_t m_CoordinateSize = 0;
    std::uint32_t m_ExtraVertexBytes = 0;
    std::uint32_t m_FaceCount = 0;
    std::uint32_t m_ListCountSize = 0;
    std::uint32_t m_IndexSize = 0;
    std::uint32_t m_ExtraFaceBytes = 0;
    std::uint8_t m_HasFaces = 0;
    std::string m_Error;
};

// Constructs a cPLYFile (scale 1) and exports one mesh.
bool ExportPLYFile(cMesh* mesh, const wchar_t* path);
// The direct reader for a path: open, parse the header, read into the mesh, close.
bool ReadPLYFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
// Reads one line up to its line feed into buffer (capacity bytes, at least 1): the line end is
// replaced by a terminating zero; a longer line keeps its first capacity - 1 characters and the rest
// of it is skipped. The buffer is always terminated. False at the end of the file with nothing read.
bool ReadPLYLine(std::FILE* file, char* buffer, size_t capacity);
