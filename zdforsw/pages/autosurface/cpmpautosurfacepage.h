#pragma once
// The Automatic Surface page ("Auto Freeform"; its handler object is in pages/handlers/cpmphandlers.h):
// the designer picks a quad count, a level of feature detail and a symmetry plane, previews the
// freeform cage the quad remesher lays over the scan as temporary host bodies, may colour the
// preview by its deviation from the scan, and keeps it with OK as a "Quad Surface" feature.
//
// The page works on the scan the command set as its target mesh or, when bodies were handed over
// instead, on a temporary mesh welded from their tessellation that the page owns and draws itself.
// Every activation puts the choices back to their defaults; the page keeps no preference of its
// own but the application's deviation colours ("CompareColours"). Host's user-interface thread
// only, apart from the deviation colouring's parallel workers.
//
// Where its code is (this folder):
//   cpmpautosurfacepage.cpp   its life: creation, activation, closing, help, drawing
//   autosurfacecontrols.cpp   the layout and the inspection bar
//   autosurfacecallbacks.cpp  the answers to the controls
//   autosurfacepreview.cpp    the preview run and its temporary bodies
//   autosurfacedeviation.cpp  the deviation map of the preview
//   autosurfacecommit.cpp     the preview kept on OK

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"

class IZDDocument;
class IProcProgress;

// The choices of one surfacing run, read from the page's controls when the run starts.
struct stAutoSurfaceOptions
{
    std::int32_t targetQuadCount = 1000;
    std::int32_t featureDetails = 1; // 0 to 3: "Low" to "Highest"
    std::int32_t symmetryCode = 0;   // the remesher's mirror plane, see SymmetryCodeForItem
    bool selectedOnly = false;
};

// The document's surfacing of the scan with the options: a new surface object that is not in the
// scene and belongs to the caller, or null after the failure was reported to the user.
using tAutoSurfacingRun =
    std::function<ZD_SubDSurfaceObject*(IZDDocument&, cMeshObject&, const stAutoSurfaceOptions&, IProcProgress*)>;

class CPMPAutoSurfacePage
    : public tZDComClass<CPMPAutoSurfacePage, IPMPAutoSurfacePage, &CLSID_PMPAutoSurfacePage, 113>,
      public IZDPage
{
public:
    // Control ids the host reports events with (repeated ids are the host's and deliberate).
    enum eControlId : long
    {
        kGroupId = 1,
        kTargetQuadsNumberId = 10,
        kTargetQuadsComboId = 11,
        kFeatureDetailsComboId = 12,
        kSymmetryComboId = 13,
        kPreviewButtonId = 14,
        kLabelId = 15,
        kDeviationCheckId = 16,
        kToleranceLabelId = 17,
        kZeroRangeNumberId = 18,
        kApplyButtonId = 19,
        kInspectionBarId = 20,
        kInspectionRangeId = 21,
        kSelectedOnlyCheckId = 24,
        kEditColoursButtonId = 25,
    };
    static constexpr double kDefaultZeroRangeTolerance = 5e-05;
    // The smallest zero range: a zero or negative band would leave the colour scale without a
    // range and the closest-point search without a distance.
    static constexpr double kMinimumZeroRangeTolerance = 1e-07;
    static constexpr long kPageOptions = 259; // OK, Cancel and 256, as the host wants them

    CPMPAutoSurfacePage();

    // ---- Life of the page ----
    // Initialisation at connection: the add-in, then the host page with its controls.
    void Show(IZDAddinServices* addin) override;
    // Teardown at disconnection: the host page closes without OK and goes, the preview with it.
    void ReleasePage() override;
    bool IsActive() override { return m_bActive; }
    void Draw(int pass, const cZDWTransformation& view) override;
    // The bodies the page surfaces when it has no scan; they are hidden while the page is open.
    void SetSourceBodies(std::vector<CComPtr<IBody2>> bodies) { m_sourceBodies = std::move(bodies); }
    // Replaces the document's surfacing run (tests run a fixed cage); an empty run restores it.
    void SetSurfacingRun(tAutoSurfacingRun run);

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL* result) override;
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;

    // ---- The preview ----
    // Surfaces the scan with the controls' options and shows the result as temporary bodies.
    void RunPreview();
    void DeletePreviewSurface();
    // Empties the deviation mesh and lets the temporary bodies go (which takes them off screen).
    void ClearPreview();
    // Colours the deviation mesh by its distance to the scan unless the colours are up to date.
    void ComputeDeviation(double tolerance);
    // Switches the deviation map on or off, hiding the preview bodies while it is on.
    void ShowDeviation(bool show, bool force);
    void EnableDeviationControls(bool enable);
    // OK: the surface goes into the document's scene with its "Quad Surface" feature. True when
    // the scene took it; false leaves the object the caller's.
    bool CommitPreviewSurface(ZD_SubDSurfaceObject* surface, bool redraw);

    // ---- What the page holds, for the add-in's views and tests ----
    ZD_SubDSurfaceObject* GetPreviewSurface() const { return m_pPreviewSurface.get(); }
    const std::vector<CComPtr<IBody2>>& GetPreviewBodies() const { return m_previewBodies; }
    cMesh& GetDeviationMesh() { return m_deviationMesh; }
    const std::vector<DeviationChunk>& GetDeviationWorkers() const { return m_deviationWorkers; }
    bool IsDeviationValid() const { return m_bDeviationValid; }
    bool IsDeviationShown() const { return m_bShowDeviation; }
    double GetZeroRangeTolerance() const { return m_zeroRangeTolerance; }

    // The remesher's symmetry code of the symmetry combo box's item (the order differs).
    static std::int32_t SymmetryCodeForItem(long item);
    // The target quad count of a preset item ("Low", "Medium", "Fine"); 0 for "Custom".
    static std::int32_t PresetQuadCount(long item);

private:
    void Create();
    void AddControls();
    // Builds the page's temporary mesh from the source bodies and hides them.
    void BuildBodyMesh();
    // Shows the source bodies again and lets the temporary mesh go.
    void ReleaseBodyMesh();
    stAutoSurfaceOptions ReadOptions(cMeshObject& scan) const;
    void BuildDeviationMesh(IModelDoc2* model, long colour);
    HRESULT Apply();
    HRESULT EditColours();
    CComPtr<IModelDoc2> ActiveModel() const;
    IZDDocument* ActiveController() const;
    void Redraw() const;

    std::vector<DeviationChunk> m_deviationWorkers;
    bool m_bActive = false;
    std::vector<CComPtr<IBody2>> m_previewBodies;
    std::unique_ptr<ZD_SubDSurfaceObject> m_pPreviewSurface;
    cMesh m_deviationMesh;
    bool m_bDeviationValid = false;
    bool m_bShowDeviation = false;
    double m_zeroRangeTolerance = kDefaultZeroRangeTolerance;
    std::vector<CComPtr<IBody2>> m_sourceBodies;
    std::unique_ptr<cMeshObject> m_pBodyMesh;
    tAutoSurfacingRun m_Run;

    CComPtr<IPropertyManagerPageGroup> m_groupSurfaceCreation;
    CComPtr<IPropertyManagerPageGroup> m_groupAnalysis;
    CComPtr<IPropertyManagerPageButton> m_btnPreview;
    CComPtr<IPropertyManagerPageNumberbox> m_numTargetQuads;
    CComPtr<IPropertyManagerPageCombobox> m_comboTargetQuads;
    CComPtr<IPropertyManagerPageLabel> m_labelFeatureDetails;
    CComPtr<IPropertyManagerPageCombobox> m_comboFeatureDetails;
    CComPtr<IPropertyManagerPageLabel> m_labelSymmetry;
    CComPtr<IPropertyManagerPageCombobox> m_comboSymmetry;
    CComPtr<IPropertyManagerPageCheckbox> m_checkSelectedOnly;
    CComPtr<IPropertyManagerPageCheckbox> m_checkDeviation;
    // The zero range, Apply, the bar with its range and Edit colours.
    cDeviationDisplay m_display;
};
