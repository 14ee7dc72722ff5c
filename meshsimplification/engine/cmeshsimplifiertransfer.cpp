// The entry of the simplification engine: a cMesh in, a cMesh out.
#include <algorithm>
#include <climits>

#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localise.h"
#include "meshsimplification/engine/cmeshsimplifier.h"

void cMeshSimplifier::Clear()
{
    m_Triangles.clear();
    m_Vertices.clear();
    m_References.clear();
    m_SmallestErrors.clear();
    m_DirtyTriangles.clear();
}

void cMeshSimplifier::Decimate(cMesh& source, cMesh& output, std::uint32_t target, IProcProgress* progress)
{
    if (target < 4)
        return;
    m_Progress = progress ? progress : &m_NullProgress;
    for (unsigned i = 0, n = source.GetTriangleCount(); i < n; ++i)
        source.GetTriangle(i)->Deselect();
    source.DeselectAllVertices();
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
    m_Vertices.resize(vertexCount);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& v = *source.GetVertex(i);
        double* p = m_Vertices[i].position;
        p[0] = v.x * m_Scale;
        p[1] = v.y * m_Scale;
        p[2] = v.z * m_Scale;
    }
    m_Triangles.resize(triangleCount);
    for (unsigned i = 0; i < triangleCount; ++i)
    {
        const cMeshTriangle& t = *source.GetTriangle(i);
        for (int c = 0; c < 3; ++c)
            m_Triangles[i].vertices[c] = static_cast<std::int32_t>(t.corners[c]->index);
    }
    PrepareQuadrics();
    m_Progress->SetTitle(L"%ls", Localise(L"Simplifying ..."));
    CollapseToCount(static_cast<std::int32_t>(std::min<std::uint32_t>(target, INT_MAX)), 4.0);

    output.Clear();
    output.Reserve(static_cast<unsigned>(m_Vertices.size()), static_cast<unsigned>(m_Triangles.size()));
    for (const stSimplifyVertex& v : m_Vertices)
        output.AddVertex(v.position[0], v.position[1], v.position[2], false, 1e-5f);
    for (const stSimplifyTriangle& t : m_Triangles)
        output.AddTriangle(unsigned(t.vertices[0]), unsigned(t.vertices[1]), unsigned(t.vertices[2]));
    output.FinishMesh(true);
    output.Scale(1.0f / m_Scale);
    Clear();
    m_Progress->End();
}
