/*
 * Finds where a view ray meets a mesh by testing the triangles in parallel and keeping the hit
 * nearest the viewer. Each range of triangles writes only to its own slot, so the workers need no
 * lock. The slots are then merged into the caller's best hit, which lets several meshes be tried
 * one after another with the same variable.
 */
#include "zdforsw/pages/aligntocad/raypicking.h"

#include <vector>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/spatial/rayhitstriangle.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

void PickMeshAlongRay(const cMesh& mesh, const tMatrix34d& placement, const stPickRay& ray, bool scan,
                      bool keepTriangle, stRayHit& best)
{
    const unsigned n = mesh.GetTriangleCount();
    if (n == 0)
        return;
    const cTriangleChunkView triangles(*const_cast<cMesh&>(mesh).GetTriangleContainer());
    const bool placed = !placement.IsIdentity(0.0);
    std::vector<stRayHit> ranges(ProcessorCount);
    ParallelForRanges(n, ProcessorCount, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        stRayHit& local = ranges[k];
        for (std::uint32_t i = begin; i < end; ++i)
        {
            cMeshTriangle& t = triangles[i];
            if (scan && (t.IsHidden() || tVector3d(t.normal).Dot(ray.towardsViewer) < 0.0))
                continue;
            tVector3d p[3];
            for (int c = 0; c < 3; ++c)
            {
                const tVector3d corner(t.corners[c]->GetPosition());
                // The placement applies in metres, before the scaling: a corner at 0.025 becomes
                // 25.
                p[c] = (placed ? placement.TransformPoint(corner) : corner) * kMillimetresPerMetre;
            }
            double u = 0, v = 0;
            if (!RayHitsTriangle(p, ray.rayMillimetres, u, v))
                continue;
            const tVector3f hit(p[0] + (p[1] - p[0]) * u + (p[2] - p[0]) * v);
            const double depth = ray.rayMillimetres.TransformPoint(tVector3d(hit)).z;
            if (depth > local.depth)
                local = {depth, hit, t.normal, keepTriangle ? &t : nullptr, scan, true};
        }
    });
    // The strict comparison here and in the loop, with slots visited in ascending order, keeps the
    // earlier hit on a tie.
    for (const stRayHit& range : ranges)
        if (range.hit && range.depth > best.depth)
            best = range;
}
