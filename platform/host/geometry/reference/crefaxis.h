#pragma once
// A reference axis (a line shown between two points) and a reference point.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/geometry/reference/crefplane.h"

#include <gp_Pnt.hxx>

class cRefAxis final : public tHostObject<IRefAxis>
{
public:
    // Null when the points are one.
    static CComPtr<cRefAxis> ThroughPoints(const gp_Pnt& start, const gp_Pnt& end);
    // Where two planes meet, shown across the extent given along the line from the point nearest
    // the origin; null for parallel planes.
    static CComPtr<cRefAxis> WherePlanesMeet(const cRefPlane& a, const cRefPlane& b, double extent = 0.05);
    static cRefAxis* FromInterface(IUnknown* object);

    cRefAxis(const gp_Pnt& start, const gp_Pnt& end) : m_Start(start), m_End(end) {}

    const gp_Pnt& Start() const { return m_Start; }
    const gp_Pnt& End() const { return m_End; }
    gp_Ax1 Axis() const { return {m_Start, gp_Dir(m_End.XYZ() - m_Start.XYZ())}; }

    HRESULT GetRefAxisParams(VARIANT* points) override;

private:
    gp_Pnt m_Start, m_End;
};

class cRefPoint final : public tHostObject<IRefPoint>
{
public:
    explicit cRefPoint(const gp_Pnt& point) : m_Point(point) {}
    // Where an axis meets a plane; null when the axis lies parallel to it.
    static CComPtr<cRefPoint> WhereAxisMeetsPlane(const cRefAxis& axis, const cRefPlane& plane);
    static cRefPoint* FromInterface(IUnknown* object);

    const gp_Pnt& Point() const { return m_Point; }

    HRESULT GetRefPoint(VARIANT* point) override;

private:
    gp_Pnt m_Point;
};
