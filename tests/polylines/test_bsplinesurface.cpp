/*
 * Checks B-spline surfaces from two sides: a net interpolated through rows of points must evaluate
 * back to those points, and small nets built by hand must give positions, derivatives and normals
 * that can be worked out on paper. Interpolation returns its net as one polyline per row while the
 * evaluators read a point image, so ToImage carries the result from one to the other. Knots and
 * parameters belong to the net of the same call and must be used with it. Throughout, u runs along
 * a row (image index i) and v across the rows (image index j).
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "polylines/bsplineinterpolation.h"
#include "polylines/bsplinesurface.h"

namespace
{
// Net row r is the run of control points along u at index j = r across.
void ToImage(const tDoublePolylineCollection& net, cPointImage& image)
{
    // The width comes from row 0, so the net must have at least one row and all its rows must be
    // equally long. A failed assertion here leaves only this helper, not the test that called it.
    ASSERT_TRUE(image.Allocate(static_cast<unsigned>(net[0].GetCount()), net.GetSize(), 0));
    for (uint32_t j = 0; j < net.GetSize(); ++j)
        for (uint32_t i = 0; i < net[j].GetCount(); ++i)
        {
            double* p = image.GetPixel(i, j);
            p[0] = net[j].vertices[i].x;
            p[1] = net[j].vertices[i].y;
            p[2] = net[j].vertices[i].z;
        }
}

// Tube of radius 1 around a ring of radius 3 in the xy plane: theta runs round the ring, phi round
// the tube. Torus(0, 0) is (4, 0, 0) and Torus(0, pi/2) is (3, 0, 1).
tVector3d Torus(double theta, double phi)
{
    const double ring = 3.0 + std::cos(phi);
    return tVector3d(ring * std::cos(theta), ring * std::sin(theta), std::sin(phi));
}

// Compares component by component; a tolerance of 0.0 demands exact equality.
void ExpectNear(const tVector3d& a, const tVector3d& b, double tolerance)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST(BSplineSurface, TorusPatchThroughRowsEvaluatesBackAtItsParameters)
{
    constexpr int rowCount = 5, columnCount = 7;
    const double quarter = std::numbers::pi / 2;
    tDoublePolylineCollection rows;
    for (int r = 0; r < rowCount; ++r)
    {
        tDoublePolyline& row = rows.Add(tDoublePolyline());
        for (int k = 0; k < columnCount; ++k)
        {
            // Dividing by count - 1 puts the last sample on the end of the quarter turn: k = 6
            // gives theta = pi/2.
            const tVector3d p = Torus(quarter * k / (columnCount - 1), quarter * r / (rowCount - 1));
            row.AddVertex(tVertex<double>(p.x, p.y, p.z));
        }
    }
    // Equal weights: the grid's own parameters, shared by every row and every column.
    const std::vector<double> rowWeights(rowCount * (columnCount - 1), 1.0);
    // One weight per interval, not per point: 5 rows of 6 intervals need 30 row weights, 7 columns
    // of 4 intervals need 28.
    const std::vector<double> columnWeights(columnCount * (rowCount - 1), 1.0);
    tDoublePolylineCollection net;
    std::vector<double> knotsU, knotsV, paramsU, paramsV;
    ASSERT_TRUE(InterpolateSurfaceThroughRows(rows, 3, ParameterChordLength, net, knotsU, knotsV, paramsU, paramsV,
                                              rowWeights.data(), columnWeights.data()));
    ASSERT_EQ(net.GetSize(), uint32_t(rowCount));
    ASSERT_EQ(paramsU.size(), size_t(columnCount));
    ASSERT_EQ(paramsV.size(), size_t(rowCount));
    cPointImage image;
    ToImage(net, image);
    for (int r = 0; r < rowCount; ++r)
        for (int k = 0; k < columnCount; ++k)
        {
            tVector3d s;
            // The parameters are paired as the samples are, column k with paramsU and row r with
            // paramsV; swapping them would compare different points.
            EvaluateSurfacePoint(s, 3, 3, knotsU, knotsV, image, paramsU[k], paramsV[r]);
            ExpectNear(s, rows[r].vertices[k].GetPosition(), 2e-6);
        }

    // Without weights the chord-length parameters still land near the torus between the samples.
    ASSERT_TRUE(InterpolateSurfaceThroughRows(rows, 3, ParameterChordLength, net, knotsU, knotsV, paramsU, paramsV));
    cPointImage chordImage;
    ToImage(net, chordImage);
    tVector3d s;
    EvaluateSurfacePoint(s, 3, 3, knotsU, knotsV, chordImage, 0.5, 0.5);
    // Signed distance from the ring's centre line, measured in the xy plane. Together with z it
    // gives the distance to that line, which is the tube radius 1 on the torus: (4, 0, 0) gives
    // hypot(1, 0) = 1.
    const double ring = std::hypot(s.x, s.y) - 3.0;
    EXPECT_NEAR(std::hypot(ring, s.z), 1.0, 1e-3);
}

TEST(BSplineSurface, ThroughRowsRefusesTooFewOrRaggedRows)
{
    auto grid = [](int rowCount, int columnCount) {
        tDoublePolylineCollection rows;
        for (int r = 0; r < rowCount; ++r)
        {
            tDoublePolyline& row = rows.Add(tDoublePolyline());
            for (int k = 0; k < columnCount; ++k)
                row.AddVertex(tVertex<double>(k, r, 0.1 * k * r));
        }
        return rows;
    };
    tDoublePolylineCollection net;
    std::vector<double> ku, kv, pu, pv;
    // A cubic needs degree + 1 = 4 points in each direction. Here there are 2 rows; the next case
    // has 4 rows but only 3 points in each.
    EXPECT_FALSE(InterpolateSurfaceThroughRows(grid(2, 5), 3, 0, net, ku, kv, pu, pv));
    EXPECT_FALSE(InterpolateSurfaceThroughRows(grid(4, 3), 3, 0, net, ku, kv, pu, pv));
    tDoublePolylineCollection ragged = grid(4, 5);
    // The shortened row keeps 4 points, still enough for a cubic by itself, so the refusal comes
    // from the unequal lengths.
    ragged[2].vertices.pop_back();
    EXPECT_FALSE(InterpolateSurfaceThroughRows(ragged, 3, 0, net, ku, kv, pu, pv));
    // Three rows cannot carry a cubic across them: the column solves fail, and so does the surface.
    EXPECT_FALSE(InterpolateSurfaceThroughRows(grid(3, 5), 3, 0, net, ku, kv, pu, pv));
    // The same 3 rows are enough for degree 2, which needs 3 points.
    EXPECT_TRUE(InterpolateSurfaceThroughRows(grid(3, 5), 2, 0, net, ku, kv, pu, pv));
}

// Net of 3 by 2 control points with degree 1 both ways, so surface values follow from plain linear
// interpolation. Point (i, j) is (2i, 3j + i, ij); for example (2, 1) is (4, 5, 2).
class BilinearNet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(image.Allocate(3, 2, 0));
        for (unsigned j = 0; j < 2; ++j)
            for (unsigned i = 0; i < 3; ++i)
            {
                double* p = image.GetPixel(i, j);
                p[0] = i * 2.0;
                p[1] = j * 3.0 + i;
                p[2] = i * j * 1.0;
            }
    }
    cPointImage image;
    // The knot count must be points + degree + 1: 3 + 1 + 1 = 5 along u and 2 + 1 + 1 = 4 along v.
    const std::vector<double> knotsU{0, 0, 0.5, 1, 1};
    const std::vector<double> knotsV{0, 0, 1, 1};
};

TEST_F(BilinearNet, CornersAreControlPointsAndDerivativesAreScaledDifferences)
{
    struct Corner
    {
        double u, v;
        unsigned i, j;
    };
    for (const Corner& c : {Corner{0, 0, 0, 0}, Corner{1, 0, 2, 0}, Corner{0, 1, 0, 1}, Corner{1, 1, 2, 1}})
    {
        tVector3d s;
        EvaluateSurfacePoint(s, 1, 1, knotsU, knotsV, image, c.u, c.v);
        const double* p = image.GetPixel(c.i, c.j);
        ExpectNear(s, tVector3d(p[0], p[1], p[2]), 0.0);
    }
    tVector3d dv, du;
    // The v derivative comes first in the argument list. u = 0.75 lies halfway between columns 1
    // and 2, whose v differences are (0, 3, 1) and (0, 3, 2), hence the 1.5 expected in dv.z.
    ASSERT_TRUE(EvaluateSurfaceDerivatives(1, 1, knotsU, knotsV, image, 0.75, 0.0, dv, du));
    // Along u the second span has width 0.5; along v the only span has width 1.
    const double* p1 = image.GetPixel(1, 0);
    const double* p2 = image.GetPixel(2, 0);
    ExpectNear(du, tVector3d((p2[0] - p1[0]) / 0.5, (p2[1] - p1[1]) / 0.5, (p2[2] - p1[2]) / 0.5), 1e-12);
    ExpectNear(dv, tVector3d(0.0, 3.0, 1.5), 1e-12);

    // Four knots do not fit three columns of degree 1. The point starts at (7, 7, 7), so the zeros
    // expected below show that the evaluator writes its result even when it rejects the knots.
    std::vector<double> wrongKnots{0, 0, 1, 1};
    tVector3d s(7, 7, 7);
    EvaluateSurfacePoint(s, 1, 1, wrongKnots, knotsV, image, 0.5, 0.5);
    ExpectNear(s, tVector3d(0, 0, 0), 0.0);
    EXPECT_FALSE(EvaluateSurfaceDerivatives(1, 1, wrongKnots, knotsV, image, 0.5, 0.5, dv, du));
}

TEST(BSplineSurface, NormalOfAPlanarCubicNetIsPerpendicularEverywhere)
{
    cPointImage image;
    ASSERT_TRUE(image.Allocate(5, 4, 0));
    const tVector3d normal = tVector3d(1, 2, 2) * (1.0 / 3.0);
    const tVector3d a(2, -1, 0), b(0, 1, -1); // both perpendicular to the normal
    for (unsigned j = 0; j < 4; ++j)
        for (unsigned i = 0; i < 5; ++i)
        {
            // Any combination of a and b stays in the plane through the origin. The squared terms
            // space the points unevenly, so the derivatives vary while the normal must not.
            const tVector3d p = a * (i + 0.3 * j * j) + b * (j + 0.1 * i * i);
            double* q = image.GetPixel(i, j);
            q[0] = p.x;
            q[1] = p.y;
            q[2] = p.z;
        }
    const std::vector<double> knotsU{0, 0, 0, 0, 0.4, 1, 1, 1, 1}, knotsV{0, 0, 0, 0, 1, 1, 1, 1};
    // Steps of 0.125 and 0.25 are exact in binary, so both loops reach 1.0 itself and cover the
    // closing edges of the patch.
    for (double u = 0.0; u <= 1.0; u += 0.125)
        for (double v = 0.0; v <= 1.0; v += 0.25)
        {
            tVector3d dv, du;
            ASSERT_TRUE(EvaluateSurfaceDerivatives(3, 3, knotsU, knotsV, image, u, v, dv, du));
            tVector3d n = CrossProduct(du, dv);
            n = n * (1.0 / n.Length());
            // The absolute value accepts a normal on either side of the plane. Parallel or zero
            // derivatives would turn n into NaN and fail the comparison.
            EXPECT_NEAR(std::fabs(n.Dot(normal)), 1.0, 1e-12) << u << " " << v;
        }
}
} // namespace
