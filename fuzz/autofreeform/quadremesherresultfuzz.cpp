// The quad remesher's result reader on any bytes: the parse must refuse the file or hand out arrays
// whose every coordinate is finite and every corner and face start in range, and the cage built from them must rebuild.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "autofreeform/exchange/quadremesherexchange.h"
#include "fuzz/fuzzcheck.h"
#include "subd/scenesurface/zdsubdsurface.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    stQuadRemesherResult result;
    std::string reason;
    if (!ParseQuadRemesherResult({data, size}, result, reason))
    {
        FuzzCheck(!reason.empty(), "a refusal says why");
        return 0;
    }
    FuzzCheck(result.positions.size() % 3 == 0, "whole vertices");
    for (const float coordinate : result.positions)
        FuzzCheck(std::isfinite(coordinate), "finite coordinates");
    for (const std::uint32_t corner : result.corners)
        FuzzCheck(corner < result.GetVertexCount(), "corners name vertices");
    for (std::uint32_t k = 0; k < result.GetFaceCount(); ++k)
        FuzzCheck(result.faceStarts[k] <= result.faceStarts[k + 1] && result.faceStarts[k + 1] <= result.corners.size(),
                  "face starts rise within the corners");
    ZD_SubDSurface cage;
    if (BuildCageFromQuadResult(result, cage, 1000.0f, nullptr))
    {
        FuzzCheck(cage.GetFaces().GetCount() > 0, "a built cage has faces");
        cage.Update(1, true, true, true);
    }
    return 0;
}
