// Automatic Surfacing's fit of a remesher's cage to noisy scans of known surfaces: the scan's
// points carry its noise, so the surface must average it, not follow it. Each case is judged
// against the true surface and against the same cage fitted exactly through the same targets.
#include <cstdio>
#include <gtest/gtest.h>
#include <string>

#include "appkernel/core/system/processorcount.h"
#include "autofreeform/drivers/cagetargets.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/noisyscans.h"

namespace
{
constexpr int CageCells = 20;

struct stScan
{
    cMesh mesh;
    cPointEvaluator evaluator{cPointEvaluator::GetPropertyName(), nullptr};
    stScan(const cKnownSurface& surface, double noise)
    {
        BuildNoisyScan(mesh, surface, noise);
        evaluator.Evaluate(mesh, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
        evaluator.GetTree().SwapFlag(true);
    }
};

// The driver's fit, as a run of the quad remesher without symmetry ends.
stFitMeasure FitByTheDriver(stScan& scan, const cKnownSurface& surface)
{
    ZD_SubDSurface cage;
    BuildCageOn(cage, surface, CageCells);
    stAutoFreeformJob job;
    job.mesh = &scan.mesh;
    job.surface = &cage;
    job.evaluator = &scan.evaluator.GetTree();
    FitQuadCageToScan(job, 0);
    return MeasureFit(cage, surface);
}

// The same targets, reached to a micrometre.
stFitMeasure FitExactly(stScan& scan, const cKnownSurface& surface)
{
    ZD_SubDSurface cage;
    BuildCageOn(cage, surface, CageCells);
    const double radius = GetCageSearchRadius(scan.mesh);
    std::vector<std::vector<stFitTarget>> targets(1);
    for (cSubDVertex& v : cage.GetVertices())
    {
        stFitTarget record{&v, v.m_point.GetPosition()};
        SnapToScan(&scan.evaluator.GetTree(), record.target, radius, record.target);
        targets[0].push_back(record);
    }
    cage.FitToTargetPoints(targets, 2, 1e-6);
    return MeasureFit(cage, surface);
}
} // namespace

// A noise-free scan is met as closely as the exact fit meets it; a noisy one is met closer to the
// true surface, with a smoother net, and its noise is averaged.
TEST(CageScanFit, AutomaticSurfacingAveragesTheScansNoise)
{
    for (const eKnownSurface kind : {eKnownSurface::Dome, eKnownSurface::Saddle, eKnownSurface::WavedPanel})
    {
        double noiseFree = 0.0;
        for (const double noise : {0.0, 0.02, 0.05, 0.1, 0.2})
        {
            const cKnownSurface surface(kind, 1.0);
            stScan scan(surface, noise);
            const stFitMeasure fit = FitByTheDriver(scan, surface);
            const stFitMeasure exact = FitExactly(scan, surface);
            const std::string name = std::string(Name(kind)) + " at " + std::to_string(noise) + " mm";
            std::printf("%-22s rms %.4f / %.4f  largest %.4f / %.4f  roughness %.4f / %.4f mm (fitted / exact)\n",
                        name.c_str(), fit.rms, exact.rms, fit.largest, exact.largest, fit.roughness, exact.roughness);
            if (noise == 0.0)
            {
                noiseFree = fit.rms;
                EXPECT_NEAR(fit.rms, exact.rms, 0.03 * exact.rms) << name;
                EXPECT_NEAR(fit.largest, exact.largest, 0.03 * exact.largest) << name;
                continue;
            }
            EXPECT_LT(fit.rms, exact.rms) << name;
            EXPECT_LE(fit.largest, exact.largest) << name;
            EXPECT_LT(fit.roughness, exact.roughness) << name;
            EXPECT_LT(fit.rms, noiseFree + 0.8 * noise) << name << ": the noise averaged";
        }
    }
}
