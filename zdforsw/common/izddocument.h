#pragma once
// What the pages, views, macro features and dialogs ask of a document's controller: its scene
// and the scan objects of its components, the host features that stand for them, the drawn box
// and the redraw, the document's length unit, and the new objects they put into it. The
// document controller implements it and is handed down as this interface (the add-in object's
// FindDocument and GetActiveDocument, a view's GetDocument), so nothing below the add-in object
// but the add-in object itself includes the controller's header.
//
// Everything runs on the host's user-interface thread.

#include "appkernel/core/math/talignedbbox.h"
#include "platform/atl/atlbase.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/math/imathutility.h"
#include "platform/host/views/imodelview.h"
#include "sceneobjects/document/cscene.h"
#include "zdforsw/common/stsceneobjectlocation.h"

#include <cstdint>
#include <string>
#include <vector>

class CDocView;
class IProcProgress;
class IZDAddinServices;
class ZD_SubDSurfaceObject;
class cFreeformRevisions;
class cMeshObject;

class IZDDocument
{
public:
    // ---- The document ----
    virtual IModelDoc2* GetModel() const = 0;
    virtual IZDAddinServices* GetAddin() const = 0;
    virtual IMathUtility* GetMathUtility() const = 0;
    virtual IArrayUtility* GetArrayUtility() const = 0;
    // The view object of the model's active view; null when there is none.
    virtual CDocView* GetActiveDocView() const = 0;
    // Called by a view object as it detaches; a view that is not in the map is ignored. -1.
    virtual long RemoveDocView(IModelView* hostView) = 0;
    // While a scan import runs.
    virtual bool IsImportInProgress() const = 0;

    // ---- The scene and the objects of the components ----
    virtual cScene& GetScene() = 0;
    // The freeform cages kept for the host's undo and redo of Edit Model's OK.
    virtual cFreeformRevisions& GetFreeformRevisions() = 0;
    // This document's objects at the identity, then for an assembly the objects of every shown
    // component at that component's placement (once per use); a hidden component and everything
    // below it contribute nothing.
    virtual void GetAllSceneObjects(std::vector<stSceneObjectLocation>& out) = 0;
    // The objects of GetAllSceneObjects that the views draw: those whose feature the user has
    // hidden or suppressed are left out, as the host leaves out such a feature's bodies.
    virtual void GetShownSceneObjects(std::vector<stSceneObjectLocation>& out) = 0;
    // Brings the display levels of the document's point clouds up to date: the largest level
    // index, -1 when the document has no point cloud.
    virtual long UpdatePointCloudOctrees() = 0;
    // The cross-section a selected cross-section feature highlights; null when none.
    virtual ISceneObject* GetHighlightedSection() const = 0;
    virtual void ClearHighlightedSection() = 0;
    virtual bool IsInstantCompareOn() const = 0;
    // Half-width of the instant compare's in-tolerance band, in metres.
    virtual void SetInstantCompareTolerance(double metres) = 0;

    // ---- Host features ----
    // The object of one of the system's macro features, searched in the document scenes in order;
    // null for an empty feature or none.
    virtual ISceneObject* FindSceneObjectForFeature(IFeature* feature) = 0;
    // The host feature linked to the object in the first document scene whose feature table has
    // it; empty when none does.
    virtual void FindFeatureForSceneObject(CComPtr<IFeature>& feature, ISceneObject* object) = 0;
    // The feature that stands for a mesh, a point cloud, a cross-section or a freeform object in
    // the feature tree; empty when none was made. The caller enters it in the scene's feature table.
    virtual CComPtr<IFeature> CreateMeshMacroFeature(ISceneObject* object, const std::wstring& name) = 0;
    virtual CComPtr<IFeature> CreatePointCloudMacroFeature(ISceneObject* object) = 0;
    virtual CComPtr<IFeature> CreateCrossSectionMacroFeature(ISceneObject* object) = 0;
    virtual CComPtr<IFeature> CreateSubDMacroFeature(ISceneObject* object) = 0;
    // A new scan object into the scene with the scene's draw options for its kind; false (the
    // object still the caller's) when the scene refuses it.
    virtual bool AddNewSceneObject(ISceneObject* object) = 0;
    // Enters the object's feature in the scene's feature table; an empty feature gives an entry
    // that stands for none.
    virtual void SetSceneObjectFeature(ISceneObject* object, IFeature* feature) = 0;

    // ---- Box, redraw and units ----
    // The box of the shown scan data (what the views draw, a hidden or suppressed feature's object
    // left out); each component part's box enters as the cube around the sphere that encloses it at
    // the component's placement, so any rotation stays inside. Hidden components count.
    virtual void GetBoundingBox(tAlignedBBox<float>& box) = 0;
    // Hands the box to the host's graphics extent (an empty box clears it).
    virtual void UpdateHostGraphicsBox(const tAlignedBBox<float>& box) = 0;
    virtual void RedrawModelViews() = 0;
    // Metres to the document's length unit and back, and the unit's name; the value unchanged
    // (empty text) without a model or unit.
    virtual double GetLengthUnitConversionFactor(double value) = 0;
    virtual double GetLengthConversionFactor(double value) = 0;
    virtual std::wstring GetLengthUnitString() = 0;

    // ---- Freeform surfaces ----
    // A new freeform object into the scene with the scene's draw options and its "Quad Surface"
    // feature entered in the feature table: the feature, or empty when the scene refused the
    // object or the host made no feature (the object is then out of the scene, still the caller's).
    virtual CComPtr<IFeature> AddFreeformObject(ZD_SubDSurfaceObject* object) = 0;
    // The automatic freeform of the scan with the page's values (see RunAutoFreeform): a new
    // freeform object that is not in the scene and belongs to the caller, or null. A failed run
    // shows the support message with the diagnostic line; without a scan nothing is shown.
    virtual ZD_SubDSurfaceObject* RunAutoSurfacing(cMeshObject* scan, std::int32_t targetQuadCount,
                                                   std::int32_t quality, std::int32_t symmetry, std::uint8_t optionFlag,
                                                   IProcProgress* progress) = 0;

protected:
    // Never deleted through this interface: a controller's lifetime is its COM count's.
    ~IZDDocument() = default;
};
