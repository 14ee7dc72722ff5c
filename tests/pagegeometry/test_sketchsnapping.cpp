// Snapping the sketch cursor to the sketch's own points, the host sketches' points and the start
// of the spline being placed.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

#include "pagegeometry/sketch3d/snapsearch.h"
#include "polylines/undefinedpoint.h"

namespace
{
// One pixel per millimetre, y downwards.
stPixel Project(const tVector3d& p)
{
    // The sign flip turns sketch y into downward pixel rows: (0.100, -0.100) becomes pixel (100,
    // 100).
    return {static_cast<std::int32_t>(std::lround(p.x * 1000.0)),
            static_cast<std::int32_t>(std::lround(-p.y * 1000.0))};
}

tVector3d Undefined()
{
    tVector3d p(0, 0, 0);
    SetUndefinedPoint(p);
    return p;
}

struct stSnapCase
{
    const char* name;
    std::int32_t x, y;
    bool withClosing;
    // The expected snap point (index into the pool of points below, -1 for none).
    int expected;
};

// The last two lie half a millimetre apart in x and y, so their windows overlap and the order in
// the list decides.
const std::vector<tVector3d> kOwn = {{0.100, -0.100, 0.0}, {0.200, -0.100, 0.0}, {0.2005, -0.1005, 0.0}};
// The first one rounds to the same pixel (100, 100) as kOwn[0], to show which list is searched
// first.
const std::vector<tVector3d> kSketch = {{0.100, -0.1002, 0.0}, {0.300, -0.100, 0.0}};
const tVector3d kClosing(0.400, -0.100, 0.0);

const tVector3d& Pooled(int index)
{
    // The order fixes what the expected indices mean: 0 to 2 are own points, 3 and 4 sketch
    // points, 5 the closing point. The pool is static so that the returned reference stays valid
    // after the call.
    static std::vector<tVector3d> pool = [] {
        std::vector<tVector3d> all = kOwn;
        all.insert(all.end(), kSketch.begin(), kSketch.end());
        all.push_back(kClosing);
        return all;
    }();
    return pool[static_cast<std::size_t>(index)];
}

class SketchSnapping : public testing::TestWithParam<stSnapCase>
{
};
} // namespace

TEST_P(SketchSnapping, FirstTargetInTheSquareWindowWins)
{
    const stSnapCase& c = GetParam();
    tVector3d snap = Undefined();
    // A null closing pointer takes the spline's start out of the search.
    const stSnapTargets targets{kOwn, kSketch, c.withClosing ? &kClosing : nullptr};
    // The 7 pixel limit is exclusive and applies to x and y separately: 6 off snaps, 7 does not,
    // and (94, 106) snaps although it is about 8.5 pixels away from (100, 100).
    const bool changed = UpdateSnapPoint(snap, targets, Project, c.x, c.y, 7);
    // The snap starts undefined, so finding a target is a change and finding none is not.
    EXPECT_EQ(changed, c.expected >= 0);
    if (c.expected < 0)
        EXPECT_TRUE(IsUndefinedPoint(snap));
    else
        EXPECT_EQ(snap, Pooled(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, SketchSnapping,
                         testing::Values(stSnapCase{"SixPixelsInX", 106, 100, false, 0},
                                         stSnapCase{"SevenPixelsInX", 107, 100, false, -1},
                                         stSnapCase{"SevenPixelsInY", 100, 93, false, -1},
                                         stSnapCase{"SixPixelsDiagonally", 94, 106, false, 0},
                                         stSnapCase{"OwnPointBeforeSketchPoint", 100, 100, false, 0},
                                         stSnapCase{"EarlierOwnPointFirst", 201, 100, false, 1},
                                         stSnapCase{"SketchPointAlone", 303, 98, false, 4},
                                         stSnapCase{"ClosingPointWhenAllowed", 400, 100, true, 5},
                                         stSnapCase{"ClosingPointNotYet", 400, 100, false, -1}),
                         [](const testing::TestParamInfo<stSnapCase>& info) { return info.param.name; });

// A repeated snap to the same point reports no change, so that nothing is repainted; leaving the
// window reports one change, staying outside none.
TEST(SketchSnapChanges, OnlyANewPointOrLosingTheSnapCountsAsAChange)
{
    tVector3d snap = Undefined();
    const stSnapTargets targets{kOwn, kSketch, &kClosing};
    EXPECT_TRUE(UpdateSnapPoint(snap, targets, Project, 100, 100, 7));
    // (102, 101) is still in the window of the point at (100, 100), so the snap keeps its value.
    EXPECT_FALSE(UpdateSnapPoint(snap, targets, Project, 102, 101, 7));
    // Going straight from one target to another is a single change, with no undefined state in
    // between.
    EXPECT_TRUE(UpdateSnapPoint(snap, targets, Project, 300, 100, 7));
    EXPECT_TRUE(UpdateSnapPoint(snap, targets, Project, 400, 100, 7));
    EXPECT_FALSE(UpdateSnapPoint(snap, targets, Project, 399, 100, 7));
    EXPECT_TRUE(UpdateSnapPoint(snap, targets, Project, 700, 100, 7));
    EXPECT_FALSE(UpdateSnapPoint(snap, targets, Project, 700, 100, 7));
    EXPECT_TRUE(IsUndefinedPoint(snap));
}
