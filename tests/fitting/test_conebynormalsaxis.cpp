// The cone about its normals' axis: the start for arcs of narrow cones, whose positions' own fit
// runs off towards a cylinder, under a scan's noise on the positions and on the normals.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>

#include "fitting/conebynormalsaxis.h"
#include "fitting/shapedistances.h"

namespace
{

constexpr double kDegree = std::numbers::pi / 180.0;

// A band of the cone about +z with its apex at `apex`, from radius 8 over 10 mm of its surface and
// `arc` radians round it at 0.5 spacing; positions moved along the normal by Gaussian noise of
// `noise`, normals turned by Gaussian noise of `normalNoise` radians across them (as a noisy
// scan's vertex normals).
void FillBand(cFitContainer& points, const tVector3d& apex, double halfAngle, double arc, double noise,
              double normalNoise, unsigned seed)
{
    std::mt19937_64 random(seed);
    std::normal_distribution<double> gaussian(0.0, 1.0);
    const tCone<double> truth(apex, tVector3d(0, 0, 1), halfAngle, 0, 0);
    const double near = 8 / std::sin(halfAngle);
    const int columns = int(std::ceil(arc * 9 / 0.5)), rows = 20;
    for (int column = 0; column <= columns; ++column)
        for (int row = 0; row <= rows; ++row)
        {
            const double angle = arc * double(column) / columns, slant = near + 0.5 * row;
            const tVector3d p =
                apex + tVector3d(slant * std::sin(halfAngle) * std::cos(angle),
                                 slant * std::sin(halfAngle) * std::sin(angle), slant * std::cos(halfAngle));
            const tVector3d n = ConeNormalAt(truth, p);
            tVector3d t1 = CrossProduct(n, GetLeastAlignedAxisVector(n));
            t1.Normalize();
            const tVector3d t2 = CrossProduct(n, t1);
            const tVector3d q = p + n * (noise * gaussian(random));
            tVector3d m = n + t1 * (normalNoise * gaussian(random)) + t2 * (normalNoise * gaussian(random));
            m.Normalize();
            points.AddPoint(q.x, q.y, q.z, m.x, m.y, m.z);
        }
}

double Tilt(const tCone<double>& cone) { return std::acos(std::min(1.0, std::fabs(cone.direction.z))); }

TEST(ConeAboutNormalsAxis, ArcsOfNarrowAndWideConesComeBackToTheirCone)
{
    // Quarters and halves of cones from 10 to 75 degrees, 0.05 mm of noise and 0.1 radian on the
    // normals, apex off the origin: the axis within a few tenths of a degree (the standard error of
    // a quarter is about 0.4 degree), the apex's place across the axis within a fraction of a mm.
    struct stCase
    {
        double degrees, arc;
    };
    const tVector3d apex(1.5, -2, 3);
    for (const stCase c :
         {stCase{10, 0.25}, stCase{15, 0.25}, stCase{20, 0.25}, stCase{15, 0.5}, stCase{45, 0.25}, stCase{75, 0.5}})
    {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees, " << c.arc << " turn");
        cFitContainer points;
        FillBand(points, apex, c.degrees * kDegree, 2 * std::numbers::pi * c.arc, 0.05, 0.1, 7);
        tCone<double> cone;
        ASSERT_TRUE(ConeAboutNormalsAxis(points, cone));
        EXPECT_LT(Tilt(cone), 1.0 * kDegree);
        EXPECT_NEAR(cone.halfAngle / kDegree, c.degrees, 1.0);
        EXPECT_GT(cone.direction.z, 0);
        const tVector3d offAxis = cone.apex - apex - cone.direction * (cone.apex - apex).Dot(cone.direction);
        EXPECT_LT(offAxis.Length(), 0.5);
        // The cone lies on the points: their RMS distance is the noise's.
        double squares = 0;
        for (const tFitPoint& point : points.GetPoints())
            squares += DistanceToCone(cone, point.position) * DistanceToCone(cone, point.position);
        EXPECT_LT(std::sqrt(squares / double(points.GetSize())), 0.06);
    }
}

TEST(ConeAboutNormalsAxis, PointsThatHoldNoConeLeaveItUnchanged)
{
    const tCone<double> before(tVector3d(1, 2, 3), tVector3d(0, 0, 1), 0.3, 0, 0);
    const auto unchanged = [&](const cFitContainer& points) {
        tCone<double> cone = before;
        EXPECT_FALSE(ConeAboutNormalsAxis(points, cone));
        EXPECT_EQ(cone.apex.x, 1);
        EXPECT_EQ(cone.halfAngle, 0.3);
    };
    // Too few points, and points without normals.
    cFitContainer few;
    for (int i = 0; i < 5; ++i)
        few.AddPoint(i, 0, 0, 0, 0, 1);
    unchanged(few);
    cFitContainer bare;
    for (int i = 0; i < 100; ++i)
        bare.AddPoint(std::cos(i * 0.1), std::sin(i * 0.1), i * 0.01, 0, 0, 0);
    unchanged(bare);
    // A plane's points: their normals share one direction and their positions no cone about it.
    cFitContainer flat;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 20; ++j)
            flat.AddPoint(i, j, 0, 0, 0, 1);
    unchanged(flat);
}

} // namespace
