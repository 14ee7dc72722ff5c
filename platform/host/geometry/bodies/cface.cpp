/*
 * Answers queries on one face of a body. Surface, area, box and closest point come from the exact
 * OCCT geometry, while the tessellation queries first have the body meshed and then read the
 * triangulation stored on the face. The next face and the face's edges are found through the
 * body's numbering and handed out as new objects built on the same body.
 */
#include "platform/host/geometry/bodies/cface.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cedge.h"
#include "platform/host/geometry/bodies/facetessellation.h"
#include "platform/host/geometry/com/geometryvalues.h"
#include "platform/host/geometry/surfaces/csurface.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepGProp.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <GeomAPI_ProjectPointOnSurf.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>

cFace::cFace(cBody* body, int index) : m_Body(body), m_Index(index), m_Face(body->Face(index)) {}

HRESULT cFace::GetSurface(IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    // The surface in model coordinates: the face's placement applied.
    const Handle(Geom_Surface) s = BRep_Tool::Surface(m_Face);
    return s.IsNull() ? S_OK : HandOut(MakeHostObject<cSurface>(s), surface);
}

HRESULT cFace::GetNextFace(IFace2** next)
{
    if (!next)
        return E_POINTER;
    *next = nullptr;
    // In a body of six faces the face at index 5 answers S_OK with a null pointer, which ends the
    // caller's walk.
    return m_Index + 1 < m_Body->FaceCount() ? HandOut(MakeHostObject<cFace>(m_Body, m_Index + 1), next) : S_OK;
}

HRESULT cFace::GetBody(IBody2** body) { return HandOut(m_Body, body); }

HRESULT cFace::GetEdges(VARIANT* edges)
{
    if (!edges)
        return E_POINTER;
    TopTools_IndexedMapOfShape own;
    TopExp::MapShapes(m_Face, TopAbs_EDGE, own);
    std::vector<CComPtr<cEdge>> kept;
    std::vector<IDispatch*> pointers;
    // Walking the body's numbering lists the edges in body order. Contains ignores orientation, so
    // an edge this face uses reversed still matches, and a seam edge the face meets twice is
    // listed once.
    for (int i = 0; i < m_Body->EdgeCount(); ++i)
        if (own.Contains(m_Body->Edge(i)))
        {
            // The bare addresses in pointers hold no reference, so kept must live until the array
            // is made.
            kept.push_back(MakeHostObject<cEdge>(m_Body, i));
            pointers.push_back(kept.back());
        }
    *edges = MakeDispatchArray(pointers);
    return S_OK;
}

HRESULT cFace::GetArea(double* area)
{
    if (!area)
        return E_POINTER;
    GProp_GProps props;
    BRepGProp::SurfaceProperties(m_Face, props);
    *area = props.Mass();
    return S_OK;
}

HRESULT cFace::GetBox(VARIANT* box)
{
    if (!box)
        return E_POINTER;
    Bnd_Box b;
    // Neither the triangulation nor the shape tolerance enters the box, so it does not change when
    // the face is meshed.
    BRepBndLib::AddOptimal(m_Face, b, false, false);
    *box = VariantFromBox(b);
    return S_OK;
}

HRESULT cFace::GetTessTriangles(VARIANT_BOOL, VARIANT* triangles)
{
    if (!triangles)
        return E_POINTER;
    // Meshing has to come first, because reading a face without a triangulation gives empty
    // arrays.
    m_Body->EnsureTessellated();
    *triangles = MakeFloatArray(ReadFaceTessellation(m_Face).corners);
    return S_OK;
}

HRESULT cFace::GetTessNorms(VARIANT* normals)
{
    if (!normals)
        return E_POINTER;
    m_Body->EnsureTessellated();
    *normals = MakeFloatArray(ReadFaceTessellation(m_Face).normals);
    return S_OK;
}

HRESULT cFace::GetTessTriangleCount(long* count)
{
    if (!count)
        return E_POINTER;
    m_Body->EnsureTessellated();
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(m_Face, location);
    *count = mesh.IsNull() ? 0 : mesh->NbTriangles();
    return S_OK;
}

HRESULT cFace::GetClosestPointOn(double x, double y, double z, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    try
    {
        GeomAPI_ProjectPointOnSurf projection(gp_Pnt(x, y, z), BRep_Tool::Surface(m_Face));
        if (projection.NbPoints() == 0)
            return E_FAIL;
        double u, v;
        projection.LowerDistanceParameters(u, v);
        BRepLProp_SLProps props(BRepAdaptor_Surface(m_Face), u, v, 1, Precision::Confusion());
        // Where the surface has no defined normal the point is still answered, with zeros in the
        // last three values.
        gp_XYZ n(0, 0, 0);
        if (props.IsNormalDefined())
        {
            n = props.Normal().XYZ();
            // The surface's own normal ignores the face's orientation, so it is turned for a
            // reversed face to point outward.
            if (m_Face.Orientation() == TopAbs_REVERSED)
                n.Reverse();
        }
        const gp_Pnt p = projection.NearestPoint();
        const double values[6] = {p.X(), p.Y(), p.Z(), n.X(), n.Y(), n.Z()};
        *out = MakeDoubleArray(values, 6);
        return S_OK;
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}
