// Curve deviation displays against the section a curve was fitted to: distances in the display
// vertices' colour words, their colours through the colour scale in both modes, the strict search
// radius, open section ends, the composite sketch's one tree, evaluation and the refit.

#include <cfloat>
#include <cstring>
#include <numbers>

#include <gtest/gtest.h>

#include "appkernel/core/spatial/c2dpolygonsearchtree.h"
#include "curvefixtures.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "sketch/curves/st_tlinecurve.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/sketches/zd_sketch.h"

using namespace curvetest;

namespace
{
float Word(const tVertex<float>& v)
{
    const std::uint8_t bytes[4] = {v.red, v.green, v.blue, v.alpha};
    float d;
    std::memcpy(&d, bytes, 4);
    return d;
}

// A straight section along x from -1 to 5, in two segments.
tSectionPolyline Section()
{
    tSectionPolyline section;
    for (float x : {-1.0f, 2.0f, 5.0f})
        section.AddPoint3f({x, 0, 0});
    return section;
}

// A spline whose fit points lie 0, 0.0005, 0.002, 0.004 and 0.006 from the section, and one
// before its open start.
std::unique_ptr<ST_TSplineCurve> FittedSpline()
{
    auto spline = std::make_unique<ST_TSplineCurve>();
    EXPECT_TRUE(spline->SetThroughLocalPoints(
        Points({{-1.5, 0, 0}, {0, 0, 0}, {1, 0.0005, 0}, {2, 0.002, 0}, {3, 0.004, 0}, {4, 0.006, 0}}), false));
    spline->GetPolylines().Add(Section());
    return spline;
}

const float kExpected[] = {FLT_MAX, 0.0f, 0.0005f, 0.002f, 0.004f, FLT_MAX};
} // namespace

TEST(CurveDeviation, DistancesGoIntoTheColourWords)
{
    std::unique_ptr<ST_TSplineCurve> spline = FittedSpline();
    spline->GetPolyline()[2]->Select();
    spline->UpdateDisplay(0.0, 0, nullptr); // step 0 is 0.001: radius 0.005
    ASSERT_TRUE(spline->IsDisplayValid());
    EXPECT_TRUE(spline->GetFirstDisplayPolyline().vertices.empty());
    const tPolyline<tVertex<float>>& points = spline->GetSecondDisplayPolyline();
    ASSERT_EQ(points.GetCount(), 6u);
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        EXPECT_NEAR(Word(*points[i]), kExpected[i], 1e-7) << i;
        EXPECT_FALSE(points[i]->IsSelected()) << i;
        EXPECT_EQ(points[i]->deviation, FLT_MAX);
    }
    // The curve's own fit points keep their selection; only the display copy is cleared.
    EXPECT_TRUE(spline->GetPolyline()[2]->IsSelected());

    // A second update without invalidating changes nothing; a radius of exactly 4 mm misses the
    // point 4 mm away.
    c2DPolygonSearchTree tree;
    tree.Build(spline->GetPolylines());
    spline->UpdateDeviationDisplay(tree, 0.0008, 0, nullptr);
    EXPECT_NEAR(Word(*spline->GetSecondDisplayPolyline()[4]), 0.004f, 1e-7);
    spline->InvalidateDisplay();
    spline->UpdateDeviationDisplay(tree, 0.0008, 0, nullptr);
    EXPECT_EQ(Word(*spline->GetSecondDisplayPolyline()[4]), FLT_MAX);
}

TEST(CurveDeviation, ColoursInBothModes)
{
    cInspectionColouring colouring;
    for (int graded : {0, 1})
    {
        SCOPED_TRACE(graded);
        std::unique_ptr<ST_TSplineCurve> spline = FittedSpline();
        spline->UpdateDisplay(0.001, graded, &colouring);
        const tPolyline<tVertex<float>>& points = spline->GetSecondDisplayPolyline();
        ASSERT_EQ(points.GetCount(), 6u);
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            std::uint8_t r = 50, g = 50, b = 50;
            if (kExpected[i] != FLT_MAX || !graded)
                colouring.GetDeviationColour(kExpected[i], 0.001, graded ? 0.005 : 0.001, r, g, b);
            EXPECT_EQ(points[i]->red, r) << i;
            EXPECT_EQ(points[i]->green, g) << i;
            EXPECT_EQ(points[i]->blue, b) << i;
        }
        // Not graded: within the step is the tolerance colour, above it the colour over the maximum.
        if (!graded)
        {
            std::uint8_t r, g, b, r0, g0, b0;
            colouring.GetDeviationColour(0.0f, 0.001, 0.001, r, g, b);
            colouring.GetDeviationColour(1.0f, 0.001, 0.001, r0, g0, b0);
            EXPECT_EQ(points[2]->red, r);
            EXPECT_EQ(points[3]->red, r0);
            EXPECT_EQ(points[5]->red, r0);
        }
    }
}

TEST(CurveDeviation, SketchMeasuresEveryChildAgainstItsSections)
{
    ZD_Sketch sketch;
    sketch.GetPolylines().Add(Section());
    auto* near = new ST_TLineCurve;
    ASSERT_TRUE(near->Set({0, 0.0002, 0}, {1, 0.0002, 0}, tMatrix34d(), 0.0f));
    ASSERT_TRUE(sketch.AddCurve(near));
    sketch.UpdateDisplay(0.001, 0, nullptr);
    ASSERT_TRUE(near->IsDisplayValid());
    EXPECT_NEAR(Word(*near->GetSecondDisplayPolyline()[1]), 0.0002f, 1e-7);
}

TEST(CurveDeviation, EvaluateAndRefit)
{
    ST_TLineCurve line;
    tMatrix34d tilted;
    tilted.SetRotationAxisAngle(std::numbers::pi / 2, AxisX3d);
    ASSERT_TRUE(line.Set({0, 0, 0}, {2, 0, 0}, tilted, 0.0f));
    tVector3d point(7, 7, 7), tangent(7, 7, 7), normal;
    // The kernel does not evaluate lines: the plane normal is written, nothing else.
    EXPECT_FALSE(line.Evaluate(0.5, point, tangent, normal));
    ExpectNear(normal, {0, -1, 0}, 1e-12);
    ExpectNear(point, {7, 7, 7}, 0.0);

    std::unique_ptr<ST_TSplineCurve> spline = FittedSpline();
    spline->FitToSection(0.001);
    // The second-to-last fit point is left out.
    ASSERT_EQ(spline->GetPolyline().GetCount(), 5u);
    ExpectNear(spline->GetPolyline()[4]->GetPosition(), {4, 0.006, 0}, 1e-7);
    ExpectNear(spline->GetPolyline()[3]->GetPosition(), {2, 0.002, 0}, 1e-7);
}
