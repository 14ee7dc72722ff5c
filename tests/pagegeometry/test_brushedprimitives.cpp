// Extract Primitives on selections brushed across a face's edge: the selection holds the face and
// as many points of the face beside it, or more (a countersink and the hole's wall below it, a
// cylinder and its end plane, a dome and the flat around it), or only part of the face (a dab, an
// arc of a cone). The fit finds the face the brush was meant for, or refuses where the selection
// holds no such face, too little of it to fix it, or a face of another kind. Scans in metres, with
// seeded noise of 5 micrometres.

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/primitives/primitivefitting.h"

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

// Millimetres to the scans' metres.
tVector3d Mm(double x, double y, double z) { return tVector3d(x, y, z) * 0.001; }

// The true shape a brush was meant for, in millimetres: the sphere's centre, the cylinder's point
// on its axis or the cone's apex, the axis, and the radius or the cone's half angle in degrees.
struct stTruth
{
    enum eKind
    {
        Sphere,
        Cylinder,
        Cone
    } kind;
    tVector3d point, axis;
    double size;
};

double AxisAngle(const tVector3d& fitted, const tVector3d& truth)
{
    return std::acos(std::min(1.0, std::fabs(fitted.Dot(truth)) / fitted.Length() / truth.Length()));
}

double DistanceFromAxis(const tVector3d& point, const tVector3d& axisPoint, const tVector3d& axis)
{
    const tVector3d v = point - axisPoint;
    return (v - axis * v.Dot(axis)).Length();
}

// Fits the kind of the truth to the scan and checks the shape against it: the size within
// 0.02 mm (0.2 degree), the axis within half a degree, the centre, axis or apex within 0.05 mm.
void ExpectTrueShape(cMesh& mesh, const stTruth& truth)
{
    const tVector3d point = truth.point * 0.001;
    switch (truth.kind)
    {
    case stTruth::Sphere: {
        const std::unique_ptr<ZD_Sphere> sphere = FitSphereToSelection(mesh, kUnset);
        ASSERT_TRUE(sphere);
        EXPECT_NEAR(sphere->GetSphere().radius * 1000, truth.size, 0.02);
        EXPECT_NEAR((tVector3d(sphere->GetSphere().centre) - point).Length() * 1000, 0.0, 0.05);
        break;
    }
    case stTruth::Cylinder: {
        const std::unique_ptr<ZD_Cylinder> cylinder = FitCylinderToSelection(mesh, kUnset, kUnset, 1.1);
        ASSERT_TRUE(cylinder);
        const tCylinder<double>& fitted = cylinder->GetCylinder();
        EXPECT_NEAR(fitted.radius * 1000, truth.size, 0.02);
        EXPECT_LT(AxisAngle(fitted.direction, truth.axis), 0.5 * kDegree);
        EXPECT_LT(DistanceFromAxis(point, fitted.axisPoint, fitted.direction) * 1000, 0.05);
        break;
    }
    case stTruth::Cone: {
        eShapeFitFailure failure = eShapeFitFailure::None;
        const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(mesh, kUnset, kUnset, 1.0, &failure);
        ASSERT_TRUE(cone) << "failure " << int(failure);
        const tCone<double>& fitted = cone->GetCone();
        EXPECT_NEAR(fitted.halfAngle / kDegree, truth.size, 0.2);
        EXPECT_LT(AxisAngle(fitted.direction, truth.axis), 0.5 * kDegree);
        EXPECT_NEAR((tVector3d(fitted.apex) - point).Length() * 1000, 0.0, 0.05);
        break;
    }
    }
}

// The faces of a boss 12 mm round standing on the plane z = 30 mm and capped by a dome of 20 mm
// radius about (0, 0, 29), and of a 5 mm hole below a 45-degree countersink from radius 5 mm to
// 9 mm (apex at z = 21 mm) in that plane, as strips and patches a brush takes. A neighbour's
// `rows` rows run on away from the shape at a fixed spacing.
constexpr double kDomeRadius = 20, kDomeCentreZ = 29, kBossRadius = 12, kTop = 30;
const double kDomeEdge = std::asin(kBossRadius / kDomeRadius);

// A straight stroke over the dome, 3 mm wide, from one edge of it to the other.
tVector3d DomeStroke(double s, double t)
{
    const double u = (2 * s - 1) * kDomeEdge, y = 3 * (t - 0.5);
    const double across = std::sqrt(kDomeRadius * kDomeRadius - y * y);
    return Mm(across * std::sin(u), y, kDomeCentreZ + across * std::cos(u));
}

// Where the stroke runs on: down the boss's side, and onto the plane beyond the boss.
tSurface BossSideBelowStroke(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = 3 * (s - 0.5) / kBossRadius, top = kDomeCentreZ + kDomeRadius * std::cos(kDomeEdge);
        return Mm(kBossRadius * std::cos(a), kBossRadius * std::sin(a), top - 0.5 * rows * t);
    };
}

tSurface PlaneBesideStroke(unsigned rows)
{
    return [rows](double s, double t) { return Mm(kBossRadius + 0.5 * rows * t, 3 * (s - 0.5), kTop); };
}

// Three quarters round the boss's side, and the plane around its foot or the dome above it.
tVector3d BossSide(double s, double t)
{
    const double a = 1.5 * kPi * s;
    return Mm(kBossRadius * std::cos(a), kBossRadius * std::sin(a), kTop + 15 * t);
}

tSurface PlaneAroundBoss(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = 1.5 * kPi * s, r = kBossRadius + 0.3 * rows * t;
        return Mm(r * std::cos(a), r * std::sin(a), kTop);
    };
}

tSurface DomeAboveBoss(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = 1.5 * kPi * s, polar = kDomeEdge * (1 - t * std::min(1.0, rows / 50.0));
        return Mm(kDomeRadius * std::sin(polar) * std::cos(a), kDomeRadius * std::sin(polar) * std::sin(a),
                  kDomeCentreZ + kDomeRadius * std::cos(polar));
    };
}

// Half round the countersink and the hole's wall below it, and the plane around the rim.
tVector3d CountersinkHalf(double s, double t)
{
    const double a = kPi * s, r = 5 + 4 * t;
    return Mm(r * std::cos(a), r * std::sin(a), 21 + r);
}

tVector3d HoleWallHalf(double s, double t)
{
    const double a = kPi * s;
    return Mm(5 * std::cos(a), 5 * std::sin(a), 26 - 10 * t);
}

tSurface PlaneAroundRim(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = kPi * s, r = 9 + 0.3 * rows * t;
        return Mm(r * std::cos(a), r * std::sin(a), kTop);
    };
}

tSurface WallBelowCountersink(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = kPi * s;
        return Mm(5 * std::cos(a), 5 * std::sin(a), 26 - 0.4 * rows * t);
    };
}

tSurface CountersinkAboveWall(unsigned rows)
{
    return [rows](double s, double t) {
        const double a = kPi * s, r = 5 + 4 * t * std::min(1.0, rows / 24.0);
        return Mm(r * std::cos(a), r * std::sin(a), 21 + r);
    };
}

TEST(BrushedPrimitives, EachShapeIsFoundBesideAPlaneOrACurvedFaceOfHalfAsManyToTwiceItsPoints)
{
    struct stCase
    {
        const char* what;
        tSurface shape;
        std::function<tSurface(unsigned)> neighbour;
        stTruth truth;
    };
    const tVector3d up(0, 0, 1);
    const stTruth dome{stTruth::Sphere, tVector3d(0, 0, kDomeCentreZ), up, kDomeRadius};
    const stTruth boss{stTruth::Cylinder, tVector3d(0, 0, kTop), up, kBossRadius};
    const stTruth hole{stTruth::Cylinder, tVector3d(0, 0, 0), up, 5};
    const stTruth countersink{stTruth::Cone, tVector3d(0, 0, 21), up, 45};
    const stCase cases[] = {
        {"a stroke over the dome, onto the plane", DomeStroke, PlaneBesideStroke, dome},
        {"a stroke over the dome, down the boss", DomeStroke, BossSideBelowStroke, dome},
        {"the boss, with the plane at its foot", BossSide, PlaneAroundBoss, boss},
        {"the boss, with the dome on it", BossSide, DomeAboveBoss, boss},
        {"the hole's wall, with the countersink", HoleWallHalf, CountersinkAboveWall, hole},
        {"the countersink, with the plane around it", CountersinkHalf, PlaneAroundRim, countersink},
        {"the countersink, with the hole's wall", CountersinkHalf, WallBelowCountersink, countersink},
    };
    // The shape's 25 x 25 points beside 25 columns of 13, 25 and 51 rows.
    for (const stCase& c : cases)
        for (const unsigned rows : {12u, 24u, 50u})
        {
            SCOPED_TRACE(std::string(c.what) + ", rows " + std::to_string(rows));
            cBrushedScan scan;
            scan.Add(24, 24, c.shape).Add(24, rows, c.neighbour(rows));
            ExpectTrueShape(scan.Selected(), c.truth);
        }
}

TEST(BrushedPrimitives, ASelectionWithoutADominantShapeSaysSoAndOneWithTooFewPointsSaysThat)
{
    // A flat patch 20 mm square, and two such patches meeting at a right angle.
    const tSurface flat = [](double s, double t) { return Mm(20 * s, 20 * t, 0); };
    const tSurface wall = [](double s, double t) { return Mm(20 * s, 0, 20 * t); };
    cBrushedScan plane, edge;
    plane.Add(24, 24, flat);
    edge.Add(24, 24, flat).Add(24, 24, wall);
    for (cBrushedScan* scan : {&plane, &edge})
    {
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitCylinderToSelection(scan->Selected(), kUnset, kUnset, 1.1, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::NoDominantShape);
        failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitConeToSelection(scan->Selected(), kUnset, kUnset, 1.0, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::NoDominantShape);
        failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitSphereToSelection(scan->Selected(), kUnset, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::NoDominantShape);
    }
    cBrushedScan few;
    few.Add(1, 1, flat);
    eShapeFitFailure failure = eShapeFitFailure::None;
    EXPECT_FALSE(FitSphereToSelection(few.Selected(), kUnset, &failure));
    EXPECT_EQ(failure, eShapeFitFailure::TooFewPoints);
}

// A band of a cone of half angle `degrees` about the z axis, its apex at the origin, over the
// arc [from, to] (in turns) and the distances [near, far] from the apex along the surface, in
// millimetres.
tSurface ConeBand(double degrees, double from, double to, double near, double far)
{
    return [=](double s, double t) {
        const double a = 2 * kPi * (from + (to - from) * s), slant = near + (far - near) * t;
        const double r = slant * std::sin(degrees * kDegree), z = slant * std::cos(degrees * kDegree);
        return Mm(r * std::cos(a), r * std::sin(a), z);
    };
}

// The countersink of the table above over an arc (in turns), and the plane around it there.
tSurface CountersinkArc(double from, double to)
{
    return [=](double s, double t) {
        const double a = 2 * kPi * (from + (to - from) * s), r = 5 + 4 * t;
        return Mm(r * std::cos(a), r * std::sin(a), 21 + r);
    };
}

tSurface RimArc(double from, double to)
{
    return [=](double s, double t) {
        const double a = 2 * kPi * (from + (to - from) * s), r = 9 + 3 * t;
        return Mm(r * std::cos(a), r * std::sin(a), kTop);
    };
}

TEST(BrushedPrimitives, AConeOnPartOfItsCircumferenceIsFoundUprightBesideThePlaneAroundIt)
{
    struct stCase
    {
        const char* what;
        double from, to;
        unsigned across;
    };
    const stTruth countersink{stTruth::Cone, tVector3d(0, 0, 21), tVector3d(0, 0, 1), 45};
    for (const stCase& c : {stCase{"the left half", 0.25, 0.75, 48}, stCase{"the upper half", 0.0, 0.5, 48}})
    {
        SCOPED_TRACE(c.what);
        cBrushedScan scan;
        scan.Add(c.across, 12, CountersinkArc(c.from, c.to)).Add(c.across, 8, RimArc(c.from, c.to));
        ExpectTrueShape(scan.Selected(), countersink);
    }
    // A dab at the rim: upright within a degree, or refused.
    cBrushedScan dab;
    dab.Add(6, 6, CountersinkArc(0.0, 0.06)).Add(6, 4, RimArc(0.0, 0.06));
    if (const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(dab.Selected(), kUnset, kUnset, 1.0))
    {
        EXPECT_LT(AxisAngle(cone->GetCone().direction, tVector3d(0, 0, 1)), 1.0 * kDegree);
        EXPECT_NEAR(cone->GetCone().halfAngle / kDegree, 45, 1.0);
    }
}

TEST(BrushedPrimitives, ADabTooSmallToFixItsShapeIsRefusedAsTooFewPoints)
{
    // Patches of 6 x 6 cells about 0.4 mm wide, all on the shape: the dome of 20 mm, the boss's
    // side of 12 mm and the countersink.
    const tSurface dome = [](double s, double t) {
        const double polar = 0.15 + 0.12 * s, a = 0.12 * t;
        return Mm(kDomeRadius * std::sin(polar) * std::cos(a), kDomeRadius * std::sin(polar) * std::sin(a),
                  kDomeCentreZ + kDomeRadius * std::cos(polar));
    };
    const tSurface boss = [](double s, double t) {
        const double a = 0.2 * s;
        return Mm(kBossRadius * std::cos(a), kBossRadius * std::sin(a), kTop + 2.4 * t);
    };
    {
        cBrushedScan scan;
        scan.Add(6, 6, dome);
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitSphereToSelection(scan.Selected(), kUnset, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::TooFewPoints);
    }
    {
        cBrushedScan scan;
        scan.Add(6, 6, boss);
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitCylinderToSelection(scan.Selected(), kUnset, kUnset, 1.1, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::TooFewPoints);
    }
    {
        cBrushedScan scan;
        scan.Add(6, 6, CountersinkArc(0.0, 0.04));
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitConeToSelection(scan.Selected(), kUnset, kUnset, 1.0, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::TooFewPoints);
    }
}

TEST(BrushedPrimitives, PointsThatAnotherKindExplainsAreRefusedNamingItAndThatKindFitsThem)
{
    // A sphere asked on the countersink's full ring, a cylinder on a band of a 35-degree cone.
    {
        cBrushedScan scan;
        scan.Add(48, 12, CountersinkArc(0.0, 1.0));
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitSphereToSelection(scan.Selected(), kUnset, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::LooksLikeCone);
    }
    {
        cBrushedScan scan;
        scan.Add(24, 12, ConeBand(35, 0.1, 0.4, 8, 14));
        eShapeFitFailure failure = eShapeFitFailure::None;
        EXPECT_FALSE(FitCylinderToSelection(scan.Selected(), kUnset, kUnset, 1.1, &failure));
        EXPECT_EQ(failure, eShapeFitFailure::LooksLikeCone);
        // The cone itself is fitted.
        const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(scan.Selected(), kUnset, kUnset, 1.0, &failure);
        ASSERT_TRUE(cone) << "failure " << int(failure);
        EXPECT_NEAR(cone->GetCone().halfAngle / kDegree, 35, 0.2);
    }
}

TEST(BrushedPrimitives, ACylinderBesideAConeIsTheCylindersOwnOrNone)
{
    // A boss of 7 mm about (-11, 0) and, 4 mm from it, a 35-degree cone about (10, 0), each over
    // the arc that faces the other, in shares of about a half and of a tenth for the boss.
    const tSurface bossSide = [](double s, double t) {
        const double a = -0.6 + 1.2 * s;
        return Mm(-11 + 7 * std::cos(a), 7 * std::sin(a), 10 * t);
    };
    for (const unsigned bossRows : {12u, 2u})
    {
        SCOPED_TRACE(bossRows);
        cBrushedScan scan;
        scan.Add(24, bossRows, [&](double s, double t) { return bossSide(s, t * bossRows / 12.0); })
            .Add(24, 12, [](double s, double t) {
                const tVector3d p = ConeBand(35, 0.4, 0.6, 7, 14)(s, t);
                return p + Mm(10, 0, -7 * std::cos(35 * kDegree));
            });
        const std::unique_ptr<ZD_Cylinder> cylinder = FitCylinderToSelection(scan.Selected(), kUnset, kUnset, 1.1);
        if (!cylinder)
            continue;
        EXPECT_NEAR(cylinder->GetCylinder().radius * 1000, 7, 0.1);
        EXPECT_LT(AxisAngle(cylinder->GetCylinder().direction, tVector3d(0, 0, 1)), 0.5 * kDegree);
    }
}

// Keeps whether the position ever went back.
class cForwardProgress : public cProcProgressNull
{
public:
    void SetPosition(double position) override
    {
        m_bWentBack = m_bWentBack || position < m_Position;
        m_Position = position;
    }
    bool WentBack() const { return m_bWentBack; }

private:
    double m_Position = 0;
    bool m_bWentBack = false;
};

TEST(BrushedPrimitives, AStrokeFromABossOntoTheConeBesideItGivesTheBossesCylinder)
{
    // A narrow stroke 1.4 mm high at z = 4 mm over 70 degrees of a boss's wall (7 mm about (-11, 0))
    // and 40 degrees of the 35-degree cone beside it (about (10, 0), 10 mm round at its foot), each
    // on the side facing the other: a tilted cylinder lies on the cone's strip within the noise, and
    // the cone explains it better; the boss's cylinder is found once the cone's strip is set aside,
    // the percentage going on from where the first search left it.
    cBrushedScan scan;
    scan.Add(24, 14,
             [](double s, double t) {
                 const double a = -1.2 * s, z = 3.3 + 1.4 * t;
                 return Mm(-11 + 7 * std::cos(a), 7 * std::sin(a), z);
             })
        .Add(32, 14, [](double s, double t) {
            const double a = kPi + 0.7 * s, z = 3.3 + 1.4 * t, r = 10 - z * std::tan(35 * kDegree);
            return Mm(10 + r * std::cos(a), r * std::sin(a), z);
        });
    cForwardProgress progress;
    eShapeFitFailure failure = eShapeFitFailure::None;
    const std::unique_ptr<ZD_Cylinder> cylinder =
        FitCylinderToSelection(scan.Selected(), kUnset, kUnset, 1.1, &failure, &progress);
    EXPECT_FALSE(progress.WentBack());
    ASSERT_TRUE(cylinder) << int(failure);
    EXPECT_NEAR(cylinder->GetCylinder().radius * 1000, 7, 0.1);
    EXPECT_LT(AxisAngle(cylinder->GetCylinder().direction, tVector3d(0, 0, 1)), 0.5 * kDegree);
}

TEST(BrushedPrimitives, APlaneBrushedOverAnEdgeIsTheLargerFacesAndNoPlaneIsRefused)
{
    // The top z = 0 over 20 mm and the side x = 20 mm below its edge, 18 or 10 rows of it beside
    // the top's 24 x 24.
    const tSurface top = [](double s, double t) { return Mm(20 * s, 20 * t, 0); };
    for (const unsigned sideRows : {9u, 18u})
    {
        SCOPED_TRACE(sideRows);
        cBrushedScan scan;
        scan.Add(24, 24, top).Add(24, sideRows, [&](double s, double t) {
            return Mm(20, 20 * s, -0.8 * sideRows * t);
        });
        const std::unique_ptr<ZD_Plane> plane = FitPlaneToSelection(scan.Selected(), kUnset, tVector3d(0, 0, 0), 1.1);
        ASSERT_TRUE(plane);
        EXPECT_LT(AxisAngle(plane->GetPlane().normal, tVector3d(0, 0, 1)), 0.5 * kDegree);
    }
    cBrushedScan hemisphere;
    hemisphere.Add(24, 24, [](double s, double t) {
        const double polar = std::acos(1 - t), a = 2 * kPi * s;
        return Mm(5 * std::sin(polar) * std::cos(a), 5 * std::sin(polar) * std::sin(a), 5 * std::cos(polar));
    });
    eShapeFitFailure failure = eShapeFitFailure::None;
    EXPECT_FALSE(FitPlaneToSelection(hemisphere.Selected(), kUnset, tVector3d(0, 0, 0), 1.1, &failure));
    EXPECT_EQ(failure, eShapeFitFailure::NoDominantShape);
}

} // namespace
