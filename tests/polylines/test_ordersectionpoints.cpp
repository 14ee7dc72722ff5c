// Ordering marked section points by their distance along a path.

#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "polylines/profiles/ordersectionpointsalongpath.h"

namespace
{
using tSections = tPolylineCollection<tFramePolyline<tVertex<float>>>;

// Points of a section in the frame of a section shifted by (0, 0, 5): world z = 5.
tFramePolyline<tVertex<float>> Section(const std::vector<std::pair<tVector3f, std::uint32_t>>& points)
{
    tFramePolyline<tVertex<float>> p;
    tMatrix34d frame;
    frame.e[11] = 5.0;
    p.SetFrame(frame);
    for (const auto& [local, flags] : points)
        p.AddPoint3f(tVector3f(local.x, local.y, local.z + 5.0f))->flags = flags;
    return p;
}

// The path (0,0) - (10,0) - (10,10).
tPolyline<tVertex<double>> Path()
{
    tPolyline<tVertex<double>> path;
    for (const tVector3d& p : {tVector3d(0, 0, 0), tVector3d(10, 0, 0), tVector3d(10, 10, 0)})
        path.AddVertex(tVertex<double>(p));
    return path;
}

std::vector<tVector3d> Points(const tPolyline<tVertex<double>>& p)
{
    std::vector<tVector3d> out;
    for (const auto& v : p.vertices)
        out.emplace_back(v.GetPosition());
    return out;
}

TEST(OrderSectionPointsAlongPath, SortsMarkedPointsByArcLengthKeepingEqualKeys)
{
    tSections sections;
    sections.Add(Section({{{10.5f, 6, 0}, 4},    // along 16
                          {{3, 1, 0}, 4},        // along 3
                          {{4, 1, 0}, 5},        // marked but hidden: left out
                          {{5, 1, 0}, 0},        // not marked: left out
                          {{3, -1, 0}, 4}}));    // along 3 again: kept after the first
    sections.Add(Section({{{14, 12, 0}, 4},      // beyond the end: along 20
                          {{11, 13, 0}, 4},      // beyond the end as well: also kept
                          {{-2, 0.5f, 0}, 4}})); // before the start: along 0
    tPolyline<tVertex<double>> path = Path();
    tPolyline<tVertex<double>> out;
    EXPECT_EQ(OrderSectionPointsAlongPath(sections, tMatrix34d(), path, out), 6u);
    const std::vector<tVector3d> expected = {{-2, 0.5, 0}, {3, 1, 0},   {3, -1, 0},
                                             {10.5, 6, 0}, {14, 12, 0}, {11, 13, 0}};
    ASSERT_EQ(out.GetCount(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_NEAR((Points(out)[i] - expected[i]).Length(), 0.0, 1e-5) << i; // local, not world (z 5)
        EXPECT_EQ(out.vertices[i].flags, 0u);
        EXPECT_EQ(out.vertices[i].deviation, FLT_MAX);
    }
    EXPECT_EQ(path.vertices[0].deviation, 0.0);
    EXPECT_EQ(path.vertices[1].deviation, 10.0);
    EXPECT_EQ(path.vertices[2].deviation, FLT_MAX);
}

TEST(OrderSectionPointsAlongPath, PlacementMovesQueriesAndShortPathsGiveNothing)
{
    tSections sections;
    sections.Add(Section({{{0, 3, 0}, 4}, {{0, 8, 0}, 4}}));
    // The placement swaps x and y: the points land at along 3 and along 8, in that order.
    tMatrix34d swap;
    swap.e[0] = 0;
    swap.e[1] = 1;
    swap.e[4] = 1;
    swap.e[5] = 0;
    tPolyline<tVertex<double>> path = Path();
    tPolyline<tVertex<double>> out;
    ASSERT_EQ(OrderSectionPointsAlongPath(sections, swap, path, out), 2u);
    EXPECT_NEAR(out.vertices[0].y, 3.0, 1e-6);
    EXPECT_NEAR(out.vertices[1].y, 8.0, 1e-6);

    tPolyline<tVertex<double>> single;
    single.AddVertex(tVertex<double>(tVector3d(0, 0, 0)));
    tPolyline<tVertex<double>> none;
    EXPECT_EQ(OrderSectionPointsAlongPath(sections, tMatrix34d(), single, none), 0u);
    EXPECT_EQ(none.GetCount(), 0u);
}
} // namespace
