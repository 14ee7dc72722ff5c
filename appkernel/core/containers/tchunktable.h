#pragma once
// A table of fixed-size chunks of elements: element i lies in chunk i >> Shift at slot
// i & (2^Shift - 1). Chunks never move once allocated, so element addresses stay valid while the
// table grows; growing reallocates only the table of chunk pointers, once per call.
//
// New elements are default-initialised one by one (records run their default constructors,
// pointers stay uninitialised); plain-data elements may be zero-filled on top. Every chunk but the
// last is filled whole; the last only as far as the capacity, which within it grows by powers of
// two from MinLastFill elements, so a small table fills (and maps) a few pages of its chunk, not
// all of it. Large chunks are mapped straight from the system for the same reason: a heap may set
// up the whole block (a sanitizer's heap poisons all of it). Filling fresh chunks is bound by
// first-touch page faults, so a growth by many chunks fills them in parallel, one chunk per task.

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include <sys/mman.h>

// A leak checker looks for pointers in the heap, not in mapped memory: mapped chunks are handed
// to it as places to look, or whatever only their records point to would count as leaked.
#if defined(__SANITIZE_ADDRESS__)
#define ZYLDOR_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZYLDOR_LEAK_CHECKED 1
#endif
#endif
#ifdef ZYLDOR_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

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
    // The fewest elements the last chunk is filled with.
    static constexpr std::uint32_t MinLastFill = std::min<std::uint32_t>(64, ElementsPerChunk);
    // Chunks of this size and more are mapped from the system instead of taken from the heap.
    static constexpr std::size_t MappedChunkBytes = std::size_t(256) << 10;
    static constexpr std::size_t ChunkBytes = sizeof(T) * ElementsPerChunk;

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
            FreeChunk(m_pTable[c], FilledIn(c));
        delete[] m_pTable;
        m_pTable = nullptr;
        m_ChunkCount = 0;
        m_Capacity = 0;
    }

    // Makes room for exactly the chunks that n elements need, and a capacity of at least n. Surplus
    // chunks are freed (the table keeps its allocation); missing chunks are added behind a new
    // table. All or nothing: when memory runs out, or n needs a capacity beyond 32 bits, nothing
    // changes and the answer is false.
    bool Resize(std::uint32_t n, bool zeroFill = false) { return Resize(n, zeroFill, true); }

    // Resize for a caller that writes the new elements at once through WriteByChunk: the chunks
    // added here are only allocated, and each is filled whole on the thread that then writes it, so
    // the chunk's pages are mapped and its elements constructed and written while in that core's
    // cache. For elements without a destructor only, as a chunk may be freed before it was filled.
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

    // Replaces the content by a copy of every element of the source up to its capacity (also the
    // elements beyond any count). All or nothing: on failure this table ends empty and the answer
    // is false.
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
            const std::uint32_t filled = source.FilledIn(c);
            table[c] = AllocateChunk();
            if (!table[c])
            {
                for (std::uint32_t k = 0; k < c; ++k)
                    FreeChunk(table[k], source.FilledIn(k));
                delete[] table;
                return false;
            }
            FillElements(table[c], 0, filled, false);
            for (std::uint32_t i = 0; i < filled; ++i)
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
        if ((std::uint64_t(chunks) << Shift) > UINT32_MAX)
            return false;
        // The room wanted in the last chunk: n, rounded up to a power of two.
        const std::uint32_t lastRoom = std::bit_ceil(std::max(n - ((chunks - 1) << Shift), MinLastFill));
        if (chunks < m_ChunkCount)
        {
            for (std::uint32_t c = chunks; c < m_ChunkCount; ++c)
            {
                FreeChunk(m_pTable[c], FilledIn(c));
                m_pTable[c] = nullptr;
            }
            m_ChunkCount = chunks;
            m_Capacity = chunks << Shift;
            return true;
        }
        if (chunks == m_ChunkCount)
        {
            const std::uint32_t filled = FilledIn(chunks - 1);
            if (lastRoom > filled)
            {
                FillElements(m_pTable[chunks - 1], filled, lastRoom, zeroFill);
                m_Capacity = ((chunks - 1) << Shift) + lastRoom;
            }
            return true;
        }
        T** table = new (std::nothrow) T*[chunks]();
        if (!table)
            return false;
        for (std::uint32_t c = 0; c < m_ChunkCount; ++c)
            table[c] = m_pTable[c];
        // Every chunk is allocated before any is filled, so a failure has nothing to undo but raw
        // memory.
        for (std::uint32_t c = m_ChunkCount; c < chunks; ++c)
        {
            table[c] = AllocateChunk();
            if (!table[c])
            {
                for (std::uint32_t k = m_ChunkCount; k < c; ++k)
                    ReleaseChunk(table[k]);
                delete[] table;
                return false;
            }
        }
        // The last chunk so far is no longer the last: it is filled whole.
        if (m_ChunkCount > 0)
            FillElements(table[m_ChunkCount - 1], FilledIn(m_ChunkCount - 1), ElementsPerChunk, zeroFill);
        std::uint32_t capacity = chunks << Shift;
        if (fill)
        {
            FillChunks(table + m_ChunkCount, chunks - 1 - m_ChunkCount, zeroFill);
            FillElements(table[chunks - 1], 0, lastRoom, zeroFill);
            capacity = ((chunks - 1) << Shift) + lastRoom;
        }
        delete[] m_pTable;
        m_pTable = table;
        m_ChunkCount = chunks;
        m_Capacity = capacity;
        return true;
    }

    // How many elements chunk c holds: all but the last are whole.
    std::uint32_t FilledIn(std::uint32_t c) const
    {
        return c + 1 < m_ChunkCount ? ElementsPerChunk : m_Capacity - (c << Shift);
    }

    // Raw storage for a chunk; null when memory runs out.
    static T* AllocateChunk()
    {
        if constexpr (ChunkBytes >= MappedChunkBytes)
        {
            void* mapped = ::mmap(nullptr, ChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (mapped == MAP_FAILED)
                return nullptr;
#ifdef ZYLDOR_LEAK_CHECKED
            __lsan_register_root_region(mapped, ChunkBytes);
#endif
            return static_cast<T*>(mapped);
        }
        else
            return static_cast<T*>(::operator new(ChunkBytes, std::nothrow));
    }
    static void ReleaseChunk(T* chunk)
    {
        if constexpr (ChunkBytes >= MappedChunkBytes)
        {
#ifdef ZYLDOR_LEAK_CHECKED
            __lsan_unregister_root_region(chunk, ChunkBytes);
#endif
            ::munmap(static_cast<void*>(chunk), ChunkBytes);
        }
        else
            ::operator delete(static_cast<void*>(chunk));
    }
    static void FillChunk(T* chunk, bool zeroFill) noexcept { FillElements(chunk, 0, ElementsPerChunk, zeroFill); }
    // Default-initialises the elements [first, last) of a chunk.
    static void FillElements(T* chunk, std::uint32_t first, std::uint32_t last, bool zeroFill) noexcept
    {
        if constexpr (std::is_trivially_default_constructible_v<T>)
            if (!zeroFill)
                return;
        if (first >= last)
            return;
        PopulatePages(chunk + first, chunk + last);
        for (std::uint32_t i = first; i < last; ++i)
            new (chunk + i) T;
        if constexpr (std::is_trivially_copyable_v<T>)
            if (zeroFill)
                std::memset(static_cast<void*>(chunk + first), 0, sizeof(T) * (last - first));
    }
    // Asks the kernel to map the whole pages of [begin, end) in one call: faulting them in one by
    // one, as the constructors first touch them, costs more than filling them. Only advice; ignored
    // where the kernel does not offer it.
    static void PopulatePages(T* begin, T* end) noexcept
    {
        constexpr std::uintptr_t kPage = 4096;
        const auto first = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) & ~(kPage - 1);
        const auto last = reinterpret_cast<std::uintptr_t>(end) & ~(kPage - 1);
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
    // Destroys the chunk's first filled elements and releases it.
    static void FreeChunk(T* chunk, std::uint32_t filled)
    {
        if (!chunk)
            return;
        if constexpr (!std::is_trivially_destructible_v<T>)
            for (std::uint32_t i = 0; i < filled; ++i)
                chunk[i].~T();
        ReleaseChunk(chunk);
    }

    T** m_pTable = nullptr;
    std::uint32_t m_ChunkCount = 0;
    std::uint32_t m_Capacity = 0;
};
