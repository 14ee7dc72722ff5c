#include "subd/cage/cvertexpositionindex.h"

#include <cmath>

#include "subd/cage/csubdvertex.h"

bool stVertexPositionKey::Before(const stVertexPositionKey& a, const stVertexPositionKey& b)
{
    const float t = a.tolerance;
    if (a.x < b.x - t)
        return true;
    if (a.x > b.x + t)
        return false;
    if (a.y < b.y - t)
        return true;
    if (a.y > b.y + t)
        return false;
    return a.z < b.z - t;
}

cSubDVertex* cVertexPositionIndex::InsertOrFind(const stVertexPositionKey& key, bool& inserted)
{
    // A NaN coordinate compares neither before nor after anything: it would stand for the first
    // vertex the search meets and break the tree's order for every later key.
    const tVertex<float>& p = key.vertex->m_point;
    inserted = false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(key.tolerance))
        return nullptr;
    stVertexPositionKey indexed = key;
    indexed.x = p.x;
    indexed.y = p.y;
    indexed.z = p.z;
    auto* node = m_tree.InsertUnique(indexed, stVertexPositionKey::Before, inserted);
    return node ? node->key.vertex : nullptr;
}
