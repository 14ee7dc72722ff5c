// The fine alignment's passes and how they end: landed, stopped short (by the time bound, or
// settled with the scan still far), left in place, already aligned, nothing near.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "fitting/evaluation/centredbestfit.h"
#include "tests/fitting/posedscans.h"

using namespace posedscans;

namespace
{
struct stRun
{
    stCentredFitReport report;
    double error = 0; // of the true points after the result (mm)
    bool identity = false;
};

// The page's units: metres, the search distance given in millimetres.
stRun Align(const cMesh& reference, const stPosedScan& scan, double searchDistance, double timeBound)
{
    cMesh metres(reference);
    metres.Scale(0.001f);
    metres.FinishMesh(true);
    cPointCloud points(scan.points);
    for (unsigned i = 0; i < points.GetVertexCount(); ++i)
        points.GetVertex(i)->SetPosition(points.GetVertex(i)->GetPosition() * 0.001);
    points.InvalidateBoundingBoxes();
    cProcProgressNull progress;
    tMatrix34d result;
    stRun run;
    run.report = FitCentred(metres, points, float(searchDistance / 1000), progress, result, timeBound);
    run.identity = result.IsIdentity(0.0);
    result.SetTranslation(result.GetTranslation() * 1000.0);
    run.error = PoseError(scan, result);
    return run;
}
} // namespace

TEST(CentredBestFit, EachWayTheFitEndsIsToldApart)
{
    const std::unique_ptr<cMesh> bunny = BuildReference(eShape::Bunny);
    ASSERT_TRUE(bunny);
    const auto scanOf = [&](double degrees, const tVector3d& shift, double noise) {
        return MakeScan(*bunny, {eShape::Bunny, degrees, {1, 2, 3}, shift, noise, 1.0, 0.0}, 6000, 5);
    };
    {
        SCOPED_TRACE("placed exactly");
        const stRun run = Align(*bunny, *scanOf(0, {0, 0, 0}, 0), 1, kDefaultFitSeconds);
        EXPECT_EQ(run.report.outcome, eBestFitOutcome::AlreadyAligned);
        EXPECT_TRUE(run.identity);
        EXPECT_EQ(run.report.passes, 0);
        EXPECT_LT(run.report.rmsBefore, 1e-6);
        EXPECT_EQ(run.report.withinBefore, 1.0);
    }
    {
        SCOPED_TRACE("placed, with noise");
        const stRun run = Align(*bunny, *scanOf(0, {0, 0, 0}, 0.05), 1, kDefaultFitSeconds);
        EXPECT_TRUE(run.report.outcome == eBestFitOutcome::AlreadyAligned ||
                    run.report.outcome == eBestFitOutcome::Aligned);
        EXPECT_LT(run.error, 0.01);
    }
    {
        SCOPED_TRACE("turned 10 degrees, shifted 3 mm");
        const stRun run = Align(*bunny, *scanOf(10, {3, 0, 0}, 0.02), 5, kDefaultFitSeconds);
        EXPECT_EQ(run.report.outcome, eBestFitOutcome::Aligned);
        EXPECT_GT(run.report.passes, 1);
        EXPECT_LT(run.error, 0.01);
        EXPECT_LT(run.report.rmsAfter, 0.1 * run.report.rmsBefore);
        EXPECT_GT(run.report.withinAfter, 0.99);
    }
    {
        // No time for a second pass: the first one's pose is kept and said to be short.
        SCOPED_TRACE("turned 10 degrees, no time");
        const stRun run = Align(*bunny, *scanOf(10, {3, 0, 0}, 0.02), 5, 0);
        EXPECT_EQ(run.report.outcome, eBestFitOutcome::StoppedShort);
        EXPECT_TRUE(run.report.outOfTime);
        EXPECT_EQ(run.report.passes, 1);
        EXPECT_LT(run.report.rmsAfter, run.report.rmsBefore);
        EXPECT_FALSE(run.identity);
    }
    {
        SCOPED_TRACE("50 mm away");
        const stRun run = Align(*bunny, *scanOf(0, {50, 0, 0}, 0), 1, kDefaultFitSeconds);
        EXPECT_EQ(run.report.outcome, eBestFitOutcome::NoFit);
        EXPECT_TRUE(run.identity);
    }
}
