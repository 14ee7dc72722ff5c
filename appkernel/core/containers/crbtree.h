#pragma once

#include <cstdint>

#include "appkernel/core/containers/tlistchunkallocator.h"

// Node of the red-black trees: the key, its colour (1 black, 0 red) and the links.
template <typename TKey>
struct cRBNode
{
    TKey key;
    std::uint8_t colour;
    cRBNode* parent;
    cRBNode* left;
    cRBNode* right;
};

// Red-black tree over keys that bring their own three-way comparison,
// TKey::Compare(stored, key): -1 when the stored key is smaller, 1 when greater, 0 when equal.
// Nodes come from a chunked pool; missing children and the root's parent are one sentinel node.
// The comparison may be tolerant (not a strict ordering): a search then finds the first equal key
// met on its path from the root.
template <typename TKey>
class cRBTree
{
public:
    using tNode = cRBNode<TKey>;

    explicit cRBTree(unsigned nodesPerChunk = 1024) : m_Pool(nodesPerChunk) { Reset(); }
    cRBTree(const cRBTree&) = delete;
    cRBTree& operator=(const cRBTree&) = delete;

    // Frees every node and leaves an empty tree.
    void Reset()
    {
        m_Pool.Clear();
        m_Nil.key = TKey{};
        m_Nil.colour = 1;
        m_Nil.parent = m_Nil.left = m_Nil.right = &m_Nil;
        m_Root = &m_Nil;
        m_Count = 0;
        m_LastInserted = nullptr;
    }

    unsigned GetCount() const { return m_Count; }
    bool IsEmpty() const { return m_Root == &m_Nil; }
    const tNode* GetNil() const { return &m_Nil; }
    tNode* GetRoot() { return m_Root; }
    tNode* GetLastInserted() { return m_LastInserted; }
    unsigned GetChunkCount() const { return m_Pool.GetChunkCount(); }

    // The node holding a key equal to the given one (inserted = false), or a new node holding a
    // copy of the key (inserted = true). Null, with the tree unchanged, when no node can be had.
    tNode* Insert(const TKey& key, bool& inserted)
    {
        inserted = false;
        tNode* parent = &m_Nil;
        tNode* cur = m_Root;
        int side = 0;
        while (cur != &m_Nil)
        {
            const int c = TKey::Compare(cur->key, key);
            if (c == 0)
            {
                m_LastInserted = cur;
                return cur;
            }
            parent = cur;
            side = c;
            cur = c > 0 ? cur->left : cur->right;
        }
        tNode* node = m_Pool.Allocate();
        if (!node)
            return nullptr;
        node->key = key;
        node->left = node->right = &m_Nil;
        node->parent = parent;
        if (parent == &m_Nil)
            m_Root = node;
        else if (side > 0)
            parent->left = node;
        else
            parent->right = node;
        ++m_Count;
        inserted = true;
        node->colour = 0;
        InsertFixup(node);
        m_LastInserted = node;
        return node;
    }

    // Unique insertion under a strict "before" predicate, as an ordered set does it: descend left
    // when the key is before the node's key, right otherwise; the key just before the insertion
    // point (the last node left by a right turn) decides. When that key is not before the new key
    // it stands for it (inserted = false); otherwise the new key is linked in. Null, with the tree
    // unchanged, when no node can be had.
    template <typename TBefore>
    tNode* InsertUnique(const TKey& key, TBefore before, bool& inserted)
    {
        inserted = false;
        tNode* parent = &m_Nil;
        tNode* predecessor = &m_Nil;
        bool goLeft = false;
        for (tNode* cur = m_Root; cur != &m_Nil;)
        {
            parent = cur;
            goLeft = before(key, cur->key);
            if (!goLeft)
                predecessor = cur;
            cur = goLeft ? cur->left : cur->right;
        }
        if (predecessor != &m_Nil && !before(predecessor->key, key))
            return predecessor;
        tNode* node = m_Pool.Allocate();
        if (!node)
            return nullptr;
        node->key = key;
        node->left = node->right = &m_Nil;
        node->parent = parent;
        if (parent == &m_Nil)
            m_Root = node;
        else if (goLeft)
            parent->left = node;
        else
            parent->right = node;
        ++m_Count;
        inserted = true;
        node->colour = 0;
        InsertFixup(node);
        m_LastInserted = node;
        return node;
    }

    // The node whose key compares equal, or the sentinel.
    tNode* Find(const TKey& key)
    {
        tNode* cur = m_Root;
        while (cur != &m_Nil)
        {
            const int c = TKey::Compare(cur->key, key);
            if (c == 0)
                return cur;
            cur = c > 0 ? cur->left : cur->right;
        }
        return cur;
    }

    // The leftmost (smallest) node, or the sentinel when the tree is empty.
    tNode* First()
    {
        tNode* cur = m_Root;
        if (cur == &m_Nil)
            return cur;
        while (cur->left != &m_Nil)
            cur = cur->left;
        return cur;
    }

    // In-order successor, or the sentinel after the last node.
    tNode* Next(tNode* node)
    {
        if (node->right != &m_Nil)
        {
            node = node->right;
            while (node->left != &m_Nil)
                node = node->left;
            return node;
        }
        tNode* p = node->parent;
        while (p != &m_Nil && node == p->right)
        {
            node = p;
            p = p->parent;
        }
        return p;
    }

    // Descends comparing only a projection of the keys (for instance the first vertex of an edge);
    // less(a, b) orders those projections. Returns the first node met whose projection equals the
    // probe's, or the sentinel.
    template <typename TLess>
    tNode* FindBy(const TKey& probe, TLess less)
    {
        tNode* cur = m_Root;
        while (cur != &m_Nil)
        {
            if (less(cur->key, probe))
                cur = cur->right;
            else if (less(probe, cur->key))
                cur = cur->left;
            else
                return cur;
        }
        return cur;
    }

    // Removes a node of this tree and returns it to the pool. With two children the in-order
    // successor is unlinked instead and its key moved into the node.
    void Erase(tNode* z)
    {
        if (z == &m_Nil || !z)
            return;
        tNode* y = (z->left == &m_Nil || z->right == &m_Nil) ? z : Successor(z);
        tNode* x = y->left != &m_Nil ? y->left : y->right;
        x->parent = y->parent;
        if (y->parent == &m_Nil)
            m_Root = x;
        else if (y == y->parent->left)
            y->parent->left = x;
        else
            y->parent->right = x;
        if (y != z)
        {
            z->key = y->key;
            if (m_LastInserted == y)
                m_LastInserted = z;
            else if (m_LastInserted == z)
                m_LastInserted = nullptr;
        }
        else if (m_LastInserted == z)
            m_LastInserted = nullptr;
        if (y->colour == 1)
            EraseFixup(x);
        m_Nil.parent = m_Nil.left = m_Nil.right = &m_Nil;
        m_Nil.colour = 1;
        m_Pool.Release(y);
        --m_Count;
    }

private:
    tNode* Successor(tNode* node)
    {
        node = node->right;
        while (node->left != &m_Nil)
            node = node->left;
        return node;
    }

    void RotateLeft(tNode* x)
    {
        tNode* y = x->right;
        x->right = y->left;
        if (y->left != &m_Nil)
            y->left->parent = x;
        y->parent = x->parent;
        if (x->parent == &m_Nil)
            m_Root = y;
        else if (x == x->parent->left)
            x->parent->left = y;
        else
            x->parent->right = y;
        y->left = x;
        x->parent = y;
    }

    void RotateRight(tNode* x)
    {
        tNode* y = x->left;
        x->left = y->right;
        if (y->right != &m_Nil)
            y->right->parent = x;
        y->parent = x->parent;
        if (x->parent == &m_Nil)
            m_Root = y;
        else if (x == x->parent->right)
            x->parent->right = y;
        else
            x->parent->left = y;
        y->right = x;
        x->parent = y;
    }

    void InsertFixup(tNode* z)
    {
        while (z->parent->colour == 0)
        {
            tNode* gp = z->parent->parent;
            if (z->parent == gp->left)
            {
                tNode* uncle = gp->right;
                if (uncle->colour == 0)
                {
                    z->parent->colour = 1;
                    uncle->colour = 1;
                    gp->colour = 0;
                    z = gp;
                }
                else
                {
                    if (z == z->parent->right)
                    {
                        z = z->parent;
                        RotateLeft(z);
                    }
                    z->parent->colour = 1;
                    z->parent->parent->colour = 0;
                    RotateRight(z->parent->parent);
                }
            }
            else
            {
                tNode* uncle = gp->left;
                if (uncle->colour == 0)
                {
                    z->parent->colour = 1;
                    uncle->colour = 1;
                    gp->colour = 0;
                    z = gp;
                }
                else
                {
                    if (z == z->parent->left)
                    {
                        z = z->parent;
                        RotateRight(z);
                    }
                    z->parent->colour = 1;
                    z->parent->parent->colour = 0;
                    RotateLeft(z->parent->parent);
                }
            }
        }
        m_Root->colour = 1;
    }

    void EraseFixup(tNode* x)
    {
        while (x != m_Root && x->colour == 1)
        {
            if (x == x->parent->left)
            {
                tNode* w = x->parent->right;
                if (w->colour == 0)
                {
                    w->colour = 1;
                    x->parent->colour = 0;
                    RotateLeft(x->parent);
                    w = x->parent->right;
                }
                if (w->left->colour == 1 && w->right->colour == 1)
                {
                    w->colour = 0;
                    x = x->parent;
                }
                else
                {
                    if (w->right->colour == 1)
                    {
                        w->left->colour = 1;
                        w->colour = 0;
                        RotateRight(w);
                        w = x->parent->right;
                    }
                    w->colour = x->parent->colour;
                    x->parent->colour = 1;
                    w->right->colour = 1;
                    RotateLeft(x->parent);
                    x = m_Root;
                }
            }
            else
            {
                tNode* w = x->parent->left;
                if (w->colour == 0)
                {
                    w->colour = 1;
                    x->parent->colour = 0;
                    RotateRight(x->parent);
                    w = x->parent->left;
                }
                if (w->right->colour == 1 && w->left->colour == 1)
                {
                    w->colour = 0;
                    x = x->parent;
                }
                else
                {
                    if (w->left->colour == 1)
                    {
                        w->right->colour = 1;
                        w->colour = 0;
                        RotateLeft(w);
                        w = x->parent->left;
                    }
                    w->colour = x->parent->colour;
                    x->parent->colour = 1;
                    w->left->colour = 1;
                    RotateRight(x->parent);
                    x = m_Root;
                }
            }
        }
        x->colour = 1;
    }

    tListChunkAllocator<tNode> m_Pool;
    unsigned m_Count = 0;
    tNode* m_Root = nullptr;
    tNode m_Nil{};
    tNode* m_LastInserted = nullptr;
};
