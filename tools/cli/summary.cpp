/*
 * Carries the work the commands share around an import: strict number parsing, a timed import with
 * a progress display, and the "key: value" report of what was built. ImportWithProgress comes
 * first, filling the model and the seconds that PrintSummary later prints, and it reports a
 * failure itself, so callers only have to stop. Numbers are read and bounding boxes written with
 * the charconv functions, which ignore the locale.
 */
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"
#include "tools/cli/fileformats.h"

namespace
{

// Shortest text that reads back as the same float, in the C locale.
std::string FloatText(float v)
{
    // to_chars writes no terminating null, so the string is built from the range up to result.ptr.
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, v);
    return std::string(text, result.ptr);
}

} // namespace

// The whole text must be one finite number: "1e3" passes, while "1.5x", an empty text and a
// leading space or plus fail. from_chars also accepts "inf" and "nan", which isfinite turns away.
bool ParseNumber(const char* text, double& value)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end && std::isfinite(value);
}

bool ImportWithProgress(const std::string& path, cModelFile& model, double& seconds)
{
    cTerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    progress.Begin(true);
    const bool ok = model.Import(path, &progress);
    // The display is closed before any error is printed.
    progress.End();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok)
        PrintFileError(path, model.GetError());
    return ok;
}

std::string PointsHint(const std::string& path, const cModelFile& model)
{
    if (model.GetKind() != cModelFile::eKind::Mesh || model.GetTriangleCount() != 0 || model.GetPointsWanted())
        return {};
    // The file is imported a second time, as points and without progress. If that fails or finds
    // no points, the hint is simply empty and no second error appears.
    cModelFile points;
    points.SetPointsWanted(true);
    if (!points.Import(path, nullptr) || points.GetKind() != cModelFile::eKind::PointCloud ||
        points.GetPointCount() == 0)
        return {};
    return "; --points reads its " + std::to_string(points.GetPointCount()) + " points";
}

void PrintSummary(const std::string& path, const cModelFile& model, double seconds)
{
    std::printf("file: %s\n", path.c_str());
    std::printf("kind: %s\n", cModelFile::GetKindName(model.GetKind()));
    if (model.GetKind() == cModelFile::eKind::Mesh)
    {
        std::printf("vertices: %llu\n", static_cast<unsigned long long>(model.GetVertexCount()));
        std::printf("triangles: %llu\n", static_cast<unsigned long long>(model.GetTriangleCount()));
        std::printf("boundary loops: %llu\n", static_cast<unsigned long long>(model.GetBoundaryLoopCount()));
        if (model.GetMesh())
            PrintMeshMaterials(*model.GetMesh());
    }
    else if (model.GetKind() == cModelFile::eKind::PointCloud)
    {
        std::printf("points: %llu\n", static_cast<unsigned long long>(model.GetPointCount()));
    }
    else if (model.GetKind() == cModelFile::eKind::Scene)
    {
        // The kind has just been checked, which is what allows GetScene to be dereferenced.
        PrintHVNSceneObjects(*model.GetScene());
    }
    const tAlignedBBox<float> box = model.GetBoundingBox();
    if (!box.IsValid())
        std::printf("bbox: empty\n");
    else
        std::printf("bbox: %s %s %s %s %s %s\n", FloatText(box.min.x).c_str(), FloatText(box.min.y).c_str(),
                    FloatText(box.min.z).c_str(), FloatText(box.max.x).c_str(), FloatText(box.max.y).c_str(),
                    FloatText(box.max.z).c_str());
    std::printf("seconds: %.3f\n", seconds);
}
