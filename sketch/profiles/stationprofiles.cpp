/*
 * Walks the stations of a path, cuts the marked mesh with a plane at each one visited and stores a
 * curve fitted to the nearest section as that station's profile. Building and updating both mark
 * the selection first and then share FitStations; they differ in whether settings are written
 * beforehand and in which stations are visited. A new curve belongs to the loop until its fit
 * succeeds, after which the station settings own it. Spline spans are aligned and the target
 * updated once, after the loop.
 */
#include "sketch/profiles/stationprofiles.h"

#include <algorithm>
#include <cfloat>

#include "polylines/cmeshplanesection.h"
#include "polylines/polylineoperations.h"
#include "polylines/polylinesimplification.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/profiles/profilespanalignment.h"
#include "sketch/stream/curvetypeguids.h"

using namespace sectionprofiles;

namespace
{
const GUID& ProfileCurveType(std::uint8_t profileType)
{
    switch (profileType)
    {
    case tStationProfileSettings::ProfileArc:
        return ArcCurveGUID;
    case tStationProfileSettings::ProfileLine:
        return LineCurveGUID;
    // Unknown values also give a spline, though FitStations aligns spans just for the exact value
    // ProfileSpline.
    default:
        return SplineCurveGUID;
    }
}

void FitStations(cMesh& mesh, IStationProfileTarget& target, bool onlyEmpty)
{
    tStationProfileSettings& settings = target.GetStationSettings();
    const ST_ICurve* path = target.GetPath();
    if (!path)
        return;
    const GUID& type = ProfileCurveType(settings.profileType);
    // Without stations or a valid edge the loop is skipped, but the steps after it still run;
    // without a path nothing runs.
    if (settings.GetStationCount() > 0 && path->GetEdge() && path->GetEdge()->IsValid())
        for (int i = 0; i < static_cast<int>(settings.GetStationCount()); ++i)
        {
            if (onlyEmpty && settings.GetStationProfile(i))
                continue;
            tVector3d point, tangent, third;
            if (!path->Evaluate(settings.GetStationParameter(i), point, tangent, third))
                continue;
            ST_ICurve* profile = target.CreateCurve(type);
            if (!profile)
                continue;
            ST_CInteractiveSectionPlane plane;
            plane.Activate(point, 1.0);
            tVector3d direction;
            SnapDirectionToAxis(direction, settings.orientation, tangent);
            plane.SetNormal(direction);
            // A third vector no longer than about 0.00035 gives no usable direction, so the X axis
            // is then not set here. Otherwise the cross product lies in the plane, being
            // perpendicular to its normal.
            if (third.LengthSquared() > FLT_EPSILON)
                plane.SetXDirection(CrossProduct(third, direction));
            // Success passes ownership to the settings, which delete the station's former profile;
            // on failure the new curve is deleted and the former one stays.
            if (FitProfileToNearestSection(mesh, plane.GetPlane(), settings.joinAll != 0, 0.0, settings.smoothing,
                                           *profile))
                settings.SetStationProfile(profile, i);
            else
                delete profile;
        }
    if (settings.profileType == tStationProfileSettings::ProfileSpline)
        AlignProfileSpans(target, 0.0);
    target.Update();
}
} // namespace

void BuildStationProfiles(cMesh& mesh, IStationProfileTarget& target, const tTriangleSelection& selection,
                          double smoothing, double extension)
{
    MarkSelectedRegions(mesh, selection, true);
    tStationProfileSettings& settings = target.GetStationSettings();
    // Both values must be stored before FitStations, which reads the smoothing back from the
    // settings.
    settings.extension = extension;
    settings.smoothing = smoothing;
    FitStations(mesh, target, false);
}

void UpdateStationProfiles(cMesh& mesh, IStationProfileTarget& target, const tTriangleSelection& selection, bool force)
{
    MarkSelectedRegions(mesh, selection, true);
    FitStations(mesh, target, !force);
}

bool FitCurveToPoints(ST_ICurve& curve, const tMatrix34d& frame, const tCurvePolyline& points, bool pointsInFrame)
{
    if (!pointsInFrame)
        return curve.SetThroughPointsInFrame(frame, points, false);
    // The frame is set before the points because their local coordinates have meaning only
    // relative to it.
    curve.SetFrame(frame);
    return curve.SetThroughLocalPoints(points, false);
}

bool FitProfileToNearestSection(cMesh& mesh, const cPlane& plane, bool joinAll, double, double smoothing,
                                ST_ICurve& profile)
{
    const tMatrix34d frame = SectionPlaneFrame(plane);
    cMeshPlaneSection sectioner;
    tSectionPolylineCollection sections;
    sectioner.Compute(true, &mesh, frame, &sections, 4, joinAll ? FLT_MAX : FLT_EPSILON, 0.0, -FLT_MAX, FLT_MAX,
                      -FLT_MAX, FLT_MAX);
    const int nearest = FindNearestSectionPolyline(sections, plane.GetOrigin());
    if (nearest < 0)
        return false;
    const tSectionPolyline& section = sections[static_cast<std::uint32_t>(nearest)];
    // Works on a copy, since the points are moved, shortened and reversed below.
    std::vector<tVertex<float>> points = section.vertices;
    // Ends within about 0.00001 of each other count as closed; the size test keeps a lone point
    // from matching itself. This is decided before the last point is dropped.
    const bool closed =
        points.size() > 1 && tVertex<float>::DistanceSquared(points.front(), points.back()) <= 1.0000000000000002e-10;
    // A spline is fitted in the section's frame, the other classes to world points.
    const bool inFrame = profile.IsSpline();
    if (inFrame)
        for (tVertex<float>& v : points)
        {
            v.SetPosition(tVector3f(section.frame.TransformPointInverse(tVector3d(v.GetPosition()))));
            // The inverse point transform subtracts the frame's origin, so adding it first leaves
            // just the rotation a normal needs. With origin (5, 0, 0) and world axes, (0, 0, 1)
            // becomes (5, 0, 1) and comes back as (0, 0, 1).
            const tVector3d n =
                section.frame.TransformPointInverse(tVector3d(v.GetNormal()) + section.frame.GetTranslation());
            v.SetNormal(tVector3f(n));
        }
    // The repeated end point goes, as SetClosed below carries that fact.
    if (closed)
        points.pop_back();
    std::reverse(points.begin(), points.end());

    // An arc is set closed even when its section is open.
    profile.SetClosed(profile.IsArc() || closed);
    // The numbers match ProfileType: 1 for an arc, 2 for a line and 0 for the rest.
    profile.SetAttribute(profile.IsArc() ? 1 : profile.IsLine() ? 2 : 0);
    profile.SetUserWord(1);

    tSectionPolyline thinned;
    thinned.vertices = points;
    thinned.SetFrame(frame);
    double length = 0.0;
    for (std::size_t i = 1; i < points.size(); ++i)
        length += std::sqrt(tVertex<float>::DistanceSquared(points[i - 1], points[i]));
    // The last argument grows with the section: a length of 50 passes 5. For a closed section the
    // length leaves out the closing segment, whose end point was dropped.
    Simplify(thinned, static_cast<float>(smoothing), length / 10);
    tCurvePolyline fitPoints;
    FromFloatVertices(fitPoints, thinned.vertices);
    return FitCurveToPoints(profile, frame, fitPoints, inFrame);
}

tVector3d& SnapDirectionToAxis(tVector3d& out, std::uint8_t mode, const tVector3d& in)
{
    // Keeping the sign makes the axis point to the same side as the input: (0.3, -0.2, 0.9) along
    // Y gives (0, -1, 0). A component of exactly 0 takes the negative axis.
    switch (mode)
    {
    case tStationProfileSettings::AlongZ:
        return out = tVector3d(0, 0, in.z > 0 ? 1 : -1);
    case tStationProfileSettings::AlongX:
        return out = tVector3d(in.x > 0 ? 1 : -1, 0, 0);
    case tStationProfileSettings::AlongY:
        return out = tVector3d(0, in.y > 0 ? 1 : -1, 0);
    default:
        return out = in;
    }
}

std::uint32_t CountStationProfiles(const tStationProfileSettings& settings)
{
    std::uint32_t count = 0;
    // Empty stations are passed over, so five stations with two empty ones give 3.
    for (int i = 0; i < static_cast<int>(settings.GetStationCount()); ++i)
        if (settings.GetStationProfile(i))
            ++count;
    return count;
}
