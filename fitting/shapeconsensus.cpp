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
// The least share of the region that the shape must hold, and how many times the samples that
// find such a shape are drawn (the sample's points must also carry good normals).
constexpr double kLeastShare = 0.2;
constexpr std::size_t kSampleMargin = 3;
// Fewer oriented points than this are no region to find a shape in.
constexpr std::size_t kFewestUsablePoints = 10;
// How many faces the region is taken apart into at most, and the least share of the region that
// one holds (fewer are noise, or a band of a face already taken out).
constexpr std::size_t kMostFaces = 6;
constexpr double kSmallestFaceShare = 0.03;
// How many fewer points a simpler face may hold, for each step of complexity, and how much larger
// its RMS may be, to take the points of a more complex one.
constexpr double kComplexityPenalty = 0.1;
constexpr double kSimilarRms = 1.25;
// The faces that tell the scan's noise hold this share of the points at least; the tolerance is
// this many times the noise.
constexpr double kNoiseFaceShare = 0.1;
constexpr double kNoiseTolerance = 4.0;
constexpr double kFinestTolerance = 0.125;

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

std::vector<const tFitPoint*> EvenChoice(const std::vector<const tFitPoint*>& points)
{
    if (points.size() <= kScoredPoints)
        return points;
    std::vector<const tFitPoint*> chosen(kScoredPoints);
    for (std::size_t i = 0; i < kScoredPoints; ++i)
        chosen[i] = points[i * points.size() / kScoredPoints];
    return chosen;
}

// The shapes of a kind that the most of the scored points lie on.
template <typename TShape>
struct stCandidate
{
    TShape shape;
    std::size_t count = 0;
    // Which of the scored points lie on the shape.
    std::vector<bool> on;
    // The RMS distance of those points from the shape.
    double rms = 0;
};

double DistanceTo(const stPlane& plane, const tVector3d& p) { return plane.normal.Dot(p) + plane.offset; }
double DistanceTo(const tCylinder<double>& cylinder, const tVector3d& p) { return DistanceToCylinder(cylinder, p); }
double DistanceTo(const tCone<double>& cone, const tVector3d& p) { return DistanceToCone(cone, p); }
double DistanceTo(const tSphere<double>& sphere, const tVector3d& p) { return DistanceToSphere(sphere, p); }

template <typename TShape>
double RmsOn(const stCandidate<TShape>& candidate, const std::vector<const tFitPoint*>& scored)
{
    double sum = 0;
    for (std::size_t i = 0; i < scored.size(); ++i)
        if (candidate.on[i])
        {
            const double d = DistanceTo(candidate.shape, scored[i]->position);
            sum += d * d;
        }
    return candidate.count ? std::sqrt(sum / double(candidate.count)) : 0.0;
}

template <typename TShape>
std::vector<bool> PointsOn(const TShape& shape, const std::vector<const tFitPoint*>& scored,
                           const stConsensusTolerance& tolerance, std::size_t& count)
{
    std::vector<bool> on(scored.size());
    count = 0;
    for (std::size_t i = 0; i < scored.size(); ++i)
        if (LiesOn(shape, *scored[i], tolerance))
        {
            on[i] = true;
            ++count;
        }
    return on;
}

// The least squares fit to the points on a sampled shape takes its place while as many lie on it:
// a sample's shape is only as good as its few points.
template <typename TShape>
void Refine(stCandidate<TShape>& candidate, const std::vector<const tFitPoint*>& scored,
            const stConsensusTolerance& tolerance)
{
    for (int pass = 0; pass < kRefinements; ++pass)
    {
        cFitContainer on;
        for (std::size_t i = 0; i < scored.size(); ++i)
            if (candidate.on[i])
                on.AddPoint(*scored[i]);
        TShape fitted = candidate.shape;
        if (on.GetSize() < kFewestPointsOn || !FitToPoints(on, fitted))
            return;
        std::size_t count = 0;
        std::vector<bool> fittedOn = PointsOn(fitted, scored, tolerance, count);
        if (count < candidate.count)
            return;
        candidate = stCandidate<TShape>{fitted, count, std::move(fittedOn), 0.0};
    }
}

// The caller's goOn, asked every kDrawsBetweenAsks samples and between faces with the share of
// the search done; once it answers false the search stops.
constexpr std::size_t kDrawsBetweenAsks = 64;
class cSearchStop
{
public:
    explicit cSearchStop(const tConsensusGoOn& goOn) : m_GoOn(goOn) {}
    bool GoOn()
    {
        m_bStopped = m_bStopped || (m_GoOn && !m_GoOn(m_Share));
        return !m_bStopped;
    }
    bool Stopped() const { return m_bStopped; }
    void SetShare(double share) { m_Share = share; }

private:
    const tConsensusGoOn& m_GoOn;
    double m_Share = 0;
    bool m_bStopped = false;
};

// How many samples of the size find, with the miss probability's complement, a shape that holds
// the share of the points.
std::size_t SamplesFor(double share, std::size_t sampleSize)
{
    const double allOn = std::pow(share, double(sampleSize));
    if (allOn >= 1.0)
        return 1;
    const double samples = std::ceil(std::log(kMissProbability) / std::log1p(-allOn));
    return std::size_t(std::min(samples, double(kMostSamples)));
}

// The shape of a kind that the most of the points lie on, from seeded random samples. With
// `fixedSamples` zero, sampling stops once the best shape would have been drawn; otherwise it
// draws that many (at most kMostSamples), so that a shape holding a small share is found beside
// bigger ones. Nothing once `stop` stops the search.
template <typename TShape, std::size_t SampleSize, typename TBuild>
std::optional<stCandidate<TShape>> BestSample(const std::vector<const tFitPoint*>& scored, double diagonal,
                                              const stConsensusTolerance& tolerance, TBuild build,
                                              std::size_t fixedSamples, cSearchStop& stop)
{
    if (scored.size() < SampleSize)
        return std::nullopt;
    std::optional<TShape> best;
    std::size_t bestCount = 0;
    std::mt19937_64 random(kSeed);
    std::size_t needed = fixedSamples ? std::min(fixedSamples, kMostSamples) : kMostSamples;
    for (std::size_t drawn = 0; drawn < needed; ++drawn)
    {
        if (drawn % kDrawsBetweenAsks == 0 && !stop.GoOn())
            return std::nullopt;
        std::array<const tFitPoint*, SampleSize> sample;
        for (const tFitPoint*& point : sample)
            point = scored[random() % scored.size()];
        const std::optional<TShape> shape = build(sample, diagonal);
        if (!shape || !std::ranges::all_of(sample, [&](const tFitPoint* p) { return LiesOn(*shape, *p, tolerance); }))
            continue;
        std::size_t count = 0;
        for (const tFitPoint* point : scored)
            count += LiesOn(*shape, *point, tolerance) ? 1 : 0;
        if (count <= bestCount)
            continue;
        best = shape;
        bestCount = count;
        if (!fixedSamples)
            needed =
                std::clamp(SamplesFor(double(count) / double(scored.size()), SampleSize), kFewestSamples, kMostSamples);
    }
    if (!best)
        return std::nullopt;
    stCandidate<TShape> candidate{*best, 0, {}, 0.0};
    candidate.on = PointsOn(*best, scored, tolerance, candidate.count);
    Refine(candidate, scored, tolerance);
    candidate.rms = RmsOn(candidate, scored);
    return candidate;
}

using eKind = eConsensusKind;

constexpr eKind KindOf(const stPlane*) { return eKind::Plane; }
constexpr eKind KindOf(const tSphere<double>*) { return eKind::Sphere; }
constexpr eKind KindOf(const tCylinder<double>*) { return eKind::Cylinder; }
constexpr eKind KindOf(const tCone<double>*) { return eKind::Cone; }

// Which of two faces takes the points: the one that holds more, unless a simpler one holds nearly
// as many (kComplexityPenalty less for each step of complexity) about as closely (its RMS at most
// kSimilarRms times the other's): a cylinder of a huge radius on a plane, a cone of almost no
// angle on a hole's wall, a cone about a band of a sphere are those simpler faces in disguise.
struct stScore
{
    eKind kind;
    std::size_t count;
    double rms;
};

bool Beats(const stScore& a, const stScore& b)
{
    const auto nearly = [](const stScore& simpler, const stScore& complex) {
        return simpler.kind < complex.kind &&
               double(simpler.count) >=
                   (1.0 - kComplexityPenalty * (int(complex.kind) - int(simpler.kind))) * double(complex.count) &&
               simpler.rms <= kSimilarRms * complex.rms;
    };
    if (nearly(a, b))
        return true;
    if (nearly(b, a))
        return false;
    return a.count > b.count;
}

// The best face of one kind among some points: which of them lie on it and which points do.
struct stFace
{
    eKind kind = eKind::Plane;
    std::size_t count = 0;
    double rms = 0;
    std::vector<bool> on;
    std::function<bool(const tFitPoint&, const stConsensusTolerance&)> holds;
};

template <typename TShape, std::size_t SampleSize, typename TBuild>
void AddBestFace(const std::vector<const tFitPoint*>& points, double diagonal, const stConsensusTolerance& tolerance,
                 TBuild build, std::vector<stFace>& faces, cSearchStop& stop)
{
    std::optional<stCandidate<TShape>> best =
        BestSample<TShape, SampleSize>(points, diagonal, tolerance, build, 0, stop);
    if (!best)
        return;
    faces.push_back(stFace{KindOf(static_cast<const TShape*>(nullptr)), best->count, best->rms, std::move(best->on),
                           [shape = best->shape](const tFitPoint& point, const stConsensusTolerance& within) {
                               return LiesOn(shape, point, within);
                           }});
}

// The best face of every kind but `except` among the points.
std::vector<stFace> BestFaces(const std::vector<const tFitPoint*>& points, double diagonal,
                              const stConsensusTolerance& tolerance, std::optional<eKind> except, cSearchStop& stop)
{
    std::vector<stFace> faces;
    if (except != eKind::Plane)
        AddBestFace<stPlane, 3>(points, diagonal, tolerance, PlaneThrough, faces, stop);
    if (except != eKind::Sphere)
        AddBestFace<tSphere<double>, 2>(points, diagonal, tolerance, SphereThrough, faces, stop);
    if (except != eKind::Cylinder)
        AddBestFace<tCylinder<double>, 2>(points, diagonal, tolerance, CylinderThrough, faces, stop);
    if (except != eKind::Cone)
        AddBestFace<tCone<double>, 3>(points, diagonal, tolerance, ConeThrough, faces, stop);
    return faces;
}

// Keeps the points that `on` does not mark.
void LeaveOut(std::vector<const tFitPoint*>& points, const std::vector<bool>& on)
{
    std::size_t kept = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (!on[i])
            points[kept++] = points[i];
    points.resize(kept);
}

// The region's tolerance at the scan's noise: a shape that holds points of two faces within a
// tolerance many times the noise would count as many as either face. The noise is the RMS of the
// face of any kind that fits the most closely among those holding kNoiseFaceShare of the points;
// the tolerance is kNoiseTolerance times it, at most the given one and at least kFinestTolerance
// of it (a scan without noise still has its normals only from its triangles).
stConsensusTolerance NoiseTolerance(const std::vector<const tFitPoint*>& points, double diagonal,
                                    const stConsensusTolerance& tolerance, cSearchStop& stop)
{
    double noise = tolerance.distance;
    for (const stFace& face : BestFaces(points, diagonal, tolerance, std::nullopt, stop))
        if (double(face.count) >= kNoiseFaceShare * double(points.size()))
            noise = std::min(noise, face.rms);
    stConsensusTolerance fine = tolerance;
    fine.distance = std::clamp(kNoiseTolerance * noise, kFinestTolerance * tolerance.distance, tolerance.distance);
    return fine;
}

// The region is taken apart into faces the way a scan of several faces is: the face of any kind
// that holds the most of the points left (weighed by its kind) is taken out, and again, while a
// face holds kSmallestFaceShare of the region. The first face of the kind asked for is the shape;
// it must hold kLeastShare of the region and more points than are left on no face (points on no
// face belong to a surface the shape is not). `regionPoints` gets the points of the shape and
// those on no other face.
// The least share of the region the largest face of another kind holds to prevail.
constexpr double kPrevailingShare = 0.5;

template <typename TShape, std::size_t SampleSize, typename TBuild>
eConsensusResult FindDominant(const cFitContainer& all, const stConsensusTolerance& tolerance, TBuild build,
                              TShape& result, cFitContainer& regionPoints, std::optional<eConsensusKind>* prevailing,
                              const tConsensusGoOn& goOn)
{
    cSearchStop stop(goOn);
    std::vector<const tFitPoint*> region;
    for (const tFitPoint& point : all.GetPoints())
        if (IsOriented(point))
            region.push_back(&point);
    if (region.size() < kFewestUsablePoints)
        return eConsensusResult::TooFewPoints;
    const double diagonal = Diagonal(region);
    std::vector<const tFitPoint*> left = EvenChoice(region);
    // The noise's faces are about a share of the search; each face taken out another.
    const double faceShare = 1.0 / (kMostFaces + 1);
    const stConsensusTolerance fine = NoiseTolerance(left, diagonal, tolerance, stop);
    const double scoredCount = double(left.size());
    const double smallestFace = std::max(double(kFewestPointsOn), kSmallestFaceShare * scoredCount);
    const eKind kind = KindOf(static_cast<const TShape*>(nullptr));
    std::optional<TShape> shape;
    std::size_t shapeCount = 0;
    std::vector<stFace> others;
    for (std::size_t faces = 0; faces < kMostFaces && (!shape || left.size() >= shapeCount); ++faces)
    {
        stop.SetShare(faceShare * double(faces + 1));
        std::vector<stFace> candidates = BestFaces(left, diagonal, fine, kind, stop);
        // The kind asked for is sampled until a shape of the least share would have been found.
        const std::size_t samples =
            kSampleMargin * SamplesFor(std::min(1.0, kLeastShare * scoredCount / double(left.size())), SampleSize);
        std::optional<stCandidate<TShape>> own =
            BestSample<TShape, SampleSize>(left, diagonal, fine, build, samples, stop);
        if (stop.Stopped())
            return eConsensusResult::NoDominantShape;
        auto biggest = candidates.begin();
        for (auto face = candidates.begin(); face != candidates.end(); ++face)
            if (Beats({face->kind, face->count, face->rms}, {biggest->kind, biggest->count, biggest->rms}))
                biggest = face;
        if (own && (biggest == candidates.end() ||
                    Beats({kind, own->count, own->rms}, {biggest->kind, biggest->count, biggest->rms})))
        {
            if (double(own->count) < smallestFace)
                break;
            if (!shape)
            {
                shape = own->shape;
                shapeCount = own->count;
            }
            else
                others.push_back(stFace{kind, own->count, own->rms, own->on,
                                        [s = own->shape](const tFitPoint& p, const stConsensusTolerance& within) {
                                            return LiesOn(s, p, within);
                                        }});
            LeaveOut(left, own->on);
            continue;
        }
        if (biggest == candidates.end() || double(biggest->count) < smallestFace)
            break;
        LeaveOut(left, biggest->on);
        others.push_back(std::move(*biggest));
    }
    if (!shape || double(shapeCount) < kLeastShare * scoredCount || left.size() >= shapeCount)
    {
        const auto largest = std::ranges::max_element(others, {}, &stFace::count);
        if (prevailing && largest != others.end() && largest->kind != kind && largest->kind != eKind::Plane &&
            double(largest->count) >= kPrevailingShare * scoredCount)
            *prevailing = largest->kind;
        return eConsensusResult::NoDominantShape;
    }
    result = *shape;
    // Where faces meet, a point lies on both: the shape keeps it.
    for (const tFitPoint* point : region)
        if (LiesOn(result, *point, tolerance) ||
            std::ranges::none_of(others, [&](const stFace& face) { return face.holds(*point, tolerance); }))
            regionPoints.AddPoint(*point);
    // Points without a normal were never sampled; they stay with the region.
    for (const tFitPoint& point : all.GetPoints())
        if (!IsOriented(point))
            regionPoints.AddPoint(point);
    return eConsensusResult::Found;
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

eConsensusResult FindDominantCylinder(const cFitContainer& all, const stConsensusTolerance& tolerance,
                                      tCylinder<double>& cylinder, cFitContainer& region,
                                      std::optional<eConsensusKind>* prevailing, const tConsensusGoOn& goOn)
{
    return FindDominant<tCylinder<double>, 2>(all, tolerance, CylinderThrough, cylinder, region, prevailing, goOn);
}

eConsensusResult FindDominantCone(const cFitContainer& all, const stConsensusTolerance& tolerance, tCone<double>& cone,
                                  cFitContainer& region, std::optional<eConsensusKind>* prevailing,
                                  const tConsensusGoOn& goOn)
{
    return FindDominant<tCone<double>, 3>(all, tolerance, ConeThrough, cone, region, prevailing, goOn);
}

eConsensusResult FindDominantPlane(const cFitContainer& all, const stConsensusTolerance& tolerance, tVector3d& normal,
                                   double& offset, cFitContainer& region, const tConsensusGoOn& goOn)
{
    stPlane plane;
    const eConsensusResult result =
        FindDominant<stPlane, 3>(all, tolerance, PlaneThrough, plane, region, nullptr, goOn);
    if (result == eConsensusResult::Found)
    {
        normal = plane.normal;
        offset = plane.offset;
    }
    return result;
}

bool LiesOnPlane(const tVector3d& normal, double offset, const tFitPoint& point, const stConsensusTolerance& tolerance)
{
    return LiesOn(stPlane{normal, offset}, point, tolerance);
}

eConsensusResult FindDominantSphere(const cFitContainer& all, const stConsensusTolerance& tolerance,
                                    tSphere<double>& sphere, cFitContainer& region,
                                    std::optional<eConsensusKind>* prevailing, const tConsensusGoOn& goOn)
{
    return FindDominant<tSphere<double>, 2>(all, tolerance, SphereThrough, sphere, region, prevailing, goOn);
}
