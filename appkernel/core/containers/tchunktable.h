#pragma once
// A table of fixed-size chunks of elements: element i lies in chunk i >> Shift at slot
// i & (2^Shift - 1). Chunks never move once allocated, so element addresses stay valid while the
// table grows; growing reallocates only the table of chunk pointers, once per call.
//
// New chunks are default-initialised element by element (records run their default
// constructors, pointers stay uninitialised); plain-data elements may be zero-filled on top.
// Filling fresh chunks is bound by first-touch page faults, so a growth by many chunks fills them
// in parallel, one chunk per task.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <sys/mman.h>

#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/zyldorassert.h"

template <typename T, unsigned Shift>
class tChunkTable
{
public:
    static_assert(std::is_nothrow_default_constructible_v<T>);
    static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

    static constexpr std::uint32_t ElementsPerChunk = 1u << Shift;
    static constexpr std::uint32_t SlotMask = ElementsPerChunk - 1;
    // A growth by a single chunk or by less than this many bytes is filled on the calling thread:
    // below it, waking the workers costs about what filling in parallel saves.
    static constexpr std::uint64_t ParallelFillBytes = std::uint64_t(4) << 20;

    tChunkTable() = default;
    ~tChunkTable() { Free(); }
    tChunkTable(const tChunkTable&) = delete;
    tChunkTable& operator=(const tChunkTable&) = delete;

    T* const* GetTable() const { return m_pTable; }
    std::uint32_t GetChunkCount() const { return m_ChunkCount; }
    std::uint32_t GetCapacity() const { return m_Capacity; }
    // c must lie below the chunk count (asserted).
    T* GetChunk(std::uint32_t c) const
    {
        ZYLDOR_ASSERT(c < m_ChunkCount);
        return m_pTable[c];
    }
    // i must lie below the capacity (asserted; no test in release builds, this is the hot path).
    T* Element(std::uint32_t i) const
    {
        ZYLDOR_ASSERT(i < m_Capacity);
        return m_pTable[i >> Shift] + (i & SlotMask);
    }

    // Frees every chunk and the table: table null, chunk count and capacity 0.
    void Free()
    {
        for (std::uint32_t c = 0; c < m_ChunkCount; ++c)
            FreeChunk(m_pTable[c]);
        delete[] m_pTable;
        m_pTable = nullptr;
        m_ChunkCount = 0;
        m_Capacity = 0;
    }

    // Makes room for exactly the chunks that n elements need. Surplus chunks are freed (the table
    // keeps its allocation); missing chunks are added behind a new table. All or nothing: when
    // memory runs out, or n needs a capacity beyond 32 bits, nothing changes and the answer is false.
    bool Resize(std::uint32_t n, bool zeroFill = false) { return Resize(n, zeroFill, true); }

    // Resize for a caller that writes the new elements at once through WriteByChunk: the chunks
    // added here are only allocated, and each is filled on the thread that then writes it, so the
    // chunk's pages are mapped and its elements constructed and written while in that core's cache.
    // For elements without a destructor only, as a chunk may be freed before it was filled.
    bool ResizeUnfilled(std::uint32_t n)
    {
        static_assert(std::is_trivially_destructible_v<T>);
        return Resize(n, false, false);
    }

    // How many chunks the elements [first, last) fall in (first < last): the parts WriteByChunk
    // cuts them into.
    static std::uint32_t ChunkParts(std::uint64_t first, std::uint64_t last)
    {
        return static_cast<std::uint32_t>(((last - 1) >> Shift) - (first >> Shift) + 1);
    }

    // Runs write(k, begin, end) for each part k of the elements [first, last) cut at chunk bounds
    // (begin and end counted from first), in parallel, one task per chunk taken as workers come
    // free: a worker that loses its core holds up one chunk. With a table, its chunks from fresh on
    // are the ones ResizeUnfilled added: the part that writes one fills it first, and should the
    // loop throw, every chunk still raw is filled before the exception goes on.
    template <typename Write>
    static void WriteByChunk(const tChunkTable* table, std::uint32_t fresh, std::uint64_t first, std::uint64_t last,
                             Write&& write)
    {
        const std::uint64_t firstChunk = first >> Shift;
        const std::uint32_t parts = ChunkParts(first, last);
        const std::uint32_t chunks = table ? table->m_ChunkCount : 0;
        try
        {
            ParallelForRanges(parts, parts, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
                const std::uint64_t chunk = firstChunk + k;
                if (chunk >= fresh && chunk < chunks)
                    FillChunk(table->m_pTable[chunk], false);
                const std::uint64_t begin = std::max(first, chunk << Shift);
                const std::uint64_t end = std::min(last, (chunk + 1) << Shift);
                write(k, static_cast<std::uint32_t>(begin - first), static_cast<std::uint32_t>(end - first));
            });
        }
        catch (...)
        {
            for (std::uint32_t c = fresh; c < chunks; ++c)
                FillChunk(table->m_pTable[c], false);
            throw;
        }
    }

    // Replaces the content by a copy of every chunk of the source (also the elements beyond any
    // count). All or nothing: on failure this table ends empty and the answer is false.
    bool CopyFrom(const tChunkTable& source)
    {
        if (&source == this)
            return true;
        Free();
        if (source.m_ChunkCount == 0)
            return true;
        T** table = new (std::nothrow) T*[source.m_ChunkCount]();
        if (!table)
            return false;
        for (std::uint32_t c = 0; c < source.m_ChunkCount; ++c)
        {
            table[c] = AllocateChunk(false);
            if (!table[c])
            {
                for (std::uint32_t k = 0; k < c; ++k)
                    FreeChunk(table[k]);
                delete[] table;
                return false;
            }
            for (std::uint32_t i = 0; i < ElementsPerChunk; ++i)
                table[c][i] = source.m_pTable[c][i];
        }
        m_pTable = table;
        m_ChunkCount = source.m_ChunkCount;
        m_Capacity = source.m_Capacity;
        return true;
    }

    // Takes over the source's chunks; the source ends empty. No element moves.
    void TakeFrom(tChunkTable& source)
    {
        if (&source == this)
            return;
        Free();
        m_pTable = source.m_pTable;
        m_ChunkCount = source.m_ChunkCount;
        m_Capacity = source.m_Capacity;
        source.m_pTable = nullptr;
        source.m_ChunkCount = 0;
        source.m_Capacity = 0;
    }

private:
    bool Resize(std::uint32_t n, bool zeroFill, bool fill)
    {
        if (n == 0)
        {
            Free();
            return true;
        }
        const std::uint32_t chunks = ((n - 1) >> Shift) + 1;
        const std::uint64_t capacity = std::uint64_t(chunks) << Shift;
        if (capacity > UINT32_MAX)
            return false;
        if (chunks < m_ChunkCount)
        {
            for (std::uint32_t c = chunks; c < m_ChunkCount; ++c)
            {
                FreeChunk(m_pTable[c]);
                m_pTable[c] = nullptr;
            }
        }
        else if (chunks > m_ChunkCount)
        {
            T** table = new (std::nothrow) T*[chunks]();
            if (!table)
                return false;
            for (std::uint32_t c = 0; c < m_ChunkCount; ++c)
                table[c] = m_pTable[c];
            // Every chunk is allocated before any is filled, so a failure has nothing to undo
            // but raw memory.
            for (std::uint32_t c = m_ChunkCount; c < chunks; ++c)
            {
                table[c] = static_cast<T*>(::operator new(sizeof(T) * ElementsPerChunk, std::nothrow));
                if (!table[c])
                {
                    for (std::uint32_t k = m_ChunkCount; k < c; ++k)
                        ::operator delete(static_cast<void*>(table[k]));
                    delete[] table;
                    return false;
                }
            }
            if (fill)
                FillChunks(table + m_ChunkCount, chunks - m_ChunkCount, zeroFill);
            delete[] m_pTable;
            m_pTable = table;
        }
        m_ChunkCount = chunks;
        m_Capacity = static_cast<std::uint32_t>(capacity);
        return true;
    }

    static T* AllocateChunk(bool zeroFill)
    {
        void* raw = ::operator new(sizeof(T) * ElementsPerChunk, std::nothrow);
        if (!raw)
            return nullptr;
        T* chunk = static_cast<T*>(raw);
        FillChunk(chunk, zeroFill);
        return chunk;
    }
    static void FillChunk(T* chunk, bool zeroFill) noexcept
    {
        PopulatePages(chunk);
        for (std::uint32_t i = 0; i < ElementsPerChunk; ++i)
            new (chunk + i) T;
        if constexpr (std::is_trivially_copyable_v<T>)
            if (zeroFill)
                std::memset(static_cast<void*>(chunk), 0, sizeof(T) * ElementsPerChunk);
    }
    // Asks the kernel to map the chunk's whole pages in one call: faulting them in one by one, as
    // the constructors first touch them, costs more than filling them. Only advice; ignored where
    // the kernel does not offer it.
    static void PopulatePages(T* chunk) noexcept
    {
        constexpr std::uintptr_t kPage = 4096;
        const auto first = (reinterpret_cast<std::uintptr_t>(chunk) + kPage - 1) & ~(kPage - 1);
        const auto last = (reinterpret_cast<std::uintptr_t>(chunk + ElementsPerChunk)) & ~(kPage - 1);
        if (last > first)
            ::madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
    }
    // Default-initialises count allocated chunks; never fails.
    static void FillChunks(T* const* chunks, std::uint32_t count, bool zeroFill) noexcept
    {
        if constexpr (std::is_trivially_default_constructible_v<T>)
            if (!zeroFill)
                return;
        if (count >= 2 && std::uint64_t(count) * sizeof(T) * ElementsPerChunk >= ParallelFillBytes)
        {
            try
            {
                // A task per chunk, taken as workers come free: a worker that loses its core to
                // another process holds up one chunk, not a whole range of them.
                ParallelForRanges(count, count, [&](std::uint32_t c, std::uint32_t, std::uint32_t) {
                    FillChunk(chunks[c], zeroFill);
                });
                return;
            }
            catch (...)
            {
                // The scheduler could not start the tasks (out of memory): fill them all here.
                // Default-initialising a chunk again over the same storage is harmless.
            }
        }
        for (std::uint32_t c = 0; c < count; ++c)
            FillChunk(chunks[c], zeroFill);
    }
    static void FreeChunk(T* chunk)
    {
        if (!chunk)
            return;
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::uint32_t i = 0; i < ElementsPerChunk; ++i)
                chunk[i].~T();
        ::operator delete(static_cast<void*>(chunk));
    }

    T** m_pTable = nullptr;
    std::uint32_t m_ChunkCount = 0;
    std::uint32_t m_Capacity = 0;
};
