#pragma once
// The Fit Sketch Entities page object (its handler object is in pages/handlers/cpmphandlers.h): while
// the user edits a host 2D sketch, a brush over the points of the section sketches in the view
// selects them, and lines, arcs, circles, points, rectangles, slots and hexagons are fitted to
// them (on every release with Instant Fit, else once per fit button). Entity ends are joined at
// corners and fillets by the corner tools, a CTRL stroke or Auto Join; OK writes the entities into
// the sketch with their relations, Cancel discards them.
//
// The fits, corners and undo are pagegeometry/sketchfit; this object keeps the host objects from
// activation to close, the controls and preferences, the temporary bodies that show the entities,
// and the view input and drawing. Implementation in pages/brushfit/. Everything runs on the host's
// user-interface thread.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "pagegeometry/selection/brushstroke.h"
#include "pagegeometry/sketchfit/cfittedentitylist.h"
#include "pagegeometry/sketchfit/sketchentityfits.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/geometry/interfaces/ibody2.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/math/imathutility.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/izdpage.h"

class IZDDocument;
class CDocView;

class CPMPBrushFitPage : public tZDComClass<CPMPBrushFitPage, IPMPBrushFitPage, &CLSID_PMPBrushFitPage, 154>,
                         public IZDPage
{
public:
    // Control ids (every label is 16).
    static constexpr long kIdLabel = 16, kIdInstantFit = 15, kIdAutoFit = 6, kIdLine = 7, kIdArc = 8, kIdCircle = 9,
                          kIdPoint = 10, kIdRectangle = 11, kIdSlot = 12, kIdHexagon = 13, kIdBrush = 5,
                          kIdUnselectAll = 19, kIdCornerIntersect = 14, kIdCornerFillet = 20, kIdBrushSize = 17,
                          kIdBrushSlider = 18, kIdSnapAngle = 21, kIdFixLines = 26, kIdFixArcs = 27,
                          kIdCreateCentres = 28, kIdCornerType = 29, kIdMinimumRadius = 22;
    static constexpr long kGroupInstructions = 3, kGroupFit = 0, kGroupOptions = 1, kGroupAutoJoin = 2;
    static constexpr long kMenuBrush = 5001, kMenuUnselectAll = 5002, kMenuInstantFit = 5013;
    static constexpr long kPageOptions = 0x3903;
    // Tools.
    static constexpr std::int32_t kToolFit = 0, kToolIntersect = 1, kToolFillet = 2;
    // The host commands that draw a line, an arc and a circle: the page fits them instead.
    static constexpr long kHostLineCommand = 43, kHostArcCommand = 1635, kHostCircleCommand = 1977;

    CPMPBrushFitPage() = default;
    ~CPMPBrushFitPage() override;

    // ---- Life cycle ----
    void Show(IZDAddinServices* addin) override;
    void Create();
    void AddControls();
    void ReleasePage() override;

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 5 (Escape) is refused; every other reason discards the previews, OK keeps the entities
    // for the commit that AfterClose runs.
    HRESULT OnClose(long reason) override;
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnUndo() override;
    HRESULT OnRedo() override { return S_OK; }
    // The host's undo takes back the last fit when there is one.
    bool Undo() override { return UndoLastFit(); }
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    // Both answer E_NOTIMPL, after acting.
    HRESULT OnTextboxChanged(long id, BSTR text) override;
    HRESULT OnNumberboxChanged(long id, double value) override;
    // The brush-size slider: 1 for slider 18, else E_NOTIMPL.
    HRESULT OnBrushSizeChanged(long id, double position) override;
    HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* handled) override;
    HRESULT OnPopupMenuItem(long id) override;
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override;

    // ---- Page base: view input and drawing (pages/brushfit/brushfitview.cpp) ----
    bool IsActive() override { return m_Active; }
    bool NeedsViewUpdate() override { return true; }
    void OnViewUpdate(CDocView*) override { m_bPickImageStale = false; }
    void OnMouseEvent2(long x, long y, long flags) override { OnLButtonDown(x, y, flags); }
    void OnMouseEvent3(long x, long y, long flags) override { OnLButtonUp(x, y, flags); }
    void OnMouseEvent10(long x, long y, long flags) override { OnMouseMove(x, y, flags); }
    void SetViewTransformation(const cZDWTransformation&) override {}
    // Pass 1 the ends of lines and arcs, pass 2 circle centres, points and the brush.
    void Draw(int pass, const cZDWTransformation& view) override;
    bool WantsScreenOverlay() override { return true; }
    // The CTRL stroke as filled discs in the entity colour.
    void DrawScreenOverlay(cOverlayGraphics& graphics) override;
    void ClosePage() override;
    bool OnHostCommand(long commandId) override;

    void OnLButtonDown(long x, long y, long flags);
    void OnLButtonUp(long x, long y, long flags);
    void OnMouseMove(long x, long y, long flags);
    // Marks the entity ends under the brush swept from the stroke's last position to the cursor
    // (or, fromStroke, under the whole swept stroke); true when it marked one.
    bool MarkEndsNearCursor(long x, long y, std::int32_t radius, bool fromStroke);
    // The stroke's last position; otherwise when no stroke is held.
    stScreenPoint StrokeEnd(stScreenPoint otherwise) const;

    // ---- Fitting (pages/brushfit/brushfitfitting.cpp) ----
    // Selects (or unselects) the shown section points under the brush swept from the stroke's last
    // position to (x, y); x = -1 means every point.
    void BrushSelectPoints(long x, long y, std::int32_t radius, bool unselect);
    // The selected section points in the sketch frame, in millimetres; the number of points.
    std::uint64_t CollectSelectedPoints(tFloatSectionCollection& polylines);
    // A release: the fit of the mode when Instant Fit is on and not suspended; the stroke emptied,
    // the corner tools' marks cleared, the view redrawn.
    void RunFitMode();
    // One fit of the mode on the selected points (nothing unless the fit tool is on).
    void Fit(std::int32_t mode);
    // False, with nothing changed, when there is no fit to take back.
    bool UndoLastFit();
    // The corner tools' steps and Auto Join.
    void CornerIntersect();
    void FilletMarkedEnds(double minimumRadius, bool force);
    bool AutoCorner();
    void AutoConnect();

    // ---- Page state ----
    void UpdateControlStates();
    void UpdateInstructions();
    void LayoutFitButtons();
    // Repaints the active host view.
    void RefreshView();

    // ---- State, for the view code and tests ----
    const stPrimitiveList& GetPrimitives() const { return m_Entities.List(); }
    cFittedEntityList& GetEntityList() { return m_Entities; }
    std::size_t GetDisplayResultCount() const { return m_DisplayResults.size(); }
    std::int32_t GetTool() const { return m_Tool; }
    std::int32_t GetFitMode() const { return m_FitMode; }
    std::int32_t GetLastFitMode() const { return m_LastFitMode; }
    bool IsInstantFit() const { return m_InstantFit; }
    bool IsFitSuspended() const { return m_FitSuspended; }
    bool IsIn3DSketch() const { return m_Is3DSketch; }
    bool HasSketch() const { return m_ActiveSketch != nullptr; }
    const tMatrix34d& GetLocalToWorld() const { return m_LocalToWorld; }
    COLORREF GetEntityColour() const { return m_EntityColour; }
    POINT GetEventPosition() const { return m_EventPosition; }

private:
    IZDDocument* Document() const;
    CDocView* ActiveDocView() const;
    void TakeHostObjects();
    void ReleaseHostObjects();
    void ReadPreferences();
    void ShowBrushSize();
    void SetBrushSizeFromPercent(double percent);
    // The brush radius as a percentage of the largest, and back; both at least 1.
    std::int32_t BrushPercent() const;
    void PressFitButton(std::int32_t mode);
    void SelectTool(std::int32_t tool);
    void SetButtonChecked(long id, bool checked);
    double SnapAngle() const;
    double MinimumRadius() const;
    // Shown section points in the sketch frame (metres), gathered when a fillet asks for them.
    const std::vector<tVector3d>* SectionPoints();

    // Display results: one host temporary body per entity, index-aligned with the entities.
    CComPtr<IBody2> BuildDisplayResult(const cPrimitive& entity);
    void ClearDisplayResults();
    // Rebuilds the displays of the changed entities (appending past the end) with the view's
    // updates suspended.
    void UpdateDisplayResults(const std::vector<std::size_t>& changed);
    void RebuildAllDisplayResults();

    // The commit of an OK close (pages/brushfit/fittedentitycommit.h).
    void CommitToSketch();

    // What is visible when the page opens is visible again when it closes: the part's visible
    // bodies and the document's shown meshes are recorded at activation and shown at close.
    void RecordVisibleBodiesAndMeshes();
    void ShowRecordedBodies();
    void ShowRecordedMeshes();
    // A short wire body shown and released at once at activation.
    void DisplayActivationWire();

    // Drawing (pages/brushfit/brushfitview.cpp).
    void DrawEndMarkers(int pass, const cZDWTransformation& view);
    void DrawBrush();
    COLORREF BrushColour() const;

    cFittedEntityList m_Entities;
    std::vector<CComPtr<IBody2>> m_DisplayResults;
    std::vector<tVector3d> m_SectionPoints;

    CComPtr<IModelDoc2> m_ActiveDoc;
    CComPtr<ISketchManager> m_SketchManager;
    CComPtr<ISketch> m_ActiveSketch;
    CComPtr<IMathTransform> m_ModelToSketch;
    CComPtr<IMathTransform> m_SketchToModel;
    CComPtr<IMathUtility> m_MathUtility;
    CComPtr<IModeler> m_Modeller;
    tMatrix34d m_LocalToWorld;
    tMatrix34d m_WorldToLocal;

    std::int32_t m_Tool = kToolFit;
    std::int32_t m_FitMode = SketchFitBrushOnly;
    std::int32_t m_LastFitMode = SketchFitAuto;
    bool m_InstantFit = true;
    bool m_FitSuspended = false;
    bool m_CtrlHeld = false;
    bool m_AutoJoin = false;
    bool m_SharpCorners = true;
    std::int32_t m_FixLines = 0;
    std::int32_t m_FixArcs = 0;
    std::int32_t m_CreateCentres = 0;
    double m_AcceptArcRatio = 0.05;
    bool m_Active = false;
    bool m_Is3DSketch = false;
    bool m_CommitOnClose = false;
    bool m_CloseRefused = false;
    bool m_TextEdited = false;
    COLORREF m_EntityColour = 0xFF0000;
    POINT m_EventPosition{-1, -1};
    // The host's selection filters found at activation: switched off while the page is open.
    CComVariant m_HostSettings;
    std::vector<CComPtr<IBody2>> m_RecordedBodies;
    // Looked up in the document's scene before use, as a mesh may be gone by then.
    std::vector<ISceneObject*> m_RecordedMeshes;

    CComPtr<IPropertyManagerPageGroup> m_Groups[4];
    CComPtr<IPropertyManagerPageLabel> m_Instructions;
    CComPtr<IPropertyManagerPageCheckbox> m_InstantFitBox, m_FixLinesBox, m_FixArcsBox, m_CreateCentresBox;
    // Buttons 5 to 14 by id - 5, then 19 and 20.
    CComPtr<IPropertyManagerPageBitmapButton> m_FitButtons[10];
    CComPtr<IPropertyManagerPageBitmapButton> m_UnselectButton, m_FilletButton;
    CComPtr<IPropertyManagerPageNumberbox> m_BrushSizeBox, m_SnapAngleBox, m_MinimumRadiusBox;
    CComPtr<IPropertyManagerPageSlider> m_BrushSlider;
    CComPtr<IPropertyManagerPageCombobox> m_CornerType;
    CComPtr<IPropertyManagerPageLabel> m_MinimumRadiusLabel;
};
