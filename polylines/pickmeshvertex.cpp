/*
 * Two picks on a mesh: one casts a ray along the view's depth and keeps the hit with the largest
 * depth, the other finds the middle of the visible vertices inside a view window. Both split their
 * container into ranges, let each range gather into its own record in parallel, and merge the
 * records serially afterwards. Coordinates are taken relative to an offset before the view is
 * applied, and results come back with that offset included.
 */
#include "polylines/pickmeshvertex.h"

#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/spatial/rayhitstriangle.h"
#include "appkernel/core/system/splitrangebyprocessors.h"

namespace
{
tVertex<float> NoHitRecord()
{
    tVertex<float> v(FLT_MAX, 0.0f, 0.0f);
    v.flags = tVertex<float>::FlagInvalid;
    return v;
}

// One range's share of the work and its own best hit, so the parallel loop needs no lock.
struct stPickRange
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    tVertex<float> best = NoHitRecord();
    float bestDepth = -FLT_MAX;
    cMeshTriangle* bestTriangle = nullptr;
};

// The ray test takes corners scaled by this, as every pick on a scan gives them.
constexpr double kCoordinateScale = 1000.0;
} // namespace

tVertex<float>& PickMeshVertex(tVertex<float>& result, cMesh& mesh, float px, float py, const tMatrix34d& view,
                               const tVector3f& offset, double, double, bool culling, cMeshTriangle** triangleOut)
{
    result = NoHitRecord();
    tMatrix34d normalView = view;
    normalView.SetTranslation(0.0, 0.0, 0.0);
    tMatrix34d pointView = view;
    {
        // R(p - offset) + t equals Rp + (t - R offset), so moving the translation once spares
        // subtracting the offset from every point. With no rotation, offset x 5 and translation x
        // 2 give -3, and a point at x 5 lands on 2.
        const tVector3d ro = view.RotateVector(tVector3d(offset));
        const tVector3f roundedRo(ro.x, ro.y, ro.z);
        pointView.SetTranslation(view.e[3] - roundedRo.x, view.e[7] - roundedRo.y, view.e[11] - roundedRo.z);
    }
    // The ray through (px, py) along the view's depth, in the scaled coordinates of the ray test.
    tMatrix34d ray = pointView;
    // Only the translation is scaled, because the corners already carry the factor: R(1000w) +
    // 1000t = 1000(Rw + t). Subtracting px and py first puts the picked position at x = y = 0.
    ray.SetTranslation((pointView.e[3] - px) * kCoordinateScale, (pointView.e[7] - py) * kCoordinateScale,
                       pointView.e[11] * kCoordinateScale);
    const tMatrix34d& placement = mesh.GetPlacement();
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());

    std::vector<stPickRange> ranges = SplitRangeByProcessors<stPickRange>(triangles.GetCount());
    ParallelForEachRange(ranges, [&](stPickRange& r) {
        for (std::uint32_t i = r.begin; i < r.end; ++i)
        {
            cMeshTriangle& t = triangles[i];
            if (t.IsHidden())
                continue;
            if (culling && static_cast<float>(normalView.RotateVector(tVector3d(t.normal)).z) < 0.0f)
                continue;
            tVector3f w[3];
            tVector3d scaled[3];
            for (int k = 0; k < 3; ++k)
            {
                w[k] = placement.TransformPoint(t.corners[k]->GetPosition());
                scaled[k] = tVector3d(w[k]) * kCoordinateScale;
            }
            double beta = 0.0, gamma = 0.0;
            if (!RayHitsTriangle(scaled, ray, beta, gamma))
                continue;
            // The weights apply to the unscaled corners, so the hit needs no scaling back. Weights
            // 0.25 and 0.5 leave 0.25 for the first corner.
            const double fb = static_cast<float>(beta), fg = static_cast<float>(gamma);
            const tVector3f hit(double(w[0].x) + fb * (double(w[1].x) - w[0].x) + fg * (double(w[2].x) - w[0].x),
                                double(w[0].y) + fb * (double(w[1].y) - w[0].y) + fg * (double(w[2].y) - w[0].y),
                                double(w[0].z) + fb * (double(w[1].z) - w[0].z) + fg * (double(w[2].z) - w[0].z));
            const float depth = pointView.TransformPoint(hit).z;
            // Larger z wins; on a tie the earlier triangle of the range stays.
            if (depth > r.bestDepth)
            {
                r.bestDepth = depth;
                r.best.SetPosition(hit);
                r.best.SetNormal(t.normal);
                // The index is that of the triangle's first corner, whichever corner lies nearest
                // the hit.
                r.best.index = t.corners[0]->index;
                r.bestTriangle = &t;
            }
        }
    });

    float bestDepth = -FLT_MAX;
    for (const stPickRange& r : ranges)
    {
        if (r.bestDepth != -FLT_MAX && r.bestDepth > bestDepth)
        {
            bestDepth = r.bestDepth;
            result = r.best;
            // Written only on a hit; after a miss the caller's pointer keeps its old value.
            if (triangleOut)
                *triangleOut = r.bestTriangle;
        }
    }
    // Range records start out invalid, so the flag is settled here from x, for hit and miss alike.
    if (IsUndefinedFloat(result.x))
        result.flags |= tVertex<float>::FlagInvalid;
    else
        result.flags &= ~tVertex<float>::FlagInvalid;
    return result;
}

tVector3f& PickMeshPoint(tVector3f& result, cMesh& mesh, const tMatrix34d& view, const tVector3f& offset,
                         float halfWidth, float halfHeight, int rangeCount)
{
    result = tVector3f();
    const cVertexChunkView vertices(*mesh.GetVertexContainer());
    const std::uint32_t parts = rangeCount > 8 ? static_cast<std::uint32_t>(rangeCount) : 8u;
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(vertices.GetCount(), parts);
    ParallelForEachRange(ranges, [&](stRangeBox& r) {
        for (std::uint32_t i = r.begin; i < r.end; ++i)
        {
            const tVertex<float>& v = vertices[i];
            if (!v.IsVisible())
                continue;
            const tVector3f d = v.GetPosition() - offset;
            const tVector3f q = view.TransformPoint(d);
            // The window's borders count as inside, and depth is not limited.
            if (q.x >= -halfWidth && q.x <= halfWidth && q.y >= -halfHeight && q.y <= halfHeight)
                r.box.AddPoint(q);
        }
    });
    tAlignedBBox<float> box;
    for (const stRangeBox& r : ranges)
        box.AddBox(r.box);
    if (!box.IsValid())
    {
        result.x = FLT_MAX;
        return result;
    }
    // The middle of the box, not a mean or a vertex: depths 2, 3 and 10 give 6.
    const tVector3f centre = box.GetCenter();
    const tVector3d back = view.TransformPointInverse(tVector3d(centre));
    result.Set(back.x + offset.x, back.y + offset.y, back.z + offset.z);
    return result;
}
