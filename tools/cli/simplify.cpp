// zyldor simplify IN OUT --triangles N | --ratio R [--scale S]: the mesh simplification engine on the
// imported scan, the result written to OUT by its extension, and a warning when it stopped short of
// the target. The engine's thresholds suit millimetres; --scale multiplies the file's coordinates
// into millimetres for the run (1000 for a scan in metres) without changing the units written.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "fitting/evaluation/meshdistance.h"
#include "meshsimplification/engine/cmeshsimplifier.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: zyldor simplify IN OUT --triangles N | --ratio R [--scale S]\n");
    return 1;
}

// Takes the option's name without its dashes, which the callers skip with + 2: "--ratio 2" prints
// "zyldor: bad ratio '2'". It returns the exit status, so a caller can return the call itself.
int BadOption(const char* option, const char* value)
{
    std::fprintf(stderr, "zyldor: bad %s '%s'\n", option, value);
    return 1;
}
} // namespace

int RunSimplify(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const std::string in = argv[0], out = argv[1];
    // -1 marks a target that was not given. It cannot clash with a real value, because the tests
    // below accept no negative number.
    double triangles = -1, ratio = -1, scale = 1;
    for (int i = 2; i < argc; i += 2)
    {
        const std::string option = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[i + 1];
        double number = 0;
        if (!ParseNumber(value, number))
            return BadOption(option.c_str() + 2, value);
        // The target must be a whole number that fits 32 unsigned bits; a double holds all of
        // these exactly. A known option whose value fails its own test falls through to the
        // BadOption branch, an unknown one to the usage text.
        if (option == "--triangles" && number >= 0 && number <= 4294967295.0 && number == std::floor(number))
            triangles = number;
        else if (option == "--ratio" && number > 0 && number <= 1)
            ratio = number;
        else if (option == "--scale" && number > 0 && number < 1e9)
            scale = number;
        else if (option == "--triangles" || option == "--ratio" || option == "--scale")
            return BadOption(option.c_str() + 2, value);
        else
            return Usage();
    }
    // Exactly one of the two targets must be given: the sides are equal when both are missing and
    // when both are present.
    if ((triangles < 0) == (ratio < 0))
        return Usage();

    cModelFile model;
    double seconds = 0;
    if (!ImportWithProgress(in, model, seconds))
        return 1;
    // The mesh still belongs to the model, which therefore has to stay alive until the distances
    // below have been measured.
    cMesh* source = FindModelMesh(model);
    if (!source || source->GetTriangleCount() < 3)
    {
        PrintFileError(in, "holds no mesh of 3 or more triangles to simplify");
        return 1;
    }
    const unsigned count = source->GetTriangleCount();
    // Like the pages, the target is limited to the source's count.
    const double wanted = ratio > 0 ? std::round(ratio * count) : triangles;
    // Limiting comes before the cast, in double, so the result fits: 4294967295 asked of 1000
    // triangles gives 1000. A ratio of 0.25 on 1001 triangles gives 250.25, rounded to 250.
    const auto target = static_cast<std::uint32_t>(std::min<double>(wanted, count));
    if (target < 4)
    {
        PrintFileError(in, "a target below 4 triangles leaves nothing to simplify to");
        return 1;
    }

    auto result = std::make_unique<cMesh>();
    cTerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    progress.Begin(true);
    progress.SetStepCount(1);
    progress.SetTitle(L"Decimating");
    cMeshSimplifier simplifier;
    // The scale goes to the simplifier alone and must be set before Decimate. Neither the
    // evaluator nor the export is told of it, so the largest distance is printed in the file's
    // units.
    simplifier.SetScale(static_cast<float>(scale));
    simplifier.Decimate(*source, *result, target, &progress);
    progress.End();
    // Covers the simplification only; the import before it and the measuring and writing after it
    // are not counted.
    const double simplifySeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (result->GetTriangleCount() == 0)
    {
        PrintFileError(in, "the simplification left no triangles");
        return 1;
    }

    // The evaluator is built over the source mesh, and the result is then measured against it.
    // Evaluate has to run before LargestSampleDistance can use it.
    cPointEvaluator input(L"PointEvaluator", nullptr);
    input.Evaluate(*source, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    input.GetTree().SwapFlag(true);
    const double largest = LargestSampleDistance(*result, input);

    // The reference is taken before result is moved away, since the unique_ptr is null afterwards.
    // The mesh itself lives on in output, so the counts printed below can still be read through
    // it.
    cMesh& simplified = *result;
    cModelFile output;
    output.SetMesh(std::move(result));
    if (!output.Export(out, false, &progress))
    {
        PrintFileError(out, output.GetError());
        return 1;
    }
    std::printf("input: %s\n", in.c_str());
    std::printf("input triangles: %u\n", count);
    std::printf("target: %u\n", target);
    std::printf("output: %s\n", out.c_str());
    std::printf("triangles: %u\n", simplified.GetTriangleCount());
    std::printf("vertices: %u\n", simplified.GetVertexCount());
    std::printf("seconds: %.3f\n", simplifySeconds);
    std::printf("largest distance: %.6f\n", largest);
    // The result is written all the same: it is as far as the engine goes while keeping its shape.
    if (simplified.GetTriangleCount() > target)
    {
        // Output to stdout may be buffered, so it is flushed to keep the warning after the summary
        // when both streams go to the same place. The warning leaves the exit status at 0.
        std::fflush(stdout);
        const bool lastPass = simplifier.GetPassCount() >= cMeshSimplifier::MaximumPasses;
        PrintFileError(in, "stopped short at " + std::to_string(simplified.GetTriangleCount()) + " triangles of the " +
                               std::to_string(target) + " asked after " + std::to_string(simplifier.GetPassCount()) +
                               (lastPass ? " passes, the most the engine runs"
                                         : " passes: the edges left would move a boundary, turn a triangle over or "
                                           "make a sliver"));
    }
    return 0;
}
