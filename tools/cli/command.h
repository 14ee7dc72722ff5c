#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "appkernel/core/math/tvector3.h"

class cMesh;
template <typename T>
struct tAlignedBBox;
class cModelFile;
class cPointEvaluator;
struct stMeshImageOptions;

// The subcommands of zyldor, one file each. Each takes the arguments after its name, prints plain
// "key: value" lines on stdout and answers the exit status (0 success, 1 failure, with
// "zyldor: FILE: reason" on stderr).
int RunInfo(int argc, char** argv);
int RunConvert(int argc, char** argv);
// zyldor demo: the sample's summary here, then the host road in zyldor_host (RunDemoHostRoad).
int RunDemo(int argc, char** argv);
int RunDemoHostRoad(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunFit(int argc, char** argv);
int RunCompare(int argc, char** argv);
int RunAlign(int argc, char** argv);
int RunScript(int argc, char** argv);
int RunSimplify(int argc, char** argv);
int RunAutoSurface(int argc, char** argv);

// Runs a subcommand on its arguments; running out of memory or meeting an error it did not expect
// fails as any other failure does, never by an abort (guardedrun.cpp).
int RunGuarded(const char* name, int (*run)(int argc, char** argv), int argc, char** argv);
// The subcommands that drive the host stand-in (run, demo's host road) run in the program
// zyldor_host beside zyldor, the one that links Open CASCADE and the host, and no engine: the
// engine a session uses is the add-in module's own. Replaces this process by that program with the
// same command line; answers only when it cannot be started (hostprogram.cpp).
int RunInHostProgram(int argc, char** argv);
// The folder of the running program, where the build puts both programs and the sample
// (hostprogram.cpp); empty with the reason in error when it cannot be read.
std::filesystem::path ProgramFolder(std::error_code& error);
// The bundled sample's folder, sample/ beside the program (the working folder's when the program's
// folder cannot be read).
std::filesystem::path SampleFolder();

// The error line of a failing subcommand, "zyldor: FILE: reason" on stderr (guardedrun.cpp).
void PrintFileError(const std::string& path, const std::string& reason);

// Shared by the subcommands (summary.cpp).
// Imports one file with a progress bar; on failure prints the error line and answers false.
bool ImportWithProgress(const std::string& path, cModelFile& model, double& seconds);
// The "key: value" lines of what an import built.
void PrintSummary(const std::string& path, const cModelFile& model, double seconds);
// For a mesh import that gave no triangles from a scan that can be read as points (PTX): "; --points
// reads its N points", else empty.
std::string PointsHint(const std::string& path, const cModelFile& model);
// A whole argument as a finite number in the C locale.
bool ParseNumber(const char* text, double& value);
// The model's own mesh, or the first mesh of a scene; null when it holds none (render.cpp).
cMesh* FindModelMesh(cModelFile& model);
// Draws the model's mesh, point cloud or scene objects into a PNG (render.cpp).
bool RenderModelToPNG(cModelFile& model, const std::string& png, const stMeshImageOptions& options, std::string& error);

// Fit Surface on the mesh's triangles inside the region, printed as the freeform shape of zyldor
// fit (fitfreeform.cpp); false with the reason in error.
bool FitFreeform(cMesh& mesh, const tAlignedBBox<float>& region, std::string& error);

// The signed distances of a scan to a reference mesh (deviation.cpp).
struct stDeviationSummary
{
    std::uint64_t points = 0; // vertices that found a reference triangle
    double mean = 0;
    double rms = 0;
    double largest = 0;         // of the absolute distances
    double withinTolerance = 0; // share of points with |d| <= tolerance
};
// Imports the scan and the reference and finds their meshes; on failure prints the error line
// (the scan's or the reference's, with the given reason) and answers false.
bool ImportScanAndReference(const std::string& scanPath, const std::string& referencePath, cModelFile& scanModel,
                            cModelFile& referenceModel, cMesh*& scan, cMesh*& reference, const char* noScanMesh,
                            const char* noReferenceTriangles);
// Builds the reference's tree (cell 0.0005, depth 10) and marks it ready.
void BuildReferenceTree(cPointEvaluator& evaluator, cMesh& reference);
// The scan's valid vertices as one batch to measure, in vertex order, and their space-filling
// order; nothing of the reference, so it can be gathered while the reference's tree is built.
struct stDeviationBatch
{
    // Where each range of vertices' valid ones start in the batch.
    std::vector<std::uint32_t> firsts;
    std::uint32_t count = 0;
    std::unique_ptr<tVector3f[]> positions;
    std::vector<std::uint32_t> order;
};
stDeviationBatch GatherDeviationBatch(cMesh& scan);
// perVertex, when given, receives one distance per scan vertex (FLT_MAX where none was found).
stDeviationSummary MeasureDeviations(cMesh& scan, const stDeviationBatch& batch, const cPointEvaluator& reference,
                                     double tolerance, std::vector<float>* perVertex);
stDeviationSummary MeasureDeviations(cMesh& scan, const cPointEvaluator& reference, double tolerance,
                                     std::vector<float>* perVertex);
