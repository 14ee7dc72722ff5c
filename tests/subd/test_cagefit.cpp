/*
 * Fits cages to target points and measures how far the limit surface ends up from them. A test
 * typically builds a cage, runs Update so that m_limitPoint is filled, derives targets from those
 * limit points, runs one of the two fits and then reads the same m_limitPoint fields again. That
 * works because a fit with targets rebuilds the surface before it returns. Targets hold vertex
 * pointers in groups, so the surface must outlive them.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/subd/cagebuilders.h"

namespace
{
// One group: every vertex aimed at its limit point pushed radially onto the sphere of radius 1.
std::vector<std::vector<stFitTarget>> SphereTargets(ST_CSubDSurface& s)
{
    std::vector<stFitTarget> group;
    for (cSubDVertex& v : s.GetVertices())
    {
        // Needs a limit point away from the origin, which has no direction to push along.
        tVector3d p(v.m_limitPoint.GetPosition());
        p.Normalize();
        group.push_back({&v, tVector3f(p), 0});
    }
    return {group};
}

double RmsToTargets(const std::vector<std::vector<stFitTarget>>& targets)
{
    double sum = 0.0;
    std::size_t n = 0;
    for (const auto& group : targets)
        for (const stFitTarget& t : group)
        {
            // Reads the current limit point on each call, so one target list gives the distance
            // before and after a fit. At least one target is needed, since the mean divides by
            // their number.
            sum += tVector3d(t.vertex->m_limitPoint.GetPosition() - t.target).LengthSquared();
            ++n;
        }
    return std::sqrt(sum / double(n));
}

// A grid of 4 x 4 quads 0.02 units wide, its limit surface built.
std::vector<cSubDVertex*> BuildSmallGrid(cTestSubDSurface& s)
{
    std::vector<cSubDVertex*> v = BuildGrid(s, 4, 4);
    for (cSubDVertex* p : v)
        p->m_point.SetPosition(p->m_point.GetPosition() * 0.02f);
    s.Update(1, false, false, false);
    return v;
}

TEST(CageFit, RefinedCubeFittedToASphereComesFiveTimesCloser)
{
    cTestSubDSurface s;
    BuildRefinedCube(s, 4);
    s.Update(1, false, false, false);
    const auto targets = SphereTargets(s);
    const double before = RmsToTargets(targets);
    ASSERT_GT(before, 0.01);
    s.FitToTargetPoints(targets, 2, 1e-6);
    const double after = RmsToTargets(targets);
    EXPECT_LT(after * 5.0, before) << "before " << before << ", after " << after;
}

TEST(CageFit, VertexMovedTenMillimetresReachesItsTargetWithinTheTolerance)
{
    // A 4 x 4 grid of 20 mm quads in metres; vertex (i, j) is entry j * 5 + i.
    constexpr double Tolerance = 1e-6;
    struct stCase
    {
        const char* name;
        std::vector<int> moved;
    };
    // With five vertices to a row, 12 is (2, 2) in the middle, 2 is (2, 0) on the border, and 10
    // to 14 are the whole row j = 2.
    const stCase cases[] = {
        {"interior", {12}},
        {"boundary", {2}},
        {"corner", {0}},
        {"a row, as Align moves it", {10, 11, 12, 13, 14}},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildSmallGrid(s);
        std::vector<stFitTarget> group;
        for (int i : c.moved)
            group.push_back({v[i], v[i]->m_limitPoint.GetPosition() + tVector3f(0.0f, 0.0f, 0.01f), 0});
        const double reported = s.FitToTargetPoints({group}, 1, Tolerance);
        EXPECT_LE(reported, Tolerance) << c.name;
        // Measured again from the limit points, so a returned gap that did not match the rebuilt
        // surface would show.
        for (const stFitTarget& t : group)
            EXPECT_LE(tVector3d(t.vertex->m_limitPoint.GetPosition() - t.target).Length(), Tolerance)
                << c.name << ": the rebuilt limit point";
    }
}

TEST(CageFit, EmptyTargetsMoveNothingAndRebuildNothing)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 2);
    s.FitToTargetPoints({}, 1, 1e-6);
    // No Update ran beforehand, so a filled cache could only come from the fit.
    for (const cSubDVertex& v : s.GetVertices())
        EXPECT_FALSE(v.HasLimitCache()) << "no rebuild ran";
}

TEST(CageFit, TargetsOnTheLimitPointsMoveNothingButRebuildOnce)
{
    cTestSubDSurface s;
    BuildGrid(s, 2, 2);
    s.Update(1, false, false, false);
    std::vector<stFitTarget> group;
    std::vector<tVector3f> positions;
    for (cSubDVertex& v : s.GetVertices())
    {
        group.push_back({&v, v.m_limitPoint.GetPosition(), 0});
        positions.push_back(v.m_point.GetPosition());
    }
    // A second record for the same vertex with FLT_MAX as x has to be ignored; if it counted, the
    // vertex would be pulled away from the exact position checked below.
    group.push_back({group[0].vertex, tVector3f(FLT_MAX, 0.0f, 0.0f), 0});
    s.FitToTargetPoints({group}, 1, 1e-6);
    std::size_t i = 0;
    for (const cSubDVertex& v : s.GetVertices())
    {
        EXPECT_EQ(v.m_point.GetPosition(), positions[i++]);
        EXPECT_TRUE(v.HasLimitCache());
    }
}

TEST(CageFit, LastPassRestoresTheMirrorHalf)
{
    cTestSubDSurface s;
    std::vector<cSubDVertex*> v = BuildHalfCube(s);
    s.SetSymmetryPlane(PlaneX0());
    s.RebuildMirroredHalf();
    s.Update(1, false, false, false);
    cSubDVertex* onPlane = v[1];
    cSubDVertex* off = v[0];
    cSubDVertex* twin = off->GetTwin()->AsVertex();
    ASSERT_NE(twin, off);
    twin->SetMark(1);
    twin->m_point.SetPosition(tVector3f(1.2f, -1.0f, -1.0f));
    // The off-plane record has no target: only the last pass's mirror fix moves it.
    const std::vector<stFitTarget> group{{onPlane, tVector3f(0.5f, -1.0f, -1.0f), 0}, {off}};
    s.FitToTargetPoints({group}, 1, 1e-6);
    EXPECT_EQ(onPlane->m_point.x, 0.0f) << "an on-plane vertex is projected back onto the plane";
    // off stands at x = -1 and its twin at 1.2, whose mirror image is -1.2; the mean is -1.1. The
    // twin then takes the mirrored position, so the next two checks can be exact.
    EXPECT_FLOAT_EQ(off->m_point.x, -1.1f) << "half way to the mirror image of the marked twin";
    EXPECT_EQ(twin->m_point.x, -off->m_point.x);
    EXPECT_EQ(twin->m_point.y, off->m_point.y);
    EXPECT_TRUE(twin->HasLimitCache()) << "the moved twin was rebuilt as well";
}
} // namespace

// The scan fit on a 4 x 4 grid of 20 mm quads in metres: a vertex whose target lies 10 mm off is
// brought within reach of it (five passes alone leave more), and targets that zigzag by a tenth of
// a millimetre from vertex to vertex, the scan's noise, are followed only in part.
TEST(CageFit, ScanFitReachesFarTargetsAndFollowsNoiseInPart)
{
    struct stCase
    {
        const char* name;
        double lift;
        double zigzag;
        double reach;
        double most;
        double least;
    };
    // With DBL_MAX as reach any gap is near enough, so the second row shows what the five passes
    // leave, more than 5e-5. The noise row accepts a remainder above 1e-5 and up to 5e-5 of the
    // 1e-4 asked for.
    const stCase cases[] = {
        {"far, within reach", 0.01, 0.0, 5e-5, 5e-5, 0.0},
        {"far, five passes only", 0.01, 0.0, DBL_MAX, 1.0, 5e-5},
        {"noise", 0.0, 1e-4, 5e-5, 5e-5, 1e-5},
    };
    for (const stCase& c : cases)
    {
        cTestSubDSurface s;
        const std::vector<cSubDVertex*> v = BuildSmallGrid(s);
        std::vector<stFitTarget> group;
        for (int j = 0; j <= 4; ++j)
            for (int i = 0; i <= 4; ++i)
            {
                cSubDVertex* p = v[j * 5 + i];
                // Neighbours alternate in sign: (0, 0) is aimed down by zigzag and (1, 0) up.
                // Where zigzag is 0, the 24 vertices around the lifted one are aimed at their own
                // limit points and hold the surface in place.
                const double dz = (i == 2 && j == 2 ? c.lift : 0.0) + ((i + j) % 2 ? c.zigzag : -c.zigzag);
                group.push_back({p, p->m_limitPoint.GetPosition() + tVector3f(0.0f, 0.0f, float(dz)), 0});
            }
        const double reported = s.FitToScanPoints({group}, 1, 1e-6, c.reach);
        double largest = 0.0;
        for (const stFitTarget& t : group)
            largest = std::max(largest, tVector3d(t.vertex->m_limitPoint.GetPosition() - t.target).Length());
        EXPECT_NEAR(reported, largest, 1e-7) << c.name << ": the gap reported is the rebuilt one";
        EXPECT_LE(largest, c.most) << c.name;
        EXPECT_GT(largest, c.least) << c.name;
    }
}
