/*
 * Walks a mesh's triangles by index; past the end m_Current stays on the last triangle, so loops
 * must stop on IsDone.
 */
#include "appkernel/core/mesh/cmeshtriiterator.h"

#include "appkernel/core/mesh/cmesh.h"

cMeshTriIterator::cMeshTriIterator(cMesh* mesh) : m_Mesh(mesh), m_Count(mesh ? mesh->GetTriangleCount() : 0)
{
    cMeshTriIterator::Reset();
}

void cMeshTriIterator::Reset()
{
    m_Index = 0;
    m_Current = m_Count ? m_Mesh->GetTriangle(0) : nullptr;
}

void cMeshTriIterator::Next()
{
    ++m_Index;
    if (m_Index < m_Count)
        m_Current = m_Mesh->GetTriangle(m_Index);
}
