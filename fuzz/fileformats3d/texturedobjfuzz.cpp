// Fuzz target of the textured OBJ reader: the bytes as an OBJ file (material libraries it names
// are looked up beside it, where there are none).
#include <cstdint>

#include "appkernel/core/mesh/ctexturedmesh.h"
#include "appkernel/fileformatslib/3d/cobjfile.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("texturedobjfuzz", ".obj");
    if (!input.Write(data, size))
        return 0;
    cTexturedMesh mesh;
    ImportTexturedOBJFile(&mesh, input.Path(), nullptr);
    return 0;
}
