#pragma once
// Doubly linked list whose elements live inside their nodes, the nodes in chunks of a fixed size.
// An element's address never changes while the list exists, and a removed node keeps its element
// object: the next AddNew hands back exactly that node (last removed, first reused), with the
// element as it was left. Whoever takes a node resets its element. Elements are default-constructed
// once, when their chunk is made, and destroyed only when the chunks are freed (Clear, destruction).
// Iteration order is insertion order. Removing an element is O(1): its node is found from its address.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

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
    virtual ~tDoubleLinkList() = default;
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
            ThreadFree(it->get());
    }

    // Destroys every element and frees every chunk.
    void Clear()
    {
        m_Chunks.clear();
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

    bool AddChunk()
    {
        std::unique_ptr<tDLLNode[]> chunk(new (std::nothrow) tDLLNode[m_NodesPerChunk]);
        if (!chunk)
            return false;
        ThreadFree(chunk.get());
        m_Chunks.push_back(std::move(chunk));
        return true;
    }
    // Puts a chunk's nodes, in array order, in front of the free nodes.
    void ThreadFree(tDLLNode* nodes)
    {
        for (unsigned i = m_NodesPerChunk; i-- > 0;)
        {
            nodes[i].list = nullptr;
            nodes[i].prev = nullptr;
            nodes[i].next = m_FreeHead;
            m_FreeHead = &nodes[i];
        }
    }

    std::vector<std::unique_ptr<tDLLNode[]>> m_Chunks;
    tDLLNode* m_FreeHead = nullptr;
    unsigned m_NodesPerChunk;
    std::uint32_t m_Count = 0;
    tDLLNode* m_Head = nullptr;
    tDLLNode* m_Tail = nullptr;
};
