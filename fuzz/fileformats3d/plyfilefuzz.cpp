// Fuzz target of the PLY importers: the bytes go through the tinyply import, the direct reader into
// a mesh and the direct reader into a point set.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/core/cpointcloud.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("plyfilefuzz-" + std::to_string(getpid()) + ".ply")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide(path.begin(), path.end());
    {
        cMesh mesh;
        cPLYFile().ImportPLYFile(&mesh, wide.c_str(), nullptr);
    }
    {
        cMesh mesh;
        ReadPLYFile(&mesh, wide.c_str(), nullptr);
    }
    {
        cPLYFile ply;
        cPointCloud points;
        if (ply.Open(wide.c_str()))
            ply.ReadPoints(&points);
    }
    std::remove(path.c_str());
    return 0;
}
