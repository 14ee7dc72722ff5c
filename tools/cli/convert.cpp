// zyldor convert IN OUT [--ascii] [--points]: import IN and write OUT by its extension. --ascii
// asks for a format's text form (refused where the format has none); --points reads a scan that
// can be either (PTX) as a point cloud.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"
#include "tools/cli/cterminalprogress.h"
#include "tools/cli/fileformats.h"

int RunConvert(int argc, char** argv)
{
    bool ascii = false, points = false;
    const char* files[2] = {nullptr, nullptr};
    int count = 0;
    for (int i = 0; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--ascii") == 0)
            ascii = true;
        else if (std::strcmp(argv[i], "--points") == 0)
            points = true;
        else if (count < 2)
            files[count++] = argv[i];
        else
            count = 3;
    }
    if (count != 2)
    {
        std::fprintf(stderr, "usage: zyldor convert IN OUT [--ascii] [--points]\n");
        return 1;
    }
    const stFileFormat* output = FindFileFormat(files[1]);
    if (ascii && output && output->write && !output->writesAscii)
    {
        PrintFileError(files[1], std::string("--ascii: .") + output->extension + " files are written in binary only");
        return 1;
    }
    cModelFile model;
    model.SetPointsWanted(points);
    double seconds = 0.0;
    if (!ImportWithProgress(files[0], model, seconds))
        return 1;
    // What info refuses to read is not written: an import that gave no triangles.
    if (model.GetKind() == cModelFile::eKind::Mesh && model.GetTriangleCount() == 0)
    {
        PrintFileError(files[0], "holds no triangles" + PointsHint(files[0], model));
        return 1;
    }
    PrintSummary(files[0], model, seconds);

    cTerminalProgress progress;
    const auto start = std::chrono::steady_clock::now();
    progress.Begin(true);
    const bool written = model.Export(files[1], ascii, &progress);
    progress.End();
    if (!written)
    {
        // A point cloud into a mesh format: the input is what does not fit.
        if (model.GetKind() == cModelFile::eKind::PointCloud && !model.GetMesh() && output)
            PrintFileError(files[0],
                           std::string("is a point cloud; .") + output->extension + " files hold meshes only");
        else
            PrintFileError(files[1], model.GetError());
        return 1;
    }
    std::printf("output: %s\n", files[1]);
    std::printf("output seconds: %.3f\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    return 0;
}
