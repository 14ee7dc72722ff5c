// Fuzz target of the PTX import: the bytes go through the mesh reader in normal and swapped grid
// order, with every and with every second grid point.
#include <cfloat>
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/ptxreader.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("ptxfuzz", ".ptx");
    if (!input.Write(data, size))
        return 0;
    for (bool swapped : {false, true})
        for (unsigned step : {1u, 2u})
        {
            cMesh mesh;
            if (ReadPTXFile(input.Path(), 1.0, 85.0, -FLT_MAX, swapped, step, &mesh, nullptr))
                mesh.FinishMesh(true);
        }
    return 0;
}
