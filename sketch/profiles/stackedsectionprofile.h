#pragma once
// Turns a selected region of a scan into a target's curve through a stack of parallel sections
// brought onto one plane, and measures the angle of the scan's section lines along a curve.
// The mesh's triangle and vertex marks are left set to the selection's regions.

#include <cstdint>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cfitcontainer.h"
#include "sketch/profiles/isectioncurvetarget.h"
#include "sketch/profiles/sectionprofilesteps.h"

// Fits (or takes) the stacking normal and first plane, cuts the marked region n times (once when
// an angle mode is set) across its depth, brings every section onto the first plane, stores the
// extent and angle settings and asks the target for the curve of the parameters' type. False for
// too few points (fewer than 3 unless direction and point are both given), a failed fit, no
// section at all, or a curve type that builds nothing.
bool BuildStackedSectionProfile(cFitContainer& container, cMesh& mesh, ISectionCurveTarget& target,
                                const sectionprofiles::tTriangleSelection& selection,
                                const tSectionProfileParams& params, double extentFactor, bool markByLabel);

// Marks the selection's regions, stores the angle (measured along the target's curve for mode 1,
// 0 for mode 0, the given angle otherwise) and updates the target.
bool ApplySectionAngleSettings(const sectionprofiles::tTriangleSelection& selection, cMesh& mesh,
                               ISectionCurveTarget& target, std::uint32_t angleMode, double angle);

// The mean angle (radians) of the scan's section lines at 20 places along the target's curve (or
// along each child of a composite sketch), or -FLT_MAX when nothing was measured.
double MeasureMeanSectionLineAngle(cMesh& mesh, ISectionCurveTarget& target);

// Cuts the marked mesh with the plane, fits a line to the section nearest the plane's origin and
// adds its angle from the plane's in-plane axis (in [-pi/2, pi/2], towards the plane's Y) to sum,
// counting it.
void MeasureSectionLineAngle(cMesh& mesh, const cPlane& plane, double& sum, std::uint32_t& count);
