/*
 * Keeps the chunk table and the record count in step while triangles are added, dropped, copied or
 * handed over. Growing asks the table for room first and raises the count only on success, so a
 * refused request leaves the old records counted. RemoveLast lowers the count alone and the next
 * AddTriangle overwrites that slot, whereas Clear gives up the chunks too.
 */
#include "appkernel/core/carraytrianglecontainer.h"

// Shrinking below the count cuts the count as well, so that no record index ever lies beyond the
// chunks that exist.
bool cArrayTriangleContainer::Reserve(unsigned n)
{
    if (!m_Chunks.Resize(n))
        return false;
    if (m_Count > n)
        m_Count = n;
    return true;
}

cMeshTriangle* cArrayTriangleContainer::AddTriangle(const cMeshTriangle& t)
{
    const std::uint32_t i = m_Count;
    // At UINT32_MAX, i + 1 would wrap to 0, so that count is refused before any growth. With count
    // and capacity both at 16384, room for 16385 records is requested.
    if (i == UINT32_MAX || (i >= m_Chunks.GetCapacity() && !m_Chunks.Resize(i + 1)))
        return nullptr;
    cMeshTriangle* record = Triangle(i);
    *record = t;
    m_Count = i + 1;
    return record;
}

void cArrayTriangleContainer::RemoveLast()
{
    if (m_Count)
        --m_Count;
}

void cArrayTriangleContainer::Clear()
{
    m_Chunks.Free();
    m_Count = 0;
}

bool cArrayTriangleContainer::ReserveCapacity() { return m_Chunks.Resize(m_Chunks.GetCapacity()); }

bool cArrayTriangleContainer::Resize(unsigned n)
{
    if (!m_Chunks.Resize(n))
        return false;
    m_Count = n;
    return true;
}

bool cArrayTriangleContainer::CopyFrom(const cArrayTriangleContainer& other)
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

void cArrayTriangleContainer::TakeFrom(cArrayTriangleContainer& other)
{
    if (&other == this)
        return;
    m_Count = other.m_Count;
    m_Chunks.TakeFrom(other.m_Chunks);
    other.m_Count = 0;
}
