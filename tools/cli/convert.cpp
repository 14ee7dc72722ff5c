// zyldor convert IN OUT [--ascii]: import IN and write OUT by its extension.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"

int RunConvert(int argc, char** argv)
{
    bool ascii = false;
    const char* files[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--ascii") == 0)
            ascii = true;
        else if (count < 2)
            files[count++] = argv[i];
        else
            count = 3;
    }
    if (count != 2)
    {
        std::fprintf(stderr, "usage: zyldor convert IN OUT [--ascii]\n");
        return 1;
    }
    cModelFile model;
    double seconds = 0.0;
    if (!ImportWithProgress(files[0], model, seconds))
        return 1;
    PrintSummary(files[0], model, seconds);

    cTerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    progress.Begin(true);
    const bool written = model.Export(files[1], ascii, &progress);
    progress.End();
    if (!written)
    {
        PrintFileError(files[1], model.GetError());
        return 1;
    }
    std::printf("output: %s\n", files[1]);
    std::printf("output seconds: %.3f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
