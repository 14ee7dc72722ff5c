#pragma once

#include <cstdint>

#include "appkernel/core/containers/tchunktable.h"
#include "appkernel/core/system/zyldorassert.h"

// Chunked array: element i lives in chunk i >> 13 at slot i & 8191. Chunks never move once
// allocated, so element addresses stay valid while the array grows (only the chunk table is
// reallocated). The element count is the callers' business; growing never changes it.
template <typename T>
class tArray
{
public:
    static constexpr unsigned kShift = 13;
    static constexpr unsigned kChunkSize = 1u << kShift;

    tArray() = default;
    tArray(const tArray&) = delete;
    tArray& operator=(const tArray&) = delete;

    unsigned GetCount() const { return m_Count; }
    unsigned GetCapacity() const { return m_Table.GetCapacity(); }
    unsigned GetChunkCount() const { return m_Table.GetChunkCount(); }
    bool IsEmpty() const { return m_Count == 0; }

    // The count never exceeds the capacity.
    void SetCount(unsigned n) { m_Count = n <= GetCapacity() ? n : GetCapacity(); }
    // Forgets the elements but keeps the chunks for reuse.
    void RemoveAll() { m_Count = 0; }

    T& operator[](unsigned i) { return *m_Table.Element(i); }
    const T& operator[](unsigned i) const { return *m_Table.Element(i); }

    // The capacity comes to hold n elements (as the chunk table grows it); elements beyond it
    // leave the count. False (nothing changed) when memory runs out.
    bool Resize(unsigned n, bool zeroFill = false)
    {
        if (!m_Table.Resize(n, zeroFill))
            return false;
        SetCount(m_Count);
        return true;
    }

    // Appends at index count; null when the array cannot grow.
    T* Add(const T& value)
    {
        T* slot = At(m_Count);
        if (!slot)
            return nullptr;
        *slot = value;
        ++m_Count;
        return slot;
    }

    // Stores at index i, growing when needed; the count is not changed. Null when it cannot grow.
    T* Set(unsigned i, const T& value)
    {
        T* slot = At(i);
        if (slot)
            *slot = value;
        return slot;
    }

    // The element's address, growing when i lies beyond the capacity.
    T* At(unsigned i)
    {
        if (i >= GetCapacity() && (i == UINT32_MAX || !m_Table.Resize(i + 1)))
            return nullptr;
        return m_Table.Element(i);
    }

    // The array must not be empty (asserted).
    T& GetLast()
    {
        ZYLDOR_ASSERT(m_Count > 0);
        return (*this)[m_Count - 1];
    }
    // Takes the last element off (stack use).
    T Pop()
    {
        T last = GetLast();
        --m_Count;
        return last;
    }

    // Releases every chunk and the table; no element remains, so the count is 0 as well.
    void Clear() { Free(); }
    void Free()
    {
        m_Table.Free();
        m_Count = 0;
    }

private:
    tChunkTable<T, kShift> m_Table;
    unsigned m_Count = 0;
};
