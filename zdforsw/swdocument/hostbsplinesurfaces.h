#pragma once
// B-spline patch records into the host: the host's four B-spline arrays of a record, the sheet
// body or the face of a body under construction made from them, all patches of a freeform surface
// (with their mirror images when it is symmetric), and the preview mesh of a fitted patch sampled
// through the host's own evaluation.
//
// A record (cImageMem) holds nU x nV control points (grid width x height, point (u, v) at column
// u of row v) and its U and V knots; the orders are the knot counts less the point counts. No
// unit is converted here: points (after the placement) and knots reach the host as the record
// holds them. A record the host refuses contributes nothing and no message is shown. Host objects
// passed in are held only for the call. Host's user-interface thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "subd/cage/cimagemem.h"

class cMesh;
class IProcProgress;
class ST_CSubDSurface;
class ZD_Patch;

// The four arrays of the host's B-spline surface creation, each a VT_ARRAY | VT_R8, and the
// parameter range covered by the knots.
struct stHostBSplineArrays
{
    // (U order, V order), (nV, nU), (0, 0), (3, 0): integer pairs packed one to a double.
    CComVariant properties;
    CComVariant uKnots;
    CComVariant vKnots;
    // nU x nV x 3 doubles, rows in V order, within a row the points in U order.
    CComVariant controlPoints;
    // U minimum, U maximum, V minimum, V maximum: the extremes of each knot vector.
    std::array<double, 4> range{};
};

// False (out untouched) for a record without points or with no more knots than points in a
// direction, which no B-spline describes.
bool BuildHostBSplineArrays(const cImageMem& patch, const tMatrix34d& placement, stHostBSplineArrays& out);

// The sheet body covering the record's full knot range; empty when the host makes none.
CComPtr<IBody2> CreateSheetBodyFromPatch(IModeler* modeler, const cImageMem& patch, const tMatrix34d& placement);
// 1 when the body made the surface and was asked for a face of it, 0 when it made no surface.
int AddPatchSurfaceToBody(IBody2* body, const cImageMem& patch, const tMatrix34d& placement);

// The fitted patch's surface sampled n x n times over its parameter range by the host: vertex
// i * n + j is the sample of row i (along V) and column j (along U), two triangles per cell, in
// the unit of the control points. False, the mesh untouched, for n below 2 or when the host makes
// no surface.
bool BuildPatchPreviewMesh(const ZD_Patch& patch, IModeler* modeler, cMesh& mesh, std::uint32_t n);

// One sheet body per patch of the surface, appended to bodies in patch order, each followed by
// its mirror image when the surface has a symmetry plane. Progress, when given, gets the range 0
// to the patch count and one message and step per patch. False when the surface has no patches or
// no body was made.
bool TransferPatchesToHostSurfaces(const ST_CSubDSurface& surface, IModeler* modeler,
                                   std::vector<CComPtr<IBody2>>& bodies, IProcProgress* progress);
// The same patches offered to one body as faces; false when the surface has no patches.
bool TransferAutoSurfacePatches(const ST_CSubDSurface& surface, IBody2* body, IProcProgress* progress);

// The fitted patch's record offered to the body as a face; always 1.
int AddFittedPatchToBody(const ZD_Patch& patch, IBody2* body);
// Empties bodies, then appends the fitted patch's sheet body; false for no patch or no body.
bool CreateSheetBodyFromFittedPatch(const ZD_Patch* patch, IModeler* modeler, std::vector<CComPtr<IBody2>>& bodies);

// One surface of a native NURBS file (ReadZDNurbsFile, already in metres) into the body being
// assembled, through the placement; true when the host made the surface.
bool ImportZDNurbsFile(IBody2* body, const cImageMem& record, const tMatrix34d& placement);

// A copy of the record with every control point mirrored through the surface's symmetry plane
// (each point narrowed to single precision for the mirror, as the cage holds it).
cImageMem MirroredPatch(const ST_CSubDSurface& surface, const cImageMem& patch);
