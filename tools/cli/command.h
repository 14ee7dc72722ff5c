#pragma once

#include <string>

class cMesh;
class cModelFile;
struct stMeshImageOptions;

// The subcommands of zyldor, one file each. Each takes the arguments after its name, prints plain
// "key: value" lines on stdout and answers the exit status (0 success, 1 failure, with
// "zyldor: FILE: reason" on stderr).
int RunInfo(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunDemo(int argc, char** argv);
int RunRender(int argc, char** argv);
int RunFit(int argc, char** argv);

// Shared by the subcommands (summary.cpp).
// Imports one file with a progress bar; on failure prints the error line and answers false.
bool ImportWithProgress(const std::string& path, cModelFile& model, double& seconds);
// The "key: value" lines of what an import built.
void PrintSummary(const std::string& path, const cModelFile& model, double seconds);
void PrintFileError(const std::string& path, const std::string& reason);
// The model's own mesh, or the first mesh of a scene; null when it holds none (render.cpp).
cMesh* FindModelMesh(cModelFile& model);
// Draws the model's mesh, point cloud or scene objects into a PNG (render.cpp).
bool RenderModelToPNG(cModelFile& model, const std::string& png, const stMeshImageOptions& options, std::string& error);
