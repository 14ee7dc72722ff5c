// The symmetry plane finder on a part that is its own mirror image across x = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "fitting/evaluation/csymmetryplanefinder.h"
#include "scene/cmeshobject.h"
#include "tests/support/meshbuilders.h"

namespace
{
// A deformed sphere (radius about 0.1, model units of metres) whose shape depends on x only
// through x^2: its one mirror plane is x = 0; no other plane through the centre mirrors it.
void BuildMirroredPart(cMesh& mesh)
{
    meshtest::BuildSphere(mesh, 90, 180);
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        tVertex<float>& v = *mesh.GetVertex(i);
        const double r = 0.1 * (1.0 + 0.08 * std::sin(3 * v.y + 1) * std::cos(2 * v.z) + 0.2 * v.x * v.x + 0.1 * v.z);
        v.x = float(v.x * r * 1.3);
        v.y = float(v.y * r);
        v.z = float(v.z * r * 0.8);
    }
    mesh.FinishMesh(true);
}

class SymmetryPlaneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* mesh = new cMesh;
        BuildMirroredPart(*mesh);
        delete object.SetData(mesh);
        // Start 5 degrees off about the z axis and 4 mm off along the normal.
        const double off = 5.0 * std::numbers::pi / 180.0;
        start.Set(tVector3d(0.004, 0.01, 0), tVector3d(std::cos(off), std::sin(off), 0), tVector3d(0, 0, 1), 0.05,
                  0.05);
    }
    double AngleToTrueNormal(const cPlane& p) const
    {
        return std::acos(std::fabs(p.GetNormal().x)) * 180.0 / std::numbers::pi;
    }
    cMeshObject object{2};
    cPlane start;
    cProcProgressNull progress;
};
} // namespace

TEST_F(SymmetryPlaneTest, RecoversTheMirrorPlaneFromFiveDegreesOff)
{
    cSymmetryPlaneFinder finder(start, &object);
    cPlane found;
    finder.Find(found, cSymmetryPlaneFinder::DefaultMaxPoints, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale, 4,
                false, progress);
    ASSERT_TRUE(finder.IsSucceeded());
    EXPECT_LT(AngleToTrueNormal(found), 0.05);
    EXPECT_NEAR(found.GetOrigin().x, 0.0, 1e-4);
    // The start origin is projected onto the plane; the extents stay.
    EXPECT_NEAR(found.GetOrigin().y, 0.01, 1e-3);
    EXPECT_EQ(found.GetWidth(), 0.05);
}

TEST_F(SymmetryPlaneTest, OffsetOnlyKeepsTheNormal)
{
    cSymmetryPlaneFinder finder(start, &object);
    finder.SetOffsetOnly(true);
    cPlane found;
    finder.Find(found, 2000, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale, 2, false, progress);
    ASSERT_TRUE(finder.IsSucceeded());
    EXPECT_NEAR(found.GetNormal().x, start.GetNormal().x, 1e-12);
    EXPECT_NEAR(found.GetNormal().y, start.GetNormal().y, 1e-12);
    // Along the tilted normal the best offset brings the plane near the centre.
    EXPECT_LT(std::fabs(start.SignedDistance(tVector3d(0, 0, 0)) - found.SignedDistance(tVector3d(0, 0, 0))), 0.005);
    EXPECT_LT(std::fabs(found.SignedDistance(tVector3d(0, 0, 0))), 0.002);
}

TEST_F(SymmetryPlaneTest, HiddenTrianglesAreRestoredAndFewSamplesStillScore)
{
    cMesh& mesh = *object.GetMesh();
    unsigned hidden = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); i += 7, ++hidden)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    cSymmetryPlaneFinder finder(start, &object);
    cPlane found;
    finder.Find(found, 3, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale, 8, false, progress);
    // The octree level nearest three cells may hold a single one.
    EXPECT_GE(finder.GetSampleCount(), 1u);
    EXPECT_LE(finder.GetSampleCount(), 3u);
    EXPECT_LT(finder.GetBestScore(), FLT_MAX);
    unsigned stillHidden = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        stillHidden += mesh.GetTriangle(i)->IsHidden();
    EXPECT_EQ(stillHidden, hidden);
}

TEST_F(SymmetryPlaneTest, CancelReturnsTheStartPlane)
{
    cSymmetryPlaneFinder finder(start, &object);
    cPlane found;
    finder.RequestCancel();
    finder.Find(found, 500, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale, 2, false, progress);
    EXPECT_FALSE(finder.IsSucceeded());
    EXPECT_EQ(found.GetNormal().x, start.GetNormal().x);
    EXPECT_EQ(found.GetOrigin().x, start.GetOrigin().x);
}

TEST_F(SymmetryPlaneTest, NothingToScoreIsNoSuccess)
{
    // Every triangle hidden: no vertex is sampled and no plane can be scored.
    cMesh& mesh = *object.GetMesh();
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagHidden;
    cSymmetryPlaneFinder finder(start, &object);
    cPlane found;
    finder.Find(found, 500, FLT_MAX, cSymmetryPlaneFinder::DefaultDistanceScale, 2, false, progress);
    EXPECT_EQ(finder.GetBestScore(), FLT_MAX);
    EXPECT_FALSE(finder.IsSucceeded());
    EXPECT_EQ(found.GetNormal().x, start.GetNormal().x);
    EXPECT_EQ(found.GetOrigin().x, start.GetOrigin().x);
}
