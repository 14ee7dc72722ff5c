#pragma once
// The host's body over an OCCT shape: a solid, a sheet (a shell of faces) or a wire. Faces and
// edges are numbered once, in the order OCCT's exploration meets them, and answered as new face
// and edge objects that keep the body alive.
//
// The tessellation add-ins read is made once per body, at its chord tolerance, when a face's
// triangles are first asked for. The default chord is fine enough to inspect against (a
// micrometre, or a thousandth of the box diagonal for a body smaller than a millimetre), held
// inside the facets of every face, freeform ones included: a chord's mean gap to an arc is two
// thirds of its sagitta, so distances measured against the triangles keep a bias below a
// micrometre. A body drawn before it is inspected is meshed coarser, at a thousandth of its box
// diagonal and a fifth of a radian; the inspection mesh replaces it on the faces, the views keep
// the coarse one they made.
#include "platform/host/core/thostobject.h"
#include "platform/host/geometry/interfaces/ibody2.h"

#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Shape.hxx>

#include <atomic>
#include <memory>
#include <vector>

struct stBodyDisplayMesh;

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
    // A chord tolerance above zero; it takes effect for a body not yet tessellated for inspection.
    void SetTessellationTolerance(double chord);
    void EnsureTessellated();
    // Display3's colour while the body is shown as a temporary body, else -1.
    long DisplayColour() const { return m_DisplayColour; }
    bool IsHidden() const { return m_Hidden; }
    // Bodies shown as temporary bodies that are still alive, in every document.
    static long DisplayedTemporaryBodies() { return s_Displayed; }
    // Every Display3 that showed a body, released since or not, in every document.
    static long TemporaryDisplayRequests() { return s_DisplayRequests; }
    // The temporary bodies shown in that document (compared by identity), oldest display first.
    static std::vector<CComPtr<cBody>> TemporaryBodiesOf(IUnknown* document);
    // The triangles and edge polylines the views draw, made (and the body tessellated) once per shape.
    const stBodyDisplayMesh& DisplayMesh();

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
    double BoxDiagonal() const;
    // Meshes the shape unless it is meshed at `chord` or finer already.
    void Tessellate(double chord, double angle);

    TopoDS_Shape m_Shape;
    TopTools_IndexedMapOfShape m_Faces;
    TopTools_IndexedMapOfShape m_Edges;
    std::vector<TopoDS_Face> m_PendingFaces;
    double m_Tolerance = 0.0;
    bool m_Tessellated = false;
    double m_MeshedChord = 0.0; // 0 while the shape is not meshed
    long m_DisplayColour = -1;
    bool m_Hidden = false;
    std::shared_ptr<const stBodyDisplayMesh> m_DisplayMesh;
    static inline std::atomic<long> s_Displayed{0};
    static inline std::atomic<long> s_DisplayRequests{0};
};
