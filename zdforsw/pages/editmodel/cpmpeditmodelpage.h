#pragma once
// The Edit Model page object: the editor of one freeform surface (a ZD_SubDSurfaceObject) that
// New Freeform prepared or that a "Quad Surface" feature stands for. The page builds its host page
// and all its controls once, when the add-in initialises it; Open shows that page again each time.
// OK keeps the result: a new surface goes into the document's scene with its feature, an edited
// feature is redefined; every other close gives back the cage exactly as it was opened. The edit
// history steps through the changes made while the page is open. Its handler object is in
// pages/handlers/cpmphandlers.h.
//
// Ownership: a new surface belongs to the page until OK hands it to the scene; the surface of a
// feature belongs to the scene and is edited in place.
//
// Where its code is (this folder):
//   cpmpeditmodelpage.cpp    its life: creation, Open, activation, release, preferences, help
//   editmodelcontrols.cpp    the layout: shortcut menu, groups, controls, the bitmap button rows
//   editmodelcallbacks.cpp   the answers to the controls and the shortcut menu
//   editmodelstate.cpp       selection flags and controls kept in step with the cage; the rebuild
//   editmodelhistory.cpp     undo and redo through the cage snapshots
//   editmodelclose.cpp       closing: the new surface committed or the edited feature redefined
//   editmodelpicking.cpp     the cage element under the pointer (pick image), hover, click select
//   tools/                   the tools behind the tool buttons, one object each: what the press,
//                            the moves and the release do, what they draw, and their cancel; the
//                            drag of the selection (moves, welds, snap after it) two of them share
//   editmodelmouse.cpp       the mouse handed to the chosen tool; the press's capture
//   editmodeldragsnap.cpp    dragged points snapped onto the scan
//   editmodelsnaptomesh.cpp  "Snap To Mesh", also after refining or smoothing
//   editmodelrefit.cpp       the message when a refit of the cage stops short of its targets
//   editmodelraypick.cpp     the ray pick through the reference meshes
//   editmodelsearchtree.cpp  the closest-point search tree over the reference meshes, its worker
//   editmodelbridge.cpp      "Bridge Edges"
//   editmodelcommands.cpp    the one-click cage edits of the Tools group, the visibility commands
//   editmodeldelete.cpp      the host's delete and "Delete selected"
//   editmodelsymmetry.cpp    the mirror plane and "Place on symmetry plane"
//   editmodeldeviation.cpp   "Real-time deviation": its controls and the surface's colours
//   editmodeldraw.cpp        what the page draws in the view
//   editmodelwidget.cpp      the manipulator's place and type; the page's part of the view's box
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "appkernel/core/math/cplane.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/deviationdisplay.h"
#include "zdforsw/pages/editmodel/cedithistory.h"
#include "zdforsw/pages/editmodel/tools/addfacetool.h"
#include "zdforsw/pages/editmodel/tools/aligntool.h"
#include "zdforsw/pages/editmodel/tools/brushsmoothtool.h"
#include "zdforsw/pages/editmodel/tools/extrapolatetool.h"
#include "zdforsw/pages/editmodel/tools/selectiondrag.h"
#include "zdforsw/pages/editmodel/tools/selecttool.h"
#include "zdforsw/pages/izdpage.h"

class cDrawOptions;
class cMeshSearchTree;
class IZDDocument;

class CPMPEditModelPage : public tZDComClass<CPMPEditModelPage, IPMPEditModelPage, &CLSID_PMPEditModelPage, 136>,
                          public IZDPage
{
public:
    // Host ids of the controls, group boxes and shortcut-menu items the page's callbacks tell apart.
    enum eControlId : long
    {
        kGroupManipulate = 0,
        kGroupSymmetry = 1,
        kGroupTools = 3,
        kGroupDisplay = 101,
        kGroupSnapping = 102,
        kGroupFeatureName = 10000,
        kSelectManipulate = 4,
        kAddQuadFace = 8,
        kAdd4SidedFace = 9,
        kAddRectangularFace = 10,
        kHorizontally = 11,
        kVertically = 12,
        kBrushSize = 13,
        kSelectWhat = 14,
        kDragStrength = 15,
        kSnappingType = 17,
        kControlNet = 18,
        kShowDupHandle = 19,
        kFixNeighbours = 20,
        kRepairExtraordinaries = 21,
        kSymmetryPlane = 22,
        kPlaceOnSymmetryPlane = 23,
        kRealTimeDeviation = 24,
        kZeroRangeTolerance = 25,
        kInspectionRange = 26,
        kInspectionBar = 27,
        kMeshDisplayType = 29,
        kMeshSlider = 30,
        kIncreaseResolution = 31,
        kExtrapolate = 32,
        kBrushSmooth = 33,
        kAlign = 34,
        kSmooth = 35,
        kCrease = 36,
        kRemoveCrease = 37,
        kSplit = 38,
        kSnapToMesh = 39,
        kThicken = 40,
        kBridgeEdges = 41,
        kSnappingMode = 42,
        kBrushSizeLabel = 44,
        kSurfaceSlider = 46,
        kIgnoreTransparent = 47,
        kEditColours = 48,
        kFeatureNameBox = 10001,
    };
    // The host page's options and the close reason that confirms (OK).
    static constexpr long kPageOptions = 0x6903;
    static constexpr double kDefaultCompareTolerance = 5e-05;

    CPMPEditModelPage();
    // Destroys the members only; a surface the page still holds goes with them.
    ~CPMPEditModelPage() override;

    // ---- Set by the openers before Open ----
    // The new freeform of New Freeform, owned by the page until OK adds it to a scene.
    void SetFreeformObject(std::unique_ptr<ZD_SubDSurfaceObject> object) { m_pFreeform = std::move(object); }
    ZD_SubDSurfaceObject* GetFreeformObject() const { return m_pFreeform.get(); }
    // The surface being edited: the feature's object when a feature is edited, else the new one.
    ZD_SubDSurfaceObject* GetSubDObject() const;
    ST_CSubDSurface* GetSurface() const;
    IFeature* GetFeature() const { return m_iTargetFeature; }

    // ---- The add-in's calls ----
    // Initialisation (Init): keeps the add-in and the host, then makes the handler, the host page
    // titled "Edit Model" and its controls.
    void Show(IZDAddinServices* addin) override;
    // Teardown (Remove): the host page closes without OK and goes, and the handler with it.
    void ReleasePage() override;
    // Arranges the button rows and shows the host page; nothing when the page has none.
    bool Open() override;
    void ClosePage() override;
    bool IsActive() override { return m_bActive; }
    bool NeedsViewUpdate() override { return true; }

    // ---- Host callbacks ----
    HRESULT AfterActivation() override;
    // Reason 5 is refused (1); only OK (reason 1) keeps the changes, any other reason restores the
    // cage as it was opened.
    HRESULT OnClose(long reason) override;
    // After a refused close the page shows again (1); else a confirmed new surface is committed.
    HRESULT AfterClose() override;
    HRESULT OnHelp(VARIANT_BOOL* handled) override;
    HRESULT OnPreview(VARIANT_BOOL*) override { return S_OK; }
    HRESULT OnUndo() override;
    HRESULT OnRedo() override;
    // The host's undo and redo step through the same snapshots while there are any.
    bool Undo() override { return StepHistory(&cEditHistory::Undo); }
    bool Redo() override { return StepHistory(&cEditHistory::Redo); }
    // The controls and the shortcut menu (editmodelcallbacks.cpp). Each reads the control's own
    // state, stores what it changed in the preferences at once and redraws.
    HRESULT OnButtonPress(long id) override;
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnOptionCheck(long id) override;
    HRESULT OnComboboxSelectionChanged(long id, long item) override;
    // Both answer E_NOTIMPL after acting, as the host expects of these two.
    HRESULT OnNumberboxChanged(long id, double value) override;
    HRESULT OnSliderPositionChanged(long id, double position) override;
    HRESULT OnTextboxChanged(long, BSTR) override { return E_NOTIMPL; }
    HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) override;
    HRESULT OnGroupExpand(long, VARIANT_BOOL) override { return S_OK; }
    HRESULT OnPopupMenuItem(long id) override;
    // The item's state for the host: 0 disabled, 1 enabled, 3 enabled and checked.
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override;

    // ---- The edit history ----
    // Saves the cage before a change.
    void SaveUndoState();
    const cEditHistory& GetHistory() const { return m_History; }

    // ---- Page operations the callbacks and the mouse handling share ----
    bool IsSnapping() const { return m_nSnapMode > 0; }
    void UpdateSelectionFlags();
    // Deselects every cage element; whether any was selected.
    bool ClearSelection();
    void UpdateRepairButton();
    void UpdateToolButtons();
    void ResetTool();
    void FreeToolRecords();
    void UpdateSnapControls();
    void InitSymmetryControls();
    void UpdateGraphicsBox();
    // Brings the cage's derived data up to date (flags as ST_CSubDSurface::Update's last two), then
    // the live deviation and the repair button; null means the page's own cage.
    void RebuildSurface(ST_CSubDSurface* surface, bool removeOrphans, bool computeRegions);
    // With "Real-time deviation" on and a search tree: colours the display grids of the faces
    // without editmodel::kMarkDeviationCurrent by their distance to the reference meshes, then marks every face.
    void UpdateDeviation(ST_CSubDSurface* surface);
    // The reference meshes' search tree once its background build is done (waiting in 20 ms
    // polls while it runs); null without one.
    cMeshSearchTree* GetReadySearchTree();
    // Lets the old tree go (after its build) and starts building one over the reference meshes
    // (transparent ones left out while they are ignored); no tree when no mesh takes part.
    void RebuildSearchTree();
    // The reference meshes the search tree is built over, in list order: those of mesh objects,
    // without the transparent ones while they are ignored.
    std::vector<cMesh*> GetSearchedMeshes() const;
    // Shows or hides the deviation controls and writes the colour range under the bar. Nothing
    // without an active document; without force an unchanged state only redraws.
    void ShowRealTimeDeviation(bool on, bool force);
    // The range label under the bar, from the tolerance as it stands.
    void UpdateInspectionRangeLabel();
    // ---- The manipulator (editmodelwidget.cpp) ----
    // The widget is offered only outside snapping mode.
    bool IsWidgetWanted() override { return !IsSnapping(); }
    // Places the widget at the centre of the selected points (control and surface points alike),
    // turned as the manipulator type says, or deactivates it when nothing is selected.
    void ShowWidget(bool resetHandle) override;
    int GetManipulatorType() override { return m_nManipulatorType; }
    // Also shown in the snapping-type box and stored.
    void SetManipulatorType(int type) override;
    // The edited surface's box, so that the view never clips it.
    void AddDrawExtent(tAlignedBBox<float>& box) override;

    // ---- Picking the cage (editmodelpicking.cpp) ----
    // Ids of the pick image: vertex i is kVertexPickBase + i at its limit point and, with the
    // control net shown, kVertexPickBase + V + i at its control point; edges likewise from
    // kEdgePickBase; face k is kFacePickBase + k. Every element of a list counts, drawn or not.
    static constexpr std::uint32_t kVertexPickBase = 10000;
    static constexpr std::uint32_t kEdgePickBase = 1000000;
    static constexpr std::uint32_t kFacePickBase = 2000000;
    // Whether the cage's elements all have ids of their own in those ranges; a cage that does not
    // fit is not drawn into the pick image at all, so that no element is taken for another.
    static bool FitsPickRanges(const ST_CSubDSurface& surface, bool controlNet);
    // Draws the pick image of the active view when the view changed since the last one; the
    // manipulator's handles go over the cage unless withWidget is false.
    void RenderPickImage(bool withWidget = true);
    // The id under the pixel into the pick state; true when the hit or the id changed. A pixel
    // outside the image, an image that cannot be read and a missing view change nothing.
    bool ReadPickId(long x, long y);
    // The hovered element, its selection layer and the duplicate-handle flag from the pick id.
    void ResolvePickedElement(long x, long y);
    // Adds the hovered element (or, for a face id, toggles the face) to the selection by the
    // selection type; true when an element received state bits.
    bool SelectHoveredElement(bool shift, bool ctrl);
    void ResetHoverState();
    bool IsShowDupHandle() const { return m_bShowDupHandle > 0; }
    // The manipulator stands on the selection, often over the next element to add (the facing
    // edge of a bridge): where its handle is the pick, the element under it becomes the hovered
    // one, for the presses that select rather than grab.
    void ResolveUnderWidget(long x, long y);
    // Right-button release: the element under the pointer joins the selection, also where the
    // manipulator covers it.
    void OnMouseEvent9(long x, long y, long flags) override;
    ST_ISubDElement* GetHoverElement() const { return m_pHoverElement; }
    std::int32_t GetHoverState() const { return m_nHoverState; }
    std::int32_t GetPickId() const { return m_nPickId; }
    bool IsPickHit() const { return m_bPickHit != 0; }
    bool IsNearDupHandle() const { return m_bNearDupHandle; }
    // The hovered element goes; its selection layer stays for the next pick.
    void ForgetHoverElement() { m_pHoverElement = nullptr; }
    // The hover follows the pointer with the button up: the element and the manipulator's handle.
    void UpdateHover(long x, long y);

    // ---- The mouse in the view (editmodelmouse.cpp): each press, move, release and double-click
    // goes to the chosen tool (tools/) ----
    void OnMouseEvent1(long x, long y, long flags) override;
    void OnMouseEvent2(long x, long y, long flags) override { OnLButtonDown(x, y, flags); }
    void OnMouseEvent3(long x, long y, long flags) override { OnLButtonUp(x, y, flags); }
    void OnMouseEvent10(long x, long y, long flags) override { OnMouseMove(x, y, flags); }
    void OnLButtonDown(long x, long y, long flags);
    // The capture of the press is released first, whatever follows.
    void OnLButtonUp(long x, long y, long flags);
    // The tool's move, then the hover while the button is up.
    void OnMouseMove(long x, long y, long flags);
    // The parts of a press the tools share: the button held and the mouse captured to the view;
    // the manipulator's drag begun where it is grabbed.
    void BeginPress(long flags);
    void BeginWidgetDrag(long x, long y);
    HWND GetCaptureWindow() const { return m_hCaptureWnd; }
    // The chosen tool, its button checked and its options shown; the tools' picks start again.
    void ChooseTool(eEditModelTool tool);
    eEditModelTool GetToolMode() const { return m_pTool->Id(); }
    // The drag of the selection the select and the extrapolate tools share.
    cSelectionDrag& SelectionDrag() { return m_Drag; }
    const cSelectionDrag& SelectionDrag() const { return m_Drag; }

    // The front-most hit of the frame's Z axis through the reference meshes (frame: world to the
    // ray's frame). Hidden triangles, triangles facing away and, with "Ignore transparent meshes",
    // transparent meshes take no hit. Invalid (x FLT_MAX) without a hit; triangle may be null.
    tVertex<float> PickMeshAlongFrame(const tMatrix34d& frame, cMeshTriangle** triangle);
    // The options the drag of the selection follows.
    bool IsFixNeighbours() const { return m_bFixNeighbours > 0; }
    float GetDragStrength() const { return float(m_nDragStrength); }
    bool IsControlNetShown() const { return m_bShowControlNet != 0; }
    std::int32_t GetSelectionType() const { return m_nSelectionType; }
    const cAddFaceTool& AddFaceTool() const { return m_AddFaceTool; }
    cAlignTool& AlignTool() { return m_AlignTool; }

    bool IsIgnoringTransparent() const { return m_bIgnoreTransparent > 0; }
    // How close the tools' refits bring limit points to their targets, in metres.
    static constexpr double kRefitTolerance = 1e-6;
    // The farthest target a tool's refits left, beyond the page's tolerance: one message saying how
    // far, in the document's length unit (metres without a document). Nothing when every target is
    // within it.
    void TellIfRefitStoppedShort(double farthest);

    // The view object of the host's active model view; null without one.
    CDocView* FindActiveDocView() const;
    CComPtr<IModelDoc2> GetActiveModelDocument() const;

    // ---- Drawing (editmodeldraw.cpp) ----
    // Pass 0 after the scans: the opaque surface and the meshes pushed back; pass 1: see-through
    // meshes and surface, then the control net or the limit points; pass 2: the editing aids.
    // Nothing while the page is not active; the GL state comes back as it was.
    void Draw(int pass, const cZDWTransformation& view) override;
    // The point at half the polyline's length; x is FLT_MAX for no point or, from three points
    // on, no length.
    static tVector3f GetPolylineMidpoint(const tPolyline<tVertex<float>>& polyline);

    // ---- Cage editing commands and Bridge Edges (editmodelcommands.cpp, editmodelbridge.cpp) ----
    // The Tools buttons and the shortcut menu call these. Every command that changes the cage
    // records its undo step first; a missing surface or a selection the command needs and does
    // not find makes it do nothing.
    void OnIncreaseResolution();
    void OnSplit();
    void OnSmooth();
    void OnCrease();
    void OnRemoveCrease();
    void OnRepairExtraordinaries();
    // A cancelled Thicken gives the cage back without leaving an undo or a redo entry for it.
    void OnThicken();
    void OnIsolateSelected();
    void OnHideSelected();
    void OnShowHidden();
    // Two selected runs of boundary edges, equal in length and both open or both closed, are
    // joined by quads; any other selection is explained in a message box and changes nothing.
    void OnBridgeEdges();
    // The thickness Thicken offers next, in metres, kept for the whole session.
    static double GetRememberedThickness();

    bool IsSymmetryOn() const { return m_bSymmetry; }
    bool IsModified() const { return m_bModified; }
    bool HasSelectedVertex() const { return m_bVertexSelected; }
    bool HasSelectedEdge() const { return m_bEdgeSelected; }
    bool HasSelectedFace() const { return m_bFaceSelected; }
    bool HasHiddenElements() const { return m_bHiddenElements; }

    // ---- Search tree, delete, reset, snapping and symmetry (editmodelsearchtree.cpp,
    // editmodeldeviation.cpp, editmodeldelete.cpp, editmodeldragsnap.cpp, editmodelsnaptomesh.cpp,
    // editmodelsymmetry.cpp) ----
    // The background build of the page's tree: the octree over its meshes (all triangles, cell
    // 0.0005, depth 10), then the tree marked ready, also when the build failed (the tree is then
    // empty). Answers 0.
    static std::uint32_t SearchTreeWorker(cMeshSearchTree* tree);
    // The host's delete command and menu item 20012: the selected cage elements go, in one undo
    // step; nothing (and no undo step) without a selection. Always true.
    bool DeleteSelected() override;
    // The document went: the page forgets it and lets its search tree go once its build ended.
    void ResetDocument() override;
    // Snapping after a drag: the selected (moved) points go onto the scan along the view ray, the
    // points of the faces round them follow or are held, and the control points are corrected in
    // five passes so that the limit surface passes through the targets. False (nothing changed)
    // with snapping off or nothing selected.
    bool SnapSelectionToMesh();
    // The same for the vertices a caller gave editmodel::kMarkMoved; the view ray is cast for them only with
    // useViewRay. False with snapping off or no vertex marked.
    bool SnapMarkedPointsToMesh(bool useViewRay);
    // Every unfixed vertex with editmodel::kMarkSnap of the surface (null: the page's) onto its closest scan
    // point, through the cage fit; no undo step, no redraw. Nothing (0) without a search tree or
    // when every limit point ends within the page's tolerance or the scan's noise of its scan
    // point; else the farthest the fit left one, for TellIfRefitStoppedShort.
    double SnapToMesh(ST_CSubDSurface* surface);
    // "Snap To Mesh": the selected vertices and the corners of the selected edges and faces (all
    // unfixed vertices when none), in one undo step.
    void OnSnapToMesh();
    void SnapAllToMesh();
    // The "Symmetry" group's check and the plane chosen in control 22 (Front z = 0, Top y = 0,
    // Right x = 0; Front when none is chosen) applied to the cage. Unchecked, the symmetry goes and
    // the mirrored elements stay as ordinary ones.
    void ApplySymmetryPlane();
    // "Place on symmetry plane": selected boundary edges onto the plane, in one undo step; nothing
    // when no selected boundary edge can go there.
    void OnPlaceOnSymmetryPlane();

protected:
    // Lays out the shortcut menu, the six group boxes and the thirty-nine controls once, group by
    // group (editmodelcontrols.cpp).
    void AddControls();
    void AddManipulateControls(IPropertyManagerPageGroup* group);
    void AddSnappingControls(IPropertyManagerPageGroup* group);
    void AddDisplayControls(IPropertyManagerPageGroup* group);
    void AddSymmetryControls(IPropertyManagerPageGroup* group);
    void AddToolsControls(IPropertyManagerPageGroup* group);
    void AddFeatureNameControls(IPropertyManagerPageGroup* group);
    // Makes a group's controls in their order, each bound and set up right after it is made.
    struct stGroupControl;
    void AddGroupControls(IPropertyManagerPageGroup* group, const stGroupControl* controls, std::size_t count);
    void ArrangeManipulateButtons();
    void ArrangeToolButtons();
    // Reads the page's preferences into their members and controls (AfterActivation's step).
    void LoadPreferences();
    // The page's hold on the search tree goes, after its background build was asked to stop and
    // its worker ended.
    void ReleaseSearchTree();
    // The reference meshes shown (true) or hidden in their scenes.
    void ShowReferenceMeshes(bool shown);
    // The cage's derived data and patches after a close changed or restored it.
    void RebuildForHost(ST_CSubDSurface& surface);
    // AfterClose's commit of a confirmed new surface into the active document's scene.
    void CommitNewSurface();
    IZDDocument* FindActiveDocument() const;
    // Undo or redo on the page's cage, then the cage rebuilt, the flags, the widget and the view;
    // false, with nothing changed, when that side of the history is empty.
    bool StepHistory(bool (cEditHistory::*step)(ST_CSubDSurface*));
    // Ends the page's part in an open: feature data, active flag, references shown again.
    void EndEditing();
    // Snapping on (1) or off (0), from button 42 or the shortcut menu: the button, its image, the
    // preference and the snapping controls follow.
    void SetSnapMode(std::int32_t mode);
    // "Edit colours ...": after OK the inspection bar and the live deviation take the new scale.
    void OnEditColours();
    // Pass 2 of Draw, with the surface's draw options.
    void DrawEditingAids(const cZDWTransformation& view, const cDrawOptions& options);

    // The new freeform (see SetFreeformObject); the edited feature's object is the page base's
    // target object.
    std::unique_ptr<ZD_SubDSurfaceObject> m_pFreeform;
    bool m_bCloseRefused = false;
    ST_ISubDElement* m_pHoverElement = nullptr;
    std::int32_t m_nHoverState = 0;
    bool m_bNearDupHandle = false;
    std::int32_t m_nPickId = -1;
    std::int32_t m_bPickHit = 0;
    std::int32_t m_nHandleSize = 6;
    // The edges clicked into the selection, in the order clicked, so that a delete dissolves them
    // in that order; only compared with the cage's edges, and forgotten with the selection.
    std::vector<const cSubDEdge*> m_EdgePickOrder;
    cEditHistory m_History;
    CComPtr<IMacroFeatureData> m_pFeatureData;
    bool m_bActive = false;
    std::unique_ptr<cMeshSearchTree> m_pSearchTree;
    std::int32_t m_nSelectionType = 0;
    std::int32_t m_nSnapMode = 1;
    std::int32_t m_nSnapType = 0;
    std::int32_t m_bFixNeighbours = 0;
    std::int32_t m_nDragStrength = 100;
    std::int32_t m_nManipulatorType = 0;
    std::int32_t m_nDisplayMeshMode = 0;
    std::int32_t m_nDisplayMeshOffset = 80;
    std::int32_t m_nDisplayMeshTransparency = 80;
    std::int32_t m_nSurfaceTransparency = 100;
    std::int32_t m_bShowControlNet = 0;
    std::int32_t m_bShowDupHandle = 1;
    std::int32_t m_bIgnoreTransparent = 1;
    bool m_bSymmetry = false;
    bool m_bModified = false;
    // The tools, each with what it collects between presses, and the one chosen.
    cSelectTool m_SelectTool{*this};
    cAddFaceTool m_AddFaceTool{*this};
    cExtrapolateTool m_ExtrapolateTool{*this};
    cBrushSmoothTool m_BrushSmoothTool{*this};
    cAlignTool m_AlignTool{*this};
    cEditModelTool* m_pTool = &m_SelectTool;
    cSelectionDrag m_Drag{*this};
    bool m_bVertexSelected = false;
    bool m_bEdgeSelected = false;
    bool m_bFaceSelected = false;
    bool m_bHiddenElements = false;
    bool m_bRealTimeDeviation = false;
    double m_compareTolerance = kDefaultCompareTolerance;
    bool m_bCreateFeature = false;

    CComPtr<IPropertyManagerPageGroup> m_groupManipulate;
    CComPtr<IPropertyManagerPageGroup> m_groupDisplay;
    CComPtr<IPropertyManagerPageGroup> m_groupSymmetry;
    CComPtr<IPropertyManagerPageGroup> m_groupTools;
    CComPtr<IPropertyManagerPageGroup> m_groupSnapping;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnSelectManipulate;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnAddQuadFace;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnExtrapolate;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnBrushSmooth;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnAlign;
    CComPtr<IPropertyManagerPageOption> m_optAdd4SidedFace;
    CComPtr<IPropertyManagerPageOption> m_optAddRectangularFace;
    CComPtr<IPropertyManagerPageOption> m_optHorizontally;
    CComPtr<IPropertyManagerPageOption> m_optVertically;
    CComPtr<IPropertyManagerPageLabel> m_labelBrushSize;
    CComPtr<IPropertyManagerPageSlider> m_sliderBrushSize;
    CComPtr<IPropertyManagerPageCombobox> m_comboSelectWhat;
    CComPtr<IPropertyManagerPageSlider> m_sliderDragStrength;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnSnappingMode;
    CComPtr<IPropertyManagerPageCombobox> m_comboSnappingType;
    CComPtr<IPropertyManagerPageCheckbox> m_checkControlNet;
    CComPtr<IPropertyManagerPageCheckbox> m_checkShowDupHandle;
    CComPtr<IPropertyManagerPageCheckbox> m_checkFixNeighbours;
    CComPtr<IPropertyManagerPageCheckbox> m_checkIgnoreTransparent;
    CComPtr<IPropertyManagerPageButton> m_btnRepairExtraordinaries;
    CComPtr<IPropertyManagerPageCombobox> m_comboSymmetryPlane;
    CComPtr<IPropertyManagerPageButton> m_btnPlaceOnSymmetryPlane;
    CComPtr<IPropertyManagerPageCheckbox> m_checkRealTimeDeviation;
    // The zero-range tolerance, the inspection bar, its range and "Edit colours ...".
    cDeviationDisplay m_display;
    CComPtr<IPropertyManagerPageSlider> m_sliderSurface;
    CComPtr<IPropertyManagerPageCombobox> m_comboMeshDisplayType;
    CComPtr<IPropertyManagerPageSlider> m_sliderMesh;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnIncreaseResolution;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnSplit;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnSmooth;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnSnapToMesh;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnBridgeEdges;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnCrease;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnRemoveCrease;
    CComPtr<IPropertyManagerPageBitmapButton> m_btnThicken;
    CComPtr<IPropertyManagerPageGroup> m_groupFeatureName;
    CComPtr<IPropertyManagerPageSelectionbox> m_selFeatureName;

    // ---- Snapping helpers ----
    // Steps shared by the two snaps once the marks are set (editmodel::kMarkMoved, editmodel::kMarkNeighbour): the targets
    // on the scan, the held points (editmodel::kMarkHeld) when neighbours are not extended, and the five
    // correction passes.
    void SnapMarkedVertices(ST_CSubDSurface& surface, bool extendToNeighbours, bool useViewRay);
    // Whether moved points are held (neighbours keep their limit points) or their faces' corners
    // follow as neighbours.
    bool AreNeighboursExtended() const;
    // "Snap To Mesh" on the vertices with editmodel::kMarkSnap (editmodelsnaptomesh.cpp): one undo step, the
    // snap, the rebuild of a symmetric cage, the live deviation, the widget and the redraw.
    void SnapMarkedInOneStep(ST_CSubDSurface& surface);

    // The worker building m_pSearchTree; joined before the tree goes (and with the page).
    std::jthread m_SearchTreeWorker;

    // Crease (on) and Remove crease (off).
    void ChangeCrease(bool on);

    // The view window holding the mouse capture since the press.
    HWND m_hCaptureWnd = nullptr;
};
