#pragma once
// The ".exm" exchange file of the quad remesher, little-endian and unpadded: a 36-byte header
// ("0MXE", 0, chunk count, vertex count V, face count F, corner count, three reserved words), then
// chunks of a 16-byte header (identifier, byte size of the data, element count, 0) and their data:
// 100 vertex positions (three floats each), 105 face corners (0-based vertex numbers, face after
// face), 106 face starts (F + 1 offsets into the corners, the last being the corner count), and 99
// ending the file. The scan goes out as triangles; the remesher's result comes back in the same
// chunks, and its quads become the cage.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class cBlockWriter;
class cMesh;
class IProcProgress;
class ST_CSubDSurface;

namespace exm
{
constexpr std::uint32_t HeaderSize = 36;
constexpr std::uint32_t ChunkHeaderSize = 16;
constexpr std::uint32_t ChunkVertices = 100;
constexpr std::uint32_t ChunkCorners = 105;
constexpr std::uint32_t ChunkFaceStarts = 106;
constexpr std::uint32_t ChunkEnd = 99;
} // namespace exm

// What the input writer exported: V, F (triangles over two equal corners left out) and the first
// corner number written (-1 when no triangle was).
struct stQuadRemesherInputCounts
{
    std::uint32_t vertexCount = 0;
    std::uint32_t triangleCount = 0;
    std::int32_t firstCorner = -1;
};

// Writes the scan region (the selected triangles with selectedOnly, else every triangle that is not
// hidden, leaving out triangles with a deleted corner) to path, positions multiplied by scale. With
// selectedOnly or smoothCopy the exported copy is smoothed (10 Laplacian passes) first; the scan
// keeps its positions, its region keeps the mark flag (4) and its index words are renumbered.
// counts is filled before the file is created. False when the file cannot be created or a write
// fails.
bool WriteQuadRemesherInput(cMesh& mesh, const std::wstring& path, bool selectedOnly, bool smoothCopy, float scale,
                            stQuadRemesherInputCounts& counts);
void WriteExmChunkHeader(cBlockWriter& out, std::uint32_t identifier, std::uint32_t byteSize, std::uint32_t count);

// The three arrays of a result file.
struct stQuadRemesherResult
{
    std::vector<float> positions;          // 3 per vertex, exchange units
    std::vector<std::uint32_t> corners;    // vertex numbers
    std::vector<std::uint32_t> faceStarts; // face count + 1 offsets into corners
    std::uint32_t GetVertexCount() const { return std::uint32_t(positions.size() / 3); }
    std::uint32_t GetFaceCount() const { return faceStarts.empty() ? 0 : std::uint32_t(faceStarts.size() - 1); }
};

// Takes a result file apart. Up to the header's chunk count of chunks are read, stopping at the end
// of the bytes; chunks of other identifiers (99 among them) are skipped by their byte size. False,
// with reason set, for a file shorter than its header, a chunk count below 1, a chunk running past
// the end, a byte size other than its count's, a negative count, a chunk given twice, a missing
// chunk 100, 105 or 106, a coordinate that is not finite, a corner not below the vertex count, or
// face starts that decrease or run past the corners.
bool ParseQuadRemesherResult(std::span<const std::uint8_t> bytes, stQuadRemesherResult& result, std::string& reason);

// Fills the cage from the arrays: every vertex (divided by scale), then every four-corner face with
// its winding reversed (others are skipped, as are quads the cage refuses); the progress display
// is pumped every 500 vertices and moved to 50 x k / (F + 1) every 500 faces. Then the
// non-manifold vertices are repaired, mark 1 is cleared, orphans go and every vertex's limit point
// is evaluated. False when no face was made or none is left.
bool BuildCageFromQuadResult(const stQuadRemesherResult& result, ST_CSubDSurface& cage, float scale,
                             IProcProgress* progress);

// Reads and parses the file, then builds the cage. False, with the cage untouched, when the file
// cannot be read or is malformed; false after building when no face was made.
bool ReadQuadRemesherResult(const std::wstring& path, ST_CSubDSurface& cage, float scale, IProcProgress* progress);
