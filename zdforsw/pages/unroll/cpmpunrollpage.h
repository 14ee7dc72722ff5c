#pragma once
// The Unroll page object (its handler object is in pages/handlers/cpmphandlers.h). It is registered but
// nothing in the add-in creates or opens it: an owner gives it the add-in (Show), a mesh object
// (SetTargetObject) and opens it (Open), as the add-in does for its other pages.
//
// The page previews a decimated copy of the scan (or, in mode 1, a smoothed one), hides the scan
// while a preview exists and draws the preview, or the scan in the colours of its deviation from
// the preview. OK replaces the scan's mesh by the preview after a confirmation, or adds the preview
// as a new mesh object with its own "Mesh" feature; every close shows the scan again (but after the
// separate-feature commit) and gives it back its own vertex colours.

#include "pagegeometry/deviation/cvertexcolourkeeper.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "platform/host/documents/imodeldoc.h"
#include "scene/cmeshobject.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IZDDocument;

class CPMPUnrollPage : public tZDComClass<CPMPUnrollPage, IPMPUnrollPage, &CLSID_PMPUnrollPage, 345>, public IZDPage
{
public:
    // Control ids; 16 serves every label without a role and 22 both value labels.
    static constexpr long kIdTarget = 11, kIdPreview = 15, kIdLabel = 16, kIdShowDeviation = 17, kIdToleranceLabel = 18,
                          kIdTolerance = 19, kIdApply = 20, kIdBar = 21, kIdValueLabel = 22, kIdPercentage = 25,
                          kIdSeparateFeature = 26, kIdSelectionOnly = 27, kIdNoisePreview = 28, kIdIterations = 29,
                          kIdBoundary = 30;
    static constexpr long kPageOptions = 259;
    static constexpr long kGroupOptions = 12;
    // Replaces a negative tolerance.
    static constexpr double kSmallestTolerance = 1e-07;
    // Positions of the runs (decimation, smoothing) are in millimetres.
    static constexpr float kRunScale = 1000.0f;

    CPMPUnrollPage() = default;
    ~CPMPUnrollPage() override;

    // ---- Life cycle ----
    // Keeps the add-in and the host application, then creates the host page and its controls once.
    void Show(IZDAddinServices* addin) override;
    // The handler, the host page with options 259 and, when the host made one, the controls.
    void Create();
    void AddControls();
    void SetTitle(const std::wstring& title);
    // Drops the preview and ends the page's use of the host.
    void Destroy();
    // Enables or shows the tolerance label and box, the bar and the two value labels.
    void EnableAnalysisControls(bool on);

    // 0 polygon reduction (the add-in never changes it), 1 noise reduction.
    void SetMode(std::int32_t mode) { m_Mode = mode; }
    std::int32_t GetMode() const { return m_Mode; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 1 (OK) commits the preview; 1 when the user refuses the replacement, else 0.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnPreview(VARIANT_BOOL* retval) override;
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnHelp(VARIANT_BOOL* handled) override;

    // ---- Page base ----
    bool IsActive() override { return m_bActive; }
    // Pass 0 only, while active: the scan in its deviation colours, or the preview.
    void Draw(int pass, const cZDWTransformation& view) override;
    void ClosePage() override;

    // ---- Runs and the deviation map ----
    // The run of the current mode: a new preview, the scan hidden, the map recomputed when shown.
    void RunPreview();
    // Colours the scan by its distance to the preview and counts the vertices within tolerance,
    // unless the map is current for this preview and tolerance.
    void ComputeDeviation(double tolerance);
    void ShowDeviation(bool show, bool force);
    // The Apply button: the tolerance box's value becomes the page's tolerance and the map is
    // recomputed, shown or not. E_NOTIMPL without an active document.
    HRESULT ApplyTolerance();

    cMeshObject* GetPreview() const { return m_pPreview.get(); }
    double GetTolerance() const { return m_Tolerance; }
    bool IsDeviationComputed() const { return m_bDeviationComputed; }
    bool IsDeviationShown() const { return m_bDeviationShown; }

private:
    void RunDecimation();
    void RunNoiseReduction();
    // A new preview object drawn like the scan; the previous one goes first.
    void NewPreview();
    void DropPreview();
    void FinishRun();
    // Replaces the scan mesh by the preview's triangles, or adds them as a new mesh object.
    void CommitAsNewObject(IZDDocument& controller);
    void CommitIntoScan();

    CComPtr<IModelDoc2> GetActiveModel() const;
    IZDDocument* GetActiveController() const;
    void RedrawActiveDocument() const;
    std::uint32_t ScanTriangleCount();
    std::uint32_t ReadUnsigned(IPropertyManagerPageNumberbox* box) const;
    void SetNumber(IPropertyManagerPageNumberbox* box, double value) const;
    void SetCaption(IPropertyManagerPageLabel* label, const std::wstring& text) const;
    bool IsChecked(IPropertyManagerPageCheckbox* box) const;

    std::vector<DeviationChunk> m_Batches;
    bool m_bActive = false;
    bool m_bDeviationComputed = false;
    bool m_bDeviationShown = false;
    double m_Tolerance = static_cast<float>(1e-05);
    CComPtr<IPropertyManagerPageGroup> m_iGroupOptions, m_iGroupReduction, m_iGroupAnalysis, m_iGroupNoise;
    CComPtr<IPropertyManagerPageLabel> m_iCurrentCount, m_iNewCount;
    CComPtr<IPropertyManagerPageNumberbox> m_iTarget, m_iPercentage;
    CComPtr<IPropertyManagerPageCheckbox> m_iSelectionOnly, m_iBoundary, m_iShowDeviation, m_iSeparateFeature;
    CComPtr<IPropertyManagerPageSlider> m_iIterations;
    // The tolerance, Apply, the share in tolerance, and the bar with its range.
    cDeviationDisplay m_Display;
    std::unique_ptr<cMeshObject> m_pPreview;
    std::int32_t m_Mode = 0;
    // Set by the separate-feature commit until the next activation: the scan stays hidden.
    bool m_bKeepScanHidden = false;
    // The scan's own colours while the map paints over them.
    cVertexColourKeeper m_ScanColours;
};
