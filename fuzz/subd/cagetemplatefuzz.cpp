// The cage template reader on any bytes: the first byte picks the kind (even: an OBJ cage, odd: a
// ".ZDT" template), the rest is the file. A load must fail cleanly or give a cage that saves as a
// template and loads back to the same counts, then rebuilds and lays out into patches.
#include <cstddef>
#include <cstdint>

#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"
#include "subd/scenesurface/zdsubdsurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile obj("cagetemplatefuzz", ".obj");
    static const cFuzzInputFile binary("cagetemplatefuzz", ".zdt");
    static const cFuzzInputFile copy("cagetemplatefuzz-copy", ".zdt");
    if (size == 0)
        return 0;
    const cFuzzInputFile& input = data[0] % 2 == 0 ? obj : binary;
    ZD_SubDSurface surface;
    if (!input.Write(data + 1, size - 1) || !surface.LoadCageTemplate(input.Path()))
        return 0;
    FuzzCheck(surface.SaveCageTemplate(copy.Path()), "a loaded cage saves as a template");
    ZD_SubDSurface again;
    FuzzCheck(again.LoadCageTemplate(copy.Path()), "a saved template loads");
    FuzzCheck(again.GetVertices().GetCount() == surface.GetVertices().GetCount() &&
                  again.GetFaces().GetCount() == surface.GetFaces().GetCount() &&
                  again.GetEdges().GetCount() == surface.GetEdges().GetCount(),
              "the round trip keeps the counts");
    surface.SetMeshQuality(2);
    surface.Update(1, true, true, true);
    surface.BuildPatches();
    return 0;
}
