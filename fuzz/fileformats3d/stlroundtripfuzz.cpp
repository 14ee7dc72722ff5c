// Round trip of STL: whatever the import accepts is written by the binary writer and imported
// again, and the two meshes must be equal (triangles, corner positions and shared corners). The
// ASCII writer keeps three decimals by design, so only the binary form is lossless.
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/meshcompare.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("stlroundtripfuzz", ".stl");
    if (!input.Write(data, size))
        return 0;
    cMesh first;
    if (!cSTLFile().ImportSTLFile(&first, input.Path(), nullptr))
        return 0;
    static const cFuzzInputFile output("stlroundtripfuzz-written", ".stl");
    cSTLFile writer;
    FuzzCheck(writer.WriteBinarySTL(&first, output.Path(), nullptr), "the binary writer failed");
    cMesh second;
    FuzzCheck(cSTLFile().ImportSTLFile(&second, output.Path(), nullptr), "the written file does not read");
    FuzzCheck(SameTriangles(first, second), "the mesh read back differs");
    return 0;
}
