/*
 * Looks for the rigid motion between two small point sets with normals when nobody says which
 * point matches which. The tests fill two collections, the second from moved or copied picks, and
 * build the triangles of the second before registering. The call returns the motion and its score,
 * and leaves its ranked candidates in the first collection. Since the true motion is known,
 * results are judged by where the picks land.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fitting/registration/trianglefeatureregistration.h"

namespace
{
struct stPick
{
    tVector3f position, normal;
};

// Marks are kept in a list parallel to the vertices, so one is pushed for each vertex added.
void AddPicks(cNPointsCollection& c, const std::vector<stPick>& picks, std::uint8_t mark)
{
    for (const stPick& p : picks)
    {
        tVertex<float>* v = c.AddVertex(p.position.x, p.position.y, p.position.z, false, 0.0f);
        v->SetNormal(p.normal);
        c.GetMarks().push_back(mark);
    }
}

std::vector<stPick> RandomPicks(std::mt19937& random, int n)
{
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::vector<stPick> picks;
    for (int i = 0; i < n; ++i)
    {
        tVector3f normal(coordinate(random), coordinate(random), coordinate(random));
        normal.Normalize();
        picks.push_back({{coordinate(random), coordinate(random), coordinate(random)}, normal});
    }
    return picks;
}

// A rigid motion keeps side lengths, which is what lets triangles of the two sets be matched. The
// axis is normalized first because its raw length is about 0.94.
tMatrix34d Motion()
{
    tMatrix34d m;
    tVector3d axis(0.2, -0.6, 0.7);
    axis.Normalize();
    m.SetRotationAxisAngle(1.1, axis);
    m.SetTranslation(40, -25, 60);
    return m;
}

// The parameter is the mark given to every pick of both sets.
class TriangleFeatureRegistration : public testing::TestWithParam<std::uint8_t>
{
};

// The second set is the first moved and shuffled: no pairs are given. Marked picks take the
// exact comparison, unmarked ones the correspondence by side lengths.
TEST_P(TriangleFeatureRegistration, FindsTheMotionBetweenTwoPointSetsWithoutPairs)
{
    std::mt19937 random(77);
    const std::vector<stPick> picks = RandomPicks(random, 7);
    const tMatrix34d motion = Motion();
    std::vector<stPick> moved;
    // Normals are directions, so they are rotated but not translated.
    for (const stPick& p : picks)
        moved.push_back({motion.TransformPoint(p.position), tVector3f(motion.RotateVector(tVector3d(p.normal)))});
    std::shuffle(moved.begin(), moved.end(), random);
    cNPointsCollection first, second;
    AddPicks(first, picks, GetParam());
    AddPicks(second, moved, GetParam());
    // Only the second set's triangles are built here; the first set's list is filled by the time
    // the registration returns, as checked below.
    second.BuildTriangles();

    tMatrix34d frame;
    double score = 0;
    ASSERT_TRUE(RegisterByTriangleFeatures(first, second, 0.5, 0.5, frame, score));
    EXPECT_GT(score, 0.9);
    EXPECT_FALSE(first.GetTriangles().empty());
    ASSERT_FALSE(first.GetCandidates().empty());
    // With seven points a higher score is better, so the candidates must not increase down the
    // list.
    for (size_t i = 1; i < first.GetCandidates().size(); ++i)
        EXPECT_GE(first.GetCandidates()[i - 1].score, first.GetCandidates()[i].score);
    for (const stPick& p : picks)
        EXPECT_LT((frame.TransformPoint(tVector3d(p.position)) - motion.TransformPoint(tVector3d(p.position))).Length(),
                  1e-3);
}

INSTANTIATE_TEST_SUITE_P(Marks, TriangleFeatureRegistration, testing::Values(std::uint8_t{1}, std::uint8_t{0}));

// Three corners can be paired with three others in 3! = 6 ways, and each pairing becomes a
// candidate.
TEST(TriangleFeatureRegistrationLimits, SingleTrianglesGiveSixCandidatesBestFirst)
{
    std::mt19937 random(5);
    const std::vector<stPick> picks = RandomPicks(random, 3);
    const tMatrix34d motion = Motion();
    // B's corners are A's in another order: one of the six correspondences is exact.
    std::vector<stPick> moved;
    // The order 2, 0, 1 puts pick 0 at moved[1], the pair compared at the end. Only the positions
    // are moved; the normals are copied as they are.
    for (int i : {2, 0, 1})
        moved.push_back({motion.TransformPoint(picks[i].position), picks[i].normal});
    cNPointsCollection first, second;
    AddPicks(first, picks, 0);
    AddPicks(second, moved, 0);
    second.BuildTriangles();
    tMatrix34d frame;
    double score = -1;
    ASSERT_TRUE(RegisterByTriangleFeatures(first, second, 0.5, 0.5, frame, score));
    ASSERT_EQ(first.GetCandidates().size(), 6u);
    // For single triangles the score works the other way round: the exact pairing comes close to 0
    // and the best candidate has the smallest score.
    EXPECT_LT(score, 1e-3);
    EXPECT_LT(first.GetCandidates()[0].score, first.GetCandidates()[1].score);
    EXPECT_LT((frame.TransformPoint(tVector3d(picks[0].position)) - tVector3d(moved[1].position)).Length(), 1e-3);
}

TEST(TriangleFeatureRegistrationLimits, RefusesSearchesBeyondThePairBudget)
{
    std::mt19937 random(9);
    // 25 points have 25 * 24 * 23 / 6 = 2300 triples, so two such sets allow up to 5,290,000 pairs
    // of triples.
    const std::vector<stPick> picks = RandomPicks(random, 25);
    cNPointsCollection first, second;
    AddPicks(first, picks, 1);
    AddPicks(second, picks, 1);
    second.BuildTriangles();
    // A candidate planted beforehand shows that a refused search empties the list instead of
    // keeping old results.
    first.GetCandidates().push_back({});
    tMatrix34d frame;
    // The recognizable translation and the score of -1 tell the outputs apart: a refusal resets
    // the score to 0 but leaves the frame's translation alone.
    frame.SetTranslation(1, 2, 3);
    double score = -1;
    EXPECT_FALSE(RegisterByTriangleFeatures(first, second, 0.5, 0.5, frame, score));
    EXPECT_EQ(score, 0.0);
    EXPECT_TRUE(first.GetCandidates().empty());
    EXPECT_EQ(frame.GetTranslation(), tVector3d(1, 2, 3));
}
} // namespace
