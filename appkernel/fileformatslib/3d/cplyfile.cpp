// PLY import and export through the tinyply layer.
#include "appkernel/fileformatslib/3d/cplyfile.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <optional>
#include <streambuf>
#include <thread>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "appkernel/fileformatslib/3d/finitevertices.h"
#include "appkernel/fileformatslib/3d/plytrianglebody.h"
#include "appkernel/fileformatslib/3d/plytristrip.h"
#include "platform/ply/tinyply.h"

namespace
{

constexpr std::int64_t kNoIndex = -1;

// An output stream buffer over the atomic writer, so tinyply writes into the temporary file.
class cAtomicWriterStreamBuf : public std::streambuf
{
public:
    explicit cAtomicWriterStreamBuf(cAtomicFileWriter& writer) : m_Writer(writer) {}

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override
    {
        return m_Writer.Write(s, static_cast<size_t>(n)) ? n : 0;
    }
    int_type overflow(int_type c) override
    {
        if (traits_type::eq_int_type(c, traits_type::eof()))
            return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return m_Writer.Write(&byte, 1) ? c : traits_type::eof();
    }

private:
    cAtomicFileWriter& m_Writer;
};

// Item i of a block of integers of the given type; kNoIndex for negative values and non-integer types.
std::int64_t GetIndex(const tinyply::PlyData& block, size_t i)
{
    const std::uint8_t* p = block.buffer.get_const();
    switch (block.t)
    {
    case tinyply::Type::INT8:
        return reinterpret_cast<const std::int8_t*>(p)[i] < 0 ? kNoIndex : reinterpret_cast<const std::int8_t*>(p)[i];
    case tinyply::Type::UINT8:
        return p[i];
    case tinyply::Type::INT16: {
        std::int16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v < 0 ? kNoIndex : v;
    }
    case tinyply::Type::UINT16: {
        std::uint16_t v;
        std::memcpy(&v, p + 2 * i, 2);
        return v;
    }
    case tinyply::Type::INT32: {
        std::int32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        return v < 0 ? kNoIndex : v;
    }
    case tinyply::Type::UINT32: {
        std::uint32_t v;
        std::memcpy(&v, p + 4 * i, 4);
        return v;
    }
    default:
        return kNoIndex;
    }
}

bool IsIntegerType(tinyply::Type t)
{
    return t == tinyply::Type::INT8 || t == tinyply::Type::UINT8 || t == tinyply::Type::INT16 ||
           t == tinyply::Type::UINT16 || t == tinyply::Type::INT32 || t == tinyply::Type::UINT32;
}

// A requested block, or null when tinyply refuses the request (element or property missing).
std::shared_ptr<tinyply::PlyData> Request(tinyply::PlyFile& file, const std::string& element,
                                          const std::vector<std::string>& keys, std::uint32_t listSizeHint)
{
    try
    {
        return file.request_properties_from_element(element, keys, listSizeHint);
    }
    catch (const std::exception&)
    {
        return nullptr;
    }
}

// The rows of a list block as item ranges: row r holds items [first, first + length). Blocks read
// with a size hint have rows of that many items and no lengths of their own.
template <typename Body>
void ForEachListRow(const tinyply::PlyData& block, std::uint32_t hint, Body&& body)
{
    const size_t itemCount =
        block.buffer.size_bytes() / static_cast<size_t>(tinyply::PropertyTable().at(block.t).stride);
    size_t first = 0;
    for (size_t r = 0; r < block.count; ++r)
    {
        if (hint == 0 && r >= block.listLengths.size())
            return;
        const size_t length = hint ? hint : block.listLengths[r];
        if (length > itemCount - first)
            return;
        body(first, length);
        first += length;
    }
}

template <typename T>
void AddFacesOfType(cMesh& mesh, const tinyply::PlyData& faces, std::uint32_t hint)
{
    const std::uint64_t vertexCount = mesh.GetVertexCount();
    const std::uint8_t* items = faces.buffer.get_const();
    // Rows of three corners, the common case, are added in parallel.
    const size_t wholeRows = std::min(faces.count, faces.buffer.size_bytes() / (3 * sizeof(T)));
    if (hint == 3 && wholeRows <= std::numeric_limits<std::uint32_t>::max())
    {
        mesh.AppendTriangles(static_cast<std::uint32_t>(wholeRows), [items](std::uint32_t row, std::int64_t idx[3]) {
            T xyz[3];
            std::memcpy(xyz, items + 3 * sizeof(T) * size_t(row), sizeof xyz);
            for (int k = 0; k < 3; ++k)
                idx[k] = static_cast<std::int64_t>(xyz[k]);
        });
        return;
    }
    std::vector<tVertex<float>*> corners;
    ForEachListRow(faces, hint, [&](size_t first, size_t length) {
        corners.clear();
        for (size_t k = 0; k < length; ++k)
        {
            T index;
            std::memcpy(&index, items + (first + k) * sizeof(T), sizeof(T));
            // Negative indices and indices at or beyond the vertex count leave the face out.
            if (index < 0 || static_cast<std::uint64_t>(index) >= vertexCount)
                return;
            corners.push_back(mesh.GetVertex(static_cast<unsigned>(index)));
        }
        for (size_t k = 2; k < corners.size(); ++k)
            mesh.AddTriangle(corners[0], corners[k - 1], corners[k]);
    });
}

void AddFaces(cMesh& mesh, const tinyply::PlyData& faces, std::uint32_t hint)
{
    switch (faces.t)
    {
    case tinyply::Type::INT8:
        AddFacesOfType<std::int8_t>(mesh, faces, hint);
        break;
    case tinyply::Type::UINT8:
        AddFacesOfType<std::uint8_t>(mesh, faces, hint);
        break;
    case tinyply::Type::INT16:
        AddFacesOfType<std::int16_t>(mesh, faces, hint);
        break;
    case tinyply::Type::UINT16:
        AddFacesOfType<std::uint16_t>(mesh, faces, hint);
        break;
    case tinyply::Type::INT32:
        AddFacesOfType<std::int32_t>(mesh, faces, hint);
        break;
    case tinyply::Type::UINT32:
        AddFacesOfType<std::uint32_t>(mesh, faces, hint);
        break;
    default:
        break;
    }
}

void AddStrips(cMesh& mesh, const tinyply::PlyData& strips)
{
    std::vector<std::uint32_t> entries;
    ForEachListRow(strips, 0, [&](size_t first, size_t length) {
        entries.resize(length);
        for (size_t k = 0; k < length; ++k)
        {
            const std::int64_t v = GetIndex(strips, first + k);
            // Signed types store the restart as -1; every other negative names no vertex either.
            entries[k] = v < 0 ? PlyStripRestart : static_cast<std::uint32_t>(v);
        }
        AddTriStrip(mesh, entries.data(), entries.size(), nullptr);
    });
}

template <typename T>
void AddPositions(cMesh& mesh, const tinyply::PlyData& positions)
{
    const std::uint8_t* p = positions.buffer.get_const();
    // More positions than a mesh can index cannot be taken anyway.
    const size_t count = std::min(positions.count, positions.buffer.size_bytes() / (3 * sizeof(T)));
    if (count >= std::numeric_limits<std::uint32_t>::max())
        return;
    mesh.AppendPositions(static_cast<std::uint32_t>(count), [p](std::uint32_t i, float out[3]) {
        T xyz[3];
        std::memcpy(xyz, p + 3 * sizeof(T) * size_t(i), sizeof xyz);
        for (int k = 0; k < 3; ++k)
            out[k] = static_cast<float>(xyz[k]);
    });
}

struct stMeshRoom
{
    unsigned vertices;
    unsigned triangles;
};

// The room the header's vertex and face counts ask for, taken before the body is read only when
// the body's bytes could hold that many rows (a vertex takes at least 6 bytes, "0 0 0\n", and a
// face at least 4, a binary row of byte-sized count and indices): a hostile header must not make
// the import map memory the file cannot fill.
std::optional<stMeshRoom> PlausibleRoom(const cMesh& mesh, const tinyply::PlyFile& file, std::uint64_t bodyBytes)
{
    std::uint64_t vertices = 0, faces = 0;
    for (const tinyply::PlyElement& element : file.get_elements())
        if (element.name == "vertex")
            vertices = element.size;
        else if (element.name == "face")
            faces = element.size;
    if (vertices > bodyBytes / 6 || faces > bodyBytes / 4 || 6 * vertices + 4 * faces > bodyBytes)
        return std::nullopt;
    const std::uint64_t vertexRoom = mesh.GetVertexCount() + vertices, triangleRoom = mesh.GetTriangleCount() + faces;
    if (vertexRoom > std::numeric_limits<unsigned>::max() || triangleRoom > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    return stMeshRoom{static_cast<unsigned>(vertexRoom), static_cast<unsigned>(triangleRoom)};
}

} // namespace

cPLYFile::~cPLYFile() { Close(); }

void cPLYFile::Close() { CloseFile(); }

bool cPLYFile::CloseFile()
{
    if (!m_File)
        return true;
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    return closed;
}

bool cPLYFile::Fail(std::string message)
{
    m_Error = std::move(message);
    return false;
}

bool cPLYFile::ImportPLYFile(cMesh* mesh, const wchar_t* path, IProcProgress*)
{
    m_Error.clear();
    if (!mesh)
        return Fail("no mesh to read into");
    const std::string nativePath = NativePath(path);
    // Most scans hold triangles only: the promise of three corners a face lets tinyply take the
    // face block in one piece. When a face has another corner count that read fails, and the file
    // is read again with lists of any length.
    for (const std::uint32_t faceHint : {3u, 0u})
    {
        std::ifstream stream(nativePath, std::ios::binary);
        if (!path || !stream.good())
            return Fail("cannot be opened");
        try
        {
            tinyply::PlyFile file;
            file.parse_header(stream);
            std::error_code sizeError;
            const std::uint64_t fileBytes = std::filesystem::file_size(nativePath, sizeError);
            const std::streamoff bodyStart = stream.tellg();
            const bool bodyInFile = !sizeError && bodyStart >= 0 && std::uint64_t(bodyStart) <= fileBytes;
            const std::optional<stMeshRoom> room =
                bodyInFile ? PlausibleRoom(*mesh, file, fileBytes - std::uint64_t(bodyStart)) : std::nullopt;
            // The common layout goes from the file straight into the records; a face of another
            // corner count sends it to lists of any length, a read that fails to the tinyply path,
            // which tells what is wrong.
            if (const std::optional<stPlyTriangleLayout> layout =
                    faceHint == 3 && bodyInFile && room
                        ? FindPlyTriangleLayout(file, std::uint64_t(bodyStart), fileBytes)
                        : std::nullopt)
            {
                // No reserve first: the parallel appends map and fill each chunk of records as
                // they write it.
                const ePlyTriangleRead read = ReadPlyTriangleBody(*mesh, nativePath, *layout);
                if (read == ePlyTriangleRead::Read)
                {
                    const bool kept = KeepFiniteVertices(*mesh);
                    mesh->FinishMesh(true);
                    return kept || Fail(NothingFiniteReason(*mesh));
                }
                if (read == ePlyTriangleRead::NotTriangles)
                    continue;
            }
            auto positions = Request(file, "vertex", {"x", "y", "z"}, 0);
            auto faces = Request(file, "face", {"vertex_indices"}, faceHint);
            if (!faces)
                faces = Request(file, "face", {"vertex_index"}, faceHint);
            auto strips = Request(file, "tristrips", {"vertex_indices"}, 0);
            if (!positions)
                return Fail("no vertex positions (x, y, z)");
            if (positions->t != tinyply::Type::FLOAT32 && positions->t != tinyply::Type::FLOAT64)
                return Fail("vertex positions are not floating-point numbers");
            if (!faces && !strips)
                return Fail("no faces: the file holds only points");
            if ((faces && !IsIntegerType(faces->t)) || (strips && !IsIntegerType(strips->t)))
                return Fail("face indices are not integers");
            // The mesh's memory is mapped on a thread of its own while the body is read: filling
            // fresh memory is bound by page faults, reading by the copy from the file. Nothing
            // else touches the mesh until the thread is joined.
            std::jthread reserving;
            if (room)
                reserving = std::jthread([mesh, room] { mesh->Reserve(room->vertices, room->triangles); });
            try
            {
                file.read(stream);
            }
            catch (const std::exception&)
            {
                if (faces && faceHint != 0)
                    continue;
                throw;
            }
            if (reserving.joinable())
                reserving.join();
            else
                mesh->Reserve(static_cast<unsigned>(mesh->GetVertexCount() + positions->count),
                              static_cast<unsigned>(mesh->GetTriangleCount() + (faces ? faces->count : 0)));
            if (positions->t == tinyply::Type::FLOAT32)
                AddPositions<float>(*mesh, *positions);
            else
                AddPositions<double>(*mesh, *positions);
            if (faces)
                AddFaces(*mesh, *faces, faceHint);
            if (strips)
                AddStrips(*mesh, *strips);
            // The file's blocks are freed on a thread of its own while the mesh is finished:
            // returning hundreds of megabytes to the system takes as long as a pass of the finish.
            std::jthread releasing([held = std::move(file), positions = std::move(positions), faces = std::move(faces),
                                    strips = std::move(strips)]() mutable {
                positions.reset();
                faces.reset();
                strips.reset();
                held = tinyply::PlyFile();
            });
            const bool kept = KeepFiniteVertices(*mesh);
            mesh->FinishMesh(true);
            return kept || Fail(NothingFiniteReason(*mesh));
        }
        catch (const std::exception& e)
        {
            return Fail(e.what());
        }
    }
    return Fail("the faces cannot be read");
}

bool cPLYFile::WriteMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path)
{
    m_Error.clear();
    std::uint64_t vertexTotal = 0, triangleTotal = 0;
    for (const cMesh* mesh : meshes)
        if (mesh)
        {
            vertexTotal += mesh->GetVertexCount();
            triangleTotal += mesh->GetTriangleCount();
        }
    if (vertexTotal > std::numeric_limits<std::uint32_t>::max())
        return Fail("too many vertices for 32-bit face indices");
    try
    {
        std::vector<float> positions, normals;
        std::vector<std::uint32_t> faces;
        positions.reserve(3 * vertexTotal);
        normals.reserve(3 * vertexTotal);
        faces.reserve(3 * triangleTotal);
        std::uint32_t offset = 0;
        for (cMesh* mesh : meshes)
        {
            if (!mesh)
                continue;
            for (unsigned i = 0; i < mesh->GetVertexCount(); ++i)
            {
                const tVertex<float>& v = *mesh->GetVertex(i);
                positions.insert(positions.end(), {v.x * m_Scale, v.y * m_Scale, v.z * m_Scale});
                normals.insert(normals.end(), {v.nx, v.ny, v.nz});
            }
            for (unsigned i = 0; i < mesh->GetTriangleCount(); ++i)
            {
                const cMeshTriangle& t = *mesh->GetTriangle(i);
                for (const tVertex<float>* corner : t.corners)
                    faces.push_back(corner->index + offset);
            }
            offset += mesh->GetVertexCount();
        }

        cAtomicFileWriter writer;
        if (!writer.Open(path))
            return Fail("cannot be created");
        tinyply::PlyFile file;
        const size_t vertexCount = positions.size() / 3;
        file.add_properties_to_element("vertex", {"x", "y", "z"}, tinyply::Type::FLOAT32, vertexCount,
                                       reinterpret_cast<const std::uint8_t*>(positions.data()), tinyply::Type::INVALID,
                                       0);
        file.add_properties_to_element("vertex", {"nx", "ny", "nz"}, tinyply::Type::FLOAT32, vertexCount,
                                       reinterpret_cast<const std::uint8_t*>(normals.data()), tinyply::Type::INVALID,
                                       0);
        file.add_properties_to_element("face", {"vertex_indices"}, tinyply::Type::UINT32, faces.size() / 3,
                                       reinterpret_cast<const std::uint8_t*>(faces.data()), tinyply::Type::UINT8, 3);
        file.get_comments().push_back(ExportComment);
        cAtomicWriterStreamBuf buffer(writer);
        std::ostream stream(&buffer);
        file.write(stream, true);
        stream.flush();
        if (!stream.good() || !writer.Commit())
            return Fail("could not be written");
        return true;
    }
    catch (const std::exception& e)
    {
        return Fail(e.what());
    }
}

bool cPLYFile::ExportPLYFile(cMesh* mesh, const wchar_t* path)
{
    if (!mesh)
        return Fail("no mesh to write");
    return WriteMeshes({mesh}, path);
}

bool cPLYFile::ExportPLYMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path)
{
    return WriteMeshes(meshes, path);
}

bool ExportPLYFile(cMesh* mesh, const wchar_t* path)
{
    cPLYFile ply;
    const bool written = ply.ExportPLYFile(mesh, path);
    ply.Close();
    return written;
}
