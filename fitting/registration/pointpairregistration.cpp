/*
 * Finds the rigid transform that carries one list of points onto another, matched entry by entry.
 * The two registrations build these lists, by common index or by nearest neighbour within a
 * radius, refuse nearly collinear sources and pass the rest to BestOfTwoCandidates. That runs a
 * simplex search from the identity and another from transforms of point triangles, and keeps the
 * better. The search minimises absolute deviations, while candidates are compared by squared ones.
 */
#include "fitting/registration/pointpairregistration.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <deque>
#include <vector>

#include "appkernel/core/math/cdensevector.h"
#include "appkernel/core/math/computetriangletransform.h"
#include "appkernel/core/system/zyldorassert.h"
#include "fitting/clinefit.h"
#include "fitting/minimizesimplex.h"

namespace
{
// Reaches RigidDeviationObjective through the minimiser's context pointer; entry i of source
// belongs to entry i of target.
struct stPairRange
{
    tPointSpan source;
    tPointSpan target;
};

// Below this line-fit RMS the points cannot fix a rotation about the line.
constexpr double CollinearRms = 1.0;

tVector3d Deviation(const tMatrix34d& frame, const tVector3f& source, const tVector3f& target)
{
    return tVector3d(target) - tVector3d(frame.TransformPoint(source));
}

// Absolute rather than squared components, so a few badly matched pairs pull the search less.
double AbsoluteDeviationSum(const tMatrix34d& frame, const stPairRange& pairs)
{
    double sum = 0.0;
    for (size_t i = 0; i < pairs.source.size(); ++i)
    {
        const tVector3d d = Deviation(frame, pairs.source[i], pairs.target[i]);
        sum += std::fabs(d.x) + std::fabs(d.y) + std::fabs(d.z);
    }
    return sum;
}

// The order, quaternion first and translation after, must match the packing in
// RefineRigidTransform.
tMatrix34d FrameFromParameters(const cDenseVector& p)
{
    tMatrix34d frame;
    frame.SetRotationFromQuaternion(p[0], p[1], p[2], p[3]);
    frame.SetTranslation(p[4], p[5], p[6]);
    return frame;
}

double RigidDeviationObjective(const cDenseVector& p, void* context)
{
    return AbsoluteDeviationSum(FrameFromParameters(p), *static_cast<const stPairRange*>(context));
}

// A failed line fit counts as no line, so the registration goes on.
bool FitsALine(tPointSpan points)
{
    cLineFit line;
    for (const tVector3f& p : points)
        line.AddPoint(p.x, p.y, p.z, 0.0, 0.0, 0.0);
    tVector3d a, d;
    return line.Fit(a, d) && line.GetRMS(a, d) < CollinearRms;
}

std::vector<tVector3f> Positions(const cNPointsCollection& c, unsigned count)
{
    std::vector<tVector3f> out;
    out.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        out.push_back(c.GetVertex(i)->GetPosition());
    return out;
}

// The identity refined and the multi-start result (refined again when refineMultiStart), whichever
// has the smaller sum of squares; the multi-start one on a tie.
tMatrix34d BestOfTwoCandidates(tPointSpan source, tPointSpan target, bool refineMultiStart, double& rms)
{
    tMatrix34d direct;
    RefineRigidTransform(direct, source, target, nullptr, 1e-4, 1000);
    const double directSum = SumOfSquaredDeviations(direct, source, target);
    tMatrix34d seeded;
    // Stays this large when the multi-start gives nothing, so that the direct result wins.
    double seededSum = FLT_MAX;
    if (MultiStartRigidTransform(seeded, source, target))
    {
        if (refineMultiStart)
            RefineRigidTransform(seeded, source, target, nullptr, 1e-4, 1000);
        seededSum = SumOfSquaredDeviations(seeded, source, target);
    }
    const double n = static_cast<double>(source.size());
    if (seededSum > directSum)
    {
        rms = std::sqrt(directSum / n);
        return direct;
    }
    rms = std::sqrt(seededSum / n);
    return seeded;
}
} // namespace

double SumOfAbsoluteDeviations(const tMatrix34d& frame, tPointSpan source, tPointSpan target)
{
    ZYLDOR_ASSERT(source.size() == target.size());
    return AbsoluteDeviationSum(frame, {source, target});
}

double SumOfSquaredDeviations(const tMatrix34d& frame, tPointSpan source, tPointSpan target)
{
    ZYLDOR_ASSERT(source.size() == target.size());
    double sum = 0.0;
    for (size_t i = 0; i < source.size(); ++i)
        sum += Deviation(frame, source[i], target[i]).LengthSquared();
    return sum;
}

// Empty lists give 0 instead of a division by zero.
double GetPairRMS(const tMatrix34d& frame, tPointSpan source, tPointSpan target)
{
    if (source.empty())
        return 0.0;
    return std::sqrt(SumOfSquaredDeviations(frame, source, target) / static_cast<double>(source.size()));
}

// Starts from the frame passed in. If the minimiser does nothing, frame stays as it was and rms
// reads FLT_MAX, which MultiStartRigidTransform can never take for a best score.
void RefineRigidTransform(tMatrix34d& frame, tPointSpan source, tPointSpan target, float* rms, double tolerance,
                          int evaluationLimit)
{
    ZYLDOR_ASSERT(source.size() == target.size());
    cDenseVector p(7);
    frame.GetQuaternion(p[0], p[1], p[2], p[3]);
    const tVector3d t = frame.GetTranslation();
    p[4] = t.x;
    p[5] = t.y;
    p[6] = t.z;
    if (rms)
        *rms = FLT_MAX;
    stPairRange pairs{source, target};
    if (MinimizeSimplex(p, RigidDeviationObjective, &pairs, tolerance, evaluationLimit, static_cast<double>(0.005f),
                        nullptr) == SimplexNothingDone)
        return;
    frame = FrameFromParameters(p);
    if (rms)
        *rms = static_cast<float>(GetPairRMS(frame, source, target));
}

// Tries triangles made of the first point, the middle one and a third that varies, then refines
// the best seed. With fewer than three pairs it returns false and leaves the identity.
bool MultiStartRigidTransform(tMatrix34d& frame, tPointSpan source, tPointSpan target)
{
    ZYLDOR_ASSERT(source.size() == target.size());
    frame.SetIdentity();
    const size_t n = source.size();
    if (n < 3)
        return false;
    const size_t h = n / 2;
    // Limits the seeds on long lists: 2500 pairs give a step of 2 and 1250 values of j, of which 0
    // and 1250 are skipped as corners already in use.
    const size_t step = std::max<size_t>(1, n / 1000);
    // Small pick sets refine every seed cheaply; large ones only score them.
    const bool refineSeeds = n < 100;
    float best = FLT_MAX;
    for (size_t j = 0; j < n; j += step)
    {
        if (h == 0 || j == 0 || j == h)
            continue;
        tMatrix34d seed;
        if (!ComputeTriangleTransform(seed, tVector3d(source[0]), tVector3d(source[h]), tVector3d(source[j]),
                                      tVector3d(target[0]), tVector3d(target[h]), tVector3d(target[j])))
            continue;
        float score = FLT_MAX;
        if (refineSeeds)
            RefineRigidTransform(seed, source, target, &score, 1e-3, 100);
        else
            score = static_cast<float>(GetPairRMS(seed, source, target));
        if (score < best)
        {
            best = score;
            frame = seed;
        }
    }
    // If no triangle gave a usable seed, frame is still the identity here and is refined from
    // there; the function returns true all the same.
    RefineRigidTransform(frame, source, target, nullptr, 1e-4, 1000);
    return true;
}

// On false, frame is the identity, the base's candidates are cleared and rms is untouched.
bool RegisterPointPairs(cNPointsCollection& base, const cNPointsCollection& floating, tMatrix34d& frame, double& rms)
{
    base.GetCandidates().clear();
    frame.SetIdentity();
    // Pairs are formed by index, so both lists must hold the same points.
    const unsigned n = base.GetVertexCount();
    if (n < 3 || floating.GetVertexCount() != n)
        return false;
    const std::vector<tVector3f> b = Positions(base, n), f = Positions(floating, n);
    if (FitsALine(b))
        return false;
    tMatrix34d best = BestOfTwoCandidates(b, f, true, rms);
    // The fit carried base onto floating; inverted, frame carries floating onto base. The rms
    // remains the one measured before the inversion.
    best.Invert();
    frame = best;
    return true;
}

// Here frame carries base onto other and is not inverted, the opposite direction to
// RegisterPointPairs.
bool RegisterNearestPairs(cNPointsCollection& base, const cNPointsCollection& other, double radius, tMatrix34d& frame,
                          double& rms)
{
    base.GetCandidates().clear();
    frame.SetIdentity();
    struct stPair
    {
        unsigned base;
        double distance;
    };
    // Indexed by the other point: its nearest base point so far.
    std::vector<stPair> nearest(other.GetVertexCount(), stPair{0, -1.0});
    // The paired points of other, each once, in the order they were first chosen; this also
    // settles which pairs serve as fixed triangle corners later.
    std::deque<unsigned> order;
    for (unsigned i = 0; i < base.GetVertexCount(); ++i)
    {
        const tVector3f p = base.GetVertex(i)->GetPosition();
        unsigned chosen = 0;
        // Starting at the radius with a strict comparison leaves out points exactly that far away;
        // among equal distances the lowest index wins.
        double chosenDistance = radius;
        bool found = false;
        for (unsigned k = 0; k < other.GetVertexCount(); ++k)
        {
            const tVector3f d = other.GetVertex(k)->GetPosition() - p;
            const double distance = tVector3d(d).Length();
            if (distance < chosenDistance)
            {
                chosen = k;
                chosenDistance = distance;
                found = true;
            }
        }
        if (!found)
            continue;
        stPair& pair = nearest[chosen];
        // A negative distance marks a point not yet paired. Otherwise the closer base point takes
        // over: if base 0 holds a point at 2.0 and base 3 comes at 1.5, base 3 replaces it and
        // base 0 drops out without trying its next nearest. The point is already in order and is
        // not added again.
        if (pair.distance < 0.0)
        {
            pair = {i, chosenDistance};
            order.push_back(chosen);
        }
        else if (pair.distance > chosenDistance)
            pair = {i, chosenDistance};
    }
    if (order.size() < 3)
        return false;
    std::vector<tVector3f> source, target;
    for (unsigned k : order)
    {
        source.push_back(base.GetVertex(nearest[k].base)->GetPosition());
        target.push_back(other.GetVertex(k)->GetPosition());
    }
    if (FitsALine(source))
        return false;
    // No second refinement is asked for, as MultiStartRigidTransform has already refined its best
    // seed once.
    frame = BestOfTwoCandidates(source, target, false, rms);
    return true;
}
