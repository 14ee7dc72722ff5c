#include "platform/host/geometry/sketches/csketchmanager.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cface.h"
#include "platform/host/geometry/com/geometryvalues.h"
#include "platform/host/geometry/reference/crefplane.h"

#include <BRep_Tool.hxx>
#include <GC_MakeCircle.hxx>
#include <Geom_Circle.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <gp_Circ.hxx>

#include <cmath>

namespace
{
bool Finite(std::initializer_list<double> values)
{
    for (double v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}
} // namespace

bool cSketchManager::SetSketchPlane(IUnknown* planeOrFace)
{
    if (const cRefPlane* plane = cRefPlane::FromInterface(planeOrFace))
    {
        m_NextPlane = plane->Frame();
        return true;
    }
    CComPtr<IFace2> face;
    if (!planeOrFace || FAILED(planeOrFace->QueryInterface(&face)))
        return false;
    const cFace* own = dynamic_cast<cFace*>(face.p);
    const Handle(Geom_Plane) plane = own ? Handle(Geom_Plane)::DownCast(BRep_Tool::Surface(own->Face())) : nullptr;
    if (plane.IsNull())
        return false;
    gp_Ax3 frame = plane->Position();
    if (own->Face().Orientation() == TopAbs_REVERSED)
        frame.ZReverse();
    m_NextPlane = frame;
    return true;
}

bool cSketchManager::CloseActive()
{
    if (!m_Active)
        return false;
    const CComPtr<cSketch> closed = std::move(m_Active);
    if (m_OnClosed)
        m_OnClosed(closed);
    return true;
}

void cSketchManager::OpenNew(const std::wstring& baseName, int& counter, const gp_Ax3& frame, bool is3D)
{
    ++counter;
    const std::wstring name = m_NameSource ? m_NameSource(baseName) : baseName + std::to_wstring(counter);
    m_Active.Attach(MakeHostObject<cSketch>(name, frame, is3D).Detach());
    if (m_OnOpened)
        m_OnOpened(m_Active);
}

bool cSketchManager::EditSketch(const CComPtr<cSketch>& sketch)
{
    if (m_Active || !sketch)
        return false;
    m_Active = sketch;
    return true;
}

HRESULT cSketchManager::get_ActiveSketch(ISketch** sketch) { return HandOut(m_Active, sketch); }

HRESULT cSketchManager::InsertSketch(VARIANT_BOOL)
{
    if (CloseActive())
        return S_OK;
    if (!m_NextPlane && m_PlaneSource)
        SetSketchPlane(m_PlaneSource());
    if (!m_NextPlane)
        return S_FALSE;
    const gp_Ax3 plane = *m_NextPlane;
    m_NextPlane.reset();
    OpenNew(L"Sketch", m_Sketches, plane, false);
    return S_OK;
}

HRESULT cSketchManager::Insert3DSketch(VARIANT_BOOL)
{
    if (CloseActive())
        return S_OK;
    OpenNew(L"3DSketch", m_3DSketches, gp_Ax3(), true);
    return S_OK;
}

HRESULT cSketchManager::AddLine(eSketchSegmentKind kind, const gp_Pnt& a, const gp_Pnt& b, ISketchSegment** line)
{
    if (line)
        *line = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()}) || a.Distance(b) <= Precision::Confusion())
        return E_INVALIDARG;
    Changing();
    const CComPtr<cSketchSegment> segment = m_Active->AddSegment(kind, {Point(a), Point(b)});
    return line ? HandOut(segment, line) : S_OK;
}

HRESULT cSketchManager::CreateLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                   ISketchSegment** line)
{
    return AddLine(eSketchSegmentKind::Line, gp_Pnt(x1, y1, z1), gp_Pnt(x2, y2, z2), line);
}

HRESULT cSketchManager::CreateCenterLine(double x1, double y1, double z1, double x2, double y2, double z2,
                                         ISketchSegment** line)
{
    return AddLine(eSketchSegmentKind::CentreLine, gp_Pnt(x1, y1, z1), gp_Pnt(x2, y2, z2), line);
}

HRESULT cSketchManager::Create3PointArc(double x1, double y1, double z1, double x2, double y2, double z2, double x3,
                                        double y3, double z3, ISketchSegment** arc)
{
    if (arc)
        *arc = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({x1, y1, z1, x2, y2, z2, x3, y3, z3}))
        return E_INVALIDARG;
    const bool flat = !m_Active->Is3DSketch();
    const gp_Pnt start(x1, y1, flat ? 0 : z1), end(x2, y2, flat ? 0 : z2), through(x3, y3, flat ? 0 : z3);
    try
    {
        GC_MakeCircle circle(start, through, end);
        if (!circle.IsDone())
            return E_INVALIDARG;
        // The axis about which start, through and end follow one another counter-clockwise.
        const gp_Circ c = circle.Value()->Circ();
        const gp_Dir axis = c.Axis().Direction();
        Changing();
        const CComPtr<cSketchSegment> segment =
            m_Active->AddSegment(eSketchSegmentKind::Arc, {Point(c.Location()), Point(start), Point(end)}, axis);
        return arc ? HandOut(segment, arc) : S_OK;
    }
    catch (const Standard_Failure&)
    {
        return E_INVALIDARG;
    }
}

HRESULT cSketchManager::CreateArc(double xc, double yc, double zc, double x1, double y1, double z1, double x2,
                                  double y2, double z2, short direction, ISketchSegment** arc)
{
    if (arc)
        *arc = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({xc, yc, zc, x1, y1, z1, x2, y2, z2}) || (direction != 1 && direction != -1))
        return E_INVALIDARG;
    const bool flat = !m_Active->Is3DSketch();
    const gp_Pnt centre(xc, yc, flat ? 0 : zc), start(x1, y1, flat ? 0 : z1);
    const gp_Vec toEnd(centre, gp_Pnt(x2, y2, flat ? 0 : z2));
    const double radius = centre.Distance(start);
    if (radius <= Precision::Confusion() || toEnd.Magnitude() <= Precision::Confusion())
        return E_INVALIDARG;
    const gp_Pnt end = centre.Translated(toEnd.Normalized() * radius);
    Changing();
    const CComPtr<cSketchSegment> segment = m_Active->AddSegment(
        eSketchSegmentKind::Arc, {Point(centre), Point(start), Point(end)}, gp_Dir(0, 0, direction > 0 ? 1 : -1));
    return arc ? HandOut(segment, arc) : S_OK;
}

HRESULT cSketchManager::CreateCircleByRadius(double xc, double yc, double zc, double radius, ISketchSegment** circle)
{
    if (circle)
        *circle = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({xc, yc, zc, radius}) || radius <= Precision::Confusion())
        return E_INVALIDARG;
    // A circle of a 3D sketch lies in the model's XY plane through its centre.
    const gp_Pnt centre(xc, yc, m_Active->Is3DSketch() ? zc : 0);
    Changing();
    const CComPtr<cSketchSegment> segment = m_Active->AddSegment(
        eSketchSegmentKind::Circle, {Point(centre), Point(gp_Pnt(centre.X() + radius, centre.Y(), centre.Z()))});
    return circle ? HandOut(segment, circle) : S_OK;
}

HRESULT cSketchManager::CreateEllipse(double xc, double yc, double zc, double xMajor, double yMajor, double zMajor,
                                      double xMinor, double yMinor, double zMinor, ISketchSegment** ellipse)
{
    if (ellipse)
        *ellipse = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({xc, yc, zc, xMajor, yMajor, zMajor, xMinor, yMinor, zMinor}))
        return E_INVALIDARG;
    Changing();
    const CComPtr<cSketchSegment> segment = m_Active->AddSegment(
        eSketchSegmentKind::Ellipse,
        {Point(gp_Pnt(xc, yc, zc)), Point(gp_Pnt(xMajor, yMajor, zMajor)), Point(gp_Pnt(xMinor, yMinor, zMinor))});
    if (segment->SketchCurve().IsNull())
        return E_INVALIDARG; // the points stay in the sketch, as a drawing that failed leaves them
    return ellipse ? HandOut(segment, ellipse) : S_OK;
}

HRESULT cSketchManager::CreateSpline2(VARIANT points, VARIANT_BOOL, ISketchSegment** spline)
{
    if (spline)
        *spline = nullptr;
    if (!m_Active)
        return E_FAIL;
    std::vector<double> values;
    if (!ReadDoubleArray(points, values) || values.size() < 6 || values.size() % 3 != 0 || !AllFinite(values))
        return E_INVALIDARG;
    Changing();
    std::vector<CComPtr<cSketchPoint>> through;
    for (std::size_t i = 0; i < values.size(); i += 3)
        through.push_back(Point(gp_Pnt(values[i], values[i + 1], values[i + 2])));
    const CComPtr<cSketchSegment> segment = m_Active->AddSegment(eSketchSegmentKind::Spline, std::move(through));
    return spline ? HandOut(segment, spline) : S_OK;
}

HRESULT cSketchManager::CreatePoint(double x, double y, double z, ISketchPoint** point)
{
    if (point)
        *point = nullptr;
    if (!m_Active)
        return E_FAIL;
    if (!Finite({x, y, z}))
        return E_INVALIDARG;
    Changing();
    const CComPtr<cSketchPoint> p = Point(gp_Pnt(x, y, z));
    return point ? HandOut(p, point) : S_OK;
}

HRESULT cSketchManager::get_AddToDB(VARIANT_BOOL* on)
{
    if (!on)
        return E_POINTER;
    *on = m_AddToDB ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cSketchManager::put_AddToDB(VARIANT_BOOL on)
{
    m_AddToDB = on != VARIANT_FALSE;
    return S_OK;
}
