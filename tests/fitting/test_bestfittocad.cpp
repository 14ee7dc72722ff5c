// Best fit of a scan to a reference mesh: a known pose is undone, evenly spread samples of a
// near-round part align, small scans still align, a cancel or a pose that brings the scan no
// closer reports no success and hands back the identity, a deadline cuts the minimiser.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/cvertexsamplingoctree.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "fitting/evaluation/cbestfittocad.h"
#include "tests/support/meshbuilders.h"
#include "tests/support/testdata.h"

namespace
{
tMatrix34d KnownPose()
{
    tMatrix34d m;
    m.RotateAxisAngle(std::numbers::pi / 180.0, tVector3d(1, 2, 3));
    tVector3d t(2, -1, 1);
    t.Normalize();
    m.SetTranslation(t * 2.0);
    return m;
}

// The largest distance a vertex of the scan lies from where the pose should have put it back.
double LargestResidual(const cMesh& moved, const cMesh& original, const tMatrix34d& pose)
{
    double largest = 0;
    for (unsigned i = 0; i < moved.GetVertexCount(); ++i)
    {
        const tVector3d p = pose.TransformPoint(tVector3d(moved.GetVertex(i)->GetPosition()));
        largest = std::max(largest, (p - tVector3d(original.GetVertex(i)->GetPosition())).Length());
    }
    return largest;
}

class cCancelAtOnce : public cProcProgressNull
{
public:
    int Poll() override { return PollCancelled; }
};

class BestFitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        meshtest::BuildBumpySphere(reference, 80, 160);
        meshtest::BuildBumpySphere(scan, 60, 120, 10.0);
        original = std::make_unique<cMesh>(scan);
        scan.TransformVertices(KnownPose());
    }
    cMesh reference;
    cMesh scan;
    std::unique_ptr<cMesh> original;
};
} // namespace

TEST_F(BestFitTest, UndoesAKnownPoseOfTwoMillimetresAndOneDegree)
{
    ASSERT_GT(LargestResidual(scan, *original, tMatrix34d()), 1.9);
    cBestFitToCAD fit(&reference, {}, {&scan});
    cProcProgressNull progress;
    tMatrix34d pose;
    EXPECT_TRUE(fit.Run(pose, 1000, 5.0f, cBestFitToCAD::DefaultCellSize, 4, progress, nullptr));
    EXPECT_LT(LargestResidual(scan, *original, pose), 0.01);
    EXPECT_GT(fit.GetParticipantCount(), 800u);
    EXPECT_LE(fit.GetParticipantCount(), 1000u);
}

// The spread samples of the sphere let it turn about its centre at little cost: the simplex of a
// single minimiser run flattens in that valley and stops about 2 off.
TEST_F(BestFitTest, SpreadSamplesOfANearRoundScanAlign)
{
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
        scan.GetVertex(i)->SetMarked();
    cVertexSamplingOcTree sampling;
    sampling.SampleMarkedVertices(&scan, 200);
    sampling.Clear();
    cPointCloud samples;
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
        if (const tVertex<float>& v = *scan.GetVertex(i); v.IsMarked())
            samples.AddVertex(v.x, v.y, v.z, false, 1e-5f)->SetNormal(v.GetNormal());
    ASSERT_GT(samples.GetVertexCount(), 100u);
    ASSERT_LE(samples.GetVertexCount(), 400u);

    cBestFitToCAD fit(&reference, {}, {&samples});
    cProcProgressNull progress;
    tMatrix34d pose;
    EXPECT_TRUE(fit.Run(pose, 1000, 5.0f, cBestFitToCAD::DefaultCellSize, 4, progress, nullptr));
    EXPECT_LT(LargestResidual(scan, *original, pose), 0.01);
}

// Eight samples (one per octant) leave the turn about the centre of a near-round part free, so
// the scan is thinned to a few dozen, still fewer than the workers.
TEST_F(BestFitTest, FewerPointsThanWorkersStillAlign)
{
    cBestFitToCAD fit(&reference, {}, {&scan});
    cProcProgressNull progress;
    tMatrix34d pose;
    fit.Run(pose, 40, 5.0f, cBestFitToCAD::DefaultCellSize, 64, progress, nullptr);
    EXPECT_LT(fit.GetParticipantCount(), 64u);
    EXPECT_LT(fit.GetBestScore(), FLT_MAX);
    EXPECT_LT(LargestResidual(scan, *original, pose), 0.05);
}

TEST_F(BestFitTest, CancelReportsFailureAndCorrespondencesFollowSuccess)
{
    {
        cBestFitToCAD fit(&reference, {}, {&scan});
        cCancelAtOnce cancel;
        cPointCloud correspondences;
        tMatrix34d pose;
        EXPECT_FALSE(fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 2, cancel, &correspondences));
        EXPECT_EQ(correspondences.GetVertexCount(), 0u);
    }
    // A reference given only as a caller's tree, with correspondences collected.
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    evaluator.Evaluate(reference, cPointEvaluator::DefaultCellSize, false, 10);
    cBestFitToCAD fit(nullptr, {&evaluator.GetTree()}, {&scan});
    cProcProgressNull progress;
    cPointCloud correspondences;
    tMatrix34d pose;
    ASSERT_TRUE(fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 3, progress, &correspondences));
    EXPECT_EQ(correspondences.GetVertexCount(), fit.GetParticipantCount());
    const tVertex<float>& first = *correspondences.GetVertex(0);
    EXPECT_LT((tVector3d(first.GetPosition()) - tVector3d(first.GetNormal())).Length(), 0.05);
}

// A deadline already passed: the minimiser scores nothing beyond the start, unless its first run
// is kept whole, which brings the scan closer; either way the run says it ran out of time.
TEST_F(BestFitTest, ADeadlinePassedCutsTheMinimiserAfterItsFirstRunOrAtOnce)
{
    cProcProgressNull progress;
    const auto past = std::chrono::steady_clock::now();
    {
        cBestFitToCAD fit(&reference, {}, {&scan});
        fit.SetDeadline(past, false);
        tMatrix34d pose;
        EXPECT_FALSE(fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 2, progress, nullptr));
        EXPECT_TRUE(fit.IsOutOfTime());
        EXPECT_TRUE(pose.IsIdentity(0.0));
        EXPECT_LE(fit.GetEvaluationCount(), 1u) << "the start pose's only";
    }
    cBestFitToCAD fit(&reference, {}, {&scan});
    fit.SetDeadline(past, true);
    tMatrix34d pose;
    EXPECT_TRUE(fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 2, progress, nullptr));
    EXPECT_TRUE(fit.IsOutOfTime());
    EXPECT_LT(fit.GetClosenessAfter().meanSquare, 0.5 * fit.GetClosenessBefore().meanSquare);
}

TEST_F(BestFitTest, NoPointNearTheReferenceIsNoSuccess)
{
    tMatrix34d far;
    far.SetTranslation(tVector3d(100, 0, 0));
    scan.TransformVertices(far);
    cBestFitToCAD fit(&reference, {}, {&scan});
    cProcProgressNull progress;
    tMatrix34d pose;
    pose.SetTranslation(tVector3d(1, 2, 3));
    EXPECT_FALSE(fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 2, progress, nullptr));
    EXPECT_EQ(fit.GetBestScore(), FLT_MAX);
    EXPECT_EQ(fit.GetParticipantCount(), 0u);
    EXPECT_TRUE(pose.IsIdentity(0.0));
}

// The start pose's screening: normals are compared with the reference's on the side most of them
// point to (a scan wound the other way takes part the same), a point whose normal is 60 degrees or
// more off the reference's is dropped, and so is a point whose closest reference point lies on
// an open edge.
TEST_F(BestFitTest, PreparationKeepsPointsByTheirNormalsSideAndAngle)
{
    const auto turnNormals = [](cMesh& mesh, double degrees, bool reverse) {
        const double a = degrees * std::numbers::pi / 180.0;
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        {
            tVertex<float>& v = *mesh.GetVertex(i);
            tVector3d n(v.GetNormal());
            tVector3d across = CrossProduct(n, std::fabs(n.z) < 0.9 ? tVector3d(0, 0, 1) : tVector3d(1, 0, 0));
            across.Normalize();
            n = n * std::cos(a) + across * std::sin(a);
            v.SetNormal(tVector3f(reverse ? n * -1.0 : n));
        }
    };
    const auto participants = [&](double degrees, bool reverse, bool& aligned) {
        cMesh turned(*original);
        turnNormals(turned, degrees, reverse);
        cBestFitToCAD fit(&reference, {}, {&turned});
        cProcProgressNull progress;
        tMatrix34d pose;
        aligned = fit.Run(pose, 300, 5.0f, cBestFitToCAD::DefaultCellSize, 4, progress, nullptr);
        return fit.GetParticipantCount();
    };
    bool aligned = false;
    const unsigned all = participants(0, false, aligned);
    EXPECT_TRUE(aligned);
    EXPECT_GT(all, 200u);
    const struct
    {
        const char* what;
        double degrees;
        bool reverse;
        bool kept;
    } cases[] = {{"normals reversed", 0, true, true},
                 {"normals 50 degrees off", 50, false, true},
                 {"normals 50 degrees off and reversed", 50, true, true},
                 {"normals 65 degrees off", 65, false, false},
                 {"normals 65 degrees off and reversed", 65, true, false}};
    for (const auto& c : cases)
    {
        const unsigned n = participants(c.degrees, c.reverse, aligned);
        EXPECT_EQ(n, c.kept ? all : 0u) << c.what;
        EXPECT_EQ(aligned, c.kept) << c.what;
    }
}

TEST(BestFitPreparation, PointsWhoseClosestReferencePointIsOnAnOpenEdgeTakeNoPart)
{
    const auto sphere = [](cMesh& mesh, unsigned rings, bool topCap) {
        meshtest::BuildSphere(mesh, rings, 2 * rings, topCap);
        for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
            mesh.GetVertex(i)->SetPosition(mesh.GetVertex(i)->GetPosition() * 10.0);
        mesh.FinishMesh(true);
    };
    cMesh capped, open, scan;
    sphere(capped, 12, true);
    sphere(open, 12, false);
    sphere(scan, 40, true);
    const auto participants = [&](cMesh& reference) {
        cMesh copy(scan);
        cBestFitToCAD fit(&reference, {}, {&copy});
        cProcProgressNull progress;
        tMatrix34d pose;
        // The scan lies in place already: only who takes part matters here.
        fit.Run(pose, 1000, 5.0f, cBestFitToCAD::DefaultCellSize, 4, progress, nullptr);
        return fit.GetParticipantCount();
    };
    const unsigned withCap = participants(capped), withHole = participants(open);
    // The hole above the last ring (75 degrees of latitude, 1.7 % of the sphere) leaves out the
    // points over it, and only those.
    EXPECT_GT(withCap - withHole, 5u);
    EXPECT_LT(withCap - withHole, 30u);
}

TEST(BestFitParameters, StartParametersAreTheIdentity)
{
    cDenseVector p(6);
    for (int i = 0; i < 3; ++i)
    {
        p[i] = 10;
        p[3 + i] = std::numbers::pi / 2;
    }
    const tMatrix34d m = cBestFitToCAD::ParametersToMatrix(p);
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(m.e[i], tMatrix34d().e[i], 1e-12);
}

// The answer, on the bunny at 20 times its size (millimetres) turned about (1, 2, 3) and shifted
// by (5, -3, 8): a success hands back a pose closer by the closeness over the whole sample (the
// mean of min(d, D)^2), a failure the identity; within 1 mm the few points kept move the scan a
// little closer without landing it, within 5 mm it lands, also when the last minimiser run did not
// converge (25 degrees); from 40 degrees a single run comes closer and stops short.
TEST(BestFitAnswer, SucceedsExactlyWhenThePoseBringsTheScanCloser)
{
    cMesh reference;
    cSTLFile stl;
    ASSERT_TRUE(stl.ImportSTLFile(&reference, testdata::File("mesh/bunny.stl").wstring().c_str(), nullptr));
    reference.Scale(20.0f);
    reference.FinishMesh(true);
    const struct
    {
        double degrees, searchDistance;
        bool lands;
    } cases[] = {{20, 1.0, false}, {20, 5.0, true}, {25, 5.0, true}, {40, 5.0, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.degrees << " degrees at " << c.searchDistance);
        cMesh turned(reference);
        tMatrix34d motion;
        motion.RotateAxisAngle(c.degrees * std::numbers::pi / 180.0, tVector3d(1, 2, 3));
        motion.SetTranslation(tVector3d(5, -3, 8));
        turned.TransformVertices(motion);
        cBestFitToCAD fit(&reference, {}, {&turned});
        cProcProgressNull progress;
        tMatrix34d pose;
        const bool succeeded = fit.Run(pose, cBestFitToCAD::DefaultMaxPoints, float(c.searchDistance),
                                       cBestFitToCAD::DefaultCellSize, 4, progress, nullptr);
        const double before = fit.GetClosenessBefore().meanSquare, after = fit.GetClosenessAfter().meanSquare;
        EXPECT_GT(before, 0.0);
        EXPECT_LE(before, c.searchDistance * c.searchDistance);
        EXPECT_EQ(succeeded, after < before);
        EXPECT_EQ(succeeded, !pose.IsIdentity(0.0));
        EXPECT_TRUE(succeeded);
        const double residual = LargestResidual(turned, reference, pose);
        if (c.lands)
            EXPECT_LT(residual, 0.001);
        else
            EXPECT_GT(residual, 0.1);
    }
}
