/*
 * Decodes the exchange file in one forward pass over its bytes and appends the scan to a mesh; the
 * variant that takes a path only loads the bytes and passes them on. The header and the counts are
 * checked before the first vertex is added, so a file refused by them leaves the mesh untouched.
 * Placement and units are handed out at the end, on success only.
 */
#include "appkernel/fileformatslib/3d/meshexchangefile.h"

#include <cfloat>
#include <cstring>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/creadbuffer.h"

namespace
{

// Little-endian fields read in order; every read checked against what remains.
class cFieldReader
{
public:
    cFieldReader(const std::uint8_t* data, std::uint64_t size) : m_Data(data), m_Size(size) {}

    template <typename T>
    bool Read(T& value)
    {
        // The position never passes the size, so this difference cannot wrap as a sum of position
        // and field size could.
        if (m_Size - m_Position < sizeof(T))
            return false;
        // A field may start at any byte, so it is copied out and not read through a cast pointer.
        std::memcpy(&value, m_Data + m_Position, sizeof(T));
        m_Position += sizeof(T);
        return true;
    }
    bool ReadVector(tVector3d& v) { return Read(v.x) && Read(v.y) && Read(v.z); }
    std::uint64_t Remaining() const { return m_Size - m_Position; }

private:
    const std::uint8_t* m_Data;
    std::uint64_t m_Size;
    std::uint64_t m_Position = 0;
};

} // namespace

bool ReadMeshExchangeData(cMesh* mesh, const std::uint8_t* data, std::uint64_t size, tMatrix34d* placement,
                          unsigned* unitsCode)
{
    if (!mesh || (!data && size != 0))
        return false;
    cFieldReader reader(data, size);
    std::uint32_t magic = 0, unused = 0;
    std::int32_t version = 0;
    if (!reader.Read(magic) || magic != MeshExchangeMagic || !reader.Read(version) || version > 2 ||
        !reader.Read(unused))
        return false;

    tMatrix34d rotation;
    std::uint32_t units = 0;
    if (version >= 2)
    {
        tVector3d x, y, z;
        if (!reader.Read(units) || !reader.ReadVector(x) || !reader.ReadVector(y) || !reader.ReadVector(z))
            return false;
        if (x.Length() > FLT_EPSILON && y.Length() > FLT_EPSILON)
        {
            // The stored Z is read only to move past it. X (2,0,0) and Y (1,1,0) give Z (0,0,2),
            // normalized (0,0,1); Y becomes Z x X = (0,2,0), normalized (0,1,0).
            z = CrossProduct(x, y);
            z.Normalize();
            // Parallel axes give no frame: the placement stays the identity.
            if (z.Length() > FLT_EPSILON)
            {
                y = CrossProduct(z, x);
                x.Normalize();
                y.Normalize();
                rotation.SetAxes(x, y, z);
            }
        }
    }
    float scale = 1.0f;
    std::uint32_t vertexCount = 0, faceCount = 0;
    // The counts are widened before they are multiplied: 400000000 vertices take 4800000000 bytes,
    // which would wrap in 32 bits. Once this holds, the reads below cannot run out, so their
    // results are not tested.
    if (!reader.Read(scale) || !reader.Read(vertexCount) || !reader.Read(faceCount) ||
        std::uint64_t(vertexCount) * 12 + std::uint64_t(faceCount) * 16 > reader.Remaining())
        return false;

    // Face indices count from the file's first vertex and are shifted by what the mesh already
    // held: with 100 vertices there, index 2 becomes 102.
    const unsigned base = mesh->GetVertexCount();
    for (std::uint32_t i = 0; i < vertexCount; ++i)
    {
        float p[3] = {};
        reader.Read(p[0]);
        reader.Read(p[1]);
        reader.Read(p[2]);
        if (!mesh->AddVertex(p[0] * scale, p[1] * scale, p[2] * scale, false, 1e-5f))
            return false;
    }
    for (std::uint32_t i = 0; i < faceCount; ++i)
    {
        std::uint32_t f[4] = {};
        for (std::uint32_t& index : f)
            reader.Read(index);
        // The fourth index equals the third here, so three range tests cover all four.
        if (f[2] == f[3] && f[0] < vertexCount && f[1] < vertexCount && f[2] < vertexCount)
            mesh->AddTriangle(base + f[0], base + f[1], base + f[2]);
    }
    mesh->FinishMesh(true);
    if (placement)
        *placement = rotation;
    if (unitsCode)
        *unitsCode = units;
    return true;
}

bool ReadMeshExchangeFile(cMesh* mesh, const wchar_t* path, tMatrix34d* placement, unsigned* unitsCode)
{
    cReadBuffer buffer;
    if (!mesh || !buffer.LoadFile(path))
        return false;
    return ReadMeshExchangeData(mesh, buffer.GetData(), buffer.GetSize(), placement, unitsCode);
}
