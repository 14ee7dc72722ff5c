// Fuzz target of the STL readers: the bytes go through the file import (format test, ASCII and
// parallel binary readers), the in-memory import and the two stream readers.
#include <cstdint>
#include <cstdio>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (const cFuzzInputFile input("stlfuzz", ".stl"); input.Write(data, size))
    {
        for (bool parallel : {true, false})
        {
            cSTLFile stl;
            stl.SetUseParallelReader(parallel);
            cMesh mesh;
            stl.ImportSTLFile(&mesh, input.Path(), nullptr);
        }
    }
    {
        cSTLFile stl;
        cMesh mesh;
        stl.ImportSTLFromMemory(&mesh, data, static_cast<uint32_t>(size), nullptr);
    }
    if (size > 0)
    {
        for (bool ascii : {true, false})
        {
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
