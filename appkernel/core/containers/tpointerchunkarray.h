#pragma once
// A growing list of pointers in chunks of 8192 (element i in chunk i >> 13 at slot i & 8191):
// the work list of the region growing. Growth never moves a stored element. One thread at a time.

#include <cstdint>

#include "appkernel/core/containers/tchunktable.h"

template <typename T>
class tPointerChunkArray
{
public:
    using tChunks = tChunkTable<T*, 13>;
    static constexpr std::uint32_t ElementsPerChunk = tChunks::ElementsPerChunk;

    std::uint32_t GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Count == 0; }
    std::uint32_t GetCapacity() const { return m_Chunks.GetCapacity(); }
    std::uint32_t GetChunkCount() const { return m_Chunks.GetChunkCount(); }

    // The capacity comes to hold n (as the chunk table grows it); new elements are zeroed. The count
    // is cut to n, so it never reaches beyond the chunks. False (nothing changed) without memory.
    bool Resize(std::uint32_t n)
    {
        if (!m_Chunks.Resize(n, true))
            return false;
        if (m_Count > n)
            m_Count = n;
        return true;
    }

    // Address of element i, growing to hold it; null when that fails.
    T** GetAt(std::uint32_t i)
    {
        if (i >= m_Chunks.GetCapacity() && (i == UINT32_MAX || !Resize(i + 1)))
            return nullptr;
        return m_Chunks.Element(i);
    }
    T** SetAt(std::uint32_t i, T* p)
    {
        T** slot = GetAt(i);
        if (slot)
            *slot = p;
        return slot;
    }

    // Appends at index count; false when the array cannot grow.
    bool Add(T* p)
    {
        if (!SetAt(m_Count, p))
            return false;
        ++m_Count;
        return true;
    }
    // The last element, or null when empty.
    T* GetLast() const { return m_Count ? *m_Chunks.Element(m_Count - 1) : nullptr; }
    void RemoveLast()
    {
        if (m_Count)
            --m_Count;
    }
    T* operator[](std::uint32_t i) const { return *m_Chunks.Element(i); }

    // Frees every chunk and the table; with no chunks left the count is 0 as well.
    void FreeChunks()
    {
        m_Chunks.Free();
        m_Count = 0;
    }
    void Clear() { FreeChunks(); }

private:
    tChunks m_Chunks;
    std::uint32_t m_Count = 0;
};
