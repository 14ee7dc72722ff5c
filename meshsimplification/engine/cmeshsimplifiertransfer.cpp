// The entry of the simplification engine: a cMesh in, a cMesh out.
#include <algorithm>
#include <array>
#include <climits>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appservices/localise.h"
#include "meshsimplification/engine/cmeshsimplifier.h"

// Copies a mesh into flat position and corner lists, has the engine reduce them towards a target
// triangle count, and writes the packed result into the output mesh. The filled lists feed
// PrepareQuadrics, then CollapseToCount works on the prepared state, and m_Vertices and
// m_Triangles are read back as the result. The lists are members, so they are emptied both before
// a run and after it. Source and output may be the same mesh, which fixes the order of reading and
// clearing.
void cMeshSimplifier::ClearWorkingState()
{
    // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
    std::vector<stPosition>().swap(m_FilledPositions);
    std::vector<stCorners>().swap(m_FilledCorners);
    decltype(m_Work)().swap(m_Work);
    decltype(m_WorkTriangles)().swap(m_WorkTriangles);
    decltype(m_SmallestErrors)().swap(m_SmallestErrors);
    std::vector<stTriangleRef>().swap(m_References);
}

void cMeshSimplifier::Clear()
{
    // These two must be empty before a mesh is filled in: PrepareQuadrics would otherwise call
    // LoadRecords and overwrite the filled lists with the old records.
    m_Triangles.clear();
    m_Vertices.clear();
    ClearWorkingState();
}

void cMeshSimplifier::Decimate(cMesh& source, cMesh& output, std::uint32_t target, IProcProgress* progress)
{
    // A target of 0 to 3 returns before source, output or progress is touched.
    if (target < 4)
        return;
    m_Progress = progress ? progress : &m_NullProgress;
    const cTriangleChunkView triangles(*source.GetTriangleContainer());
    ParallelForRanges(triangles.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            triangles[i].Deselect();
    });
    source.DeselectAllVertices();
    // The corner fill below reads each vertex's index as its position in m_FilledPositions, so the
    // numbering must be current first.
    source.IndexVertices();
    const unsigned triangleCount = source.GetTriangleCount();
    const unsigned vertexCount = source.GetVertexCount();
    m_Progress->Begin(true);
    m_Progress->SetTitle(L"%ls", Localise(L"Preparing for simplification..."));
    Clear();
    // The working lists index with signed 32-bit numbers, three references per triangle.
    if (triangleCount < 3 || vertexCount < 3 || triangleCount > INT_MAX / 3 || vertexCount > INT_MAX)
    {
        m_Progress->End();
        return;
    }
    const cVertexChunkView vertices(*source.GetVertexContainer());
    m_FilledPositions.resize(vertexCount);
    ParallelForRanges(vertexCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const tVertex<float>& v = vertices[i];
            // The engine works in scaled coordinates; with m_Scale 10, x = 1.5 is filled as 15,
            // and the final Scale by 0.1 brings it back.
            m_FilledPositions[i] = {v.x * m_Scale, v.y * m_Scale, v.z * m_Scale};
        }
    });
    m_FilledCorners.resize(triangleCount);
    ParallelForRanges(triangleCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            for (int c = 0; c < 3; ++c)
                m_FilledCorners[i].v[c] = static_cast<std::int32_t>(triangles[i].corners[c]->index);
    });
    PrepareQuadrics();
    m_Progress->SetTitle(L"%ls", Localise(L"Simplifying ..."));
    // The cap keeps the signed cast from going negative: a target of 3000000000 becomes
    // 2147483647.
    CollapseToCount(static_cast<std::int32_t>(std::min<std::uint32_t>(target, INT_MAX)), 4.0);

    // Each survivor keeps the colour of the source vertex it is; read before the output (which may
    // be the source) is cleared.
    std::vector<std::array<std::uint8_t, 4>> colours(m_Vertices.size());
    ParallelForRanges(static_cast<std::uint32_t>(m_Vertices.size()),
                      [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                          for (std::uint32_t i = begin; i < end; ++i)
                          {
                              // Positions were filled in view order, so origin, an index into the
                              // filled vertices, also indexes this view.
                              const tVertex<float>& v = vertices[std::uint32_t(m_Vertices[i].origin)];
                              colours[i] = {v.red, v.green, v.blue, v.alpha};
                          }
                      });
    output.Clear();
    output.Reserve(static_cast<unsigned>(m_Vertices.size()), static_cast<unsigned>(m_Triangles.size()));
    for (std::size_t i = 0; i < m_Vertices.size(); ++i)
    {
        const stSimplifyVertex& v = m_Vertices[i];
        if (tVertex<float>* added = output.AddVertex(v.position[0], v.position[1], v.position[2], false, 1e-5f))
        {
            added->red = colours[i][0];
            added->green = colours[i][1];
            added->blue = colours[i][2];
            added->alpha = colours[i][3];
        }
    }
    // Corners are positions in m_Vertices, so the vertices are added first, in that order.
    for (const stSimplifyTriangle& t : m_Triangles)
        output.AddTriangle(unsigned(t.vertices[0]), unsigned(t.vertices[1]), unsigned(t.vertices[2]));
    output.FinishMesh(true);
    output.Scale(1.0f / m_Scale);
    Clear();
    m_Progress->End();
}
