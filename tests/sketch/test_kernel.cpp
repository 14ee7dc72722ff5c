// The kernel edge record, the sketch wire and the process-wide kernel pointer.

#include <cfloat>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "curvefixtures.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/kernel/st_sketchwire.h"
#include "sketch/kernel/sw_edge.h"

using namespace curvetest;

TEST(SWEdge, RoundPointHalvesAwayFromZero)
{
    const SW_Edge edge;
    const struct
    {
        // Four decimals are kept, so 1.23456789 becomes 1.2346. The pair ±0.00005 lies exactly on
        // the half and must move outward to ±0.0001, where rounding by floor(x + 0.5) would send
        // the negative one to 0.
        double in, out;
    } cases[] = {{1.23456789, 1.2346}, {0.00004, 0.0}, {0.00005, 0.0001}, {-0.00005, -0.0001}, {-2.71828, -2.7183}};
    // The same number goes into all three components, but only y is compared, within 1e-12.
    for (const auto& c : cases)
        EXPECT_NEAR(edge.RoundPoint({c.in, c.in, c.in}).y, c.out, 1e-12) << c.in;
    // Values that cannot be rounded to four decimals must come back as they went in. NaN needs
    // isnan because it compares unequal to itself; the huge and the infinite value are compared
    // exactly.
    const tVector3d odd = edge.RoundPoint({std::numeric_limits<double>::quiet_NaN(), 1e300, -INFINITY});
    EXPECT_TRUE(std::isnan(odd.x));
    EXPECT_EQ(odd.y, 1e300);
    EXPECT_EQ(odd.z, -INFINITY);
}

TEST(SWEdge, NewEdgeIsAnEmptyInvalidRecord)
{
    SW_Edge edge;
    tAlignedBBox<float> box;
    EXPECT_FALSE(edge.IsValid());
    EXPECT_EQ(edge.GetType(), SW_Edge::TypeNone);
    EXPECT_EQ(edge.GetSubEdgeCount(), 0);
    EXPECT_FALSE(edge.GetBoundingBox(box).IsValid());
}

TEST(SWEdge, LineIsRecordedButNotEvaluated)
{
    SW_Edge edge;
    ASSERT_TRUE(edge.SetLine({0, 0, 0}, {1, 2, 0}));
    EXPECT_TRUE(edge.IsValid());
    EXPECT_EQ(edge.GetType(), SW_Edge::TypeLine);
    EXPECT_EQ(edge.GetSubEdgeCount(), 1);
    // A plain edge counts as its own single sub-edge: index 0 gives the edge itself, and an index
    // past the count gives null instead of failing.
    EXPECT_EQ(edge.GetSubEdge(0), &edge);
    EXPECT_EQ(edge.GetSubEdge(1), nullptr);
    tAlignedBBox<float> box;
    edge.GetBoundingBox(box);
    EXPECT_EQ(box.min, tVector3f(0, 0, 0));
    EXPECT_EQ(box.max, tVector3f(1, 2, 0));
    // The argument starts at {9, 9, 9}, so the expected zero has to come from the call and cannot
    // be a value left over in the variable.
    tVector3d mid{9, 9, 9};
    ExpectNear(edge.GetMidPoint(mid), Zero3d);
    // The point is about 7.07 away from the nearest end {1, 2, 0}, yet the record answers 0. Real
    // distances have to come from the curve classes or from an evaluating kernel.
    EXPECT_EQ(edge.DistanceToPoint({5, 5, 5}), 0.0);
}

TEST(SWEdge, CircleRefusesRadiiBelowFloatEpsilon)
{
    SW_Edge edge;
    // The edge starts as a line so that each refused circle can be seen to leave type and key
    // points as they were.
    ASSERT_TRUE(edge.SetLine({0, 0, 0}, {1, 0, 0}));
    for (double radius : {0.0, -1.0, 1e-8})
    {
        EXPECT_FALSE(edge.SetCircle({1, 1, 1}, radius)) << radius;
        EXPECT_EQ(edge.GetType(), SW_Edge::TypeLine);
        EXPECT_EQ(edge.GetKeyPoints().GetCount(), 2u);
    }
    // The limit itself is accepted: FLT_EPSILON is about 1.19e-7, so 1e-8 is refused above and
    // this radius passes.
    EXPECT_TRUE(edge.SetCircle({1, 1, 1}, FLT_EPSILON));
    ASSERT_TRUE(edge.SetCircle({1.23456, 0, 0}, 5));
    ASSERT_EQ(edge.GetKeyPoints().GetCount(), 1u);
    // A circle has its centre as its one key point, stored after rounding: 1.23456 becomes 1.2346.
    ExpectNear(edge.GetKeyPoints()[0]->GetPosition(), {1.2346, 0, 0}, 1e-12);
    tAlignedBBox<float> box;
    edge.GetBoundingBox(box);
    // The box is taken from the key points, so a circle of radius 5 has a box without size,
    // sitting at its centre.
    EXPECT_EQ(box.min, box.max);
}

TEST(SWEdge, EllipsesAndEllipticalArcsAreValidRecords)
{
    SW_Edge edge;
    ASSERT_TRUE(edge.SetEllipse({0, 0, 0}, {1, 0, 0}, 3, 2));
    EXPECT_TRUE(edge.IsValid());
    EXPECT_EQ(edge.GetType(), SW_Edge::TypeEllipse);
    const tPolyline<tVertex<double>>& keys = edge.GetKeyPoints();
    ASSERT_EQ(keys.GetCount(), 3u);
    // The key points are the two ends of the first axis, centre -3 and +3 along {1, 0, 0},
    // followed by one end of the second axis at distance 2.
    ExpectNear(keys[0]->GetPosition(), {-3, 0, 0});
    ExpectNear(keys[1]->GetPosition(), {3, 0, 0});
    ExpectNear(keys[2]->GetPosition(), {0, 2, 0});

    ASSERT_TRUE(edge.SetEllipticalArc({0, 0, 0}, {1, 0, 0}, 3, 2, {3, 0, 0}, {0, 2, 0}, 1));
    EXPECT_TRUE(edge.IsValid());
    EXPECT_EQ(edge.GetType(), SW_Edge::TypeEllipticalArc);
    EXPECT_EQ(edge.GetKeyPoints().GetCount(), 5u);
}

TEST(SWEdge, TransformMovesKeyPointsAndTheBox)
{
    SW_Edge edge;
    edge.SetLine({0, 0, 0}, {1, 0, 0});
    tAlignedBBox<float> box;
    // The box is asked for once before the move, so that a box kept from this call would show up
    // below as z 0 instead of 5.
    edge.GetBoundingBox(box);
    edge.Transform(TurnedFrame(0.0, {0, 0, 5}));
    edge.GetBoundingBox(box);
    EXPECT_FLOAT_EQ(box.min.z, 5.0f);
    tPolyline<tVertex<float>> floats;
    edge.GetKeyPolyline(floats);
    ASSERT_EQ(floats.GetCount(), 2u);
    EXPECT_EQ(floats[1]->GetPosition(), tVector3f(1, 0, 5));
    // A key point converted to a float vertex carries FLT_MAX as its deviation, so code that reads
    // this field must expect that value.
    EXPECT_EQ(floats[1]->deviation, FLT_MAX);
}

TEST(CADKernel, CopyEdgeCopiesTheRecordAndKeepsThePrecision)
{
    cSWKernel kernel;
    SW_Edge source, target;
    source.SetArc({1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 0});
    // The precision belongs to the target. It is set before the copy so that the copy would be
    // caught overwriting it.
    target.SetPrecision(0.5);
    EXPECT_EQ(kernel.CopyEdge(&source, &target), &target);
    EXPECT_EQ(target.GetType(), SW_Edge::TypeArc);
    EXPECT_EQ(target.GetKeyPoints().GetCount(), 3u);
    EXPECT_EQ(target.GetPrecision(), 0.5);

    ST_SketchWire wire(nullptr);
    // A wire is a different edge class from the target, so nothing is copied and the target
    // remains the arc from the first copy.
    kernel.CopyEdge(&wire, &target);
    EXPECT_EQ(target.GetType(), SW_Edge::TypeArc);
    kernel.DeleteEdge(nullptr);
}

TEST(CADKernel, SameTypeComparesEdgeClassesNotGeometry)
{
    SW_Edge line, circle;
    line.SetLine({0, 0, 0}, {1, 0, 0});
    circle.SetCircle({0, 0, 0}, 1);
    ST_SketchWire wire(nullptr);
    // A line and a circle are both SW_Edge objects and therefore count as the same type, although
    // GetType() differs between them. A null argument answers false.
    EXPECT_TRUE(line.IsSameType(&circle));
    EXPECT_FALSE(line.IsSameType(&wire));
    EXPECT_FALSE(line.IsSameType(nullptr));
}

TEST(SketchWire, WithoutASketchItHasNoSubEdges)
{
    // The line has not been given any points. The wire still reports itself valid, but without a
    // sketch behind it there are no sub-edges and the distance is FLT_MAX.
    ST_TLineCurve line;
    ST_SketchWire wire(&line);
    EXPECT_EQ(wire.GetSubEdgeCount(), 0);
    EXPECT_EQ(wire.GetSubEdge(0), nullptr);
    EXPECT_TRUE(wire.IsValid());
    EXPECT_EQ(wire.GetType(), ST_SketchWire::WireType);
    EXPECT_EQ(wire.DistanceToPoint({1, 2, 3}), FLT_MAX);
}

namespace
{
// Counts the calls of the two life cycle methods, so a test can tell whether installing and
// releasing reach the kernel, and how often.
class cCountingKernel : public cSWKernel
{
public:
    int Initialise() override { return ++initialised; }
    int Terminate() override { return ++terminated; }
    int initialised = 0, terminated = 0;
};
} // namespace

TEST(CADKernel, InstallAndReleaseCallTheKernel)
{
    // The kernel pointer is shared by the whole process. The installed one is saved here and put
    // back at the end, because other tests need it and because the counting kernel is a local that
    // dies with this test.
    ICADKernel* installed = GetCADKernel();
    cCountingKernel counting;
    SetCADKernel(&counting);
    EXPECT_EQ(GetCADKernel(), &counting);
    EXPECT_EQ(counting.initialised, 1);
    ReleaseCADKernel();
    EXPECT_EQ(GetCADKernel(), nullptr);
    EXPECT_EQ(counting.terminated, 1);
    // With no kernel installed a second release does nothing, so the count remains at 1.
    ReleaseCADKernel();
    EXPECT_EQ(counting.terminated, 1);

    // A curve made while no kernel is installed has no edge and answers as an invalid curve.
    {
        ST_TLineCurve line;
        EXPECT_EQ(line.GetEdge(), nullptr);
        EXPECT_FALSE(line.SetThroughLocalPoints(Points({{0, 0, 0}, {1, 0, 0}}), false));
        EXPECT_FALSE(line.IsValid());
        // An invalid curve answers -FLT_MAX, the opposite sign of what a wire without a sketch
        // answers. Callers that look for the smallest distance must check validity first, or this
        // value wins.
        EXPECT_EQ(line.DistanceToPoint({0, 0, 0}), -FLT_MAX);
        ExpectNear(line.GetStartTangent(), Zero3d);
    }
    SetCADKernel(installed);
}
