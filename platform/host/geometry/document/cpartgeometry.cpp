/*
 * Keeps a part's geometry in step with its feature tree: planes, axes, points and sketches hang on
 * features as their specific object, bodies either on the feature that made them or in m_Bodies.
 * Callbacks from the sketch manager add, record and remove sketch features, while the insert
 * methods start from the selection or the open sketch and add a feature only once its geometry is
 * built. Save turns sketches and bodies into byte blocks, and Load rebuilds the objects from them.
 * Body lists are put together anew on each call, so they follow a feature's suppression without
 * any update.
 */
#include "platform/host/geometry/document/cpartgeometry.h"

#include "platform/host/application/csldworks.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/display/cmodeldisplay.h"
#include "platform/host/geometry/features/planarsurface.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/geometry/step/bodyserializer.h"
#include "platform/host/selection/cselectionmgr.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>

namespace
{

// Save and Load share this key. Under another key Load would find no block in a saved part and
// take it as one without bodies of its own, not as an error.
const wchar_t* const kBodiesBlock = L"Bodies";

tByteBlock BlockOf(const std::vector<double>& values)
{
    tByteBlock block(values.size() * sizeof(double));
    std::memcpy(block.data(), values.data(), block.size());
    return block;
}

// The reference geometry of a feature of that type that its block holds; null for bytes that are
// none (wrong size, values not finite, a frame of no or parallel directions, an axis of one point).
CComPtr<IDispatch> ReferenceOf(const std::wstring& typeName, const tByteBlock& block)
{
    // Counts of doubles as AddPlane, AddAxis and AddPoint write them: 72 bytes for a plane
    // (origin, normal, x direction), 48 for an axis (two points), 24 for a point. The type name
    // must be one of the three, as the last branch below reads nine values.
    const std::size_t count = typeName == L"RefPlane" ? 9 : typeName == L"RefAxis" ? 6 : 3;
    std::vector<double> v(count);
    if (block.size() != count * sizeof(double))
        return nullptr;
    std::memcpy(v.data(), block.data(), block.size());
    for (double value : v)
        if (!std::isfinite(value))
            return nullptr;
    const gp_Pnt p(v[0], v[1], v[2]);
    if (typeName == L"RefPoint")
        return static_cast<IRefPoint*>(MakeHostObject<cRefPoint>(p));
    if (typeName == L"RefAxis")
    {
        const CComPtr<cRefAxis> axis = cRefAxis::ThroughPoints(p, gp_Pnt(v[3], v[4], v[5]));
        return axis ? static_cast<IRefAxis*>(axis) : nullptr;
    }
    try
    {
        // gp_Ax3 makes the x direction perpendicular to the normal itself, so the stored pair need
        // not be exactly at right angles, only not parallel.
        return static_cast<IRefPlane*>(
            MakeHostObject<cRefPlane>(gp_Ax3(p, gp_Dir(v[3], v[4], v[5]), gp_Dir(v[6], v[7], v[8]))));
    }
    catch (const Standard_Failure&)
    {
        return nullptr;
    }
}

// The bodies a feature's rebuild made.
std::vector<CComPtr<IBody2>> MadeBodies(const cFeature& feature)
{
    std::vector<CComPtr<IBody2>> bodies;
    for (const CComPtr<IDispatch>& made : feature.Bodies())
        if (CComQIPtr<IBody2> body(made); body)
            bodies.emplace_back(body);
    return bodies;
}

// The features that keep bodies of their own, saved in their blocks: a macro feature (what its
// last rebuild made), a revolve and a planar surface.
bool KeepsItsBodies(const cFeature& feature)
{
    return feature.Macro() || feature.TypeName() == L"Revolve" || feature.TypeName() == L"RefSurface";
}

} // namespace

// Ties the sketch manager to the document through callbacks that hold this object's bare pointer,
// which is why the destructor takes each of them back.
cPartGeometry::cPartGeometry(cModelDoc& document) : m_Document(document), m_Sketches(MakeHostObject<cSketchManager>())
{
    m_Sketches->SetNameSource(
        [this](const std::wstring& baseName) { return m_Document.Features().UniqueName(baseName); });
    m_Sketches->SetSketchOpenedHandler([this](const CComPtr<cSketch>& sketch) { SketchOpened(sketch); });
    m_Sketches->SetSketchClosedHandler([this](const CComPtr<cSketch>& sketch) { SketchClosed(sketch); });
    // The document gets the sketch's block as it stands at the call, in the form RestoreContent
    // takes. A sketch that no feature holds records nothing.
    m_Sketches->SetSketchChangingHandler([this](const CComPtr<cSketch>& sketch) {
        if (cFeature* feature = FeatureOf(*sketch))
            m_Document.RecordContentChange(*feature, sketch->ToBlock());
    });
    m_Sketches->SetSnappingSource([this] {
        // Starts as on, so snapping stays on if the call leaves the value untouched.
        VARIANT_BOOL on = VARIANT_TRUE;
        m_Document.Application()->GetUserPreferenceToggle(swSketchInference, &on);
        return on != VARIANT_FALSE;
    });
    m_Sketches->SetPlaneSource([this]() -> IUnknown* {
        // A selected plane feature stands for its plane; a selected face for itself.
        const std::vector<stSelectedItem>& selected = m_Document.Selection().Items();
        if (selected.empty())
            return nullptr;
        // Only the first selected item counts. One of this host's features that has no specific
        // object gives null, not the feature itself.
        IDispatch* object = selected.front().object;
        CComQIPtr<IFeature> feature(object);
        const cFeature* own = dynamic_cast<cFeature*>(feature.p);
        return own ? own->Specific() : object;
    });
}

// The manager is reference-counted and handed out by GetSketchManager, so a caller may hold it
// after this object is gone; a callback left in place would then run on a dead pointer.
cPartGeometry::~cPartGeometry()
{
    m_Sketches->SetNameSource(nullptr);
    m_Sketches->SetSketchOpenedHandler(nullptr);
    m_Sketches->SetSketchClosedHandler(nullptr);
    m_Sketches->SetSketchChangingHandler(nullptr);
    m_Sketches->SetPlaneSource(nullptr);
    m_Sketches->SetSnappingSource(nullptr);
}

// Null when the document has no geometry or geometry of another class, so the result must be
// tested.
cPartGeometry* cPartGeometry::Of(cModelDoc& document) { return dynamic_cast<cPartGeometry*>(document.Geometry()); }

// The block is written here because Save leaves reference features alone: geometry changed later
// without rewriting the block would come back from Load in its old state. The values must have the
// order and number ReferenceOf expects for the type.
cFeature* cPartGeometry::AddReference(const wchar_t* typeName, const std::wstring& baseName, IDispatch* specific,
                                      const std::vector<double>& values)
{
    cFeature* feature = m_Document.AddFeature(typeName, baseName);
    feature->SetSpecific(specific);
    feature->GeometryBlock() = BlockOf(values);
    return feature;
}

cFeature* cPartGeometry::AddPlane(const CComPtr<cRefPlane>& plane, const std::wstring& baseName)
{
    const gp_Pnt& o = plane->Frame().Location();
    const gp_Dir& z = plane->Frame().Direction();
    const gp_Dir& x = plane->Frame().XDirection();
    return AddReference(L"RefPlane", baseName, static_cast<IRefPlane*>(plane.p),
                        {o.X(), o.Y(), o.Z(), z.X(), z.Y(), z.Z(), x.X(), x.Y(), x.Z()});
}

cFeature* cPartGeometry::AddAxis(const CComPtr<cRefAxis>& axis, const std::wstring& baseName)
{
    const gp_Pnt &a = axis->Start(), &b = axis->End();
    return AddReference(L"RefAxis", baseName, static_cast<IRefAxis*>(axis.p),
                        {a.X(), a.Y(), a.Z(), b.X(), b.Y(), b.Z()});
}

cFeature* cPartGeometry::AddPoint(const CComPtr<cRefPoint>& point, const std::wstring& baseName)
{
    const gp_Pnt& p = point->Point();
    return AddReference(L"RefPoint", baseName, static_cast<IRefPoint*>(point.p), {p.X(), p.Y(), p.Z()});
}

// Null both for a missing feature and for one of another type. The pointer carries no reference of
// its own; the feature keeps the plane alive.
cRefPlane* cPartGeometry::Plane(const std::wstring& featureName) const
{
    const cFeature* feature = m_Document.Features().Find(featureName);
    return feature && feature->TypeName() == L"RefPlane" ? cRefPlane::FromInterface(feature->Specific()) : nullptr;
}

cRefAxis* cPartGeometry::Axis(const std::wstring& featureName) const
{
    const cFeature* feature = m_Document.Features().Find(featureName);
    return feature && feature->TypeName() == L"RefAxis" ? cRefAxis::FromInterface(feature->Specific()) : nullptr;
}

bool cPartGeometry::OpenSketch(const std::wstring& planeFeature, std::string& error)
{
    const cRefPlane* plane = Plane(planeFeature);
    if (!plane)
        return error = "no reference plane " + WideToUtf8(planeFeature), false;
    if (m_Sketches->Active())
        return error = "a sketch is open already", false;
    // The frame has to be set before InsertSketch, which starts the sketch on it. The check for an
    // active sketch matters because the same call ends an open one, as InsertPlanarSurface uses
    // it.
    m_Sketches->SetSketchPlane(plane->Frame());
    m_Sketches->InsertSketch(VARIANT_TRUE);
    return true;
}

cFeature* cPartGeometry::AddRevolve(const std::wstring& sketchFeature, double angle, std::string& error)
{
    const cFeature* feature = m_Document.Features().Find(sketchFeature);
    cSketch* sketch =
        feature && feature->TypeName() == L"ProfileFeature" ? cSketch::FromInterface(feature->Specific()) : nullptr;
    if (!sketch)
        return error = "no sketch " + WideToUtf8(sketchFeature), nullptr;
    // The first centre line in segment order becomes the axis and further ones are ignored;
    // InsertRevolve is the way to revolve about a chosen line.
    CComPtr<cSketchSegment> axis;
    for (const CComPtr<cSketchSegment>& segment : sketch->Segments())
        if (!axis && segment->Kind() == eSketchSegmentKind::CentreLine)
            axis = segment;
    if (!axis)
        return error = "the sketch " + WideToUtf8(sketchFeature) + " has no centre line to revolve about", nullptr;
    stRevolveParameters parameters;
    parameters.angle1 = angle;
    return Revolve(sketch, axis, parameters, error);
}

// AddRevolve and InsertRevolve both end here. The body is built before the feature is added, so a
// failed build leaves the tree as it was and only sets the error.
cFeature* cPartGeometry::Revolve(cSketch* sketch, const CComPtr<cSketchSegment>& axis,
                                 const stRevolveParameters& parameters, std::string& error)
{
    const CComPtr<cBody> body = cRevolve(sketch, axis, parameters).Build();
    if (!body)
        return error = parameters.solid
                           ? "the profile does not revolve into a solid (open, crossing the axis, or a bad angle)"
                           : "the profile does not revolve into a surface (crossing the axis, or a bad angle)",
               nullptr;
    // The body is the feature's: it goes with the feature's deletion or undone insertion and is
    // left out while the feature is suppressed.
    cFeature* feature = m_Document.AddFeature(L"Revolve", L"Revolve");
    feature->SetBodies({CComPtr<IDispatch>(static_cast<IBody2*>(body.p))});
    return feature;
}

// The part's own bodies come first, then those of the features in tree order, hidden ones
// included. FindEntity counts its body numbers in this order: with two built bodies and a revolve
// holding one, the revolve's is Body3. Another order would make the same name mean another face.
std::vector<CComPtr<IBody2>> cPartGeometry::AllBodies() const
{
    std::vector<CComPtr<IBody2>> bodies = BuiltBodies();
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
        if (!feature->Suppressed())
            for (CComPtr<IBody2>& body : MadeBodies(*feature))
                bodies.push_back(std::move(body));
    return bodies;
}

// Hiding works on two levels: a hidden feature leaves out all its bodies, a hidden body only
// itself. A body that is not a cBody has no flag to read here and counts as shown.
std::vector<CComPtr<IBody2>> cPartGeometry::ShownBodies() const
{
    std::vector<CComPtr<IBody2>> bodies;
    const auto add = [&bodies](const CComPtr<IBody2>& body) {
        if (const cBody* own = cBody::FromInterface(body); !own || !own->IsHidden())
            bodies.push_back(body);
    };
    for (const CComPtr<IBody2>& body : BuiltBodies())
        add(body);
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
        if (!feature->Suppressed() && !feature->Hidden())
            for (const CComPtr<IBody2>& body : MadeBodies(*feature))
                add(body);
    return bodies;
}

cSketch* cPartGeometry::SketchOf(const std::wstring& featureName) const
{
    const cFeature* feature = m_Document.Features().Find(featureName);
    const bool sketch =
        feature && (feature->TypeName() == L"ProfileFeature" || feature->TypeName() == L"3DProfileFeature");
    return sketch ? cSketch::FromInterface(feature->Specific()) : nullptr;
}

// Planes come in the order they were selected, which InsertAxis passes on. The pointers are bare,
// so they are for use within the call and not for keeping.
std::vector<cRefPlane*> cPartGeometry::SelectedPlanes() const
{
    std::vector<cRefPlane*> planes;
    for (const stSelectedItem& item : m_Document.Selection().Items())
        if (cRefPlane* plane = item.type == swSelDATUMPLANES ? cRefPlane::FromInterface(item.object) : nullptr)
            planes.push_back(plane);
    return planes;
}

std::vector<cRefAxis*> cPartGeometry::SelectedAxes() const
{
    std::vector<cRefAxis*> axes;
    for (const stSelectedItem& item : m_Document.Selection().Items())
        if (cRefAxis* axis = item.type == swSelDATUMAXES ? cRefAxis::FromInterface(item.object) : nullptr)
            axes.push_back(axis);
    return axes;
}

// Infinite and NaN coordinates are turned away before they reach the geometry classes. A null
// plane from ThroughPoints likewise adds no feature.
CComPtr<IDispatch> cPartGeometry::CreatePlaneFixed(const double p1[3], const double p2[3], const double p3[3])
{
    for (const double* p : {p1, p2, p3})
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(p[i]))
                return {};
    const CComPtr<cRefPlane> plane =
        cRefPlane::ThroughPoints(gp_Pnt(p1[0], p1[1], p1[2]), gp_Pnt(p2[0], p2[1], p2[2]), gp_Pnt(p3[0], p3[1], p3[2]));
    return plane ? static_cast<IFeature*>(AddPlane(plane)) : nullptr;
}

// Needs exactly one plane in the selection; with none or several the result is null and the tree
// stays as it was. Selected items of other types do not count.
CComPtr<IDispatch> cPartGeometry::InsertRefPlane(long constraint, double distance)
{
    const std::vector<cRefPlane*> planes = SelectedPlanes();
    const CComPtr<cRefPlane> plane =
        planes.size() == 1 ? cRefPlane::FromConstraint(*planes.front(), constraint, distance) : nullptr;
    return plane ? static_cast<IFeature*>(AddPlane(plane)) : nullptr;
}

CComPtr<IDispatch> cPartGeometry::InsertAxis()
{
    const std::vector<cRefPlane*> planes = SelectedPlanes();
    const CComPtr<cRefAxis> axis = planes.size() == 2 ? cRefAxis::WherePlanesMeet(*planes[0], *planes[1]) : nullptr;
    return axis ? static_cast<IFeature*>(AddAxis(axis)) : nullptr;
}

// Only the intersection type is handled. The plane and the axis may be selected in either order,
// as they are gathered into separate lists.
CComPtr<IDispatch> cPartGeometry::InsertReferencePoint(long type)
{
    constexpr long swRefPointIntersection = 6;
    const std::vector<cRefPlane*> planes = SelectedPlanes();
    const std::vector<cRefAxis*> axes = SelectedAxes();
    if (type != swRefPointIntersection || planes.size() != 1 || axes.size() != 1)
        return {};
    const CComPtr<cRefPoint> point = cRefPoint::WhereAxisMeetsPlane(*axes.front(), *planes.front());
    return point ? static_cast<IFeature*>(AddPoint(point)) : nullptr;
}

CComPtr<IDispatch> cPartGeometry::InsertPlanarSurface()
{
    // A counted reference, because closing comes next: SketchClosed deletes the feature of an
    // empty 3D sketch, and the sketch must outlive that to be read below.
    const CComPtr<cSketch> sketch = m_Sketches->Active();
    if (!sketch)
        return {};
    // Ends the sketch before the surface is built, so it is closed even when no body comes out of
    // it.
    m_Sketches->InsertSketch(VARIANT_TRUE);
    const CComPtr<cBody> body = PlanarSurfaceFromSketch(*sketch);
    if (!body)
        return {};
    // The body is the feature's, as a revolve's is.
    cFeature* feature = m_Document.AddFeature(L"RefSurface", L"Surface-Plane");
    feature->SetBodies({CComPtr<IDispatch>(static_cast<IBody2*>(body.p))});
    return static_cast<IFeature*>(feature);
}

// Any selected sketch line can be the axis here, not just a centre line. Its sketch is found by
// looking for that very segment object in each planar sketch feature, and the reason for a failed
// revolve is dropped: the caller just gets null.
CComPtr<IDispatch> cPartGeometry::InsertRevolve(bool solid, double angle)
{
    const std::vector<stSelectedItem>& selected = m_Document.Selection().Items();
    CComQIPtr<ISketchSegment> line(selected.empty() ? nullptr : selected.front().object.p);
    cSketchSegment* axis = dynamic_cast<cSketchSegment*>(line.p);
    if (!axis || !axis->IsLine())
        return {};
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
    {
        cSketch* sketch =
            feature->TypeName() == L"ProfileFeature" ? cSketch::FromInterface(feature->Specific()) : nullptr;
        if (!sketch ||
            std::find(sketch->Segments().begin(), sketch->Segments().end(), axis) == sketch->Segments().end())
            continue;
        stRevolveParameters parameters;
        parameters.solid = solid;
        parameters.angle1 = angle;
        std::string error;
        // Leaving the loop at once also matters because Revolve may have added to the features
        // being walked.
        return static_cast<IFeature*>(Revolve(sketch, axis, parameters, error));
    }
    return {};
}

CComPtr<IDispatch> cPartGeometry::FindEntity(const std::wstring& name, const std::wstring& type, long& selectType)
{
    // "Face2@Body1": a face of a body of the part, both counted from 1 in their order.
    const std::size_t at = name.find(L'@');
    unsigned faceNumber = 0, bodyNumber = 0;
    // Read only to refuse trailing text: "Face2@Body1" converts two values and matches,
    // "Face2@Body1x" converts three and does not.
    wchar_t rest = 0;
    if ((type.empty() || SameFeatureName(type, L"FACE")) &&
        std::swscanf(name.c_str(), L"Face%u@Body%u%lc", &faceNumber, &bodyNumber, &rest) == 2)
    {
        const std::vector<CComPtr<IBody2>> bodies = AllBodies();
        CComPtr<IFace2> face;
        // "Face2@Body1" takes bodies[0], its first face and then one step onwards. A number past
        // the last face runs into null and ends the walk; face 0 takes no step and is refused
        // below.
        if (bodyNumber >= 1 && bodyNumber <= bodies.size())
            bodies[bodyNumber - 1]->GetFirstFace(&face);
        for (unsigned i = 1; face && i < faceNumber; ++i)
        {
            CComPtr<IFace2> next;
            face->GetNextFace(&next);
            face = next;
        }
        if (!face || faceNumber == 0)
            return {};
        selectType = swSelFACES;
        return CComPtr<IDispatch>(face.p);
    }
    // "Line1@Sketch1": a segment of a closed sketch, by its name in that sketch.
    if (at == std::wstring::npos || !SameFeatureName(type, L"EXTSKETCHSEGMENT"))
        return {};
    // In "Line1@Sketch1" the sign is at index 5, which leaves Sketch1 as the feature and Line1 as
    // the segment. Unlike a face, a segment is not looked for when the type is empty.
    const cSketch* sketch = SketchOf(name.substr(at + 1));
    if (!sketch)
        return {};
    for (const CComPtr<cSketchSegment>& segment : sketch->Segments())
        if (SameFeatureName(segment->Name(), name.substr(0, at)))
        {
            selectType = swSelEXTSKETCHSEGS;
            return static_cast<ISketchSegment*>(segment.p);
        }
    return {};
}

// Hidden bodies are included. A suppressed feature's bodies and sketch are left out, while a
// plane, axis or point goes in whatever its feature's state.
stStepContents cPartGeometry::StepContents() const
{
    stStepContents contents;
    contents.bodies = AllBodies();
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
    {
        if (cRefPlane* plane = cRefPlane::FromInterface(feature->Specific()))
            contents.planes.push_back(static_cast<IRefPlane*>(plane));
        else if (cRefAxis* axis = cRefAxis::FromInterface(feature->Specific()))
            contents.axes.push_back(static_cast<IRefAxis*>(axis));
        else if (cRefPoint* point = cRefPoint::FromInterface(feature->Specific()))
            contents.points.push_back(static_cast<IRefPoint*>(point));
        else if (cSketch* sketch = SketchOf(feature->Name()); sketch && !feature->Suppressed())
            contents.sketches.push_back(static_cast<ISketch*>(sketch));
    }
    return contents;
}

HRESULT cPartGeometry::GetBodies(long bodyType, bool visibleOnly, VARIANT* bodies)
{
    if (!bodies)
        return E_POINTER;
    std::vector<IDispatch*> chosen;
    // Has to live until the array is made, as chosen holds bare pointers to these bodies.
    const std::vector<CComPtr<IBody2>> all = visibleOnly ? ShownBodies() : AllBodies();
    for (const CComPtr<IBody2>& body : all)
    {
        // A body that is not a cBody has no type to compare and is returned for swAllBodies only.
        const cBody* own = cBody::FromInterface(body);
        if (bodyType == swAllBodies || (own && own->Type() == bodyType))
            chosen.push_back(body.p);
    }
    *bodies = MakeDispatchArray(chosen);
    return S_OK;
}

// Sets the flag on bodies, not on features: those of a hidden feature stay out of ShownBodies even
// after a call with true, and those of a suppressed feature keep their flag, as AllBodies passes
// them over.
void cPartGeometry::ShowBodies(bool shown)
{
    for (const CComPtr<IBody2>& body : AllBodies())
        body->HideBody(shown ? VARIANT_FALSE : VARIANT_TRUE);
}

HRESULT cPartGeometry::CreateNewBody(IDispatch** body)
{
    // The part's at once, as the host's own are: it shows and saves once the caller built a shape
    // into it (CreateBoundaryRep).
    const CComPtr<cBody> made = MakeHostObject<cBody>();
    m_Bodies.push_back(static_cast<IBody2*>(made.p));
    return HandOut<IDispatch>(made, body);
}

// A body without a shape yet takes no number in AllBodies. If an empty body stands before a built
// one, the built one is Body1 and becomes Body2 once the first has its shape.
std::vector<CComPtr<IBody2>> cPartGeometry::BuiltBodies() const
{
    std::vector<CComPtr<IBody2>> built;
    for (const CComPtr<IBody2>& body : m_Bodies)
        if (const cBody* own = cBody::FromInterface(body); !own || !own->Shape().IsNull())
            built.push_back(body);
    return built;
}

HRESULT cPartGeometry::GetSketchManager(IDispatch** sketchManager)
{
    return HandOut<IDispatch>(m_Sketches, sketchManager);
}

// The document is told only after the manager has agreed to reopen the sketch. It gets false here,
// where SketchOpened passes true for a sketch whose feature it has just added.
bool cPartGeometry::EditSketch(const cFeature& feature)
{
    cSketch* sketch = SketchOf(feature.Name());
    if (!sketch || !m_Sketches->EditSketch(sketch))
        return false;
    m_Document.SketchOpened(false);
    return true;
}

bool cPartGeometry::CloseSketchOf(const cFeature& feature)
{
    const cSketch* open = m_Sketches->Active();
    // The test of open comes first: for a feature that holds no sketch the cast can give null,
    // which would equal a null open.
    return open && cSketch::FromInterface(feature.Specific()) == open && m_Sketches->CloseActive();
}

// Matches the sketch object itself and not a name, so renaming a feature does not matter. Null
// when no feature holds the sketch.
cFeature* cPartGeometry::FeatureOf(const cSketch& sketch) const
{
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
        if (cSketch::FromInterface(feature->Specific()) == &sketch)
            return feature;
    return nullptr;
}

// Together with RestoreContent this covers sketches alone: another feature gives an empty block
// here and false there.
std::vector<std::uint8_t> cPartGeometry::ContentOf(const cFeature& feature) const
{
    const cSketch* sketch = SketchOf(feature.Name());
    return sketch ? sketch->ToBlock() : std::vector<std::uint8_t>();
}

bool cPartGeometry::RestoreContent(const cFeature& feature, const std::vector<std::uint8_t>& content)
{
    cSketch* sketch = SketchOf(feature.Name());
    return sketch && sketch->RestoreBlock(content);
}

void cPartGeometry::Save(std::map<std::wstring, tByteBlock>& blocks) const
{
    // Bodies held by features are not in this block; if they were, Load would bring them back
    // twice.
    blocks[kBodiesBlock] = SerializeBodies(BuiltBodies());
    // Bodies are taken from the feature itself and not from AllBodies, so a suppressed feature
    // keeps its own through a save. Having none gives an empty block, which Load passes over.
    // Planes, axes and points already have their blocks from AddReference.
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
        if (const cSketch* sketch = SketchOf(feature->Name()))
            feature->GeometryBlock() = sketch->ToBlock();
        else if (KeepsItsBodies(*feature))
            feature->GeometryBlock() = feature->Bodies().empty() ? tByteBlock() : SerializeBodies(MadeBodies(*feature));
}

// Works on features that are already in the tree with their names and blocks. It stops at the
// first unreadable block, and what was restored before that stays, so after false the part is only
// partly loaded.
bool cPartGeometry::Load(const std::map<std::wstring, tByteBlock>& blocks, std::string& error)
{
    m_Bodies.clear();
    if (const auto at = blocks.find(kBodiesBlock); at != blocks.end())
    {
        std::string reason;
        if (!DeserializeBodies(at->second.data(), at->second.size(), m_Bodies, &reason))
            return error = "the part's bodies are damaged: " + reason, false;
    }
    const std::array<stStandardPlane, 3> standard = MakeStandardPlanes();
    for (const CComPtr<cFeature>& feature : m_Document.Features().All())
    {
        const std::wstring& type = feature->TypeName();
        // A macro feature shows the bodies its last rebuild made, as saved, until it is rebuilt; a
        // revolve or a planar surface its own. One saved with no block has its body among the part's.
        if (KeepsItsBodies(*feature) && !feature->GeometryBlock().empty())
        {
            std::vector<CComPtr<IBody2>> made;
            std::string reason;
            if (!DeserializeBodies(feature->GeometryBlock().data(), feature->GeometryBlock().size(), made, &reason))
                return error = "the bodies of " + WideToUtf8(feature->Name()) + " are damaged: " + reason, false;
            feature->SetBodies(std::vector<CComPtr<IDispatch>>(made.begin(), made.end()));
            continue;
        }
        if ((type == L"ProfileFeature" || type == L"3DProfileFeature") && !feature->GeometryBlock().empty())
        {
            std::string reason;
            const CComPtr<cSketch> sketch = cSketch::FromBlock(feature->Name(), feature->GeometryBlock(), reason);
            // The kind read from the block must agree with the feature's type, because AddRevolve
            // and InsertRevolve go by the type name alone to pick planar sketches.
            if (!sketch || sketch->Is3DSketch() != (type == L"3DProfileFeature"))
                return error = "the sketch " + WideToUtf8(feature->Name()) +
                               " is damaged: " + (sketch ? std::string("its kind is not its feature's") : reason),
                       false;
            feature->SetSpecific(static_cast<ISketch*>(sketch.p));
            continue;
        }
        // Whatever else gets here has nothing to restore, including sketch and body features with
        // an empty block.
        if (type != L"RefPlane" && type != L"RefAxis" && type != L"RefPoint")
            continue;
        CComPtr<IDispatch> specific;
        if (type == L"RefPlane" && feature->GeometryBlock().empty())
        {
            // A plane without a block is a standard one, known only by its feature's name; a name
            // that matches none of the three ends in the error below.
            for (const stStandardPlane& s : standard)
                if (feature->Name() == s.name)
                    specific = static_cast<IRefPlane*>(s.plane);
        }
        else
            specific = ReferenceOf(type, feature->GeometryBlock());
        if (!specific)
        {
            const char* kind = type == L"RefPlane" ? "plane" : type == L"RefAxis" ? "axis" : "point";
            return error = std::string("the ") + kind + " " + WideToUtf8(feature->Name()) + " has no readable geometry",
                   false;
        }
        feature->SetSpecific(specific);
    }
    return true;
}

// The sketch is put on its feature before the document hears of it, so that SketchOf and FeatureOf
// already find it by then.
void cPartGeometry::SketchOpened(const CComPtr<cSketch>& sketch)
{
    cFeature* feature = m_Document.AddFeature(sketch->Is3DSketch() ? L"3DProfileFeature" : L"ProfileFeature",
                                              sketch->Is3DSketch() ? L"3DSketch" : L"Sketch", sketch->Name());
    feature->SetSpecific(static_cast<ISketch*>(sketch.p));
    m_Document.SketchOpened(true);
}

// The document is told while the feature can still be found; deleting first would hand it null. An
// empty planar sketch stays in the tree.
void cPartGeometry::SketchClosed(const CComPtr<cSketch>& sketch)
{
    m_Document.SketchClosed(FeatureOf(*sketch));
    if (!sketch->Is3DSketch() || !sketch->Points().empty() || !sketch->Segments().empty())
        return;
    // An empty 3D sketch is nothing the user made: it leaves the tree however it ended.
    if (cFeature* feature = FeatureOf(*sketch))
        m_Document.DeleteFeature(*feature);
}

void InstallPartGeometry(cSldWorks& application)
{
    // The factory captures nothing and answers null for documents that are not parts, so those
    // have no geometry from here.
    application.SetGeometryFactory([](cModelDoc& document) -> std::unique_ptr<iDocumentGeometry> {
        if (document.Type() != swDocPART)
            return nullptr;
        return std::make_unique<cPartGeometry>(document);
    });
    const CComPtr<cModeler> modeler = MakeHostObject<cModeler>();
    application.SetModeler(static_cast<IModeler*>(modeler.p));
    application.SetModelDisplay(std::make_unique<cModelDisplay>());
}
