// How firmly scans at their true pose fix it: a bunny fixes every direction; a plate scanned over
// part of it slides in its plane; a cylinder turns about its axis.
#include <gtest/gtest.h>

#include <cmath>

#include "fitting/evaluation/cpointevaluator.h"
#include "fitting/evaluation/posefixedness.h"
#include "tests/fitting/posedscans.h"

using namespace posedscans;

TEST(PoseFixedness, TheFreeDirectionOfEachShapeIsFound)
{
    struct stCase
    {
        eShape shape;
        double coverage;
        bool fixed;
        bool turn;
        tVector3d direction; // up to its sign; only its component along this is checked
        double least;        // the least |direction . expected| for a loose one
    } cases[] = {
        {eShape::Bunny, 1.0, true, false, {0, 0, 0}, 0},
        {eShape::Bunny, 0.3, true, false, {0, 0, 0}, 0},
        {eShape::Patch, 0.6, true, false, {0, 0, 0}, 0},
        // In the plate's plane: its normal has no part of the direction.
        {eShape::Plate, 0.3, false, false, {0, 0, 1}, 0},
        {eShape::Cylinder, 0.6, false, true, {0, 0, 1}, 0.99},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << ShapeName(c.shape) << " cover " << c.coverage);
        const std::unique_ptr<cMesh> reference = BuildReference(c.shape);
        ASSERT_TRUE(reference);
        const std::unique_ptr<stPosedScan> scan =
            MakeScan(*reference, {c.shape, 0, {0, 0, 1}, {0, 0, 0}, 0.05, c.coverage, 0}, 6000, 3);
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(*reference, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
        const stPoseFixedness fixedness = MeasurePoseFixedness(evaluator, scan->points, 1.0);
        EXPECT_EQ(fixedness.fixed, c.fixed);
        if (c.fixed)
            continue;
        EXPECT_EQ(fixedness.turn, c.turn);
        EXPECT_NEAR(fixedness.direction.Length(), 1, 1e-9);
        const double along = std::fabs(fixedness.direction.Dot(c.direction));
        if (c.least > 0)
        {
            EXPECT_GE(along, c.least);
        }
        else
        {
            EXPECT_LT(along, 0.05);
        }
        if (c.turn) // through the cylinder's axis
        {
            EXPECT_LT(std::hypot(fixedness.through.x, fixedness.through.y), 0.5);
        }
    }
}
