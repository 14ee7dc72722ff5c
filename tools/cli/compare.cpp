// zyldor compare SCAN REFERENCE [--png OUT] [--obj OUT] [--tolerance T]: the signed distance of
// every scan vertex to the reference mesh through the reference's point evaluator, summarised; with
// --png the scan drawn in the deviation colour scale, with --obj the scan written as an OBJ whose
// texture, a colour bar of that scale beside it, places each vertex's deviation.
#include <cfloat>
#include <chrono>
#include <cstdio>
#include <future>
#include <string>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "primitives/colour/cinspectioncolouring.h"
#include "primitives/colour/deviationcolour.h"
#include "render/renderscenetopng.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

namespace
{
constexpr double kDefaultTolerance = 0.1;

int Usage()
{
    std::fprintf(stderr, "usage: zyldor compare SCAN REFERENCE [--png OUT] [--obj OUT] [--tolerance T]\n");
    return 1;
}

// Each vertex's colour for its deviation; vertices without one keep the scale's middle colour
// of "within tolerance" off: they are drawn grey.
void ColourByDeviation(cMesh& scan, const std::vector<float>& deviations, double tolerance, double max)
{
    const cInspectionColouring colouring;
    const stDeviationShading shading{&colouring, tolerance, max, 128};
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
    {
        tVertex<float>& v = *scan.GetVertex(i);
        const stDeviationColour colour = DeviationColour(shading, deviations[i] != FLT_MAX, deviations[i]);
        v.red = colour.red;
        v.green = colour.green;
        v.blue = colour.blue;
    }
}

// The scan with each vertex's deviation (none: beyond the scale's end) as an OBJ, its ".mtl" and
// its ".bmp" colour bar beside it.
bool ExportDeviationTexture(cMesh& scan, const std::vector<float>& deviations, double tolerance, double max,
                            const std::string& path)
{
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
        scan.GetVertex(i)->deviation = deviations[i];
    const cInspectionColouring colouring;
    return colouring.ExportDeviationOBJ(&scan, tolerance, max, WideFromUtf8(path.c_str()).c_str());
}
} // namespace

int RunCompare(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string scanPath = argv[0], referencePath = argv[1];
    std::string png, obj;
    double tolerance = kDefaultTolerance;
    for (int i = 2; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        if (arg == "--png")
            png = value;
        else if (arg == "--obj")
            obj = value;
        else if (arg == "--tolerance")
        {
            if (!ParseNumber(value, tolerance) || tolerance < 0)
            {
                std::fprintf(stderr, "zyldor: bad tolerance '%s'\n", value);
                return 1;
            }
        }
        else
            return Usage();
    }
    cModelFile scanModel, referenceModel;
    cMesh* scan = nullptr;
    cMesh* reference = nullptr;
    if (!ImportScanAndReference(scanPath, referencePath, scanModel, referenceModel, scan, reference,
                                "holds no mesh to compare", "holds no triangles to compare against"))
        return 1;
    // The measurement alone (the reference's search tree and every vertex's distance), timed
    // apart from the imports and the image.
    const auto start = std::chrono::steady_clock::now();
    // The scan's batch is gathered and ordered while the reference's tree is built: the build
    // leaves cores idle at its start.
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    std::future<void> tree = std::async(std::launch::async, [&] { BuildReferenceTree(evaluator, *reference); });
    const stDeviationBatch batch = GatherDeviationBatch(*scan);
    tree.get();
    std::vector<float> deviations;
    const stDeviationSummary summary =
        MeasureDeviations(*scan, batch, evaluator, tolerance, png.empty() && obj.empty() ? nullptr : &deviations);
    const double deviationSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (summary.points == 0)
    {
        PrintFileError(scanPath, "no vertex found the reference");
        return 1;
    }
    std::printf("scan: %s\n", scanPath.c_str());
    std::printf("reference: %s\n", referencePath.c_str());
    std::printf("points: %llu\n", static_cast<unsigned long long>(summary.points));
    std::printf("mean: %.6f\n", summary.mean);
    std::printf("rms: %.6f\n", summary.rms);
    std::printf("max: %.6f\n", summary.largest);
    std::printf("tolerance: %g\n", tolerance);
    std::printf("within tolerance: %.4f\n", summary.withinTolerance);
    std::printf("deviation seconds: %.3f\n", deviationSeconds);
    // The colour scale spans the largest deviation; the scale keeps the tolerance below it.
    const double scaleEnd = std::max(summary.largest, tolerance);
    if (!obj.empty())
    {
        if (!ExportDeviationTexture(*scan, deviations, tolerance, scaleEnd, obj))
        {
            PrintFileError(obj, "the textured OBJ, its material or its colour bar cannot be written");
            return 1;
        }
        std::printf("obj: %s\n", obj.c_str());
    }
    if (!png.empty())
    {
        ColourByDeviation(*scan, deviations, tolerance, scaleEnd);
        stMeshImageOptions options;
        options.vertexColours = true;
        std::string error;
        if (!RenderMeshToPNG(*scan, png, options, &error))
        {
            PrintFileError(png, error);
            return 1;
        }
        std::printf("image: %s\n", png.c_str());
    }
    return 0;
}
