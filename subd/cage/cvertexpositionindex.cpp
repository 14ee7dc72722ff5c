#include "subd/cage/cvertexpositionindex.h"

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
    auto* node = m_tree.InsertUnique(key, stVertexPositionKey::Before, inserted);
    return node ? node->key.vertex : nullptr;
}
