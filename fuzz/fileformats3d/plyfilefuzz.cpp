// Fuzz target of the PLY importers: the bytes go through the tinyply import, the direct reader into
// a mesh and the direct reader into a point set.
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("plyfilefuzz", ".ply");
    if (!input.Write(data, size))
        return 0;
    {
        cMesh mesh;
        cPLYFile().ImportPLYFile(&mesh, input.Path(), nullptr);
    }
    {
        cMesh mesh;
        ReadPLYFile(&mesh, input.Path(), nullptr);
    }
    {
        cPLYFile ply;
        cPointCloud points;
        if (ply.Open(input.Path()))
            ply.ReadPoints(&points);
    }
    return 0;
}
