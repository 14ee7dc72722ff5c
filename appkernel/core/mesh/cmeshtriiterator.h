#pragma once

#include "appkernel/core/interfaces/itriiterator.h"

class cMesh;

// Iterator over the triangles of a mesh in index order; the count is taken at construction.
class cMeshTriIterator : public ITriIterator
{
public:
    explicit cMeshTriIterator(cMesh* mesh);

    unsigned GetCount() const override { return m_Count; }
    bool HasTriangles() const override { return m_Count != 0; }
    void Reset() override;
    bool IsDone() const override { return m_Index >= m_Count; }
    void Next() override;
    const cMeshTriangle* GetCurrent() const override { return m_Current; }
    cMeshTriangle* GetCurrent() override { return m_Current; }

private:
    cMesh* m_Mesh;
    unsigned m_Count;
    unsigned m_Index = 0;
    cMeshTriangle* m_Current = nullptr;
};
