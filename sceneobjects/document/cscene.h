#pragma once
// The scene of one part document: every imported mesh and point cloud, every cross-section and
// sketch, every freeform surface. Beside the base scene it keeps the nine display colours and the
// mesh, surface and sketch draw options made from them (copied into each object by its kind), the
// host feature of each object, a kept list of objects whose features the host deleted (so an undo
// can bring them back), lookups by identifier text, the scan editing page's clipping box, and the
// display bounding box (in parallel over each mesh's triangles).
//
// Objects are in the scene, kept (owned, not drawn, found only by the kept lookups) or destroyed.
// DeleteObject keeps; Clear, EmptyKeptList and the destructor destroy.
#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "appkernel/core/math/tmatrix34d.h"
#include "scene/chvnscene.h"
#include "scene/stclippingbox.h"
#include "sceneobjects/document/iscenefeature.h"

class cScene : public cHVNScene
{
public:
    // The colour items, by id.
    enum eColourItem : std::uint32_t
    {
        ColourMeshFront = 1,
        ColourMeshBack,
        ColourMeshSelection,
        ColourSurfacesFront,
        ColourSurfacesBack,
        ColourSurfaceSelection,
        ColourFit2DEntities,
        ColourCrossSections,
        ColourHighlight,
    };

    // The clipping box of the scan editing page.
    using stClippingBox = ::stClippingBox;

    // store may be null: the colours then keep their initial values. It is not owned.
    explicit cScene(cRegistrySettings* store);
    ~cScene() override;

    // Empties the kept list, destroys every object, empties the feature map.
    void Clear() override;
    void InitColourItems() override;
    void ApplyColours() override;
    // False for null or an object without data.
    bool AddObject(ISceneObject* object) override;
    // Moves the object to the kept list (scene event 1) and forgets its feature.
    bool DeleteObject(ISceneObject* object) override;
    // The centre of the active clipping box; false while it is inactive.
    bool PickCentre(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight,
                    tVector3f& point) override;
    // Every object's draw mode; the scene draw options keep theirs.
    void SetDrawModeAll(std::uint32_t styles) override;
    void SetWireframeAll(bool) override {}
    void SetEdgeOverlayAll(bool) override {}

    // The box of what is displayed: the visible triangles of meshes, the visible points of point
    // clouds and the sketches' boxes, grown by 0.001, joined with the active clipping box.
    virtual tAlignedBBox<float>& ComputeDisplayBoundingBox(tAlignedBBox<float>& out);
    // The mesh, surface or sketch draw options into the object, by its kind.
    virtual void ApplySceneDrawOptions(ISceneObject* object);
    // Hands an object back to its caller, out of the scene or out of the kept list (where a
    // feature deleted during the object's own insertion may already have moved it), with its
    // feature forgotten; false when the scene holds it in neither.
    bool TakeBack(ISceneObject* object);
    // A kept object back into the scene (scene event 0) with its feature; false when not kept.
    virtual bool RestoreObject(ISceneObject* object, tSceneFeaturePtr feature);

    ISceneObject* FindObjectByID(const std::wstring& id, bool searchKept);
    ISceneObject* FindSceneObjectByFeatureID(const tSceneFeaturePtr& feature, bool searchKept);
    ISceneObject* LookupObjectByID(const std::wstring& id);
    // After the host's features changed: every object (but mesh selection states) whose identifier
    // text is not among ids moves to the kept list, so nothing is lost should the list have been
    // incomplete. Nothing happens when the host could not list its features (enumerated false).
    void RemoveObjectsOfDeletedFeatures(const std::set<std::wstring>& ids, bool enumerated);
    void EmptyKeptList();
    static std::wstring GuidToString(const GUID& guid);

    void SetFeature(ISceneObject* object, tSceneFeaturePtr feature);
    tSceneFeaturePtr GetFeature(ISceneObject* object) const;
    const std::list<ISceneObject*>& GetKeptList() const { return m_Kept; }

    COLORREF GetFit2DEntitiesColour() const { return m_Fit2DEntitiesColour; }
    cDrawOptions* GetMeshDrawOptions() { return &m_MeshOptions; }
    cDrawOptions* GetSurfaceDrawOptions() { return &m_SurfaceOptions; }
    cDrawOptions* GetSketchDrawOptions() { return &m_SketchOptions; }
    COLORREF GetSelectionColourFor(ISceneObject* object);
    stClippingBox& GetClippingBox() { return m_ClippingBox; }

    // Titles compare without regard to case.
    bool IsTitleUnique(const std::wstring& title, ISceneObject* excluded);
    // The title, or the first of title(1), title(2), ... that no object carries.
    void MakeUniqueTitle(std::wstring& title);
    bool DeselectVisible();
    bool DeselectAll();

private:
    COLORREF ColourOf(std::uint32_t id);
    void DestroyKept();

    std::map<ISceneObject*, tSceneFeaturePtr> m_Features;
    stClippingBox m_ClippingBox;
    cDrawOptions m_MeshOptions;
    cDrawOptions m_SurfaceOptions;
    cDrawOptions m_SketchOptions;
    COLORREF m_Fit2DEntitiesColour = 0xFF0000;
    std::list<ISceneObject*> m_Kept;
};
