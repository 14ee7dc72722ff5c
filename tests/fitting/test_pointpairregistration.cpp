/*
 * Checks rigid registration of point pairs against motions that are known in advance.
 * RegisterPointPairs matches points by index and answers the transform that carries the second
 * collection onto the first. RegisterNearestPairs matches them by distance within a radius, and
 * its transform runs the other way, from the first collection to the second. The remaining tests
 * pin what happens on input that cannot fix a pose and the arithmetic of the error sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "fitting/registration/pointpairregistration.h"

namespace
{
// Keeps the order of the points, which matters because the i-th vertices of two collections form a
// pair.
void AddPoints(cNPointsCollection& c, const std::vector<tVector3f>& points)
{
    for (const tVector3f& p : points)
        c.AddVertex(p.x, p.y, p.z, false, 0.0f);
}

tMatrix34d RandomMotion(std::mt19937& random)
{
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    tVector3d axis(unit(random), unit(random), unit(random) + 0.1);
    axis.Normalize();
    tMatrix34d m;
    m.SetRotationAxisAngle(2.5 * unit(random), axis);
    m.SetTranslation(200 * unit(random), 200 * unit(random), 200 * unit(random));
    return m;
}

// Compares entry by entry and ignores the translation. Identity against a turn of 0.005 rad about
// z gives sin(0.005), about 0.005.
double RotationDifference(const tMatrix34d& a, const tMatrix34d& b)
{
    double worst = 0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::fabs(a.At(r, c) - b.At(r, c)));
    return worst;
}

// The parameter is the number of pairs. It must be at least 3, since the test reads base[0] to
// base[2].
class PointPairRegistration : public testing::TestWithParam<int>
{
};

// Base points spread over a 100 mm part; the floating points are the base points moved by a
// random motion and disturbed by 0.05 mm of noise. The registration must carry them back.
TEST_P(PointPairRegistration, RecoversARandomRigidMotionFromNoisyPairs)
{
    const int n = GetParam();
    constexpr double noise = 0.05;
    std::mt19937 random(1000 + n);
    std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
    std::normal_distribution<float> jitter(0.0f, static_cast<float>(noise));
    const tMatrix34d motion = RandomMotion(random);
    std::vector<tVector3f> base, floating;
    for (int i = 0; i < n; ++i)
        base.emplace_back(coordinate(random), coordinate(random), coordinate(random));
    // Three picks must make a proper triangle: the seeds are built only from triangles whose edges
    // at the first point are more than 5 degrees apart.
    tVector3d u(base[1] - base[0]), v(base[2] - base[0]);
    u.Normalize();
    v.Normalize();
    // 0.9 is the cosine of about 26 degrees, so the edges are well clear of the 5 degree limit;
    // the absolute value also rules out nearly opposite edges.
    ASSERT_LT(std::fabs(u.Dot(v)), 0.9);
    for (const tVector3f& p : base)
    {
        const tVector3f moved = motion.TransformPoint(p);
        floating.push_back(n == 3 ? moved : moved + tVector3f(jitter(random), jitter(random), jitter(random)));
    }
    cNPointsCollection b, f;
    AddPoints(b, base);
    AddPoints(f, floating);
    // A leftover candidate is planted here so that the check after the call can show that a
    // successful registration empties the list.
    b.GetCandidates().push_back({});

    tMatrix34d frame;
    double rms = -1;
    ASSERT_TRUE(RegisterPointPairs(b, f, frame, rms));
    EXPECT_TRUE(b.GetCandidates().empty());
    // The motion takes base to floating, while the frame takes floating to base, hence the
    // inverse.
    tMatrix34d inverse = motion;
    inverse.Invert();
    EXPECT_LT(RotationDifference(frame, inverse), n == 3 ? 1e-3 : 5e-3);
    // The L1 optimum of noisy pairs sits near the least-squares one: RMS about the 3D noise.
    const double expected = n == 3 ? 0.0 : noise * std::sqrt(3.0);
    // With noise the bound is 0.05 * 1.732 + 0.05, about 0.137; with three exact pairs it is 0.05.
    EXPECT_LT(rms, expected + 0.05);
    EXPECT_NEAR(rms, GetPairRMS(frame, floating, base), 1e-3);
    for (int i = 0; i < n; ++i)
        EXPECT_LT((tVector3d(frame.TransformPoint(floating[i])) - tVector3d(base[i])).Length(), 0.5) << i;
}

INSTANTIATE_TEST_SUITE_P(PairCounts, PointPairRegistration, testing::Values(3, 10, 150));

TEST(PointPairRegistrationLimits, RefusesCollinearBasesAndUnequalCounts)
{
    const std::vector<tVector3f> line{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    const std::vector<tVector3f> triangle{{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
    const struct
    {
        std::vector<tVector3f> base, floating;
    } cases[] = {{line, line},
                 {triangle, {{0, 0, 0}, {10, 0, 0}}},
                 {triangle, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {5, 5, 5}}},
                 {{{0, 0, 0}, {10, 0, 0}}, {{0, 0, 0}, {10, 0, 0}}}};
    for (const auto& c : cases)
    {
        cNPointsCollection b, f;
        AddPoints(b, c.base);
        AddPoints(f, c.floating);
        tMatrix34d frame;
        // Starting from a shifted frame shows that a refusal resets it to identity, whereas rms
        // keeps the value it came with.
        frame.SetTranslation(1, 2, 3);
        double rms = -1;
        EXPECT_FALSE(RegisterPointPairs(b, f, frame, rms));
        EXPECT_TRUE(frame.IsIdentity(0.0));
        EXPECT_EQ(rms, -1);
    }
}

TEST(PointPairRegistrationLimits, ShiftedTriangleGivesTheOppositeShift)
{
    cNPointsCollection b, f;
    AddPoints(b, {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}});
    AddPoints(f, {{5, 0, 0}, {15, 0, 0}, {5, 10, 0}});
    tMatrix34d frame;
    double rms = -1;
    ASSERT_TRUE(RegisterPointPairs(b, f, frame, rms));
    EXPECT_LT(RotationDifference(frame, tMatrix34d()), 1e-4);
    EXPECT_NEAR(frame.GetTranslation().x, -5.0, 1e-3);
    EXPECT_NEAR(frame.GetTranslation().y, 0.0, 1e-3);
    EXPECT_LT(rms, 1e-3);
}

TEST(PointPairRegistrationLimits, ErrorSumsOverNoPairsAreZero)
{
    const tMatrix34d frame;
    EXPECT_EQ(GetPairRMS(frame, {}, {}), 0.0);
    // The points differ by (1, -2, 0): absolute values sum to 3, squares to 5.
    const std::vector<tVector3f> a{{1, 2, 3}}, b{{2, 0, 3}};
    EXPECT_DOUBLE_EQ(SumOfAbsoluteDeviations(frame, a, b), 3.0);
    EXPECT_DOUBLE_EQ(SumOfSquaredDeviations(frame, a, b), 5.0);
    tMatrix34d m;
    EXPECT_FALSE(MultiStartRigidTransform(m, std::vector<tVector3f>(a), std::vector<tVector3f>(b)));
}

TEST(PointPairRegistrationLimits, NearestPairsFindTheirPartnersWithinTheRadius)
{
    // The other set is the base set shifted by (1, 2, 0) in another order, plus a far point.
    const std::vector<tVector3f> base{{0, 0, 0}, {30, 0, 0}, {0, 30, 0}, {10, 10, 20}};
    // With the far point first and the rest reversed, pairing by index would match only base[2]
    // correctly.
    std::vector<tVector3f> other{{101, 2, 0}};
    for (int i = 3; i >= 0; --i)
        other.push_back(base[i] + tVector3f(1, 2, 0));
    cNPointsCollection b, o;
    AddPoints(b, base);
    AddPoints(o, other);
    tMatrix34d frame;
    double rms = -1;
    ASSERT_TRUE(RegisterNearestPairs(b, o, 5.0, frame, rms));
    EXPECT_NEAR(frame.GetTranslation().x, 1.0, 1e-3);
    EXPECT_NEAR(frame.GetTranslation().y, 2.0, 1e-3);
    EXPECT_LT(rms, 1e-3);
    // Partners lie sqrt(1 + 4), about 2.24, apart: inside the radius of 5 but outside 1, so no
    // pair remains.
    EXPECT_FALSE(RegisterNearestPairs(b, o, 1.0, frame, rms));
}
} // namespace
