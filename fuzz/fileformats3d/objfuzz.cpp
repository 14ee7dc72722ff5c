// Fuzz target of the OBJ readers: the bytes go through the fast reader (whole file, parallel face
// parse) and the line reader.
#include <cstdint>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("objfuzz", ".obj");
    if (!input.Write(data, size))
        return 0;
    {
        cMesh mesh;
        ReadOBJFast(&mesh, input.Path(), nullptr);
    }
    {
        cMesh mesh;
        ReadOBJLines(&mesh, input.Path(), cProcProgressNull::Default());
    }
    return 0;
}
