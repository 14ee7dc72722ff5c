/*
 * Turns a view pixel into a pick frame and finds the scan triangle hit nearest the viewer. The
 * frame is built in metres and rescaled for the pick, and one best depth and one hit record are
 * passed through all the meshes, so their results compete with each other.
 */
#include "pagegeometry/sketch3d/scanpick.h"

#include <cfloat>
#include <numbers>

#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/spatial/picktriangle.h"
#include "fitting/evaluation/cpointevaluator.h"

namespace
{
constexpr double Millimetres = 1000.0;
}

tMatrix34d BuildScanPickTransform(const tMatrix34d& view, const tVector3d& origin)
{
    tMatrix34d screen = view;
    screen.Invert();
    // The inverse view frame looks into the scene; turned half about its x it looks at the viewer.
    screen.RotateAroundAxisX(std::numbers::pi);
    const tVector3d direction = screen.GetAxisZ();
    // The world axis least parallel to the view direction is the hint, since a hint along the
    // direction itself would leave the other two axes undetermined.
    const int axis = GetLeastAlignedAxis(direction);
    const tVector3f hint(axis == 0 ? 1.0f : 0.0f, axis == 1 ? 1.0f : 0.0f, axis == 2 ? 1.0f : 0.0f);
    tMatrix34d frame;
    BuildFrameFromDirection(frame, origin, direction, hint);
    frame.Invert();
    return frame;
}

tVertex<float> PickOnScanMeshes(const std::vector<stScanPickMesh>& meshes, const tMatrix34d& pickTransform,
                                cMeshTriangle** triangle)
{
    tVertex<float> hit;
    // x keeps FLT_MAX until a triangle is hit, so it doubles as the miss marker tested after the
    // loop.
    hit.x = FLT_MAX;
    tMatrix34d scaled = pickTransform;
    // Only the translation column is scaled, because a rotation carries no unit.
    for (int r = 0; r < 3; ++r)
        scaled.At(r, 3) *= Millimetres;
    double bestDepth = -FLT_MAX;
    for (const stScanPickMesh& target : meshes)
    {
        if (target.evaluator)
            PickTriangleInBucketOcTree(target.evaluator->GetTree().GetOctree().GetRoot(), scaled, triangle, bestDepth,
                                       hit);
        else if (target.mesh)
            PickMeshTriangleByTriangle(*target.mesh, scaled, triangle, bestDepth, hit);
    }
    if (hit.x == FLT_MAX)
    {
        hit.flags |= tVertex<float>::FlagInvalid;
        return hit;
    }
    hit.flags &= ~tVertex<float>::FlagInvalid;
    hit.x = float(hit.x / Millimetres);
    hit.y = float(hit.y / Millimetres);
    hit.z = float(hit.z / Millimetres);
    return hit;
}
