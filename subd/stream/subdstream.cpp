// The binary cage stream, little-endian and packed. Version 3 (written): 3, 1, the symmetry plane
// (normal, origin, in-plane axis, two extents as f64), V, V vertex records of 25 bytes (3 f32
// position, f64 weight, u8 crease, u32 symmetry flags), F, F face records of 21 bytes (4 i32
// corner indexes, 4 u8 edge creases, u8 face crease), V fixed-flag bytes. Version 1 has no header,
// plane, symmetry word or fixed flags; version 2 is version 1 followed by the fixed flags. Only
// the primary half of a symmetric cage is stored; a read regenerates the mirrored half.

#include <bit>
#include <cmath>
#include <cstring>
#include <vector>

#include "appkernel/core/interfaces/ibinstream.h"
#include "subd/model/stcsubdsurface.h"

static_assert(std::endian::native == std::endian::little, "the cage stream is little-endian");

namespace
{
constexpr std::uint32_t WrittenVersion = 3;
constexpr std::uint32_t FaceRecordBytes = 21;
constexpr std::uint32_t OldVertexRecordBytes = 21;
constexpr std::uint32_t VertexRecordBytes = 25;
constexpr std::uint64_t UnknownSize = ~std::uint64_t(0);

template <typename T>
bool Put(IBinStream& stream, const T& value)
{
    return stream.Write(&value, sizeof value, nullptr);
}

template <typename T>
bool Get(IBinStream& stream, T& value)
{
    return stream.Read(&value, sizeof value, nullptr);
}

template <typename T>
T Field(const std::uint8_t* record, unsigned offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

template <typename T>
void SetField(std::uint8_t* record, unsigned offset, const T& value)
{
    std::memcpy(record + offset, &value, sizeof value);
}

// The bytes between the position and the end, when the stream can say.
std::uint64_t BytesLeft(IBinStream& stream)
{
    const std::uint64_t position = stream.Tell();
    if (!stream.Seek(0, false))
        return UnknownSize;
    const std::uint64_t end = stream.Tell();
    if (!stream.Seek(position, true))
        return 0;
    return end >= position ? end - position : 0;
}

// Room to reserve for count records: no more than the rest of the stream can hold, so that a
// damaged count fails at its first missing record instead of allocating ahead of the data.
std::size_t ReservableCount(IBinStream& stream, std::uint32_t count, std::uint32_t recordBytes)
{
    constexpr std::uint64_t UnmeasuredLimit = 1u << 16;
    const std::uint64_t left = BytesLeft(stream);
    const std::uint64_t fits = left == UnknownSize ? UnmeasuredLimit : left / recordBytes;
    return std::size_t(count < fits ? count : fits);
}

bool WriteVector(IBinStream& stream, const tVector3d& v)
{
    return Put(stream, v.x) && Put(stream, v.y) && Put(stream, v.z);
}

bool ReadVector(IBinStream& stream, tVector3d& v) { return Get(stream, v.x) && Get(stream, v.y) && Get(stream, v.z); }
} // namespace

bool ST_CSubDSurface::Write(IBinStream& stream)
{
    for (const cSubDFace& f : m_faces)
    {
        if (f.IsMirrored())
            continue;
        cSubDVertex* c[4];
        f.GetCorners(c);
        for (const cSubDVertex* v : c)
            if (!v || v->IsMirrored())
                return false;
    }
    const tPlane<double>& plane = m_symmetryPlane;
    if (!Put(stream, WrittenVersion) || !Put(stream, std::uint32_t(1)) || !WriteVector(stream, plane.normal) ||
        !WriteVector(stream, plane.origin) || !WriteVector(stream, plane.xDirection) || !Put(stream, plane.width) ||
        !Put(stream, plane.height))
        return false;

    std::uint32_t count = 0;
    for (cSubDVertex& v : m_vertices)
        if (!v.IsMirrored())
            v.m_id = count++;
    if (!Put(stream, count))
        return false;
    std::uint8_t record[VertexRecordBytes];
    for (const cSubDVertex& v : m_vertices)
    {
        if (v.IsMirrored())
            continue;
        const tVector3f& p = v.m_point.GetPosition();
        SetField(record, 0, p.x);
        SetField(record, 4, p.y);
        SetField(record, 8, p.z);
        SetField(record, 12, v.m_weight);
        record[20] = v.m_crease;
        SetField(record, 21, v.m_symmetryFlags);
        if (!stream.Write(record, VertexRecordBytes, nullptr))
            return false;
    }

    count = 0;
    for (const cSubDFace& f : m_faces)
        count += f.IsMirrored() ? 0 : 1;
    if (!Put(stream, count))
        return false;
    for (const cSubDFace& f : m_faces)
    {
        if (f.IsMirrored())
            continue;
        cSubDVertex* c[4];
        f.GetCorners(c);
        for (int k = 0; k < 4; ++k)
        {
            SetField(record, unsigned(4 * k), std::int32_t(c[k]->m_id));
            record[16 + k] = f.m_edges[k]->m_crease;
        }
        record[20] = f.m_crease;
        if (!stream.Write(record, FaceRecordBytes, nullptr))
            return false;
    }
    for (const cSubDVertex& v : m_vertices)
        if (!v.IsMirrored() && !Put(stream, std::uint8_t(v.m_fixed ? 1 : 0)))
            return false;
    return true;
}

bool ST_CSubDSurface::Read(IBinStream& stream, bool clearFirst)
{
    std::uint32_t word = 0;
    if (!Get(stream, word))
        return false;
    bool read = false;
    // The writer writes 1 to 3; a 0 stands for an empty cage, and any other word marks a damaged
    // stream.
    switch (std::int32_t(word))
    {
    case 0:
        if (clearFirst)
            Reset();
        read = true;
        break;
    case 1:
        read = ReadVersion1(stream, clearFirst);
        break;
    case 2:
        read = ReadVersion2(stream, clearFirst);
        break;
    case 3:
        read = ReadVersion3(stream, clearFirst);
        break;
    default:
        return false;
    }
    if (!read)
        return false;
    RebuildMirroredHalf();
    return true;
}

namespace
{
// The body shared by every version after the plane: vertices, faces and, when asked, the fixed
// flags. Corner indexes name the vertices of this stream only.
class cCageStreamReader
{
public:
    cCageStreamReader(IBinStream& stream, std::uint32_t vertexRecordBytes)
        : m_stream(stream), m_vertexRecordBytes(vertexRecordBytes)
    {
    }

    template <typename TMakeVertex>
    bool ReadVertices(TMakeVertex makeVertex)
    {
        std::uint32_t count = 0;
        if (!Get(m_stream, count))
            return false;
        m_table.reserve(ReservableCount(m_stream, count, m_vertexRecordBytes));
        std::uint8_t record[VertexRecordBytes];
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!m_stream.Read(record, m_vertexRecordBytes, nullptr))
                return false;
            const tVertex<float> point(Field<float>(record, 0), Field<float>(record, 4), Field<float>(record, 8));
            const double weight = Field<double>(record, 12);
            // No writer makes a position or weight that is not a number: the stream is damaged,
            // and subdividing such a cage would go wrong far from here.
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(point.z) || !std::isfinite(weight))
                return false;
            cSubDVertex* v = makeVertex(point);
            if (!v)
                return false;
            v->m_weight = weight;
            v->m_crease = record[20];
            if (m_vertexRecordBytes == VertexRecordBytes)
                v->m_symmetryFlags = Field<std::uint32_t>(record, 21);
            m_table.push_back(v);
        }
        return true;
    }

    template <typename TAddFace>
    bool ReadFaces(TAddFace addFace)
    {
        std::uint32_t count = 0;
        if (!Get(m_stream, count))
            return false;
        std::uint8_t record[FaceRecordBytes];
        for (std::uint32_t i = 0; i < count; ++i)
        {
            if (!m_stream.Read(record, FaceRecordBytes, nullptr))
                return false;
            cSubDVertex* c[4];
            bool distinct = true;
            for (int k = 0; k < 4; ++k)
            {
                const std::int32_t index = Field<std::int32_t>(record, unsigned(4 * k));
                if (index < 0 || std::uint32_t(index) >= m_table.size())
                    return false;
                c[k] = m_table[std::size_t(index)];
                for (int j = 0; j < k; ++j)
                    distinct = distinct && c[j] != c[k];
            }
            // A face over a repeated corner is no quad: skipped like a face AddFace refuses.
            cSubDFace* f = distinct ? addFace(c) : nullptr;
            if (!f)
                continue;
            for (int k = 0; k < 4; ++k)
                f->m_edges[k]->m_crease = record[16 + k] ? 1 : 0;
            f->m_crease = record[20];
        }
        return true;
    }

    bool ReadFixedFlags()
    {
        std::vector<std::uint8_t> flags(m_table.size());
        if (!flags.empty() && !m_stream.Read(flags.data(), std::uint32_t(flags.size()), nullptr))
            return false;
        for (std::size_t i = 0; i < flags.size(); ++i)
            if (flags[i])
                m_table[i]->m_fixed = 1;
        return true;
    }

private:
    IBinStream& m_stream;
    std::uint32_t m_vertexRecordBytes;
    std::vector<cSubDVertex*> m_table;
};
} // namespace

bool ST_CSubDSurface::ReadVersion1(IBinStream& stream, bool clearFirst)
{
    if (clearFirst)
    {
        Reset();
        // These versions carry no plane: an old one would mirror the new cage.
        SetSymmetryPlane(cPlane());
    }
    cCageStreamReader reader(stream, OldVertexRecordBytes);
    return reader.ReadVertices([this](const tVertex<float>& p) { return AppendVertex(p); }) &&
           reader.ReadFaces([this](cSubDVertex* c[4]) { return AddFace(c[0], c[1], c[2], c[3]); });
}

bool ST_CSubDSurface::ReadVersion2(IBinStream& stream, bool clearFirst)
{
    if (clearFirst)
    {
        Reset();
        SetSymmetryPlane(cPlane());
    }
    cCageStreamReader reader(stream, OldVertexRecordBytes);
    return reader.ReadVertices([this](const tVertex<float>& p) { return AppendVertex(p); }) &&
           reader.ReadFaces([this](cSubDVertex* c[4]) { return AddFace(c[0], c[1], c[2], c[3]); }) &&
           reader.ReadFixedFlags();
}

bool ST_CSubDSurface::ReadVersion3(IBinStream& stream, bool clearFirst)
{
    if (clearFirst)
        Reset();
    std::uint32_t ignored = 0;
    tVector3d normal, origin, axis;
    double extent1 = 0.0, extent2 = 0.0;
    if (!Get(stream, ignored) || !ReadVector(stream, normal) || !ReadVector(stream, origin) ||
        !ReadVector(stream, axis) || !Get(stream, extent1) || !Get(stream, extent2))
        return false;
    // A plane that cannot be placed would mirror the cage to NaN, as a non-finite vertex would:
    // finite values too large to square are refused with the non-finite ones.
    cPlane plane;
    plane.Set(origin, normal, axis, extent1, extent2);
    const double planeValues[] = {plane.normal.x,     plane.normal.y, plane.normal.z,     plane.origin.x,
                                  plane.origin.y,     plane.origin.z, plane.xDirection.x, plane.xDirection.y,
                                  plane.xDirection.z, plane.width,    plane.height,       plane.GetD()};
    for (const double value : planeValues)
        if (!std::isfinite(value))
            return false;
    SetSymmetryPlane(plane);
    cCageStreamReader reader(stream, VertexRecordBytes);
    return reader.ReadVertices([this](const tVertex<float>& p) { return AddVertex(p, false, 0.0001f); }) &&
           reader.ReadFaces([this](cSubDVertex* c[4]) { return AddFace(c[0], c[1], c[2], c[3]); }) &&
           reader.ReadFixedFlags();
}
