// Extract Primitives on selections brushed across a face's edge: the selection holds the face and
// as many points of the face beside it, or more (a countersink and the hole's wall below it, a
// cylinder and its end plane, a dome and the flat around it). The fit finds the face the brush
// was meant for, or refuses where the selection holds no such face. Scans in metres, with seeded
// noise of 5 micrometres.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>

#include "appkernel/core/mesh/cmesh.h"
#include "zdforsw/swdocument/primitivefitting.h"

namespace
{

constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;
constexpr double kNoise = 0.000005;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);

using tSurface = std::function<tVector3d(double, double)>;

// A selected scan of patches: each an (across + 1) x (down + 1) grid of surface(s, t) for s, t in
// [0, 1], two triangles a cell, every corner moved by the noise.
class cBrushedScan
{
public:
    cBrushedScan& Add(unsigned across, unsigned down, const tSurface& surface)
    {
        const unsigned base = m_Mesh.GetVertexCount();
        std::normal_distribution<double> noise(0.0, kNoise);
        for (unsigned j = 0; j <= down; ++j)
            for (unsigned i = 0; i <= across; ++i)
            {
                const tVector3d p = surface(double(i) / across, double(j) / down);
                m_Mesh.AddVertex(p.x + noise(m_Random), p.y + noise(m_Random), p.z + noise(m_Random), false, 0.0f);
            }
        for (unsigned j = 0; j < down; ++j)
            for (unsigned i = 0; i < across; ++i)
            {
                const unsigned a = base + j * (across + 1) + i, b = a + 1, c = a + across + 2, d = a + across + 1;
                m_Mesh.AddTriangle(a, b, c);
                m_Mesh.AddTriangle(a, c, d);
            }
        return *this;
    }
    cMesh& Selected()
    {
        m_Mesh.FinishMesh(true);
        for (unsigned i = 0; i < m_Mesh.GetTriangleCount(); ++i)
            m_Mesh.GetTriangle(i)->Select();
        SelectCornersOfSelectedTriangles(m_Mesh);
        return m_Mesh;
    }

private:
    cMesh m_Mesh;
    std::mt19937_64 m_Random{7};
};

// The 45-degree countersink of a 3 mm hole about the z axis, its apex at the origin, from the
// hole's edge (z = 3 mm) up to the rim (z = 5 mm): 25 x 25 points.
tVector3d Countersink(double s, double t)
{
    const double along = 0.003 + 0.002 * t, a = 2 * kPi * s;
    return tVector3d(along * std::cos(a), along * std::sin(a), along);
}

// The hole's wall below it, `depth` deep.
tSurface HoleWall(double depth)
{
    return [depth](double s, double t) {
        const double a = 2 * kPi * s;
        return tVector3d(0.003 * std::cos(a), 0.003 * std::sin(a), 0.003 - depth * t);
    };
}

bool IsUpright(const tVector3d& direction) { return std::fabs(direction.z) > std::cos(0.5 * kDegree); }

TEST(BrushedPrimitives, ACountersinkIsFoundBesideAnyShareOfTheHolesWall)
{
    struct stCase
    {
        const char* share;
        unsigned wallRows;
    };
    // The wall's 25 columns of points a row: 12, 24 and 50 rows give half, as many and twice the
    // cone's 625 points.
    for (const stCase& c : {stCase{"0.5x", 12}, stCase{"1x", 24}, stCase{"2x", 50}})
    {
        SCOPED_TRACE(c.share);
        cBrushedScan scan;
        scan.Add(24, 24, Countersink).Add(24, c.wallRows, HoleWall(0.0002 * c.wallRows));
        const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(scan.Selected(), kUnset, kUnset, 1.0);
        ASSERT_TRUE(cone);
        const tCone<double>& fitted = cone->GetCone();
        EXPECT_NEAR(fitted.halfAngle, 45 * kDegree, 0.5 * kDegree);
        EXPECT_TRUE(IsUpright(fitted.direction));
        EXPECT_NEAR(tVector3d(fitted.apex).Length(), 0.0, 0.00005);
    }
}

TEST(BrushedPrimitives, ACylinderAndASphereAreFoundBesideAPlaneOfAsManyOrTwiceTheirPoints)
{
    constexpr double radius = 0.005;
    for (const unsigned planeRows : {24u, 50u})
    {
        SCOPED_TRACE(planeRows);
        {
            // Three quarters of a boss 5 mm round and 5 mm high, standing on the plane z = 0
            // around it (out to 4 mm beyond its side).
            cBrushedScan scan;
            scan.Add(24, 24,
                     [&](double s, double t) {
                         const double a = 1.5 * kPi * s;
                         return tVector3d(radius * std::cos(a), radius * std::sin(a), 0.005 * t);
                     })
                .Add(24, planeRows, [&](double s, double t) {
                    const double a = 1.5 * kPi * s, r = radius + 0.004 * t;
                    return tVector3d(r * std::cos(a), r * std::sin(a), 0.0);
                });
            const std::unique_ptr<ZD_Cylinder> cylinder = FitCylinderToSelection(scan.Selected(), kUnset, kUnset, 1.1);
            ASSERT_TRUE(cylinder);
            EXPECT_NEAR(cylinder->GetCylinder().radius, radius, 0.00001);
            EXPECT_TRUE(IsUpright(cylinder->GetCylinder().direction));
        }
        {
            // A dome of 5 mm radius, 60 degrees about the pole, rising from the flat it stands on.
            const double rim = radius * std::sin(60 * kDegree), base = radius * std::cos(60 * kDegree);
            cBrushedScan scan;
            scan.Add(24, 24,
                     [&](double s, double t) {
                         const double polar = 60 * kDegree * t, a = 2 * kPi * s;
                         return tVector3d(radius * std::sin(polar) * std::cos(a),
                                          radius * std::sin(polar) * std::sin(a), radius * std::cos(polar));
                     })
                .Add(24, planeRows, [&](double s, double t) {
                    const double a = 2 * kPi * s, r = rim + 0.004 * t;
                    return tVector3d(r * std::cos(a), r * std::sin(a), base);
                });
            const std::unique_ptr<ZD_Sphere> sphere = FitSphereToSelection(scan.Selected(), kUnset);
            ASSERT_TRUE(sphere);
            EXPECT_NEAR(sphere->GetSphere().radius, radius, 0.00001);
            EXPECT_NEAR(tVector3d(sphere->GetSphere().centre).Length(), 0.0, 0.00001);
        }
    }
}

TEST(BrushedPrimitives, NoConeIsFittedWhereNoConeHoldsMostOfTheSelection)
{
    struct stCase
    {
        const char* what;
        tSurface surface;
    };
    const stCase cases[] = {{"the hole's wall alone", HoleWall(0.005)},
                            {"a hemisphere", [](double s, double t) {
                                 // Rows evenly in height: evenly over the sphere's area. (A flatter cap is close
                                 // enough to a cone for one to hold most of it.)
                                 const double polar = std::acos(1 - t), a = 2 * kPi * s;
                                 return tVector3d(0.005 * std::sin(polar) * std::cos(a),
                                                  0.005 * std::sin(polar) * std::sin(a), 0.005 * std::cos(polar));
                             }}};
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cBrushedScan scan;
        scan.Add(24, 24, c.surface);
        EXPECT_FALSE(FitConeToSelection(scan.Selected(), kUnset, kUnset, 1.0));
    }
}

} // namespace
