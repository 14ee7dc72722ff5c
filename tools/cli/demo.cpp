// zyldor demo: the main job on the bundled sample scan: import it, print its summary and draw it.
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "render/renderscenetopng.h"
#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

namespace
{

// The build writes the sample beside the program, in sample/.
std::filesystem::path SamplePath()
{
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : program.parent_path()) / "sample" / "part.stl";
}

} // namespace

int RunDemo(int argc, char**)
{
    if (argc != 0)
    {
        std::fprintf(stderr, "usage: zyldor demo\n");
        return 1;
    }
    const std::string path = SamplePath().string();
    std::printf("version: %s\n", ZYLDOR_VERSION);
    if (!std::filesystem::is_regular_file(path))
    {
        PrintFileError(path, "the bundled sample is missing (build the target \"sample\")");
        return 1;
    }
    cModelFile model;
    double seconds = 0.0;
    if (!ImportWithProgress(path, model, seconds))
        return 1;
    PrintSummary(path, model, seconds);

    // The drawing needs an OpenGL context; without one the demo still stands on its import.
    const std::string image = (SamplePath().parent_path() / "part-iso.png").string();
    stMeshImageOptions options;
    std::string error;
    if (RenderModelToPNG(model, image, options, error))
        std::printf("image: %s\n", image.c_str());
    else
        std::printf("image: none (%s)\n", error.c_str());
    return 0;
}
