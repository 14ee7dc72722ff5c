#include "fitting/shapeconsensus.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <random>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "fitting/cylinderconefitting.h"
#include "fitting/shapedistances.h"
#include "fitting/shapefitting.h"

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;
// The distance tolerance as a share of the region's diagonal, and the normals' angle.
constexpr double kDistanceShare = 0.005;
constexpr double kNormalAngle = 20.0 * kDegree;
// A normal shorter than this is no normal (a point with none passes every normal test).
constexpr double kShortestNormal = 0.5;
// Samples are drawn from and scored on at most this many points, chosen evenly.
constexpr std::size_t kScoredPoints = 2000;
// Sampling stops once a sample of points all on the best shape would have been drawn with this
// probability's complement, after the fewest and at most the most samples.
constexpr double kMissProbability = 1e-3;
constexpr std::size_t kFewestSamples = 100;
constexpr std::size_t kMostSamples = 4000;
constexpr std::uint64_t kSeed = 0x9e3779b97f4a7c15ULL;
constexpr std::uint64_t kFewestPointsOn = 4;
// The best sample's shape is refitted to the points on it this many times at most.
constexpr int kRefinements = 2;
// Two normals of a sample closer than this in angle give no axis or centre worth scoring.
const double kSampleNormalSine = std::sin(5.0 * kDegree);
// Proper cones lie between a cylinder and a plane, at least this far from either.
constexpr double kConeAngleMargin = 0.5 * kDegree;
// A cylinder or sphere larger than this many times the region's diagonal is a plane.
constexpr double kLargestRadiusToDiagonal = 20.0;
// How many neighbouring faces are left out at most, and the least share of the region's points
// that a face beside the shape holds (fewer are noise, or a band of the shape itself).
constexpr int kMostNeighbours = 3;
constexpr double kSmallestNeighbourShare = 0.1;
// A face beside the shape holds this share of the points off it at least: where the points off
// the shape lie on no face of their own, they are of a surface that the shape is not.
constexpr double kNeighbourShareOff = 0.4;
// A neighbouring face that holds this share of the points on the shape is the shape in disguise.
constexpr double kDisguisedShare = 0.8;

struct stPlane
{
    tVector3d normal;
    double offset = 0;
};

bool IsOriented(const tFitPoint& point) { return point.normal.LengthSquared() >= kShortestNormal * kShortestNormal; }

tVector3d UnitNormal(const tFitPoint& point)
{
    tVector3d n = point.normal;
    n.Normalize();
    return n;
}

bool NormalAgrees(const tFitPoint& point, const tVector3d& surfaceNormal, double cosine)
{
    if (!IsOriented(point))
        return true;
    return std::fabs(point.normal.Dot(surfaceNormal)) >= cosine * point.normal.Length();
}

bool IsOn(double distance, const tVector3d& surfaceNormal, const tFitPoint& point,
          const stConsensusTolerance& tolerance)
{
    return std::fabs(distance) <= tolerance.distance && NormalAgrees(point, surfaceNormal, tolerance.normalCosine);
}

bool LiesOn(const stPlane& plane, const tFitPoint& point, const stConsensusTolerance& tolerance)
{
    return IsOn(plane.normal.Dot(point.position) + plane.offset, plane.normal, point, tolerance);
}

double Diagonal(const std::vector<const tFitPoint*>& points)
{
    tAlignedBBox<double> box;
    for (const tFitPoint* point : points)
        box.AddPoint(point->position);
    return 2.0 * box.GetHalfDiagonal();
}

// The midpoint of the shortest segment between the lines p0 + t n0 and p1 + u n1 of unit
// directions; nothing when the lines are too near parallel.
std::optional<tVector3d> NearestMeeting(const tVector3d& p0, const tVector3d& n0, const tVector3d& p1,
                                        const tVector3d& n1)
{
    const double b = n0.Dot(n1), denominator = 1.0 - b * b;
    if (denominator < kSampleNormalSine * kSampleNormalSine)
        return std::nullopt;
    const tVector3d w = p0 - p1;
    const double d = n0.Dot(w), e = n1.Dot(w);
    const double t = (b * e - d) / denominator, u = (e - b * d) / denominator;
    return (p0 + n0 * t + p1 + n1 * u) * 0.5;
}

std::optional<stPlane> PlaneThrough(const std::array<const tFitPoint*, 3>& s, double)
{
    tVector3d n = CrossProduct(s[1]->position - s[0]->position, s[2]->position - s[0]->position);
    if (n.LengthSquared() == 0)
        return std::nullopt;
    n.Normalize();
    return stPlane{n, -n.Dot(s[0]->position)};
}

std::optional<tCylinder<double>> CylinderThrough(const std::array<const tFitPoint*, 2>& s, double diagonal)
{
    const tVector3d n0 = UnitNormal(*s[0]), n1 = UnitNormal(*s[1]);
    tVector3d axis = CrossProduct(n0, n1);
    const std::optional<tVector3d> centre = NearestMeeting(s[0]->position, n0, s[1]->position, n1);
    if (!centre)
        return std::nullopt;
    axis.Normalize();
    const double radius = 0.5 * (AcrossAxis(s[0]->position - *centre, axis).Length() +
                                 AcrossAxis(s[1]->position - *centre, axis).Length());
    if (!(radius > 0) || radius > kLargestRadiusToDiagonal * diagonal)
        return std::nullopt;
    tCylinder<double> cylinder;
    cylinder.Set(*centre, axis, radius, 0);
    return cylinder;
}

std::optional<tSphere<double>> SphereThrough(const std::array<const tFitPoint*, 2>& s, double diagonal)
{
    const std::optional<tVector3d> centre =
        NearestMeeting(s[0]->position, UnitNormal(*s[0]), s[1]->position, UnitNormal(*s[1]));
    if (!centre)
        return std::nullopt;
    const double radius = 0.5 * ((s[0]->position - *centre).Length() + (s[1]->position - *centre).Length());
    if (!(radius > 0) || radius > kLargestRadiusToDiagonal * diagonal)
        return std::nullopt;
    return tSphere<double>(*centre, radius);
}

// The apex is the point on the three tangent planes; the axis is the normal of the plane through
// the tips of the unit vectors from the apex to the points, which all make the half angle with it.
std::optional<tCone<double>> ConeThrough(const std::array<const tFitPoint*, 3>& s, double diagonal)
{
    const tVector3d n0 = UnitNormal(*s[0]), n1 = UnitNormal(*s[1]), n2 = UnitNormal(*s[2]);
    const tVector3d c12 = CrossProduct(n1, n2), c20 = CrossProduct(n2, n0), c01 = CrossProduct(n0, n1);
    const double determinant = n0.Dot(c12);
    if (std::fabs(determinant) < kSampleNormalSine * kSampleNormalSine)
        return std::nullopt;
    const tVector3d apex =
        (c12 * n0.Dot(s[0]->position) + c20 * n1.Dot(s[1]->position) + c01 * n2.Dot(s[2]->position)) *
        (1.0 / determinant);
    std::array<tVector3d, 3> tips;
    for (std::size_t i = 0; i < 3; ++i)
    {
        tips[i] = s[i]->position - apex;
        const double length = tips[i].Length();
        if (!(length > 0) || length > kLargestRadiusToDiagonal * diagonal)
            return std::nullopt;
        tips[i] = tips[i] * (1.0 / length);
    }
    tVector3d axis = CrossProduct(tips[1] - tips[0], tips[2] - tips[0]);
    if (axis.LengthSquared() == 0)
        return std::nullopt;
    axis.Normalize();
    if (axis.Dot(tips[0]) < 0)
        axis = -axis;
    double cosine = 0;
    for (const tVector3d& tip : tips)
        cosine += axis.Dot(tip) / 3.0;
    const double halfAngle = std::acos(std::min(cosine, 1.0));
    if (!(halfAngle >= kConeAngleMargin && halfAngle <= std::numbers::pi / 2 - kConeAngleMargin))
        return std::nullopt;
    return tCone<double>(apex, axis, halfAngle, 0, 0);
}

// The shape fitted by least squares to the points on a sampled one: a sample's shape is only as
// good as its few points, and the points it leaves off decide which neighbouring faces are left
// out. Nothing where the fit fails.
bool FitToPoints(const cFitContainer& on, stPlane& plane)
{
    cPlane fitted;
    double rms = 0;
    if (!FitPlaneToPoints(on, fitted, rms, true, 0.0))
        return false;
    plane = stPlane{fitted.normal, fitted.d};
    return true;
}

bool FitToPoints(const cFitContainer& on, tCylinder<double>& cylinder)
{
    double rms = 0;
    return FitCylinderToPoints(on, cylinder, rms, 0.0);
}

bool FitToPoints(const cFitContainer& on, tCone<double>& cone)
{
    double rms = 0;
    return FitConeToPoints(on, cone, rms, 0.0);
}

bool FitToPoints(const cFitContainer& on, tSphere<double>& sphere)
{
    double rms = 0;
    return FitSphereToPoints(on, sphere, rms);
}

// The best shape of a kind over the oriented points and how many of the scored ones lie on it.
template <typename TShape>
struct stBest
{
    std::optional<TShape> shape;
    std::size_t count = 0;
};

template <typename TShape, std::size_t SampleSize, typename TBuild>
stBest<TShape> BestSample(const std::vector<const tFitPoint*>& scored, double diagonal,
                          const stConsensusTolerance& tolerance, TBuild build)
{
    stBest<TShape> best;
    if (scored.size() < SampleSize)
        return best;
    std::mt19937_64 random(kSeed);
    std::size_t needed = kMostSamples;
    for (std::size_t drawn = 0; drawn < needed; ++drawn)
    {
        std::array<const tFitPoint*, SampleSize> sample;
        for (const tFitPoint*& point : sample)
            point = scored[random() % scored.size()];
        const std::optional<TShape> shape = build(sample, diagonal);
        if (!shape)
            continue;
        bool consistent = true;
        for (const tFitPoint* point : sample)
            consistent = consistent && LiesOn(*shape, *point, tolerance);
        if (!consistent)
            continue;
        std::size_t count = 0;
        for (const tFitPoint* point : scored)
            count += LiesOn(*shape, *point, tolerance) ? 1 : 0;
        if (count <= best.count)
            continue;
        best.shape = shape;
        best.count = count;
        const double allOn = std::pow(double(count) / double(scored.size()), double(SampleSize));
        if (allOn >= 1.0)
            break;
        const double samples = std::ceil(std::log(kMissProbability) / std::log1p(-allOn));
        needed = std::clamp(std::size_t(std::min(samples, double(kMostSamples))), kFewestSamples, kMostSamples);
    }
    // The fit to the points on the best sample's shape takes its place where as many lie on it.
    for (int pass = 0; pass < kRefinements && best.shape; ++pass)
    {
        cFitContainer on;
        for (const tFitPoint* point : scored)
            if (LiesOn(*best.shape, *point, tolerance))
                on.AddPoint(point->position.x, point->position.y, point->position.z, point->normal.x, point->normal.y,
                            point->normal.z);
        TShape fitted = *best.shape;
        if (on.GetSize() < kFewestPointsOn || !FitToPoints(on, fitted))
            break;
        std::size_t count = 0;
        for (const tFitPoint* point : scored)
            count += LiesOn(fitted, *point, tolerance) ? 1 : 0;
        if (count < best.count)
            break;
        best.shape = fitted;
        best.count = count;
    }
    return best;
}

std::vector<const tFitPoint*> EvenChoice(const std::vector<const tFitPoint*>& points)
{
    if (points.size() <= kScoredPoints)
        return points;
    std::vector<const tFitPoint*> chosen(kScoredPoints);
    for (std::size_t i = 0; i < kScoredPoints; ++i)
        chosen[i] = points[i * points.size() / kScoredPoints];
    return chosen;
}

// The simpler faces that may adjoin a shape of a kind.
enum class eNeighbours
{
    Planes,
    PlanesAndCylinders
};

// The best neighbouring face among the points: a plane, or a cylinder where the kind may have
// one beside it; `leaveOut` removes the face's points from a list.
struct stNeighbour
{
    std::size_t count = 0;
    std::function<void(std::vector<const tFitPoint*>&)> leaveOut;
};

stNeighbour BestNeighbour(const std::vector<const tFitPoint*>& scored, double diagonal,
                          const stConsensusTolerance& tolerance, eNeighbours neighbours)
{
    stNeighbour best;
    const stBest<stPlane> plane = BestSample<stPlane, 3>(scored, diagonal, tolerance, PlaneThrough);
    if (plane.shape)
    {
        best.count = plane.count;
        best.leaveOut = [face = *plane.shape, tolerance](std::vector<const tFitPoint*>& points) {
            std::erase_if(points, [&](const tFitPoint* point) { return LiesOn(face, *point, tolerance); });
        };
    }
    if (neighbours == eNeighbours::PlanesAndCylinders)
    {
        const stBest<tCylinder<double>> cylinder =
            BestSample<tCylinder<double>, 2>(scored, diagonal, tolerance, CylinderThrough);
        if (cylinder.shape && cylinder.count > best.count)
        {
            best.count = cylinder.count;
            best.leaveOut = [face = *cylinder.shape, tolerance](std::vector<const tFitPoint*>& points) {
                std::erase_if(points, [&](const tFitPoint* point) { return LiesOn(face, *point, tolerance); });
            };
        }
    }
    return best;
}

// Neighbouring faces are left out of the region one at a time, the shape looked for again after
// each. A neighbouring face that kDisguisedShare of the best shape's points lie on takes all of
// its points: the shape is that face in disguise (a cone of almost no angle on a band of a hole's
// wall, which may hold more points than the countersink above it). Otherwise the best
// neighbouring face among the points off the shape, when it holds at least
// kSmallestNeighbourShare of the region and kNeighbourShareOff of the points off the shape, takes
// those: all of its points when it holds more than the shape does. The shape must then hold most
// of the points that lie on no neighbouring face.
template <typename TShape, std::size_t SampleSize, typename TBuild>
bool FindDominant(const cFitContainer& all, const stConsensusTolerance& tolerance, eNeighbours neighbours, TBuild build,
                  TShape& result, cFitContainer& regionPoints)
{
    std::vector<const tFitPoint*> region;
    for (const tFitPoint& point : all.GetPoints())
        if (IsOriented(point))
            region.push_back(&point);
    const double diagonal = Diagonal(region);
    std::vector<const tFitPoint*> scored = EvenChoice(region);
    stBest<TShape> best = BestSample<TShape, SampleSize>(scored, diagonal, tolerance, build);
    for (int left = 0; left < kMostNeighbours && best.shape; ++left)
    {
        const TShape shape = *best.shape;
        const auto isOnShape = [&](const tFitPoint* point) { return LiesOn(shape, *point, tolerance); };
        std::vector<const tFitPoint*> on, off;
        for (const tFitPoint* point : scored)
            (isOnShape(point) ? on : off).push_back(point);
        const stNeighbour disguise = BestNeighbour(on, diagonal, tolerance, neighbours);
        const stNeighbour beside = BestNeighbour(off, diagonal, tolerance, neighbours);
        if (disguise.leaveOut && double(disguise.count) >= kDisguisedShare * double(on.size()))
            disguise.leaveOut(region);
        else if (beside.leaveOut && beside.count >= kFewestPointsOn &&
                 double(beside.count) >= kSmallestNeighbourShare * double(scored.size()) &&
                 double(beside.count) >= kNeighbourShareOff * double(off.size()))
        {
            std::vector<const tFitPoint*> onNeighbour = scored;
            beside.leaveOut(onNeighbour);
            if (scored.size() - onNeighbour.size() > best.count)
                beside.leaveOut(region);
            else
            {
                std::vector<const tFitPoint*> kept, rest;
                for (const tFitPoint* point : region)
                    (isOnShape(point) ? kept : rest).push_back(point);
                beside.leaveOut(rest);
                kept.insert(kept.end(), rest.begin(), rest.end());
                region = std::move(kept);
            }
        }
        else
            break;
        scored = EvenChoice(region);
        best = BestSample<TShape, SampleSize>(scored, diagonal, tolerance, build);
    }
    if (!best.shape || best.count < kFewestPointsOn || 2 * best.count <= scored.size())
        return false;
    result = *best.shape;
    // Points without a normal were never sampled; they stay with the region.
    for (const tFitPoint& point : all.GetPoints())
        if (!IsOriented(point))
            region.push_back(&point);
    for (const tFitPoint* point : region)
        regionPoints.AddPoint(point->position.x, point->position.y, point->position.z, point->normal.x, point->normal.y,
                              point->normal.z);
    return true;
}

} // namespace

stConsensusTolerance ConsensusToleranceOf(const cFitContainer& points)
{
    tAlignedBBox<double> box;
    for (const tFitPoint& point : points.GetPoints())
        box.AddPoint(point.position);
    stConsensusTolerance tolerance;
    tolerance.distance = points.GetSize() ? kDistanceShare * 2.0 * box.GetHalfDiagonal() : 0.0;
    tolerance.normalCosine = std::cos(kNormalAngle);
    return tolerance;
}

bool LiesOn(const tCylinder<double>& cylinder, const tFitPoint& point, const stConsensusTolerance& tolerance)
{
    return IsOn(DistanceToCylinder(cylinder, point.position), CylinderNormalAt(cylinder, point.position), point,
                tolerance);
}

bool LiesOn(const tCone<double>& cone, const tFitPoint& point, const stConsensusTolerance& tolerance)
{
    return IsOn(DistanceToCone(cone, point.position), ConeNormalAt(cone, point.position), point, tolerance);
}

bool LiesOn(const tSphere<double>& sphere, const tFitPoint& point, const stConsensusTolerance& tolerance)
{
    return IsOn(DistanceToSphere(sphere, point.position), SphereNormalAt(sphere, point.position), point, tolerance);
}

bool FindDominantCylinder(const cFitContainer& all, const stConsensusTolerance& tolerance, tCylinder<double>& cylinder,
                          cFitContainer& region)
{
    return FindDominant<tCylinder<double>, 2>(all, tolerance, eNeighbours::Planes, CylinderThrough, cylinder, region);
}

bool FindDominantCone(const cFitContainer& all, const stConsensusTolerance& tolerance, tCone<double>& cone,
                      cFitContainer& region)
{
    return FindDominant<tCone<double>, 3>(all, tolerance, eNeighbours::PlanesAndCylinders, ConeThrough, cone, region);
}

bool FindDominantSphere(const cFitContainer& all, const stConsensusTolerance& tolerance, tSphere<double>& sphere,
                        cFitContainer& region)
{
    return FindDominant<tSphere<double>, 2>(all, tolerance, eNeighbours::PlanesAndCylinders, SphereThrough, sphere,
                                            region);
}
