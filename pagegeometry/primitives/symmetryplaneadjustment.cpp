/*
 * Reads a symmetry plane as a frame, adjusts or drags that frame, and writes it back through
 * PlaceSymmetryPlane, the one function here that changes its argument; the rest answer new values.
 */
#include "pagegeometry/primitives/symmetryplaneadjustment.h"

#include <cmath>

#include "polylines/geometryutilities.h"
#include "primitives/shapes/stcplane.h"

namespace
{
constexpr double kRigidTolerance = 0.001;
constexpr double kFullStrength = 100.0;
} // namespace

tMatrix34d SymmetryPlaneFrame(const ST_CPlane& plane)
{
    const cPlane& p = plane.GetPlane();
    tMatrix34d frame;
    BuildLocalFrame(frame, p.origin, p.normal, p.GetYDirection());
    return frame;
}

tMatrix34d AdjustSymmetryFrame(const tMatrix34d& base, double rotationX, double rotationY, double rotationZ,
                               double offset)
{
    tMatrix34d frame = base;
    // The offset comes first, while Z is still the normal of base; after the turns it would follow
    // the tilted normal.
    frame.TranslateBy(0.0, 0.0, offset);
    frame.RotateAroundAxisZ(rotationZ);
    frame.RotateAroundAxisY(rotationY);
    frame.RotateAroundAxisX(rotationX);
    return frame;
}

void PlaceSymmetryPlane(ST_CPlane& plane, const tMatrix34d& frame)
{
    const cPlane& p = plane.GetPlane();
    plane.Set(frame.GetAxisZ(), frame.GetTranslation(), frame.GetAxisX(), p.width, p.height);
}

tVector3d ScaleDragStep(const tVector3d& step, std::int32_t strength, bool alongAxis)
{
    tVector3d d = step;
    // A zero step has no direction and stays zero. Otherwise strength 50 turns a step of length 4
    // into 0.5, or into 2 along an axis.
    if (!alongAxis && d.Length() > 0.0)
        d.Normalize();
    return d.Scale(double(strength) / kFullStrength);
}

// A mirroring step, determinant -1, passes too; a NaN fails.
bool IsRigidStep(const tMatrix34d& step) { return std::abs(std::abs(step.Determinant()) - 1.0) < kRigidTolerance; }

tMatrix34d RotationStepAbout(const tMatrix34d& before, const tMatrix34d& after, const tVector3d& centre)
{
    tMatrix34d inverse = before;
    inverse.SetTranslation(0.0, 0.0, 0.0);
    inverse.Invert();
    tMatrix34d turn = after;
    turn.SetTranslation(0.0, 0.0, 0.0);
    turn = turn * inverse;
    // This translation makes centre the fixed point: the step maps it to itself.
    turn.SetTranslation(centre - turn.RotateVector(centre));
    return turn;
}
