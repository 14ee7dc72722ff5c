#pragma once
// The index of cage vertex positions used while vertex merging is on: an ordered set of
// (vertex, tolerance) keys in which keys whose coordinates all lie within the tolerance of each
// other count as one. Each key holds its vertex's position as it was indexed (the search then
// stays inside the tree's nodes), so indexed vertices must keep their positions and stay in the
// cage while the index is in use. The equivalence is a box test and is
// not transitive: which of several nearby vertices a new one merges with depends on the order of
// insertion and on where the search ends, exactly as an ordered set's unique insertion decides it.

#include "appkernel/core/containers/crbtree.h"

class cSubDVertex;

struct stVertexPositionKey
{
    cSubDVertex* vertex = nullptr;
    float tolerance = 0.0f;
    // Filled in by the index from the vertex.
    float x = 0.0f, y = 0.0f, z = 0.0f;

    // a before b in single precision, with the tolerance of a, axis by axis (x, then y, then z).
    static bool Before(const stVertexPositionKey& a, const stVertexPositionKey& b);
};

class cVertexPositionIndex
{
public:
    // The vertex standing for the key: the key's own vertex when it was inserted, or the vertex of
    // an equivalent key already in the index. Null, with nothing inserted, for a key whose
    // position or tolerance is not finite or when no tree node can be had.
    cSubDVertex* InsertOrFind(const stVertexPositionKey& key, bool& inserted);
    void Clear() { m_tree.Reset(); }
    unsigned GetCount() const { return m_tree.GetCount(); }

private:
    cRBTree<stVertexPositionKey> m_tree;
};
