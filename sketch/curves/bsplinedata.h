#pragma once
// The control data of a spline curve as its kernel edge reports it: closed flag, a second flag
// byte of the kernel's, the degree, three vectors whose meaning the kernel fixes, and the control
// polygon in the curve's own frame. The curve copies it, checks its sizes and hands it back to
// the edge; it never interprets the vectors. Copies are deep (plain value semantics).
//
// This system's kernel (SW_Edge) fills the first value vector with the clamped knot vector and
// the second with the curve parameters of the fit points; the integer vector stays empty.

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

struct BSplineData
{
    static constexpr std::int32_t DefaultDegree = 3;

    std::uint8_t closed = 0;
    std::uint8_t secondFlag = 0;
    std::int32_t degree = DefaultDegree;
    std::vector<std::uint32_t> integers;
    std::vector<double> firstValues;
    std::vector<double> secondValues;
    tPolyline<tVertex<double>> controlPolygon;

    std::uint32_t GetControlPointCount() const { return static_cast<std::uint32_t>(controlPolygon.GetCount()); }
};
