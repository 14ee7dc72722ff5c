/*
 * Reads an edge's curve and end points from OCCT and hands them out as a host curve object and a
 * VARIANT array. An edge that has no answer to give still succeeds, with a null curve or an empty
 * VARIANT.
 */
#include "platform/host/geometry/bodies/cedge.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/surfaces/ccurve.h"

#include <BRep_Tool.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <TopExp.hxx>
#include <TopoDS_Vertex.hxx>

cEdge::cEdge(cBody* body, int index) : m_Body(body), m_Edge(body->Edge(index)) {}

HRESULT cEdge::GetCurve(IDispatch** curve)
{
    if (!curve)
        return E_POINTER;
    *curve = nullptr;
    double first, last;
    const Handle(Geom_Curve) c = BRep_Tool::Curve(m_Edge, first, last);
    if (c.IsNull() || BRep_Tool::Degenerated(m_Edge))
        return S_OK;
    return HandOut(MakeHostObject<cCurve>(new Geom_TrimmedCurve(c, first, last)), curve);
}

HRESULT cEdge::GetEndPoints(VARIANT* points)
{
    if (!points)
        return E_POINTER;
    TopoDS_Vertex start, end;
    // The last argument asks for the ends in the edge's own orientation, so a reversed edge
    // answers them swapped against its curve's direction.
    TopExp::Vertices(m_Edge, start, end, true);
    if (start.IsNull() || end.IsNull())
    {
        VariantInit(points);
        return S_OK;
    }
    const gp_Pnt a = BRep_Tool::Pnt(start), b = BRep_Tool::Pnt(end);
    const double values[6] = {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()};
    *points = MakeDoubleArray(values, 6);
    return S_OK;
}
