// zyldor align SCAN REFERENCE OUT [--search-distance D]: the best fit of the scan to the reference
// mesh, as the interactive alignment's fine step runs it (passes about the scan's centre, 3000
// points each), the scan written moved by the pose when the fit brings it closer (else as it was),
// with the search distance, how the fit ended, its closeness, the pose and the RMS of all scan
// vertices before and after.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "fitting/evaluation/centredbestfit.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"

namespace
{
// Points beyond this distance at the start pose take no part (file units). Wider than the page's
// 1 mm: a file has no page to widen it from after a failed fit.
constexpr double kDefaultSearchDistance = 5.0;

const char* ResultName(eBestFitOutcome outcome)
{
    switch (outcome)
    {
    case eBestFitOutcome::Aligned:
        return "aligned";
    case eBestFitOutcome::StoppedShort:
        return "stopped short";
    case eBestFitOutcome::NotFixed:
        return "not fixed";
    case eBestFitOutcome::NotImproved:
        return "not improved";
    case eBestFitOutcome::AlreadyAligned:
        return "already aligned";
    default:
        return "no fit";
    }
}

// The fit's points: the scan's placed vertices with their normals.
cPointCloud FitPoints(cMesh& scan)
{
    cPointCloud points;
    for (unsigned i = 0; i < scan.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *scan.GetVertex(i);
        if (v.IsInvalid() || IsUndefinedFloat(v.x))
            continue;
        if (tVertex<float>* added = points.AddVertex(v.x, v.y, v.z, false, 0.0f))
            added->SetNormal(v.GetNormal());
    }
    return points;
}

int Usage()
{
    std::fprintf(stderr, "usage: zyldor align SCAN REFERENCE OUT [--search-distance D]\n");
    return 1;
}
} // namespace

int RunAlign(int argc, char** argv)
{
    if (argc != 3 && argc != 5)
        return Usage();
    const std::string scanPath = argv[0], referencePath = argv[1], outPath = argv[2];
    double searchDistance = kDefaultSearchDistance;
    if (argc == 5)
    {
        if (std::string(argv[3]) != "--search-distance")
            return Usage();
        if (!ParseNumber(argv[4], searchDistance) || !(searchDistance > 0) || searchDistance > FLT_MAX)
        {
            std::fprintf(stderr, "zyldor: bad search-distance '%s'\n", argv[4]);
            return 1;
        }
    }
    cModelFile scanModel, referenceModel;
    cMesh* scan = nullptr;
    cMesh* reference = nullptr;
    if (!ImportScanAndReference(scanPath, referencePath, scanModel, referenceModel, scan, reference,
                                "holds no mesh to align", "holds no triangles to align to"))
        return 1;
    // The fit's time is the reference's search tree and the best fit on it, without the imports
    // and the deviations measured before and after.
    const auto start = std::chrono::steady_clock::now();
    cPointEvaluator evaluator(L"PointEvaluator", nullptr);
    BuildReferenceTree(evaluator, *reference);
    double fitSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const stDeviationSummary before = MeasureDeviations(*scan, evaluator, 0, nullptr);

    // The fit moves its copies of the points and the reference, about the scan's centre.
    cMesh referenceCopy(*reference);
    cPointCloud points = FitPoints(*scan);
    cTerminalProgress progress;
    tMatrix34d pose;
    const auto fitStart = std::chrono::steady_clock::now();
    const stCentredFitReport report =
        FitCentred(referenceCopy, points, static_cast<float>(searchDistance), progress, pose);
    fitSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - fitStart).count();
    if (report.outcome == eBestFitOutcome::NoFit)
    {
        PrintFileError(scanPath, "no scan point lies within the search distance of the reference");
        return 1;
    }
    scan->TransformVertices(pose);
    scan->ComputeFaceNormals(0, scan->GetTriangleCount());
    scan->ComputeBoundingBox();
    const stDeviationSummary after = MeasureDeviations(*scan, evaluator, 0, nullptr);
    if (!scanModel.Export(outPath, false, nullptr))
    {
        PrintFileError(outPath, scanModel.GetError());
        return 1;
    }
    double angle = 0;
    tVector3d axis;
    pose.GetAxisAngle(angle, axis);
    const tVector3d t = pose.GetTranslation();
    std::printf("scan: %s\n", scanPath.c_str());
    std::printf("reference: %s\n", referencePath.c_str());
    std::printf("output: %s\n", outPath.c_str());
    std::printf("search distance: %g\n", searchDistance);
    std::printf("points used: %u\n", report.pointsUsed);
    std::printf("result: %s\n", ResultName(report.outcome));
    if (report.outcome == eBestFitOutcome::NotFixed)
    {
        const tVector3d& d = report.fixedness.direction;
        const tVector3d& p = report.fixedness.through;
        if (report.fixedness.turn)
            std::printf("free direction: turn about %.6f %.6f %.6f through %.6f %.6f %.6f\n", d.x, d.y, d.z, p.x, p.y,
                        p.z);
        else
            std::printf("free direction: slide along %.6f %.6f %.6f\n", d.x, d.y, d.z);
    }
    std::printf("passes: %d\n", report.passes);
    std::printf("closeness before: %.6f\n", report.rmsBefore);
    std::printf("closeness after: %.6f\n", report.rmsAfter);
    std::printf("within search distance before: %.1f %%\n", 100 * report.withinBefore);
    std::printf("within search distance after: %.1f %%\n", 100 * report.withinAfter);
    std::printf("translation: %.6f %.6f %.6f\n", t.x, t.y, t.z);
    std::printf("rotation axis: %.6f %.6f %.6f\n", axis.x, axis.y, axis.z);
    std::printf("rotation degrees: %.6f\n", angle * 180.0 / std::numbers::pi);
    std::printf("rms before: %.6f\n", before.rms);
    std::printf("rms after: %.6f\n", after.rms);
    std::printf("fit seconds: %.3f\n", fitSeconds);
    return 0;
}
