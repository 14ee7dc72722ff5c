#pragma once
// The host's body over an OCCT shape: a solid, a sheet (a shell of faces) or a wire. Faces and
// edges are numbered once, in the order OCCT's exploration meets them, and answered as new face
// and edge objects that keep the body alive.
//
// The tessellation is made once per body, at its chord tolerance (by default a thousandth of the
// body's box diagonal), when a face's triangles are first asked for.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/ibody2.h"

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <atomic>
#include <vector>

class cBody final : public tHostObject<IBody2>
{
public:
    explicit cBody(const TopoDS_Shape& shape = {});
    ~cBody() override;

    // A sheet body of one face.
    static CComPtr<cBody> SheetOf(const TopoDS_Face& face);
    // The cBody behind a host pointer, or null for a pointer of someone else.
    static cBody* FromInterface(IUnknown* object);

    const TopoDS_Shape& Shape() const { return m_Shape; }
    long Type() const;
    int FaceCount() const { return m_Faces.Extent(); }
    // index from 0 to FaceCount() - 1.
    TopoDS_Face Face(int index) const;
    int EdgeCount() const { return m_Edges.Extent(); }
    TopoDS_Edge Edge(int index) const;

    double TessellationTolerance() const;
    // A chord tolerance above zero; it takes effect for a body not yet tessellated.
    void SetTessellationTolerance(double chord);
    void EnsureTessellated();
    // Display3's colour while the body is shown as a temporary body, else -1.
    long DisplayColour() const { return m_DisplayColour; }
    bool IsHidden() const { return m_Hidden; }
    // Bodies shown as temporary bodies that are still alive, in every document.
    static long DisplayedTemporaryBodies() { return s_Displayed; }

    HRESULT GetType(long* type) override;
    HRESULT GetFirstFace(IFace2** face) override;
    HRESULT GetFaceCount(long* count) override;
    HRESULT GetFaces(VARIANT* faces) override;
    HRESULT GetEdgeCount(long* count) override;
    HRESULT GetEdges(VARIANT* edges) override;
    HRESULT GetBodyBox(VARIANT* box) override;
    HRESULT GetMassProperties(double density, VARIANT* properties) override;
    HRESULT GetClosestPointOn(double x, double y, double z, VARIANT* out) override;
    HRESULT CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                 IDispatch** surface) override;
    HRESULT CreateFaceFromSurface3(IDispatch* surface, VARIANT_BOOL reverse, VARIANT_BOOL checkGeometry,
                                   VARIANT uvParameters, VARIANT_BOOL* done) override;
    HRESULT CreateBoundaryRep(VARIANT_BOOL* done) override;
    HRESULT Display3(IDispatch* document, long colour, long option, long* retval) override;
    HRESULT HideBody(VARIANT_BOOL hide) override;

private:
    void SetShape(const TopoDS_Shape& shape);

    TopoDS_Shape m_Shape;
    TopTools_IndexedMapOfShape m_Faces;
    TopTools_IndexedMapOfShape m_Edges;
    std::vector<TopoDS_Face> m_PendingFaces;
    double m_Tolerance = 0.0;
    bool m_Tessellated = false;
    long m_DisplayColour = -1;
    bool m_Hidden = false;
    static inline std::atomic<long> s_Displayed{0};
};
