#pragma once
// Pulling a remesher's cage onto the scan: each cage vertex gets a target on the scan (its own
// position when the scan has no face near enough) and the cage fits its limit surface through the
// targets. The search radius for a vertex is 0.02 of the scan box's half diagonal, a hundredth of
// its diagonal: a vertex farther than that from the scan keeps its place.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"

class cMesh;
class cMeshSearchTree;
class ST_CSubDSurface;
struct stAutoFreeformJob;

// 0.02 of the half diagonal of the mesh's box (computed first when not valid).
double GetCageSearchRadius(cMesh& mesh);

// The nearest point of the scan's tree strictly within radius of position, as floats, into target;
// false (target untouched) without a tree, a root or a face that near.
bool SnapToScan(const cMeshSearchTree* tree, const tVector3f& position, double radius, tVector3f& target);

// Waits in 50 ms sleeps until the tree reports ready (at once without a tree).
void WaitUntilReady(const cMeshSearchTree* tree);

// The fit of the instant-meshes driver: cage brought up to date, targets found vertex by vertex
// (with selectedOnly, a vertex on the cage's boundary snaps to the nearest open edge of the
// selection's border triangles), then the five-pass fit.
void FitInstantMeshesCageToScan(const stAutoFreeformJob& job);

// The fit of the quad-remesher driver: the targets dealt in turn to one list per processor and
// searched in parallel; with a symmetry code other than 0 the targets stay at the cage's own
// positions, so the fit makes the surface pass through the remesher's vertices.
void FitQuadCageToScan(const stAutoFreeformJob& job, std::uint32_t symmetry);
