#pragma once
// The 3D Sketch on Scan page object (its handler object is in pages/handlers/cpmphandlers.h): the user
// places points and splines on the scan with the "Tools" buttons and the mouse, edits them, may
// watch their deviation from the scan, and on OK gets them as host 3D sketch geometry.
//
// The editing itself is the editor's (sketch3d/csketchonscaneditor.h), which reaches the view and
// the scan through this page; the deviation display is sketch3d/csketchdeviationdisplay.h and the
// commit sketch3d/hostsketchcommit.h. The page holds the host objects it works with from its
// activation to its close, draws the sketch in the view's page-overlay pass and keeps the pick
// image of the splines that hovering reads.
//
// Escape (close reason 5) is refused: the page stays open in Modify mode with its sketch. An OK
// whose commit the host partly refuses reports how many entities were refused and opens the page
// again with them, so that no drawn geometry is lost silently. A 3D sketch the command opened for
// the page that the page's close leaves empty (Cancel, an OK with nothing drawn, a save that closed
// the page) is ended, so that no empty sketch stays open out of sight.

#include <memory>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "pagegeometry/sketch3d/splinepreview.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/math/imathutility.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/pages/sketch3d/csketchdeviationdisplay.h"
#include "zdforsw/pages/sketch3d/csketchonscaneditor.h"
#include "zdforsw/pages/sketch3d/isketchscancontext.h"
#include "zdforsw/pages/sketch3d/sketchoverlaydraw.h"

class IZDDocument;

class CPMP3DSketchPage : public tZDComClass<CPMP3DSketchPage, IPMP3DSketchPage, &CLSID_PMP3DSketchPage, 152>,
                         public IZDPage,
                         private ISketchScanContext
{
public:
    static constexpr long kGroupId = 3;
    static constexpr long kPromptId = 26;
    static constexpr long kModifyId = 22;
    static constexpr long kCreatePointsId = 23;
    static constexpr long kCreateSplineId = 24;
    static constexpr long kRealTimeId = 27;
    static constexpr long kToleranceId = 28;
    static constexpr long kBarId = 29;
    static constexpr long kRangeId = 30;
    static constexpr long kIndividualId = 31;
    static constexpr long kIgnoreTransparentId = 32;
    static constexpr long kEditColoursId = 33;
    static constexpr long kMenuModify = 5010;
    static constexpr long kMenuAddSpline = 5011;
    static constexpr long kMenuAddPoints = 5012;
    static constexpr long kMenuFinish = 5013;
    static constexpr long kMenuRemoveLast = 5014;
    static constexpr long kPageOptions = 14595;

    CPMP3DSketchPage();
    ~CPMP3DSketchPage() override;

    // ---- Lifecycle ----
    void Show(IZDAddinServices* addin) override;
    bool Create();
    void AddControls();
    void ReleasePage() override;

    // ---- Host callbacks ----
    // The command opened the 3D sketch the page is about to draw into (false: the user's own).
    void SetOwnSketch(bool opened) { m_bOwnSketch = opened; }
    HRESULT AfterActivation() override;
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnUndo() override;
    // The host's undo takes back the editor's last step when there is one.
    bool Undo() override { return m_Editor.Undo(); }
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnComboboxSelectionChanged(long, long) override { return S_OK; }
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnPopupMenuItem(long id) override;
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override;

    // ---- Page framework ----
    bool IsActive() override { return m_bActive; }
    bool NeedsViewUpdate() override { return true; }
    void OnViewUpdate(CDocView*) override { m_bPickImageStale = true; }
    void SetViewTransformation(const cZDWTransformation& view) override;
    // The point entities, the finished splines' points and the working scan's box.
    void AddDrawExtent(tAlignedBBox<float>& box) override;
    void OnMouseEvent1(long x, long y, long flags) override { m_Editor.OnLeftButtonDoubleClick(x, y, flags); }
    void OnMouseEvent2(long x, long y, long flags) override { m_Editor.OnLeftButtonDown(x, y, flags); }
    void OnMouseEvent3(long x, long y, long flags) override { m_Editor.OnLeftButtonUp(x, y, flags); }
    void OnMouseEvent10(long x, long y, long flags) override { m_Editor.OnMouseMove(x, y, flags); }
    // Pass 2 only: the sketch, the spline being placed, the cursor circle and the snap sphere.
    void Draw(int pass, const cZDWTransformation& view) override;
    bool DeleteSelected() override { return m_Editor.DeleteSelection(); }
    void ClosePage() override;

    // Draws the splines' pick image when it is stale and no drag runs; it is current afterwards.
    void RenderPickImage();
    // The active view repaints at once.
    void RedrawView() override;

    // ---- State, for tests ----
    cSketchOnScanEditor& GetEditor() { return m_Editor; }
    const cSketchDeviationDisplay& GetDeviationDisplay() const { return m_Deviation; }
    bool IsIn3DSketch() const { return m_bIn3DSketch; }
    bool IsKeptOpen() const { return m_bKeepOpen; }
    const tMatrix34d& GetSketchFrame() const { return m_SketchFrame; }
    const stSketchDrawStyle& GetDrawStyle() const { return m_Style; }
    std::int32_t GetIndividualSketches() const { return m_nIndividualSketches; }

private:
    // ---- ISketchScanContext ----
    const cZDWTransformation* GetActiveView() override;
    bool IsRedrawDeferred() override;
    tVertex<float> PickPointOnScan(std::int32_t x, std::int32_t y) override;
    bool FindClosestScanPoint(const tVector3d& p, tVector3d& closest) override;
    void RebuildSplinePreview(cPrimitive& spline) override;
    void RecolourEntry(cPrimitive& entry) override;
    void RecolourSketch(std::vector<cPrimitive>& sketch) override;
    bool ReadPickImage(std::int32_t x, std::int32_t y, std::uint32_t& id) override;
    void InvalidatePickImage() override;
    void UpdatePickImage() override { RenderPickImage(); }

    // The held document's controller, looked up each time: a document that went has none.
    IZDDocument* Document() const;
    CDocView* ActiveDocView() const;
    void SetMode(std::int32_t mode);
    void UpdateToolButtons();
    void LayOutToolButtons();
    void TakeHostObjects();
    void ReleaseHostObjects();
    void RestartEvaluators();
    void BuildSketchFrame();
    void SwitchHeldStateOff();
    void EditColours();
    // The commit of a confirmed close; true when every entity was made.
    bool CommitSketch();
    // Ends the sketch the command opened when it is the open one and holds nothing.
    void EndEmptyOwnSketch();

    cSketchOnScanEditor m_Editor{*this};
    cSketchDeviationDisplay m_Deviation;
    // The controls of the deviation display in the analysis group.
    cDeviationDisplay m_DeviationControls;
    bool m_bActive = false;
    bool m_bConfirmed = false;
    bool m_bKeepOpen = false;
    bool m_bIn3DSketch = false;
    bool m_bOwnSketch = false;
    std::int32_t m_nIndividualSketches = 1;
    std::int32_t m_nIgnoreTransparent = 1;
    tMatrix34d m_SketchFrame;
    stSketchDrawStyle m_Style;
    CComVariant m_HeldState;

    CComPtr<IModelDoc2> m_iModel;
    CComPtr<ISketchManager> m_iSketchManager;
    CComPtr<ISketch> m_iOpenSketch;
    CComPtr<IMathTransform> m_iToSketch;
    CComPtr<IMathTransform> m_iFromSketch;
    CComPtr<IMathUtility> m_iMathUtility;
    CComPtr<IModeler> m_iModeler;
    tCurveTessellator m_Tessellator;

    CComPtr<IPropertyManagerPageGroup> m_iToolsGroup;
    CComPtr<IPropertyManagerPageBitmapButton> m_iModifyButton;
    CComPtr<IPropertyManagerPageBitmapButton> m_iCreateSplineButton;
    CComPtr<IPropertyManagerPageBitmapButton> m_iCreatePointsButton;
    CComPtr<IPropertyManagerPageCheckbox> m_iRealTimeBox;
    CComPtr<IPropertyManagerPageCheckbox> m_iIndividualBox;
    CComPtr<IPropertyManagerPageCheckbox> m_iIgnoreTransparentBox;
};
