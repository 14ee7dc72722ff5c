/*
 * Casts a pick ray in two steps that share one scaled coordinate system. The first turns a view
 * pixel into a world-to-ray matrix; the second moves each visible triangle into world space,
 * intersects it and keeps the hit with the greatest depth. That depth passes in and out through
 * the caller, so several meshes can compete for one pixel if they use the same ray frame.
 */
#include "pagegeometry/selection/meshraypick.h"

#include <numbers>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/rayhitstriangle.h"

namespace
{

// PickFrontTriangle scales the corners with a literal 1000.0f, so both factors must change
// together.
constexpr double kCoordinateScale = 1000.0;

} // namespace

tMatrix34d BuildPickRayFrame(const cZDWTransformation& view, std::int32_t x, std::int32_t y)
{
    tMatrix34d rotation;
    view.GetMatrix(rotation);
    rotation.Invert();
    rotation.RotateAroundAxisX(std::numbers::pi);
    const tVector3d direction = rotation.GetAxisZ();
    tVector3d origin;
    view.ScreenToWorld(x, y, origin);
    tMatrix34d frame;
    BuildFrameFromDirection(frame, origin, direction, tVector3f(GetLeastAlignedAxisVector(direction)));
    frame.Invert();
    // Scaling only the translation is enough: if q = R*p + t, then 1000q = R*(1000p) + 1000t, so
    // the rotation stays as it is.
    frame.SetTranslation(frame.GetTranslation() * kCoordinateScale);
    return frame;
}

cMeshTriangle* PickFrontTriangle(cMesh& mesh, const tMatrix34d& placement, const tMatrix34d& rayFrame,
                                 double& bestDepth, const tClipTest& clip)
{
    if (!mesh.GetTriangleContainer())
        return nullptr;
    cMeshTriangle* best = nullptr;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        if (t.IsHidden())
            continue;
        tVector3d p[3];
        for (int k = 0; k < 3; ++k)
        {
            const tVector3f placed = placement.TransformPoint(t.corners[k]->GetPosition());
            p[k] = tVector3d(tVector3f(placed.x * 1000.0f, placed.y * 1000.0f, placed.z * 1000.0f));
        }
        double u = 0.0, v = 0.0;
        if (!RayHitsTriangle(p, rayFrame, u, v))
            continue;
        const double uf = float(u), vf = float(v);
        const tVector3d hit(tVector3f(p[0] + (p[1] - p[0]) * uf + (p[2] - p[0]) * vf));
        const double depth = float(rayFrame.At(2, 0) * hit.x + rayFrame.At(2, 1) * hit.y + rayFrame.At(2, 2) * hit.z +
                                   rayFrame.At(2, 3));
        // The clip test runs only for a hit that would win, and gets unscaled world coordinates:
        // 2500 goes in as 2.5.
        if (depth > bestDepth && !(clip && clip(hit * (1.0 / kCoordinateScale))))
        {
            bestDepth = depth;
            best = &t;
        }
    }
    return best;
}
