#pragma once
// The drawable grid mesh of a tessellated surface piece: W x H vertex records (point (i, j) is
// item j W + i), two triangles per cell sharing the diagonal from (i, j) to (i+1, j+1), wire
// polylines drawn with it, and the vertex and index buffer objects the grid is uploaded into.
// Buffers are made, refilled and deleted through the process-wide buffer uploader, only on the
// thread that holds the view's context; a copy never shares them.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"

class cSubDMesh
{
public:
    // Layout of a vertex record in the vertex buffer.
    static constexpr std::uint32_t VertexBytes = 48;
    static constexpr std::uint32_t PositionOffset = 0;
    static constexpr std::uint32_t NormalOffset = 16;
    static_assert(sizeof(tVertex<float>) == VertexBytes);

    cSubDMesh() = default;
    cSubDMesh(const cSubDMesh& other);
    cSubDMesh& operator=(const cSubDMesh& other);
    virtual ~cSubDMesh();

    // Sizes the grid with default records and rebuilds the triangle list; marks the mesh dirty.
    void SetGrid(std::uint32_t width, std::uint32_t height);
    // The grid changed: the next upload refills the buffers (their names are kept).
    void Invalidate();
    // Brings the buffers up to date with the grid; whether they hold it. An empty grid is never
    // uploaded; a failed upload leaves both names 0.
    bool UploadBuffers();
    // Deletes both buffers.
    void ReleaseBuffers();

    tVertex<float>& At(std::uint32_t i, std::uint32_t j) { return m_vertices[std::size_t(j) * m_width + i]; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    const std::vector<tVertex<float>>& GetVertices() const { return m_vertices; }
    const std::vector<std::uint32_t>& GetIndices() const { return m_indices; }
    std::uint32_t GetVertexBuffer() const { return m_vertexBuffer; }
    std::uint32_t GetIndexBuffer() const { return m_indexBuffer; }
    bool AreBuffersValid() const { return m_buffersValid != 0; }
    bool IsDirty() const { return m_dirty != 0; }
    // Counts of the last upload.
    std::uint32_t GetUploadedVertexCount() const { return m_vertexCount; }
    std::uint32_t GetUploadedIndexCount() const { return m_indexCount; }

    tPolylineCollection<tPolyline<tVertex<float>>> m_wirePolylines;

protected:
    void BuildIndices();

    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::vector<tVertex<float>> m_vertices;
    std::vector<std::uint32_t> m_indices;
    std::uint32_t m_indexCount = 0;
    std::uint32_t m_vertexCount = 0;
    std::uint32_t m_vertexBuffer = 0;
    std::uint32_t m_indexBuffer = 0;
    std::uint8_t m_buffersValid = 0;
    std::uint8_t m_dirty = 1;
};
