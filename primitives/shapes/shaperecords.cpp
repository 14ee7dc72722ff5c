/*
 * Moves shape records by a matrix, computes their boxes and builds frames that lay a shape's axis
 * on a world axis. Cylinder and cone boxes share one routine for two discs, and SetAxisFrame takes
 * its rotation from SetRotationWithRow.
 */
#include "primitives/shapes/shaperecords.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "primitives/shapes/shapeutilities.h"

void TransformRecord(tSphere<double>& sphere, const tMatrix34d& m) { sphere.centre = m.TransformPoint(sphere.centre); }

// Radius and length are not touched, so a matrix with scale would leave them out of step with the
// moved point.
void TransformRecord(tCylinder<double>& cylinder, const tMatrix34d& m)
{
    cylinder.axisPoint = m.TransformPoint(cylinder.axisPoint);
    cylinder.direction = m.RotateVector(cylinder.direction);
}

void TransformRecord(tCone<double>& cone, const tMatrix34d& m)
{
    cone.apex = m.TransformPoint(cone.apex);
    cone.direction = m.RotateVector(cone.direction);
}

tAlignedBBox<float> GetRecordBox(const tSphere<double>& sphere)
{
    const tVector3d r(sphere.radius, sphere.radius, sphere.radius);
    tAlignedBBox<float> box;
    box.Reset();
    box.AddDoublePoint(sphere.centre - r);
    box.AddDoublePoint(sphere.centre + r);
    return box;
}

namespace
{
// The box of two discs about one axis direction, with their own radii.
tAlignedBBox<float> DiscsBox(const tVector3d& d, const tVector3d& a, double ra, const tVector3d& b, double rb)
{
    const double da[3] = {d.x, d.y, d.z}, pa[3] = {a.x, a.y, a.z}, pb[3] = {b.x, b.y, b.z};
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i)
    {
        // Reach of a unit-radius disc along axis i: for d = (0.6, 0, 0.8) it is 0.8 in x, 1 in y
        // and 0.6 in z. The max guards the root when rounding makes a component slightly longer
        // than 1.
        const double e = std::sqrt(std::max(0.0, 1.0 - da[i] * da[i]));
        lo[i] = std::min(pa[i] - e * ra, pb[i] - e * rb);
        hi[i] = std::max(pa[i] + e * ra, pb[i] + e * rb);
    }
    tAlignedBBox<float> box;
    box.Reset();
    box.AddDoublePoint(tVector3d(lo[0], lo[1], lo[2]));
    box.AddDoublePoint(tVector3d(hi[0], hi[1], hi[2]));
    return box;
}
} // namespace

tAlignedBBox<float> GetRecordBox(const tCylinder<double>& cylinder)
{
    return DiscsBox(cylinder.direction, cylinder.axisPoint, cylinder.radius, cylinder.GetEndPoint(), cylinder.radius);
}

tAlignedBBox<float> GetRecordBox(const tCone<double>& cone)
{
    return DiscsBox(cone.direction, cone.GetNearCentre(), cone.GetNearRadius(), cone.GetFarCentre(),
                    cone.GetFarRadius());
}

void SetAxisFrame(tMatrix34d& out, const tVector3d& d, const tVector3d& point, int axis, bool flip, bool halfTurn)
{
    // Set before the range check, so an axis outside 0 to 2 yields the identity.
    out.SetIdentity();
    if (axis < 0 || axis > 2)
        return;
    tVector3f e;
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = 1.0f;
    const tVector3f df(d);
    bool reversed;
    // A direction already on the axis overrides flip: for axis 2, (0, 0, 1) gives row (0, 0, -1)
    // whatever flip says, while (1, 0, 0) follows flip.
    if (NearlySameDirection(e, df))
        reversed = true;
    else if (NearlySameDirection(-e, df))
        reversed = false;
    else
        reversed = flip;
    SetRotationWithRow(out, axis, reversed ? tVector3d(-df.x, -df.y, -df.z) : tVector3d(df));
    if (halfTurn && reversed)
        out.RotateAxisAngle(std::numbers::pi, out.GetAxisZ());
    // Needs the finished rotation, so it comes after the half turn. For axis 2 and a rotated point
    // (3, 4, 5) the translation is (-3, -4, 0), which puts the point at (0, 0, 5).
    tVector3d t = -out.RotateVector(point);
    (axis == 0 ? t.x : axis == 1 ? t.y : t.z) = 0.0;
    out.SetTranslation(t);
}
