// Fuzz target of the mesh exchange reader, straight over the bytes.
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/meshexchangefile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cMesh mesh;
    tMatrix34d placement;
    unsigned units = 0;
    ReadMeshExchangeData(&mesh, data, size, &placement, &units);
    return 0;
}
