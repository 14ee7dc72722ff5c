#pragma once
// Equality of two meshes as a reader builds them, for the round-trip fuzz targets: the same
// triangles in the same order, corner by corner at the same positions (NaN equal to NaN), and the
// same corners shared between triangles.
#include <cmath>
#include <unordered_map>

#include "appkernel/core/mesh/cmesh.h"

inline bool SamePosition(const tVertex<float>& a, const tVertex<float>& b)
{
    auto same = [](float u, float v) { return u == v || (std::isnan(u) && std::isnan(v)); };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

inline bool SameTriangles(const cMesh& a, const cMesh& b)
{
    if (a.GetTriangleCount() != b.GetTriangleCount())
        return false;
    // Each corner record of a stands for exactly one of b, in both directions.
    std::unordered_map<const tVertex<float>*, const tVertex<float>*> forward, backward;
    for (unsigned i = 0; i < a.GetTriangleCount(); ++i)
    {
        for (int k = 0; k < 3; ++k)
        {
            const tVertex<float>* u = a.GetTriangle(i)->corners[k];
            const tVertex<float>* v = b.GetTriangle(i)->corners[k];
            if (!SamePosition(*u, *v))
                return false;
            if (forward.try_emplace(u, v).first->second != v || backward.try_emplace(v, u).first->second != u)
                return false;
        }
    }
    return true;
}
