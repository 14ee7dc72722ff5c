/*
 * Cuts a mesh with a fan of half-planes about an axis and hands the collected sections to the
 * target as the input for one curve. ResolveArc supplies the axis, the centre and three points of
 * the arc to cover; these give the base frame and the angle of the fan. Each cut frame is the base
 * turned about the axis, and its sections are mapped into the base frame and gathered in one list.
 * CreateSectionCurve then builds the curve from that list.
 */
#include "sketch/profiles/revolvedsectionprofile.h"

#include <cfloat>
#include <cmath>

#include "fitting/ccirclefit.h"
#include "fitting/sectionplanefitting.h"
#include "polylines/cmeshplanesection.h"

using namespace sectionprofiles;

namespace
{
struct stArc
{
    tVector3d axis, centre, start, end, middle;
};

// Axis, centre and the arc the points cover, fitted where the parameters leave them open.
bool ResolveArc(cFitContainer& container, const tSectionProfileParams& params, stArc& arc)
{
    cCircleFit circle(container.GetPoints());
    double radius = 0.0;
    arc.axis = params.direction;
    arc.centre = params.point;
    // Nothing is given, so a least-squares circle supplies both axis and centre. The cases below
    // fit just the part left open, starting from the given values copied above.
    if (!params.directionGiven && !params.pointGiven)
    {
        if (!circle.Fit3D(arc.axis, arc.centre, radius, cCircleFit::ModeLeastSquares))
            return false;
        // ComputeArcPoints returns start, middle, end, while the two fitting functions below
        // return start, end, middle.
        circle.ComputeArcPoints(arc.axis, arc.centre, radius, arc.start, arc.middle, arc.end);
        return true;
    }
    if (!params.directionGiven)
        return FitArcWithSphereGuess(container, arc.axis, arc.centre, arc.start, arc.end, arc.middle);
    if (!params.pointGiven)
        return FitArcInPlaneRefined(container, arc.axis, arc.centre, arc.centre, radius, arc.start, arc.end,
                                    arc.middle);
    // No radius is known here. The caller uses only directions from the centre, a normalised one
    // and the angles between them, so the distance of these points does not matter.
    circle.ComputeArcPoints(arc.axis, arc.centre, 10.0, arc.start, arc.middle, arc.end);
    return true;
}

double UnsignedAngle(const tVector3d& a, const tVector3d& b)
{
    // Gives 0 to pi without needing unit vectors, and stays accurate near both limits, where an
    // arc cosine would not.
    return std::atan2(CrossProduct(a, b).Length(), a.Dot(b));
}

// v turned about the unit axis n by angle, counter-clockwise seen from the tip of n.
tVector3d TurnAbout(const tVector3d& v, const tVector3d& n, double angle)
{
    // Rodrigues' rotation formula; it holds only for a unit n. Turning (1, 0, 0) about (0, 0, 1)
    // by 90 degrees gives (0, 1, 0).
    const double c = std::cos(angle), s = std::sin(angle);
    return v * c + CrossProduct(n, v) * s + n * (n.Dot(v) * (1.0 - c));
}
} // namespace

bool BuildRevolvedSectionProfile(cFitContainer& container, cMesh& mesh, ISectionCurveTarget& target,
                                 const tTriangleSelection& selection, const tSectionProfileParams& params,
                                 bool markByLabel)
{
    // The section count divides the span below, so 0 must not get past this point.
    if (container.GetSize() < 3 || params.sectionCount == 0)
        return false;
    stArc arc;
    if (!ResolveArc(container, params, arc))
        return false;

    tVector3d n = arc.axis;
    n.Normalize();
    // The base frame has x pointing from the centre to the arc's start and y along the axis; z is
    // flipped if the frame would otherwise mirror.
    tVector3d u = arc.start - arc.centre;
    u.Normalize();
    tVector3d w = CrossProduct(u, n);
    w.Normalize();
    tMatrix34d base;
    base.SetAxes(u, n, w);
    if (base.Determinant() < 0)
        base.SetAxis(2, w * -1.0);
    base.SetTranslation(arc.centre);
    // Summed over two halves because one unsigned angle cannot exceed pi: an arc of 240 degrees
    // would measure 120 from end to start, but gives 120 + 120 through its middle.
    const double span = UnsignedAngle(arc.end - arc.centre, arc.middle - arc.centre) +
                        UnsignedAngle(arc.middle - arc.centre, arc.start - arc.centre);

    // Comes after the fit, so a failed fit leaves the triangle marks untouched.
    if (markByLabel)
        MarkSelectedRegions(mesh, selection, false);
    cMeshPlaneSection sectioner;
    tSectionPolylines profiles;
    for (std::uint32_t i = 0; i <= params.sectionCount; ++i)
    {
        // Both ends of the arc are cut: a span of 90 degrees with a count of 3 gives planes at 0,
        // 30, 60 and 90.
        const double angle = i * span / params.sectionCount;
        tMatrix34d cut;
        // The y axis is the axis of rotation itself, so only x and z turn.
        cut.SetAxes(TurnAbout(base.GetAxisX(), n, angle), base.GetAxisY(), TurnAbout(base.GetAxisZ(), n, angle));
        cut.SetTranslation(arc.centre);
        tSectionPolylineCollection sections;
        // Only the half-plane on the side of the turned u axis: local x from FLT_EPSILON on.
        sectioner.Compute(true, &mesh, cut, &sections, 4, FLT_EPSILON, 0.0, FLT_EPSILON, FLT_MAX, -FLT_MAX, FLT_MAX);
        MapSectionsIntoFrame(sections, base, profiles);
    }
    // A single half-plane that finds nothing does not stop the build; only an empty total does.
    if (profiles.GetSize() == 0)
        return false;
    return CreateSectionCurve(target, ProfileKind::Revolved, params.curveType, base,
                              static_cast<std::int32_t>(params.sectionCount), params.sectionCount, profiles);
}
