#pragma once
// The Mesh Tools page object (its handler object is in pages/handlers/cpmphandlers.h): one page behind
// the four commands Decimate, Reduce Noise, Unroll and Scale. The command gives it the scan, its
// title and its mode (0 Decimate, 1 Reduce Noise, 2 Unroll, 3 Scale) and opens it; the mode picks
// the groups shown.
//
// Every operation builds a preview mesh from the scan and hides the scan, and the page draws the
// preview in its place (or, while "Deviation of original mesh" is on, the scan coloured by its
// distance to the preview). OK replaces the scan's mesh by the preview after a confirmation, or
// adds the preview as a new "Mesh" feature; every close drops the preview, shows the scan again
// and gives it back its own vertex colours and colour drawing.
//
// The host page and its controls are created once, when the add-in connects; all callbacks run on
// the host's user-interface thread.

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

class CPMPDecimatePage : public tZDComClass<CPMPDecimatePage, IPMPDecimatePage, &CLSID_PMPDecimatePage, 138>,
                         public IZDPage
{
public:
    enum eMode : std::int32_t
    {
        ModeDecimate = 0,
        ModeReduceNoise = 1,
        ModeUnroll = 2,
        ModeScale = 3,
    };
    // Control ids; 36 serves every label without a role and 42 both value labels.
    static constexpr long kIdTargetCount = 31, kIdDecimatePreview = 35, kIdLabel = 36, kIdShowDeviation = 37,
                          kIdToleranceLabel = 38, kIdTolerance = 39, kIdApply = 40, kIdBar = 41, kIdValueLabel = 42,
                          kIdPercentage = 45, kIdSeparateFeature = 46, kIdSelectionOnly = 47, kIdNoisePreview = 48,
                          kIdIterations = 49, kIdBoundary = 50, kIdEditColours = 51, kIdCylinder = 52, kIdScale = 53,
                          kIdNonUniform = 54, kIdScaleX = 55, kIdScaleY = 56, kIdScaleZ = 57, kIdScaleXLabel = 58,
                          kIdScaleYLabel = 59, kIdScaleZLabel = 60, kIdScaleLabel = 61, kIdScalePreview = 62;
    static constexpr long kPageOptions = 259;
    static constexpr long kGroupOptions = 12;
    // Face filter of the cylinder box (the host's selection type of faces).
    static constexpr long kFaceSelection = 2;

    CPMPDecimatePage() = default;
    ~CPMPDecimatePage() override;

    // ---- Life cycle ----
    // Keeps the add-in and the host application, then creates the host page and its controls once.
    void Show(IZDAddinServices* addin) override;
    void Create();
    void AddControls();
    // Drops the preview and ends the page's use of the host.
    void ReleasePage() override;
    void ShowAnalysisControls(bool show);
    void SetNonUniformScale(bool nonUniform);

    // The tool the page runs: 0 Decimate, 1 Reduce Noise, 2 Unroll, 3 Scale.
    void SetMode(std::int32_t mode) { m_nMode = mode; }
    std::int32_t GetMode() const { return m_nMode; }
    // The (translated) title of the tool; it goes to the host page at once.
    void ShowInMode(const std::wstring& title);
    const std::wstring& GetTitle() const { return m_Title; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 1 (OK) commits the preview; 1 when the user refuses the replacement, else 0.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL* retval) override;
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnSelectionboxListChanged(long id, long count) override;

    // ---- Page base ----
    bool IsActive() override { return m_bActive; }
    // The page keeps no view transformation.
    void SetViewTransformation(const cZDWTransformation&) override {}
    // Pass 0 only, while active: the scan in its deviation colours, or the preview, or the scan.
    void Draw(int pass, const cZDWTransformation& view) override;
    void ClosePage() override;

    // ---- Operations and the deviation map ----
    void Decimate();
    void ReduceNoise();
    // Unrolls the scan around the cylinder of the face; without a cylindrical face the preview goes
    // and the scan is shown again.
    void UnrollMesh(IDispatch* face);
    // The host box widened by the preview and the view fitted to it.
    void FitViewAroundPreview(IModelDoc2& model);
    // Scales the scan by the factors of the boxes; factors below the smallest are refused (no
    // preview, the scan shown).
    void ScaleMesh();
    // Colours the scan by its distance to the preview, unless the colours are current.
    void ComputeDeviationColours(double tolerance);
    void SetDeviationShown(bool show, bool force);
    // The Apply button. E_NOTIMPL without an active document.
    HRESULT ApplyTolerance();
    // "Edit colours ...": the colour dialog, then the scale, the bar, the settings and Apply.
    HRESULT EditColours();

    cMeshObject* GetPreview() const { return m_pPreview.get(); }
    double GetTolerance() const { return m_dTolerance; }
    bool IsDeviationCurrent() const { return m_bDeviationCurrent; }
    bool IsDeviationShown() const { return m_bDeviationShown; }
    bool IsScaleChanged() const { return m_bScaleChanged; }

private:
    // A new preview object drawn like the scan; the previous one goes first. With a mesh, that
    // mesh becomes the preview's.
    void NewPreview(std::unique_ptr<cMesh> mesh);
    void DropPreview() { m_pPreview.reset(); }
    // The scan hidden and the preview's status refreshed, after an operation made it.
    void FinishPreview();
    // No preview: the scan is shown again.
    void ShowScanWithoutPreview();
    void RecolourOrRedraw();
    void CommitAsNewObject(IZDDocument& controller);
    void CommitIntoScan();
    // The scan's own colours and colour drawing back over the deviation map, which is then out of
    // date; every operation starts with them, so that a preview never copies the map's colours.
    void GiveBackScanColours();
    void RestoreScan(bool visible);
    void EnableDecimation();

    CComPtr<IModelDoc2> GetActiveModel() const;
    IZDDocument* GetActiveController() const;
    void RedrawActiveDocument() const;
    cMesh* GetScanMesh();
    std::uint32_t ScanTriangleCount();
    double ReadNumber(IPropertyManagerPageNumberbox* box) const;

    std::wstring m_Title;
    bool m_bScaleChanged = false;
    std::vector<DeviationChunk> m_DeviationBatches;
    bool m_bActive = false;
    bool m_bDeviationCurrent = false;
    bool m_bDeviationShown = false;
    double m_dTolerance = static_cast<float>(5e-05);
    CComPtr<IPropertyManagerPageGroup> m_pGroupPolygonReduction, m_pGroupReduceNoise, m_pGroupUnroll, m_pGroupScale,
        m_pGroupAnalysis, m_pGroupOptions;
    CComPtr<IPropertyManagerPageLabel> m_pLabelStartCount, m_pLabelNewCount;
    CComPtr<IPropertyManagerPageNumberbox> m_pNumberTriangles, m_pNumberPercent;
    CComPtr<IPropertyManagerPageButton> m_pButtonDecimatePreview;
    CComPtr<IPropertyManagerPageCheckbox> m_pCheckSelectionOnly, m_pCheckBoundary;
    CComPtr<IPropertyManagerPageSlider> m_pSliderIterations;
    CComPtr<IPropertyManagerPageSelectionbox> m_pSelectCylinder;
    CComPtr<IPropertyManagerPageLabel> m_pLabelScale, m_pLabelScaleX, m_pLabelScaleY, m_pLabelScaleZ;
    CComPtr<IPropertyManagerPageNumberbox> m_pNumberScale, m_pNumberScaleX, m_pNumberScaleY, m_pNumberScaleZ;
    CComPtr<IPropertyManagerPageCheckbox> m_pCheckNonUniform, m_pCheckDeviation;
    // The tolerance, Apply, the share in tolerance, the bar with its range and Edit colours.
    cDeviationDisplay m_Display;
    CComPtr<IPropertyManagerPageCheckbox> m_pCheckSeparateFeature;
    std::unique_ptr<cMeshObject> m_pPreview;
    std::int32_t m_nMode = ModeDecimate;
    // The scan's own colours while the map paints over them, and whether it drew them.
    cVertexColourKeeper m_ScanColours;
    bool m_bScanDrewVertexColours = false;
};
