// zyldor autosurface SCAN OUT --remesher PROGRAM [--quad] [--faces N] [--time-limit SECONDS]:
// Automatic Surfacing on the imported scan. PROGRAM is the external quad remesher, spoken to as
// instant meshes (PLY in, OBJ out) or with --quad as the quad remesher (.exm files and a settings
// file); its quad mesh becomes a freeform cage fitted to the scan, written to OUT as a cage
// template (.zdt). Prints the cage's counts and the largest distance of its limit points from the
// scan. --symmetry is refused: the cage is made whole from the remesher's quads and has no mirror
// plane to write, and a mirror set on a whole cage would double it.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "autofreeform/drivers/autofreeformdrivers.h"
#include "autofreeform/drivers/autofreeformstatus.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"

namespace
{
constexpr float ExchangeScale = 1000.0f;

int Usage()
{
    std::fprintf(stderr, "usage: zyldor autosurface SCAN OUT --remesher PROGRAM [--quad] [--faces N] "
                         "[--time-limit SECONDS]\n");
    return 1;
}

bool HasExtension(const std::string& path, const char* extension)
{
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos)
        return false;
    std::string ext = path.substr(dot);
    for (char& c : ext)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == extension;
}
} // namespace

int RunAutoSurface(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string in = argv[0], out = argv[1];
    std::string remesher;
    bool quad = false;
    double faces = 1000, limit = 1800;
    for (int i = 2; i < argc; ++i)
    {
        const std::string option = argv[i];
        if (option == "--quad")
        {
            quad = true;
            continue;
        }
        if (option == "--symmetry")
        {
            std::fprintf(stderr, "zyldor: --symmetry is not offered: the cage is written whole, without a mirror "
                                 "plane\n");
            return 1;
        }
        if (i + 1 >= argc)
            return Usage();
        const char* value = argv[++i];
        double number = 0;
        if (option == "--remesher")
            remesher = value;
        else if (option == "--faces" && ParseNumber(value, number) && number >= 4 && number <= 1e7 &&
                 number == std::floor(number))
            faces = number;
        else if (option == "--time-limit" && ParseNumber(value, number) && number > 0 && number <= 1e6)
            limit = number;
        else
        {
            std::fprintf(stderr, "zyldor: bad option %s '%s'\n", option.c_str(), value);
            return 1;
        }
    }
    if (remesher.empty())
        return Usage();
    if (!HasExtension(out, ".zdt"))
    {
        PrintFileError(out, "the cage is written as a template: give a .zdt name");
        return 1;
    }

    cModelFile model;
    double seconds = 0;
    if (!ImportWithProgress(in, model, seconds))
        return 1;
    cMesh* scan = FindModelMesh(model);
    if (!scan || scan->GetTriangleCount() == 0)
    {
        PrintFileError(in, "holds no triangles to surface");
        return 1;
    }
    cPointEvaluator evaluator(cPointEvaluator::GetPropertyName(), nullptr);
    evaluator.Evaluate(*scan, cPointEvaluator::DefaultCellSize, false, cPointEvaluator::DefaultMaximumDepth);
    evaluator.GetTree().SwapFlag(true);

    ZD_SubDSurface cage;
    cTerminalProgress progress;
    stAutoFreeformJob job;
    job.mesh = scan;
    job.surface = &cage;
    job.targetFaceCount = std::int32_t(faces);
    job.remesherProgram = WideFromUtf8(remesher.c_str());
    job.remesherTimeLimit = std::chrono::milliseconds(std::int64_t(limit * 1000.0));
    job.evaluator = &evaluator.GetTree();
    job.progress = &progress;
    const auto start = std::chrono::steady_clock::now();
    std::wstring input;
    const std::int32_t status = quad ? RunAutoFreeformQuadRemesher(job, 0, ExchangeScale)
                                     : RunAutoFreeformInstantMeshes(job, input, ExchangeScale);
    const double runSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status != autofreeform::Success)
    {
        std::string reason = Utf8FromWide(AutoFreeformStatusText(status, job.remesherSignal).c_str());
        if (!job.diagnosticText.empty())
            reason += ":" + Utf8FromWide(job.diagnosticText.c_str());
        PrintFileError(in, reason);
        return 1;
    }
    if (!cage.SaveCageTemplate(WideFromUtf8(out.c_str())))
    {
        PrintFileError(out, "the cage could not be written");
        return 1;
    }

    double largest = 0;
    for (cSubDVertex& v : cage.GetVertices())
    {
        const stClosestPoint nearest = evaluator.FindClosest(v.GetLimitPoint()->GetPosition());
        largest = std::max(largest, nearest.triangle ? std::fabs(nearest.distance) : double(FLT_MAX));
    }
    std::printf("input: %s\n", in.c_str());
    std::printf("output: %s\n", out.c_str());
    std::printf("faces: %u\n", cage.GetFaces().GetCount());
    std::printf("edges: %u\n", cage.GetEdges().GetCount());
    std::printf("vertices: %u\n", cage.GetVertices().GetCount());
    std::printf("seconds: %.3f\n", runSeconds);
    std::printf("scan diagonal: %.6f\n", 2.0 * scan->GetBoundingBox().GetHalfDiagonal());
    std::printf("largest distance: %.6f\n", largest);
    return 0;
}
