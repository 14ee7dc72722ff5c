#pragma once
// The bicubic B-spline patch record of a cage face: a control grid of three-double points with its
// U knots (along the column index) and V knots (along the row index), and two flags. The grid is
// not an image of pixels; it takes its memory from the default grid allocator.

#include <cstdint>
#include <vector>

#include "appkernel/core/grid/cpointimage.h"

class cImageMem
{
public:
    cImageMem();
    cImageMem(const cImageMem& other);
    // Copies shape, points, knots and flags; the grid memory is kept when the byte size is unchanged.
    cImageMem& operator=(const cImageMem& other);

    cPointImage& GetGrid() { return m_grid; }
    const cPointImage& GetGrid() const { return m_grid; }
    double* GetRow(unsigned row) { return m_grid.GetPixel(0, row); }
    std::uint32_t GetRowBytes() const { return m_grid.GetStride(); }
    std::uint32_t GetAlignment() const { return m_grid.GetAlignment(); }

    // Releases the knots and the grid memory.
    void Free();
    // Zeroes the points, empties the knots and clears the flags; the shape stays.
    void Clear();

    std::vector<double> m_knotsU;
    std::vector<double> m_knotsV;
    std::uint8_t m_flag0 = 0;
    std::uint8_t m_flag1 = 0;

private:
    cPointImage m_grid;
};
