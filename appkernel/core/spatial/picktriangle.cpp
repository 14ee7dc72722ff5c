/*
 * Finds where the pick ray meets a mesh, either by descending an octree of cells or by running
 * through the triangles in order. Both searches filter out hidden triangles, and back-facing ones
 * always in the plain loop but on request in the tree, before one shared test. That test raises
 * the caller's best depth, so depth and hit record carry the current winner from one triangle to
 * the next.
 */
#include "appkernel/core/spatial/picktriangle.h"

#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/spatial/rayhitstriangle.h"

namespace
{
constexpr double CoordinateScale = 1000.0;
constexpr double CullMargin = 0.001;

// The product is rounded to float before it is widened, so corners carry float precision although
// later arithmetic on them is double.
tVector3d Scaled(const tVector3f& p)
{
    return tVector3d(double(float(p.x * CoordinateScale)), double(float(p.y * CoordinateScale)),
                     double(float(p.z * CoordinateScale)));
}

// Tests a square around the ray, not a circle, so some cells that miss are kept. With c.x = 5 and
// r = 3 the cell is dropped, since 5 - 3 - 0.001 is above 0. The radius is not transformed, so the
// pick transform must not enlarge lengths.
bool SphereMissesRay(const tInspectionNode& node, const tMatrix34d& pick)
{
    const tAlignedBBox<double>& box = node.cell.GetBox();
    const tVector3f centre(box.GetCenter());
    const tVector3d c = pick.TransformPoint(tVector3d(centre) * CoordinateScale);
    const double r = std::sqrt((box.GetCenter() - box.min).LengthSquared()) * CoordinateScale;
    return c.x + r + CullMargin < 0.0 || c.x - r - CullMargin > 0.0 || c.y + r + CullMargin < 0.0 ||
           c.y - r - CullMargin > 0.0;
}

// The face normal against the ray's direction, the third row of the pick transform.
bool FacesAway(const cMeshTriangle& t, const tMatrix34d& pick)
{
    return pick.At(2, 0) * t.normal.x + pick.At(2, 1) * t.normal.y + pick.At(2, 2) * t.normal.z < 0.0;
}

} // namespace

bool PickTriangle(cMeshTriangle& t, const tMatrix34d& pick, double& bestDepth, tVertex<float>& hit)
{
    const tVector3d corners[3] = {Scaled(t.corners[0]->GetPosition()), Scaled(t.corners[1]->GetPosition()),
                                  Scaled(t.corners[2]->GetPosition())};
    double u = 0.0, v = 0.0;
    if (!RayHitsTriangle(corners, pick, u, v))
        return false;
    const double uf = float(u), vf = float(v);
    const tVector3f h(corners[0] + (corners[1] - corners[0]) * uf + (corners[2] - corners[0]) * vf);
    const tVector3d hd(h);
    // Measured from the float-rounded point, so the depth belongs to exactly the position stored
    // in hit.
    const double depth = pick.At(2, 0) * hd.x + pick.At(2, 1) * hd.y + pick.At(2, 2) * hd.z + pick.At(2, 3);
    // The negated form refuses a NaN depth as well as an equal one.
    if (!(depth > bestDepth))
        return false;
    bestDepth = depth;
    hit.x = h.x;
    hit.y = h.y;
    hit.z = h.z;
    hit.nx = t.normal.x;
    hit.ny = t.normal.y;
    hit.nz = t.normal.z;
    return true;
}

void PickTriangleInBucketOcTree(const tInspectionNode* node, const tMatrix34d& pick, cMeshTriangle** triangle,
                                double& bestDepth, tVertex<float>& hit, bool frontFacingOnly)
{
    if (!node || SphereMissesRay(*node, pick))
        return;
    for (const tInspectionNode* child : node->children)
        if (child)
            PickTriangleInBucketOcTree(child, pick, triangle, bestDepth, hit, frontFacingOnly);
    for (const PointToTriangleComparator::cInspectionFace* face : node->bucket)
    {
        cMeshTriangle* t = face->triangle;
        if (!t || t->IsHidden() || (frontFacingOnly && FacesAway(*t, pick)))
            continue;
        // The test stands first so that depth and hit are updated even when triangle is null.
        if (PickTriangle(*t, pick, bestDepth, hit) && triangle)
            *triangle = t;
    }
}

void PickMeshTriangleByTriangle(cMesh& mesh, const tMatrix34d& pick, cMeshTriangle** triangle, double& bestDepth,
                                tVertex<float>& hit)
{
    const unsigned count = mesh.GetTriangleCount();
    for (unsigned i = 0; i < count; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (t->IsHidden() || FacesAway(*t, pick))
            continue;
        if (PickTriangle(*t, pick, bestDepth, hit) && triangle)
            *triangle = t;
    }
}
