#pragma once
// The Fit Surface page object (its handler object is in pages/handlers/cpmphandlers.h): one B-spline
// surface fitted to the scan triangles selected before the page opened, shown as a preview over
// the scan with the scan coloured by its deviation from it. The designer changes the control
// counts, the expansion, the smoothness and the orientation and fits again ("Preview"), or lets
// the page find the smallest square grid that meets a target tolerance; OK makes the surface a
// surface body of the part.
//
// The page is made once at connection and opened by the Fit Surface command on the target scan.
// Every activation puts U, V, expansion, orientation and the zero-range tolerance back to their
// defaults; the smoothness, the target tolerance and "Unselect mesh on close" (a preference) are
// kept. A fit that fails shows no surface; a body the host does not make is reported. Host's
// user-interface thread only, apart from the deviation colouring's parallel workers.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/records/colorrgba.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "pagegeometry/fitsurface/fitsurfacerun.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "subd/surfacefit/zdpatch.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"

class CBSpliner;
class IZDDocument;
class IProcProgress;

class CPMPFitSurfacePage : public tZDComClass<CPMPFitSurfacePage, IPMPFitSurfacePage, &CLSID_PMPFitSurfacePage, 142>,
                           public IZDPage
{
public:
    // Control ids the host reports events with (16 and 22 serve several labels, as the host has it).
    enum eControlId : long
    {
        kGroupDetectionId = 0,
        kGroupPropertiesId = 0,
        kGroupAnalysisId = 1,
        kCountUId = 8,
        kCountVId = 9,
        kExpandId = 10,
        kOrientationId = 12,
        kSmoothnessId = 13,
        kPreviewButtonId = 14,
        kFindBestButtonId = 15,
        kLabelId = 16,
        kDeviationCheckId = 17,
        kToleranceLabelId = 18,
        kZeroRangeId = 19,
        kApplyButtonId = 20,
        kInspectionBarId = 21,
        kValueLabelId = 22,
        kTargetToleranceId = 25,
        kUnselectOnCloseId = 26,
        kEditColoursButtonId = 27,
    };
    static constexpr long kPageOptions = 259;
    static constexpr std::uint32_t kPreviewResolution = 100;
    static constexpr std::uint32_t kDefaultCount = 5;
    static constexpr std::int32_t kDefaultExpand = 10;
    static constexpr double kDefaultTargetTolerance = 0.0001;
    // The zero range as single precision, as every stored tolerance is.
    static constexpr double kDefaultZeroRangeTolerance = static_cast<float>(5e-05);
    // The smallest zero range "Apply" takes: a zero band leaves the colour scale without a range.
    static constexpr double kMinimumZeroRangeTolerance = 1e-07;
    static constexpr std::uint32_t kPreviewColour = 0xFAFAFA;
    static constexpr std::uint32_t kTransparentPreviewColour = 0xFFFFFF;

    CPMPFitSurfacePage() = default;
    ~CPMPFitSurfacePage() override;

    // ---- Life of the page ----
    // Keeps the add-in and the host application, then makes the host page and its controls once.
    void Show(IZDAddinServices* addin) override;
    // The host page closes as cancelled and goes with the handler; the fit and preview go too.
    void ReleasePage() override;
    void ClosePage() override;

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 1 (OK) makes the surface body; every reason ends the fit.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL* result) override;
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnSliderTrackingCompleted(long id, double value) override;

    // ---- Page base ----
    bool IsActive() override { return m_bActive; }
    bool NeedsViewUpdate() override { return true; }
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    void OnMouseEvent2(long x, long y, long flags) override;
    void OnMouseEvent3(long x, long y, long flags) override;
    void OnMouseEvent10(long x, long y, long flags) override;
    // Pass 0 only, while active: the preview, see-through white over the deviation colours or
    // opaque in the scene's surface colour.
    void Draw(int pass, const cZDWTransformation& view) override;

    // ---- The runs ----
    // A new patch on the selected visible triangles with the controls' settings.
    void FitSurface(bool redraw);
    // The same on the current patch, keeping its base frame unless orientation or expansion
    // changed; reads "FitSurfaceBoundaries" again.
    void RefitSurface(bool redraw);
    // Square grids 3 x 3 to 10 x 10 until more than 95 % of the selected vertices lie within the
    // target tolerance; the size found goes into both count boxes.
    void FindBestUV();

    // ---- The deviation map ----
    // Colours the scan by its distance to the preview and answers the selected vertices within
    // tolerance; 0 without doing anything when the map is up to date or there is nothing to map.
    std::uint32_t ComputeDeviation(double tolerance);
    void SetDeviationShown(bool show, bool force);
    void ShowDeviationControls(bool on);

    // ---- What the page holds, for the views and tests ----
    const ZD_Patch* GetFitResult() const { return m_pFitResult.get(); }
    cMesh& GetPreviewMesh() { return m_PreviewMesh; }
    IBody2* GetCreatedBody() const { return m_iCreatedBody; }
    bool IsDeviationShown() const { return m_bDeviationShown; }
    bool IsDeviationUpToDate() const { return m_bDeviationUpToDate; }
    double GetZeroRangeTolerance() const { return m_ZeroRangeTolerance; }
    std::uint32_t GetPreviewColour() const { return m_PreviewColour; }
    // Host evaluations of the last run (the approximation's correction passes).
    unsigned GetHostEvaluationCount() const { return m_HostEvaluations; }

private:
    void Create();
    void AddControls();
    // The colour-bar picture (resource 210 when it cannot be written) with the mask file.
    HRESULT Apply();
    HRESULT EditColours();
    // The controls' values for a run.
    fitsurface::stFitSurfaceSettings ReadSettings() const;
    // "FitSurfaceBoundaries" with the current flag as default, written back when missing.
    void ReadBoundariesPreference();
    // One fit of the patch through the spliner (its kept surface forgotten first), under the
    // progress when given.
    bool RunFit(ZD_Patch& patch, CBSpliner& spliner, IProcProgress* progress);
    // The selection prepared, the patch configured (a new one for newFit or without a result) and
    // fitted; a patch that makes no surface leaves the page without a result.
    void FitOnSelection(bool newFit, bool redraw);
    // The preview mesh of the fit result through the host, then the map at the tolerance when it
    // is shown (always with computeAlways); the vertices within it.
    std::uint32_t RebuildPreview(double tolerance, bool computeAlways);
    void DeleteFitResult();
    void ClearPreviewMesh() { m_PreviewMesh.Clear(); }
    // OK: a new body of the part holding the fit result's surface; false when the host made none.
    bool CreateSurfaceBody();
    CComPtr<IModelDoc2> ActiveModel() const;
    IZDDocument* ActiveController() const;
    CComPtr<IModeler> Modeler() const;
    void Redraw() const;

    bool m_bActive = false;
    bool m_bDeviationUpToDate = false;
    bool m_bDeviationShown = false;
    bool m_bBoundaries = false;
    double m_ZeroRangeTolerance = kDefaultZeroRangeTolerance;
    ColorRGBA m_PreviewRGBA;
    std::uint32_t m_PreviewColour = kPreviewColour;
    std::unique_ptr<ZD_Patch> m_pFitResult;
    cMesh m_PreviewMesh;
    std::vector<DeviationChunk> m_DeviationChunks;
    CComPtr<IBody2> m_iCreatedBody;
    unsigned m_HostEvaluations = 0;

    CComPtr<IPropertyManagerPageGroup> m_iGroupDetection, m_iGroupProperties, m_iGroupAnalysis;
    CComPtr<IPropertyManagerPageNumberbox> m_iCountU, m_iCountV, m_iExpand, m_iTargetTolerance;
    CComPtr<IPropertyManagerPageSlider> m_iSmoothness;
    CComPtr<IPropertyManagerPageCombobox> m_iOrientation;
    CComPtr<IPropertyManagerPageCheckbox> m_iUnselectOnClose, m_iDeviation;
    CComPtr<IPropertyManagerPageButton> m_iFindBest;
    // The zero range, Apply, the summary, the bar with its range and Edit colours.
    cDeviationDisplay m_Display;
};
