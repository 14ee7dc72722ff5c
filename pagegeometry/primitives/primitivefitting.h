#pragma once
// The fits behind Extract Primitives: each takes the selected part of one scan mesh and answers a
// new shape (owned by the caller) carrying its RMS deviation, or null when the fit is impossible.
// No message is shown for any failure.
//
// Points come from the vertices whose selected flag is set, in vertex order. The fits run on
// coordinates multiplied by 1000 (millimetres for a model in metres), so that their tolerances
// suit scan sizes; every length of the result, the RMS included, is scaled back by 0.001, while
// directions and angles stay as fitted.
//
// A point or direction constraint counts as unset when its first coordinate is FLT_MAX or NaN.
//
// The cylinder, cone and sphere fits measure every point by its distance from the shape's surface,
// and judge it against the scan's noise, estimated from the selected triangles (fitting/
// scannoise.h): the shape's points are those within three times the noise of it (stray triangles
// the brush took along are left out), the shape is their geometric least-squares fit, and the RMS
// is theirs. A selection of many points (a dense scan) is judged on an even choice of them, so that
// the same stroke gives the same shape whatever the scan's density.

#include <cstdint>
#include <memory>

#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/selection/triangleselection.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"

class cMesh;
class cMeshObject;
class cPlane;
class IProcProgress;

// Why a fit made no shape: too few points, or points that do not fix the shape (a dab small
// against it); no single shape of the kind holds enough of the selection (the brush took more of
// the faces around the shape than of it); the points on the shape are explained far better by
// another kind (named where one clearly wins); or the user cancelled the fit.
enum class eShapeFitFailure
{
    None,
    TooFewPoints,
    NoDominantShape,
    LooksLikeCylinder,
    LooksLikeCone,
    LooksLikeSphere,
    Cancelled
};

// Reselects the mesh's vertices first: exactly the corners of the selected, visible triangles.
// The points are those of the largest planar face of the selection, found by consensus as the
// other shapes are (see shapeconsensus.h); none holding enough of it is a NoDominantShape failure.
// A selection of too few oriented points to take apart into faces is all the plane's.
// Free (constraint normal unset): the least-squares plane of those points, its normal never against
// world +Z for a face whose vertex normals do not matter, refitted with its own normal and offset.
// With a constraint normal: the free fit in the frame of the reference plane (through basePoint,
// Z along the normal) decides; a patch within 45 degrees of the reference gives the best plane
// parallel to it, any other the best plane perpendicular to it. A failed constrained fit places
// the free one. Null with fewer than 3 points or a failed free fit. `progress`, when given, gets
// the share done and may cancel the fit (a Cancelled failure, no plane).
std::unique_ptr<ZD_Plane> FitPlaneToSelection(cMesh& mesh, const tVector3d& constraintNormal,
                                              const tVector3d& basePoint, double enlargement,
                                              eShapeFitFailure* failure = nullptr, IProcProgress* progress = nullptr);

// The cylinder, cone and sphere fit the dominant shape of the kind in the selection (see
// shapeconsensus.h; where a face of another kind took its points within the consensus' tolerance,
// searched for again within a few times the noise; where none is found, the kind fitted to the
// whole selection where it holds enough of it), a cone first refined by its points' normals as well
// (refineconebynormals.h), and write why they failed to `failure` when it is given. A kind
// explains a face's points where nine in ten lie within three times the noise of it and their
// spread about it is near the noise. The kind asked for is made where it explains them, unless
// another kind that explains them too fits them far more closely or holds far more of the
// selection (a tilted cylinder on a short strip of a cone); it is refused naming another kind
// where that kind explains the points, spreading them clearly less, and it does not (the simplest
// of those that do), as resting on too few points where both a sphere and a cylinder explain them
// or where none does and the points leave it unsure, and as no dominant shape otherwise (a
// fillet's ring). A shape whose standard errors (see shapeuncertainty.h) leave its radius or
// half angle, axis or placement unsure by more than a small share of its size is refused as
// resting on too few points (so is a selection too small to take apart into faces that holds
// none of the kind).
// `progress`, when given, gets the share done and may cancel the fit.
// Axis point and direction constraints are optional; the radius or angle is always fitted. Null
// with fewer than 4 points or a failed fit.
std::unique_ptr<ZD_Cylinder> FitCylinderToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                                    double enlargement, eShapeFitFailure* failure = nullptr,
                                                    IProcProgress* progress = nullptr);
std::unique_ptr<ZD_Cone> FitConeToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                            double enlargement, eShapeFitFailure* failure = nullptr,
                                            IProcProgress* progress = nullptr);

// A free fit (the centre constraint is not used). Null with fewer than 4 points, a failed fit, or
// a radius above 20 times the largest side of the points' box: a nearly flat patch is no sphere.
std::unique_ptr<ZD_Sphere> FitSphereToSelection(cMesh& mesh, const tVector3d& centreConstraint,
                                                eShapeFitFailure* failure = nullptr, IProcProgress* progress = nullptr);

// Without a start plane: the plane fitted to the selection (the rough start the user picks).
// With one: the mirror plane of the scan searched from it, only along its normal when
// offsetOnly. The result carries RMS 0. Null when there is no plane to start from.
std::unique_ptr<ZD_Plane> FitSymmetryPlane(cMeshObject& object, double enlargement, bool unused,
                                           std::int32_t threadCount, IProcProgress* progress, bool offsetOnly,
                                           const cPlane* startPlane);
