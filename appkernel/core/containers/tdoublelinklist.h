#pragma once
// Doubly linked list whose elements live inside their nodes, the nodes in chunks of a fixed size.
// An element's address never changes while the list exists, and a removed node keeps its element
// object: the next AddNew hands back exactly that node (last removed, first reused), with the
// element as it was left. Whoever takes a node resets its element. Elements are default-constructed
// once, when their chunk is made, and destroyed only when the chunks are freed (Clear, destruction).
// Iteration order is insertion order. Removing an element is O(1): its node is found from its address.
// Reserve makes the nodes for a large growth at once, as one block on transparent huge pages where
// the kernel offers them, mapped and constructed on all cores.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "appkernel/core/system/parallelfor.h"

template <typename T>
class tDoubleLinkList
{
public:
    struct tDLLNode
    {
        tDLLNode* next = nullptr;
        tDLLNode* prev = nullptr;
        // The list the node is linked into; null while it is free.
        const tDoubleLinkList* list = nullptr;
        T element;
    };

    explicit tDoubleLinkList(unsigned nodesPerChunk = 128) : m_NodesPerChunk(nodesPerChunk ? nodesPerChunk : 1) {}
    virtual ~tDoubleLinkList() { FreeChunks(); }
    tDoubleLinkList(const tDoubleLinkList&) = delete;
    tDoubleLinkList& operator=(const tDoubleLinkList&) = delete;

    std::uint32_t GetCount() const { return m_Count; }
    tDLLNode* GetHead() const { return m_Head; }
    tDLLNode* GetTail() const { return m_Tail; }

    // Links a free node at the tail and answers it, or null when no chunk can be had.
    tDLLNode* AddNew()
    {
        if (!m_FreeHead && !AddChunk())
            return nullptr;
        tDLLNode* node = m_FreeHead;
        m_FreeHead = node->next;
        node->next = nullptr;
        node->prev = m_Tail;
        node->list = this;
        if (m_Tail)
            m_Tail->next = node;
        else
            m_Head = node;
        m_Tail = node;
        ++m_Count;
        return node;
    }
    // The element of a new tail node, or null.
    T* AddNewElement()
    {
        tDLLNode* node = AddNew();
        return node ? &node->element : nullptr;
    }

    // Links count free nodes at the tail, exactly those count AddNew calls would hand out and in
    // that order, and writes their elements to out in list order; false when a chunk cannot be had
    // (the nodes linked by then stay). A run of free nodes lying in order in one block is linked on
    // all cores.
    bool AddNewElements(std::uint32_t count, T** out)
    {
        const std::uint32_t run = LinkFreeRun(count, out);
        for (std::uint32_t i = run; i < count; ++i)
            if (!(out[i] = AddNewElement()))
                return false;
        return true;
    }

    // Whether the element is linked into this list.
    bool Contains(const T* element) const { return element && NodeOf(element)->list == this; }

    // Unlinks the element's node and makes it the next one AddNew hands out; false when the
    // element is not in this list.
    bool Remove(T* element)
    {
        if (!Contains(element))
            return false;
        RemoveNode(NodeOf(element));
        return true;
    }

    // Unlinks a node of this list and answers the node that followed it, so that a walk can go on.
    tDLLNode* RemoveNode(tDLLNode* node)
    {
        tDLLNode* next = node->next;
        if (node->prev)
            node->prev->next = next;
        else
            m_Head = next;
        if (next)
            next->prev = node->prev;
        else
            m_Tail = node->prev;
        --m_Count;
        node->prev = nullptr;
        node->list = nullptr;
        node->next = m_FreeHead;
        m_FreeHead = node;
        return next;
    }

    // Empties the list and keeps every chunk and element; the free nodes are then all nodes, chunk
    // by chunk in allocation order.
    void RemoveAll()
    {
        m_Head = m_Tail = nullptr;
        m_Count = 0;
        m_FreeHead = nullptr;
        for (auto it = m_Chunks.rbegin(); it != m_Chunks.rend(); ++it)
            ThreadFree(it->nodes, it->count);
    }

    // Makes sure that the next count AddNew calls find free nodes; the new ones are handed out
    // before the free nodes there were. False when the memory cannot be had (chunks made before
    // that stay).
    bool Reserve(std::uint32_t count)
    {
        const std::uint64_t wanted = std::uint64_t(m_Count) + count;
        if (wanted <= m_Capacity)
            return true;
        const std::uint64_t chunks = (wanted - m_Capacity + m_NodesPerChunk - 1) / m_NodesPerChunk;
        const std::uint64_t n = chunks * m_NodesPerChunk;
        const std::uint64_t bytes = n * sizeof(tDLLNode);
        if (m_Capacity + n > UINT32_MAX)
            return false;
        if (bytes < BlockBytes)
        {
            for (std::uint64_t i = 0; i < chunks; ++i)
                if (!AddChunk())
                    return false;
            return true;
        }
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        auto* nodes = static_cast<tDLLNode*>(std::aligned_alloc(HugePage, rounded));
        if (!nodes)
            return false;
        try
        {
            m_Chunks.reserve(m_Chunks.size() + 1);
        }
        catch (const std::bad_alloc&)
        {
            std::free(nodes);
            return false;
        }
        ::madvise(nodes, rounded, MADV_HUGEPAGE); // advice only: without it the block works as well
        const std::uint32_t count32 = static_cast<std::uint32_t>(n);
        const auto build = [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            MapPages(nodes + begin, nodes + end);
            for (std::uint32_t i = begin; i < end; ++i)
                new (nodes + i) tDLLNode;
            for (std::uint32_t i = begin; i < end; ++i)
                nodes[i].next = i + 1 < count32 ? nodes + i + 1 : m_FreeHead;
        };
        try
        {
            ParallelForRanges(count32, build);
        }
        catch (...)
        {
            // The scheduler could not start the tasks: build the block here. Constructing a node
            // again over the same storage is harmless, its element has taken nothing yet.
            build(0, 0, count32);
        }
        m_FreeHead = nodes;
        m_Chunks.push_back({nodes, count32, true});
        m_Capacity += count32;
        return true;
    }

    // Destroys every element and frees every chunk.
    void Clear()
    {
        FreeChunks();
        m_Head = m_Tail = m_FreeHead = nullptr;
        m_Count = 0;
    }

    // Walks the elements in list order; the current element may not be removed during the walk
    // (use GetHead, RemoveNode for that).
    class iterator
    {
    public:
        explicit iterator(tDLLNode* node) : m_Node(node) {}
        T& operator*() const { return m_Node->element; }
        T* operator->() const { return &m_Node->element; }
        iterator& operator++()
        {
            m_Node = m_Node->next;
            return *this;
        }
        bool operator==(const iterator& other) const { return m_Node == other.m_Node; }

    private:
        tDLLNode* m_Node;
    };
    iterator begin() const { return iterator(m_Head); }
    iterator end() const { return iterator(nullptr); }

    // The elements in list order, for walks that change the list as they go.
    std::vector<T*> Snapshot() const
    {
        std::vector<T*> out;
        out.reserve(m_Count);
        for (tDLLNode* n = m_Head; n; n = n->next)
            out.push_back(&n->element);
        return out;
    }

    static tDLLNode* NodeOf(const T* element)
    {
        return reinterpret_cast<tDLLNode*>(reinterpret_cast<char*>(const_cast<T*>(element)) - ElementOffset());
    }

private:
    // Where the element sits inside its node, measured on a node rather than with offsetof (which
    // is not defined for classes with virtual functions).
    static std::ptrdiff_t ElementOffset()
    {
        alignas(tDLLNode) static unsigned char probe[sizeof(tDLLNode)];
        const tDLLNode* node = reinterpret_cast<const tDLLNode*>(probe);
        static const std::ptrdiff_t offset =
            reinterpret_cast<const char*>(&node->element) - reinterpret_cast<const char*>(node);
        return offset;
    }

    // A run of nodes: a chunk made with new[], or a block of Reserve constructed in place.
    struct tChunk
    {
        tDLLNode* nodes;
        std::uint32_t count;
        bool block;
    };
    static constexpr std::size_t HugePage = std::size_t(2) << 20;
    static constexpr std::uint64_t BlockBytes = 4 * HugePage;

    // Links, as AddNewElements, the longest run of at most count next free nodes that lie in order
    // in the first one's block, and answers its length (0, with nothing changed, for no such run).
    std::uint32_t LinkFreeRun(std::uint32_t wanted, T** out)
    {
        tDLLNode* const first = m_FreeHead;
        if (!first || wanted == 0)
            return 0;
        const auto at = reinterpret_cast<std::uintptr_t>(first);
        const tChunk* chunk = nullptr;
        for (const tChunk& c : m_Chunks)
            if (c.block && at >= reinterpret_cast<std::uintptr_t>(c.nodes) &&
                at < reinterpret_cast<std::uintptr_t>(c.nodes + c.count))
                chunk = &c;
        if (!chunk)
            return 0;
        const std::uint32_t count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(wanted, chunk->count - std::uint64_t(first - chunk->nodes)));
        std::atomic<bool> inOrder{true};
        const auto check = [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end && inOrder.load(std::memory_order_relaxed); ++i)
                if (first[i].list || (i + 1 < count && first[i].next != first + i + 1))
                    inOrder.store(false, std::memory_order_relaxed);
        };
        try
        {
            ParallelForRanges(count, check);
        }
        catch (...)
        {
            check(0, 0, count);
        }
        if (!inOrder.load())
            return 0;
        tDLLNode* const last = first + (count - 1);
        tDLLNode* const rest = last->next;
        tDLLNode* const tail = m_Tail;
        const auto link = [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
            {
                first[i].prev = i ? first + i - 1 : tail;
                first[i].next = i + 1 < count ? first + i + 1 : nullptr;
                first[i].list = this;
                out[i] = &first[i].element;
            }
        };
        try
        {
            ParallelForRanges(count, link);
        }
        catch (...)
        {
            link(0, 0, count);
        }
        if (tail)
            tail->next = first;
        else
            m_Head = first;
        m_Tail = last;
        m_FreeHead = rest;
        m_Count += count;
        return count;
    }

    bool AddChunk()
    {
        try
        {
            m_Chunks.reserve(m_Chunks.size() + 1);
        }
        catch (const std::bad_alloc&)
        {
            return false;
        }
        tDLLNode* nodes = new (std::nothrow) tDLLNode[m_NodesPerChunk];
        if (!nodes)
            return false;
        ThreadFree(nodes, m_NodesPerChunk);
        m_Chunks.push_back({nodes, m_NodesPerChunk, false});
        m_Capacity += m_NodesPerChunk;
        return true;
    }
    // Puts a chunk's nodes, in array order, in front of the free nodes.
    void ThreadFree(tDLLNode* nodes, std::uint32_t count)
    {
        for (std::uint32_t i = count; i-- > 0;)
        {
            nodes[i].list = nullptr;
            nodes[i].prev = nullptr;
            nodes[i].next = m_FreeHead;
            m_FreeHead = &nodes[i];
        }
    }
    void FreeChunks() noexcept
    {
        for (const tChunk& chunk : m_Chunks)
        {
            if (chunk.block)
            {
                std::destroy_n(chunk.nodes, chunk.count);
                std::free(chunk.nodes);
            }
            else
                delete[] chunk.nodes;
        }
        m_Chunks.clear();
        m_Capacity = 0;
    }
    // Maps the whole pages of [first, last) in one call: faulting them in one by one, as the
    // constructors first touch them, costs more than constructing. Only advice.
    static void MapPages(const tDLLNode* first, const tDLLNode* last) noexcept
    {
        constexpr std::uintptr_t kPage = 4096;
        const auto begin = (reinterpret_cast<std::uintptr_t>(first) + kPage - 1) & ~(kPage - 1);
        const auto end = reinterpret_cast<std::uintptr_t>(last) & ~(kPage - 1);
        if (end > begin)
            ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
    }

    std::vector<tChunk> m_Chunks;
    std::uint64_t m_Capacity = 0;
    tDLLNode* m_FreeHead = nullptr;
    unsigned m_NodesPerChunk;
    std::uint32_t m_Count = 0;
    tDLLNode* m_Head = nullptr;
    tDLLNode* m_Tail = nullptr;
};
