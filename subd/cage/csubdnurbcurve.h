#pragma once
// The boundary curve of a cage edge as a B-spline: its control points and its knot vector.

#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"

class cSubDNurbCurve
{
public:
    virtual ~cSubDNurbCurve() = default;

    tPolyline<tVertex<float>> m_controlPoints;
    std::vector<double> m_knots;
};
