// The native NURBS file reader on any bytes. A read must fail cleanly with no surfaces, or give
// records that each describe a B-spline: at least 2 x 2 finite points and an order of at least 2
// in each direction over non-decreasing knots.
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzcheck.h"
#include "subd/stream/zdnurbsfile.h"

namespace
{
bool NonDecreasing(const std::vector<double>& knots)
{
    for (std::size_t i = 1; i < knots.size(); ++i)
        if (!(knots[i] >= knots[i - 1]))
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<cImageMem> surfaces;
    if (ReadZDNurbsSurfaces(data, size, 0.001, surfaces) != eZDNurbsRead::Read)
    {
        FuzzCheck(surfaces.empty(), "a refused file gives no surfaces");
        return 0;
    }
    for (const cImageMem& s : surfaces)
    {
        const cPointImage& grid = s.GetGrid();
        FuzzCheck(grid.GetWidth() >= 2 && grid.GetHeight() >= 2, "every record has 2 x 2 points");
        FuzzCheck(s.m_knotsU.size() >= grid.GetWidth() + 2u && s.m_knotsV.size() >= grid.GetHeight() + 2u,
                  "every order is at least 2");
        FuzzCheck(NonDecreasing(s.m_knotsU) && NonDecreasing(s.m_knotsV), "knots never decrease");
        for (unsigned v = 0; v < grid.GetHeight(); ++v)
            for (unsigned u = 0; u < grid.GetWidth(); ++u)
                for (int c = 0; c < 3; ++c)
                    FuzzCheck(std::isfinite(grid.GetPixel(u, v)[c]), "every point is finite");
    }
    return 0;
}
