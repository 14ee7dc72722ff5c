/*
 * Lets an octree sampler thin the marks on the cloud, then counts the vertices that still take
 * part, so the result reflects the final flags.
 */
#include "fitting/evaluation/thinmarkedvertices.h"

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/spatial/cvertexsamplingoctree.h"

unsigned ThinMarkedVertices(cPointCloud& cloud, unsigned maxPoints)
{
    cVertexSamplingOcTree sampling;
    sampling.SampleMarkedVertices(&cloud, maxPoints);
    sampling.Clear();
    unsigned kept = 0;
    for (unsigned i = 0; i < cloud.GetVertexCount(); ++i)
        kept += TakesPart(*cloud.GetVertex(i));
    return kept;
}
