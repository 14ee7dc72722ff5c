#pragma once
// Bodies of the host modeller and their faces and edges. A body is solid, sheet or wire
// (swBodyType_e); faces and edges are listed in one fixed order per body. Array answers are
// VT_ARRAY | VT_R8 unless said otherwise; lists of faces or edges are VT_ARRAY | VT_DISPATCH.
#include "platform/com/dispatch.h"

struct IFace2;

enum swBodyType_e : long
{
    swAllBodies = -1,
    swSolidBody = 0,
    swSheetBody = 1,
    swWireBody = 2,
    swMinimumBody = 3,
    swGeneralBody = 4,
    swEmptyBody = 5
};

struct IBody2 : IDispatch
{
    virtual HRESULT GetType(long* type) = 0;
    virtual HRESULT GetFirstFace(IFace2** face) = 0;
    virtual HRESULT GetFaceCount(long* count) = 0;
    virtual HRESULT GetFaces(VARIANT* faces) = 0;
    virtual HRESULT GetEdgeCount(long* count) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    // Minimum x, y, z, maximum x, y, z.
    virtual HRESULT GetBodyBox(VARIANT* box) = 0;
    // Centre of mass x, y, z, volume, surface area, mass (volume times density). A sheet body's
    // centre and mass are those of its area.
    virtual HRESULT GetMassProperties(double density, VARIANT* properties) = 0;
    // The point of the body nearest (x, y, z): x, y, z and the distance.
    virtual HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) = 0;
    // Building a body face by face: a B-spline surface (the four arrays of
    // IModeler::CreateBsplineSurface), then a face of the whole surface, then CreateBoundaryRep,
    // which sews the faces made so far into the body.
    virtual HRESULT CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                         IDispatch** surface) = 0;
    // uvParameters VT_EMPTY: the surface's full range; else four doubles.
    virtual HRESULT CreateFaceFromSurface3(IDispatch* surface, VARIANT_BOOL reverse, VARIANT_BOOL checkGeometry,
                                           VARIANT uvParameters, VARIANT_BOOL* done) = 0;
    virtual HRESULT CreateBoundaryRep(VARIANT_BOOL* done) = 0;
    // Shows the body in the document's views as a temporary body in the packed colour 0x00BBGGRR
    // until the body is released; option 0 (the only one used) shades it.
    virtual HRESULT Display3(IDispatch* document, long colour, long option, long* retval) = 0;
    // Hides (true) or shows again (false) the body in the views.
    virtual HRESULT HideBody(VARIANT_BOOL hide) = 0;
};
ZYLDOR_DECLARE_IID(IBody2, "5E89EA47-8783-44CF-9883-D3B6DA8B65A1");

struct IFace2 : IDispatch
{
    // The face's surface (ISurface).
    virtual HRESULT GetSurface(IDispatch** surface) = 0;
    // The next face of the body, null after the last.
    virtual HRESULT GetNextFace(IFace2** next) = 0;
    virtual HRESULT GetBody(IBody2** body) = 0;
    virtual HRESULT GetEdges(VARIANT* edges) = 0;
    virtual HRESULT GetArea(double* area) = 0;
    // Minimum x, y, z, maximum x, y, z.
    virtual HRESULT GetBox(VARIANT* box) = 0;
    // The tessellation: nine coordinates per triangle (three corners), VT_ARRAY | VT_R4,
    // counter-clockwise seen from outside the body (against the face's outward normal).
    virtual HRESULT GetTessTriangles(VARIANT_BOOL noConversion, VARIANT* triangles) = 0;
    // Nine values per triangle, each corner carrying the triangle's unit facet normal.
    virtual HRESULT GetTessNorms(VARIANT* normals) = 0;
    virtual HRESULT GetTessTriangleCount(long* count) = 0;
    // The outward unit normal at the face point nearest (x, y, z): x, y, z, nx, ny, nz.
    virtual HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) = 0;
};
ZYLDOR_DECLARE_IID(IFace2, "3A95FE43-691F-4CD5-AF6A-B34FCE14542C");

struct IEdge : IDispatch
{
    // The edge's curve (ICurve), bounded to the edge.
    virtual HRESULT GetCurve(IDispatch** curve) = 0;
    // Start x, y, z, end x, y, z.
    virtual HRESULT GetEndPoints(VARIANT* points) = 0;
};
ZYLDOR_DECLARE_IID(IEdge, "F8BA434E-8480-48C0-B8CD-45B24637682A");
