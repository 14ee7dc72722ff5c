// Fit Surface's kernel: a 20 x 20-pole bicubic fit to 100 k scan points with 5 parameter-correction
// passes, side by side with FreeCAD 0.20's ReverseEngineering.approxSurface on the same points
// (run through freecadcmd; skipped when FreeCAD is not installed).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/system/processorcount.h"
#include "subd/surfacefit/capproximatesurface.h"
#include "subd/surfacefit/cbsplinesurfaceevaluator.h"
#include "tests/support/benchpeers.h"

namespace
{
constexpr unsigned kFitPoints = 100000;
constexpr unsigned kPoles = 20;
constexpr int kPasses = 5;
// Fit Surface's smoothing at smoothness 0 (its default): lambda 0.01 with thin plate and a tenth of
// third order.
constexpr double kLambda = 0.01;

// A freeform patch of 100 x 80 mm with bumps of 10 mm, scanned with 0.02 mm of noise, the points in
// random order as a region of a scan comes.
const std::vector<tVector3f>& FitPoints()
{
    static const std::vector<tVector3f> points = [] {
        std::mt19937 random(5);
        std::uniform_real_distribution<double> x(0.0, 100.0), y(0.0, 80.0);
        std::normal_distribution<double> noise(0.0, 0.02);
        std::vector<tVector3f> p(kFitPoints);
        for (tVector3f& q : p)
        {
            const double a = x(random), b = y(random);
            q = tVector3f(a, b, 10.0 * std::sin(a / 30.0) * std::cos(b / 25.0) + 0.02 * a + noise(random));
        }
        return p;
    }();
    return points;
}

void BM_ApproximateSurface20x20(benchmark::State& state)
{
    cPointCloud cloud;
    for (const tVector3f& p : FitPoints())
        cloud.AddVertex(p.x, p.y, p.z, false, 0.0f)->flags = tVertex<float>::FlagMark;
    cPlane plane;
    plane.normal = tVector3d(0, 0, 1);
    plane.xDirection = tVector3d(1, 0, 0);
    double rms = 0;
    for (auto _ : state)
    {
        approximatesurface::cApproximateSurface fit(std::max(2u, ProcessorCount), 4, 4, kPoles, kPoles);
        fit.SetSmoothingWeights(true, kLambda, 0.0, 1.0, 0.1);
        approximatesurface::cBSplineSurfaceEvaluator surfacer;
        fit.Fit(plane, &cloud, kPasses, true, 1.0, nullptr, &surfacer);
        if (!surfacer.HasResult())
        {
            state.SkipWithError("the fit gave no surface");
            return;
        }
        // Measured as on FreeCAD's side: every twentieth point projected onto the surface.
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t k = 0; k < fit.GetPoints().size(); k += kFitPoints / 5000)
        {
            double u = fit.GetParameters()[k].x, v = fit.GetParameters()[k].y;
            const double d = surfacer.ProjectOntoResult(fit.GetPoints()[k], u, v);
            sum += d * d;
            ++count;
        }
        rms = std::sqrt(sum / double(count));
    }
    state.counters["points"] = kFitPoints;
    state.counters["rms_mm"] = rms;
}
// One iteration: the first fit of a shape also integrates its energy matrices (later ones take
// them from the cache), as the first Fit Surface of a session does.
BENCHMARK(BM_ApproximateSurface20x20)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// Writes the points as float32 triples and times approxSurface in freecadcmd with the same poles,
// degrees, passes and smoothing weight (bending energy); the RMS is measured there by projecting
// 5000 of the points onto the result. False when the script fails.
bool RunFreeCAD(double& seconds, double& rms)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "zyldor-bench-freecad";
    std::filesystem::create_directories(dir);
    {
        std::ofstream points(dir / "points.f32", std::ios::binary);
        points.write(reinterpret_cast<const char*>(FitPoints().data()), std::streamsize(FitPoints().size() * 12));
    }
    {
        std::ofstream script(dir / "run.py");
        script << "import array, math, time, FreeCAD, Points, ReverseEngineering\n"
                  "a = array.array('f')\n"
                  "with open('"
               << (dir / "points.f32").string()
               << "', 'rb') as f: a.frombytes(f.read())\n"
                  "pts = [(a[i], a[i + 1], a[i + 2]) for i in range(0, len(a), 3)]\n"
                  "cloud = Points.Points()\n"
                  "cloud.addPoints(pts)\n"
                  "s = time.perf_counter()\n"
                  "surface = ReverseEngineering.approxSurface(Points=cloud, UDegree=3, VDegree=3, NbUPoles="
               << kPoles << ", NbVPoles=" << kPoles << ", Smooth=True, Weight=" << kLambda
               << ", Grad=0.0, Bend=1.0, Iterations=" << kPasses
               << ", Correction=True, PatchFactor=1.0)\n"
                  "seconds = time.perf_counter() - s\n"
                  "sq = 0.0\n"
                  "sample = pts[::len(pts) // 5000]\n"
                  "for q in sample:\n"
                  "    v = FreeCAD.Vector(*q)\n"
                  "    u, w = surface.parameter(v)\n"
                  "    sq += (surface.value(u, w) - v).Length ** 2\n"
                  "print('\\nZYLDOR_RESULT', seconds, math.sqrt(sq / len(sample)))\n";
    }
    const std::string command = "freecadcmd " + (dir / "run.py").string() + " 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return false;
    bool read = false;
    char word[64];
    while (std::fscanf(pipe, "%63s", word) == 1)
        if (std::string(word) == "ZYLDOR_RESULT")
            read = std::fscanf(pipe, "%lf %lf", &seconds, &rms) == 2;
    return pclose(pipe) == 0 && read;
}

void BM_FreeCADApproxSurface20x20(benchmark::State& state)
{
    if (!benchpeers::HasFreeCAD())
    {
        state.SkipWithError("freecadcmd is not installed");
        return;
    }
    for (auto _ : state)
    {
        double seconds = 0, rms = 0;
        if (!RunFreeCAD(seconds, rms))
        {
            state.SkipWithError("the FreeCAD script failed");
            return;
        }
        state.SetIterationTime(seconds);
        state.counters["rms_mm"] = rms;
    }
    state.counters["points"] = kFitPoints;
}
BENCHMARK(BM_FreeCADApproxSurface20x20)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
