// zyldor demo: the main job on the bundled sample scan. Here, where the engine is, the scan's
// summary from the system's readers; then zyldor_host takes the same command line for the host
// road (demohostroad.cpp).
#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

int RunDemo(int argc, char**)
{
    if (argc != 0)
    {
        std::fprintf(stderr, "usage: zyldor demo\n");
        return 1;
    }
    const std::filesystem::path sample = SampleFolder() / "part.stl";
    const std::string path = sample.string();
    std::printf("version: %s\n", ZYLDOR_VERSION);
    if (!std::filesystem::is_regular_file(sample))
    {
        PrintFileError(path, "the bundled sample is missing (build the target \"sample\")");
        return 1;
    }
    cModelFile model;
    double seconds = 0.0;
    if (!ImportWithProgress(path, model, seconds))
        return 1;
    PrintSummary(path, model, seconds);
    std::fflush(stdout);
    return 0;
}
