#pragma once
// Steps that the stacked, revolved and station profile builders share: marking the selected
// regions, frames of section planes, the nearest section polyline and the curve request by type.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "polylines/joinsectionpolylines.h"
#include "sketch/profiles/isectioncurvetarget.h"

namespace sectionprofiles
{
// A list of triangle indices into the mesh.
using tTriangleSelection = std::vector<std::uint32_t>;

// Clears every triangle mark (and with vertices every vertex mark), then marks the triangles of
// the region of each listed triangle (and with vertices their corners). Indices past the mesh
// are skipped.
void MarkSelectedRegions(cMesh& mesh, const tTriangleSelection& selection, bool withVertices);

// normalise(n x a), a the world axis least aligned with n: a direction across n.
tVector3d AcrossDirection(const tVector3d& n);

// The frame of a section plane: Z its normal, X its in-plane axis (each normalised in float
// precision), Y = Z x X, the origin the plane's.
tMatrix34d SectionPlaneFrame(const cPlane& plane);

// Index of the polyline with a segment nearest to p (a segment shorter than 1e-9 squared counts
// as its first point; a later polyline wins only when strictly nearer); -1 when none has a vertex.
int FindNearestSectionPolyline(const tSectionPolylineCollection& sections, const tVector3d& p);

// Each polyline's vertices taken into its own frame and placed by the target frame, as fresh
// records; non-empty results are appended to output carrying the target frame.
void MapSectionsIntoFrame(const tSectionPolylineCollection& sections, const tMatrix34d& target,
                          tSectionPolylines& output);

// Length of the longest polyline (sum of its segment lengths).
double LongestPolylineLength(const tSectionPolylines& sections);

// The curve request of one row of a builder's curve-type table.
struct stCurveRequest
{
    GUID type;
    float weight;
    std::uint8_t flagB;
    std::uint32_t kind;
    std::uint8_t flagD;
    float smoothing;
};

enum class ProfileKind
{
    Stacked,
    Revolved
};

// Builds the target's curve of curveType from the sections as the builder's table says:
// automatic takes an arc over a line when the arc fits better and the longest section spans at
// least 60 degrees of it; the target gets sectionCount, the number of sections cut. Keep hands the
// target a copy of its own curve recording requestedSections, the section count the user asked
// for. None, a type outside the table, or Keep without a curve, is false.
bool CreateSectionCurve(ISectionCurveTarget& target, ProfileKind kind, std::int32_t curveType, const tMatrix34d& frame,
                        std::int32_t sectionCount, std::uint32_t requestedSections, const tSectionPolylines& sections);
} // namespace sectionprofiles
