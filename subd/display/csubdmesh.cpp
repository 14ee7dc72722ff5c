/*
 * Keeps a grid of vertices, the triangle list derived from its size, and the buffers uploaded from
 * both in step. Resizing, assigning and invalidating set the dirty flag; the next upload clears it
 * and sends both arrays. An assigned mesh takes the grid and polylines but starts with buffer
 * names of 0, so it uploads its own.
 */
#include "subd/display/csubdmesh.h"

#include "appkernel/core/interfaces/iglbufferuploader.h"

// The member initialisers have already run, so the assignment finds no valid buffers and releases
// nothing.
cSubDMesh::cSubDMesh(const cSubDMesh& other) { *this = other; }

cSubDMesh& cSubDMesh::operator=(const cSubDMesh& other)
{
    if (this != &other)
    {
        m_width = other.m_width;
        m_height = other.m_height;
        m_vertices = other.m_vertices;
        m_wirePolylines = other.m_wirePolylines;
    }
    BuildIndices();
    if (m_buffersValid)
        ReleaseBuffers();
    m_vertexBuffer = 0;
    m_indexBuffer = 0;
    m_buffersValid = 0;
    m_dirty = 1;
    return *this;
}

cSubDMesh::~cSubDMesh()
{
    if (m_buffersValid)
        ReleaseBuffers();
}

void cSubDMesh::BuildIndices()
{
    m_indices.clear();
    // Also keeps the unsigned m_height - 1 below from wrapping at 0.
    if (m_width < 2 || m_height < 2)
        return;
    const std::uint32_t w = m_width;
    m_indices.reserve(std::size_t(6) * (w - 1) * (m_height - 1));
    for (std::uint32_t j = 0; j + 1 < m_height; ++j)
        for (std::uint32_t i = 0; i + 1 < w; ++i)
        {
            // In a 3 by 2 grid the cell at (1, 0) has a = 1 and gives 1, 5, 4 and 1, 2, 5.
            const std::uint32_t a = j * w + i;
            m_indices.insert(m_indices.end(), {a, a + w + 1, a + w, a, a + 1, a + w + 1});
        }
}

void cSubDMesh::SetGrid(std::uint32_t width, std::uint32_t height)
{
    m_width = width;
    m_height = height;
    m_vertices.assign(std::size_t(width) * height, tVertex<float>());
    BuildIndices();
    m_dirty = 1;
}

void cSubDMesh::Invalidate()
{
    m_buffersValid = 0;
    m_dirty = 1;
}

bool cSubDMesh::UploadBuffers()
{
    // A clean mesh repeats the last result, so a failed upload is not retried until the mesh is
    // dirty again.
    if (!m_dirty)
        return m_buffersValid != 0;
    m_dirty = 0;
    if (!m_vertices.empty())
    {
        glbuffers::Refill(m_vertexBuffer, m_vertices.data(), std::uint64_t(m_vertices.size()) * VertexBytes, false);
        glbuffers::Refill(m_indexBuffer, m_indices.empty() ? nullptr : m_indices.data(),
                          std::uint64_t(m_indices.size()) * sizeof(std::uint32_t), true);
        if (!m_vertexBuffer || !m_indexBuffer)
            ReleaseBuffers();
    }
    m_buffersValid = m_vertexBuffer != 0 ? 1 : 0;
    m_vertexCount = std::uint32_t(m_vertices.size());
    m_indexCount = std::uint32_t(m_indices.size());
    return m_buffersValid != 0;
}

void cSubDMesh::ReleaseBuffers()
{
    glbuffers::Release(m_vertexBuffer);
    glbuffers::Release(m_indexBuffer);
    m_buffersValid = 0;
}
