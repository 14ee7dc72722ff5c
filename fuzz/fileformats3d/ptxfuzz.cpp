// Fuzz target of the PTX import: the bytes go through the mesh reader in normal and swapped grid
// order, with every and with every second grid point.
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("ptxfuzz-" + std::to_string(getpid()) + ".ptx")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide(path.begin(), path.end());
    for (bool swapped : {false, true})
        for (unsigned step : {1u, 2u}) {
            cMesh mesh;
            if (ReadPTXFile(wide.c_str(), 1.0, 85.0, -FLT_MAX, swapped, step, &mesh, nullptr))
                mesh.FinishMesh(true);
        }
    std::remove(path.c_str());
    return 0;
}
