#pragma once

#include "appkernel/core/containers/carraytrianglecontainer.h"
#include "appkernel/core/containers/carrayvertexcontainer.h"
#include "appkernel/core/system/zyldorassert.h"

// Record access for hot loops: straight through the chunk table when the container is one of the
// array containers, through the virtual interface otherwise. The count is taken at construction;
// the loop must not add or remove records meanwhile, and indices stay below it (asserted).
template <typename TRecord>
class tRecordView
{
public:
    explicit tRecordView(const IVertexContainer& c) requires std::is_same_v<TRecord, tVertex<float>>
        : m_Container(const_cast<IVertexContainer*>(&c)), m_Count(c.GetCount())
    {
        if (const cArrayVertexContainer* a = cArrayVertexContainer::AsArray(&c))
            m_Table = a->GetChunks().GetTable();
        m_Get = [](void* p, unsigned i) { return static_cast<IVertexContainer*>(p)->GetVertex(i); };
    }
    explicit tRecordView(const ITriangleContainer& c) requires std::is_same_v<TRecord, cMeshTriangle>
        : m_Container(const_cast<ITriangleContainer*>(&c)), m_Count(c.GetCount())
    {
        if (cArrayTriangleContainer* a = cArrayTriangleContainer::AsArray(const_cast<ITriangleContainer*>(&c)))
            m_Table = a->GetChunks().GetTable();
        m_Get = [](void* p, unsigned i) { return static_cast<ITriangleContainer*>(p)->GetTriangle(i); };
    }

    unsigned GetCount() const { return m_Count; }
    TRecord& operator[](unsigned i) const
    {
        ZYLDOR_ASSERT(i < m_Count);
        return m_Table ? m_Table[i >> 14][i & 0x3fff] : *m_Get(m_Container, i);
    }

private:
    TRecord* const* m_Table = nullptr;
    void* m_Container;
    TRecord* (*m_Get)(void*, unsigned) = nullptr;
    unsigned m_Count;
};

using cVertexChunkView = tRecordView<tVertex<float>>;
using cTriangleChunkView = tRecordView<cMeshTriangle>;
