// Fuzz target of the PIF grid-scan reader: the bytes as a file, read into a grid that is then
// queried through its triangles and boundary.
#include <cstdint>
#include <deque>

#include "appkernel/core/grid/cvertexgrid.h"
#include "appkernel/core/interfaces/itriiterator.h"
#include "appkernel/fileformatslib/3d/pointfileentries.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("piffuzz", ".pif");
    if (!input.Write(data, size))
        return 0;
    cVertexGrid grid;
    if (ImportPIF(&grid, input.Path(), nullptr))
    {
        ITriIterator* triangles = nullptr;
        grid.CreateTriIterator(triangles);
        for (unsigned n = 0; triangles && !triangles->IsDone() && n < 100000; ++n)
            triangles->Next();
        delete triangles;
        std::deque<tVertex<float>*> boundary;
        grid.GetBoundaryVertices(boundary);
    }
    return 0;
}
