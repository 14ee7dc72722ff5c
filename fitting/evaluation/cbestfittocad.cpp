/*
 * Finds the rigid pose that brings a thinned sample of scan vertices closest to the reference
 * triangles. Run deals the sample out to shares, and one preparing evaluation at the start pose
 * unmarks the points that do not qualify. The positions of the rest are copied into batches, which
 * the minimiser scores repeatedly through ScorePose, Evaluate and MeasureBatches. The measuring
 * threads read m_BestScore to give up on a pose early, so it is written only between evaluations.
 * The best pose is handed back only if MeasureCloseness, which includes the rejected points,
 * confirms a gain.
 */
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
// The minimiser sees shifted parameters: 10 stands for no translation and pi / 2 for no turn, so
// 10.25 in the first one moves the scan by 0.25 along x. Run seeds the search with these same
// constants, which makes the start pose the identity.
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
// A point keeps the faces that can be nearest to it while it moves up to this fraction of the
// reference's size from where they were gathered: the pose moves the points little from one score
// to the next, and a wider room keeps more faces per point.
constexpr double kRoomOfSize = 2e-3;
// A score is measured in batches of this many points of a share.
constexpr std::size_t kBatchPoints = 64;

tVector3d ToFloatPrecision(const tVector3d& p) { return tVector3d(tVector3f(p)); }

// Whether an edge the closest point lies on has no neighbour across it.
bool OnOpenBoundary(const cMeshTriangle& t, std::uint8_t edgeBits)
{
    // Bit k stands for edge k. A closest point on a corner can set two bits, and one open edge is
    // enough: bits 0 and 2 set give true when neighbour 0 or neighbour 2 is null.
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

// Defined here because the header only declares cPartWorkers, and the unique_ptr member needs the
// complete type to destroy it.
cBestFitToCAD::~cBestFitToCAD() = default;

tMatrix34d cBestFitToCAD::ParametersToMatrix(const cDenseVector& p)
{
    tMatrix34d m;
    m.SetTranslation(p[0] - kTranslationOffset, p[1] - kTranslationOffset, p[2] - kTranslationOffset);
    m.RotateAxisAngle(p[5] - kAngleOffset, tVector3d(0, 0, 1));
    // The y axis is read after the turn about z, and the x axis below after both turns. Reordering
    // these calls would give the same six numbers another pose.
    m.RotateAxisAngle(p[4] - kAngleOffset, m.GetAxisY());
    m.RotateAxisAngle(p[3] - kAngleOffset, m.GetAxisX());
    return m;
}

unsigned cBestFitToCAD::GetParticipantCount() const
{
    // Rejected points stay in their share's list and only lose their mark, so the size of the list
    // would count too many.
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
        // Each tree is searched only within the best distance so far: after a hit at 2 in the
        // first tree, the second one can only win with something nearer. A tree that finds nothing
        // leaves its hint as it was.
        double distance = radius;
        std::uint8_t region = 0, bits = 0;
        tVector3d closest;
        if (const auto* slot = FindClosestInBucketOcTree(root, p, distance, region, closest,
                                                         tree->GetOctree().IsSkipHidden(), &bits, hints[k]))
        {
            hit = {(*slot)->triangle, distance, closest, bits};
            // The distance can carry a sign, while the radius for the next tree must be a plain
            // length.
            radius = std::fabs(distance);
            hints[k] = *slot;
        }
    }
    return hit;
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
        // The search has no limit here, so points beyond the search distance vote as well. The
        // faces it finds stay in the hints and give EvaluateShare a head start at the same pose.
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
    for (std::size_t i = 0; i < share.points.size(); ++i)
    {
        tVertex<float>* v = share.points[i];
        if (!TakesPart(*v))
        {
            // Points that do not take part still get an entry, so that closestPoints[i] belongs to
            // points[i]; Run relies on this when it writes the correspondences.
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
                // The side turns the product positive when the scan's normals mostly point against
                // the reference's. With side -1 and unit normals, a product of -0.8 becomes 0.8
                // and passes, while -0.3 becomes 0.3 and is rejected.
                const tVector3f normal = rotation.TransformPoint(v->GetNormal());
                rejected =
                    tVector3d(hit.triangle->normal).Dot(tVector3d(normal)) * share.normalSide < kNormalAgreement ||
                    OnOpenBoundary(*hit.triangle, hit.edgeBits);
            }
            if (rejected)
            {
                // Clearing the mark is what excludes the point from later scores. The count is
                // taken back and d set to FLT_MAX so that it does not enter this evaluation's sum
                // either.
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
        // A collecting evaluation must not stop early, as it owes one entry per point. The
        // preparing one has to look at every point too, which works because Run sets m_BestScore
        // to FLT_MAX first, a limit out of reach for ordinary distances.
        if (collect)
            share.closestPoints.push_back(d != FLT_MAX ? ToFloatPrecision(hit.closest) : kNoClosestPoint);
        else if (share.sumOfSquares > m_BestScore)
            return; // this pose cannot beat the best one, and the partial sum already says so
    }
}

void cBestFitToCAD::MeasureBatch(std::uint32_t k, const tMatrix34d& pose)
{
    const auto [shareIndex, batch] = m_Batches[k];
    stBestFitShare& share = m_Shares[shareIndex];
    cNearestFaceTracker& nearest = share.nearest[batch];
    const std::size_t first = std::size_t(batch) * kBatchPoints;
    // The last batch may be short: 150 positions make batches of 64, 64 and 22.
    const auto count = static_cast<std::uint32_t>(std::min(kBatchPoints, share.positions.size() - first));
    // The share's sum up to a point is at least the sum from the batch's first point, so once that
    // exceeds the best score the share's sum stops before the rest of the batch.
    double sumOfSquares = 0;
    // When the loop stops early, the rest of the batch keeps distances from an earlier score. They
    // are harmless only because SumShare adds in the same order against the same limit and returns
    // before it reaches them.
    for (std::uint32_t i = 0; i < count && !(sumOfSquares > m_BestScore); ++i)
    {
        if (i + 1 < count)
            nearest.Prefetch(i + 1);
        const double d = nearest.Distance(i, pose.TransformPoint(share.positions[first + i]));
        share.distances[first + i] = d;
        if (d != FLT_MAX)
            sumOfSquares += d * d;
    }
    // fetch_sub returns the value before the subtraction, so with three batches the threads see 3,
    // 2 and 1, and the one that sees 1 sums the share. The acquire-release order makes the
    // distances written by the other threads visible to it.
    if (m_BatchesLeft[shareIndex].count.fetch_sub(1, std::memory_order_acq_rel) == 1)
        SumShare(share);
}

void cBestFitToCAD::SumShare(stBestFitShare& share) const
{
    share.largestDistance = -FLT_MAX;
    share.sumOfSquares = 0;
    share.counted = share.participants = 0;
    share.closestPoints.clear();
    for (const double d : share.distances)
    {
        // After an early return the counts and the largest distance cover only the points read so
        // far. Evaluate needs no more than whether they are zero, and a sum above the limit means
        // that at least one point was counted.
        ++share.participants;
        if (d != FLT_MAX)
        {
            share.largestDistance = std::max(share.largestDistance, d);
            share.sumOfSquares += d * d;
            ++share.counted;
        }
        if (share.sumOfSquares > m_BestScore)
            return; // this pose cannot beat the best one, and the partial sum already says so
    }
}

void cBestFitToCAD::MeasureBatches(const tMatrix34d& pose)
{
    // All counters are set before any batch starts, since a finishing batch counts its share down.
    // A share without batches would never be summed by a thread, so it is done here, which leaves
    // it with zero participants.
    for (std::uint32_t k = 0; k < m_Shares.size(); ++k)
    {
        const auto batches = static_cast<std::uint32_t>(m_Shares[k].nearest.size());
        m_BatchesLeft[k].count.store(batches, std::memory_order_relaxed);
        if (batches == 0)
            SumShare(m_Shares[k]);
    }
    auto measure = [&](std::uint32_t k) { MeasureBatch(k, pose); };
    const auto count = static_cast<std::uint32_t>(m_Batches.size());
    if (m_Workers)
        m_Workers->Run(measure);
    else
        ParallelForRanges(count, count, [&](std::uint32_t k, std::uint32_t, std::uint32_t) { measure(k); });
}

template <typename Body>
void cBestFitToCAD::ForEachShare(Body&& body)
{
    const auto count = static_cast<std::uint32_t>(m_Shares.size());
    ParallelForRanges(count, count, [&](std::uint32_t k, std::uint32_t, std::uint32_t) { body(k); });
}

// Without collect, a pose worse than the best one may get only a partial sum. That sum still
// exceeds m_BestScore, which is enough to turn the pose down, but it is not the pose's full score.
double cBestFitToCAD::Evaluate(const tMatrix34d& pose, bool collect)
{
    ++m_Evaluations;
    tMatrix34d rotation = pose;
    // Normals are directions: with the translation removed, TransformPoint turns them without
    // shifting them.
    rotation.SetTranslation(0, 0, 0);
    if (m_Preparing)
    {
        // The vote has to be complete over all shares before the first point is judged, as the
        // points are tested against one common side. A tie, such as 10 against 10, gives -1.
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
    // Scoring a pose needs only distances, and the search is unbounded: its points are measured
    // batch by batch, spread over the threads more evenly than whole shares.
    if (!m_Preparing && !collect && !m_Batches.empty())
        MeasureBatches(pose);
    else
        ForEachShare([&](std::uint32_t k) { EvaluateShare(m_Shares[k], pose, rotation, collect); });
    // A share without participating points (fewer points than workers, or all rejected) says
    // nothing about the pose and is left out.
    double score = 0;
    bool anyCounted = false;
    for (const stBestFitShare& share : m_Shares)
    {
        if (share.participants == 0)
            continue;
        // Participating points that found no face at all make the whole pose worthless; leaving
        // the share out would instead reward the pose with a smaller sum.
        if (share.counted == 0)
            return FLT_MAX;
        anyCounted = true;
        score += share.sumOfSquares;
    }
    return anyCounted ? score : FLT_MAX;
}

cBestFitToCAD::stCloseness cBestFitToCAD::MeasureCloseness(const tMatrix34d& pose, double searchDistance)
{
    struct stSums
    {
        double sumOfSquares = 0;
        std::uint64_t points = 0, within = 0;
        std::vector<double> distances;
    };
    // One slot per share lets the threads add up without locking; the slots are merged after the
    // loop.
    std::vector<stSums> perShare(m_Shares.size());
    const std::size_t trees = m_ReferenceTrees.size();
    ForEachShare([&](std::uint32_t k) {
        stBestFitShare& share = m_Shares[k];
        stSums& sums = perShare[k];
        for (std::size_t i = 0; i < share.points.size(); ++i)
        {
            const stHit hit = FindNearest(pose.TransformPoint(share.points[i]->GetPosition()), searchDistance,
                                          &share.hints[i * trees]);
            // A miss counts as the full search distance. With a limit of 5 and points at 1, at 3
            // and out of reach, the mean square is (1 + 9 + 25) / 3, about 11.7, the share within
            // is 2/3 and the median is 3.
            const double d = hit.triangle ? std::min(std::fabs(hit.distance), searchDistance) : searchDistance;
            sums.sumOfSquares += d * d;
            sums.within += hit.triangle != nullptr;
            sums.distances.push_back(d);
            ++sums.points;
        }
    });
    stSums total;
    for (const stSums& share : perShare)
    {
        total.sumOfSquares += share.sumOfSquares;
        total.points += share.points;
        total.within += share.within;
        total.distances.insert(total.distances.end(), share.distances.begin(), share.distances.end());
    }
    stCloseness closeness;
    // Without points the closeness stays all zero, before and after alike, so Run's strict
    // comparison reports no success.
    if (total.points > 0)
    {
        closeness.meanSquare = total.sumOfSquares / double(total.points);
        closeness.shareWithin = double(total.within) / double(total.points);
        // For an even number of points this is the upper of the two middle values: index 2 of 4.
        // nth_element reorders only the merged copy.
        const auto middle = total.distances.begin() + std::ptrdiff_t(total.distances.size() / 2);
        std::nth_element(total.distances.begin(), middle, total.distances.end());
        closeness.medianDistance = *middle;
    }
    return closeness;
}

double cBestFitToCAD::ScorePose(const cDenseVector& parameters, void* object)
{
    auto& self = *static_cast<cBestFitToCAD*>(object);
    if (self.m_Cancel.load())
        return FLT_MAX;
    if (self.m_Timed && (self.m_OutOfTime || std::chrono::steady_clock::now() > self.m_Deadline))
    {
        // Once set, the flag answers later calls without reading the clock, and it also ends the
        // restart loop in Run.
        self.m_OutOfTime = true;
        return FLT_MAX;
    }
    const double score = self.Evaluate(ParametersToMatrix(parameters), false);
    // The test is strict, so a score of FLT_MAX never counts as a best pose. Each gain also
    // tightens the limit at which the next evaluations give up.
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
    // m_Cancel is not reset with the rest, so a cancel requested before the call still holds.
    m_BestScore = FLT_MAX;
    m_HasBest = false;
    m_Evaluations = 0;
    m_Timed = m_OutOfTime = false;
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
        // Marks from earlier use are overwritten: every vertex starts marked, and the thinning
        // decides which of them stay in the sample.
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
            m_Shares[k].searchDistance =
                m_TakePartDistance > 0 ? std::min(m_TakePartDistance, searchDistance) : searchDistance;
            // Points are dealt out in turn, so share sizes differ by at most one: 7 points over 3
            // workers give 3, 2 and 2. With fewer points than workers the last shares stay empty.
            k = (k + 1) % m_Shares.size();
        }
    double size = 0;
    for (const cMeshSearchTree* tree : m_ReferenceTrees)
        if (const auto* root = tree->GetOctree().GetRoot())
        {
            const tAlignedBBox<double>& box = root->cell.GetBox();
            // The longest box side over all reference trees sets the scale for the trackers' room:
            // a side of 500 gives a room of 1.
            size = std::max({size, box.max.x - box.min.x, box.max.y - box.min.y, box.max.z - box.min.z});
        }
    const std::vector<const cMeshSearchTree*> trees(m_ReferenceTrees.begin(), m_ReferenceTrees.end());
    // The hints lie point by point with one entry per tree, so with three trees point 4 owns
    // entries 12 to 14. The list of trees must therefore be final before this line.
    for (stBestFitShare& share : m_Shares)
        share.hints.assign(share.points.size() * m_ReferenceTrees.size(), nullptr);

    for (int i = 0; i < 3; ++i)
    {
        m_Parameters[i] = kTranslationOffset;
        m_Parameters[3 + i] = kAngleOffset;
    }
    m_Batches.clear();
    m_Preparing = true;
    // This call rejects the unfit points and, if it gets a score, also records the start pose as
    // the first best one. m_Timed is still false, so a deadline already past cannot skip it.
    ScorePose(m_Parameters, this);
    m_Preparing = false;
    // Who takes part is settled now, and the positions stay as they are.
    for (std::uint32_t k = 0; k < m_Shares.size(); ++k)
    {
        stBestFitShare& share = m_Shares[k];
        // From now on a point counts however far it moves. With a limit, a pose could lower its
        // score by pushing points out of reach.
        share.searchDistance = FLT_MAX;
        share.positions.clear();
        for (const tVertex<float>* v : share.points)
            if (TakesPart(*v))
                share.positions.push_back(v->GetPosition());
        share.distances.assign(share.positions.size(), FLT_MAX);
        // Rounds up, so 150 positions give (150 + 63) / 64 = 3 batches, and an empty share gives
        // none.
        share.nearest.resize((share.positions.size() + kBatchPoints - 1) / kBatchPoints);
        for (std::uint32_t batch = 0; batch < share.nearest.size(); ++batch)
        {
            const std::size_t first = std::size_t(batch) * kBatchPoints;
            share.nearest[batch].Reset(
                trees, kRoomOfSize * size,
                static_cast<std::uint32_t>(std::min(kBatchPoints, share.positions.size() - first)));
            m_Batches.emplace_back(k, batch);
        }
    }
    m_BatchesLeft = std::make_unique<stBatchesLeft[]>(m_Shares.size());
    // From here on each batch of points is scored mostly on the same thread, so that its faces stay
    // in that core's cache from one score to the next.
    m_Workers = std::make_unique<cPartWorkers>(static_cast<std::uint32_t>(m_Batches.size()));

    progress.SetMessage(0, Localise(L"Optimising..."));
    if (report)
    {
        progress.SetRange(0, 100);
        progress.SetCancellable(true, 0);
    }
    RunWhileWaiting(
        [&] {
            // A simplex in six parameters can flatten out in a narrow valley (a near-round part
            // turns about its centre at little cost) and collapse far from the minimum. A fresh
            // simplex at the point reached walks on; the search ends when one brings nothing.
            for (int run = 0; run < kMaxRuns && !m_Cancel.load() && !m_OutOfTime; ++run)
            {
                m_Timed = run > 0 || !m_WholeFirstRun;
                // The first run is compared with the score of the start pose, a later one with the
                // best score before it. From 1.0 a run must get below 0.999 to earn another.
                const double before = m_BestScore;
                const bool converged = MinimizeStep(m_Parameters, &cBestFitToCAD::ScorePose, this, 1e-10,
                                                    kMaxIterations, double(m_StepSize), 0.0);
                if (!converged || !m_HasBest || m_BestScore >= before * (1.0 - kRestartGain))
                    break;
                // The next simplex starts from the best pose scored so far, whatever the last run
                // left in m_Parameters.
                m_Parameters = m_BestParameters;
            }
        },
        progress, m_Cancel, kTickMilliseconds);
    result.SetIdentity();
    m_Timed = false;
    // Both values start as the closeness at the identity, so a run that fails reports no change.
    m_ClosenessBefore = m_ClosenessAfter = MeasureCloseness(result, searchDistance);
    bool succeeded = !m_Cancel.load() && m_HasBest;
    if (succeeded)
    {
        const tMatrix34d best = ParametersToMatrix(m_BestParameters);
        const stCloseness closeness = MeasureCloseness(best, searchDistance);
        // The minimiser scored only the points that took part, so a lower score alone does not
        // prove that the whole sample came closer.
        succeeded = closeness.meanSquare < m_ClosenessBefore.meanSquare;
        if (succeeded)
        {
            result = best;
            m_ClosenessAfter = closeness;
        }
    }
    if (report)
        progress.End();
    if (succeeded && correspondences)
    {
        // Fills closestPoints at the final pose; the scoring evaluations before it left those
        // lists empty.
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
    // The threads serve only this run. A later Evaluate finds no workers and sends its batches
    // through the parallel loop instead.
    m_Workers.reset();
    return succeeded;
}
