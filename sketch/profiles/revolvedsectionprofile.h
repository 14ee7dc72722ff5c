#pragma once
// Turns a selected region of a scan into a target's curve through a fan of half-plane sections
// about an axis, each turned back onto the first half-plane. The mesh's triangle marks are left
// set to the selection's regions when markByLabel is set.

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cfitcontainer.h"
#include "sketch/profiles/isectioncurvetarget.h"
#include "sketch/profiles/sectionprofilesteps.h"

// Fits (or takes) the axis and centre, cuts sectionCount + 1 half-planes over the angular range
// the region covers and asks the target for the curve of the parameters' type. False for fewer
// than 3 points, a section count of 0, a failed fit, no section at all, or a curve type that
// builds nothing.
bool BuildRevolvedSectionProfile(cFitContainer& container, cMesh& mesh, ISectionCurveTarget& target,
                                 const sectionprofiles::tTriangleSelection& selection,
                                 const tSectionProfileParams& params, bool markByLabel);
