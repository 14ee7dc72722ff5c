#include "fitting/evaluation/cbestfittocad.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appservices/localise.h"
#include "fitting/evaluation/cpartworkers.h"
#include "fitting/evaluation/thinmarkedvertices.h"
#include "fitting/evaluation/workerwait.h"
#include "fitting/runneldermead.h"

namespace
{
constexpr double kTranslationOffset = 10.0;
constexpr double kAngleOffset = std::numbers::pi / 2;
constexpr int kMaxIterations = 1000;
// Restarts of the minimiser while each lowers the score by more than this fraction.
constexpr double kRestartGain = 1e-3;
constexpr int kMaxRuns = 20;
constexpr unsigned kTickMilliseconds = 200;
// Oriented normals 60 degrees or more apart reject a point at the start pose.
constexpr double kNormalAgreement = 0.5;

const tVector3d kNoClosestPoint(FLT_MAX, 0, 0);
// A point's search place serves while it stays within half its distance to the reference plus a
// floor (this fraction of the reference's size) of it: the pose moves the points little from one
// score to the next.
constexpr double kNearReachOfDistance = 0.5;
constexpr double kNearReachFloorOfSize = 5e-4;
constexpr double kRegatherBelow = 0.25;
// A point's near faces leave it room to move of at least this many times the floor of a search
// place's reach: wider gatherings are gathered far less often, and a score reads only the faces
// whose bounds lie within reach, which come first.
constexpr double kGatherRoomOfReachFloor = 2;

// Distances measured at p lie within two of these units of the exact ones: the closest point is
// rounded to float coordinates twice.
double RoundingUnit(const tVector3f& p, double distance, double largestFace)
{
    return double(FLT_EPSILON) *
           (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) + distance + largestFace + 1);
}
// Faces this many units apart or closer, and as far again as the plane by a face's recorded normal
// can lie off its true distance, may come out of a search either way round: a search passes over a
// face whose plane lies beyond the nearest so far.
constexpr double kTieUnits = 6;
// The lower bounds are exact but for the rounding of their float normals; a face is measured when
// its bound lies within this many units of the limit.
constexpr double kBoundUnits = 8;
// Below this squared sine of the angle between its edges at the first corner a face's normals are
// not trusted for a bound.
constexpr double kWellShapedSine = 1e-6;

// The squared distance from p to the box, 0 inside it.
inline double SquaredOutside(double v, double low, double high)
{
    const double out = std::max(std::max(low - v, v - high), 0.0);
    return out * out;
}

inline double SquaredDistanceToBox(const tAlignedBBox<float>& box, const tVector3f& p)
{
    return SquaredOutside(p.x, box.min.x, box.max.x) + SquaredOutside(p.y, box.min.y, box.max.y) +
           SquaredOutside(p.z, box.min.z, box.max.z);
}

stBestFitNearFace MakeNearFace(const PointToTriangleComparator::cInspectionFace& record, std::uint32_t tree)
{
    stBestFitNearFace face;
    face.a = record.corners[0];
    face.b = record.corners[1];
    face.c = record.corners[2];
    face.normal = record.normal;
    face.tree = tree;
    face.source = &record;
    const tVector3d a(record.corners[0]), b(record.corners[1]), c(record.corners[2]);
    const tVector3d e0 = b - a, e1 = c - a;
    tVector3d n = CrossProduct(e0, e1);
    const double area2 = n.LengthSquared();
    if (!(area2 > kWellShapedSine * e0.LengthSquared() * e1.LengthSquared()))
        return face;
    n = n * (1 / std::sqrt(area2));
    const tVector3d edges[3] = {e0, c - b, a - c};
    for (int k = 0; k < 3; ++k)
    {
        tVector3d side = CrossProduct(edges[k], n);
        side.Normalize();
        face.sides[k] = tVector3f(side);
    }
    face.plane = tVector3f(n);
    face.sideOffset = static_cast<float>(tVector3d(face.sides[1]).Dot(e0));
    return face;
}

// The square of a lower bound of the distance from p to the face: its distance to the plane and,
// in the plane, how far it lies outside the side it lies farthest outside of.
inline double SquaredLowerBound(const stBestFitNearFace& face, const tVector3f& p)
{
    const tVector3d w = tVector3d(p) - tVector3d(face.a);
    const double h = tVector3d(face.plane).Dot(w);
    const double out = std::max({tVector3d(face.sides[0]).Dot(w), tVector3d(face.sides[1]).Dot(w) - face.sideOffset,
                                 tVector3d(face.sides[2]).Dot(w), 0.0});
    return h * h + out * out;
}

double TieWindow(const stBestFitNearFaces& near, const tVector3f& p, double distance)
{
    return kTieUnits * RoundingUnit(p, distance, near.largestFace) +
           3 * (near.normalError + 4 * double(FLT_EPSILON)) * (distance + near.largestFace + 1);
}

double MeasureFace(const tVector3f& p, const stBestFitNearFace& face, double bound)
{
    std::uint8_t region = 0;
    tVector3d closest;
    return std::fabs(
        PointToTriangleComparator::Distance(p, face.a, face.b, face.c, face.normal, bound, region, closest));
}

tVector3d ToFloatPrecision(const tVector3d& p) { return tVector3d(tVector3f(p)); }

// Whether an edge the closest point lies on has no neighbour across it.
bool OnOpenBoundary(const cMeshTriangle& t, std::uint8_t edgeBits)
{
    for (int k = 0; k < 3; ++k)
        if ((edgeBits & (1u << k)) && !t.neighbours[k])
            return true;
    return false;
}
} // namespace

cBestFitToCAD::cBestFitToCAD(cMesh* referenceMesh, std::vector<cMeshSearchTree*> referenceTrees,
                             std::vector<cPointCloud*> clouds)
    : m_ReferenceMesh(referenceMesh), m_Clouds(std::move(clouds)), m_ReferenceTrees(std::move(referenceTrees))
{
}

cBestFitToCAD::~cBestFitToCAD() = default;

tMatrix34d cBestFitToCAD::ParametersToMatrix(const cDenseVector& p)
{
    tMatrix34d m;
    m.SetTranslation(p[0] - kTranslationOffset, p[1] - kTranslationOffset, p[2] - kTranslationOffset);
    m.RotateAxisAngle(p[5] - kAngleOffset, tVector3d(0, 0, 1));
    m.RotateAxisAngle(p[4] - kAngleOffset, m.GetAxisY());
    m.RotateAxisAngle(p[3] - kAngleOffset, m.GetAxisX());
    return m;
}

unsigned cBestFitToCAD::GetParticipantCount() const
{
    unsigned n = 0;
    for (const stBestFitShare& share : m_Shares)
        for (const tVertex<float>* v : share.points)
            n += TakesPart(*v);
    return n;
}

cBestFitToCAD::stHit cBestFitToCAD::FindNearest(const tVector3f& p, double searchDistance, tFaceHint* hints) const
{
    stHit hit;
    double radius = searchDistance;
    for (std::size_t k = 0; k < m_ReferenceTrees.size(); ++k)
    {
        const cMeshSearchTree* tree = m_ReferenceTrees[k];
        const auto* root = tree->GetOctree().GetRoot();
        if (!root)
            continue;
        double distance = radius;
        std::uint8_t region = 0, bits = 0;
        tVector3d closest;
        if (const auto* slot = FindClosestInBucketOcTree(root, p, distance, region, closest,
                                                         tree->GetOctree().IsSkipHidden(), &bits, hints[k]))
        {
            hit = {(*slot)->triangle, distance, closest, bits};
            radius = std::fabs(distance);
            hints[k] = *slot;
        }
    }
    return hit;
}

double cBestFitToCAD::GatherNearFaces(stBestFitShare& share, stBestFitNearFaces& near, const tVector3f& p, double bound,
                                      bool& tied) const
{
    // Room for p to move before the faces must be gathered again. How wide they are gathered does
    // not change the answer: every face that can measure within the tie of the nearest is among
    // them either way.
    const double room = kNearReachOfDistance * bound + kGatherRoomOfReachFloor * m_NearReachFloor;
    near.largestFace = near.normalError = 0;
    double radius = bound + room + TieWindow(near, p, bound) + kBoundUnits * RoundingUnit(p, bound, 0);
    for (;;)
    {
        near.faces.clear();
        near.largestFace = near.normalError = 0;
        for (std::size_t k = 0; k < m_ReferenceTrees.size(); ++k)
        {
            const cMeshSearchTree* tree = m_ReferenceTrees[k];
            share.gathered.clear();
            // Widened past the rounding of the box distances.
            CollectFacesNear(tree->GetOctree().GetRoot(), tVector3d(p), radius * (1 + 1e-6),
                             tree->GetOctree().IsSkipHidden(), share.gathered);
            for (const PointToTriangleComparator::cInspectionFace* record : share.gathered)
            {
                const stBestFitNearFace& face =
                    near.faces.emplace_back(MakeNearFace(*record, static_cast<std::uint32_t>(k)));
                near.largestFace = std::max(near.largestFace, double((record->box.max - record->box.min).Length()));
                const double normalError =
                    face.plane == tVector3f() ? 2.0 : (tVector3d(face.normal) - tVector3d(face.plane)).Length();
                near.normalError = std::max(near.normalError, normalError);
            }
        }
        // Faces larger than the room left for the rounding: gather wider.
        const double needed =
            bound + TieWindow(near, p, bound) + kBoundUnits * RoundingUnit(p, bound, near.largestFace);
        if (needed <= radius)
            break;
        radius = needed + room;
    }
    near.centre = p;
    near.radius = radius;
    tied = false;
    if (near.faces.empty())
    {
        near.radius = -1;
        return FLT_MAX;
    }
    double best = FLT_MAX, second = FLT_MAX;
    std::size_t nearest = 0;
    share.order.clear();
    for (std::size_t j = 0; j < near.faces.size(); ++j)
    {
        const stBestFitNearFace& face = near.faces[j];
        const double d = MeasureFace(p, face, FLT_MAX);
        if (d < best)
        {
            second = best;
            best = d;
            nearest = j;
        }
        else if (d < second)
            second = d;
        share.order.emplace_back(static_cast<float>(std::sqrt(
                                     std::max(SquaredDistanceToBox(face.source->box, p), SquaredLowerBound(face, p)))),
                                 static_cast<std::uint32_t>(j));
    }
    std::sort(share.order.begin(), share.order.end());
    // The faces in the order of their bounds.
    share.sorted.clear();
    near.fromCentre.clear();
    for (const auto& [fromCentre, j] : share.order)
    {
        if (j == nearest)
            near.nearest = static_cast<std::uint32_t>(share.sorted.size());
        share.sorted.push_back(near.faces[j]);
        near.fromCentre.push_back(fromCentre);
    }
    near.faces.swap(share.sorted);
    tied = second <= best + TieWindow(near, p, best);
    return best;
}

double cBestFitToCAD::NearestOfNearFaces(stBestFitShare& share, stBestFitNearFaces& near, const tVector3f& p,
                                         tFaceHint* hints, bool& tied) const
{
    tied = false;
    if (near.radius < 0)
    {
        const stHit hit = FindNearest(p, FLT_MAX, hints);
        if (!hit.triangle)
            return FLT_MAX;
        return GatherNearFaces(share, near, p, std::fabs(hit.distance), tied);
    }
    double best = MeasureFace(p, near.faces[near.nearest], FLT_MAX);
    if (!(best < FLT_MAX))
    {
        near.radius = -1;
        return NearestOfNearFaces(share, near, p, hints, tied);
    }
    const double moved = (tVector3d(p) - tVector3d(near.centre)).Length();
    const double unit = RoundingUnit(p, best, near.largestFace);
    const double tie = TieWindow(near, p, best);
    // Every face that can measure within the tie of best at p must be among them.
    if (moved + best + tie + kBoundUnits * unit > near.radius)
        return GatherNearFaces(share, near, p, best, tied);
    const double slack = moved + kBoundUnits * unit;
    double second = FLT_MAX, limit = best + tie;
    double reach = (limit + kBoundUnits * unit) * (limit + kBoundUnits * unit);
    std::uint32_t nearest = near.nearest;
    for (std::uint32_t j = 0; j < near.faces.size(); ++j)
    {
        if (near.fromCentre[j] - slack > limit)
            break;
        const stBestFitNearFace& face = near.faces[j];
        if (j == near.nearest || SquaredLowerBound(face, p) > reach)
            continue;
        const double d = MeasureFace(p, face, limit);
        if (d < best)
        {
            second = best;
            best = d;
            nearest = j;
            limit = best + tie;
            reach = (limit + kBoundUnits * unit) * (limit + kBoundUnits * unit);
        }
        else if (d < second)
            second = d;
    }
    near.nearest = nearest;
    tied = second <= limit;
    return best;
}

double cBestFitToCAD::NearestInPlaceOrder(stBestFitShare& share, stBestFitSearchPlace& place, const tVector3f& p) const
{
    if (place.faces.empty())
    {
        const double magnitude =
            std::max({std::fabs(place.centre.x), std::fabs(place.centre.y), std::fabs(place.centre.z), 1.0f});
        const double radius = (place.distance + 2 * place.reach) * (1 + 1e-4) + 64 * FLT_EPSILON * magnitude;
        share.gathered.clear();
        for (const cMeshSearchTree* tree : m_ReferenceTrees)
            CollectFacesNear(tree->GetOctree().GetRoot(), tVector3d(place.centre), radius,
                             tree->GetOctree().IsSkipHidden(), share.gathered);
        for (const PointToTriangleComparator::cInspectionFace* face : share.gathered)
            place.faces.emplace_back(SquaredDistanceToBox(face->box, place.centre), face);
        // By the boxes' distances alone: faces at one distance stay in the order the sort leaves them.
        std::sort(place.faces.begin(), place.faces.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    // Each face is measured only within the nearest so far, so the first of two faces within rounding
    // of each other passes over the second; the bound is widened past the rounding of the closest
    // points, as the tree's own pruning is.
    const double slack = 64 * FLT_EPSILON * std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z), 1.0f});
    // A face whose box lies farther from centre than best plus how far p has moved from it cannot
    // come nearer than best, nor can any after it.
    const double moved = (tVector3d(p) - tVector3d(place.centre)).Length() + slack;
    double best = FLT_MAX, bound = FLT_MAX;
    for (const auto& [fromCentre, face] : place.faces)
    {
        if (best < FLT_MAX && fromCentre > (best + moved) * (best + moved))
            break;
        if (SquaredDistanceToBox(face->box, p) > bound)
            continue;
        std::uint8_t region = 0;
        tVector3d closest;
        const double d = std::fabs(PointToTriangleComparator::Distance(
            p, face->corners[0], face->corners[1], face->corners[2], face->normal, best, region, closest));
        if (d < best)
        {
            best = d;
            bound = (best * (1 + 1e-4) + slack) * (best * (1 + 1e-4) + slack);
        }
    }
    return best;
}

double cBestFitToCAD::NearestDistance(stBestFitShare& share, std::size_t i, const tVector3f& p) const
{
    stBestFitSearchPlace& place = share.places[i];
    stBestFitNearFaces& near = share.nearFaces[i];
    tFaceHint* hints = &share.hints[i * m_ReferenceTrees.size()];
    bool tied = false;
    double d = NearestOfNearFaces(share, near, p, hints, tied);
    if (place.reach >= 0 && (tVector3d(p) - tVector3d(place.centre)).LengthSquared() <= place.reach * place.reach)
    {
        if (tied)
            d = NearestInPlaceOrder(share, place, p);
        // Come this close, the point would otherwise keep the place and reach of far away.
        if (d < kRegatherBelow * place.distance)
            place.reach = -1;
        return d;
    }
    // The tree search answers the nearest face, or where two faces measure within rounding of each
    // other, either of them: only it can say which.
    if (tied)
    {
        const stBestFitNearFace& nearest = near.faces[near.nearest];
        hints[nearest.tree] = nearest.source;
        const stHit hit = FindNearest(p, FLT_MAX, hints);
        d = hit.triangle ? std::fabs(hit.distance) : FLT_MAX;
    }
    place.faces.clear();
    if (d == FLT_MAX)
    {
        place.reach = -1;
        return FLT_MAX;
    }
    place.centre = p;
    place.distance = d;
    place.reach = kNearReachOfDistance * d + m_NearReachFloor;
    return d;
}

void cBestFitToCAD::CountNormalAgreement(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation)
{
    share.agreeing = share.opposing = 0;
    const std::size_t trees = m_ReferenceTrees.size();
    for (std::size_t i = 0; i < share.points.size(); ++i)
    {
        const tVertex<float>* v = share.points[i];
        if (!TakesPart(*v))
            continue;
        const stHit hit = FindNearest(pose.TransformPoint(v->GetPosition()), FLT_MAX, &share.hints[i * trees]);
        if (!hit.triangle)
            continue;
        const tVector3f normal = rotation.TransformPoint(v->GetNormal());
        (tVector3d(hit.triangle->normal).Dot(tVector3d(normal)) < 0 ? share.opposing : share.agreeing)++;
    }
}

void cBestFitToCAD::EvaluateShare(stBestFitShare& share, const tMatrix34d& pose, const tMatrix34d& rotation,
                                  bool collect)
{
    share.largestDistance = -FLT_MAX;
    share.sumOfSquares = 0;
    share.counted = share.participants = 0;
    share.closestPoints.clear();
    const std::size_t trees = m_ReferenceTrees.size();
    // Scoring a pose needs only distances, and the search is unbounded.
    if (!m_Preparing && !collect && share.searchDistance == FLT_MAX)
    {
        for (std::size_t k = 0; k < share.scored.size(); ++k)
        {
            const std::uint32_t i = share.scored[k];
            // The next point's faces lie elsewhere in memory; fetching the ones its score reads
            // first (the nearest at its last score and the bounds of the first eight) while this
            // point is measured hides most of the wait.
            if (k + 1 < share.scored.size())
            {
                const stBestFitNearFaces& next = share.nearFaces[share.scored[k + 1]];
                const std::size_t faces = next.faces.size();
                if (next.nearest < faces)
                {
                    const stBestFitNearFace* nearest = next.faces.data() + next.nearest;
                    __builtin_prefetch(nearest);
                    __builtin_prefetch(&nearest->b);
                }
                for (std::size_t j = 0; j < std::min<std::size_t>(faces, 8); ++j)
                    __builtin_prefetch(next.faces.data() + j);
                __builtin_prefetch(next.fromCentre.data());
            }
            ++share.participants;
            const double d = NearestDistance(share, i, pose.TransformPoint(share.positions[i]));
            if (d != FLT_MAX)
            {
                share.largestDistance = std::max(share.largestDistance, d);
                share.sumOfSquares += d * d;
                ++share.counted;
            }
            if (share.sumOfSquares > m_BestScore)
                return; // this pose cannot beat the best one, and the partial sum already says so
        }
        return;
    }
    for (std::size_t i = 0; i < share.points.size(); ++i)
    {
        tVertex<float>* v = share.points[i];
        if (!TakesPart(*v))
        {
            if (collect)
                share.closestPoints.push_back(kNoClosestPoint);
            continue;
        }
        ++share.participants;
        const tVector3f p = pose.TransformPoint(v->GetPosition());
        const stHit hit = FindNearest(p, share.searchDistance, &share.hints[i * trees]);
        double d = hit.triangle ? std::fabs(hit.distance) : FLT_MAX;
        if (m_Preparing)
        {
            bool rejected = !hit.triangle;
            if (hit.triangle)
            {
                const tVector3f normal = rotation.TransformPoint(v->GetNormal());
                rejected =
                    tVector3d(hit.triangle->normal).Dot(tVector3d(normal)) * share.normalSide < kNormalAgreement ||
                    OnOpenBoundary(*hit.triangle, hit.edgeBits);
            }
            if (rejected)
            {
                v->ClearMark();
                --share.participants;
                d = FLT_MAX;
            }
        }
        if (d != FLT_MAX)
        {
            share.largestDistance = std::max(share.largestDistance, d);
            share.sumOfSquares += d * d;
            ++share.counted;
        }
        if (collect)
            share.closestPoints.push_back(d != FLT_MAX ? ToFloatPrecision(hit.closest) : kNoClosestPoint);
        else if (share.sumOfSquares > m_BestScore)
            return; // this pose cannot beat the best one, and the partial sum already says so
    }
}

template <typename Body>
void cBestFitToCAD::ForEachShare(Body&& body)
{
    const auto shareCount = static_cast<std::uint32_t>(m_Shares.size());
    if (m_Workers)
        m_Workers->Run(body);
    else
        ParallelForRanges(shareCount, shareCount, [&](std::uint32_t k, std::uint32_t, std::uint32_t) { body(k); });
}

double cBestFitToCAD::Evaluate(const tMatrix34d& pose, bool collect)
{
    ++m_Evaluations;
    tMatrix34d rotation = pose;
    rotation.SetTranslation(0, 0, 0);
    if (m_Preparing)
    {
        ForEachShare([&](std::uint32_t k) { CountNormalAgreement(m_Shares[k], pose, rotation); });
        std::uint64_t agreeing = 0, opposing = 0;
        for (const stBestFitShare& share : m_Shares)
        {
            agreeing += share.agreeing;
            opposing += share.opposing;
        }
        const double side = agreeing > opposing ? 1.0 : -1.0;
        for (stBestFitShare& share : m_Shares)
            share.normalSide = side;
    }
    ForEachShare([&](std::uint32_t k) { EvaluateShare(m_Shares[k], pose, rotation, collect); });
    // A share without participating points (fewer points than workers, or all rejected) says
    // nothing about the pose and is left out.
    double score = 0;
    bool anyCounted = false;
    for (const stBestFitShare& share : m_Shares)
    {
        if (share.participants == 0)
            continue;
        if (share.counted == 0)
            return FLT_MAX;
        anyCounted = true;
        score += share.sumOfSquares;
    }
    return anyCounted ? score : FLT_MAX;
}

double cBestFitToCAD::ScorePose(const cDenseVector& parameters, void* object)
{
    auto& self = *static_cast<cBestFitToCAD*>(object);
    if (self.m_Cancel.load())
        return FLT_MAX;
    const double score = self.Evaluate(ParametersToMatrix(parameters), false);
    if (score < self.m_BestScore)
    {
        self.m_BestScore = score;
        self.m_BestParameters = parameters;
        self.m_HasBest = true;
    }
    return score;
}

bool cBestFitToCAD::Run(tMatrix34d& result, int maxPoints, float searchDistance, float cellSize, int workerCount,
                        IProcProgress& progress, cPointCloud* correspondences)
{
    m_BestScore = FLT_MAX;
    m_HasBest = false;
    m_Evaluations = 0;
    const int workers = std::max(1, workerCount);
    if (m_ReferenceMesh && m_ReferenceMesh->GetTriangleCount() > 0)
    {
        m_OwnTree.Evaluate(*m_ReferenceMesh, cellSize, false, cPointEvaluator::DefaultMaximumDepth);
        m_OwnTree.GetTree().SwapFlag(true);
        m_ReferenceTrees.push_back(&m_OwnTree.GetTree());
    }
    const bool report = !IsNullProgress(progress);
    if (report)
        progress.Begin(true);
    progress.SetTitle(Localise(L"Best Fit to CAD"));
    progress.SetMessage(0, Localise(L"Preparing ..."));

    for (cPointCloud* cloud : m_Clouds)
    {
        for (unsigned i = 0; i < cloud->GetVertexCount(); ++i)
            cloud->GetVertex(i)->SetMarked();
        ThinMarkedVertices(*cloud, static_cast<unsigned>(std::max(0, maxPoints)));
    }
    m_Shares.assign(static_cast<std::size_t>(workers), stBestFitShare());
    std::size_t k = 0;
    for (cPointCloud* cloud : m_Clouds)
        for (unsigned i = 0; i < cloud->GetVertexCount(); ++i)
        {
            tVertex<float>* v = cloud->GetVertex(i);
            if (!TakesPart(*v))
                continue;
            m_Shares[k].points.push_back(v);
            m_Shares[k].searchDistance = searchDistance;
            k = (k + 1) % m_Shares.size();
        }
    double size = 0;
    for (const cMeshSearchTree* tree : m_ReferenceTrees)
        if (const auto* root = tree->GetOctree().GetRoot())
        {
            const tAlignedBBox<double>& box = root->cell.GetBox();
            size = std::max({size, box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
        }
    m_NearReachFloor = kNearReachFloorOfSize * size;
    for (stBestFitShare& share : m_Shares)
        share.hints.assign(share.points.size() * m_ReferenceTrees.size(), nullptr);

    for (int i = 0; i < 3; ++i)
    {
        m_Parameters[i] = kTranslationOffset;
        m_Parameters[3 + i] = kAngleOffset;
    }
    // From here on each share is scored mostly on the same thread, so that its points' faces stay
    // in that core's cache from one score to the next.
    m_Workers = std::make_unique<cPartWorkers>(static_cast<std::uint32_t>(m_Shares.size()));
    m_Preparing = true;
    ScorePose(m_Parameters, this);
    m_Preparing = false;
    // Who takes part is settled now, and the positions stay as they are.
    for (stBestFitShare& share : m_Shares)
    {
        share.searchDistance = FLT_MAX;
        share.scored.clear();
        share.positions.resize(share.points.size());
        for (std::size_t i = 0; i < share.points.size(); ++i)
        {
            share.positions[i] = share.points[i]->GetPosition();
            if (TakesPart(*share.points[i]))
                share.scored.push_back(static_cast<std::uint32_t>(i));
        }
        share.nearFaces.assign(share.points.size(), stBestFitNearFaces());
        share.places.assign(share.points.size(), stBestFitSearchPlace());
    }

    progress.SetMessage(0, Localise(L"Optimising..."));
    if (report)
    {
        progress.SetRange(0, 100);
        progress.SetCancellable(true, 0);
    }
    bool converged = false;
    RunWhileWaiting(
        [&] {
            // A simplex in six parameters can flatten out in a narrow valley (a near-round part
            // turns about its centre at little cost) and collapse far from the minimum. A fresh
            // simplex at the point reached walks on; the search ends when one brings nothing.
            for (int run = 0; run < kMaxRuns && !m_Cancel.load(); ++run)
            {
                const double before = m_BestScore;
                converged = MinimizeStep(m_Parameters, &cBestFitToCAD::ScorePose, this, 1e-10, kMaxIterations,
                                         double(m_StepSize), 0.0);
                if (!converged || !m_HasBest || m_BestScore >= before * (1.0 - kRestartGain))
                    break;
                m_Parameters = m_BestParameters;
            }
        },
        progress, m_Cancel, kTickMilliseconds);
    const bool succeeded = converged && !m_Cancel.load() && m_HasBest;
    if (report)
        progress.End();

    result = m_HasBest ? ParametersToMatrix(m_BestParameters) : tMatrix34d();
    if (succeeded && correspondences)
    {
        Evaluate(result, true);
        for (const stBestFitShare& share : m_Shares)
            for (std::size_t j = 0; j < share.points.size(); ++j)
            {
                const tVertex<float>& v = *share.points[j];
                if (!TakesPart(v))
                    continue;
                const tVector3d moved = result.TransformPoint(tVector3d(v.GetPosition()));
                if (tVertex<float>* added = correspondences->AddVertex(moved.x, moved.y, moved.z, false, 1e-5f))
                    added->SetNormal(tVector3f(share.closestPoints[j]));
            }
    }
    m_Workers.reset();
    return succeeded;
}
