#include "subd/cage/cvertexpositionindex.h"

#include <cmath>

#include "subd/cage/csubdvertex.h"

bool stVertexPositionKey::Before(const stVertexPositionKey& a, const stVertexPositionKey& b)
{
    const float t = a.tolerance;
    const tVertex<float>& p = a.vertex->m_point;
    const tVertex<float>& q = b.vertex->m_point;
    if (p.x < q.x - t)
        return true;
    if (p.x > q.x + t)
        return false;
    if (p.y < q.y - t)
        return true;
    if (p.y > q.y + t)
        return false;
    return p.z < q.z - t;
}

cSubDVertex* cVertexPositionIndex::InsertOrFind(const stVertexPositionKey& key, bool& inserted)
{
    // A NaN coordinate compares neither before nor after anything: it would stand for the first
    // vertex the search meets and break the tree's order for every later key.
    const tVertex<float>& p = key.vertex->m_point;
    inserted = false;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z) || !std::isfinite(key.tolerance))
        return nullptr;
    auto* node = m_tree.InsertUnique(key, stVertexPositionKey::Before, inserted);
    return node ? node->key.vertex : nullptr;
}
