/*
 * Turns the registered colours into three sets of draw options, copies these into the objects by
 * kind, and moves objects between the base scene's container and a kept list that it owns.
 * DeleteObject moves an object to m_Kept, RestoreObject moves it back with its feature, and
 * TakeBack gives it to the caller. m_Features is keyed by bare object pointers, so an entry is
 * dropped when its object is kept, handed back or cleared away. Lookups by identifier compare the
 * exact text that GuidToString makes.
 */
#include "sceneobjects/document/cscene.h"

#include <algorithm>
#include <cstdio>
#include <cwctype>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"
#include "appservices/localise.h"
#include "scene/cmeshobject.h"
#include "scene/cmeshstatusobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "scene/isceneobjectgroup.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"

namespace
{

// Answers null for a null object as well as for one that does not know the id, so the result also
// serves as a kind test. The cast is unchecked and relies on Query giving the address meant for
// T::ClassId.
template <typename T>
T* QueryKind(ISceneObject* object)
{
    return object ? static_cast<T*>(object->Query(T::ClassId)) : nullptr;
}

// A COLORREF keeps red in its low byte: 0x7B694A is red 0x4A, green 0x69 and blue 0x7B.
ColorRGBA Colour(COLORREF c) { return ColorRGBAFromCOLORREF(c); }

void SetColours(cDrawOptions& options, COLORREF front, COLORREF back, COLORREF selection)
{
    const ColorRGBA f = Colour(front), b = Colour(back), s = Colour(selection);
    options.SetFrontColor(&f);
    options.SetBackColor(&b);
    options.SetSelectionColor(&s);
}

// Compares character by character with towlower, which follows the C locale. The lengths are
// checked first, so one index is valid in both texts.
bool EqualNoCase(const wchar_t* a, const std::wstring& b)
{
    const std::size_t n = std::wcslen(a);
    if (n != b.size())
        return false;
    for (std::size_t i = 0; i < n; ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

// The displayed part of a mesh: its visible triangles, gathered per processor range and merged in
// range order.
void AddVisibleTriangles(const cMesh& mesh, tAlignedBBox<float>& out)
{
    const std::uint32_t count = mesh.GetTriangleCount();
    const std::uint32_t parts = std::max<std::uint32_t>(2, ProcessorCount);
    std::vector<tAlignedBBox<float>> boxes(parts);
    // Range k writes only boxes[k], and the vector is not resized meanwhile, so the workers need
    // no lock. The merge below relies on ParallelForRanges returning only after the last range is
    // done.
    ParallelForRanges(count, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        tAlignedBBox<float>& box = boxes[k];
        for (std::uint32_t i = begin; i < end; ++i)
        {
            const cMeshTriangle* t = mesh.GetTriangle(i);
            if (t->IsVisible())
                for (const tVertex<float>* v : t->corners)
                    box.AddPoint(v->GetPosition());
        }
    });
    for (const tAlignedBBox<float>& box : boxes)
        out.AddBox(box);
}

} // namespace

cScene::cScene(cRegistrySettings* store) : cHVNScene(store)
{
    cDrawOptions& scene = GetSceneDrawOptions();
    const ColorRGBA sceneFront(236 / 255.0f, 240 / 255.0f, 241 / 255.0f, 1.0f);
    const ColorRGBA sceneBack(134 / 255.0f, 138 / 255.0f, 138 / 255.0f, 1.0f);
    const ColorRGBA sceneSelection = Colour(0x00009D), sceneLine = Colour(0x323232);
    scene.SetFrontColor(&sceneFront);
    scene.SetBackColor(&sceneBack);
    scene.SetSelectionColor(&sceneSelection);
    scene.SetLineColor(&sceneLine);

    m_MeshOptions.SetDrawMode(cDrawOptions::StyleFlat);
    m_MeshOptions.SetEdgeLineWidth(2.0f);
    m_MeshOptions.SetBackFacesShown(true);
    SetColours(m_MeshOptions, 0xB0BBBB, 0x363933, 0x3538B9);

    // A copy taken at this point: sketches start with the mesh's flat style, edge width and
    // colours, and later changes to m_MeshOptions do not reach them.
    m_SketchOptions = m_MeshOptions;
    const ColorRGBA sketchLine = Colour(0xACACAC), sketchFifth = Colour(0x0000FA);
    m_SketchOptions.SetLineColor(&sketchLine);
    m_SketchOptions.SetFifthColor(&sketchFifth);
    m_SketchOptions.SetPointSize(5.5f);

    const ColorRGBA surfaceLine = Colour(0xC8C8C8), surfaceFifth = Colour(0x00F5F5);
    m_SurfaceOptions.SetLineColor(&surfaceLine);
    m_SurfaceOptions.SetFlags(cDrawOptions::FlagEdgeOverlay, true);
    m_SurfaceOptions.SetDrawMode(cDrawOptions::StyleSmooth);
    m_SurfaceOptions.SetLineWidth(2.5f);
    SetColours(m_SurfaceOptions, 0x7B694A, 0x133482, 0x00F5F5);
    m_SurfaceOptions.SetFifthColor(&surfaceFifth);

    // The order matters: the items are registered before their colours are loaded, and
    // ApplyColours comes last because it reads the table. As this is a constructor, the virtual
    // functions run as cScene defines them, not as a derived class might.
    GetSettingsTable().Load();
    InitColourItems();
    GetColourTable().LoadColours();
    ApplyColours();
}

// The base class does not know m_Kept, so the kept objects would leak without this.
cScene::~cScene() { DestroyKept(); }

void cScene::InitColourItems()
{
    struct stItem
    {
        std::uint32_t id;
        const wchar_t* name;
        const wchar_t* label;
        COLORREF defaultColour;
        COLORREF initial;
    };
    // The default and the initial colour differ only for Highlight, 0x31BBB0 against 0x1E756F.
    // ColourOf finds an item by its id.
    static constexpr stItem items[] = {
        {ColourMeshFront, L"MeshFront", L"Mesh", 0xB0BBBB, 0xB0BBBB},
        {ColourMeshBack, L"MeshBack", L"Mesh Back", 0x363933, 0x363933},
        {ColourMeshSelection, L"MeshSelection", L"Mesh Selection", 0x3538B9, 0x3538B9},
        {ColourSurfacesFront, L"SurfacesFront", L"Surfaces", 0x7B694A, 0x7B694A},
        {ColourSurfacesBack, L"SurfacesBack", L"Surfaces Back", 0x133482, 0x133482},
        {ColourSurfaceSelection, L"SketchSelection", L"Surface Selection", 0x00F5F5, 0x00F5F5},
        {ColourFit2DEntities, L"Fit2DEntities", L"Fit 2D Entities", 0xFF0000, 0xFF0000},
        {ColourCrossSections, L"CrossSections", L"Cross Sections", 0xACACAC, 0xACACAC},
        {ColourHighlight, L"Highlight", L"Highlighting", 0x31BBB0, 0x1E756F},
    };
    cColourTable& table = GetColourTable();
    table.SetSubKey(kColourSubKey);
    // RegisterColour takes the initial colour before the default, the reverse of their order in
    // stItem. Both are COLORREF, so the compiler would not notice a swap.
    for (const stItem& item : items)
        table.RegisterColour(item.id, Localise(item.label), item.name, item.initial, item.defaultColour);
}

COLORREF cScene::ColourOf(std::uint32_t id)
{
    const COLORREF* colour = GetColourTable().FindColour(id);
    // An id the table does not know gives 0, which is black.
    return colour ? *colour : 0;
}

void cScene::ApplyColours()
{
    SetColours(m_MeshOptions, ColourOf(ColourMeshFront), ColourOf(ColourMeshBack), ColourOf(ColourMeshSelection));
    SetColours(m_SurfaceOptions, ColourOf(ColourSurfacesFront), ColourOf(ColourSurfacesBack),
               ColourOf(ColourSurfaceSelection));
    // The fifth surface colour has no item of its own; it follows the surface selection colour.
    const ColorRGBA surfaceFifth = Colour(ColourOf(ColourSurfaceSelection));
    m_SurfaceOptions.SetFifthColor(&surfaceFifth);
    // The highlight becomes the front colour of the scene's own options and replaces the one set
    // in the constructor.
    const ColorRGBA highlight = Colour(ColourOf(ColourHighlight));
    GetSceneDrawOptions().SetFrontColor(&highlight);
    m_SurfaceOptions.SetLineWidth(2.5f);
    m_SurfaceOptions.SetEdgeLineWidth(2.5f);
    m_Fit2DEntitiesColour = ColourOf(ColourFit2DEntities);
    const ColorRGBA sections = Colour(ColourOf(ColourCrossSections));
    m_SketchOptions.SetLineColor(&sections);
    // Objects hold copies of the options, so each has to be given the new ones. The whole set is
    // copied: for a mesh, surface or sketch, a draw mode set by SetDrawModeAll gives way to that
    // of its kind.
    for (ISceneObject* object : GetContainer().GetList())
        ApplySceneDrawOptions(object);
}

void cScene::ApplySceneDrawOptions(ISceneObject* object)
{
    if (!object)
        return;
    // The first kind that answers wins, and an object that answers to none keeps its options. The
    // mesh test asks for cMesh itself, not for cMeshObject.
    if (QueryKind<cMesh>(object))
        *object->GetDrawOptions() = m_MeshOptions;
    else if (QueryKind<ZD_SubDSurfaceObject>(object))
        *object->GetDrawOptions() = m_SurfaceOptions;
    else if (QueryKind<ZD_SketchObject>(object))
        *object->GetDrawOptions() = m_SketchOptions;
}

void cScene::Clear()
{
    // This erases the kept objects' feature entries one by one; the clear at the end drops those
    // of the objects the base class held.
    EmptyKeptList();
    cHVNScene::Clear();
    m_Features.clear();
}

bool cScene::AddObject(ISceneObject* object) { return object && object->HasData() && cHVNScene::AddObject(object); }

bool cScene::DeleteObject(ISceneObject* object)
{
    // Only an object the base scene really gave up is kept; otherwise nothing changes, its feature
    // included.
    if (!RemoveObject(object))
        return false;
    // The object stays alive and the scene owns it through m_Kept. Its feature entry goes, so
    // RestoreObject has to be given the feature again.
    m_Kept.push_back(object);
    m_Features.erase(object);
    return true;
}

bool cScene::TakeBack(ISceneObject* object)
{
    // Done first, so the entry is gone even when the answer is false. On true the object belongs
    // to the caller.
    m_Features.erase(object);
    if (RemoveObject(object))
        return true;
    const auto it = std::find(m_Kept.begin(), m_Kept.end(), object);
    if (it == m_Kept.end())
        return false;
    m_Kept.erase(it);
    return true;
}

bool cScene::RestoreObject(ISceneObject* object, tSceneFeaturePtr feature)
{
    const auto it = std::find(m_Kept.begin(), m_Kept.end(), object);
    if (it == m_Kept.end())
        return false;
    // Taken off the kept list before AddObject, so that the object is not in both places while the
    // scene adds it.
    m_Kept.erase(it);
    if (!AddObject(object))
    {
        // Kept objects always hold data; keep it rather than lose it should that ever change.
        m_Kept.push_back(object);
        return false;
    }
    // Stored only after AddObject succeeded; a failed attempt records no feature.
    m_Features[object] = std::move(feature);
    return true;
}

bool cScene::PickCentre(const tMatrix34d*, const float*, float, float, tVector3f& point)
{
    // The caller's point is left untouched in this case.
    if (!m_ClippingBox.active)
        return false;
    point = tVector3f(m_ClippingBox.frame.GetTranslation());
    return true;
}

void cScene::SetDrawModeAll(std::uint32_t styles)
{
    for (ISceneObject* object : GetContainer().GetList())
        object->GetDrawOptions()->SetDrawMode(styles);
}

tAlignedBBox<float>& cScene::ComputeDisplayBoundingBox(tAlignedBBox<float>& out)
{
    // Whatever the caller's box held before is dropped; the reference answered at the end is this
    // same box.
    out.Reset();
    for (ISceneObject* object : GetContainer().GetList())
    {
        if (!object->IsVisible() || GetSceneObjectGroup(object))
            continue;
        if (cMeshObject* mesh = QueryKind<cMeshObject>(object))
        {
            if (mesh->GetMesh())
                AddVisibleTriangles(*mesh->GetMesh(), out);
        }
        else if (cVectorPointCloudObject* cloud = QueryKind<cVectorPointCloudObject>(object))
        {
            if (cVectorPointCloud* data = cloud->GetCloud())
                out.AddBox(data->GetBoundingBox());
        }
        else if (QueryKind<ZD_SketchObject>(object))
        {
            if (const tAlignedBBox<float>* box = object->GetBoundingBox())
                out.AddBox(*box);
        }
    }
    // Gives flat content some depth: a sketch box lying in the plane z = 0 runs from -0.001 to
    // 0.001 afterwards. The clipping box is joined later and gets no margin.
    constexpr double margin = 0.001;
    out.min.Set(out.min.x - margin, out.min.y - margin, out.min.z - margin);
    out.max.Set(out.max.x + margin, out.max.y + margin, out.max.z + margin);
    if (m_ClippingBox.active)
    {
        tAlignedBBox<float> clip;
        const double* h = m_ClippingBox.halfExtents;
        // The frame may rotate the box, so all eight corners are transformed. The bits of corner
        // choose the signs: 5 is binary 101 and gives (+h[0], -h[1], +h[2]). With half extents of
        // 1, turned 45 degrees about z at the origin, the corners reach about 1.414 in x.
        for (int corner = 0; corner < 8; ++corner)
            clip.AddDoublePoint(m_ClippingBox.frame.TransformPoint(
                tVector3d(corner & 1 ? h[0] : -h[0], corner & 2 ? h[1] : -h[1], corner & 4 ? h[2] : -h[2])));
        out.min.Set(std::min(out.min.x, clip.min.x), std::min(out.min.y, clip.min.y), std::min(out.min.z, clip.min.z));
        out.max.Set(std::max(out.max.x, clip.max.x), std::max(out.max.y, clip.max.y), std::max(out.max.z, clip.max.z));
    }
    return out;
}

// Upper-case hexadecimal, padded with zeros and without braces: a Data1 of 0x1A2B starts the text
// with 00001A2B. Lookups compare exactly, so an id with lower-case letters finds nothing.
std::wstring cScene::GuidToString(const GUID& guid)
{
    // The text takes 36 characters and the closing zero, which fits in 40.
    wchar_t text[40];
    std::swprintf(text, 40, L"%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", unsigned(guid.Data1),
                  unsigned(guid.Data2), unsigned(guid.Data3), guid.Data4[0], guid.Data4[1], guid.Data4[2],
                  guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return text;
}

ISceneObject* cScene::FindObjectByID(const std::wstring& id, bool searchKept)
{
    if (id.empty())
        return nullptr;
    // The scene is searched before the kept list, so an object in the scene wins over a kept one
    // with the same GUID.
    for (ISceneObject* object : GetContainer().GetList())
        if (GuidToString(*object->GetGUID()) == id)
            return object;
    return searchKept ? LookupObjectByID(id) : nullptr;
}

ISceneObject* cScene::FindSceneObjectByFeatureID(const tSceneFeaturePtr& feature, bool searchKept)
{
    return feature ? FindObjectByID(GetFeatureZdID(feature), searchKept) : nullptr;
}

ISceneObject* cScene::LookupObjectByID(const std::wstring& id)
{
    for (ISceneObject* object : m_Kept)
        if (GuidToString(*object->GetGUID()) == id)
            return object;
    return nullptr;
}

void cScene::RemoveObjectsOfDeletedFeatures(const std::set<std::wstring>& ids, bool enumerated)
{
    // An empty ids set with enumerated true is taken as a real answer: every object except the
    // mesh status ones then moves to the kept list.
    if (!enumerated)
        return;
    // Collected first, because DeleteObject changes the list being walked. Objects it moves stay
    // alive in m_Kept, so the GUIDs can still be read in the second loop.
    std::vector<ISceneObject*> gone;
    for (ISceneObject* object : GetContainer().GetList())
        if (!QueryKind<cMeshStatusObject>(object) && !ids.count(GuidToString(*object->GetGUID())))
            gone.push_back(object);
    // An earlier object's dependants may already have moved to the kept list with it.
    for (ISceneObject* object : gone)
        if (FindByGUID(*object->GetGUID()) == object)
            DeleteObject(object);
}

void cScene::EmptyKeptList()
{
    // DeleteObject has already dropped the feature, but SetFeature accepts any object, a kept one
    // too. Such an entry must not outlive its object.
    for (ISceneObject* object : m_Kept)
        m_Features.erase(object);
    DestroyKept();
}

void cScene::DestroyKept()
{
    // Until the clear below, the list holds dead pointers, so nothing may look into it in between.
    for (ISceneObject* object : m_Kept)
        delete object;
    m_Kept.clear();
}

void cScene::SetFeature(ISceneObject* object, tSceneFeaturePtr feature)
{
    // Replaces an earlier feature. A null feature is stored as well; GetFeature then answers null,
    // just as for an unknown object.
    if (object)
        m_Features[object] = std::move(feature);
}

tSceneFeaturePtr cScene::GetFeature(ISceneObject* object) const
{
    // find is used because operator[] would add an entry for each unknown object asked about, and
    // is not available in a const method.
    const auto it = m_Features.find(object);
    return it != m_Features.end() ? it->second : nullptr;
}

COLORREF cScene::GetSelectionColourFor(ISceneObject* object)
{
    // Whatever does not answer to ZD_SubDSurface, a null object included, gets the mesh selection
    // colour.
    return ColourOf(QueryKind<ZD_SubDSurface>(object) ? ColourSurfaceSelection : ColourMeshSelection);
}

bool cScene::IsTitleUnique(const std::wstring& title, ISceneObject* excluded)
{
    // Kept objects are not compared. Passing an object as excluded lets its new title be checked
    // without colliding with its own.
    for (ISceneObject* object : GetContainer().GetList())
        if (object != excluded && EqualNoCase(object->GetTitle(), title))
            return false;
    return true;
}

void cScene::MakeUniqueTitle(std::wstring& title)
{
    if (IsTitleUnique(title, nullptr))
        return;
    // The number is added to the given title each time, not to the last candidate: with Mesh and
    // mesh(1) taken, Mesh becomes Mesh(2). The loop ends because the scene holds a finite number
    // of titles.
    for (unsigned n = 1;; ++n)
    {
        const std::wstring candidate = title + L"(" + std::to_wstring(n) + L")";
        if (IsTitleUnique(candidate, nullptr))
        {
            title = candidate;
            return;
        }
    }
}

bool cScene::DeselectVisible()
{
    bool any = false;
    // Hidden objects keep their selection. The answer tells whether a selected object was found.
    for (ISceneObject* object : GetContainer().GetList())
        if (object->IsVisible() && object->IsSelected())
        {
            object->DeselectAll();
            any = true;
        }
    return any;
}

bool cScene::DeselectAll()
{
    bool any = false;
    // Hidden objects are included here, unlike in DeselectVisible.
    for (ISceneObject* object : GetContainer().GetList())
        if (object->IsSelected())
        {
            // A freeform object's SetSelected also clears the selection of its cage.
            object->SetSelected(false);
            any = true;
        }
    return any;
}
