// Posed scans aligned as the interactive page does (about the points' centre, in metres, at 1 and
// 5 mm) and as the command line does (millimetres, 5 and 1 mm), judged against the known pose:
// every case of the three shapes that landed before the passes and the closeness over the whole
// sample still lands, and no case ends part of the way, or worse, without a word. The table it
// prints (landed, left in place and said, stopped short and said, pose not fixed and said, part
// way or worse without a word) is the one to read after a change.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "fitting/evaluation/centredbestfit.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "tests/fitting/posedscans.h"

using namespace posedscans;

namespace
{
// A scan lands when its true points lie within this of where they belong (mm), or when its points
// lie as close to the reference as they do at the true pose (where the data leave the pose free,
// as along a bracket's plates): closeness as the mean of min(d, 1 mm)^2 over every scan point.
constexpr double kLanded = 0.05;
// The cases of the sweep that the fit landed before it took its poses by the closeness over the
// whole sample, in passes (page at 1 mm, page at 5 mm, command line at 5 mm, at 1 mm): each must
// still land.
constexpr const char* kLandedBefore[] = {"LLL.", "LLLL", ".LL.", "LL..", ".L..", "....", "....", "....",
                                         "....", "LLLL", "LLL.", "LLL.", "L...", "L...", "....", "....",
                                         "....", "....", ".L..", ".LL.", "....", "L...", ".L..", "...."};
constexpr double kClosenessCap = 1.0;
constexpr double kAsCloseAsTheTruth = 1.02;
// The fits run without their time bound, which a loaded machine would reach first: the table
// judges where the passes end, not how fast they get there.
constexpr double kNoTimeBound = 1e9;

double Closeness(const cPointEvaluator& evaluator, const cPointCloud& scan, const tMatrix34d& correction)
{
    double sum = 0;
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
    {
        const stClosestPoint closest = evaluator.FindClosest(
            tVector3f(correction.TransformPoint(tVector3d(scan.GetVertex(i)->GetPosition()))), kClosenessCap);
        const double d = closest.triangle ? std::min(std::fabs(closest.distance), kClosenessCap) : kClosenessCap;
        sum += d * d;
    }
    return sum / std::max(1u, scan.GetVertexCount());
}

struct stAnswer
{
    tMatrix34d correction; // in millimetres
    eBestFitOutcome outcome = eBestFitOutcome::NoFit;
    double rise = 1, weakest = 1;
};

void Scale(cPointCloud& points, double factor)
{
    for (unsigned i = 0; i < points.GetVertexCount(); ++i)
        points.GetVertex(i)->SetPosition(points.GetVertex(i)->GetPosition() * factor);
    points.InvalidateBoundingBoxes();
}

stAnswer AlignAsThePage(const cMesh& reference, const cPointCloud& scan, double searchDistance)
{
    cMesh metres(reference);
    metres.Scale(0.001f);
    metres.FinishMesh(true);
    cPointCloud points(scan);
    Scale(points, 0.001);
    cProcProgressNull progress;
    stAnswer answer;
    tMatrix34d result;
    const stCentredFitReport report =
        FitCentred(metres, points, float(searchDistance / 1000), progress, result, kNoTimeBound);
    answer.outcome = report.outcome;
    answer.rise = report.fixedness.rise;
    answer.weakest = report.fixedness.weakest;
    // The same motion in millimetres.
    answer.correction = result;
    answer.correction.SetTranslation(result.GetTranslation() * 1000.0);
    return answer;
}

stAnswer AlignAsTheCommandLine(const cMesh& reference, const cPointCloud& scan, double searchDistance)
{
    cMesh copy(reference);
    cPointCloud points(scan);
    cProcProgressNull progress;
    stAnswer answer;
    const stCentredFitReport report =
        FitCentred(copy, points, float(searchDistance), progress, answer.correction, kNoTimeBound);
    answer.outcome = report.outcome;
    answer.rise = report.fixedness.rise;
    answer.weakest = report.fixedness.weakest;
    return answer;
}

struct stPath
{
    const char* name;
    double searchDistance;
    bool page;
    unsigned landed = 0, leftAndSaid = 0, shortAndSaid = 0, worseAndSaid = 0, looseAndSaid = 0, partWaySilent = 0,
             worseSilent = 0;
    // Landed, yet told that the points hardly fix the pose.
    unsigned landedLoose = 0;
    unsigned lostSinceBefore = 0;
};

// Runs every case through the four paths, prints a row per case and a line per path; landedBefore
// (one string per case, 'L' per path that landed) may be null.
std::vector<stPath> RunTable(const std::vector<stScanCase>& cases, const char* const* landedBefore)
{
    std::vector<stPath> paths = {
        {"page 1 mm", 1, true}, {"page 5 mm", 5, true}, {"cli 5 mm", 5, false}, {"cli 1 mm", 1, false}};
    for (std::size_t k = 0; k < cases.size(); ++k)
    {
        const stScanCase& c = cases[k];
        const std::unique_ptr<cMesh> reference = BuildReference(c.shape);
        if (!reference)
        {
            ADD_FAILURE() << "no reference for " << ShapeName(c.shape);
            continue;
        }
        const std::unique_ptr<stPosedScan> scan = MakeScan(*reference, c, 8000, 17 + std::uint32_t(k));
        const double start = PoseError(*scan, tMatrix34d());
        cMesh measured(*reference);
        cPointEvaluator evaluator(L"PointEvaluator", nullptr);
        evaluator.Evaluate(measured, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
        tMatrix34d truth = scan->pose;
        truth.Invert();
        const double truthCloseness = Closeness(evaluator, scan->points, truth);
        std::string row;
        for (std::size_t p = 0; p < paths.size(); ++p)
        {
            stPath& path = paths[p];
            const stAnswer answer = path.page ? AlignAsThePage(*reference, scan->points, path.searchDistance)
                                              : AlignAsTheCommandLine(*reference, scan->points, path.searchDistance);
            const double error = PoseError(*scan, answer.correction);
            const bool left = answer.correction.IsIdentity(0.0);
            const bool lands = error < kLanded || Closeness(evaluator, scan->points, answer.correction) <=
                                                      kAsCloseAsTheTruth * truthCloseness;
            const bool loose = answer.outcome == eBestFitOutcome::NotFixed;
            const char* verdict = "";
            if (lands)
            {
                ++path.landed, verdict = error < kLanded ? "landed" : "as truth";
                if (loose)
                    ++path.landedLoose, verdict = error < kLanded ? "landed, lse" : "truth, lse";
            }
            else if (left && answer.outcome != eBestFitOutcome::Aligned)
                ++path.leftAndSaid, verdict = "left, said";
            else if (answer.outcome == eBestFitOutcome::StoppedShort)
                error < start ? (++path.shortAndSaid, verdict = "short, said")
                              : (++path.worseAndSaid, verdict = "worse, said");
            else if (loose)
                ++path.looseAndSaid, verdict = "loose, said";
            else if (error >= start)
                ++path.worseSilent, verdict = "WORSE";
            else
                ++path.partWaySilent, verdict = "PART WAY";
            if (landedBefore && landedBefore[k][p] == 'L' && !lands)
                ++path.lostSinceBefore;
            char cell[80];
            std::snprintf(cell, sizeof cell, " | %-11s %7.3f %6.3f %7.1e", verdict, error, answer.rise, answer.weakest);
            row += cell;
        }
        std::printf("%-8s %2.0f deg noise %.2f cover %.2f outl %.2f start %6.3f%s\n", ShapeName(c.shape), c.degrees,
                    c.noise, c.coverage, c.outliers, start, row.c_str());
        std::fflush(stdout);
    }
    for (const stPath& path : paths)
        std::printf("%s: landed %u (told not fixed %u), left in place and said %u, stopped short and said %u (worse by "
                    "the truth %u), pose not fixed and said %u, part way silently %u, worse silently %u\n",
                    path.name, path.landed, path.landedLoose, path.leftAndSaid, path.shortAndSaid + path.worseAndSaid,
                    path.worseAndSaid, path.looseAndSaid, path.partWaySilent, path.worseSilent);
    return paths;
}
} // namespace

TEST(PosedScanAlignment, WhatLandedBeforeStillLandsAndTheTableIsPrinted)
{
    const std::vector<stScanCase> cases = SweepCases();
    ASSERT_EQ(cases.size(), std::size(kLandedBefore));
    for (const stPath& path : RunTable(cases, kLandedBefore))
    {
        EXPECT_EQ(path.lostSinceBefore, 0u) << path.name;
        EXPECT_EQ(path.partWaySilent, 0u) << path.name;
        EXPECT_EQ(path.worseSilent, 0u) << path.name;
    }
}

// A plate, a shallow patch and a cylinder: where their points leave the pose nearly free, the fit
// says so rather than landing part of the way without a word.
TEST(PosedScanAlignment, ALooselyFixedPoseIsNeverLandedSilently)
{
    const std::vector<stScanCase> cases = SweepCases({eShape::Plate, eShape::Shallow, eShape::Cylinder}, 1);
    for (const stPath& path : RunTable(cases, nullptr))
    {
        EXPECT_EQ(path.partWaySilent, 0u) << path.name;
        EXPECT_EQ(path.worseSilent, 0u) << path.name;
    }
}
