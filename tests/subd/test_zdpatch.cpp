#include <algorithm>
#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "scene/cmeshobject.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"
#include "subd/surfacefit/zdpatch.h"
#include "tests/support/meshbuilders.h"

namespace
{
// The height field of the scan below: a cubic in x and y, 10 % of the patch's size high.
double Height(double x, double y) { return 0.01 * (x * x * x / 0.01 - 2.0 * x * y + 0.5 * y); }

// An n x n vertex grid over [0, 0.1]^2 (a 100 mm scan in metres) on the height field; the
// triangles whose corners all lie in the selection box are selected, and their corners get the
// selected flag as the page sets it.
void BuildScan(cMeshObject& object, unsigned n, double selectBelowX = 1.0)
{
    cMesh& mesh = *object.GetMesh();
    for (unsigned j = 0; j < n; ++j)
        for (unsigned i = 0; i < n; ++i)
        {
            const double x = 0.1 * i / (n - 1), y = 0.1 * j / (n - 1);
            mesh.AddVertex(x, y, Height(x, y), false, 0.0f);
        }
    meshtest::AddGridTriangles(mesh, 0, n - 1, n - 1);
    mesh.FinishMesh(true);
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
    {
        cMeshTriangle& triangle = *mesh.GetTriangle(t);
        if (triangle.corners[0]->x > selectBelowX || triangle.corners[1]->x > selectBelowX ||
            triangle.corners[2]->x > selectBelowX)
            continue;
        triangle.Select();
        for (tVertex<float>* corner : triangle.corners)
            corner->Select();
    }
    object.InvalidateStatus();
}

// The page's steps 2 to 5 with Fit Surface's defaults.
bool RunFit(ZD_Patch& patch, cMeshObject& object, approximatesurface::cBSplineSurfaceEvaluator& surfacer,
            bool fitBoundaries = false)
{
    patch.scale = 1000.0f;
    if (!patch.FitBasePlane(&object))
        return false;
    patch.CreateApproximation(2);
    return patch.FitSurface(&object, &surfacer, fitBoundaries, nullptr);
}

unsigned FitPointCount(const approximatesurface::cBSplineSurfaceEvaluator& surfacer)
{
    return surfacer.GetCreateCount() ? surfacer.GetEvaluateCount() / surfacer.GetCreateCount() : 0;
}
} // namespace

TEST(ZDPatch, NewPatchShowsNothingAndAnswersItsIdentifiers)
{
    ZD_Patch patch;
    tAlignedBBox<float> box(tVector3f(0, 0, 0), tVector3f(1, 1, 1));
    patch.GetBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(patch.DistanceToPoint(tVector3d(5, 5, 5), 1.0), 0.0);
    EXPECT_EQ(patch.EnsureDisplay(), nullptr);
    EXPECT_EQ(patch.countU, 5u);
    EXPECT_EQ(patch.countV, 5u);
    EXPECT_EQ(patch.expandPercent, 20);
    EXPECT_EQ(patch.smoothness, 0);
    EXPECT_EQ(patch.orientation, 0);
    EXPECT_FALSE(patch.IsBasePlaneValid());
    EXPECT_TRUE(patch.surface.m_knotsU.empty());

    IBase* base = static_cast<IBase*>(&patch);
    EXPECT_EQ(base->Query(ZD_Patch::ClassId), &patch);
    EXPECT_EQ(base->Query(ZD_Surface::ClassId), &patch);
    EXPECT_EQ(base->Query(IBase::ClassId), base);
    EXPECT_EQ(base->Query(cMesh::ClassId), nullptr);
}

TEST(ZDPatch, ApproximationFollowsTheSettings)
{
    struct stCase
    {
        std::uint32_t countU, countV;
        std::int32_t smoothness;
        unsigned orderU, orderV;
        double lambda;
    };
    for (const stCase& c : {stCase{3, 7, 0, 3, 4, 0.01}, stCase{10, 10, 5, 4, 4, 0.5}, stCase{6, 4, 1, 4, 4, 0.108}})
    {
        ZD_Patch patch;
        patch.countU = c.countU;
        patch.countV = c.countV;
        patch.smoothness = c.smoothness;
        patch.CreateApproximation(2);
        const approximatesurface::cApproximateSurface* fit = patch.GetApproximation();
        ASSERT_NE(fit, nullptr);
        EXPECT_EQ(fit->GetOrderU(), c.orderU);
        EXPECT_EQ(fit->GetOrderV(), c.orderV);
        EXPECT_NEAR(fit->GetLambda(), c.lambda, 1e-15);
        EXPECT_TRUE(fit->IsSmoothing());
    }
}

TEST(ZDPatch, BasePlaneOfAFixedOrientation)
{
    // Selected points spanning x 0 to 10 and z 0 to 4 in scaled units, with some spread in y.
    cMeshObject object(2);
    cMesh& mesh = *object.GetMesh();
    const float points[][3] = {{0, 0, 0}, {0.01f, 0.001f, 0}, {0, 0.002f, 0.004f}, {0.01f, 0.003f, 0.004f}};
    for (const auto& p : points)
        mesh.AddVertex(p[0], p[1], p[2], false, 0.0f);
    mesh.AddTriangle(0u, 1u, 3u);
    mesh.AddTriangle(0u, 3u, 2u);
    mesh.FinishMesh(true);
    for (unsigned t = 0; t < 2; ++t)
        mesh.GetTriangle(t)->Select();
    for (unsigned v = 0; v < 4; ++v)
        mesh.GetVertex(v)->Select();
    object.InvalidateStatus();

    ZD_Patch patch;
    patch.scale = 1000.0f;
    patch.orientation = ZD_Patch::TopPlaneXZ;
    ASSERT_TRUE(patch.FitBasePlane(&object));
    const double f = 1.0f / 1000.0f, e = 1.2;
    EXPECT_EQ(patch.basePlane.GetNormal(), tVector3d(0, -1, 0));
    EXPECT_EQ(patch.basePlane.GetXDirection(), tVector3d(1, 0, 0));
    EXPECT_NEAR(patch.basePlane.GetWidth(), 5.0 * f * e, 1e-9);
    EXPECT_NEAR(patch.basePlane.GetHeight(), 2.0 * f * e, 1e-9);
    EXPECT_NEAR(patch.basePlane.GetOrigin().x, 0.005, 1e-9);
    EXPECT_NEAR(patch.basePlane.GetOrigin().z, 0.002, 1e-9);

    // Two selected vertices are too few: the plane goes back to zero and the fit refuses.
    mesh.GetVertex(2)->Deselect();
    mesh.GetVertex(3)->Deselect();
    EXPECT_FALSE(patch.FitBasePlane(&object));
    EXPECT_FALSE(patch.IsBasePlaneValid());
    approximatesurface::cBSplineSurfaceEvaluator surfacer;
    patch.CreateApproximation(2);
    EXPECT_FALSE(patch.FitSurface(&object, &surfacer, false, nullptr));
    EXPECT_FALSE(surfacer.HasResult());
}

TEST(ZDPatch, FitsTheSelectionWithinOnePercentWithTheDefaults)
{
    cMeshObject object(2);
    BuildScan(object, 41);
    ZD_Patch patch;
    approximatesurface::cBSplineSurfaceEvaluator surfacer;
    ASSERT_TRUE(RunFit(patch, object, surfacer));
    ASSERT_TRUE(surfacer.HasResult());
    EXPECT_EQ(patch.GetApproximation(), nullptr);
    EXPECT_EQ(patch.GetFitStatus(), approximatesurface::eFitStatus::Succeeded);

    // Every scan vertex lies within 1 % of the patch's size (0.1) of the fitted surface.
    cMesh& mesh = *object.GetMesh();
    double worst = 0.0;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        worst = std::max(worst, surfacer.ProjectOntoResult(tVector3d(v.GetPosition()) * 1000.0) / 1000.0);
        EXPECT_FALSE(v.IsMarked());
    }
    EXPECT_LT(worst, 0.001);
    for (unsigned t = 0; t < mesh.GetTriangleCount(); ++t)
        EXPECT_EQ((mesh.GetTriangle(t)->flags & cMeshTriangle::FlagMark) != 0, mesh.GetTriangle(t)->IsSelected());
}

TEST(ZDPatch, ManyPointsAreThinnedAndTheSelectionsBorderJoinsThem)
{
    // 160 x 160 = 25600 vertices, about 12800 of them selected (x below 0.05).
    cMeshObject object(2);
    BuildScan(object, 160, 0.05);
    ZD_Patch patch;
    approximatesurface::cBSplineSurfaceEvaluator thinned;
    ASSERT_TRUE(RunFit(patch, object, thinned));
    const unsigned sampled = FitPointCount(thinned);
    EXPECT_GT(sampled, 5000u);
    EXPECT_LE(sampled, 12800u);

    ZD_Patch withBorder;
    approximatesurface::cBSplineSurfaceEvaluator bordered;
    ASSERT_TRUE(RunFit(withBorder, object, bordered, true));
    // The selection's open edges: the three sides of the scan it reaches (160 vertices at x = 0,
    // 80 at each of y = 0 and y = 0.1), not the far side x = 0.1 and the rest of the scan's border
    // (another 320 vertices, none of them sampled).
    const unsigned added = FitPointCount(bordered) - sampled;
    EXPECT_GT(added, 0u);
    EXPECT_LE(added, 318u);
}
