// The fits of Extract Primitives on selections of small scan meshes in metres: which points go in,
// the frame of a constrained plane, the scale round trip of every length, and the refusals.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/primitives/primitivefitting.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{

constexpr double kPi = std::numbers::pi;
const tVector3d kUnset(FLT_MAX, FLT_MAX, FLT_MAX);
const tVector3d kOrigin(0, 0, 0);

// An (n + 1) x (n + 1) grid of surface(s, t) for s, t in [0, 1], two triangles per cell, every
// triangle selected.
void BuildSelectedPatch(cMesh& mesh, unsigned n, const std::function<tVector3d(double, double)>& surface)
{
    for (unsigned j = 0; j <= n; ++j)
        for (unsigned i = 0; i <= n; ++i)
        {
            const tVector3d p = surface(double(i) / n, double(j) / n);
            mesh.AddVertex(p.x, p.y, p.z, false, 0.0f);
        }
    meshtest::AddGridTriangles(mesh, 0, n, n);
    mesh.FinishMesh(true);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Select();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->Select();
}

// A square patch of side 0.02 centred on `centre`, turned by `tilt` about the x axis.
void BuildTiltedSquare(cMesh& mesh, double tilt, const tVector3d& centre)
{
    BuildSelectedPatch(mesh, 10, [&](double s, double t) {
        const double x = (s - 0.5) * 0.02, y = (t - 0.5) * 0.02;
        return centre + tVector3d(x, y * std::cos(tilt), y * std::sin(tilt));
    });
}

TEST(PrimitiveFitting, ACylinderOfFiveMillimetresIsFittedInMillimetresAndReturnedInMetres)
{
    // Every other ring lies 0.01 mm outside the radius and the others 0.01 mm inside: the fitted
    // radius stays 5 mm and the RMS is 0.01 mm, both handed back in metres.
    constexpr double radius = 0.005, ripple = 0.00001;
    cMesh mesh;
    // 24 rings: as many outside as inside.
    BuildSelectedPatch(mesh, 23, [&](double s, double t) {
        const unsigned ring = unsigned(std::lround(t * 23));
        const double r = radius + (ring % 2 ? ripple : -ripple);
        return tVector3d(r * std::cos(1.5 * kPi * s), r * std::sin(1.5 * kPi * s), 0.03 * t);
    });
    const std::unique_ptr<ZD_Cylinder> cylinder = FitCylinderToSelection(mesh, kUnset, kUnset, 1.1);
    ASSERT_TRUE(cylinder);
    const tCylinder<double>& fitted = cylinder->GetCylinder();
    EXPECT_NEAR(fitted.radius, radius, 1e-7);
    EXPECT_NEAR(cylinder->GetRMS(), ripple, 1e-6);
    EXPECT_NEAR(std::fabs(fitted.direction.z), 1.0, 1e-6);
    EXPECT_NEAR(fitted.axisPoint.x, 0.0, 3e-6);
    EXPECT_NEAR(fitted.axisPoint.y, 0.0, 3e-6);
    // The extent of 30 mm along the axis, lengthened by the enlargement.
    EXPECT_NEAR(fitted.length, 0.03 * 2.1, 1e-5);
}

TEST(PrimitiveFitting, TheShapeFitsTakeTheVertexSelectionThatTheTriangleSelectionIsTurnedInto)
{
    cMesh mesh;
    BuildSelectedPatch(mesh, 12, [](double s, double t) {
        return tVector3d(0.012 * std::cos(kPi * s), 0.012 * std::sin(kPi * s), 0.02 * t);
    });
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        mesh.GetVertex(i)->Deselect();
    EXPECT_FALSE(FitCylinderToSelection(mesh, kUnset, kUnset, 1.1));
    SelectCornersOfSelectedTriangles(mesh);
    const std::unique_ptr<ZD_Cylinder> cylinder = FitCylinderToSelection(mesh, kUnset, kUnset, 1.1);
    ASSERT_TRUE(cylinder);
    EXPECT_NEAR(cylinder->GetCylinder().radius, 0.012, 1e-7);
}

TEST(PrimitiveFitting, AConeKeepsItsAngleWhileItsLengthsAreScaledBack)
{
    constexpr double halfAngle = kPi / 6;
    cMesh mesh;
    BuildSelectedPatch(mesh, 24, [&](double s, double t) {
        const double along = 0.01 + 0.01 * t, r = along * std::tan(halfAngle);
        return tVector3d(r * std::cos(2 * kPi * s * 0.9), r * std::sin(2 * kPi * s * 0.9), along);
    });
    const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(mesh, kUnset, kUnset, 1.0);
    ASSERT_TRUE(cone);
    const tCone<double>& fitted = cone->GetCone();
    EXPECT_NEAR(fitted.halfAngle, halfAngle, 1e-4);
    EXPECT_NEAR(fitted.startOffset, 0.01, 1e-5);
    EXPECT_NEAR(tVector3d(fitted.apex).Length(), 0.0, 1e-5);
    EXPECT_LT(cone->GetRMS(), 1e-6);
}

// A 45-degree countersink into a 3 mm hole, brushed from the front: the brush also takes a strip
// of the hole's wall, seen edge-on. The stray points are left out and the cone comes back true.
TEST(PrimitiveFitting, StrayWallTrianglesDoNotTurnTheConeOfACountersink)
{
    constexpr double halfAngle = kPi / 4;
    cMesh mesh;
    const auto addPatch = [&](unsigned n, const std::function<tVector3d(double, double)>& surface) {
        const unsigned base = mesh.GetVertexCount();
        for (unsigned j = 0; j <= n; ++j)
            for (unsigned i = 0; i <= n; ++i)
            {
                const tVector3d p = surface(double(i) / n, double(j) / n);
                mesh.AddVertex(p.x, p.y, p.z, false, 0.0f);
            }
        meshtest::AddGridTriangles(mesh, base, n, n);
    };
    addPatch(24, [&](double s, double t) {
        const double along = 0.003 + 0.002 * t, r = along * std::tan(halfAngle), a = 2 * kPi * 0.95 * s;
        return tVector3d(r * std::cos(a), r * std::sin(a), along);
    });
    addPatch(6, [&](double s, double t) {
        const double a = kPi * (0.6 + 0.3 * s);
        return tVector3d(0.003 * std::cos(a), 0.003 * std::sin(a), 0.003 - 0.002 * t);
    });
    mesh.FinishMesh(true);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Select();
    SelectCornersOfSelectedTriangles(mesh);
    const std::unique_ptr<ZD_Cone> cone = FitConeToSelection(mesh, kUnset, kUnset, 1.0);
    ASSERT_TRUE(cone);
    const tCone<double>& fitted = cone->GetCone();
    EXPECT_NEAR(fitted.halfAngle, halfAngle, 0.5 * kPi / 180);
    EXPECT_GT(std::fabs(fitted.direction.z), std::cos(0.5 * kPi / 180));
    EXPECT_LT(cone->GetRMS(), 1e-5);
}

TEST(PrimitiveFitting, AConstrainedPlaneIsMadeParallelOrPerpendicularByTheTiltOfThePatch)
{
    struct stCase
    {
        double tiltDegrees;
        bool parallel;
    };
    const tVector3d referenceNormal(0, 0, 1), centre(0.01, -0.02, 0.05);
    for (const stCase& c : {stCase{30, true}, stCase{60, false}, stCase{-30, true}, stCase{150, true}})
    {
        SCOPED_TRACE(c.tiltDegrees);
        cMesh mesh;
        BuildTiltedSquare(mesh, c.tiltDegrees * kPi / 180, centre);
        const std::unique_ptr<ZD_Plane> plane = FitPlaneToSelection(mesh, referenceNormal, kOrigin, 1.1);
        ASSERT_TRUE(plane);
        const cPlane& fitted = plane->GetPlane();
        if (c.parallel)
        {
            // Parallel to the reference at the patch's mean height (within the fit's tolerance).
            EXPECT_NEAR(fitted.normal.z, 1.0, 1e-9);
            EXPECT_NEAR(fitted.SignedDistance(centre), 0.0, 1e-5);
        }
        else
        {
            EXPECT_NEAR(fitted.normal.Dot(referenceNormal), 0.0, 1e-9);
            EXPECT_NEAR(std::fabs(fitted.normal.y), 1.0, 1e-6);
            EXPECT_NEAR(fitted.SignedDistance(centre), 0.0, 1e-6);
        }
    }
}

TEST(PrimitiveFitting, AFreePlaneFacesUpwardsAndTakesTheCornersOfTheVisibleSelectedTrianglesOnly)
{
    cMesh mesh;
    BuildTiltedSquare(mesh, 0, tVector3d(0, 0, 0.01));
    mesh.FlipNormals(); // scan normals pointing down do not turn the plane
    mesh.ComputeVertexNormals(false);
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->Deselect();
    // Two selected triangles of the first cell, one selected but hidden triangle far away, and a
    // stray selected vertex: the fit takes the four corners of the cell.
    mesh.GetTriangle(0)->Select();
    mesh.GetTriangle(1)->Select();
    cMeshTriangle& hidden = *mesh.GetTriangle(mesh.GetTriangleCount() - 1);
    hidden.Select();
    hidden.flags |= cMeshTriangle::FlagHidden;
    mesh.GetVertex(60)->Select();

    const std::unique_ptr<ZD_Plane> plane = FitPlaneToSelection(mesh, kUnset, kOrigin, 0.0);
    ASSERT_TRUE(plane);
    const cPlane& fitted = plane->GetPlane();
    EXPECT_NEAR(fitted.normal.z, 1.0, 1e-9);
    EXPECT_NEAR(fitted.origin.z, 0.01, 1e-9);
    // The first cell is 2 mm square, centred at (-9, -9) mm.
    EXPECT_NEAR(fitted.origin.x, -0.009, 1e-7);
    EXPECT_NEAR(fitted.origin.y, -0.009, 1e-7);
    EXPECT_NEAR(fitted.width, 0.001, 1e-7);
    EXPECT_NEAR(fitted.height, 0.001, 1e-7);
    unsigned selected = 0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        selected += mesh.GetVertex(i)->IsSelected() ? 1 : 0;
    EXPECT_EQ(selected, 4u);
    EXPECT_FALSE(mesh.GetVertex(60)->IsSelected());
}

TEST(PrimitiveFitting, ThreePointsGiveAPlaneButNoCylinderConeOrSphere)
{
    cMesh mesh;
    mesh.AddVertex(0.0, 0.0, 0.0, false, 0.0f);
    mesh.AddVertex(0.01, 0.0, 0.0, false, 0.0f);
    mesh.AddVertex(0.0, 0.01, 0.001, false, 0.0f);
    mesh.AddTriangle(0u, 1u, 2u);
    mesh.FinishMesh(true);
    mesh.GetTriangle(0)->Select();
    EXPECT_TRUE(FitPlaneToSelection(mesh, kUnset, kOrigin, 1.1));
    // The plane fit selected the three corners; the other fits take them and refuse.
    EXPECT_FALSE(FitCylinderToSelection(mesh, kUnset, kUnset, 1.1));
    EXPECT_FALSE(FitConeToSelection(mesh, kUnset, kUnset, 1.0));
    EXPECT_FALSE(FitSphereToSelection(mesh, kUnset));
}

TEST(PrimitiveFitting, ASphereIsRefusedWhenItsCapIsTooFlatForItsRadius)
{
    struct stCase
    {
        double capAngle; // half-angle of the cap, radians
        bool accepted;
    };
    constexpr double radius = 0.05;
    // A cap of 0.01 rad spans about a fiftieth of the radius: more than 20 times smaller.
    for (const stCase& c : {stCase{0.8, true}, stCase{0.01, false}})
    {
        SCOPED_TRACE(c.capAngle);
        cMesh mesh;
        BuildSelectedPatch(mesh, 16, [&](double s, double t) {
            const double polar = c.capAngle * t, around = 2 * kPi * s * 0.95;
            return tVector3d(radius * std::sin(polar) * std::cos(around), radius * std::sin(polar) * std::sin(around),
                             radius * std::cos(polar));
        });
        const std::unique_ptr<ZD_Sphere> sphere = FitSphereToSelection(mesh, kUnset);
        ASSERT_EQ(bool(sphere), c.accepted);
        if (sphere)
        {
            EXPECT_NEAR(sphere->GetSphere().radius, radius, 1e-7);
            EXPECT_NEAR(tVector3d(sphere->GetSphere().centre).Length(), 0.0, 1e-7);
        }
    }
}

TEST(PrimitiveFitting, TheSymmetryPlaneWithoutAStartIsThePlaneOfTheSelectionWithoutRms)
{
    auto* mesh = new cMesh;
    BuildTiltedSquare(*mesh, 0.3, tVector3d(0, 0, 0.02));
    cMeshObject object(2);
    delete object.SetData(mesh);
    const std::unique_ptr<ZD_Plane> direct = FitPlaneToSelection(*mesh, kUnset, kOrigin, 1.1);
    const std::unique_ptr<ZD_Plane> symmetry = FitSymmetryPlane(object, 1.1, false, 2, nullptr, false, nullptr);
    ASSERT_TRUE(direct && symmetry);
    const cPlane &a = direct->GetPlane(), &b = symmetry->GetPlane();
    EXPECT_NEAR((tVector3d(a.normal) - tVector3d(b.normal)).Length(), 0.0, 1e-12);
    EXPECT_NEAR((tVector3d(a.origin) - tVector3d(b.origin)).Length(), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(a.width, b.width);
    EXPECT_DOUBLE_EQ(b.d, a.d);
    EXPECT_EQ(symmetry->GetRMS(), 0.0);
}

// Cancels at its first poll once the position reaches `cancelAt` percent (never above 100), and
// keeps whether the position ever went back.
class cCancellingProgress : public cProcProgressNull
{
public:
    explicit cCancellingProgress(double cancelAt) : m_CancelAt(cancelAt) {}
    void SetPosition(double position) override
    {
        m_bWentBack = m_bWentBack || position < m_Position;
        m_Position = position;
    }
    int Poll() override
    {
        m_bCancelled = m_bCancelled || m_Position >= m_CancelAt;
        return m_bCancelled ? PollCancelled : PollContinue;
    }
    bool IsCancelled() override { return m_bCancelled; }
    bool WentBack() const { return m_bWentBack; }
    double Position() const { return m_Position; }

private:
    double m_CancelAt, m_Position = 0;
    bool m_bCancelled = false, m_bWentBack = false;
};

TEST(PrimitiveFitting, EveryFitStopsAtWhicheverStageTheUserCancelsIn)
{
    // A 45-degree countersink band above its hole's wall, in metres: each kind runs through its
    // stages on it, its percentage never going back, and Cancel at any share of the work leaves no
    // shape and says so.
    cMesh mesh;
    BuildSelectedPatch(mesh, 60, [](double s, double t) {
        const double a = 2 * kPi * s, r = t < 0.4 ? 5 + 10 * t : 5, z = t < 0.4 ? r : 5 - 20 * (t - 0.4);
        return tVector3d(r * std::cos(a), r * std::sin(a), z) * 0.001;
    });
    const std::function<bool(IProcProgress*, eShapeFitFailure*)> fits[] = {
        [&](IProcProgress* p, eShapeFitFailure* f) {
            return FitPlaneToSelection(mesh, kUnset, kOrigin, 1.1, f, p) != nullptr;
        },
        [&](IProcProgress* p, eShapeFitFailure* f) {
            return FitCylinderToSelection(mesh, kUnset, kUnset, 1.1, f, p) != nullptr;
        },
        [&](IProcProgress* p, eShapeFitFailure* f) {
            return FitConeToSelection(mesh, kUnset, kUnset, 1.0, f, p) != nullptr;
        },
        [&](IProcProgress* p, eShapeFitFailure* f) { return FitSphereToSelection(mesh, kUnset, f, p) != nullptr; }};
    for (std::size_t kind = 0; kind < std::size(fits); ++kind)
    {
        SCOPED_TRACE("kind " + std::to_string(kind));
        cCancellingProgress running(101);
        eShapeFitFailure failure = eShapeFitFailure::Cancelled;
        fits[kind](&running, &failure);
        EXPECT_NE(failure, eShapeFitFailure::Cancelled);
        EXPECT_FALSE(running.WentBack());
        for (const double cancelAt : {0.0, 5.0, 15.0, 25.0, 50.0, 80.0, 95.0})
        {
            SCOPED_TRACE("cancelled at " + std::to_string(cancelAt));
            cCancellingProgress cancelling(cancelAt);
            EXPECT_FALSE(fits[kind](&cancelling, &failure));
            // A fit that refuses the selection before reaching the share has nothing to cancel.
            if (cancelling.IsCancelled())
                EXPECT_EQ(failure, eShapeFitFailure::Cancelled);
            else
                EXPECT_LT(cancelling.Position(), cancelAt);
        }
    }
}

} // namespace
