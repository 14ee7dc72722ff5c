// Round trip of PLY through each importer: whatever it accepts is written by the exporter (binary
// little-endian) and read again by the same importer, and the two meshes must be equal: the same
// vertices in the same order, the same triangles over them.
#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"
#include "fuzz/meshcompare.h"

namespace
{

bool SameVertices(const cMesh& a, const cMesh& b)
{
    if (a.GetVertexCount() != b.GetVertexCount())
        return false;
    for (unsigned i = 0; i < a.GetVertexCount(); ++i)
        if (!SamePosition(*a.GetVertex(i), *b.GetVertex(i)))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("plyroundtripfuzz", ".ply");
    if (!input.Write(data, size))
        return 0;
    static const cFuzzInputFile output("plyroundtripfuzz-written", ".ply");
    using tImport = bool (*)(cMesh&, const wchar_t*);
    const tImport importers[] = {
        [](cMesh& mesh, const wchar_t* path) { return cPLYFile().ImportPLYFile(&mesh, path, nullptr); },
        [](cMesh& mesh, const wchar_t* path) { return ReadPLYFile(&mesh, path, nullptr); },
    };
    for (tImport import : importers)
    {
        cMesh first;
        if (!import(first, input.Path()))
            continue;
        FuzzCheck(ExportPLYFile(&first, output.Path()), "the exporter failed");
        cMesh second;
        FuzzCheck(import(second, output.Path()), "the written file does not read");
        FuzzCheck(SameVertices(first, second), "the vertices read back differ");
        FuzzCheck(SameTriangles(first, second), "the triangles read back differ");
    }
    return 0;
}
