#include "pagegeometry/primitives/primitivefitting.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <set>
#include <type_traits>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/cnewconefit.h"
#include "fitting/cnewcylinderfit.h"
#include "fitting/conebynormalsaxis.h"
#include "fitting/cplanefit.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/evaluation/csymmetryplanefinder.h"
#include "fitting/fitplanebyeigenvector.h"
#include "fitting/geometricshapefits.h"
#include "fitting/refineconebynormals.h"
#include "fitting/refinecylinderbynormals.h"
#include "fitting/scannoise.h"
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

// The progress of one fit: the share done, and whether the user has cancelled.
class cFitProgress
{
public:
    explicit cFitProgress(IProcProgress* progress) : m_pProgress(progress) {}
    // False once cancelled.
    bool Reached(double share)
    {
        if (!m_pProgress || m_bCancelled)
            return !m_bCancelled;
        m_Done = m_From + (1.0 - m_From) * share;
        m_pProgress->SetPosition(100.0 * m_Done);
        m_bCancelled = m_pProgress->Poll() == IProcProgress::PollCancelled;
        m_Polled = std::chrono::steady_clock::now();
        return !m_bCancelled;
    }
    // In a long stage over `total` items, at item `done`: the share moves from `from` to `to`, and
    // the user is asked now and then (a poll may cost more than an item). False once cancelled.
    bool Within(double from, double to, std::size_t done, std::size_t total)
    {
        if (done % kItemsBetweenClocks != 0)
            return !m_bCancelled;
        return Asked(from + (to - from) * double(done) / double(std::max<std::size_t>(total, 1)));
    }
    // Asked often in a long stage, at the share done: polls at most every kBetweenPolls.
    bool Asked(double share)
    {
        if (!m_pProgress || m_bCancelled || std::chrono::steady_clock::now() - m_Polled < kBetweenPolls)
            return !m_bCancelled;
        return Reached(share);
    }
    // Answers the search's goOn for a stage from `from` to `to`.
    tConsensusGoOn Stage(double from, double to)
    {
        return [this, from, to](double share) { return Asked(from + (to - from) * share); };
    }
    bool Cancelled() const { return m_bCancelled; }
    // The stages run once more (a search on the rest of the selection) report their shares within
    // what is left, so the percentage never goes back.
    void RunAgainInWhatIsLeft() { m_From = m_Done; }

private:
    static constexpr std::size_t kItemsBetweenClocks = 1024;
    static constexpr std::chrono::milliseconds kBetweenPolls{50};

    IProcProgress* m_pProgress;
    std::chrono::steady_clock::time_point m_Polled = std::chrono::steady_clock::now();
    bool m_bCancelled = false;
    double m_From = 0, m_Done = 0;
};

// A stage of a fit: the shares of its work done at its start and its end.
struct stStage
{
    double from = 0, to = 0;
};

// Every selected vertex (of those `chosen` marks, when given, in the order of the selected
// vertices), scaled for the fit. The plane fit gives its points the reference's
// normal in its own frame (toLocal), so that the fitted normal is oriented towards it; the other
// fits orient by the scan's vertex normals. Answers the number of points added; where the user
// cancels (`progress` given), the points gathered so far.
unsigned GatherSelectedPoints(cMesh& mesh, cFitContainer& container, const tMatrix34d* toLocal,
                              const std::vector<bool>* chosen, cFitProgress* progress = nullptr, stStage stage = {})
{
    unsigned count = 0;
    std::size_t selected = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        if (progress && !progress->Within(stage.from, stage.to, i, mesh.GetVertexCount()))
            break;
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

// The passes that take the face's points again about the refined shape.
constexpr int kOutlierPasses = 8;
// The cone's refinement by positions takes the points within this many times its RMS of it.
constexpr double kOutlierFactor = 3.0;

// A brush across a face's edge takes points of the faces beside it, often more than the face's
// own, which no residual rejection can tell apart: the dominant shape of the brushed region is
// found by consensus first, and the shape is fitted to the points on it only. (A fit to the whole
// region, points of no face taken out included, can pass within the tolerance, many times the
// scan's noise, of as many points while lying on no face.) `refine` may take the first fit further
// by what else its points hold (the normals). Then the face's points are the region's points
// within a few times the scan's noise of the shape, whatever their normals (a noisy scan's vertex
// normals stray far), and the shape is their geometric least-squares fit, again while they change.
// A fit that has wandered off the points it was given (fewer than kKeptShare of them still lie on
// it) makes no shape.
constexpr double kKeptShare = 0.8;
// A selection of fewer points than this (a dab) is too small to be taken apart into faces: where
// no face of the kind holds it, it holds too few points for the shape.
constexpr std::uint64_t kFewestPointsForFaces = 300;
// The cone refined by its normals may fit the positions this much less closely than by them alone.
constexpr double kNormalsRmsAllowance = 1.25;

// The shares of the plane fit's work reported as its points are gathered, its face is found, the
// scan's noise read and the face's points taken.
constexpr double kPlaneGatheredShare = 0.2, kPlaneFoundShare = 0.7, kPlaneNoiseShare = 0.75, kPlanePointsShare = 0.85;
// The shares of the fit's work reported as each stage ends (the fits over all points take most).
constexpr double kGatheredShare = 0.05, kNoiseShare = 0.1, kConsensusShare = 0.18, kNarrowShare = 0.19,
                 kFoundShare = 0.2, kFittedShare = 0.3, kPassesShare = 0.7, kRefinedShare = 0.85, kCheckedShare = 0.9;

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

// The points fix the shape when its standard errors stay within these shares of its size (the
// radius, or for a cone the points' mean distance from the apex) and this angle: a small patch
// leaves a range of shapes far apart within its noise, and its least-squares shape is only one of
// them.
constexpr double kSureSizeShare = 0.02;
constexpr double kSurePlacementShare = 0.02;
const double kSureAxisAngle = 0.5 * std::numbers::pi / 180.0;
const double kSureHalfAngle = 0.5 * std::numbers::pi / 180.0;

double LargestSideOf(const cFitContainer& container)
{
    tAlignedBBox<double> box;
    for (const tFitPoint& point : container.GetPoints())
        box.AddPoint(point.position);
    return box.GetMaxExtent();
}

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

// A cone is fixed only where its half angle stands clear of a cylinder's and a plane's by this many
// times its error: the points of a cylinder's arc fix no cone of a fraction of a degree. Its axis's
// place across moves its surface by the cosine of its half angle: a shallow cone's surface stays
// put as its axis shifts.
constexpr double kClearOfKindErrors = 3.0;

bool IsFixedBy(const cFitContainer& points, const tCone<double>& cone, double band)
{
    stShapeUncertainty u = UncertaintyOf(points, cone, band);
    u.placement *= std::cos(cone.halfAngle);
    return IsFixed(u, cone.halfAngle, MeanDistanceFrom(points, cone.apex), kSureHalfAngle) &&
           std::min(cone.halfAngle, std::numbers::pi / 2 - cone.halfAngle) > kClearOfKindErrors * u.size;
}

// The other kinds are fitted to an even choice of at most this many of the shape's points.
constexpr std::size_t kKindPoints = 4000;
// A kind explains a face's points where this share of them lies within kInlierSigmas of the
// scan's noise of it and their robust spread about it is at most kExplainedSpread times the noise
// (the noise is estimated from the triangles, which a face's curvature may raise a little).
constexpr double kInlierSigmas = 3.0;
constexpr double kExplainedShare = 0.9;
constexpr double kExplainedSpread = 1.5;
// The whole selection fitted holds its shape's face where this share of it lies on the shape.
constexpr double kFoundShareOfSelection = 0.4;
// A selection of more points than this is judged on an even choice of them.
constexpr std::uint64_t kMostRegionPoints = 60000;
// Points without noise fit any kind to rounding: the noise taken is at least this share of the size.
constexpr double kLeastNoiseShare = 1e-6;

double NoiseOf(const cFitContainer& points, double scanNoise)
{
    return std::max(scanNoise, kLeastNoiseShare * LargestSideOf(points));
}

void EvenChoice(const cFitContainer& points, cFitContainer& chosen, std::size_t most)
{
    const std::deque<tFitPoint>& all = points.GetPoints();
    const std::size_t step = std::max<std::size_t>(1, (all.size() + most - 1) / most);
    for (std::size_t i = 0; i < all.size(); i += step)
        chosen.AddPoint(all[i]);
}

// The geometric refinement runs on an even choice of at most this many of its points: more leave
// the shape's standard errors far below the scan's noise and only cost time.
constexpr std::size_t kRefinementPoints = 10000;

template <typename TShape>
bool RefineGeometrically(const cFitContainer& points, TShape& shape)
{
    const auto refine = [&](const cFitContainer& chosen) {
        if constexpr (std::is_same_v<TShape, tSphere<double>>)
            return RefineSphereGeometrically(chosen, shape);
        else if constexpr (std::is_same_v<TShape, tCylinder<double>>)
            return RefineCylinderGeometrically(chosen, shape);
        else
            return RefineConeGeometrically(chosen, shape);
    };
    if (points.GetSize() <= kRefinementPoints)
        return refine(points);
    cFitContainer chosen;
    EvenChoice(points, chosen, kRefinementPoints);
    return refine(chosen);
}

// Places the shape at the extent of its points as its fit does (a sphere has no extent).
void PlaceAtPoints(const cFitContainer&, tSphere<double>&, double) {}
void PlaceAtPoints(const cFitContainer& points, tCylinder<double>& cylinder, double margin)
{
    const cNewCylinderFit measure(points.GetPoints());
    cylinder.length = measure.PlaceAtExtent(cylinder.axisPoint, cylinder.direction, margin);
}
void PlaceAtPoints(const cFitContainer& points, tCone<double>& cone, double margin)
{
    const cNewConeFit measure(points.GetPoints());
    cone.startOffset = measure.GetStartOffset(cone.apex, cone.direction);
    cone.length = measure.GetLength(cone.apex, cone.direction, margin);
}

template <typename TShape>
bool Explains(const cFitContainer& points, const TShape& shape, double noise)
{
    const stOrthogonalFigures figures = OrthogonalFiguresOf(points, shape, kInlierSigmas * noise);
    return figures.shareWithin >= kExplainedShare && figures.robust <= kExplainedSpread * noise;
}

bool PlaneExplains(const cFitContainer& points, double noise)
{
    cFitContainer chosen;
    EvenChoice(points, chosen, kKindPoints);
    tVector3d normal;
    double offset = 0;
    if (!FitPlaneByEigenvector(chosen, normal, offset))
        return false;
    std::vector<double> absolute;
    std::size_t within = 0;
    for (const tFitPoint& point : chosen.GetPoints())
    {
        absolute.push_back(std::fabs(point.position.Dot(normal) + offset));
        within += absolute.back() <= kInlierSigmas * noise ? 1 : 0;
    }
    const auto middle = absolute.begin() + std::ptrdiff_t(absolute.size() / 2);
    std::nth_element(absolute.begin(), middle, absolute.end());
    return double(within) >= kExplainedShare * double(absolute.size()) && 1.4826 * *middle <= kExplainedSpread * noise;
}

// The plane of the points within `band` of the plane of all points, fitted again while they
// change (a plate's points beside a hole's wall pull the first fit off), where it explains them and
// they are most of the selection.
bool PlaneOfMostPoints(const cFitContainer& all, double band, tVector3d& normal, double& offset)
{
    tVector3d n;
    double d = 0;
    if (!FitPlaneByEigenvector(all, n, d))
        return false;
    auto near = std::make_unique<cFitContainer>();
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        auto next = std::make_unique<cFitContainer>();
        for (const tFitPoint& point : all.GetPoints())
            if (std::fabs(point.position.Dot(n) + d) <= band)
                next->AddPoint(point.position.x, point.position.y, point.position.z, 0, 0, 0);
        const bool same = next->GetSize() == near->GetSize();
        near = std::move(next);
        if (same || near->GetSize() < kMinimumPlanePoints || !FitPlaneByEigenvector(*near, n, d))
            break;
    }
    if (double(near->GetSize()) < kFoundShareOfSelection * double(all.GetSize()) ||
        !PlaneExplains(*near, band / kInlierSigmas))
        return false;
    normal = n;
    offset = d;
    return true;
}

// A cone of almost no angle or almost flat is a cylinder or a plane in disguise.
bool IsProperCone(const tCone<double>& k)
{
    const double lowest = std::tan(0.5 * std::numbers::pi / 180.0);
    return std::tan(k.halfAngle) > lowest && std::tan(std::numbers::pi / 2 - k.halfAngle) > lowest;
}

// Where the shape explains the points as well, another kind must fit them far more closely (its
// RMS distance below `rmsBelow`) or hold far more of the selection: of the points of `extent`,
// those within kInlierSigmas of the noise of it, more than `mustHold`.
struct stExtentToHold
{
    const cFitContainer* extent = nullptr;
    std::uint64_t mustHold = 0;
    double rmsBelow = 0;
};

// The kind among the others that explains the face's points (None where none does), its points'
// robust spread about it, and whether they tell a sphere and a cylinder apart where both explain
// them.
struct stOtherKind
{
    eShapeFitFailure kind = eShapeFitFailure::None;
    double spread = DBL_MAX;
    bool toldApart = true;
};

// Each kind is the geometric fit from its usual start; a cone is started from its normals as well
// (oriented as the shape's outward normals at the points) and about their axis, as a strip of a
// cone leaves a fit to the positions alone far off. Where a plane explains the points, none is
// named. Where more explain them, the simplest kind is named (a sphere before a cylinder before a
// cone: a cone of almost any shape lies close to a dome's cap) unless another spreads its points
// clearly less about it.
// One spread is clearly less than another where it is by more than kSpreadErrors times the
// relative standard error that the points' number leaves a robust spread (0.83 over its root).
constexpr double kSpreadErrors = 3.0;

double ClearlyLessShare(std::size_t count)
{
    return 1.0 - kSpreadErrors * 0.83 / std::sqrt(double(std::max<std::size_t>(count, 1)));
}

// Whether a cylinder explains the points and the cone does not spread them clearly less: a
// cylinder's strip lies within the noise on cones of a few degrees about a tilted axis, which show
// no cone. The cylinder is left in `cylinder`.
bool CylinderExplainsAsWell(const cFitContainer& points, const tCone<double>& cone, double noise,
                            tCylinder<double>& cylinder)
{
    double rms = 0;
    return FitCylinderToPoints(points, cylinder, rms, 0.0) && RefineGeometrically(points, cylinder) &&
           Explains(points, cylinder, noise) &&
           !(OrthogonalFiguresOf(points, cone, 0).robust <
             ClearlyLessShare(points.GetSize()) * OrthogonalFiguresOf(points, cylinder, 0).robust);
}

stOtherKind OtherKindExplaining(const cFitContainer& points, const stExtentToHold& hold, double noise, double size,
                                bool cylinder, bool cone, bool sphere,
                                const std::function<tVector3d(const tVector3d&)>& outwardAt)
{
    // A flat patch lies on spheres and cylinders of any large radius: it shows no curved kind.
    if (PlaneExplains(points, noise))
        return {};
    cFitContainer chosen;
    EvenChoice(points, chosen, kKindPoints);
    const double clearlyLess = ClearlyLessShare(chosen.GetSize());
    stOtherKind better;
    // The least spread of each kind that explains the points: sphere, cylinder, cone.
    double spreads[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    const auto consider = [&](const auto& shape, eShapeFitFailure kind, int simplicity) {
        if (!Explains(chosen, shape, noise))
            return;
        if (hold.extent && !(OrthogonalFiguresOf(chosen, shape, 0).rms < hold.rmsBelow) &&
            CountPointsOn(shape, *hold.extent, stConsensusTolerance{kInlierSigmas * noise, 0.0}) <= hold.mustHold)
            return;
        const double spread = OrthogonalFiguresOf(chosen, shape, 0).robust;
        spreads[simplicity] = std::min(spreads[simplicity], spread);
        if (better.kind == eShapeFitFailure::None || spread < (better.kind == kind ? 1.0 : clearlyLess) * better.spread)
            better = {kind, spread, true};
    };
    double r = 0;
    if (tSphere<double> s; sphere && FitSphereToPoints(chosen, s, r) && RefineGeometrically(chosen, s) &&
                           s.radius < kMaximumSphereToExtent * std::max(size, LargestSideOf(chosen)))
        consider(s, eShapeFitFailure::LooksLikeSphere, 0);
    if (tCylinder<double> c; cylinder && FitCylinderToPoints(chosen, c, r, 0.0) && RefineGeometrically(chosen, c))
        consider(c, eShapeFitFailure::LooksLikeCylinder, 1);
    if (cone)
    {
        tCone<double> k;
        if (FitConeToPoints(chosen, k, r, 0.0) && RefineGeometrically(chosen, k) && IsProperCone(k))
            consider(k, eShapeFitFailure::LooksLikeCone, 2);
        if (FitConeByNormals(chosen, outwardAt, DBL_MAX, k, r, 0.0) && RefineGeometrically(chosen, k) &&
            IsProperCone(k))
            consider(k, eShapeFitFailure::LooksLikeCone, 2);
        if (tCylinder<double> c;
            ConeAboutNormalsAxis(chosen, k) && IsProperCone(k) && !CylinderExplainsAsWell(chosen, k, noise, c))
            consider(k, eShapeFitFailure::LooksLikeCone, 2);
    }
    // A cone nests the cylinder and comes close to a shallow cap; a sphere and a cylinder do not
    // nest, and a narrow strip of either lies on the other as well.
    if (spreads[0] < DBL_MAX && spreads[1] < DBL_MAX)
        better.toldApart = std::min(spreads[0], spreads[1]) < clearlyLess * std::max(spreads[0], spreads[1]);
    return better;
}

// How the kind asked for stands to a face's points: made where it explains them, unless another
// kind that explains them as well holds far more of the selection (a tilted cylinder on a short
// strip of a cone: the cone goes on over the rest of it); refused naming another kind where that
// kind explains them and it does not; without a body where no kind does (a fillet's ring, a
// stroke over two faces).
constexpr double kFarMoreHeld = 1.25;
// Equally good fits differ in RMS by the share of the noise their points' number leaves.
constexpr double kFarCloser = 0.8;

template <typename TShape, typename TOthers, typename TUnsure>
eShapeFitFailure KindDecision(const cFitContainer& face, const cFitContainer& selection, const TShape& shape,
                              double noise, TOthers othersExplaining, TUnsure unsure)
{
    const stOrthogonalFigures figures = OrthogonalFiguresOf(face, shape, 0);
    if (Explains(face, shape, noise))
    {
        const std::uint64_t held = CountPointsOn(shape, selection, stConsensusTolerance{kInlierSigmas * noise, 0.0});
        return othersExplaining(face, stExtentToHold{&selection, std::uint64_t(kFarMoreHeld * double(held)),
                                                     kFarCloser * figures.rms})
            .kind;
    }
    // Another kind is named where it spreads the points clearly less than the kind asked; where
    // the points tell no kind apart, or none explains them, the shape asked is unsure or has no face.
    const stOtherKind other = othersExplaining(face, stExtentToHold{});
    if (other.kind != eShapeFitFailure::None &&
        other.spread < ClearlyLessShare(std::min(face.GetSize(), kKindPoints)) * figures.robust)
        return other.toldApart ? other.kind : eShapeFitFailure::TooFewPoints;
    return unsure();
}

// The region's points within `band` of the shape, whatever their normals.
template <typename TShape>
std::unique_ptr<cFitContainer> PointsWithin(const TShape& shape, const cFitContainer& region, double band)
{
    auto within = std::make_unique<cFitContainer>();
    CollectPointsOn(shape, region, stConsensusTolerance{band, 0.0}, *within);
    return within;
}

// Why the points leave the shape unsure: too few of them, unless the shape is a cone and a
// cylinder that they fix explains them and the cone does not spread them clearly less (a cone on
// a cylinder's ring).
eShapeFitFailure UnsureReason(const cFitContainer&, const tSphere<double>&, double)
{
    return eShapeFitFailure::TooFewPoints;
}
eShapeFitFailure UnsureReason(const cFitContainer&, const tCylinder<double>&, double)
{
    return eShapeFitFailure::TooFewPoints;
}
eShapeFitFailure UnsureReason(const cFitContainer& points, const tCone<double>& cone, double noise)
{
    cFitContainer chosen;
    EvenChoice(points, chosen, kKindPoints);
    tCylinder<double> cylinder;
    return CylinderExplainsAsWell(chosen, cone, noise, cylinder) && IsFixedBy(chosen, cylinder, kInlierSigmas * noise)
               ? eShapeFitFailure::LooksLikeCylinder
               : eShapeFitFailure::TooFewPoints;
}

double SignedDistance(const tSphere<double>& sphere, const tVector3d& p) { return DistanceToSphere(sphere, p); }
double SignedDistance(const tCylinder<double>& cylinder, const tVector3d& p) { return DistanceToCylinder(cylinder, p); }
double SignedDistance(const tCone<double>& cone, const tVector3d& p) { return DistanceToCone(cone, p); }
tVector3d NormalAt(const tSphere<double>& sphere, const tVector3d& p) { return SphereNormalAt(sphere, p); }
tVector3d NormalAt(const tCylinder<double>& cylinder, const tVector3d& p) { return CylinderNormalAt(cylinder, p); }
tVector3d NormalAt(const tCone<double>& cone, const tVector3d& p) { return ConeNormalAt(cone, p); }

// A plane face beside the shape that meets it at an edge (a rim, a floor, the plate round a dome):
// the shape's face lies on one side of the plane and the shape goes on beyond the edge on the
// other, where the plane's points lie within the noise of the shape when the two meet nearly
// tangentially. A point is the shape's only where the shape, at the point's foot on it, lies on
// the face's side of the plane by kNeighbourMargin times the noise: a choice by the point's place,
// not by its noise, so that it takes nothing from one side of the noise only.
struct stNeighbourPlane
{
    tVector3d normal;
    double offset = 0;
    // +1 or -1, the face's side of the plane; 0 where there is no such plane.
    double side = 0;
};
constexpr double kNeighbourMargin = 1.0;
// A cone meets its rim or floor across the edge at a steep angle: the plane's points that the noise
// carries to the face's side lie within the noise of the cone there, all off it to one side, and
// at the end of the face that holds its half angle most. Its face is taken this much clearer of
// the plane.
constexpr double kConeNeighbourMargin = 2.0;

double NeighbourMarginOf(const tSphere<double>&) { return kNeighbourMargin; }
double NeighbourMarginOf(const tCylinder<double>&) { return kNeighbourMargin; }
double NeighbourMarginOf(const tCone<double>&) { return kConeNeighbourMargin; }

// The plane holds at least this share of the region's points.
constexpr double kLeastNeighbourShare = 0.1;

double DistanceToPlane(const stNeighbourPlane& plane, const tVector3d& p) { return p.Dot(plane.normal) + plane.offset; }

template <typename TShape>
double GapAtFoot(const stNeighbourPlane& plane, const TShape& shape, const tVector3d& p)
{
    return plane.side * DistanceToPlane(plane, p - NormalAt(shape, p) * SignedDistance(shape, p));
}

// Whether the shape at the point's foot on it lies on the face's side of the plane beside it (any
// point does where there is none).
template <typename TShape>
bool OnFaceSide(const stNeighbourPlane& plane, const TShape& shape, const tVector3d& p, double noise)
{
    return plane.side == 0 || GapAtFoot(plane, shape, p) >= NeighbourMarginOf(shape) * noise;
}

// The candidate planes are drawn through three points close together (within kPatchShare of the
// region's largest side, so that all three lie on one face more often than not), kPlaneSamples of
// them, seeded so that the same points give the same plane.
constexpr std::size_t kPlaneSamples = 400;
constexpr double kPatchShare = 0.1;
constexpr std::uint64_t kPlaneSeed = 0x2545f4914f6cdd1dULL;

// The points' squared distances from the shape, each at most `band` squared (a point farther off
// lies on neither face).
template <typename TShape>
std::vector<double> BoundedSquares(const std::vector<tVector3d>& points, const TShape& shape, double band)
{
    std::vector<double> squares;
    squares.reserve(points.size());
    for (const tVector3d& p : points)
    {
        const double distance = SignedDistance(shape, p);
        squares.push_back(std::min(distance * distance, band * band));
    }
    return squares;
}

// The plane beside a face is found on an even choice of at most this many of the region's points
// (the face is then refined on all of them).
constexpr std::size_t kCandidatePoints = 2000;

// The planes that, given the points each lies closer to than the shape, lower their bounded squared
// distances the most: the plate round a dome, a rim, a floor among them. The first is the best of
// the sampled planes; each next one the best on the points that those before leave (beyond the
// band of them), kPlaneCandidates at most.
constexpr std::size_t kPlaneCandidates = 4;
// A candidate holds at least this share of the points before it is refitted.
constexpr double kLeastHeldShare = 0.05;

std::vector<stNeighbourPlane> PlanesBesideShape(const std::vector<tVector3d>& points,
                                                const std::vector<double>& shapeSquares, double band, double extent)
{
    std::mt19937_64 random(kPlaneSeed);
    const double patch = kPatchShare * extent;
    std::vector<stNeighbourPlane> sampled;
    std::vector<std::size_t> near;
    for (std::size_t drawn = 0; drawn < kPlaneSamples && points.size() >= kMinimumPlanePoints; ++drawn)
    {
        const tVector3d& seed = points[random() % points.size()];
        near.clear();
        for (std::size_t i = 0; i < points.size(); ++i)
            if ((points[i] - seed).LengthSquared() <= patch * patch)
                near.push_back(i);
        if (near.size() < kMinimumPlanePoints)
            continue;
        const tVector3d& a = points[near[random() % near.size()]];
        const tVector3d& b = points[near[random() % near.size()]];
        tVector3d normal = CrossProduct(a - seed, b - seed);
        if (normal.LengthSquared() == 0)
            continue;
        normal.Normalize();
        sampled.push_back(stNeighbourPlane{normal, -normal.Dot(seed), 0});
    }
    std::vector<char> taken(points.size(), 0);
    const auto gainOf = [&](const stNeighbourPlane& plane) {
        double gain = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (!taken[i])
            {
                const double distance = DistanceToPlane(plane, points[i]);
                gain += std::max(0.0, shapeSquares[i] - std::min(distance * distance, band * band));
            }
        return gain;
    };
    // A sample's gain on all the points bounds its gain on those left: the samples are scored again
    // in the order of their first gains while those can still beat the best.
    std::vector<double> firstGains;
    for (const stNeighbourPlane& plane : sampled)
        firstGains.push_back(gainOf(plane));
    std::vector<std::size_t> order(sampled.size());
    for (std::size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return firstGains[a] > firstGains[b]; });
    std::vector<stNeighbourPlane> planes;
    for (std::size_t round = 0; round < kPlaneCandidates; ++round)
    {
        const stNeighbourPlane* best = nullptr;
        double bestGain = 0;
        for (const std::size_t k : order)
        {
            if (firstGains[k] <= bestGain)
                break;
            const double gain = round == 0 ? firstGains[k] : gainOf(sampled[k]);
            if (gain > bestGain)
            {
                bestGain = gain;
                best = &sampled[k];
            }
        }
        if (!best)
            break;
        std::size_t held = 0;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (!taken[i] && std::fabs(DistanceToPlane(*best, points[i])) <= band)
            {
                taken[i] = 1;
                ++held;
            }
        // One that holds too few points to grow into a face beside the shape is not refitted.
        if (double(held) >= kLeastHeldShare * double(points.size()))
            planes.push_back(*best);
    }
    return planes;
}

// Whether the plane's points lie round the face's rather than among them: seen along the plane's
// normal, farther on average from the face's centre than the face's own points. A plane through
// the middle of a face (the top of a shallow cap) is a part of the face the shape asked for does
// not fit, not a face beside it.
template <typename TShape>
bool Surrounds(const std::vector<tVector3d>& points, const stNeighbourPlane& plane, const TShape& shape, double band,
               double noise)
{
    tVector3d centre(0, 0, 0);
    std::size_t faceCount = 0;
    const auto onFace = [&](const tVector3d& p) { return OnFaceSide(plane, shape, p, noise); };
    for (const tVector3d& p : points)
        if (onFace(p))
        {
            centre = centre + p;
            ++faceCount;
        }
    if (faceCount == 0)
        return false;
    centre = centre * (1.0 / double(faceCount));
    double faceSpread = 0, planeSpread = 0;
    std::size_t planeCount = 0;
    for (const tVector3d& p : points)
    {
        const tVector3d offset = p - centre;
        const double across = (offset - plane.normal * offset.Dot(plane.normal)).Length();
        if (onFace(p))
            faceSpread += across;
        else if (std::fabs(DistanceToPlane(plane, p)) <= band)
        {
            planeSpread += across;
            ++planeCount;
        }
    }
    return planeCount > 0 && planeSpread / double(planeCount) > faceSpread / double(faceCount);
}

// Whether the shape runs on beyond the plane where the plane's points lie: a plane beside the face
// meets it at an edge, beyond which the shape departs from the plane by more than the noise (by
// kCrossingSigmas of it under kCrossingShare of the plane's points at least), while a plane that
// touches the face (a slab of a shallow cone) keeps within the noise of it.
constexpr double kCrossingSigmas = 1.5;
constexpr double kCrossingShare = 0.1;

template <typename TShape>
bool Crosses(const std::vector<tVector3d>& points, const stNeighbourPlane& plane, const TShape& shape, double band,
             double noise)
{
    std::size_t beyond = 0, count = 0;
    for (const tVector3d& p : points)
    {
        const double gap = GapAtFoot(plane, shape, p);
        if (gap < kNeighbourMargin * noise && std::fabs(DistanceToPlane(plane, p)) <= band)
        {
            beyond += gap < -kCrossingSigmas * noise ? 1 : 0;
            ++count;
        }
    }
    return count > 0 && double(beyond) >= kCrossingShare * double(count);
}

// The shape and the plane refitted together from a candidate (see NeighbourPlaneOf). Answers the
// bounded sum of squares of the points about the two, each point about the one its place gives it;
// nothing where either is left with too few points.
template <typename TShape>
std::optional<double> FitWithPlane(const std::vector<tVector3d>& points, double band, double noise, TShape& shape,
                                   stNeighbourPlane& plane, std::size_t& planeCount)
{
    // The face's side: that of the points the plane leaves.
    std::size_t above = 0, below = 0;
    plane.side = 1;
    for (const tVector3d& p : points)
        if (std::fabs(DistanceToPlane(plane, p)) > band)
        {
            const double gap = GapAtFoot(plane, shape, p);
            above += gap > 0 ? 1 : 0;
            below += gap < 0 ? 1 : 0;
        }
    plane.side = above >= below ? 1 : -1;
    std::vector<bool> onFace;
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        std::vector<bool> next;
        cFitContainer face, flat;
        for (const tVector3d& p : points)
        {
            const bool faceSide = OnFaceSide(plane, shape, p, noise);
            next.push_back(faceSide);
            if (faceSide && std::fabs(SignedDistance(shape, p)) <= band)
                face.AddPoint(p.x, p.y, p.z, 0, 0, 0);
            else if (!faceSide && std::fabs(DistanceToPlane(plane, p)) <= band)
                flat.AddPoint(p.x, p.y, p.z, 0, 0, 0);
        }
        planeCount = flat.GetSize();
        if (next == onFace)
            break;
        onFace = std::move(next);
        TShape refitted = shape;
        const tVector3d before = plane.normal;
        if (face.GetSize() < kMinimumShapePoints || flat.GetSize() < kMinimumPlanePoints ||
            !RefineGeometrically(face, refitted) || !FitPlaneByEigenvector(flat, plane.normal, plane.offset))
            return std::nullopt;
        // The refitted normal keeps its orientation, so that the side stays the face's.
        if (plane.normal.Dot(before) < 0)
        {
            plane.normal = -plane.normal;
            plane.offset = -plane.offset;
        }
        shape = refitted;
    }
    if (!Surrounds(points, plane, shape, band, noise) || !Crosses(points, plane, shape, band, noise))
        return std::nullopt;
    // The shape must explain the face's points it is left with (a cylinder asked on a dome's cap
    // fits no part of it the better for a plane beside it).
    cFitContainer face;
    for (const tVector3d& p : points)
        if (OnFaceSide(plane, shape, p, noise) && std::fabs(SignedDistance(shape, p)) <= 2 * band)
            face.AddPoint(p.x, p.y, p.z, 0, 0, 0);
    if (!Explains(face, shape, noise))
        return std::nullopt;
    double sum = 0;
    for (const tVector3d& p : points)
    {
        const double distance = GapAtFoot(plane, shape, p) >= 0 ? SignedDistance(shape, p) : DistanceToPlane(plane, p);
        sum += std::min(distance * distance, band * band);
    }
    return sum;
}

// A plane beside the face is found with the face together: from each candidate plane, each point
// is given to the shape or the plane by its place (which side of the plane its foot on the shape
// lies), the two refitted to their points, again while the points change; the pair that explains
// the points most closely stands. The plane is kept where it holds kLeastNeighbourShare of the
// region and the two explain the region's points more closely than the shape alone by more than
// chance would (kLeastGain of the noise's square for each point).
constexpr double kLeastGain = 0.02;

template <typename TShape>
stNeighbourPlane NeighbourPlaneOf(const cFitContainer& region, TShape& shape, double noise)
{
    const double band = kInlierSigmas * noise;
    cFitContainer chosenPoints;
    EvenChoice(region, chosenPoints, kCandidatePoints);
    std::vector<tVector3d> points;
    for (const tFitPoint& point : chosenPoints.GetPoints())
        points.push_back(point.position);
    const std::vector<double> alone = BoundedSquares(points, shape, band);
    double aloneSum = 0;
    for (const double square : alone)
        aloneSum += square;
    std::optional<stNeighbourPlane> best;
    TShape bestShape = shape;
    double bestSum = aloneSum - kLeastGain * double(points.size()) * noise * noise;
    // The two together explain the region: their points spread about them as the noise does.
    const double explained = kExplainedSpread * kExplainedSpread * double(points.size()) * noise * noise;
    for (stNeighbourPlane plane : PlanesBesideShape(points, alone, band, LargestSideOf(chosenPoints)))
    {
        TShape joint = shape;
        std::size_t planeCount = 0;
        const std::optional<double> sum = FitWithPlane(points, band, noise, joint, plane, planeCount);
        if (sum && *sum < bestSum && *sum <= explained &&
            double(planeCount) >= kLeastNeighbourShare * double(points.size()))
        {
            best = plane;
            bestShape = joint;
            bestSum = *sum;
        }
    }
    if (!best)
        return {};
    shape = bestShape;
    return *best;
}

// The region's points within `band` of the shape and on the face's side of its neighbour.
template <typename TShape>
std::unique_ptr<cFitContainer> FacePointsWithin(const TShape& shape, const cFitContainer& region, double band,
                                                const stNeighbourPlane& neighbour, double noise)
{
    auto within = std::make_unique<cFitContainer>();
    for (const tFitPoint& point : region.GetPoints())
        if (std::fabs(SignedDistance(shape, point.position)) <= band &&
            OnFaceSide(neighbour, shape, point.position, noise))
            within->AddPoint(point);
    return within;
}

// Where the face ends, the band about the shape takes in the points of the face beyond its edge
// that stay within the noise of it: a fillet running on tangentially, a plane meeting it at a
// shallow angle. They lie all on one side of the shape and bias its fit. Along the face's extent
// (a cylinder's axis, a sphere's polar angle about the points' mean direction) the face's own
// points spread about the shape evenly everywhere, a run-on at an end does not: end bins of
// kRunOnBinPoints points or more whose mean signed distance stands clear of the line through the
// inner bins' means by more than kRunOnErrors standard errors are left out, from each end inwards,
// kMostRunOnShare of the points at most. Fewer than kFewestRunOnBins bins tell no end from the
// middle.
constexpr std::size_t kRunOnBinPoints = 100;
constexpr std::size_t kMostRunOnBins = 20;
constexpr std::size_t kFewestRunOnBins = 6;
// The line an end is judged against runs through this many bins at least.
constexpr std::size_t kFewestLineBins = 3;
constexpr double kRunOnErrors = 4.0;
constexpr double kMostRunOnShare = 0.4;

std::vector<double> ExtentAlong(const tCylinder<double>& cylinder, const cFitContainer& points)
{
    std::vector<double> along;
    for (const tFitPoint& point : points.GetPoints())
        along.push_back((point.position - cylinder.axisPoint).Dot(cylinder.direction));
    return along;
}
std::vector<double> ExtentAlong(const tSphere<double>& sphere, const cFitContainer& points)
{
    tVector3d mean(0, 0, 0);
    for (const tFitPoint& point : points.GetPoints())
        if (tVector3d radial = point.position - sphere.centre; radial.LengthSquared() > 0)
        {
            radial.Normalize();
            mean += radial;
        }
    if (mean.LengthSquared() > 0)
        mean.Normalize();
    std::vector<double> along;
    for (const tFitPoint& point : points.GetPoints())
    {
        tVector3d radial = point.position - sphere.centre;
        if (radial.LengthSquared() > 0)
            radial.Normalize();
        along.push_back(std::acos(std::clamp(radial.Dot(mean), -1.0, 1.0)));
    }
    return along;
}

// A cone's points are not trimmed: its distances along the axis bend beyond a line where its
// points hold its half angle and apex loosely (a shallow cone's ring at high noise), which a trim
// takes for a run-on and so cuts the face's own ends.
std::unique_ptr<cFitContainer> WithoutRunOnEnds(const tCone<double>&, const cFitContainer&) { return nullptr; }

template <typename TShape>
std::unique_ptr<cFitContainer> WithoutRunOnEnds(const TShape& shape, const cFitContainer& points)
{
    const std::size_t count = points.GetSize();
    const std::size_t bins = std::min(kMostRunOnBins, count / kRunOnBinPoints);
    if (bins < kFewestRunOnBins)
        return nullptr;
    const std::vector<double> along = ExtentAlong(shape, points);
    std::vector<double> distances;
    double squares = 0;
    for (const tFitPoint& point : points.GetPoints())
    {
        distances.push_back(SignedDistance(shape, point.position));
        squares += distances.back() * distances.back();
    }
    // Points without noise spread by rounding only: the spread taken is at least the noise's floor.
    const double sigma = std::max(std::sqrt(squares / double(count)), kLeastNoiseShare * LargestSideOf(points));
    std::vector<std::size_t> order(count);
    for (std::size_t i = 0; i < count; ++i)
        order[i] = i;
    std::ranges::sort(order, [&](std::size_t a, std::size_t b) { return along[a] < along[b]; });
    const auto startOf = [&](std::size_t bin) { return bin * count / bins; };
    std::vector<double> binAlong(bins, 0.0), binDistance(bins, 0.0), binCount(bins, 0.0);
    for (std::size_t bin = 0; bin < bins; ++bin)
    {
        for (std::size_t k = startOf(bin); k < startOf(bin + 1); ++k)
        {
            binAlong[bin] += along[order[k]];
            binDistance[bin] += distances[order[k]];
        }
        binCount[bin] = double(startOf(bin + 1) - startOf(bin));
        binAlong[bin] /= binCount[bin];
        binDistance[bin] /= binCount[bin];
    }
    // A bin stands clear where its mean distance departs from the line through the means of the
    // bins between the ends (a tilt or a change of size that a refit takes up) by more than
    // kRunOnErrors of its standard errors: a run-on at one end, fitted together with the face,
    // tilts the fit and moves the other end's bins as a line does. Answers the departure's sign
    // where it stands clear, 0 where not.
    const auto standsClear = [&](std::size_t bin, std::size_t from, std::size_t to) {
        double w = 0, u = 0, d = 0;
        for (std::size_t k = from; k < to; ++k)
        {
            w += binCount[k];
            u += binCount[k] * binAlong[k];
            d += binCount[k] * binDistance[k];
        }
        u /= w;
        d /= w;
        double uu = 0, ud = 0;
        for (std::size_t k = from; k < to; ++k)
        {
            uu += binCount[k] * (binAlong[k] - u) * (binAlong[k] - u);
            ud += binCount[k] * (binAlong[k] - u) * (binDistance[k] - d);
        }
        const double slope = uu > 0 ? ud / uu : 0.0;
        const double departure = binDistance[bin] - (d + slope * (binAlong[bin] - u));
        return std::fabs(departure) > kRunOnErrors * sigma / std::sqrt(binCount[bin]) ? (departure > 0 ? 1 : -1) : 0;
    };
    // Both ends off to the same side is a shape of another curvature than the face's (a cylinder
    // on a cone's band), not a run-on.
    if (const int firstSide = standsClear(0, 1, bins - 1);
        firstSide != 0 && firstSide == standsClear(bins - 1, 1, bins - 1))
        return nullptr;
    const double most = kMostRunOnShare * double(count);
    std::size_t first = 0, last = bins;
    while (last - first > kFewestLineBins + 2 && double(startOf(first + 1) + count - startOf(last)) <= most &&
           standsClear(first, first + 1, last - 1) != 0)
        ++first;
    while (last - first > kFewestLineBins + 2 && double(startOf(first) + count - startOf(last - 1)) <= most &&
           standsClear(last - 1, first + 1, last - 1) != 0)
        --last;
    if (first == 0 && last == bins)
        return nullptr;
    std::vector<char> kept(count, 0);
    for (std::size_t k = startOf(first); k < startOf(last); ++k)
        kept[order[k]] = 1;
    auto within = std::make_unique<cFitContainer>();
    std::size_t i = 0;
    for (const tFitPoint& point : points.GetPoints())
        if (kept[i++])
            within->AddPoint(point);
    return within;
}

// The points a kind is judged on: the region's within `band` of the shape, less those of the plane
// beside it that lie off the shape by more than the noise allows (the plate round a dome, which
// the shape does not go on to fit). The plane's points within the noise of the shape stay: a
// plane that takes a part of the face (a shallow cone's slab, beside a cylinder asked of it) does
// not hide that part from the judgement.
template <typename TShape>
std::unique_ptr<cFitContainer> FaceToJudge(const TShape& shape, const cFitContainer& region, double band,
                                           const stNeighbourPlane& neighbour, double noise)
{
    auto face = std::make_unique<cFitContainer>();
    for (const tFitPoint& point : region.GetPoints())
    {
        const double distance = std::fabs(SignedDistance(shape, point.position));
        if (distance <= kInlierSigmas * noise ||
            (distance <= band && OnFaceSide(neighbour, shape, point.position, noise)))
            face->AddPoint(point);
    }
    return face;
}

// The selection's points within about `reach` of the region's (in a cell of that size next to one
// of theirs). The consensus takes a face's points by their normals too, and at high noise it drops
// more of them on one side of the noise than on the other: those among the region's points are the
// face's all the same, while another face's points farther off stay out.
constexpr double kAroundShare = 0.05;

std::unique_ptr<cFitContainer> SelectionAround(const cFitContainer& region, const cFitContainer& all, double reach)
{
    auto around = std::make_unique<cFitContainer>();
    if (!(reach > 0))
        return around;
    const auto cellOf = [reach](const tVector3d& p) {
        return std::array<std::int64_t, 3>{std::int64_t(std::floor(p.x / reach)), std::int64_t(std::floor(p.y / reach)),
                                           std::int64_t(std::floor(p.z / reach))};
    };
    std::set<std::array<std::int64_t, 3>> cells;
    for (const tFitPoint& point : region.GetPoints())
        cells.insert(cellOf(point.position));
    for (const tFitPoint& point : all.GetPoints())
    {
        const std::array<std::int64_t, 3> cell = cellOf(point.position);
        bool near = false;
        for (std::int64_t dx = -1; dx <= 1 && !near; ++dx)
            for (std::int64_t dy = -1; dy <= 1 && !near; ++dy)
                for (std::int64_t dz = -1; dz <= 1 && !near; ++dz)
                    near = cells.contains({cell[0] + dx, cell[1] + dy, cell[2] + dz});
        if (near)
            around->AddPoint(point);
    }
    return around;
}

// The selection's points on its dominant face of the kind (none where there is none).
void FacePointsOfKind(eConsensusKind kind, const cFitContainer& all, const stConsensusTolerance& tolerance,
                      cFitContainer& face, const tConsensusGoOn& goOn)
{
    cFitContainer region;
    switch (kind)
    {
    case eConsensusKind::Sphere:
        if (tSphere<double> s; FindDominantSphere(all, tolerance, s, region, nullptr, goOn) == eConsensusResult::Found)
            CollectPointsOn(s, region, tolerance, face);
        break;
    case eConsensusKind::Cylinder:
        if (tCylinder<double> c;
            FindDominantCylinder(all, tolerance, c, region, nullptr, goOn) == eConsensusResult::Found)
            CollectPointsOn(c, region, tolerance, face);
        break;
    case eConsensusKind::Cone:
        if (tCone<double> k; FindDominantCone(all, tolerance, k, region, nullptr, goOn) == eConsensusResult::Found)
            CollectPointsOn(k, region, tolerance, face);
        break;
    case eConsensusKind::Plane:
        break;
    }
}

// The cone that touches the points' sphere along the circle they lie about: a start for a shallow
// cone's arc, which a sphere fits closely and the cone's own fits leave far off. False where the
// points hold no such cone.
bool ConeTouchingSphereOf(const cFitContainer& points, tCone<double>& cone)
{
    tSphere<double> sphere;
    double rms = 0;
    if (!FitSphereToPoints(points, sphere, rms) || !(sphere.radius > 0))
        return false;
    tVector3d centroid(0, 0, 0);
    for (const tFitPoint& point : points.GetPoints())
        centroid += point.position;
    centroid = centroid * (1.0 / double(points.GetSize()));
    tVector3d toPoints = centroid - sphere.centre;
    if (!(toPoints.LengthSquared() > 0))
        return false;
    toPoints.Normalize();
    double polar = 0;
    for (const tFitPoint& point : points.GetPoints())
    {
        tVector3d radial = point.position - sphere.centre;
        radial.Normalize();
        polar += std::acos(std::clamp(radial.Dot(toPoints), -1.0, 1.0));
    }
    polar /= double(points.GetSize());
    if (!(polar > 0 && polar < std::numbers::pi / 2))
        return false;
    cone.Set(sphere.centre + toPoints * (sphere.radius / std::cos(polar)), -toPoints, std::numbers::pi / 2 - polar, 0,
             0);
    return true;
}

// The cone about the normals' axis (see ConeAboutNormalsAxis) takes the fit's place where it lies
// closer to the points: on a quarter of a narrow cone the other starts run off towards a cylinder.
void TakeConeAboutNormalsAxis(const cFitContainer& points, tCone<double>& cone, double& rms)
{
    // A start: the refinement passes take it on over all the points.
    cFitContainer chosen;
    EvenChoice(points, chosen, kKindPoints);
    tCone<double> about;
    if (!ConeAboutNormalsAxis(chosen, about) || !IsProperCone(about))
        return;
    if (const double deviation = DeviationOf(points, about); deviation < DeviationOf(points, cone))
    {
        cone = about;
        rms = deviation;
    }
}

// The consensus' own cone, refined to its points, takes the fit's place where it lies closer to
// them: on an arc the fit to the positions runs off to a cone of almost no angle far from the
// face, which no refinement brings back. A fit that explains its points (their RMS distance within
// kExplainedSpread of the noise) stands. The sphere's and the cylinder's fits stand.
void StartFromConsensus(const cFitContainer&, const tSphere<double>&, tSphere<double>&, double&, double) {}
void StartFromConsensus(const cFitContainer&, const tCylinder<double>&, tCylinder<double>&, double&, double) {}
void StartFromConsensus(const cFitContainer& points, const tCone<double>& consensus, tCone<double>& cone, double& rms,
                        double noise)
{
    const double deviation = DeviationOf(points, cone);
    if (deviation <= kExplainedSpread * noise)
        return;
    tCone<double> refined = consensus;
    if (!RefineGeometrically(points, refined) || !IsProperCone(refined))
        return;
    if (const double refinedDeviation = DeviationOf(points, refined); refinedDeviation < deviation)
    {
        cone = refined;
        rms = refinedDeviation;
    }
}

// Where a free fit takes its face's points from, and the plane beside the face (see
// stNeighbourPlane).
struct stFaceSource
{
    stNeighbourPlane neighbour;
    const cFitContainer* points = nullptr;
    // The selection round the region, where the points are taken from it.
    std::unique_ptr<cFitContainer> around;
};

// A sphere's or a cylinder's face points are taken from the selection round the region, reaching
// kAroundShare of its largest side (see SelectionAround). A cone's stay the region's, where the rim
// round a shallow cone lies within the noise of it across much of its width and the consensus'
// normals keep it out, unless the region holds no plane beside the cone and the selection adds a
// share of a plane's points to the band about it: then the plane is looked for round the region,
// and where it is found there (the consensus kept the rim out, and with it more of one side of the
// noise than of the other at the face's edge), the face's points are taken from round the region
// too, less the plane's.
template <typename TShape>
stFaceSource FaceSourceOf(const cFitContainer& region, const cFitContainer& all, TShape& shape, double noise)
{
    stFaceSource source{NeighbourPlaneOf(region, shape, noise), &region, nullptr};
    const auto selectionAround = [&] { return SelectionAround(region, all, kAroundShare * LargestSideOf(region)); };
    if constexpr (std::is_same_v<TShape, tCone<double>>)
    {
        const stConsensusTolerance band{kInlierSigmas * noise, 0.0};
        if (source.neighbour.side != 0 || double(CountPointsOn(shape, all, band)) <
                                              (1 + kLeastNeighbourShare) * double(CountPointsOn(shape, region, band)))
            return source;
        std::unique_ptr<cFitContainer> near = selectionAround();
        if (const stNeighbourPlane plane = NeighbourPlaneOf(*near, shape, noise); plane.side != 0)
        {
            source.neighbour = plane;
            source.around = std::move(near);
            source.points = source.around.get();
        }
    }
    else
    {
        source.around = selectionAround();
        source.points = source.around.get();
    }
    return source;
}

template <typename TShape, typename TFind, typename TFit, typename TRefine, typename TKinds>
eShapeFitFailure FitDominantShape(const cFitContainer& selected, double scanNoise, bool free, double margin,
                                  TShape& shape, double& rms, TFind find, TFit fit, TRefine refine,
                                  TKinds othersExplaining, cFitProgress& progress)
{
    // A large selection is judged on an even choice of its points: the same stroke gives the same
    // shape whatever the scan's density, in about the same time.
    cFitContainer sample;
    if (selected.GetSize() > kMostRegionPoints)
        EvenChoice(selected, sample, kMostRegionPoints);
    const cFitContainer& all = selected.GetSize() > kMostRegionPoints ? sample : selected;
    stConsensusTolerance tolerance = ConsensusToleranceOf(all);
    const double noise = NoiseOf(all, scanNoise);
    TShape model;
    auto region = std::make_unique<cFitContainer>();
    std::optional<eConsensusKind> prevailing;
    std::unique_ptr<cFitContainer> on;
    // Where the consensus finds no face of the kind (its noisy normals kept it from taking the
    // face apart, or a face of another kind within its tolerance took the points first), the
    // shape asked for is fitted to the whole selection and stands where it holds enough of it.
    std::optional<eShapeFitFailure> notFound;
    eConsensusResult result =
        find(all, tolerance, model, *region, &prevailing, progress.Stage(kNoiseShare, kConsensusShare));
    if (progress.Cancelled())
        return eShapeFitFailure::Cancelled;
    // A face of another kind may hold the points of two faces within the consensus' tolerance, far
    // wider than the noise (a sphere through a boss's wall and the fillet above it): the kind is
    // searched for again within a few times the noise.
    if (result != eConsensusResult::Found && prevailing && kInlierSigmas * noise < tolerance.distance)
    {
        const stConsensusTolerance narrow{kInlierSigmas * noise, tolerance.normalCosine};
        auto narrowRegion = std::make_unique<cFitContainer>();
        if (find(all, narrow, model, *narrowRegion, nullptr, progress.Stage(kConsensusShare, kNarrowShare)) ==
            eConsensusResult::Found)
        {
            result = eConsensusResult::Found;
            tolerance = narrow;
            region = std::move(narrowRegion);
        }
        if (progress.Cancelled())
            return eShapeFitFailure::Cancelled;
    }
    if (result != eConsensusResult::Found)
    {
        if (all.GetSize() < kFewestPointsForFaces)
            return eShapeFitFailure::TooFewPoints;
        notFound = prevailing ? LooksLike(*prevailing) : FailureOf(result);
        // The points of the selection's largest plane (a rim, a floor around the face) take no part.
        region = std::make_unique<cFitContainer>();
        tVector3d planeNormal;
        double planeOffset = 0;
        cFitContainer planeRegion;
        const bool plane = FindDominantPlane(all, tolerance, planeNormal, planeOffset, planeRegion,
                                             progress.Stage(kNarrowShare, kFoundShare)) == eConsensusResult::Found;
        if (progress.Cancelled())
            return eShapeFitFailure::Cancelled;
        for (const tFitPoint& point : all.GetPoints())
            if (!plane || !LiesOnPlane(planeNormal, planeOffset, point, tolerance))
                region->AddPoint(point);
        if (region->GetSize() < kMinimumShapePoints)
            return *notFound;
        on = std::make_unique<cFitContainer>();
        EvenChoice(*region, *on, kKindPoints);
    }
    else
    {
        on = std::make_unique<cFitContainer>();
        CollectPointsOn(model, *region, tolerance, *on);
    }
    if (!progress.Reached(kFoundShare))
        return eShapeFitFailure::Cancelled;
    const std::uint64_t consensusCount = on->GetSize();
    if (consensusCount < kMinimumShapePoints || !fit(*on, shape, rms))
        return notFound.value_or(eShapeFitFailure::NoDominantShape);
    if (!notFound)
        StartFromConsensus(*on, model, shape, rms, noise);
    if (!progress.Reached(kFittedShare))
        return eShapeFitFailure::Cancelled;
    refine(*region, *on, shape, rms);
    // The face's points are those within a few times the noise of the shape, whatever their
    // normals, and the shape their geometric least-squares fit, again while they change.
    // A plane beside the face takes no part in it (see stNeighbourPlane); the face's points are
    // taken from round the region or from the region (see FaceSourceOf).
    const stFaceSource source =
        free ? FaceSourceOf(*region, all, shape, noise) : stFaceSource{{}, region.get(), nullptr};
    if (free)
        for (int pass = 0; pass < kOutlierPasses; ++pass)
        {
            std::unique_ptr<cFitContainer> next =
                FacePointsWithin(shape, *source.points, kInlierSigmas * noise, source.neighbour, noise);
            if (next->GetSize() < kMinimumShapePoints)
                break;
            TShape refitted = shape;
            // A refit that leaves most of the points it was given has run off along a valley
            // of shapes the points hardly tell apart.
            const auto refits = [&](const cFitContainer& points) {
                return RefineGeometrically(points, refitted) &&
                       double(PointsWithin(refitted, points, kInlierSigmas * noise)->GetSize()) >=
                           kKeptShare * double(points.GetSize());
            };
            if (!refits(*next))
                break;
            // A run-on beyond the face's edge is judged about the fit to all the band's points, so
            // that leaving it out does not feed on itself.
            if (std::unique_ptr<cFitContainer> trimmed = WithoutRunOnEnds(refitted, *next))
            {
                if (!refits(*trimmed))
                    break;
                next = std::move(trimmed);
            }
            const bool same = next->GetSize() == on->GetSize();
            shape = refitted;
            on = std::move(next);
            if (same)
                break;
            if (!progress.Reached(kFittedShare + (kPassesShare - kFittedShare) * (pass + 1) / kOutlierPasses))
                return eShapeFitFailure::Cancelled;
        }
    PlaceAtPoints(*on, shape, margin);
    rms = OrthogonalFiguresOf(*on, shape, 0).rms;
    if (!progress.Reached(kRefinedShare))
        return eShapeFitFailure::Cancelled;
    // A plane that explains the points found without the consensus is the face they lie on. Where
    // the kind holds too little of the selection less its plane, a kind that explains that is
    // named (a shallow cone's band asked as a cylinder): one that explains, at the noise, the
    // region's points or those of the largest face the consensus found (a fillet's ring beside a
    // boss's wall). The consensus' own kind is not named as it stands: its tolerance, far wider
    // than the noise, takes a sphere for a shallow cone.
    const auto named = [](const stOtherKind& other) {
        return other.toldApart ? other.kind : eShapeFitFailure::TooFewPoints;
    };
    const auto unsure = [&](const cFitContainer& points) { return UnsureReason(points, shape, noise); };
    const auto refusedAs = [&](eShapeFitFailure reason, eShapeFitFailure unnamed) {
        if (reason == eShapeFitFailure::TooFewPoints)
            return reason;
        if (const stOtherKind other = othersExplaining(*region, stExtentToHold{}); other.kind != eShapeFitFailure::None)
            return named(other);
        cFitContainer face;
        if (prevailing)
            FacePointsOfKind(*prevailing, all, tolerance, face, progress.Stage(kRefinedShare, kCheckedShare));
        if (progress.Cancelled())
            return eShapeFitFailure::Cancelled;
        const stOtherKind other =
            face.GetSize() >= kMinimumShapePoints ? othersExplaining(face, stExtentToHold{}) : stOtherKind{};
        return other.kind != eShapeFitFailure::None ? named(other) : unnamed;
    };
    if (notFound && PlaneExplains(*on, noise))
        return refusedAs(*notFound, eShapeFitFailure::NoDominantShape);
    // Where no kind is named, the kind holds too little of the selection because its points do not
    // fix it (a stroke half over a cone at high noise), or because it has no face there.
    if (notFound && double(on->GetSize()) < kFoundShareOfSelection * double(region->GetSize()))
        return refusedAs(*notFound, IsFixedBy(*on, shape, kInlierSigmas * noise) ? eShapeFitFailure::NoDominantShape
                                                                                 : unsure(*on));
    if (!notFound && double(CountPointsOn(shape, *region, tolerance)) < kKeptShare * double(consensusCount) &&
        double(on->GetSize()) < kKeptShare * double(consensusCount))
        return IsFixedBy(*on, shape, kInlierSigmas * noise) ? eShapeFitFailure::NoDominantShape : unsure(*on);
    // The face judged is the region's points near the shape by the consensus' tolerance, or by the
    // noise where that is wider (see FaceToJudge).
    const cFitContainer* selection = notFound ? region.get() : &all;
    const std::unique_ptr<cFitContainer> face =
        FaceToJudge(shape, *region, std::max(tolerance.distance, kInlierSigmas * noise), source.neighbour, noise);
    const auto unsureOrNoFace = [&] {
        return IsFixedBy(*on, shape, kInlierSigmas * noise) ? eShapeFitFailure::NoDominantShape : unsure(*face);
    };
    if (const eShapeFitFailure kind = KindDecision(*face, *selection, shape, noise, othersExplaining, unsureOrNoFace);
        kind != eShapeFitFailure::None)
        return kind;
    if (!progress.Reached(kCheckedShare))
        return eShapeFitFailure::Cancelled;
    if (!IsFixedBy(*on, shape, kInlierSigmas * noise))
        return unsure(*face);
    return progress.Reached(1.0) ? eShapeFitFailure::None : eShapeFitFailure::Cancelled;
}

// Where the kind asked for explains its face but another kind explains that face clearly better
// (a tilted cylinder on a strip of the cone beside a boss), the face is the other kind's: it is set
// aside and the kind searched for once more in the rest of the selection (the boss's wall). The
// shape found there stands only where the full decision makes it, no other kind explains its face
// and the kind named does not explain both faces as one, so that a kind is not made of another
// strip of the same face; otherwise the first refusal stands.
template <typename TShape, typename TFind, typename TFit, typename TRefine, typename TKinds>
eShapeFitFailure FitDominantShapeBesideOther(const cFitContainer& selected, double scanNoise, bool free, double margin,
                                             TShape& shape, double& rms, TFind find, TFit fit, TRefine refine,
                                             TKinds othersExplaining, cFitProgress& progress)
{
    const eShapeFitFailure first =
        FitDominantShape(selected, scanNoise, free, margin, shape, rms, find, fit, refine, othersExplaining, progress);
    if (!free || (first != eShapeFitFailure::LooksLikeSphere && first != eShapeFitFailure::LooksLikeCylinder &&
                  first != eShapeFitFailure::LooksLikeCone))
        return first;
    const double noise = NoiseOf(selected, scanNoise);
    const stConsensusTolerance band{kInlierSigmas * noise, 0.0};
    cFitContainer face, rest;
    for (const tFitPoint& point : selected.GetPoints())
        (LiesOn(shape, point, band) ? face : rest).AddPoint(point);
    if (!Explains(face, shape, noise) || rest.GetSize() < kMinimumShapePoints)
        return first;
    const TShape firstShape = shape;
    const double firstRms = rms;
    // The shape is searched for in place: the kinds' judgement orients by it.
    progress.RunAgainInWhatIsLeft();
    const eShapeFitFailure again =
        FitDominantShape(rest, scanNoise, free, margin, shape, rms, find, fit, refine, othersExplaining, progress);
    if (again == eShapeFitFailure::Cancelled)
        return again;
    if (again == eShapeFitFailure::None)
    {
        const std::unique_ptr<cFitContainer> found = PointsWithin(shape, rest, band.distance);
        for (const tFitPoint& point : found->GetPoints())
            face.AddPoint(point);
        // A face of its own: neither flat (a flat patch tells no curved kind), nor the rest of the
        // face set aside (a strip of one cylinder on both sides of the first face).
        if (!PlaneExplains(*found, noise) &&
            othersExplaining(*found, stExtentToHold{}).kind == eShapeFitFailure::None &&
            othersExplaining(face, stExtentToHold{}).kind != first)
            return again;
    }
    shape = firstShape;
    rms = firstRms;
    return first;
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

// The first stages of the cylinder, cone and sphere fits: the selected points and the scan's noise
// (in fit units).
eShapeFitFailure GatherWithNoise(cMesh& mesh, cFitContainer& container, double& noise, cFitProgress& progress)
{
    const unsigned count = GatherSelectedPoints(mesh, container, nullptr, nullptr, &progress, {0, kGatheredShare});
    if (progress.Cancelled())
        return eShapeFitFailure::Cancelled;
    if (count < kMinimumShapePoints)
        return eShapeFitFailure::TooFewPoints;
    noise = SelectedScanNoise(mesh, kFitScale, [&](std::size_t done, std::size_t total) {
        return progress.Within(kGatheredShare, kNoiseShare, done, total);
    });
    return progress.Cancelled() ? eShapeFitFailure::Cancelled : eShapeFitFailure::None;
}

// The plane of the selection's points (the chosen ones where `chosen` is given, in the order of
// the selected vertices). Null where the user cancels as the points are gathered.
std::unique_ptr<ZD_Plane> FitPlaneToPoints(cMesh& mesh, const tVector3d& constraintNormal, const tVector3d& basePoint,
                                           double enlargement, const std::vector<bool>* chosen,
                                           cFitProgress* progress = nullptr, stStage stage = {})
{
    const bool constrained = !IsUndefinedPoint(constraintNormal);
    tMatrix34d toWorld;
    if (constrained)
        BuildLocalFrame(toWorld, basePoint * kFitScale, constraintNormal, GetLeastAlignedAxisVector(constraintNormal));
    tMatrix34d toLocal = toWorld;
    toLocal.Invert();

    cPlaneFit fit;
    if (GatherSelectedPoints(mesh, fit, &toLocal, chosen, progress, stage) < kMinimumPlanePoints ||
        (progress && progress->Cancelled()))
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
                                              const tVector3d& basePoint, double enlargement, eShapeFitFailure* failure,
                                              IProcProgress* reporter)
{
    cFitProgress progress(reporter);
    SelectCornersOfSelectedTriangles(mesh);
    cFitContainer all;
    const unsigned count = GatherSelectedPoints(mesh, all, nullptr, nullptr, &progress, {0, kPlaneGatheredShare});
    if (progress.Cancelled() || count < kMinimumPlanePoints)
    {
        Succeeded(progress.Cancelled() ? eShapeFitFailure::Cancelled : eShapeFitFailure::TooFewPoints, failure);
        return nullptr;
    }
    // An edge the brush ran over gives points of two faces: only the largest face's count. Too few
    // points to take apart into faces are all the plane's.
    const stConsensusTolerance tolerance = ConsensusToleranceOf(all);
    tVector3d normal;
    double offset = 0;
    cFitContainer region;
    if (!progress.Reached(kPlaneGatheredShare))
    {
        Succeeded(eShapeFitFailure::Cancelled, failure);
        return nullptr;
    }
    const eConsensusResult result = FindDominantPlane(all, tolerance, normal, offset, region,
                                                      progress.Stage(kPlaneGatheredShare, kPlaneFoundShare));
    if (progress.Cancelled())
    {
        Succeeded(eShapeFitFailure::Cancelled, failure);
        return nullptr;
    }
    if (!progress.Reached(kPlaneFoundShare))
    {
        Succeeded(eShapeFitFailure::Cancelled, failure);
        return nullptr;
    }
    if (result == eConsensusResult::TooFewPoints)
    {
        std::unique_ptr<ZD_Plane> plane =
            FitPlaneToPoints(mesh, constraintNormal, basePoint, enlargement, nullptr, &progress, {kPlaneFoundShare, 1});
        Succeeded(progress.Cancelled() ? eShapeFitFailure::Cancelled
                  : plane              ? eShapeFitFailure::None
                                       : eShapeFitFailure::TooFewPoints,
                  failure);
        return progress.Cancelled() ? nullptr : std::move(plane);
    }
    // The scan's noise sets the face's band. Where its noisy normals kept the consensus from
    // finding the face, the plane that holds most of the selection is the face.
    const double scanNoise = SelectedScanNoise(mesh, kFitScale, [&](std::size_t done, std::size_t total) {
        return progress.Within(kPlaneFoundShare, kPlaneNoiseShare, done, total);
    });
    if (progress.Cancelled())
    {
        Succeeded(eShapeFitFailure::Cancelled, failure);
        return nullptr;
    }
    const double noise = NoiseOf(all, scanNoise);
    if (result != eConsensusResult::Found && !PlaneOfMostPoints(all, kInlierSigmas * noise, normal, offset))
    {
        Succeeded(FailureOf(result), failure);
        return nullptr;
    }
    // The face's points within a few times the noise of the plane, whatever their normals (an
    // edge's vertex normals lean), and the plane fitted to them again while they change.
    const stConsensusTolerance band{std::max(tolerance.distance, kInlierSigmas * noise), 0.0};
    std::vector<bool> chosen;
    for (int pass = 0; pass < kOutlierPasses; ++pass)
    {
        std::vector<bool> next;
        next.reserve(all.GetSize());
        cFitContainer face;
        for (const tFitPoint& point : all.GetPoints())
        {
            next.push_back(LiesOnPlane(normal, offset, point, band));
            if (next.back())
                face.AddPoint(point.position.x, point.position.y, point.position.z, 0, 0, 0);
        }
        const bool same = next == chosen;
        chosen = std::move(next);
        if (same || face.GetSize() < kMinimumPlanePoints || !FitPlaneByEigenvector(face, normal, offset))
            break;
        if (!progress.Reached(kPlaneNoiseShare + (kPlanePointsShare - kPlaneNoiseShare) * (pass + 1) / kOutlierPasses))
        {
            Succeeded(eShapeFitFailure::Cancelled, failure);
            return nullptr;
        }
    }
    std::unique_ptr<ZD_Plane> plane =
        FitPlaneToPoints(mesh, constraintNormal, basePoint, enlargement, &chosen, &progress, {kPlanePointsShare, 1});
    if (!progress.Reached(1.0))
    {
        Succeeded(eShapeFitFailure::Cancelled, failure);
        return nullptr;
    }
    Succeeded(plane ? eShapeFitFailure::None : eShapeFitFailure::TooFewPoints, failure);
    return plane;
}

std::unique_ptr<ZD_Cylinder> FitCylinderToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                                    double enlargement, eShapeFitFailure* failure,
                                                    IProcProgress* reporter)
{
    cFitProgress progress(reporter);
    cFitContainer container;
    double noise = 0;
    if (!Succeeded(GatherWithNoise(mesh, container, noise, progress), failure))
        return nullptr;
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
    const auto kinds = [&](const cFitContainer& points, const stExtentToHold& hold) {
        return OtherKindExplaining(points, hold, noise, cylinder.radius, false, true, true,
                                   [&](const tVector3d& p) { return CylinderNormalAt(cylinder, p); });
    };
    const bool free = IsUndefinedPoint(pointHint) && IsUndefinedPoint(axisHint);
    if (!Succeeded(FitDominantShapeBesideOther(container, noise, free, enlargement, cylinder, rms, FindDominantCylinder,
                                               fit, refine, kinds, progress),
                   failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cylinder>();
    shape->Set(cylinder.axisPoint * kResultScale, cylinder.direction, cylinder.radius * kResultScale,
               cylinder.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Cone> FitConeToSelection(cMesh& mesh, const tVector3d& basePoint, const tVector3d& direction,
                                            double enlargement, eShapeFitFailure* failure, IProcProgress* reporter)
{
    cFitProgress progress(reporter);
    cFitContainer container;
    double noise = 0;
    if (!Succeeded(GatherWithNoise(mesh, container, noise, progress), failure))
        return nullptr;
    tCone<double> cone;
    double rms = FLT_MAX;
    const tVector3d pointHint = ScaledOrUnset(basePoint), axisHint = UnchangedOrUnset(direction);
    // A fit to the positions alone runs far off on a band of the cone; the cone of the normals
    // (oriented as the points' mean normal, which an arc of a cone shares) takes its place where
    // it fits the positions more closely. Where neither explains the points, the cone touching their
    // sphere (a shallow cone's arc) is tried. The cone about their normals' axis is tried wherever
    // the fit spreads the points more than the noise (robustly: the rim's points beside a good fit
    // do not count): on a narrow cone's quarter the others end on a tilted near-cylinder, which at
    // high noise may still explain the points.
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
        // Only a fit that does not explain the points is looked for elsewhere.
        const double deviation = fitted ? DeviationOf(points, out) : DBL_MAX;
        tCone<double> touching;
        if (deviation > kExplainedSpread * noise && ConeTouchingSphereOf(points, touching) &&
            RefineGeometrically(points, touching) && IsProperCone(touching))
            if (const double touchingDeviation = DeviationOf(points, touching); touchingDeviation < deviation)
            {
                out = touching;
                outRms = touchingDeviation;
                fitted = true;
            }
        if (fitted && OrthogonalFiguresOf(points, out, 0).robust > noise)
            TakeConeAboutNormalsAxis(points, out, outRms);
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
    const auto kinds = [&](const cFitContainer& points, const stExtentToHold& hold) {
        return OtherKindExplaining(points, hold, noise, MeanDistanceFrom(points, cone.apex), true, false, true,
                                   [&](const tVector3d& p) { return ConeNormalAt(cone, p); });
    };
    const bool free = IsUndefinedPoint(pointHint) && IsUndefinedPoint(axisHint);
    if (!Succeeded(FitDominantShapeBesideOther(container, noise, free, enlargement, cone, rms, FindDominantCone, fit,
                                               refine, kinds, progress),
                   failure))
        return nullptr;
    auto shape = std::make_unique<ZD_Cone>();
    shape->Set(cone.apex * kResultScale, cone.direction, cone.halfAngle, cone.startOffset * kResultScale,
               cone.length * kResultScale);
    shape->SetRMS(rms * kResultScale);
    return shape;
}

std::unique_ptr<ZD_Sphere> FitSphereToSelection(cMesh& mesh, const tVector3d&, eShapeFitFailure* failure,
                                                IProcProgress* reporter)
{
    cFitProgress progress(reporter);
    cFitContainer container;
    double noise = 0;
    if (!Succeeded(GatherWithNoise(mesh, container, noise, progress), failure))
        return nullptr;
    tSphere<double> sphere;
    double rms = FLT_MAX;
    const auto fit = [](const cFitContainer& points, tSphere<double>& out, double& outRms) {
        return FitSphereToPoints(points, out, outRms);
    };
    const auto kinds = [&](const cFitContainer& points, const stExtentToHold& hold) {
        return OtherKindExplaining(points, hold, noise, sphere.radius, true, true, false,
                                   [&](const tVector3d& p) { return SphereNormalAt(sphere, p); });
    };
    if (!Succeeded(FitDominantShapeBesideOther(container, noise, true, 0.0, sphere, rms, FindDominantSphere, fit,
                                               kNoRefinement, kinds, progress),
                   failure))
        return nullptr;
    if (sphere.radius > kMaximumSphereToExtent * LargestSideOf(container))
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
