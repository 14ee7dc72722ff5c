#include "zdforsw/swdocument/primitivefitting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cplanefit.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/evaluation/csymmetryplanefinder.h"
#include "fitting/refinecylinderbynormals.h"
#include "fitting/shapeconsensus.h"
#include "fitting/shapedistances.h"
#include "fitting/shapefitting.h"
#include "polylines/geometryutilities.h"
#include "polylines/undefinedpoint.h"
#include "scene/cmeshobject.h"

namespace
{

constexpr double kFitScale = 1000.0;
constexpr double kResultScale = 0.001;
constexpr unsigned kMinimumPlanePoints = 3;
constexpr unsigned kMinimumShapePoints = 4;
// A sphere larger than this many times the points' extent is a flat patch, not a sphere.
constexpr double kMaximumSphereToExtent = 20.0;

const tVector3d kUnsetVector(FLT_MAX, FLT_MAX, FLT_MAX);

// Every selected vertex, scaled for the fit. The plane fit gives its points the reference's
// normal in its own frame (toLocal), so that the fitted normal is oriented towards it; the other
// fits orient by the scan's vertex normals. Answers the number of points added.
unsigned GatherSelectedPoints(cMesh& mesh, cFitContainer& container, const tMatrix34d* toLocal)
{
    unsigned count = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsSelected() || v.IsInvalid())
            continue;
        tVector3d p = tVector3d(v.x, v.y, v.z) * kFitScale;
        if (toLocal)
        {
            p = toLocal->TransformPoint(p);
            container.AddPoint(p.x, p.y, p.z, 0.0, 0.0, 1.0);
        }
        else
            container.AddPoint(p.x, p.y, p.z, v.nx, v.ny, v.nz);
        ++count;
    }
    return count;
}

tVector3d ScaledOrUnset(const tVector3d& point) { return IsUndefinedPoint(point) ? kUnsetVector : point * kFitScale; }

tVector3d UnchangedOrUnset(const tVector3d& direction)
{
    return IsUndefinedPoint(direction) ? kUnsetVector : direction;
}

// Sets the shape from a plane in fit units, placed by the frame (identity for a free fit).
void SetPlaneFromFit(ZD_Plane& shape, const cPlane& fitted, const tMatrix34d& placement)
{
    shape.Set(placement.RotateVector(fitted.normal), placement.TransformPoint(fitted.origin) * kResultScale,
              placement.RotateVector(fitted.xDirection), fitted.width * kResultScale, fitted.height * kResultScale);
}

// Scan selections pick up stray triangles (a hole's wall seen edge-on under the brush). After the
// first fit the points farther from the shape than kOutlierFactor times its RMS are left out and
// the shape is fitted again on the rest, from all points each time, until the points kept stay
// the same. A refit whose RMS is not below the last one's is not taken: fewer points fit worse
// only where the fit has fallen into another minimum. A clean selection has no such point and
// keeps its first fit.
constexpr double kOutlierFactor = 3.0;
constexpr int kOutlierPasses = 8;

template <typename TShape, typename TFit, typename TDistance>
void RefitWithoutOutliers(const cFitContainer& all, TShape& shape, double& rms, TFit fit, TDistance distance)
{
    std::uint64_t kept = all.GetSize();
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        cFitContainer inliers;
        const double limit = kOutlierFactor * rms;
        for (const tFitPoint& point : all.GetPoints())
            if (std::fabs(distance(shape, point.position)) <= limit)
                inliers.AddPoint(point.position.x, point.position.y, point.position.z, point.normal.x, point.normal.y,
                                 point.normal.z);
        if (inliers.GetSize() == kept || inliers.GetSize() < kMinimumShapePoints)
            return;
        TShape refitted;
        double refittedRms = FLT_MAX;
        if (!fit(inliers, refitted, refittedRms) || !(refittedRms < rms))
            return;
        shape = refitted;
        rms = refittedRms;
        kept = inliers.GetSize();
    }
}

// A brush across a face's edge takes points of the faces beside it, often more than the face's
// own, which no residual rejection can tell apart: the dominant shape of the brushed region is
// found by consensus first, and the shape is fitted to the points on it only. (A fit to the whole
// region, points of no face taken out included, can pass within the tolerance, many times the
// scan's noise, of as many points while lying on no face; a clean region's points all lie on the
// consensus shape, so that it gets the same fit.) The region's points within the tolerance or
// kOutlierFactor times the RMS of the fit are taken again, whatever their normals (a vertex on the
// face's edge has a normal between the two faces'), and fitted again while they change and the
// RMS falls. Then the outliers by the RMS are left out as before, and `refine` may take the fit
// further by what else its points hold (a cylinder's normals). A fit that has wandered off the
// points it was given (fewer than kKeptShare of them still lie on it) makes no shape.
constexpr double kKeptShare = 0.8;

eShapeFitFailure FailureOf(eConsensusResult result)
{
    return result == eConsensusResult::TooFewPoints ? eShapeFitFailure::TooFewPoints
                                                    : eShapeFitFailure::NoDominantShape;
}

template <typename TShape, typename TFind, typename TFit, typename TDistance, typename TRefine>
eShapeFitFailure FitDominantShape(const cFitContainer& all, TShape& shape, double& rms, TFind find, TFit fit,
                                  TDistance distance, TRefine refine)
{
    const stConsensusTolerance tolerance = ConsensusToleranceOf(all);
    TShape model;
    cFitContainer region;
    if (const eConsensusResult result = find(all, tolerance, model, region); result != eConsensusResult::Found)
        return FailureOf(result);
    auto on = std::make_unique<cFitContainer>();
    std::uint64_t count = CollectPointsOn(model, region, tolerance, *on);
    const std::uint64_t consensusCount = count;
    if (count < kMinimumShapePoints)
        return eShapeFitFailure::NoDominantShape;
    if (!fit(*on, shape, rms))
        return eShapeFitFailure::NoDominantShape;
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        stConsensusTolerance band;
        band.distance = std::max(tolerance.distance, kOutlierFactor * rms);
        band.normalCosine = 0.0;
        auto next = std::make_unique<cFitContainer>();
        const std::uint64_t nextCount = CollectPointsOn(shape, region, band, *next);
        if (nextCount == count || nextCount < kMinimumShapePoints)
            break;
        TShape refitted;
        double refittedRms = FLT_MAX;
        if (!fit(*next, refitted, refittedRms) || !(refittedRms < rms))
            break;
        shape = refitted;
        rms = refittedRms;
        on = std::move(next);
        count = nextCount;
    }
    RefitWithoutOutliers(*on, shape, rms, fit, distance);
    refine(*on, shape, rms);
    if (double(CountPointsOn(shape, region, tolerance)) < kKeptShare * double(consensusCount))
        return eShapeFitFailure::NoDominantShape;
    return eShapeFitFailure::None;
}

// The cone and sphere fits stand as the fit leaves them.
constexpr auto kNoRefinement = [](const cFitContainer&, auto&, double&) {};

// Stores the failure where the caller asked for it; answers whether there was none.
bool Succeeded(eShapeFitFailure result, eShapeFitFailure* failure)
{
    if (failure)
        *failure = result;
    return result == eShapeFitFailure::None;
}

double LargestSide(const cFitContainer& container)
{
    tAlignedBBox<double> box;
    for (const tFitPoint& point : container.GetPoints())
        box.AddPoint(point.position);
    return box.GetMaxExtent();
}

} // namespace

std::unique_ptr<ZD_Plane> FitPlaneToSelection(cMesh& mesh, const tVector3d& constraintNormal,
                                              const tVector3d& basePoint, double enlargement)
{
    const bool constrained = !IsUndefinedPoint(constraintNormal);
    tMatrix34d toWorld;
    if (constrained)
        BuildLocalFrame(toWorld, basePoint * kFitScale, constraintNormal, GetLeastAlignedAxisVector(constraintNormal));
    tMatrix34d toLocal = toWorld;
    toLocal.Invert();

    SelectCornersOfSelectedTriangles(mesh);
    cPlaneFit fit;
    if (GatherSelectedPoints(mesh, fit, &toLocal) < kMinimumPlanePoints)
        return nullptr;

    cPlane freePlane;
    double rms = FLT_MAX;
    if (!FitPlaneToPoints(fit, freePlane, rms, true, enlargement))
        return nullptr;
    auto shape = std::make_unique<ZD_Plane>();
    shape->SetRMS(rms * kResultScale);

    if (!constrained)
    {
        cPlane refitted;
        if (FitPlaneToPointsWithNormal(fit, refitted, &rms, freePlane.normal, freePlane.d, enlargement))
        {
            SetPlaneFromFit(*shape, refitted, toWorld);
            shape->SetRMS(rms * kResultScale);
        }
        else
            SetPlaneFromFit(*shape, freePlane, toWorld);
        return shape;
    }

    // In the reference's frame its normal is +Z: a patch within 45 degrees of it gives a parallel
    // plane (normal held, offset free), any other a perpendicular one (normal z held at 0).
    const bool parallel = freePlane.normal.z > std::cos(std::numbers::pi / 4);
    tVector3d normal = parallel ? tVector3d(0, 0, 1) : tVector3d(1, 0, 0);
    double offset = FLT_MAX;
    const bool freeParallel[4] = {false, false, false, true};
    const bool freePerpendicular[4] = {true, true, false, true};
    cPlane localPlane = freePlane;
    cPlane constrainedPlane;
    if (fit.FitConstrained(normal, offset, parallel ? freeParallel : freePerpendicular) &&
        FitPlaneToPointsWithNormal(fit, constrainedPlane, &rms, normal, offset, enlargement))
    {
        localPlane = constrainedPlane;
        shape->SetRMS(rms * kResultScale);
    }
    SetPlaneFromFit(*shape, localPlane, toWorld);
    return shape;
}

std::unique_ptr<ZD_Cylinder> FitCylinderToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                                    double enlargement, eShapeFitFailure* failure)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr) < kMinimumShapePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    tCylinder<double> cylinder;
    double rms = FLT_MAX;
    const tVector3d pointHint = ScaledOrUnset(basePoint), axisHint = UnchangedOrUnset(direction);
    const auto fit = [&](const cFitContainer& points, tCylinder<double>& out, double& outRms) {
        return FitCylinderWithHints(points, pointHint, axisHint, FLT_MAX, out, outRms, enlargement);
    };
    const auto refine = [&](const cFitContainer& points, tCylinder<double>& out, double& outRms) {
        if (IsUndefinedPoint(pointHint) && IsUndefinedPoint(axisHint))
            RefineCylinderByNormals(points, out, outRms, enlargement);
    };
    if (!Succeeded(FitDominantShape(container, cylinder, rms, FindDominantCylinder, fit, DistanceToCylinder, refine),
                   failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cylinder>();
    shape->Set(cylinder.axisPoint * kResultScale, cylinder.direction, cylinder.radius * kResultScale,
               cylinder.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Cone> FitConeToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                            double enlargement, eShapeFitFailure* failure)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr) < kMinimumShapePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    tCone<double> cone;
    double rms = FLT_MAX;
    const tVector3d pointHint = ScaledOrUnset(basePoint), axisHint = UnchangedOrUnset(direction);
    const auto fit = [&](const cFitContainer& points, tCone<double>& out, double& outRms) {
        return FitConeWithHints(points, pointHint, axisHint, FLT_MAX, out, outRms, enlargement);
    };
    if (!Succeeded(FitDominantShape(container, cone, rms, FindDominantCone, fit, DistanceToCone, kNoRefinement),
                   failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cone>();
    shape->Set(cone.apex * kResultScale, cone.direction, cone.halfAngle, cone.startOffset * kResultScale,
               cone.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Sphere> FitSphereToSelection(cMesh& mesh, const tVector3d&, eShapeFitFailure* failure)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr) < kMinimumShapePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    tSphere<double> sphere;
    double rms = FLT_MAX;
    const auto fit = [](const cFitContainer& points, tSphere<double>& out, double& outRms) {
        return FitSphereToPoints(points, out, outRms);
    };
    if (!Succeeded(FitDominantShape(container, sphere, rms, FindDominantSphere, fit, DistanceToSphere, kNoRefinement),
                   failure))
        return nullptr;
    if (sphere.radius > kMaximumSphereToExtent * LargestSide(container))
    {
        Succeeded(eShapeFitFailure::NoDominantShape, failure);
        return nullptr;
    }
    auto shape = std::make_unique<ZD_Sphere>();
    shape->Set(sphere.centre * kResultScale, sphere.radius * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Plane> FitSymmetryPlane(cMeshObject& object, double enlargement, bool, std::int32_t threadCount,
                                           IProcProgress* progress, bool offsetOnly, const cPlane* startPlane)
{
    cPlane result;
    if (startPlane)
    {
        cSymmetryPlaneFinder finder(*startPlane, &object);
        finder.SetOffsetOnly(offsetOnly);
        finder.Find(result, cSymmetryPlaneFinder::DefaultMaxPoints, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale,
                    threadCount, false, ProgressOrNull(progress));
        // The start plane handed back by a cancelled or failed search is no symmetry plane.
        if (!finder.IsSucceeded())
            return nullptr;
    }
    else
    {
        cMesh* mesh = object.GetData();
        std::unique_ptr<ZD_Plane> fitted =
            mesh ? FitPlaneToSelection(*mesh, kUnsetVector, tVector3d(0, 0, 0), enlargement) : nullptr;
        if (!fitted)
            return nullptr;
        result = fitted->GetPlane();
    }
    auto shape = std::make_unique<ZD_Plane>();
    shape->Set(result.normal, result.origin, result.xDirection, result.width, result.height);
    return shape;
}
