/*
 * Keeps a body as an OCCT shape and answers the host's questions about its type, faces, edges,
 * box, mass and nearest point. SetShape rebuilds the face and edge maps that indexes refer to and
 * drops what was derived from the old shape. Triangles are made on demand, at a fine chord for
 * inspection or a coarser one for display, and are kept on the shape's faces. Display3 enters a
 * body in a locked list shared by all bodies, from which TemporaryBodiesOf reads and the
 * destructor removes it. New geometry comes in two steps: CreateFaceFromSurface3 collects faces,
 * then CreateBoundaryRep sews them in.
 */
#include "platform/host/geometry/bodies/cbody.h"

#include "platform/host/geometry/bodies/bodydisplaymesh.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cedge.h"
#include "platform/host/geometry/bodies/cface.h"
#include "platform/host/geometry/bodies/patchgridmesh.h"
#include "platform/host/geometry/com/geometryvalues.h"
#include "platform/host/geometry/surfaces/csurface.h"
#include "platform/host/geometry/surfaces/hostbsplinearrays.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepBuilderAPI_Sewing.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRepGProp.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <GProp_GProps.hxx>
#include <IMeshTools_Parameters.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Shell.hxx>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace
{
// The chord of the default tessellation, metres, and its largest turn between facets (radians):
// the chord bounds it on every freeform face up to a few metres across.
constexpr double kInspectionChord = 1e-6;
// Analytic faces, which OCCT's mesher takes, are meshed at no finer a chord than this share of the
// body's box diagonal: a sphere fitted to a nearly flat patch of a scan is metres across, and at
// a micrometre its mesh took a minute.
constexpr double kAnalyticChordShare = 1e-5;
constexpr double kInspectionAngle = 0.5;
// The display mesh's chord as a share of the box diagonal, and its largest turn.
constexpr double kDisplayChordShare = 1e-3;
constexpr double kDisplayAngle = 0.2;
// No facet of a trimmed freeform face is finer than this share of the box diagonal: OCCT's mesher
// otherwise asks minutes of a wrinkled surface (a cage fitted across a scan's two sides).
constexpr double kFreeformFinestShare = 1e-2;

// Tells the faces OCCT's mesher is given from those tried on a grid first. Extruded, revolved and
// Bezier surfaces count as freeform too.
bool IsAnalytic(const TopoDS_Face& face)
{
    // Only the surface's kind matters, so the adaptor is told not to work out the face's parameter
    // bounds.
    switch (BRepAdaptor_Surface(face, false).GetType())
    {
    case GeomAbs_Plane:
    case GeomAbs_Cylinder:
    case GeomAbs_Cone:
    case GeomAbs_Sphere:
    case GeomAbs_Torus:
        return true;
    default:
        return false;
    }
}

// Tells Tessellate whether the first mesher left a face bare; a shape without faces counts as
// meshed.
bool EveryFaceMeshed(const TopoDS_Shape& shape)
{
    for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    {
        TopLoc_Location location;
        if (BRep_Tool::Triangulation(TopoDS::Face(face.Current()), location).IsNull())
            return false;
    }
    return true;
}

// Which document each shown temporary body is shown in; the document is only compared, never
// reached through this list.
struct stTemporaryDisplays
{
    std::mutex lock;
    // Plain pointers without references: a counted one would keep the body alive, and its
    // destructor could never take it out. Display3 removes an older entry first, so a body stands
    // here once at most.
    std::vector<std::pair<cBody*, IUnknown*>> shown;
};

stTemporaryDisplays& TemporaryDisplays()
{
    static stTemporaryDisplays displays;
    return displays;
}

// COM answers the same IUnknown pointer for an object whichever interface is asked, so two of
// these can be compared. The reference is given back at once; the result serves for comparing
// only. Null for a null object or a failed query.
IUnknown* Identity(IUnknown* object)
{
    IUnknown* identity = nullptr;
    if (!object || FAILED(object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity))))
        return nullptr;
    identity->Release();
    return identity;
}

template <typename Element>
HRESULT AnswerList(cBody* body, int count, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    // Holds the references while the bare pointers beside it are put into the array.
    std::vector<CComPtr<Element>> elements;
    std::vector<IDispatch*> pointers;
    for (int i = 0; i < count; ++i)
    {
        elements.push_back(MakeHostObject<Element>(body, i));
        pointers.push_back(elements.back());
    }
    *out = MakeDispatchArray(pointers);
    return out->vt == VT_EMPTY ? E_OUTOFMEMORY : S_OK;
}
} // namespace

cBody::cBody(const TopoDS_Shape& shape) { SetShape(shape); }

// Releasing a temporary body is what takes it out of the views.
cBody::~cBody()
{
    // A negative colour means Display3 never showed this body, so there is neither a count nor an
    // entry to undo.
    if (m_DisplayColour < 0)
        return;
    --s_Displayed;
    stTemporaryDisplays& displays = TemporaryDisplays();
    const std::lock_guard<std::mutex> guard(displays.lock);
    std::erase_if(displays.shown, [this](const std::pair<cBody*, IUnknown*>& entry) { return entry.first == this; });
}

// Takes a counted reference to each body shown in the document, so they outlive the lock. A null
// document gives an empty list, and hidden bodies are listed as well.
std::vector<CComPtr<cBody>> cBody::TemporaryBodiesOf(IUnknown* document)
{
    std::vector<CComPtr<cBody>> bodies;
    IUnknown* identity = Identity(document);
    stTemporaryDisplays& displays = TemporaryDisplays();
    const std::lock_guard<std::mutex> guard(displays.lock);
    for (const auto& [body, shownIn] : displays.shown)
        if (identity && shownIn == identity)
            bodies.emplace_back(body);
    return bodies;
}

// Builds the mesh on first use and keeps it until SetShape drops it, so the reference must not be
// held across a change of shape. A finer tessellation made later does not alter this copy.
const stBodyDisplayMesh& cBody::DisplayMesh()
{
    if (!m_DisplayMesh)
    {
        // For a box diagonal of 0.2 m the display chord is 0.0002 m, well above the default
        // micrometre. A coarser tolerance set by SetTessellationTolerance wins over the share.
        const double chord = std::max(TessellationTolerance(), kDisplayChordShare * BoxDiagonal());
        Tessellate(chord, kDisplayAngle);
        m_DisplayMesh = std::make_shared<const stBodyDisplayMesh>(MakeBodyDisplayMesh(m_Shape, chord));
    }
    return *m_DisplayMesh;
}

// Shows the body in one document; a second call moves it to the new document and changes its
// colour. The third argument is ignored.
HRESULT cBody::Display3(IDispatch* document, long colour, long, long* retval)
{
    if (retval)
        *retval = 0;
    if (!document || colour < 0)
        return E_INVALIDARG;
    IUnknown* identity = Identity(document);
    if (!identity)
        return E_INVALIDARG;
    {
        stTemporaryDisplays& displays = TemporaryDisplays();
        const std::lock_guard<std::mutex> guard(displays.lock);
        std::erase_if(displays.shown,
                      [this](const std::pair<cBody*, IUnknown*>& entry) { return entry.first == this; });
        displays.shown.emplace_back(this, identity);
    }
    // Counts the body only the first time it is shown, matching the single decrement in the
    // destructor; s_DisplayRequests counts each successful call.
    if (m_DisplayColour < 0)
        ++s_Displayed;
    ++s_DisplayRequests;
    // Keeping the low 24 bits leaves the colour at zero or above, so a shown body cannot look like
    // one never shown: 0x010000FF becomes 0x0000FF.
    m_DisplayColour = colour & 0xFFFFFF;
    if (retval)
        *retval = 1;
    return S_OK;
}

// Only notes the wish; the body keeps its entry in the display list and its colour.
HRESULT cBody::HideBody(VARIANT_BOOL hide)
{
    m_Hidden = hide != VARIANT_FALSE;
    return S_OK;
}

// The shell shares the face's underlying geometry, along with triangles already on it; nothing is
// copied.
CComPtr<cBody> cBody::SheetOf(const TopoDS_Face& face)
{
    TopoDS_Shell shell;
    BRep_Builder builder;
    builder.MakeShell(shell);
    builder.Add(shell, face);
    return MakeHostObject<cBody>(shell);
}

// Answers null for a null object, one without IBody2, or another class's IBody2. The query's
// reference is released on return, so the caller must hold the object itself while using the
// pointer.
cBody* cBody::FromInterface(IUnknown* object)
{
    CComPtr<IBody2> body;
    if (!object || FAILED(object->QueryInterface(&body)))
        return nullptr;
    return dynamic_cast<cBody*>(body.p);
}

// Everything derived from the old shape is cleared before the null check, so an empty body keeps
// no stale faces or mesh. Pending faces and a tolerance set earlier stay.
void cBody::SetShape(const TopoDS_Shape& shape)
{
    m_Shape = shape;
    m_Faces.Clear();
    m_Edges.Clear();
    m_Tessellated = false;
    m_MeshedChord = 0.0;
    m_DisplayMesh.reset();
    if (shape.IsNull())
        return;
    TopExp::MapShapes(shape, TopAbs_FACE, m_Faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, m_Edges);
}

// Asks from the richest kind down, since a solid also has faces and a sheet also has edges. One
// solid among loose faces is enough for a solid body; a shape with vertices alone falls through to
// the last answer.
long cBody::Type() const
{
    if (m_Shape.IsNull())
        return swEmptyBody;
    if (TopExp_Explorer(m_Shape, TopAbs_SOLID).More())
        return swSolidBody;
    if (!m_Faces.IsEmpty())
        return swSheetBody;
    if (!m_Edges.IsEmpty())
        return swWireBody;
    return swMinimumBody;
}

// Indexes count from 0 here and from 1 in OCCT's maps. The caller keeps them below the count.
TopoDS_Face cBody::Face(int index) const { return TopoDS::Face(m_Faces.FindKey(index + 1)); }
TopoDS_Edge cBody::Edge(int index) const { return TopoDS::Edge(m_Edges.FindKey(index + 1)); }

// A measure of size for scaling chords, not an exact extent: this box may be taken from triangles
// and widened by tolerances. Zero for a shape with no extent to box.
double cBody::BoxDiagonal() const
{
    Bnd_Box box;
    BRepBndLib::Add(m_Shape, box);
    return box.IsVoid() ? 0.0 : std::sqrt(box.SquareExtent());
}

double cBody::TessellationTolerance() const
{
    if (m_Tolerance > 0.0)
        return m_Tolerance;
    const double diagonal = BoxDiagonal();
    if (!(diagonal > 0.0))
        return kInspectionChord;
    // The micrometre holds for bodies of 1 mm diagonal and up; smaller ones get a finer chord, so
    // a diagonal of 0.1 mm gives 1e-7 m.
    return std::min(kInspectionChord, kDisplayChordShare * diagonal);
}

// Must come before the first EnsureTessellated; afterwards the call is silently ignored, as are
// zero, negative and non-finite chords. A display mesh made earlier does not block it.
void cBody::SetTessellationTolerance(double chord)
{
    if (chord > 0.0 && std::isfinite(chord) && !m_Tessellated)
        m_Tolerance = chord;
}

void cBody::EnsureTessellated()
{
    if (m_Tessellated)
        return;
    // Set before meshing, so a failed attempt is not repeated at every question; SetShape clears
    // it.
    m_Tessellated = true;
    Tessellate(TessellationTolerance(), kInspectionAngle);
}

// Meshes the faces at the chord unless they were already meshed as finely. After an inspection at
// 1e-6, a display request at 2e-4 therefore returns at once and uses the finer triangles.
void cBody::Tessellate(double chord, double angle)
{
    if (m_Shape.IsNull() || (m_MeshedChord > 0.0 && m_MeshedChord <= chord))
        return;
    // Records the chord asked for, even where analytic faces are meshed coarser below or the
    // mesher fails, so the same request is not tried again.
    m_MeshedChord = chord;
    // Untrimmed freeform patches on their grid; the rest (analytic faces, trimmed patches) with
    // OCCT's mesher, held to the chord inside their facets too.
    TopoDS_Compound rest;
    // The compound refers to the body's own faces, so triangles the mesher puts on them are there
    // for m_Shape too.
    BRep_Builder builder;
    builder.MakeCompound(rest);
    bool anyRest = false, trimmedFreeform = false;
    for (TopExp_Explorer explorer(m_Shape, TopAbs_FACE); explorer.More(); explorer.Next())
    {
        const TopoDS_Face& face = TopoDS::Face(explorer.Current());
        const bool analytic = IsAnalytic(face);
        if (!analytic && MeshPatchOnGrid(face, chord, angle))
            continue;
        trimmedFreeform = trimmedFreeform || !analytic;
        builder.Add(rest, face);
        anyRest = true;
    }
    if (!anyRest)
        return;
    IMeshTools_Parameters parameters;
    // One trimmed freeform face holds the whole group to the asked chord. With analytic faces
    // alone, a 0.2 m diagonal raises 1e-6 to 2e-6; below 0.1 m the chord stays as asked.
    parameters.Deflection = trimmedFreeform ? chord : std::max(chord, kAnalyticChordShare * BoxDiagonal());
    parameters.Angle = angle;
    parameters.Relative = false;
    parameters.InParallel = true;
    // Delabella meshes many times faster than the default Watson mesher, which takes over for any
    // face it leaves bare.
    parameters.MeshAlgo = IMeshTools_MeshAlgoType_Delabella;
    parameters.ControlSurfaceDeflection = true;
    // At a diagonal of 0.2 m this floor is 2 mm.
    if (trimmedFreeform)
        parameters.MinSize = kFreeformFinestShare * BoxDiagonal();
    try
    {
        // OCCT keeps the triangulation on the faces; a finer one replaces a coarser.
        BRepMesh_IncrementalMesh(rest, parameters);
        // The second run is given the whole group again, not just the bare faces.
        if (!EveryFaceMeshed(rest))
        {
            parameters.MeshAlgo = IMeshTools_MeshAlgoType_Watson;
            BRepMesh_IncrementalMesh(rest, parameters);
        }
    }
    catch (const Standard_Failure&)
    {
        // Faces left without triangles answer empty tessellations.
    }
}

HRESULT cBody::GetType(long* type)
{
    if (!type)
        return E_POINTER;
    *type = Type();
    return S_OK;
}

HRESULT cBody::GetFirstFace(IFace2** face)
{
    if (!face)
        return E_POINTER;
    *face = nullptr;
    // A body without faces is no error: S_OK with a null face.
    return FaceCount() == 0 ? S_OK : HandOut(MakeHostObject<cFace>(this, 0), face);
}

HRESULT cBody::GetFaceCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = FaceCount();
    return S_OK;
}

HRESULT cBody::GetFaces(VARIANT* faces) { return AnswerList<cFace>(this, FaceCount(), faces); }

HRESULT cBody::GetEdgeCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = EdgeCount();
    return S_OK;
}

HRESULT cBody::GetEdges(VARIANT* edges) { return AnswerList<cEdge>(this, EdgeCount(), edges); }

HRESULT cBody::GetBodyBox(VARIANT* box)
{
    if (!box)
        return E_POINTER;
    Bnd_Box b;
    // Measured on the geometry itself, without triangles or tolerances, so the box does not change
    // once the body is meshed.
    if (!m_Shape.IsNull())
        BRepBndLib::AddOptimal(m_Shape, b, false, false);
    *box = VariantFromBox(b);
    return S_OK;
}

// Answers six numbers: the centre's x, y, z, then volume, area and mass. Without a solid the
// volume is 0 and the density counts per area: a sheet of 2 square metres at density 3 gives 0, 2,
// 6.
HRESULT cBody::GetMassProperties(double density, VARIANT* properties)
{
    if (!properties)
        return E_POINTER;
    VariantInit(properties);
    if (m_Shape.IsNull())
        return E_FAIL;
    GProp_GProps area, volume;
    BRepGProp::SurfaceProperties(m_Shape, area);
    // A volume needs a closed boundary, so it is asked of solids only; other bodies take their
    // centre from the area.
    const bool solid = Type() == swSolidBody;
    if (solid)
        BRepGProp::VolumeProperties(m_Shape, volume);
    const gp_Pnt centre = solid ? volume.CentreOfMass() : area.CentreOfMass();
    const double v = solid ? volume.Mass() : 0.0;
    const double values[6] = {centre.X(), centre.Y(), centre.Z(), v, area.Mass(), density * (solid ? v : area.Mass())};
    *properties = MakeDoubleArray(values, 6);
    return S_OK;
}

// Answers x, y, z of the nearest point and then the distance. A null shape or a non-finite
// coordinate is refused with an empty VARIANT.
HRESULT cBody::GetClosestPointOn(double x, double y, double z, VARIANT* out)
{
    if (!out)
        return E_POINTER;
    VariantInit(out);
    if (m_Shape.IsNull() || !std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        return E_INVALIDARG;
    try
    {
        BRepExtrema_DistShapeShape distance(m_Shape, BRepBuilderAPI_MakeVertex(gp_Pnt(x, y, z)).Vertex());
        if (!distance.IsDone() || distance.NbSolution() == 0)
            return E_FAIL;
        // Several points may be equally near; the first one OCCT lists is taken.
        const gp_Pnt p = distance.PointOnShape1(1);
        const double values[4] = {p.X(), p.Y(), p.Z(), distance.Value()};
        *out = MakeDoubleArray(values, 4);
        return S_OK;
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
}

// Makes a surface object from the arrays and leaves the body as it is; arrays that give no surface
// are refused.
HRESULT cBody::CreateBsplineSurface(VARIANT properties, VARIANT uKnots, VARIANT vKnots, VARIANT controlPoints,
                                    IDispatch** surface)
{
    if (!surface)
        return E_POINTER;
    *surface = nullptr;
    Handle(Geom_BSplineSurface) s = BSplineSurfaceFromHostArrays(properties, uKnots, vKnots, controlPoints);
    return s.IsNull() ? E_INVALIDARG : HandOut(MakeHostObject<cSurface>(s), surface);
}

// Trims the surface to a parameter rectangle and sets the face aside; the body's shape, counts and
// type stay the same until CreateBoundaryRep. A refused call adds nothing.
HRESULT cBody::CreateFaceFromSurface3(IDispatch* surface, VARIANT_BOOL reverse, VARIANT_BOOL, VARIANT uvParameters,
                                      VARIANT_BOOL* done)
{
    if (done)
        *done = VARIANT_FALSE;
    const cSurface* s = cSurface::FromInterface(surface);
    if (!s)
        return E_INVALIDARG;
    double u1, u2, v1, v2;
    s->Geometry()->Bounds(u1, u2, v1, v2);
    std::vector<double> range;
    if (uvParameters.vt != VT_EMPTY)
    {
        if (!ReadDoubleArray(uvParameters, range) || range.size() < 4 || !AllFinite(range))
            return E_INVALIDARG;
        // The order is u from, u to, v from, v to: 0, 0.1, 0, 0.05 spans 0.1 in u and 0.05 in v.
        // Values after the fourth are ignored.
        u1 = range[0], u2 = range[1], v1 = range[2], v2 = range[3];
    }
    // An unbounded surface such as a plane has infinite natural bounds, so it needs a range from
    // the caller. Empty or backward ranges are refused too.
    if (Precision::IsInfinite(u1) || Precision::IsInfinite(u2) || Precision::IsInfinite(v1) ||
        Precision::IsInfinite(v2) || !(u1 < u2) || !(v1 < v2))
        return E_INVALIDARG;
    BRepBuilderAPI_MakeFace face(s->Geometry(), u1, u2, v1, v2, Precision::Confusion());
    if (!face.IsDone())
        return E_FAIL;
    TopoDS_Face f = face.Face();
    if (reverse)
        f.Reverse();
    m_PendingFaces.push_back(f);
    if (done)
        *done = VARIANT_TRUE;
    return S_OK;
}

// Joins the pending faces with the body's present shape, so repeated rounds add to it. With
// nothing pending it answers S_FALSE and leaves the body alone.
HRESULT cBody::CreateBoundaryRep(VARIANT_BOOL* done)
{
    if (done)
        *done = VARIANT_FALSE;
    if (m_PendingFaces.empty())
        return S_FALSE;
    try
    {
        // Edges within a micrometre of each other are joined; wider gaps stay open. Sewing loose
        // faces makes no solid, even when they close.
        BRepBuilderAPI_Sewing sewing(1e-6);
        if (!m_Shape.IsNull())
            sewing.Add(m_Shape);
        for (const TopoDS_Face& f : m_PendingFaces)
            sewing.Add(f);
        sewing.Perform();
        // Goes through SetShape so that maps and meshes follow the new shape; face and edge
        // indexes are counted anew.
        SetShape(sewing.SewedShape());
        // Cleared only after the sewing succeeded; a failure above leaves the faces pending for
        // another call.
        m_PendingFaces.clear();
    }
    catch (const Standard_Failure&)
    {
        return E_FAIL;
    }
    if (done)
        *done = VARIANT_TRUE;
    return S_OK;
}
