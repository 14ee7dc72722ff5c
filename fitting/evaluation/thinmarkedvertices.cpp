#include "fitting/evaluation/thinmarkedvertices.h"

#include <cstdint>

#include "appkernel/core/pointcloud/cpointcloud.h"

unsigned ThinMarkedVertices(cPointCloud& cloud, unsigned maxPoints)
{
    const unsigned n = cloud.GetVertexCount();
    std::uint64_t marked = 0;
    for (unsigned i = 0; i < n; ++i)
        marked += TakesPart(*cloud.GetVertex(i));
    if (marked <= maxPoints)
        return static_cast<unsigned>(marked);
    // The j-th marked vertex stays when floor(j * maxPoints / marked) steps up at it.
    std::uint64_t j = 0;
    unsigned kept = 0;
    for (unsigned i = 0; i < n; ++i)
    {
        tVertex<float>& v = *cloud.GetVertex(i);
        if (!TakesPart(v))
            continue;
        const bool keep = (j + 1) * maxPoints / marked > j * maxPoints / marked;
        ++j;
        if (keep)
            ++kept;
        else
            v.ClearMark();
    }
    return kept;
}
