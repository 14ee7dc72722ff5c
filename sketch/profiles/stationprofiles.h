#pragma once
// Profiles fitted at the stations of a path: at each station a plane normal to the path (or to a
// principal axis) cuts the marked region, and the section nearest the path becomes the station's
// profile curve of the chosen type. Spline profiles are then brought to a common span. The mesh's
// triangle and vertex marks are left set to the selection's regions.

#include <cstdint>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/mesh/cmesh.h"
#include "platform/win32/windows.h"
#include "sketch/curves/st_icurve.h"
#include "sketch/profiles/sectionprofilesteps.h"
#include "sketch/profiles/stationprofilesettings.h"

class IStationProfileTarget
{
public:
    virtual ~IStationProfileTarget() = default;

    // Rebuilds the target from its stations.
    virtual void Update() = 0;
    virtual ST_ICurve* GetPath() = 0;
    virtual tStationProfileSettings& GetStationSettings() = 0;
    // A new empty curve of the class, owned by the caller.
    virtual ST_ICurve* CreateCurve(const GUID& curveType) = 0;
};

// Marks the selection's regions, stores extension and smoothing, and fits a profile at every
// station; a station whose evaluation, section or fit fails keeps what it had.
void BuildStationProfiles(cMesh& mesh, IStationProfileTarget& target,
                          const sectionprofiles::tTriangleSelection& selection, double smoothing, double extension);
// As BuildStationProfiles with the stored settings, for the stations without a profile (every
// station with force).
void UpdateStationProfiles(cMesh& mesh, IStationProfileTarget& target,
                           const sectionprofiles::tTriangleSelection& selection, bool force);

// Cuts the marked mesh with the plane and fits the profile to the section nearest the plane's
// origin, in reverse order of the section, thinned out by the smoothing tolerance: a spline to
// points in the section's frame, other curves to world points. False when nothing was cut or the
// fit failed.
bool FitProfileToNearestSection(cMesh& mesh, const cPlane& plane, bool joinAll, double unused, double smoothing,
                                ST_ICurve& profile);

// The direction for an orientation mode: the axis of mode 1 (Z), 2 (X) or 3 (Y) on the side of
// the input; the input itself for mode 0 or any other.
tVector3d& SnapDirectionToAxis(tVector3d& out, std::uint8_t mode, const tVector3d& in);

std::uint32_t CountStationProfiles(const tStationProfileSettings& settings);

// Fits the curve to points: points in the frame (their frame becomes the curve's) or world points
// placed into the frame.
bool FitCurveToPoints(ST_ICurve& curve, const tMatrix34d& frame, const tCurvePolyline& points, bool pointsInFrame);
