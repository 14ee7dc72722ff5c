/*
 * Cuts a cloud's octree with a slab around a plane and gathers the points inside it as one
 * polyline. The entry function prepares the matrices and a list of cells; worker threads then take
 * cells one at a time, and SectionCell descends each, leaving its hits in that cell's own output.
 * A serial pass joins the outputs, so the result does not depend on thread timing.
 */
#include "appkernel/core/pointcloud/pointcloudsection.h"

#include <atomic>
#include <cfloat>
#include <cmath>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

namespace
{

struct stSectionContext
{
    tMatrix34d G;         // world to plane
    tMatrix34d F;         // plane to world
    tMatrix34d placement; // cloud to world
    tMatrix34d M;         // cloud to plane
    float c;
};

void SectionCell(const stPointBucketOcTreeNode* cell, const stSectionContext& s, std::vector<tVector3f>& out)
{
    const tVector3d& centre = cell->cell.GetCentre();
    const tVector3f local(centre.x, centre.y, centre.z);
    const tVector3f world = s.placement.TransformPoint(local);
    const tVector3d plane = s.G.TransformPoint(tVector3d(world));
    const float z = static_cast<float>(plane.z);
    // Half the cube's diagonal, the radius of the sphere around the cell. With size 2 and s.c =
    // 0.1, h is about 1.73 and cells are dropped beyond about 1.83 on either side. h stays in
    // cloud units, so the cull relies on a placement that keeps lengths.
    const double h = std::sqrt(3.0) * (cell->size * 0.5);
    if (z - h - s.c > FLT_EPSILON || -FLT_EPSILON > z + h + s.c)
        return;
    for (const stPointBucketOcTreeNode* child : cell->children)
        if (child)
            SectionCell(child, s, out);
    // Every bucket point is tested on its own: a hidden representative says nothing about the
    // other points of its cell.
    for (const tVertex<float>* p : cell->bucket)
    {
        // One comparison tests all three flags: the mark must be set and the other two clear,
        // while flags outside the mask are ignored.
        if ((p->flags & (tVertex<float>::FlagMark | tVertex<float>::FlagInvalid | tVertex<float>::FlagHidden)) !=
            tVertex<float>::FlagMark)
            continue;
        const tVector3f q = s.M.TransformPoint(tVector3f(p->x, p->y, p->z));
        if (std::fabs(q.z) > s.c)
            continue;
        out.push_back(s.F.TransformPoint(tVector3f(q.x, q.y, 0.0f)));
    }
}

} // namespace

void SectionPointCloudByPlane(const cVectorPointCloud& cloud, const cPointCloudTree& tree, const tMatrix34d& frame,
                              tFramePolylineCollection& collection, float captureDistance)
{
    stSectionContext s;
    s.F = frame;
    s.G = frame;
    s.G.Invert();
    if (cloud.GetCount() == 0)
        return;
    const std::uint32_t target = collection.GetSize();
    collection.Add(tFramePolyline<tVertex<float>>());

    std::vector<stPointBucketOcTreeNode*> cells;
    if (stPointBucketOcTreeNode* root = tree.GetOctree().GetRoot())
    {
        if (root->IsLeaf())
            cells.push_back(root);
        else
            for (stPointBucketOcTreeNode* child : root->children)
                if (child)
                    tPointCloudOcTree::CollectNodes(child, 1, cells);
    }
    s.placement = cloud.m_matPlacement;
    // Applies right to left: the placement first, then G.
    s.M = s.G.Multiply(s.placement);
    s.c = captureDistance;

    std::vector<std::vector<tVector3f>> outputs(cells.size());
    // A shared counter hands out the next cell, since cells can differ widely in work and fixed
    // shares could leave threads idle.
    std::atomic<std::size_t> next{0};
    ParallelForRanges(ProcessorCount, ProcessorCount, [&](std::uint32_t, std::uint32_t, std::uint32_t) {
        for (std::size_t i = next.fetch_add(1); i < cells.size(); i = next.fetch_add(1))
            SectionCell(cells[i], s, outputs[i]);
    });

    tFramePolyline<tVertex<float>>& section = collection[target];
    for (const std::vector<tVector3f>& points : outputs)
        for (const tVector3f& p : points)
            section.AddPoint3f(p);
    section.SetFrame(frame);
    section.flag = 1;
}
