#pragma once
// The nearest hit of a view ray on a mesh's triangles, as the N-points picking of the Align
// Interactively page finds it, in millimetres: corners through a placement, times 1000, into the
// ray's frame (the ray is its third axis; larger third coordinates are nearer the viewer), then a
// 2D barycentric test at the origin. Triangles are tested in parallel ranges; on equal depth the
// earlier triangle wins, as in a loop.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmesh.h"

#include <cfloat>

// Picking and the registration work in millimetres.
inline constexpr double kMillimetresPerMetre = 1000.0;

struct stRayHit
{
    double depth = -FLT_MAX;
    tVector3f position;
    tVector3f normal;
    cMeshTriangle* triangle = nullptr;
    bool onScan = false;
    bool hit = false;
};

struct stPickRay
{
    // Model coordinates in millimetres to the ray's frame.
    const tMatrix34d& rayMillimetres;
    // Towards the viewer: the scan's own triangles must face it.
    tVector3d towardsViewer;
};

// Improves `best` by the mesh's nearest hit. With `scan` set, hidden triangles and those facing away
// are skipped and a hit counts as on the scan; keepTriangle records the triangle hit.
void PickMeshAlongRay(const cMesh& mesh, const tMatrix34d& placement, const stPickRay& ray, bool scan,
                      bool keepTriangle, stRayHit& best);
