// Fuzz target of the OBJ readers: the bytes go through the fast reader (whole file, parallel face
// parse) and the line reader.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/core/iprocprogress.h"
#include "appkernel/fileformatslib/3d/objreader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("objfuzz-" + std::to_string(getpid()) + ".obj")).string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::wstring wide(path.begin(), path.end());
    {
        cMesh mesh;
        ReadOBJFast(&mesh, wide.c_str(), nullptr);
    }
    {
        cMesh mesh;
        ReadOBJLines(&mesh, wide.c_str(), cProcProgressNull::Default());
    }
    std::remove(path.c_str());
    return 0;
}
