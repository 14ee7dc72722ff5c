#pragma once
// The Extract Primitives page ("Create Primitives"; its handler object is in
// pages/handlers/cpmphandlers.h). The designer selects triangles of one scan mesh with the page base's
// selection tools, presses a primitive button, and the page fits a plane, cylinder, cone, sphere or
// symmetry start plane to the corners of the selected visible triangles, optionally constrained by
// a host face, reference plane or axis picked into "Constrain". The result is shown as temporary
// host bodies (pale yellow while a plane, cylinder or cone follows no constraint) or as a
// deviation map on the scan; a symmetry plane can be nudged by numbers or by the manipulator and
// searched again. "Create" (and OK) builds it in the target part as reference geometry, a
// surface or a solid, then the page returns to selecting.
//
// A failed host creation keeps the result and the selection and tells the user; nothing of the
// page's own state depends on the host's answers otherwise. Preferences ("Preferences"):
// "PrimitivesCompareTolerance", "CreatePrimitiveAsAFolder" and the shared "CompareColours". Host's
// user-interface thread only, apart from the deviation colouring's parallel workers.
//
// Where its code is (this folder):
//   cpmpprimitivespage.cpp   its life: creation, activation, closing, help
//   primitivescontrols.cpp   the layout, and the rules that show and enable the controls
//   primitivescallbacks.cpp  the answers to the controls
//   primitivesfitting.cpp    the fitting runs, the preview and the deviation map
//   primitivesview.cpp       the view: the symmetry plane's manipulator, picking, mouse, drawing
//   primitivescreate.cpp     the result built in the target part

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/records/colorrgba.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "pagegeometry/primitives/primitivecontrolrules.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "primitives/shapes/zdsurface.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/swdocument/hostreferenceplanes.h"

class IZDDocument;
class ZD_Plane;

class CPMPPrimitivesPage : public tZDComClass<CPMPPrimitivesPage, IPMPPrimitivesPage, &CLSID_PMPPrimitivesPage, 148>,
                           public IZDPage
{
public:
    // Control ids the host reports events with; both Analysis labels carry 22.
    enum eControlId : long
    {
        kMeshSelectionGroupId = 0,
        kAnalysisGroupId = 1,
        kPrimitivesGroupId = 2,
        kReferenceOnlyId = 5,
        kSurfaceId = 6,
        kSolidId = 7,
        kCreateCaptionId = 16,
        kDeviationCheckId = 17,
        kToleranceLabelId = 18,
        kToleranceBoxId = 19,
        kApplyId = 20,
        kInspectionBarId = 21,
        kAnalysisLabelId = 22,
        kPlaneButtonId = 25,
        kSymmetryButtonId = 29,
        kConstrainLabelId = 31,
        kConstrainBoxId = 32,
        kCreateId = 33,
        kCoincidentId = 34,
        kFineAdjustLabelId = 35,
        kRotationLabelId = 36,
        kRotationXId = 37,
        kRotationYId = 38,
        kRotationZId = 39,
        kOffsetLabelId = 40,
        kOffsetId = 41,
        kDragStrengthLabelId = 42,
        kDragStrengthId = 43,
        kRebuildId = 44,
        kGroupInFolderId = 45,
        kWarningId = 46,
        kEditColoursId = 47,
    };
    static constexpr long kPageOptions = 2; // Cancel alone: the page has no OK button
    // The single-precision 5e-05 widened, as the preference has always stored it.
    static constexpr double kDefaultTolerance = static_cast<float>(5e-05);
    // The smallest tolerance: at zero the colour scale has no band and its blend divides by zero.
    static constexpr double kMinimumTolerance = 1e-07;
    static constexpr std::uint32_t kWarningColour = 0x80FFFF;
    static constexpr std::uint32_t kDefaultPreviewColour = 0xC80000;
    static constexpr std::int32_t kDefaultDragStrength = 50;
    // The page's own manipulator, larger than the page base's. Its handles take the top pick ids,
    // above every triangle id, so that no triangle of a large scan is read as a handle.
    static constexpr std::int32_t kPageWidgetSize = 600;

    CPMPPrimitivesPage();
    ~CPMPPrimitivesPage() override;

    // ---- Life of the page ----
    void Show(IZDAddinServices* addin) override;
    // The host page closes without OK and goes; the result and its preview with it.
    void ReleasePage() override;
    bool IsActive() override { return m_bActive; }
    // Every new view makes the pick image stale: a brush over an old image picks the wrong triangles.
    bool NeedsViewUpdate() override { return true; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 1 (OK) creates the current result first; 1 when only a lasso in progress was dropped.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnSliderChanged(long id, double position) override;
    HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override;
    HRESULT OnSelectionboxListChanged(long id, long count) override;

    // ---- Fitting and the result ----
    // Moves to the kind (0 to 5) and fits for it; nothing when it is the current kind.
    void SetPrimitiveKind(std::int32_t kind);
    std::int32_t GetPrimitiveKind() const { return m_Kind; }
    // The run of the current kind: true when it ran (also when it found nothing) or the kind is 0;
    // false for an unknown kind, no mesh, or kinds 1 to 4 without selected triangles.
    bool FitPrimitive();
    // The direction (and location) of the Constrain box's entity; both undefined without one.
    tVector3d GetConstraint(tVector3d& location);
    void DeleteResult();
    void ClearPreview();
    // Shows the preview bodies in the preview colour and welds their faces into the preview mesh.
    void ShowPreviewBodies();
    void UpdateConstraintWarning();
    bool IsUnconstrainedWarningNeeded() const;
    void SetDeviationShown(bool show, bool force);
    void ShowDeviationControls(bool shown);
    // Colours the scan by its distance from the result unless the map is up to date.
    void ComputeDeviation(double tolerance);
    void LayoutPrimitiveButtons();

    // ---- The host part ----
    // Creates the current result in the target part; fromButton: the Create button (not OK).
    void CreateInHost(bool fromButton);

    // ---- The symmetry plane and the view ----
    void ShowWidget(bool reset) override;
    void ApplyFineAdjustment();
    void DragSymmetryPlane(const tMatrix34d& step);
    // The colour under the pixel of the page's pick image (drawn first when stale): true when it
    // differs from the last one. A pixel outside the image, a failed lock or a scan with more
    // triangles than the image can number reads 0.
    bool PickAt(long x, long y);
    std::uint32_t GetLastPickColour() const { return m_LastPickColour; }
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    void OnMouseEvent1(long x, long y, long flags) override;  // double click
    void OnMouseEvent2(long x, long y, long flags) override;  // button down
    void OnMouseEvent3(long x, long y, long flags) override;  // button up
    void OnMouseEvent10(long x, long y, long flags) override; // move
    void Draw(int pass, const cZDWTransformation& view) override;
    bool WantsScreenOverlay() override { return true; }
    void DrawScreenOverlay(cOverlayGraphics& graphics) override;

    // ---- What the page holds ----
    ZD_Surface* GetResult() const { return m_pResult.get(); }
    ZD_Plane* GetSymmetryPlane() const;
    bool IsConstrained() const { return m_bConstrained; }
    const stHostPlaneRef& GetConstraintRecord() const { return m_ConstraintRecord; }
    const std::vector<CComPtr<IBody2>>& GetPreviewBodies() const { return m_PreviewBodies; }
    const cMesh& GetPreviewMesh() const { return m_PreviewMesh; }
    std::uint32_t GetPreviewColour() const { return m_PreviewColour; }
    const tMatrix34d& GetSymmetryFrame() const { return m_SymmetryFrame; }
    std::int32_t GetDragStrength() const { return m_DragStrength; }
    double GetTolerance() const { return m_Tolerance; }
    bool IsDeviationShown() const { return m_bDeviationShown; }
    bool IsDeviationUpToDate() const { return m_bDeviationUpToDate; }
    cZDWidget& GetPageWidget() { return m_PageWidget; }

private:
    void Create();
    void AddControls();
    void AddPrimitiveControls(IPropertyManagerPageGroup* group);
    void AddAnalysisControls(IPropertyManagerPageGroup* group);
    void ApplyControlStates(const stPrimitiveControlStates& states);
    HRESULT Apply();
    void EditColours();
    void Rebuild();
    // The result, its preview bodies from the host modeller and the deviation flag after a fit.
    void TakeResult(std::unique_ptr<ZD_Surface> result);
    void BuildPreviewBodies();
    // What Cancel resets but the active flag: the page stays in use after a Create.
    void ResetState();
    // Runs the creation service of the shape's kind; false when the host made nothing.
    bool CreateShapeInHost(ZD_Surface& shape, bool surface, bool solid, bool group);
    void ReportCreationFailure() const;

    CComPtr<IModelDoc2> ActiveModel() const;
    IZDDocument* ActiveController() const;
    CDocView* ActiveView() const;
    // The add-in is handling a view drag: only the last mouse pixel is kept, nothing redraws.
    bool IsRedrawDeferred() const;
    void Redraw() const;
    void ClearHostSelection() const;
    bool IsChecked(IUnknown* control) const;
    double ReadNumber(IPropertyManagerPageNumberbox* box) const;
    void RenderPickImage(CDocView& view);
    void DragManipulator(long x, long y, CDocView& view);

    bool m_bActive = false;
    std::int32_t m_Kind = PrimitiveNone;
    std::int32_t m_DragStrength = kDefaultDragStrength;
    double m_Tolerance = kDefaultTolerance;
    bool m_bDeviationShown = false;
    bool m_bDeviationUpToDate = false;
    bool m_bConstrained = false;
    stHostPlaneRef m_ConstraintRecord;
    std::unique_ptr<ZD_Surface> m_pResult;
    std::vector<CComPtr<IBody2>> m_PreviewBodies;
    cMesh m_PreviewMesh;
    ColorRGBA m_PreviewRGBA{0.0f, 0.0f, 200.0f / 255.0f, 1.0f};
    std::uint32_t m_PreviewColour = kDefaultPreviewColour;
    tMatrix34d m_SymmetryFrame;
    cZDWidget m_PageWidget{static_cast<std::int32_t>(kWidgetPickBase), kPageWidgetSize};
    POINT m_DragStart{0, 0};
    std::uint32_t m_LastPickColour = 0;
    std::vector<DeviationChunk> m_DeviationChunks;
    CComVariant m_SavedSelectionFilters;

    CComPtr<IPropertyManagerPageGroup> m_iGroupSelection, m_iGroupPrimitives, m_iGroupAnalysis;
    CComPtr<IPropertyManagerPageBitmapButton> m_iKindButtons[5];
    CComPtr<IPropertyManagerPageLabel> m_iFineAdjustLabel, m_iDragStrengthLabel, m_iRotationLabel, m_iOffsetLabel;
    CComPtr<IPropertyManagerPageSlider> m_iDragStrength;
    CComPtr<IPropertyManagerPageNumberbox> m_iRotation[3], m_iOffset;
    CComPtr<IPropertyManagerPageButton> m_iRebuild, m_iCreate;
    CComPtr<IPropertyManagerPageLabel> m_iWarning, m_iConstrainLabel, m_iCreateCaption;
    CComPtr<IPropertyManagerPageSelectionbox> m_iConstrainBox;
    CComPtr<IPropertyManagerPageCheckbox> m_iCoincident, m_iGroupInFolder, m_iDeviation;
    CComPtr<IPropertyManagerPageOption> m_iReferenceOnly, m_iSurface, m_iSolid;
    // The tolerance, Apply, the summary, the bar with its range and Edit colours.
    cDeviationDisplay m_Display;
};
