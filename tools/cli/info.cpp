// zyldor info FILE...: import each file and print what it built, a blank line between files.
#include <cstdio>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

int RunInfo(int argc, char** argv)
{
    if (argc < 1)
    {
        std::fprintf(stderr, "usage: zyldor info FILE...\n");
        return 1;
    }
    int status = 0;
    bool first = true;
    for (int i = 0; i < argc; ++i)
    {
        cModelFile model;
        double seconds = 0.0;
        if (!ImportWithProgress(argv[i], model, seconds))
        {
            status = 1;
            continue;
        }
        if (!first)
            std::printf("\n");
        first = false;
        PrintSummary(argv[i], model, seconds);
        std::fflush(stdout);
    }
    return status;
}
