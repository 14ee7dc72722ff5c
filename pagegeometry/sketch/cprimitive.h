#pragma once
// One sketch entity of the sketch pages, held by value in a page's list: a line (type 1, start and
// end in vertex 0 and 1), an arc (2, all four vertices), a circle (3, centre in vertex 0), a point
// (4, position in vertex 0) or a spline (5, its points and its displayed polyline). Copies are
// memberwise: a copy owns its own point list and polyline and shares the host entity (one more
// reference on it).

#include <cstdint>
#include <vector>

#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "platform/atl/atlbase.h"

class cPrimitive
{
public:
    static constexpr std::int32_t TypeLine = 1;
    static constexpr std::int32_t TypeArc = 2;
    static constexpr std::int32_t TypeCircle = 3;
    static constexpr std::int32_t TypePoint = 4;
    static constexpr std::int32_t TypeSpline = 5;

    cPrimitive();
    cPrimitive(const cPrimitive&) = default;
    cPrimitive& operator=(const cPrimitive&) = default;
    virtual ~cPrimitive() = default;

    std::int32_t type = 0;
    tVertex<double> vertex[4];
    // Selection flags, one per vertex; flag 0 marks a point primitive selected.
    std::uint8_t flag[4] = {0, 0, 0, 0};
    // How many primitive ends meet this one's start and end, as the fit page last counted.
    std::int32_t startConnections = 0;
    std::int32_t endConnections = 0;
    // The radius of an arc or a circle.
    double value = 0.0;
    // A spline's points in order, each with its own selected bit.
    std::vector<tVertex<double>> points;
    tPolyline<tVertex<double>> polyline;
    // The host sketch entity made for the primitive on commit.
    CComPtr<IUnknown> hostEntity;
};
