#pragma once
// A chunk table with a count of records in use: the shared state of the vertex and triangle
// containers. Records 0 to count - 1 are the content; chunks beyond what the count needs may exist
// (after a reserve or after shrinking the count) and keep whatever they held.

#include <cstdint>

#include "appkernel/core/containers/tchunktable.h"

template <typename T, unsigned Shift>
class tCountedChunkTable
{
public:
    using tChunks = tChunkTable<T, Shift>;

    const tChunks& GetChunks() const { return m_Chunks; }
    std::uint32_t GetCount() const { return m_Count; }
    std::uint32_t GetCapacity() const { return m_Chunks.GetCapacity(); }
    // i must lie below the capacity (asserted by the chunk table).
    T* Record(std::uint32_t i) const { return m_Chunks.Element(i); }
    T* Last() const { return m_Count ? Record(m_Count - 1) : nullptr; }

    // Shrinking below the count cuts the count as well, so that no record index ever lies beyond
    // the chunks that exist.
    bool Reserve(std::uint32_t n)
    {
        if (!m_Chunks.Resize(n))
            return false;
        if (m_Count > n)
            m_Count = n;
        return true;
    }

    bool Resize(std::uint32_t n)
    {
        if (!m_Chunks.Resize(n))
            return false;
        m_Count = n;
        return true;
    }

    // Resize with the chunks added left raw, for the caller to fill (tChunkTable::ResizeUnfilled).
    bool ResizeUnfilled(std::uint32_t n)
    {
        if (!m_Chunks.ResizeUnfilled(n))
            return false;
        m_Count = n;
        return true;
    }

    // Resizing the table to its own capacity changes nothing.
    bool ReserveCapacity() { return m_Chunks.Resize(m_Chunks.GetCapacity()); }

    // A copy of the record at index count; null (and nothing changed) when memory runs out.
    T* Append(const T& record)
    {
        const std::uint32_t i = m_Count;
        if (i == UINT32_MAX || (i >= m_Chunks.GetCapacity() && !m_Chunks.Resize(i + 1)))
            return nullptr;
        T* slot = Record(i);
        *slot = record;
        m_Count = i + 1;
        return slot;
    }

    void RemoveLast()
    {
        if (m_Count)
            --m_Count;
    }

    void Clear()
    {
        m_Chunks.Free();
        m_Count = 0;
    }

    // All or nothing: when memory runs out the table is left empty and the answer is false.
    bool CopyFrom(const tCountedChunkTable& other)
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

    // Takes the other's chunks without copying a record; the other is left empty.
    void TakeFrom(tCountedChunkTable& other)
    {
        if (&other == this)
            return;
        m_Count = other.m_Count;
        m_Chunks.TakeFrom(other.m_Chunks);
        other.m_Count = 0;
    }

private:
    tChunks m_Chunks;
    std::uint32_t m_Count = 0;
};
