// The services of the add-in object that the command and enable callbacks share: the busy test,
// the choice of the scan a command works on, the collectors and counters of scan, sketch and
// freeform objects, the scan features' icons, unique feature names and the section reference
// taken from the selection.
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/irefgeometry.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "platform/host/selection/iselectionmgr.h"
#include "primitives/colour/deviationcolour.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <set>

namespace
{

// Answers what callbacks ask about the active document and applies a few changes for them, namely
// feature icons, visibility and the colour bar. Most lookups start at GetActiveModel, go through
// FindDocument to the controller, and match host features to scene objects with
// FindSceneObjectForFeature. The selection is read through three small helpers: the manager, the
// count, then an object by its index. Results are not kept between calls, so each call reflects
// the host's state at that moment. Scene objects are handed out as plain borrowed pointers,
// features as counted references.
CComPtr<ISelectionMgr> SelectionOf(IModelDoc2* model)
{
    CComPtr<IDispatch> manager;
    if (model)
        model->get_SelectionManager(&manager);
    return CComQIPtr<ISelectionMgr>(manager);
}

// The mark -1 counts selected objects whatever their mark. A null manager gives 0, which lets
// callers skip the null test before they ask for an object.
long SelectedCount(ISelectionMgr* selection)
{
    long count = 0;
    if (selection)
        selection->GetSelectedObjectCount2(-1, &count);
    return count;
}

// The index starts at 1. The manager is used unchecked, so call this only after SelectedCount has
// shown that the index exists.
CComPtr<IDispatch> SelectedObject(ISelectionMgr* selection, long index)
{
    CComPtr<IDispatch> object;
    selection->GetSelectedObject6(index, -1, &object);
    return object;
}

// A null object gives false, because a dynamic_cast of null yields null.
bool IsScan(ISceneObject* object)
{
    return dynamic_cast<cMeshObject*>(object) || dynamic_cast<cVectorPointCloudObject*>(object);
}

// The selected features whose objects are of class T, with the features.
template <typename T>
bool CollectSelected(const CZDForSW& addin, std::vector<T*>& objects, std::vector<CComPtr<IFeature>>& features)
{
    // Both lists are emptied first, so a caller that gets false does not see results of an earlier
    // call.
    objects.clear();
    features.clear();
    CSwDocument* document = addin.GetActiveDocument();
    if (!document)
        return false;
    CComPtr<ISelectionMgr> selection = SelectionOf(document->GetModel());
    const long count = SelectedCount(selection);
    // The host numbers selected objects from 1, hence the loop runs up to and including count.
    for (long i = 1; i <= count; ++i)
    {
        CComQIPtr<IFeature> feature(SelectedObject(selection, i));
        // The cast is the filter: a feature standing for another class of object is skipped.
        // Visibility is not tested here, so hidden objects are collected too.
        if (auto* object = dynamic_cast<T*>(document->FindSceneObjectForFeature(feature)))
        {
            // Both lists grow together, which lets callers use one index for an object and its
            // feature.
            objects.push_back(object);
            features.push_back(feature);
        }
    }
    return !objects.empty();
}

// The document's features standing for shown objects of class T, in tree order.
template <typename T>
bool CollectVisible(const CZDForSW& addin, std::vector<T*>& objects, std::vector<CComPtr<IFeature>>& features)
{
    objects.clear();
    features.clear();
    CSwDocument* document = addin.GetActiveDocument();
    if (!document)
        return false;
    // The walk goes over features and not over the scene, so an object without a feature is not
    // found.
    for (const CComPtr<IFeature>& feature : GetModelFeatures(document->GetModel()))
        if (auto* object = dynamic_cast<T*>(document->FindSceneObjectForFeature(feature));
            object && object->IsVisible())
        {
            objects.push_back(object);
            features.push_back(feature);
        }
    return !objects.empty();
}

// Shows or hides the object and sets the feature's three icons to the file of that state.
bool SetFeatureIcons(const CZDForSW& addin, ISceneObject* object, IFeature* given, bool shown, const wchar_t* icon,
                     const wchar_t* hiddenIcon)
{
    // An object already in the wanted state ends the call with false and its icons are not
    // touched. True therefore means that the visibility changed.
    if (!object || object->IsVisible() == shown)
        return false;
    CSwDocument* document = addin.GetActiveDocument();
    if (!document)
        return false;
    CComPtr<IFeature> feature(given);
    // The feature may be omitted. The tree is then searched for the one standing for this object,
    // which costs a pass over all features.
    if (!feature)
        for (const CComPtr<IFeature>& candidate : GetModelFeatures(document->GetModel()))
            if (document->FindSceneObjectForFeature(candidate) == object)
                feature = candidate;
    // The visibility changes even if no feature was found, since SetFeatureIconFile returns
    // quietly on a null feature.
    object->SetVisible(shown);
    addin.SetFeatureIconFile(feature, shown ? icon : hiddenIcon);
    return true;
}

// The getters' results are not checked, so the caller fills the array with zeros beforehand. The
// coordinates are those of the sketch, not of the model.
void ReadSketchPoint(ISketchPoint* point, double xyz[3])
{
    point->get_X(&xyz[0]);
    point->get_Y(&xyz[1]);
    point->get_Z(&xyz[2]);
}

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// A vector of length zero is left as it is, which avoids a division by zero.
void Normalise(double v[3])
{
    const double length = Length(v);
    if (length > 0.0)
        for (int i = 0; i < 3; ++i)
            v[i] /= length;
}

void Copy(const tVector3d& from, double to[3])
{
    to[0] = from.x;
    to[1] = from.y;
    to[2] = from.z;
}

// Gives a minus b. Applied to two points mapped by the same transform it yields a direction,
// because the shift contained in both cancels out.
void Difference(const tVector3d& a, const tVector3d& b, double out[3])
{
    out[0] = a.x - b.x;
    out[1] = a.y - b.y;
    out[2] = a.z - b.z;
}

// The first six of the surface's parameters.
bool ReadSurfaceParams(ISurface* surface, HRESULT (ISurface::*get)(VARIANT*), double out[6])
{
    CComVariant values;
    // Requires an array of doubles with at least six entries, as the raw data is read as such
    // below. On failure the caller's array is left untouched.
    if (FAILED((surface->*get)(&values)) || values.vt != (VT_ARRAY | VT_R8) || !values.parray ||
        values.parray->rgsabound[0].cElements < 6)
        return false;
    const auto* data = static_cast<const double*>(values.parray->pvData);
    // The values are copied out, because the variant frees its array on return.
    for (int i = 0; i < 6; ++i)
        out[i] = data[i];
    return true;
}

} // namespace

// Null when there is no host, no open document, or an active document that is no IModelDoc2. The
// const_cast is there only because GetSldWorks takes a non-const add-in.
CComPtr<IModelDoc2> CZDForSW::GetActiveModel() const
{
    CComPtr<IDispatch> active;
    if (CComPtr<ISldWorks> app = GetSldWorks(const_cast<CZDForSW*>(this)))
        app->get_ActiveDoc(&active);
    return CComQIPtr<IModelDoc2>(active);
}

CSwDocument* CZDForSW::GetActiveDocument() const { return FindDocument(GetActiveModel()); }

bool CZDForSW::IsActiveDocumentPart() const
{
    long type = 0;
    CComPtr<IModelDoc2> model = GetActiveModel();
    // A missing model or a failed GetType counts as not being a part.
    return model && SUCCEEDED(model->GetType(&type)) && type == swDocPART;
}

// The leading :: picks the free function; without it the name would resolve to this method.
void CZDForSW::GetActiveSketch(CComPtr<ISketch>& sketch) const { sketch = ::GetActiveSketch(GetActiveModel()); }

// True means busy: a sketch is open, unless ignoreSketch is set, or a property page is showing.
// Commands that work inside a sketch can pass true and still be held back by an open page.
bool CZDForSW::GetCommandState(bool ignoreSketch) const
{
    if (!ignoreSketch)
    {
        CComPtr<ISketch> sketch;
        GetActiveSketch(sketch);
        if (sketch)
            return true;
    }
    CComPtr<IModelDoc2> model = GetActiveModel();
    CComPtr<IDispatch> extension;
    if (model)
        model->get_Extension(&extension);
    CComQIPtr<IModelDocExtension> ext(extension);
    CComBSTR busy;
    if (ext)
        ext->GetActivePropertyManagerPageName(&busy);
    // An open page has a name. Without a model or extension the string stays empty and the answer
    // is false.
    return busy.Length() > 0;
}

// Chooses in two steps: a single selected scan decides alone, otherwise the document must have
// exactly one shown scan. allowHidden matters only in the first step.
ISceneObject* CZDForSW::GetTargetScan(bool allowHidden) const
{
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return nullptr;
    CComPtr<ISelectionMgr> selection = SelectionOf(document->GetModel());
    if (SelectedCount(selection) == 1)
    {
        CComQIPtr<IFeature> feature(SelectedObject(selection, 1));
        ISceneObject* object = document->FindSceneObjectForFeature(feature);
        // A selected scan that is hidden and not allowed gives null at once; no other scan is put
        // in its place.
        if (IsScan(object))
            return object->IsVisible() || allowHidden ? object : nullptr;
    }
    std::vector<stSceneObjectLocation> all;
    document->GetAllSceneObjects(all);
    ISceneObject* shown = nullptr;
    std::size_t shownCount = 0;
    // The first shown scan is remembered and the rest are only counted. With three shown the count
    // ends at 3 and the result is null, since the choice would be ambiguous.
    for (const stSceneObjectLocation& entry : all)
        if (IsScan(entry.object) && entry.object->IsVisible() && shownCount++ == 0)
            shown = entry.object;
    return shownCount == 1 ? shown : nullptr;
}

// The counterpart of GetTargetScan for meshes alone, so shown point clouds do not make the choice
// ambiguous. The name is filled only for a selected mesh; a mesh found by the fallback leaves it
// empty.
bool CZDForSW::GetTargetMesh(cMeshObject*& mesh, std::wstring& name, bool allowHidden) const
{
    mesh = nullptr;
    name.clear();
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return false;
    CComPtr<ISelectionMgr> selection = SelectionOf(document->GetModel());
    if (SelectedCount(selection) == 1)
    {
        CComQIPtr<IFeature> feature(SelectedObject(selection, 1));
        if (auto* selected = dynamic_cast<cMeshObject*>(document->FindSceneObjectForFeature(feature)))
        {
            // A selected mesh that is hidden and not allowed does not end the search as in
            // GetTargetScan; the scene is looked through next.
            if (selected->IsVisible() || allowHidden)
            {
                CComBSTR featureName;
                feature->get_Name(&featureName);
                name = featureName ? featureName.m_str : L"";
                mesh = selected;
                return true;
            }
        }
    }
    std::vector<stSceneObjectLocation> all;
    document->GetAllSceneObjects(all);
    std::vector<cMeshObject*> meshes, shown;
    for (const stSceneObjectLocation& entry : all)
        if (auto* candidate = dynamic_cast<cMeshObject*>(entry.object))
        {
            meshes.push_back(candidate);
            if (candidate->IsVisible())
                shown.push_back(candidate);
        }
    // Three meshes with one shown give that one, two shown give none, and a single hidden mesh
    // gives none.
    if (meshes.size() == 1)
        mesh = meshes.front()->IsVisible() ? meshes.front() : nullptr;
    else if (shown.size() == 1)
        mesh = shown.front();
    return mesh != nullptr;
}

// Counts meshes and point clouds together. The last two counters cover shown objects only, and one
// object can raise both of them.
void CZDForSW::CountScanObjects(std::uint32_t& shown, std::uint32_t& hidden, std::uint32_t& shownWithSelection,
                                std::uint32_t& shownWithHidden) const
{
    shown = hidden = shownWithSelection = shownWithHidden = 0;
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return;
    std::vector<stSceneObjectLocation> all;
    document->GetAllSceneObjects(all);
    for (const stSceneObjectLocation& entry : all)
    {
        bool selection = false, hiddenElements = false;
        if (auto* mesh = dynamic_cast<cMeshObject*>(entry.object))
        {
            selection = mesh->HasSelection();
            hiddenElements = mesh->HasHidden();
        }
        else if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(entry.object))
        {
            // The cloud's statistics are brought up to date before the two questions that follow.
            cloud->UpdateStatistics(false);
            selection = cloud->HasSelectedPoints();
            hiddenElements = cloud->HasHiddenPoints();
        }
        else
            continue;
        // A hidden scan adds to hidden alone: a hidden mesh with selected triangles does not raise
        // shownWithSelection.
        if (!entry.object->IsVisible())
        {
            ++hidden;
            continue;
        }
        ++shown;
        shownWithSelection += selection ? 1 : 0;
        shownWithHidden += hiddenElements ? 1 : 0;
    }
}

void CZDForSW::CountSketchObjects(std::uint32_t& shown, std::uint32_t& hidden) const
{
    shown = hidden = 0;
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return;
    std::vector<stSceneObjectLocation> all;
    document->GetAllSceneObjects(all);
    // The conditional picks one of the two references, and the increment goes to that counter.
    for (const stSceneObjectLocation& entry : all)
        if (dynamic_cast<ZD_SketchObject*>(entry.object))
            ++(entry.object->IsVisible() ? shown : hidden);
}

// The class to collect is deduced from the type of the objects vector, here and in the getters
// that follow. False means that nothing matched, and both vectors are then empty.
bool CZDForSW::GetSelectedMeshObjects(std::vector<cMeshObject*>& objects,
                                      std::vector<CComPtr<IFeature>>& features) const
{
    return CollectSelected(*this, objects, features);
}

bool CZDForSW::GetSelectedPointCloudObjects(std::vector<cVectorPointCloudObject*>& objects,
                                            std::vector<CComPtr<IFeature>>& features) const
{
    return CollectSelected(*this, objects, features);
}

bool CZDForSW::GetSelectedSketchObjects(std::vector<ZD_SketchObject*>& objects,
                                        std::vector<CComPtr<IFeature>>& features) const
{
    return CollectSelected(*this, objects, features);
}

bool CZDForSW::GetSelectedFreeformObjects(std::vector<ZD_SubDSurfaceObject*>& objects,
                                          std::vector<CComPtr<IFeature>>& features) const
{
    return CollectSelected(*this, objects, features);
}

// Ignores the selection and takes only shown meshes that a feature stands for.
bool CZDForSW::GetVisibleMeshObjects(std::vector<cMeshObject*>& objects, std::vector<CComPtr<IFeature>>& features) const
{
    return CollectVisible(*this, objects, features);
}

bool CZDForSW::GetVisiblePointCloudObjects(std::vector<cVectorPointCloudObject*>& objects,
                                           std::vector<CComPtr<IFeature>>& features) const
{
    return CollectVisible(*this, objects, features);
}

void CZDForSW::SetFeatureIconFile(IFeature* feature, const wchar_t* icon) const
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    CComPtr<IDispatch> definition;
    if (feature)
        feature->GetDefinition(&definition);
    // Only a macro feature has this data; for any other feature, or none, the pointer is null and
    // the call ends without effect.
    CComQIPtr<IMacroFeatureData> data(definition);
    if (!model || !data)
        return;
    // The icon name is appended directly to the module directory. The string must outlive
    // ISetIconFiles, because the array holds plain pointers to it, the same file for all three
    // entries.
    const CComBSTR file((GetModuleDirectory() + icon).c_str());
    BSTR files[3] = {file.m_str, file.m_str, file.m_str};
    data->ISetIconFiles(3, files);
    // The definition is the host's copy: the icons hold only once it is given back.
    VARIANT_BOOL modified = VARIANT_FALSE;
    feature->ModifyDefinition(data, model, nullptr, &modified);
}

// Returns the count so that the caller can tell no selection from several. The object is set only
// for a count of exactly 1 and is otherwise empty.
long CZDForSW::GetSelection(CComPtr<IDispatch>& sole) const
{
    sole.Release();
    CComPtr<ISelectionMgr> selection = SelectionOf(GetActiveModel());
    const long count = SelectedCount(selection);
    if (count == 1)
        sole = SelectedObject(selection, 1);
    return count;
}

bool CZDForSW::SetMeshFeatureIcons(cMeshObject* mesh, IFeature* feature, bool shown) const
{
    return SetFeatureIcons(*this, mesh, feature, shown, L"meshfeature.bmp", L"meshfeature_hidden.bmp");
}

bool CZDForSW::SetPointCloudFeatureIcons(cVectorPointCloudObject* cloud, IFeature* feature, bool shown) const
{
    return SetFeatureIcons(*this, cloud, feature, shown, L"pointcloudfeature.bmp", L"pointcloudfeature_hidden.bmp");
}

void CZDForSW::MakeUniqueFeatureName(std::wstring& name) const
{
    CComPtr<IModelDoc2> model = GetActiveModel();
    if (!model)
        return;
    // Names are gathered once into a set, so the attempts below need no further calls to the host.
    std::set<std::wstring> used;
    for (const CComPtr<IFeature>& feature : GetModelFeatures(model))
    {
        CComBSTR featureName;
        feature->get_Name(&featureName);
        used.insert(featureName ? featureName.m_str : L"");
    }
    // A free name is kept unchanged, without a number.
    if (!used.count(name))
        return;
    constexpr int kLastAttempt = 9999;
    std::wstring candidate;
    // Numbers are tried upwards from 1: with Merged and Merged 1 in use, the result is Merged 2.
    // The number is always added to the given name, not to the previous candidate.
    for (int n = 1; n <= kLastAttempt; ++n)
    {
        candidate = name + L" " + std::to_wstring(n);
        if (!used.count(candidate))
            break;
    }
    name = candidate;
}

// Derives a section plane from the sole selected object: a reference plane, a reference axis, a
// face or a sketch line, tested in that order. The outputs count only when the result is true.
// FLT_MAX in inPlane[0] says that the source gives no in-plane direction; its other two elements
// are then not written. isLine becomes 1 only for a sketch line.
bool CZDForSW::GetSectionReference(double origin[3], double normal[3], double inPlane[3], std::uint8_t& isLine) const
{
    isLine = 0;
    CSwDocument* document = GetActiveDocument();
    if (!document)
        return false;
    CComPtr<ISelectionMgr> selection = SelectionOf(document->GetModel());
    if (SelectedCount(selection) != 1)
        return false;
    CComPtr<IDispatch> selected = SelectedObject(selection, 1);
    IMathUtility* utility = document->GetMathUtility();
    const auto mapped = [&](const double point[3], IMathTransform* transform) {
        return TransformPointBySwTransform(point, transform, utility);
    };

    // Reference planes and axes are reached through the feature's specific object, faces and
    // sketch lines through the selected object itself.
    CComPtr<IDispatch> specific;
    if (CComQIPtr<IFeature> feature(selected); feature)
        feature->GetSpecificFeature2(&specific);
    if (CComQIPtr<IRefPlane> plane(specific); plane)
    {
        CComPtr<IMathTransform> transform;
        plane->get_Transform(&transform);
        if (!transform)
            return false;
        constexpr double kOrigin[3] = {0, 0, 0}, kZ[3] = {0, 0, 1}, kX[3] = {1, 0, 0};
        const tVector3d o = mapped(kOrigin, transform);
        Copy(o, origin);
        // The transform maps points, so a direction is the mapped unit point less the mapped
        // origin. For a plane shifted by 5 along z, the origin maps to (0, 0, 5) and kZ to (0, 0,
        // 6), giving the normal (0, 0, 1).
        Difference(mapped(kZ, transform), o, normal);
        Difference(mapped(kX, transform), o, inPlane);
        return true;
    }
    if (CComQIPtr<IRefAxis> axis(specific); axis)
    {
        CComVariant points;
        axis->GetRefAxisParams(&points);
        if (points.vt != (VT_ARRAY | VT_R8) || !points.parray || points.parray->rgsabound[0].cElements < 6)
            return false;
        const auto* p = static_cast<const double*>(points.parray->pvData);
        for (int i = 0; i < 3; ++i)
        {
            // The six values are two points on the axis. Points (0, 0, 0) and (0, 0, 2) give the
            // difference (0, 0, 2), which is then scaled to (0, 0, 1).
            origin[i] = p[i];
            normal[i] = p[3 + i] - p[i];
        }
        Normalise(normal);
        inPlane[0] = FLT_MAX;
        return true;
    }
    if (CComQIPtr<IFace2> face(selected); face)
    {
        CComPtr<IDispatch> surfaceObject;
        face->GetSurface(&surfaceObject);
        CComQIPtr<ISurface> surface(surfaceObject);
        if (!surface)
            return false;
        bool applied = false;
        VARIANT_BOOL yes = VARIANT_FALSE;
        double values[6] = {};
        if (SUCCEEDED(surface->IsPlane(&yes)) && yes && ReadSurfaceParams(surface, &ISurface::get_PlaneParams, values))
        {
            for (int i = 0; i < 3; ++i)
            {
                // Plane parameters hold the normal first and the point second, the reverse of the
                // cylinder and cone below.
                normal[i] = values[i];
                origin[i] = values[3 + i];
            }
            // The in-plane direction: the axis of the normal's smallest component crossed with the normal.
            const double ax = std::fabs(normal[0]), ay = std::fabs(normal[1]), az = std::fabs(normal[2]);
            // The axis of the smallest component cannot be parallel to the normal, so the cross
            // product does not vanish. For the normal (0, 0, 1) the tie goes to x, and (1, 0, 0)
            // crossed with it gives (0, -1, 0).
            const int smallest = (ax <= ay && ax <= az) ? 0 : (ay <= az ? 1 : 2);
            double unit[3] = {0, 0, 0};
            unit[smallest] = 1.0;
            inPlane[0] = unit[1] * normal[2] - unit[2] * normal[1];
            inPlane[1] = unit[2] * normal[0] - unit[0] * normal[2];
            inPlane[2] = unit[0] * normal[1] - unit[1] * normal[0];
            Normalise(inPlane);
            applied = true;
        }
        for (auto [test, get] : {std::pair{&ISurface::IsCylinder, &ISurface::get_CylinderParams},
                                 std::pair{&ISurface::IsCone, &ISurface::get_ConeParams}})
        {
            // Reset before each test, so that an answer left by the previous one is not taken for
            // this surface.
            yes = VARIANT_FALSE;
            if (SUCCEEDED((surface->*test)(&yes)) && yes && ReadSurfaceParams(surface, get, values))
            {
                for (int i = 0; i < 3; ++i)
                {
                    // Cylinder and cone give a point on the axis, then its direction, so the
                    // section plane stands across the axis.
                    origin[i] = values[i];
                    normal[i] = values[3 + i];
                }
                Normalise(normal);
                inPlane[0] = FLT_MAX;
                applied = true;
            }
        }
        // Surfaces of other kinds, or parameters that could not be read, end here with false.
        return applied;
    }
    if (CComQIPtr<ISketchLine> line(selected); line)
    {
        CComPtr<IDispatch> startObject, endObject;
        line->GetStartPoint2(&startObject);
        line->GetEndPoint2(&endObject);
        CComQIPtr<ISketchPoint> start(startObject), end(endObject);
        if (!start || !end)
            return false;
        double a[3] = {}, b[3] = {};
        ReadSketchPoint(start, a);
        ReadSketchPoint(end, b);
        // The sketch's z axis crossed with the line's direction: the perpendicular in the sketch.
        double perpendicular[3] = {-(b[1] - a[1]), b[0] - a[0], 0.0};
        // The perpendicular is as long as the line in the sketch's xy plane, so this refuses lines
        // too short to give a dependable direction.
        if (Length(perpendicular) < 0.001)
            return false;
        Normalise(perpendicular);
        // The line belongs to the sketch being edited: its transform maps the points to the model.
        CComPtr<ISketch> sketch;
        GetActiveSketch(sketch);
        CComPtr<IMathTransform> toSketch;
        if (sketch)
            sketch->get_ModelToSketchTransform(&toSketch);
        CComPtr<IDispatch> inverse;
        // The sketch offers the transform from model to sketch, and the points need the opposite
        // way. Without an active sketch there is nothing to invert, and the method returns false.
        if (toSketch)
            toSketch->Inverse(&inverse);
        CComQIPtr<IMathTransform> toModel(inverse);
        if (!toModel)
            return false;
        // A point one unit to the side of the start. Mapping it along with the start yields the
        // normal in model space, as with the reference plane.
        const double side[3] = {a[0] + perpendicular[0], a[1] + perpendicular[1], a[2] + perpendicular[2]};
        const tVector3d o = mapped(a, toModel);
        Copy(o, origin);
        Difference(mapped(side, toModel), o, normal);
        Normalise(normal);
        // The line itself is the in-plane direction and the sketch perpendicular is the normal. A
        // line from (0, 0) to (2, 0) in an untransformed sketch gives the normal (0, 1, 0) and
        // in-plane (1, 0, 0).
        Difference(mapped(b, toModel), o, inPlane);
        Normalise(inPlane);
        isLine = 1;
        return true;
    }
    return false;
}

void CZDForSW::FillDeviationColourBar()
{
    if (!m_pColourBar)
        return;
    const std::int32_t width = m_pColourBar->GetWidth(), height = m_pColourBar->GetHeight();
    auto* pixels = static_cast<std::uint8_t*>(m_pColourBar->LockBits(nullptr, false));
    if (!pixels || width <= 0)
        return;
    const std::int32_t stride = m_pColourBar->GetStride();
    const stDeviationShading shading{&theApp.m_ColourScheme, 0.3, 1.0};
    for (std::int32_t x = 0; x < width; ++x)
    {
        // Maps columns to deviations from -1 upwards. For a width of 200, column 0 gives -1,
        // column 100 gives 0 and column 199 gives 0.99, so +1 itself is not reached.
        const float d = 1.0f - 2.0f * static_cast<float>(width - x) / static_cast<float>(width);
        const stDeviationColour colour = DeviationColour(shading, true, d);
        // The colour depends on the column alone, so it is computed once and repeated down the
        // rows.
        for (std::int32_t y = 0; y < height; ++y)
        {
            // Rows are a stride apart, which may be more than three bytes per pixel times the
            // width. The offset is computed in ptrdiff_t, and the bytes go in as blue, green, red.
            std::uint8_t* p = pixels + std::ptrdiff_t(y) * stride + std::ptrdiff_t(x) * 3;
            p[0] = colour.blue;
            p[1] = colour.green;
            p[2] = colour.red;
        }
    }
    m_pColourBar->UnlockBits();
}

// Null unless exactly one object is selected and it is a feature whose specific object is a mesh
// body. Callers can thus test the result alone.
CComPtr<IMeshBodyFeature> CZDForSW::GetSelectedMeshBodyFeature() const
{
    CComPtr<ISelectionMgr> selection = SelectionOf(GetActiveModel());
    if (SelectedCount(selection) != 1)
        return nullptr;
    CComPtr<IDispatch> specific;
    if (CComQIPtr<IFeature> feature(SelectedObject(selection, 1)); feature)
        feature->GetSpecificFeature2(&specific);
    return CComQIPtr<IMeshBodyFeature>(specific);
}
