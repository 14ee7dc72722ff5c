// zyldor info [--points] FILE...: import each file and print what it built, a blank line between
// files; a mesh file that holds no triangles is refused. --points reads scans that can be either
// (PTX) as point clouds rather than meshes.
#include <cstdio>
#include <cstring>

#include "tools/cli/cmodelfile.h"
#include "tools/cli/command.h"

int RunInfo(int argc, char** argv)
{
    const bool points = argc > 0 && std::strcmp(argv[0], "--points") == 0;
    const int firstFile = points ? 1 : 0;
    if (argc <= firstFile)
    {
        std::fprintf(stderr, "usage: zyldor info [--points] FILE...\n");
        return 1;
    }
    int status = 0;
    bool first = true;
    for (int i = firstFile; i < argc; ++i)
    {
        cModelFile model;
        model.SetPointsWanted(points);
        double seconds = 0.0;
        if (!ImportWithProgress(argv[i], model, seconds))
        {
            status = 1;
            continue;
        }
        // A mesh file without a triangle is nothing to work on, whatever else it holds.
        if (model.GetKind() == cModelFile::eKind::Mesh && model.GetTriangleCount() == 0)
        {
            PrintFileError(argv[i], "holds no triangles" + PointsHint(argv[i], model));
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
