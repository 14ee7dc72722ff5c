/*
 * Lays out the hand-over bytes in memory and passes them to an atomic writer. BuildHandOverFile
 * appends field after field through Put, so the type of each argument alone decides how many bytes
 * a field takes. An empty vector is its one failure answer, and WriteHandOverFile then opens no
 * file.
 */
#include "zdforsw/shell/handoverfile.h"

#include <cstring>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

namespace
{

// Appends the value's raw bytes without padding, in the byte order of the machine.
template <typename T>
void Put(std::vector<std::uint8_t>& bytes, T value)
{
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof value);
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

void PutAxis(std::vector<std::uint8_t>& bytes, const tVector3d& axis)
{
    Put(bytes, axis.x);
    Put(bytes, -axis.y);
    Put(bytes, -axis.z);
}

} // namespace

std::vector<std::uint8_t> BuildHandOverFile(const cMesh& mesh, const tMatrix34d& view)
{
    const std::uint32_t vertexCount = mesh.GetVertexCount();
    const std::uint32_t triangleCount = mesh.GetTriangleCount();
    std::vector<std::uint8_t> bytes;
    // The fixed part is 100 bytes: 16 for four words, 72 for nine doubles, 12 for the scale and
    // the two counts. One triangle with three vertices gives 100 + 36 + 16 = 152.
    bytes.reserve(100 + std::size_t(vertexCount) * 12 + std::size_t(triangleCount) * 16);
    for (std::uint32_t word : {kHandOverMagic, 2u, 0u, 0u})
        Put(bytes, word);
    PutAxis(bytes, view.GetAxisX());
    PutAxis(bytes, view.GetAxisY());
    PutAxis(bytes, view.GetAxisZ());
    Put(bytes, 1.0f);
    Put(bytes, vertexCount);
    Put(bytes, triangleCount);
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        for (float c : {v.x, v.y, v.z})
            Put(bytes, static_cast<float>(static_cast<double>(c) * 1000.0));
    }
    for (std::uint32_t i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        // All three corners are checked before any index is written. Even an empty mesh yields 100
        // bytes, so empty can only mean a bad index.
        for (const tVertex<float>* corner : t.corners)
            if (corner->index >= vertexCount)
                return {};
        for (std::uint32_t index : {t.corners[0]->index, t.corners[1]->index, t.corners[2]->index, t.corners[2]->index})
            Put(bytes, index);
    }
    return bytes;
}

bool WriteHandOverFile(const std::wstring& path, const cMesh& mesh, const tMatrix34d& view)
{
    const std::vector<std::uint8_t> bytes = BuildHandOverFile(mesh, view);
    cAtomicFileWriter file;
    // The chain stops at the first failure, so Commit is reached only after every byte was
    // written.
    return !bytes.empty() && file.Open(path.c_str()) && file.Write(bytes.data(), bytes.size()) && file.Commit();
}
