#include "zdforsw/swdocument/primitivefitting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cplanefit.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/evaluation/csymmetryplanefinder.h"
#include "fitting/refineconebynormals.h"
#include "fitting/refinecylinderbynormals.h"
#include "fitting/shapeconsensus.h"
#include "fitting/shapedistances.h"
#include "fitting/shapefitting.h"
#include "fitting/shapeuncertainty.h"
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

// Every selected vertex (of those `chosen` marks, when given, in the order of the selected
// vertices), scaled for the fit. The plane fit gives its points the reference's
// normal in its own frame (toLocal), so that the fitted normal is oriented towards it; the other
// fits orient by the scan's vertex normals. Answers the number of points added.
unsigned GatherSelectedPoints(cMesh& mesh, cFitContainer& container, const tMatrix34d* toLocal,
                              const std::vector<bool>* chosen)
{
    unsigned count = 0;
    std::size_t selected = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        if (!v.IsSelected() || v.IsInvalid())
            continue;
        if (chosen && !(selected < chosen->size() && (*chosen)[selected++]))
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
// kOutlierFactor times the RMS of the fit whose normals agree with the fit's as the consensus asks
// are taken again, and fitted again while they change and the RMS falls: a rough first fit (a
// cone's arc leaves it loose) has a wide band, and by position alone the band takes in the
// neighbouring face along the edge, whose points then pull the fit towards it. Then the outliers by the RMS are left out as before, and `refine` may take the fit
// further by what else its points hold (the normals) and by the region's other points near it; the
// standard errors are those of the points on it as the consensus asks. A fit that has wandered off
// the points it was given (fewer than kKeptShare of them still lie on it) makes no shape.
constexpr double kKeptShare = 0.8;
// A selection of fewer points than this (a dab) is too small to be taken apart into faces: where
// no face of the kind holds it, it holds too few points for the shape.
constexpr std::uint64_t kFewestPointsForFaces = 300;
// The cone refined by its normals may fit the positions this much less closely than by them alone.
constexpr double kNormalsRmsAllowance = 1.25;

// The shares of the fit's work reported as each stage ends (the fits over all points take most).
constexpr double kFoundShare = 0.1, kFittedShare = 0.3, kPassesShare = 0.7, kRefinedShare = 0.85, kCheckedShare = 0.9;

eShapeFitFailure FailureOf(eConsensusResult result)
{
    return result == eConsensusResult::TooFewPoints ? eShapeFitFailure::TooFewPoints
                                                    : eShapeFitFailure::NoDominantShape;
}

// The refusal that names the kind of face the region's points lie on.
eShapeFitFailure LooksLike(eConsensusKind kind)
{
    switch (kind)
    {
    case eConsensusKind::Sphere:
        return eShapeFitFailure::LooksLikeSphere;
    case eConsensusKind::Cylinder:
        return eShapeFitFailure::LooksLikeCylinder;
    case eConsensusKind::Cone:
        return eShapeFitFailure::LooksLikeCone;
    default:
        return eShapeFitFailure::NoDominantShape;
    }
}

// The progress of one fit: the share done, and whether the user has cancelled.
class cFitProgress
{
public:
    explicit cFitProgress(IProcProgress* progress) : m_pProgress(progress) {}
    // False once cancelled.
    bool Reached(double share)
    {
        if (!m_pProgress)
            return true;
        m_pProgress->SetPosition(100.0 * share);
        return m_pProgress->Poll() != IProcProgress::PollCancelled;
    }

private:
    IProcProgress* m_pProgress;
};

// The points fix the shape when its standard errors stay within these shares of its size (the
// radius, or for a cone the points' mean distance from the apex) and this angle: a small patch
// leaves a range of shapes far apart within its noise, and its least-squares shape is only one of
// them.
constexpr double kSureSizeShare = 0.02;
constexpr double kSurePlacementShare = 0.02;
const double kSureAxisAngle = 0.5 * std::numbers::pi / 180.0;
const double kSureHalfAngle = 0.5 * std::numbers::pi / 180.0;

double MeanDistanceFrom(const cFitContainer& points, const tVector3d& from)
{
    double sum = 0;
    for (const tFitPoint& point : points.GetPoints())
        sum += (point.position - from).Length();
    return points.GetSize() ? sum / double(points.GetSize()) : 0.0;
}

// The RMS distance of the points from the cone's surface.
double DeviationOf(const cFitContainer& points, const tCone<double>& cone)
{
    double sum = 0;
    for (const tFitPoint& point : points.GetPoints())
        sum += DistanceToCone(cone, point.position) * DistanceToCone(cone, point.position);
    return points.GetSize() ? std::sqrt(sum / double(points.GetSize())) : 0.0;
}

bool IsFixed(const stShapeUncertainty& u, double size, double placementSize, double sizeLimit)
{
    return u.determined && u.size <= sizeLimit && u.axis <= kSureAxisAngle &&
           u.placement <= kSurePlacementShare * placementSize && size > 0;
}

bool IsFixedBy(const cFitContainer& points, const tSphere<double>& sphere, double band)
{
    return IsFixed(UncertaintyOf(points, sphere, band), sphere.radius, sphere.radius, kSureSizeShare * sphere.radius);
}

bool IsFixedBy(const cFitContainer& points, const tCylinder<double>& cylinder, double band)
{
    return IsFixed(UncertaintyOf(points, cylinder, band), cylinder.radius, cylinder.radius,
                   kSureSizeShare * cylinder.radius);
}

bool IsFixedBy(const cFitContainer& points, const tCone<double>& cone, double band)
{
    return IsFixed(UncertaintyOf(points, cone, band), cone.halfAngle, MeanDistanceFrom(points, cone.apex),
                   kSureHalfAngle);
}

// The other kinds are fitted to an even choice of at most this many of the shape's points.
constexpr std::size_t kKindPoints = 4000;
// Another kind explains the points where its RMS is below this share of the shape's, and the
// shape's RMS is above this share of its size (points without noise fit any kind to rounding).
constexpr double kBetterKindRms = 0.8;
constexpr double kLeastKindRmsShare = 1e-5;
// The other kind's refinement takes the points within this many times the shape's RMS of it.
constexpr double kKindBand = 10.0;

void EvenChoice(const cFitContainer& points, cFitContainer& chosen)
{
    const std::deque<tFitPoint>& all = points.GetPoints();
    const std::size_t step = std::max<std::size_t>(1, (all.size() + kKindPoints - 1) / kKindPoints);
    for (std::size_t i = 0; i < all.size(); i += step)
        chosen.AddPoint(all[i].position.x, all[i].position.y, all[i].position.z, all[i].normal.x, all[i].normal.y,
                        all[i].normal.z);
}

// The kind among the others that fits the shape's points far more closely, or None. A cone is
// fitted by its normals as well (oriented as the shape's outward normals at the points): a strip
// of a cone leaves a fit to the positions alone far off.
eShapeFitFailure BetterKind(const cFitContainer& points, double rms, double size, bool cylinder, bool cone, bool sphere,
                            const std::function<tVector3d(const tVector3d&)>& outwardAt)
{
    if (!(rms > kLeastKindRmsShare * size))
        return eShapeFitFailure::None;
    cFitContainer chosen;
    EvenChoice(points, chosen);
    eShapeFitFailure better = eShapeFitFailure::None;
    double best = kBetterKindRms * rms;
    const double lowest = std::tan(0.5 * std::numbers::pi / 180.0);
    // A cone of almost no angle or almost flat is a cylinder or a plane in disguise.
    const auto proper = [&](const tCone<double>& k) {
        return std::tan(k.halfAngle) > lowest && std::tan(std::numbers::pi / 2 - k.halfAngle) > lowest;
    };
    tCylinder<double> c;
    tCone<double> k;
    tSphere<double> s;
    double r = 0;
    if (cylinder && FitCylinderToPoints(chosen, c, r, 0.0) && r < best)
    {
        best = r;
        better = eShapeFitFailure::LooksLikeCylinder;
    }
    if (cone && ((FitConeToPoints(chosen, k, r, 0.0) && r < best && proper(k)) ||
                 (FitConeByNormals(chosen, outwardAt, kKindBand * rms, k, r, 0.0) && r < best && proper(k))))
    {
        best = r;
        better = eShapeFitFailure::LooksLikeCone;
    }
    if (sphere && FitSphereToPoints(chosen, s, r) && r < best && s.radius < kMaximumSphereToExtent * size)
        better = eShapeFitFailure::LooksLikeSphere;
    return better;
}

template <typename TShape, typename TFind, typename TFit, typename TDistance, typename TRefine, typename TKinds>
eShapeFitFailure FitDominantShape(const cFitContainer& all, TShape& shape, double& rms, TFind find, TFit fit,
                                  TDistance distance, TRefine refine, TKinds betterKind, IProcProgress* reporter)
{
    cFitProgress progress(reporter);
    const stConsensusTolerance tolerance = ConsensusToleranceOf(all);
    TShape model;
    cFitContainer region;
    std::optional<eConsensusKind> prevailing;
    if (const eConsensusResult result = find(all, tolerance, model, region, &prevailing);
        result != eConsensusResult::Found)
    {
        if (all.GetSize() < kFewestPointsForFaces)
            return eShapeFitFailure::TooFewPoints;
        return prevailing ? LooksLike(*prevailing) : FailureOf(result);
    }
    if (!progress.Reached(kFoundShare))
        return eShapeFitFailure::Cancelled;
    auto on = std::make_unique<cFitContainer>();
    std::uint64_t count = CollectPointsOn(model, region, tolerance, *on);
    const std::uint64_t consensusCount = count;
    if (count < kMinimumShapePoints)
        return eShapeFitFailure::NoDominantShape;
    if (!fit(*on, shape, rms))
        return eShapeFitFailure::NoDominantShape;
    if (!progress.Reached(kFittedShare))
        return eShapeFitFailure::Cancelled;
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        stConsensusTolerance band;
        band.distance = std::max(tolerance.distance, kOutlierFactor * rms);
        band.normalCosine = tolerance.normalCosine;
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
        if (!progress.Reached(kFittedShare + (kPassesShare - kFittedShare) * (pass + 1) / kOutlierPasses))
            return eShapeFitFailure::Cancelled;
    }
    RefitWithoutOutliers(*on, shape, rms, fit, distance);
    if (!progress.Reached(kPassesShare))
        return eShapeFitFailure::Cancelled;
    refine(region, *on, shape, rms);
    if (!progress.Reached(kRefinedShare))
        return eShapeFitFailure::Cancelled;
    if (double(CountPointsOn(shape, region, tolerance)) < kKeptShare * double(consensusCount))
        return eShapeFitFailure::NoDominantShape;
    if (!IsFixedBy(*on, shape, std::max(tolerance.distance, kOutlierFactor * rms)))
        return eShapeFitFailure::TooFewPoints;
    if (!progress.Reached(kCheckedShare))
        return eShapeFitFailure::Cancelled;
    const eShapeFitFailure kind = betterKind(*on, rms);
    if (kind != eShapeFitFailure::None)
        return kind;
    return progress.Reached(1.0) ? eShapeFitFailure::None : eShapeFitFailure::Cancelled;
}

// The cylinder and sphere fits stand as the fit leaves them.
constexpr auto kNoRefinement = [](const cFitContainer&, const cFitContainer&, auto&, double&) {};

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

// The plane of the selection's points (the chosen ones where `chosen` is given, in the order of
// the selected vertices).
std::unique_ptr<ZD_Plane> FitPlaneToPoints(cMesh& mesh, const tVector3d& constraintNormal, const tVector3d& basePoint,
                                           double enlargement, const std::vector<bool>* chosen)
{
    const bool constrained = !IsUndefinedPoint(constraintNormal);
    tMatrix34d toWorld;
    if (constrained)
        BuildLocalFrame(toWorld, basePoint * kFitScale, constraintNormal, GetLeastAlignedAxisVector(constraintNormal));
    tMatrix34d toLocal = toWorld;
    toLocal.Invert();

    cPlaneFit fit;
    if (GatherSelectedPoints(mesh, fit, &toLocal, chosen) < kMinimumPlanePoints)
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

} // namespace

std::unique_ptr<ZD_Plane> FitPlaneToSelection(cMesh& mesh, const tVector3d& constraintNormal,
                                              const tVector3d& basePoint, double enlargement, eShapeFitFailure* failure)
{
    SelectCornersOfSelectedTriangles(mesh);
    cFitContainer all;
    if (GatherSelectedPoints(mesh, all, nullptr, nullptr) < kMinimumPlanePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    // An edge the brush ran over gives points of two faces: only the largest face's count. Too few
    // points to take apart into faces are all the plane's.
    const stConsensusTolerance tolerance = ConsensusToleranceOf(all);
    tVector3d normal;
    double offset = 0;
    cFitContainer region;
    const eConsensusResult result = FindDominantPlane(all, tolerance, normal, offset, region);
    if (result == eConsensusResult::TooFewPoints)
    {
        std::unique_ptr<ZD_Plane> plane = FitPlaneToPoints(mesh, constraintNormal, basePoint, enlargement, nullptr);
        Succeeded(plane ? eShapeFitFailure::None : eShapeFitFailure::TooFewPoints, failure);
        return plane;
    }
    if (result != eConsensusResult::Found)
    {
        Succeeded(FailureOf(result), failure);
        return nullptr;
    }
    // The face's points within the tolerance, whatever their normals (an edge's vertex normals lean).
    stConsensusTolerance band = tolerance;
    band.normalCosine = 0.0;
    std::vector<bool> chosen;
    chosen.reserve(all.GetSize());
    for (const tFitPoint& point : all.GetPoints())
        chosen.push_back(LiesOnPlane(normal, offset, point, band));
    std::unique_ptr<ZD_Plane> plane = FitPlaneToPoints(mesh, constraintNormal, basePoint, enlargement, &chosen);
    Succeeded(plane ? eShapeFitFailure::None : eShapeFitFailure::TooFewPoints, failure);
    return plane;
}

std::unique_ptr<ZD_Cylinder> FitCylinderToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                                    double enlargement, eShapeFitFailure* failure,
                                                    IProcProgress* progress)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr, nullptr) < kMinimumShapePoints)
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
    const auto refine = [&](const cFitContainer&, const cFitContainer& points, tCylinder<double>& out, double& outRms) {
        if (IsUndefinedPoint(pointHint) && IsUndefinedPoint(axisHint))
            RefineCylinderByNormals(points, out, outRms, enlargement);
    };
    const auto kinds = [&](const cFitContainer& points, double fittedRms) {
        return BetterKind(points, fittedRms, cylinder.radius, false, true, true,
                          [&](const tVector3d& p) { return CylinderNormalAt(cylinder, p); });
    };
    if (!Succeeded(FitDominantShape(container, cylinder, rms, FindDominantCylinder, fit, DistanceToCylinder, refine,
                                    kinds, progress),
                   failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cylinder>();
    shape->Set(cylinder.axisPoint * kResultScale, cylinder.direction, cylinder.radius * kResultScale,
               cylinder.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Cone> FitConeToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                            double enlargement, eShapeFitFailure* failure, IProcProgress* progress)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr, nullptr) < kMinimumShapePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    tCone<double> cone;
    double rms = FLT_MAX;
    const tVector3d pointHint = ScaledOrUnset(basePoint), axisHint = UnchangedOrUnset(direction);
    // A fit to the positions alone runs far off on a band of the cone; the cone of the normals
    // (oriented as the points' mean normal, which an arc of a cone shares) takes its place where
    // it fits the positions more closely.
    const auto fit = [&](const cFitContainer& points, tCone<double>& out, double& outRms) {
        bool fitted = FitConeWithHints(points, pointHint, axisHint, FLT_MAX, out, outRms, enlargement);
        if (!IsUndefinedPoint(pointHint) || !IsUndefinedPoint(axisHint))
            return fitted;
        const tVector3d mean = points.GetMeanNormal();
        tCone<double> byNormals;
        double byNormalsRms = FLT_MAX;
        if (FitConeByNormals(
                points, [&](const tVector3d&) { return mean; }, DBL_MAX, byNormals, byNormalsRms, enlargement) &&
            (!fitted || byNormalsRms < outRms))
        {
            out = byNormals;
            outRms = byNormalsRms;
            fitted = true;
        }
        return fitted;
    };
    // The positions of an arc leave its axis and apex loose; its normals hold them. The refinement
    // stands where it fits the positions nearly as closely. The normals' test leaves out the arc's
    // edges (their vertex normals lean towards the face beyond), which hold the axis most, and the
    // fits by the distance along the radius narrow the cone: on a dab at a countersink's rim the
    // axis came out tilted by degrees. So the region's points within kOutlierFactor times the RMS
    // distance, whatever their normals, are fitted by their distances from the surface, again
    // while they change; where the band takes in no other point the fit stands (on a narrow strip
    // the normals hold what the positions leave loose).
    const auto refine = [&](const cFitContainer& region, const cFitContainer& points, tCone<double>& out,
                            double& outRms) {
        if (!IsUndefinedPoint(pointHint) || !IsUndefinedPoint(axisHint))
            return;
        tCone<double> refined = out;
        double refinedRms = outRms;
        if (RefineConeByNormals(points, refined, refinedRms, kOutlierFactor * outRms, enlargement) &&
            refinedRms <= kNormalsRmsAllowance * outRms)
        {
            out = refined;
            outRms = refinedRms;
        }
        const cFitContainer* fitted = &points;
        std::unique_ptr<cFitContainer> near;
        for (int pass = 0; pass < kOutlierPasses; ++pass)
        {
            // A normal cosine of 0 takes every normal.
            const stConsensusTolerance band{kOutlierFactor * DeviationOf(*fitted, out), 0.0};
            auto next = std::make_unique<cFitContainer>();
            CollectPointsOn(out, region, band, *next);
            if (next->GetSize() == fitted->GetSize() ||
                !RefineConeByPositions(*next, out, outRms, band.distance, enlargement))
                return;
            near = std::move(next);
            fitted = near.get();
        }
    };
    const auto kinds = [&](const cFitContainer& points, double fittedRms) {
        return BetterKind(points, fittedRms, MeanDistanceFrom(points, cone.apex), true, false, true,
                          [&](const tVector3d& p) { return ConeNormalAt(cone, p); });
    };
    if (!Succeeded(
            FitDominantShape(container, cone, rms, FindDominantCone, fit, DistanceToCone, refine, kinds, progress),
            failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cone>();
    shape->Set(cone.apex * kResultScale, cone.direction, cone.halfAngle, cone.startOffset * kResultScale,
               cone.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Sphere> FitSphereToSelection(cMesh& mesh, const tVector3d&, eShapeFitFailure* failure,
                                                IProcProgress* progress)
{
    cFitContainer container;
    if (GatherSelectedPoints(mesh, container, nullptr, nullptr) < kMinimumShapePoints)
    {
        Succeeded(eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    tSphere<double> sphere;
    double rms = FLT_MAX;
    const auto fit = [](const cFitContainer& points, tSphere<double>& out, double& outRms) {
        return FitSphereToPoints(points, out, outRms);
    };
    const auto kinds = [&](const cFitContainer& points, double fittedRms) {
        return BetterKind(points, fittedRms, sphere.radius, true, true, false,
                          [&](const tVector3d& p) { return SphereNormalAt(sphere, p); });
    };
    if (!Succeeded(FitDominantShape(container, sphere, rms, FindDominantSphere, fit, DistanceToSphere, kNoRefinement,
                                    kinds, progress),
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
        if (mesh)
            SelectCornersOfSelectedTriangles(*mesh);
        std::unique_ptr<ZD_Plane> fitted =
            mesh ? FitPlaneToPoints(*mesh, kUnsetVector, tVector3d(0, 0, 0), enlargement, nullptr) : nullptr;
        if (!fitted)
            return nullptr;
        result = fitted->GetPlane();
    }
    auto shape = std::make_unique<ZD_Plane>();
    shape->Set(result.normal, result.origin, result.xDirection, result.width, result.height);
    return shape;
}
