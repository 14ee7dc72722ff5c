/*
 * Manages the count and chunks of the vertex records and walks them with a cursor stored in the
 * container itself. As there is one cursor per container, two walks over the same container cannot
 * be nested. IterBegin must come before a walk, and again after Clear or TakeFrom, which leave the
 * cursor fields as they were.
 */
#include "appkernel/core/carrayvertexcontainer.h"

// Shrinking below the count cuts the count as well, so that no record index ever lies beyond the
// chunks that exist.
bool cArrayVertexContainer::Reserve(unsigned n)
{
    if (!m_Chunks.Resize(n))
        return false;
    if (m_Count > n)
        m_Count = n;
    return true;
}

tVertex<float>* cArrayVertexContainer::AddVertex(const tVertex<float>& v)
{
    const std::uint32_t i = m_Count;
    if (i == UINT32_MAX || (i >= m_Chunks.GetCapacity() && !m_Chunks.Resize(i + 1)))
        return nullptr;
    tVertex<float>* record = Vertex(i);
    *record = v;
    m_Count = i + 1;
    return record;
}

void cArrayVertexContainer::RemoveLast()
{
    if (m_Count)
        --m_Count;
}

void cArrayVertexContainer::Clear()
{
    m_Chunks.Free();
    m_Count = 0;
}

bool cArrayVertexContainer::ReserveCapacity() { return m_Chunks.Resize(m_Chunks.GetCapacity()); }

// Raises or lowers the count to n without writing any record here, so the caller fills the ones
// that were added.
bool cArrayVertexContainer::Resize(unsigned n)
{
    if (!m_Chunks.Resize(n))
        return false;
    m_Count = n;
    return true;
}

bool cArrayVertexContainer::CopyFrom(const cArrayVertexContainer& other)
{
    if (&other == this)
        return true;
    if (!m_Chunks.CopyFrom(other.m_Chunks))
    {
        m_Count = 0;
        return false;
    }
    m_Count = other.m_Count;
    return true;
}

void cArrayVertexContainer::TakeFrom(cArrayVertexContainer& other)
{
    if (&other == this)
        return;
    // The count is read before other's is zeroed below; other is left with no records.
    m_Count = other.m_Count;
    m_Chunks.TakeFrom(other.m_Chunks);
    other.m_Count = 0;
}

tVertex<float>* cArrayVertexContainer::IterBegin()
{
    m_IterChunkIndex = 0;
    m_IterSlot = 0;
    m_IterIndex = 0;
    m_pIterChunk = m_Chunks.GetChunkCount() ? m_Chunks.GetChunk(0) : nullptr;
    m_pIterCurrent = m_pIterChunk;
    return m_pIterCurrent;
}

void cArrayVertexContainer::IterNext()
{
    // Counted even when there is no current record, because IterAtEnd compares this index with the
    // count. The pointer cannot mark the end: after three records it stands on slot 3 of the
    // chunk, not on null.
    ++m_IterIndex;
    if (!m_pIterCurrent)
        return;
    // From slot 16383 the increment gives 16384, which fails the test, and the walk goes on at
    // slot 0 of the next chunk.
    if (++m_IterSlot < RecordsPerChunk)
    {
        ++m_pIterCurrent;
        return;
    }
    m_IterSlot = 0;
    ++m_IterChunkIndex;
    // Past the last chunk there is no table entry to read: the cursor is at its end.
    m_pIterChunk = m_IterChunkIndex < m_Chunks.GetChunkCount() ? m_Chunks.GetChunk(m_IterChunkIndex) : nullptr;
    m_pIterCurrent = m_pIterChunk;
}
