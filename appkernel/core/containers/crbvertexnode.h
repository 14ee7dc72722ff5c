#pragma once

#include <cfloat>

// Key of the welding position index: a vertex record and the tolerance it was inserted with.
// Two keys are equal when every coordinate lies within the inserted key's tolerance (a closed box,
// not a ball); a negative tolerance never compares equal, so it never welds.
template <typename TVertex>
struct cRBVertexNode
{
    TVertex* record = nullptr;
    float tolerance = FLT_EPSILON;

    static int Compare(const cRBVertexNode& stored, const cRBVertexNode& key)
    {
        const TVertex& n = *stored.record;
        const TVertex& k = *key.record;
        const float e = key.tolerance >= 0.0f ? key.tolerance : 0.0f;
        if (k.x - e > n.x)
            return -1;
        if (n.x > k.x + e)
            return 1;
        if (k.y - e > n.y)
            return -1;
        if (n.y > k.y + e)
            return 1;
        if (k.z - e > n.z)
            return -1;
        if (n.z > k.z + e)
            return 1;
        return key.tolerance >= 0.0f ? 0 : 1;
    }
};
