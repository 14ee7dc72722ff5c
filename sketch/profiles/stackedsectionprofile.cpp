/*
 * Cuts a marked mesh region with parallel planes spread along a normal, lays the cuts over each
 * other on one plane and has the target build a single curve from them. Data runs from the
 * stacking axis to a frame, the region's depth range, the cuts, the mapped polylines and the
 * curve. The mesh's marks are shared state: they decide which vertices give the depth, so they
 * must be set before it is measured. The angle step comes last, because its measuring mode samples
 * the curve the target holds by then.
 */
#include "sketch/profiles/stackedsectionprofile.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/containers/trecordview.h"
#include "fitting/clinefit.h"
#include "fitting/fitplanebyeigenvector.h"
#include "fitting/sectionplanefitting.h"
#include "polylines/cmeshplanesection.h"
#include "polylines/geometryutilities.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "sketch/kernel/st_iedge.h"

using namespace sectionprofiles;

namespace
{
// The stacking normal and the point of the first plane, fitted where the parameters leave them
// open; false when a fit fails.
bool ResolveStackAxis(cFitContainer& container, const tSectionProfileParams& params, tVector3d& n, tVector3d& point)
{
    n = params.direction;
    point = params.point;
    if (!params.directionGiven && !params.pointGiven)
        return FitSectionPlaneAndPoint(container, n, point);
    // The point is given here, since the case with both open has returned, so at most one of the
    // fits runs per call.
    if (!params.directionGiven)
    {
        double d = 0.0;
        if (!FitPlaneByEigenvector(container, n, d))
            return false;
        double lo = 0.0, hi = 0.0;
        // The signed distances show how evenly the points lie about the plane: -2 to 4 keeps the
        // normal, while -1 to 4 turns it, as 4 exceeds 3 times 1.
        container.GetPlaneDistanceRange(n, d, lo, hi);
        // Points far more on one side of the plane: a bent region, stacked across its bend.
        if (std::fabs(hi) > 3 * std::fabs(lo) || std::fabs(lo) > 3 * std::fabs(hi))
            n = AcrossDirection(n);
    }
    if (!params.pointGiven)
        return ProjectCentroidOntoFittedPlane(container, n, point);
    return true;
}

// Local z range of the marked region vertices in the frame; false when none is marked.
bool MarkedDepthRange(const cMesh& mesh, const tMatrix34d& frame, float& zmin, float& zmax)
{
    // The reversed start lets the first marked vertex set both ends; with no marked vertex zmin
    // stays above zmax, which the return reports as false. One vertex gives a valid range of zero
    // depth.
    zmin = FLT_MAX;
    zmax = -FLT_MAX;
    for (unsigned i = 0, n = mesh.GetVertexCount(); i < n; ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsMarked())
            continue;
        const float z = static_cast<float>(frame.TransformPointInverse(tVector3d(v.GetPosition())).z);
        zmin = std::min(zmin, z);
        zmax = std::max(zmax, z);
    }
    return zmin <= zmax;
}

constexpr float Unbounded = FLT_MAX;
} // namespace

bool BuildStackedSectionProfile(cFitContainer& container, cMesh& mesh, ISectionCurveTarget& target,
                                const tTriangleSelection& selection, const tSectionProfileParams& params,
                                double extentFactor, bool markByLabel)
{
    if (container.GetSize() < 3 && !(params.directionGiven && params.pointGiven))
        return false;
    // An angle mode makes a single cut whatever the parameters ask for, so a section count of 0
    // fails only without such a mode. The requested count is still passed on for a kept curve.
    const std::uint32_t n = params.angleMode != 0 ? 1u : params.sectionCount;
    if (n == 0)
        return false;
    tVector3d normal, point;
    if (!ResolveStackAxis(container, params, normal, point))
        return false;

    tMatrix34d frame;
    BuildLocalFrame(frame, point, normal, AcrossDirection(normal));
    if (const ST_ICurve* curve = target.GetCurve())
    {
        // A curve drawn in a plane of this stack lends its axes, so the profile keeps its orientation.
        const tMatrix34d& curveFrame = curve->GetFrame();
        // For unit axes this length is the sine of the angle between them, so 0.0001 allows about
        // 0.006 degrees. Just the axes are borrowed; the origin stays the point resolved for this
        // stack.
        if (CrossProduct(curveFrame.GetAxisZ(), frame.GetAxisZ()).Length() < 0.0001)
        {
            frame.SetAxes(curveFrame.GetAxisX(), curveFrame.GetAxisY(), curveFrame.GetAxisZ());
            frame.SetTranslation(point);
        }
    }
    // Without markByLabel the marks already on the mesh choose the region to measure.
    if (markByLabel)
        MarkSelectedRegions(mesh, selection, true);

    float zmin = 0.0f, zmax = 0.0f;
    if (!MarkedDepthRange(mesh, frame, zmin, zmax))
        return false;
    const float range = std::fabs(zmax - zmin);
    // Centres the extent on the region's depth: for depths 2 to 12 and a factor of 1.2, the range
    // is 10 and the start 7 - 6 = 1.
    const float start = (zmax + zmin) / 2 - (range / 2) * static_cast<float>(extentFactor);
    // The offsets below are distances along the normal, so a given direction of another length
    // must be brought to unit length first.
    normal.Normalize();

    // The margin holds the first cut off the start plane. With range 10 and n = 4 it is 0.2 and
    // the step 2.4, giving offsets 0.2, 2.6, 5 and 7.4; a single cut uses the offset 5 instead.
    const float margin = range / 50;
    const float step = (range - 2 * margin) / static_cast<float>(n);
    tMatrix34d profileFrame = frame;
    profileFrame.SetTranslation(point + normal * double(start));
    cMeshPlaneSection sectioner;
    tSectionPolylines profiles;
    for (std::uint32_t k = 0; k < n; ++k)
    {
        const float offset = n == 1 ? range / 2 : static_cast<float>(k) * step + margin;
        // All cuts share these axes and differ in origin alone, which is what makes their local
        // coordinates comparable after mapping.
        tMatrix34d cut = frame;
        cut.SetTranslation(point + normal * double(start + offset));
        tSectionPolylineCollection sections;
        sectioner.Compute(true, &mesh, cut, &sections, 4, FLT_EPSILON, 0.0, -Unbounded, Unbounded, -Unbounded,
                          Unbounded);
        MapSectionsIntoFrame(sections, profileFrame, profiles);
    }
    // Leaves before the target's settings are touched, so a stack without sections changes at most
    // the mesh's marks.
    if (profiles.GetSize() == 0)
        return false;

    tSectionCurveSettings settings;
    settings.extent = static_cast<float>(double(range) * extentFactor);
    settings.angleMode = params.angleMode;
    settings.angle = params.angle;
    target.SetSettings(settings);
    const bool built = CreateSectionCurve(target, ProfileKind::Stacked, params.curveType, profileFrame,
                                          static_cast<std::int32_t>(n), params.sectionCount, profiles);
    // Runs even when no curve was built, so the marks, the angle and the target's update are then
    // brought up to date as well.
    ApplySectionAngleSettings(selection, mesh, target, params.angleMode, params.angle);
    return built;
}

bool ApplySectionAngleSettings(const tTriangleSelection& selection, cMesh& mesh, ISectionCurveTarget& target,
                               std::uint32_t angleMode, double angle)
{
    MarkSelectedRegions(mesh, selection, true);
    // Starts from the stored settings so that the extent written by the builder survives a change
    // of angle.
    tSectionCurveSettings settings = target.GetSettings();
    if (angleMode == 1)
    {
        const double measured = MeasureMeanSectionLineAngle(mesh, target);
        // -FLT_MAX is the exact value returned when nothing was measured, so comparing for
        // equality is reliable.
        angle = measured == -FLT_MAX ? 0.0 : measured;
    }
    else if (angleMode == 0)
        angle = 0.0;
    settings.angleMode = angleMode;
    settings.angle = angle;
    target.SetSettings(settings);
    target.Update();
    return true;
}

double MeasureMeanSectionLineAngle(cMesh& mesh, ISectionCurveTarget& target)
{
    ST_ICurve* curve = target.GetCurve();
    if (!curve || !curve->GetEdge() || !curve->GetEdge()->IsValid())
        return -FLT_MAX;
    const std::uint32_t pieces = curve->IsSketch() ? curve->GetCurveCount() : 1;
    double sum = 0.0;
    std::uint32_t count = 0;
    for (std::uint32_t c = 0; c < pieces; ++c)
    {
        const ST_ICurve* piece = curve->IsSketch() ? curve->GetCurve(c) : curve;
        if (!piece)
            continue;
        // Samples the parameters 0, 0.05 up to 0.95; leaving out 1 keeps a closed curve's start
        // from counting twice.
        for (int i = 0; i < 20; ++i)
        {
            tVector3d point, tangent, normal;
            if (!piece->Evaluate(i / 20.0, point, tangent, normal))
                continue;
            ST_CInteractiveSectionPlane plane;
            plane.Activate(point, 1.0);
            // The tangent as normal makes the cut run across the curve, and the reference
            // direction becomes the axis the angle is measured from.
            plane.SetNormal(tangent);
            plane.SetXDirection(target.GetReferenceDirection());
            MeasureSectionLineAngle(mesh, plane.GetPlane(), sum, count);
        }
    }
    // Averages over the places that gave an angle, not per piece, so a piece with more successful
    // cuts weighs more.
    return count ? sum / count : -FLT_MAX;
}

void MeasureSectionLineAngle(cMesh& mesh, const cPlane& plane, double& sum, std::uint32_t& count)
{
    const tMatrix34d frame = SectionPlaneFrame(plane);
    cMeshPlaneSection sectioner;
    tSectionPolylineCollection sections;
    sectioner.Compute(true, &mesh, frame, &sections, 4, FLT_EPSILON, std::numbers::pi / 6, -Unbounded, Unbounded,
                      -Unbounded, Unbounded);
    const int nearest = FindNearestSectionPolyline(sections, plane.GetOrigin());
    // Returning without touching sum and count keeps a place without a section out of the mean.
    if (nearest < 0)
        return;
    const auto& polyline = sections[static_cast<std::uint32_t>(nearest)];
    cLineFit fit;
    for (const tVertex<float>& v : polyline.vertices)
    {
        const tVector3f local(polyline.frame.TransformPointInverse(tVector3d(v.GetPosition())));
        fit.AddPoint(local.x, local.y, local.z, 0, 0, 0);
    }
    tVector3d a, d;
    if (!fit.Fit(a, d))
        return;
    // A fitted line has no sense of direction, so d and -d mean the same; turning it towards
    // positive x gives one angle for both.
    if (d.x < 0)
        d = d * -1.0;
    // The clamp stops a rounding excess over 1 from making acos return NaN. A direction (-0.866,
    // -0.5, 0) was turned to (0.866, 0.5, 0) and adds about 0.524; (0.866, -0.5, 0) adds -0.524.
    const double angle = std::acos(std::clamp(d.x, -1.0, 1.0));
    sum += d.y < 0 ? -angle : angle;
    ++count;
}
