// Fuzz target of the STL readers: the bytes go through the file import (format test, ASCII and
// parallel binary readers), the in-memory import and the two stream readers.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "appkernel/core/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("stlfuzz-" + std::to_string(getpid()) + ".stl")).string();
    if (std::FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
        const std::wstring wide(path.begin(), path.end());
        for (bool parallel : {true, false}) {
            cSTLFile stl;
            stl.SetUseParallelReader(parallel);
            cMesh mesh;
            stl.ImportSTLFile(&mesh, wide.c_str(), nullptr);
        }
        std::remove(path.c_str());
    }
    {
        cSTLFile stl;
        cMesh mesh;
        stl.ImportSTLFromMemory(&mesh, data, static_cast<uint32_t>(size), nullptr);
    }
    if (size > 0) {
        for (bool ascii : {true, false}) {
            std::FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
            if (!stream)
                continue;
            cSTLFile stl;
            cMesh mesh;
            if (ascii)
                stl.ReadASCIISTL(&mesh, stream, nullptr);
            else
                stl.ReadBinarySTLSequential(&mesh, stream, nullptr);
            mesh.FinishMesh(true);
            std::fclose(stream);
        }
    }
    return 0;
}
