#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class cMesh;
struct cMeshTriangle;
class cGridVertexMap;
class cReadBuffer;
class IProcProgress;

// The working facet of the STL readers, laid out as a binary facet record without its attribute
// word: facet normal (never used), then corners 0, 1 and 2.
struct stSTLFacet
{
    float normal[3];
    float corners[3][3];
};

// Reads and writes STL files (ASCII and binary) into and from a cMesh.
//
// Import welds the corners of the facets into shared vertices and finishes the mesh with its
// normals and topology. Binary files go through a parallel reader that welds on a grid of 1e-6
// model units; the sequential reader takes over when the file cannot be held in memory. Facets with
// a non-finite coordinate, and facets whose corners weld into fewer than three vertices, are
// skipped (GetSkippedFacetCount).
//
// Every operation answers false on failure; GetError then says why in words fit for a user
// ("truncated: ..."). Paths are wide strings with '/' or '\\' separators. The object is meant to be
// created on the stack for one call; it is not shared between threads.
class cSTLFile
{
public:
    // Binary STL layout: an 80-byte header, the unsigned 32-bit facet count at offset 80, then
    // 50-byte facet records (normal, three corners, 16-bit attribute word), little-endian.
    static constexpr uint64_t HeaderSize = 84;
    static constexpr uint64_t FacetSize = 50;
    // The format test looks at this many leading bytes.
    static constexpr size_t FormatTestSize = 300;

    // Import ------------------------------------------------------------------------------------

    // Reads the file into the mesh (emptied first) and finishes it with topology. False when the
    // file cannot be opened or read, is malformed, was cancelled or holds no usable facet; the mesh
    // is then left empty (untouched when the file could not be opened). A null progress means
    // none.
    bool ImportSTLFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    // Binary STL data held by the caller (who keeps it); ASCII data is refused. Same results.
    bool ImportSTLFromMemory(cMesh* mesh, const unsigned char* data, uint32_t size, IProcProgress* progress);

    // The readers behind the import; the caller empties the mesh before and finishes it after.
    // ASCII from an open stream; false when cancelled or the file ends inside a facet (the mesh is
    // then cleared).
    bool ReadASCIISTL(cMesh* mesh, std::FILE* file, IProcProgress* progress);
    // Binary, record by record, welding through the point set's position index (tolerance 1e-4).
    // False when cancelled (mesh cleared) or the file ends before its count (facets so far kept).
    bool ReadBinarySTLSequential(cMesh* mesh, std::FILE* file, IProcProgress* progress);
    // Binary, the whole file at once, welded in parallel. False (mesh untouched) when the file
    // cannot be loaded or is not a whole binary STL (shorter than its header or its count).
    bool ReadBinarySTLParallel(cMesh* mesh, const wchar_t* path, IProcProgress* progress);

    // One facet of the ASCII reader, welded on the 1e-6 grid through the map (whose indices are
    // mesh vertex indices). False when the facet was rejected (non-finite, collinear, or welded into
    // fewer than three vertices).
    bool AddGridWeldedFacet(cMesh* mesh, cGridVertexMap& map, const stSTLFacet& facet);
    // One facet of the sequential binary readers, welded with tolerance 1e-4 (inside a welding
    // phase through the position index). False when rejected as above.
    bool AddMergedFacet(cMesh* mesh, const stSTLFacet& facet);

    // True when the leading bytes read as ASCII STL: "solid", "facet" and "vertex" all occur in the
    // first 300 bytes (up to the first zero byte), in any letter case.
    static bool IsASCIIData(const unsigned char* data, size_t size);

    // Export ------------------------------------------------------------------------------------

    // Writes the mesh as binary or ASCII STL. Output goes to a temporary file that replaces the
    // target only when complete: a failure or a cancel leaves the target as it was.
    bool ExportSTLFile(cMesh* mesh, const wchar_t* path, bool binary, IProcProgress* progress);
    bool WriteBinarySTL(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    bool WriteASCIISTL(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    // Several meshes into one binary file; hidden triangles are left out when skipHidden is set.
    bool WriteBinarySTLMeshes(const std::vector<cMesh*>& meshes, const wchar_t* path, bool skipHidden,
                              IProcProgress* progress);
    // Binary file over the mesh's triangle iterator, unscaled, every triangle; false without a file
    // when the mesh has no triangles.
    bool WriteBinarySTLFromIterator(cMesh* mesh, const wchar_t* path, IProcProgress* progress);

    // Settings and results ----------------------------------------------------------------------

    bool GetSkipHidden() const { return m_SkipHidden; }
    void SetSkipHidden(bool skip) { m_SkipHidden = skip; }
    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }
    // The parallel binary reader is used unless switched off (then binary files are read
    // sequentially); the result is the same mesh but for vertex order.
    bool GetUseParallelReader() const { return m_UseParallelReader; }
    void SetUseParallelReader(bool use) { m_UseParallelReader = use; }

    // Why the last operation failed; empty after a success.
    const std::string& GetError() const { return m_Error; }
    // Facets the last import left out: non-finite, degenerate, or welded into fewer than three
    // vertices.
    uint64_t GetSkippedFacetCount() const { return m_SkippedFacets; }

private:
    bool ReadASCIIFile(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    bool ReadBinaryFileSequential(cMesh* mesh, const wchar_t* path, IProcProgress* progress);
    bool ReadBinaryBufferParallel(cMesh* mesh, const unsigned char* data, uint64_t size, IProcProgress* progress,
                                  cReadBuffer* release);
    bool ReadBinaryMemorySequential(cMesh* mesh, const unsigned char* data, uint64_t count, IProcProgress* progress);
    bool Fail(std::string message);

    // Writers' shared step: one facet record of a mesh triangle, scaled.
    void PutFacet(unsigned char* out, const cMeshTriangle& triangle) const;

    bool m_SkipHidden = false;
    float m_Scale = 1.0f;
    bool m_UseParallelReader = true;
    std::string m_Error;
    uint64_t m_SkippedFacets = 0;
};
