#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Pool of fixed-size nodes handed out from chunks; released nodes go back to a free list and are
// reused. Chunks are freed only all at once (Clear or destruction), so allocating and releasing
// millions of nodes costs one allocation per chunk.
template <typename TNode>
class tListChunkAllocator
{
    static_assert(std::is_trivially_copyable_v<TNode> && sizeof(TNode) >= sizeof(void*),
                  "pool nodes are plain records that can hold a free-list link");

    struct stChunk
    {
        TNode* nodes;
        stChunk* next;
        stChunk* prev;
    };

public:
    explicit tListChunkAllocator(unsigned nodesPerChunk = 1024) : m_NodesPerChunk(nodesPerChunk ? nodesPerChunk : 1) {}
    virtual ~tListChunkAllocator() { Clear(); }
    tListChunkAllocator(const tListChunkAllocator&) = delete;
    tListChunkAllocator& operator=(const tListChunkAllocator&) = delete;

    unsigned GetNodesPerChunk() const { return m_NodesPerChunk; }
    // How many chunks the pool holds (they are freed only all at once).
    unsigned GetChunkCount() const
    {
        unsigned n = 0;
        for (const stChunk* c = m_First; c; c = c->next)
            ++n;
        return n;
    }

    // A value-initialised node, or null when memory runs out.
    TNode* Allocate()
    {
        if (!m_FreeHead && !AddChunk())
            return nullptr;
        TNode* node = m_FreeHead;
        m_FreeHead = NextFree(node);
        *node = TNode{};
        return node;
    }

    // Puts a node back on the free list; it must come from this pool.
    void Release(TNode* node)
    {
        SetNextFree(node, m_FreeHead);
        m_FreeHead = node;
    }

    // Frees every chunk; every node handed out becomes invalid.
    void Clear()
    {
        for (stChunk* c = m_First; c;)
        {
            stChunk* next = c->next;
            std::free(c->nodes);
            std::free(c);
            c = next;
        }
        m_First = m_Last = nullptr;
        m_FreeHead = nullptr;
    }

private:
    static TNode* NextFree(TNode* node)
    {
        TNode* next;
        std::memcpy(&next, static_cast<void*>(node), sizeof(next));
        return next;
    }
    static void SetNextFree(TNode* node, TNode* next) { std::memcpy(static_cast<void*>(node), &next, sizeof(next)); }

    bool AddChunk()
    {
        stChunk* chunk = static_cast<stChunk*>(std::malloc(sizeof(stChunk)));
        if (!chunk)
            return false;
        chunk->nodes = static_cast<TNode*>(std::malloc(sizeof(TNode) * m_NodesPerChunk));
        if (!chunk->nodes)
        {
            std::free(chunk);
            return false;
        }
        for (unsigned i = 0; i < m_NodesPerChunk; ++i)
            SetNextFree(&chunk->nodes[i], i + 1 < m_NodesPerChunk ? &chunk->nodes[i + 1] : m_FreeHead);
        m_FreeHead = chunk->nodes;
        chunk->next = nullptr;
        chunk->prev = m_Last;
        if (m_Last)
            m_Last->next = chunk;
        else
            m_First = chunk;
        m_Last = chunk;
        return true;
    }

    stChunk* m_First = nullptr;
    stChunk* m_Last = nullptr;
    TNode* m_FreeHead = nullptr;
    unsigned m_NodesPerChunk;
};
