#include "autofreeform/exchange/quadremesherexchange.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/cmeshsmoother.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "autofreeform/exchange/cblockwriter.h"
#include "autofreeform/exchange/cresultcagebuilder.h"
#include "scene/cmeshobject.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
constexpr std::uint32_t Magic = 0x45584d30; // "0MXE"
constexpr int SmoothingPasses = 10;
constexpr std::uint32_t ProgressEvery = 500;

bool InRegion(const cMeshTriangle& t, bool selectedOnly)
{
    if (selectedOnly ? !t.IsSelected() : t.IsHidden())
        return false;
    for (const tVertex<float>* corner : t.corners)
        if (corner->flags & tVertex<float>::FlagInvalid)
            return false;
    return true;
}

bool IsExported(const tVertex<float>& v)
{
    return (v.flags & (tVertex<float>::FlagInvalid | tVertex<float>::FlagMark)) == tVertex<float>::FlagMark;
}

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return std::uint32_t(bytes[offset]) | std::uint32_t(bytes[offset + 1]) << 8 |
           std::uint32_t(bytes[offset + 2]) << 16 | std::uint32_t(bytes[offset + 3]) << 24;
}

template <typename T>
void CopyWords(std::span<const std::uint8_t> data, std::vector<T>& out)
{
    out.resize(data.size() / 4);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        const std::uint32_t word = U32At(data, i * 4);
        std::memcpy(&out[i], &word, 4);
    }
}
} // namespace

void WriteExmChunkHeader(cBlockWriter& out, std::uint32_t identifier, std::uint32_t byteSize, std::uint32_t count)
{
    out.PutU32(identifier);
    out.PutU32(byteSize);
    out.PutU32(count);
    out.PutU32(0);
}

bool WriteQuadRemesherInput(cMesh& mesh, const std::wstring& path, bool selectedOnly, bool smoothCopy, float scale,
                            stQuadRemesherInputCounts& counts)
{
    counts = {};
    mesh.ClearAllVertexMarks();
    const unsigned triangleCount = mesh.GetTriangleCount();
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        cMeshTriangle& t = *mesh.GetTriangle(i);
        t.flags &= std::uint8_t(~cMeshTriangle::FlagMark);
        if (!InRegion(t, selectedOnly))
            continue;
        t.flags |= cMeshTriangle::FlagMark;
        for (tVertex<float>* corner : t.corners)
            corner->flags |= tVertex<float>::FlagMark;
    }

    // The copy holds the exported vertices in export order, so copy vertex i is export number i.
    cMesh copy;
    const unsigned vertexCount = mesh.GetVertexCount();
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        if (!IsExported(v))
            continue;
        v.index = counts.vertexCount++;
        copy.AddVertex(v.x, v.y, v.z, false, 1e-5f);
    }
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (t.IsMarked() && copy.AddTriangle(t.corners[0]->index, t.corners[1]->index, t.corners[2]->index))
            ++counts.triangleCount;
    }
    mesh.IndexVertices();
    // Only the smoothing walks the copy's neighbours.
    if (selectedOnly || smoothCopy)
    {
        copy.BuildTopology();
        copy.SelectAllVertices();
        SelectAllTriangles(copy);
        cMeshSmoother().SmoothSelected(copy, FLT_MAX, true, SmoothingPasses, false, nullptr, nullptr);
    }

    cBlockWriter out(path);
    if (!out.IsOpen())
        return false;
    const std::uint32_t V = counts.vertexCount;
    const std::uint32_t F = counts.triangleCount;
    for (const std::uint32_t word : {Magic, 0u, 3u, V, F, 3 * F, 0u, 0u, 0u})
        out.PutU32(word);
    WriteExmChunkHeader(out, exm::ChunkVertices, 12 * V, V);
    copy.IndexVertices();
    for (unsigned i = 0; i < copy.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *copy.GetVertex(i);
        out.PutF32(float(double(v.x) * scale));
        out.PutF32(float(double(v.y) * scale));
        out.PutF32(float(double(v.z) * scale));
    }
    WriteExmChunkHeader(out, exm::ChunkCorners, 12 * F, 3 * F);
    for (unsigned i = 0; i < copy.GetTriangleCount(); ++i)
        for (const tVertex<float>* corner : copy.GetTriangle(i)->corners)
        {
            if (counts.firstCorner < 0)
                counts.firstCorner = std::int32_t(corner->index);
            out.PutU32(corner->index);
        }
    WriteExmChunkHeader(out, exm::ChunkFaceStarts, 4 * (F + 1), F + 1);
    for (std::uint32_t k = 0; k <= F; ++k)
        out.PutU32(3 * k);
    WriteExmChunkHeader(out, exm::ChunkEnd, 0, 0);
    return out.Close();
}

bool ParseQuadRemesherResult(std::span<const std::uint8_t> bytes, stQuadRemesherResult& result, std::string& reason)
{
    result = {};
    if (bytes.size() < exm::HeaderSize)
    {
        reason = "shorter than its header";
        return false;
    }
    const std::int32_t chunkCount = std::int32_t(U32At(bytes, 8));
    if (chunkCount < 1)
    {
        reason = "no chunks";
        return false;
    }
    bool seen[3] = {false, false, false};
    std::size_t offset = exm::HeaderSize;
    for (std::int32_t c = 0; c < chunkCount && offset < bytes.size(); ++c)
    {
        if (bytes.size() - offset < exm::ChunkHeaderSize)
        {
            reason = "a chunk header runs past the end";
            return false;
        }
        const std::uint32_t identifier = U32At(bytes, offset);
        const std::uint64_t byteSize = U32At(bytes, offset + 4);
        const std::int32_t count = std::int32_t(U32At(bytes, offset + 8));
        offset += exm::ChunkHeaderSize;
        if (byteSize > bytes.size() - offset)
        {
            reason = "a chunk runs past the end";
            return false;
        }
        const std::span<const std::uint8_t> data = bytes.subspan(offset, std::size_t(byteSize));
        offset += std::size_t(byteSize);
        int slot = -1;
        std::uint64_t elementSize = 4;
        if (identifier == exm::ChunkVertices)
        {
            slot = 0;
            elementSize = 12;
        }
        else if (identifier == exm::ChunkCorners)
            slot = 1;
        else if (identifier == exm::ChunkFaceStarts)
            slot = 2;
        if (slot < 0)
            continue;
        if (count < 0 || byteSize != elementSize * std::uint64_t(count) || (slot == 2 && count < 1))
        {
            reason = "a chunk's byte size does not match its count";
            return false;
        }
        if (seen[slot])
        {
            reason = "a chunk is given twice";
            return false;
        }
        seen[slot] = true;
        if (slot == 0)
            CopyWords(data, result.positions);
        else if (slot == 1)
            CopyWords(data, result.corners);
        else
            CopyWords(data, result.faceStarts);
    }
    if (!seen[0] || !seen[1] || !seen[2])
    {
        reason = "a vertex, corner or face-start chunk is missing";
        return false;
    }
    for (const float coordinate : result.positions)
        if (!std::isfinite(coordinate))
        {
            reason = "a vertex coordinate is not a finite number";
            return false;
        }
    const std::uint32_t vertexCount = result.GetVertexCount();
    for (const std::uint32_t corner : result.corners)
        if (corner >= vertexCount)
        {
            reason = "a corner names no vertex";
            return false;
        }
    std::uint32_t previous = 0;
    for (const std::uint32_t start : result.faceStarts)
    {
        if (start < previous || start > result.corners.size())
        {
            reason = "face starts decrease or run past the corners";
            return false;
        }
        previous = start;
    }
    return true;
}

bool BuildCageFromQuadResult(const stQuadRemesherResult& result, ST_CSubDSurface& cage, float scale,
                             IProcProgress* progress)
{
    IProcProgress& display = ProgressOrNull(progress);
    {
        cResultCageBuilder builder(cage, double(1.0f / scale));
        const std::uint32_t vertexCount = result.GetVertexCount();
        for (std::uint32_t i = 0; i < vertexCount; ++i)
        {
            if (i % ProgressEvery == 0)
                display.Pump();
            builder.AddVertex(result.positions[3 * i], result.positions[3 * i + 1], result.positions[3 * i + 2]);
        }
        const std::uint32_t faceCount = result.GetFaceCount();
        for (std::uint32_t k = 0; k < faceCount; ++k)
        {
            const std::uint32_t first = result.faceStarts[k];
            if (result.faceStarts[k + 1] - first != 4)
                continue;
            const std::uint32_t* c = result.corners.data() + first;
            builder.AddQuad(c[0], c[1], c[2], c[3]);
            if (k % ProgressEvery == 0)
                display.SetPosition(float(k) * 50.0f / float(faceCount + 1));
        }
    }
    if (cage.GetFaces().GetCount() == 0)
        return false;
    // The repair can take every face of a result made of pinched fans only.
    cage.RemoveNonManifoldVertices();
    for (cSubDVertex& v : cage.GetVertices())
        v.ClearMark(1);
    cage.RemoveOrphans();
    for (cSubDVertex& v : cage.GetVertices())
        v.UpdateLimitPoint();
    return cage.GetFaces().GetCount() != 0;
}

bool ReadQuadRemesherResult(const std::wstring& path, ST_CSubDSurface& cage, float scale, IProcProgress* progress)
{
    std::FILE* file = OpenFile(path.c_str(), "rb");
    if (!file)
        return false;
    std::vector<std::uint8_t> bytes;
    std::uint8_t block[1 << 16];
    for (std::size_t n; (n = std::fread(block, 1, sizeof block, file)) > 0;)
        bytes.insert(bytes.end(), block, block + n);
    const bool readError = std::ferror(file) != 0;
    std::fclose(file);
    stQuadRemesherResult result;
    std::string reason;
    if (readError || !ParseQuadRemesherResult(bytes, result, reason))
        return false;
    return BuildCageFromQuadResult(result, cage, scale, progress);
}
