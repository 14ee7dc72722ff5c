/*
 * Tests points against an oriented box and writes the result into one flag bit per point. Both
 * passes compose the point-to-box transformation once, before the parallel loop, and the ranges
 * then share that test read-only.
 */
#include "scene/clippingboxinside.h"

#include <cmath>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"

cClippingBoxInside::cClippingBoxInside(const stClippingBox& box, const tMatrix34d& placement)
    : m_Half{box.halfExtents[0], box.halfExtents[1], box.halfExtents[2]}
{
    // The product applies the placement first, then the inverse frame. With a frame shifted by 10
    // along x and a placement shifted by 4, a point at x = 7 goes to 11 and then to 1 in box
    // coordinates.
    tMatrix34d inverse = box.frame;
    inverse.Invert();
    m_ToBox = inverse * placement;
}

bool cClippingBoxInside::Contains(const tVertex<float>& v) const
{
    const tVector3f q = m_ToBox.TransformPoint(tVector3f(v.x, v.y, v.z));
    // A NaN coordinate fails the comparison, so such a point counts as outside.
    return std::fabs(double(q.x)) <= m_Half[0] && std::fabs(double(q.y)) <= m_Half[1] &&
           std::fabs(double(q.z)) <= m_Half[2];
}

void MarkVerticesInClippingBox(cMesh& mesh, const stClippingBox& box)
{
    const cClippingBoxInside inside(box, mesh.GetPlacement());
    const cVertexChunkView vertices(*mesh.GetVertexContainer());
    constexpr std::uint32_t mark = tVertex<float>::FlagMark;
    ParallelForRanges(vertices.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = vertices[i];
            v.flags = inside.Contains(v) ? v.flags | mark : v.flags & ~mark;
        }
    });
}

void ClassifyPointsInClippingBox(cVectorPointCloud& cloud, const stClippingBox& box, bool keepInside, bool toMark)
{
    const cClippingBoxInside inside(box, cloud.m_matPlacement);
    const std::uint32_t bit = toMark ? tVertex<float>::FlagMark : tVertex<float>::FlagSelected;
    tVertex<float>* points = cloud.m_Points.data();
    ParallelForRanges(cloud.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& p = points[i];
            // Comparing the two booleans covers both modes: with keepInside false, an outside
            // point gives false == false and receives the bit, while an inside point loses it. The
            // other flag bits stay as they were.
            p.flags = inside.Contains(p) == keepInside ? p.flags | bit : p.flags & ~bit;
        }
    });
}
