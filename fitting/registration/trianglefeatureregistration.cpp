/*
 * Finds a rigid motion between two picked point sets by scoring pairs of triangles and taking the
 * front entry of the first collection's candidate list. RegisterByTriangleFeatures empties that
 * list, then fills it through InsertByScore, or through RegisterSingleTriangles when each side has
 * exactly one triangle. Both ways put the best candidate in front, but the scores run in opposite
 * directions: a match score where larger is better, and a sum of corner distances where smaller is
 * better.
 */
#include "fitting/registration/trianglefeatureregistration.h"

#include <algorithm>
#include <array>
#include <cfloat>

#include "appkernel/core/math/computetriangletransform.h"

namespace
{
using tTriangleF = tTriangle<tVertex<float>>;

tVector3d Corner(const tTriangleF& t, int i) { return tVector3d(t.corners[i]->GetPosition()); }

// Before the first candidate with a lower score, so equal scores keep their arrival order.
void InsertByScore(std::deque<stRegistrationCandidate>& list, const stRegistrationCandidate& candidate)
{
    // A list scored 0.9, 0.4 takes a 0.6 before the 0.4; when no entry is lower, the candidate
    // goes to the end.
    const auto at = std::find_if(list.begin(), list.end(),
                                 [&candidate](const stRegistrationCandidate& c) { return c.score < candidate.score; });
    list.insert(at, candidate);
}
} // namespace

void RegisterSingleTriangles(cNPointsCollection& first, const tTriangleF& a, const tTriangleF& b)
{
    std::deque<stRegistrationCandidate>& list = first.GetCandidates();
    if (!a.IsValid() || !b.IsValid())
    {
        list.clear();
        return;
    }
    // Row k pairs corner i of a with corner orders[k][i] of b: row 1 sends corners 0, 1, 2 to 1,
    // 2, 0.
    static constexpr int orders[6][3] = {{0, 1, 2}, {1, 2, 0}, {2, 0, 1}, {0, 2, 1}, {1, 0, 2}, {2, 1, 0}};
    std::array<stRegistrationCandidate, 6> found;
    bool any = false;
    for (int k = 0; k < 6; ++k)
    {
        const int* o = orders[k];
        tMatrix34d t;
        // A correspondence that cannot be solved keeps the identity and FLT_MAX, so the ascending
        // sort puts it behind the solved ones.
        found[k] = {tMatrix34d(), FLT_MAX};
        if (!ComputeTriangleTransform(t, Corner(a, 0), Corner(a, 1), Corner(a, 2), Corner(b, o[0]), Corner(b, o[1]),
                                      Corner(b, o[2])))
            continue;
        double error = 0.0;
        for (int i = 0; i < 3; ++i)
            error += (t.TransformPoint(Corner(a, i)) - Corner(b, o[i])).Length();
        found[k] = {t, static_cast<float>(error)};
        any = true;
    }
    if (!any)
    {
        list.clear();
        return;
    }
    std::stable_sort(
        found.begin(), found.end(),
        [](const stRegistrationCandidate& x, const stRegistrationCandidate& y) { return x.score < y.score; });
    // Earlier entries would stay in front of these; the best is first only because
    // RegisterByTriangleFeatures has emptied the list.
    list.insert(list.end(), found.begin(), found.end());
}

bool RegisterByTriangleFeatures(cNPointsCollection& first, const cNPointsCollection& second, double exactTolerance,
                                double looseTolerance, tMatrix34d& frame, double& score)
{
    score = 0.0;
    std::deque<stRegistrationCandidate>& list = first.GetCandidates();
    list.clear();
    if (first.GetVertexCount() >= 3 && first.GetTriangles().empty())
        first.BuildTriangles();
    const std::deque<stTriangleEntry>& mine = first.GetTriangles();
    const std::deque<stTriangleEntry>& theirs = second.GetTriangles();
    // Widened before multiplying so that a 32-bit size cannot wrap. Two sets of 2024 triangles,
    // the triples of 24 points, give 4096576 pairs and stay under the limit of 4194304; the 2300
    // triples of 25 points do not.
    if (static_cast<std::uint64_t>(mine.size()) * theirs.size() > MaxTriangleFeaturePairs)
        return false;
    if (mine.size() == 1 && theirs.size() == 1)
        RegisterSingleTriangles(first, mine.front().triangle, theirs.front().triangle);
    else
    {
        for (const stTriangleEntry& a : mine)
            for (const stTriangleEntry& b : theirs)
            {
                stRegistrationCandidate candidate;
                const double s =
                    a.fixed && b.fixed
                        ? first.ScoreTriangleMatch(a.triangle, b.triangle, 2.0 * exactTolerance,
                                                   candidate.transformation)
                        : first.ScoreTriangleCorrespondence(a.triangle, b.triangle, second.GetMarks(),
                                                            4.0 * looseTolerance, candidate.transformation);
                if (s <= 0.01)
                    continue;
                candidate.score = static_cast<float>(s);
                InsertByScore(list, candidate);
            }
    }
    if (list.empty())
        return false;
    frame = list.front().transformation;
    score = list.front().score;
    return true;
}
