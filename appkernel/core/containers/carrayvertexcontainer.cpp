#include "appkernel/core/containers/carrayvertexcontainer.h"

tVertex<float>* cArrayVertexContainer::IterBegin()
{
    m_IterChunkIndex = 0;
    m_IterSlot = 0;
    m_IterIndex = 0;
    m_pIterChunk = GetChunks().GetChunkCount() ? GetChunks().GetChunk(0) : nullptr;
    m_pIterCurrent = m_pIterChunk;
    return m_pIterCurrent;
}

void cArrayVertexContainer::IterNext()
{
    ++m_IterIndex;
    if (!m_pIterCurrent)
        return;
    if (++m_IterSlot < RecordsPerChunk)
    {
        ++m_pIterCurrent;
        return;
    }
    m_IterSlot = 0;
    ++m_IterChunkIndex;
    // Past the last chunk there is no table entry to read: the cursor is at its end.
    m_pIterChunk = m_IterChunkIndex < GetChunks().GetChunkCount() ? GetChunks().GetChunk(m_IterChunkIndex) : nullptr;
    m_pIterCurrent = m_pIterChunk;
}
