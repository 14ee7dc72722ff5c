// Fuzz target of the native NURBS file reader: any bytes give surfaces or an error, and every
// surface read holds its grid and knots as its counts say.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "appkernel/fileformatslib/3d/zdnurbsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<stZDNurbsSurface> surfaces;
    std::string error;
    if (!ReadZDNurbsFile({data, size}, surfaces, error))
        return 0;
    for (const stZDNurbsSurface& s : surfaces)
        if (s.controlPoints.size() != std::size_t(s.uCount) * s.vCount || s.UOrder() < 1 || s.VOrder() < 1)
            std::abort();
    return 0;
}
