#pragma once
// The page base every PropertyManager page object derives from (not a COM interface): the add-in
// object creates one object per page at connection, initialises it with Show (it keeps the add-in
// object it is given and a reference to the host application) and lets it go with ReleasePage at
// disconnection. The add-in's fan-outs reach the pages through this base; the page's handler
// object forwards the host's callbacks to the IPageCallbacks part. The base keeps what every page
// shares: the working scan object, a copy of the view transformation, the manipulator widget and
// the wand seed; and small services: the view refresh, button images, popup items, online help.
//
// Names of the page operations as the add-in has them, for readers who know the other set:
// GetTargetMesh (GetMeshObject), AddDrawExtent (AddToBoundingBox), OnMouseEvent1 to 12
// (OnLButtonDblClk, OnLButtonDown, OnLButtonUp, OnMButtonDblClk, OnMButtonDown, OnMButtonUp,
// OnRButtonDblClk, OnRButtonDown, OnRButtonUp, OnMouseMove, OnMouseNotify, OnMouseSelect),
// WantsScreenOverlay and DrawScreenOverlay (WantsOverlay, DrawOverlay), SetTargetObject
// (SetScanObject), Show and ReleasePage (the initialisation and the teardown).
//
// Where its code is (under zdforsw/pages/):
//   izdpage.cpp                           the shared state and the small services
//   selection/izdpageselectiontools.cpp   the selection tools' controls, modes and settings
//   selection/izdpageselectionbuttons.cpp the selection buttons and popup items
//   selection/izdpageselectionmouse.cpp   the selection tools driven by the mouse

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appservices/gditypes.h"
#include "platform/atl/atlbase.h"
#include "platform/gdiplus/gdiplusgraphics.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/host/pages/ipropertymanagerpage.h"
#include "platform/win32/messages.h"
#include "render/manipulator/czdwidget.h"
#include "render/pick/pickcolour.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/common/stsceneobjectlocation.h"
#include "zdforsw/pages/handlers/ipagecallbacks.h"

#include <string>
#include <vector>

struct HDC__;
using HDC = HDC__*;
class CDocView;
class IZDAddinServices;
class cGDIPImage;
class cOverlayGraphics;
class cMeshObject;
struct cMeshTriangle;
struct stPickBox;
class cVectorPointCloudObject;
class ISceneObject;
class cPageHandlerBinding;

class IZDPage : public IPageCallbacks
{
public:
    // The widget's screen size unit in pixels; its handles take the top pick ids.
    static constexpr std::int32_t kWidgetSize = 400;
    // Button bitmaps are this many pixels at display scale 1.
    static constexpr double kButtonBitmapSize = 22.0;

    IZDPage() = default;
    // A page destroyed without its teardown still unbinds and releases its handler.
    ~IZDPage() override;
    IZDPage(const IZDPage&) = delete;
    IZDPage& operator=(const IZDPage&) = delete;

    // Initialisation: keeps the add-in object and a new reference to the host application.
    virtual void Show(IZDAddinServices* addin);
    // Teardown: the host page closes without OK and goes, the handler is unbound (a late host
    // callback then finds no page) and released, and the page's hold on the host goes.
    virtual void ReleasePage();
    // Takes over the one reference on the handler object bound to this page (CreatePageHandler);
    // a handler held before is unbound and released.
    void AttachHandler(IUnknown* handler, cPageHandlerBinding* binding);
    IUnknown* GetHandler() const { return m_pHandler; }
    // Asks the host once for the page's PropertyManager page with the title, the option bits and
    // the handler; false (no page) without a handler or when the host refuses.
    bool CreateHostPage(const std::wstring& title, long options);
    IPropertyManagerPage2* GetHostPage() const { return m_iHostPage; }

    // ---- The wand seed (the triangle the wand was last applied from) ----
    virtual void ClearWandSeed() { m_pWandSeed = nullptr; }
    // The target state becomes the opposite of the triangle's selection (a hidden triangle never
    // counts as selected).
    virtual void SetWandSeed(cMeshTriangle* triangle);
    // Gives the seed its target state; the seed, or null when there is none.
    virtual cMeshTriangle* ApplyWandSeed();

    // ---- The selection tools (zdforsw/pages/selection) ----
    // Tool modes: 0 none, 1 wand, 2 lasso, 3 rectangle, 4 brush.
    enum eSelectionMode : std::int32_t
    {
        SelectionNone = 0,
        SelectionWand = 1,
        SelectionLasso = 2,
        SelectionRectangle = 3,
        SelectionBrush = 4,
    };
    // Adds the group's eighteen controls to a group box of the page and keeps their interfaces.
    void AddSelectionGroup(IPropertyManagerPageGroup* group);
    // The twelve popup-menu items of the tools.
    void AddSelectionPopupMenu(IPropertyManagerPage2* page);
    // Lays the buttons out and sets the select-through toggle from the preferences.
    void UpdateSelectionControls();
    // Shows the current mode in the controls and stores it in the preferences.
    void ApplySelectionMode();
    // The mode of the first checked tool button (wand, lasso, rectangle, brush); unchanged when none.
    void ReadSelectionModeFromButtons();
    // At activation: resets the tool state, reads the preferences (held to their ranges) and applies
    // the mode.
    void LoadSelectionToolSettings();
    // Stores a radius that is not negative, held to the maximum brush size; the radius in force.
    std::int32_t SetBrushRadius(std::int32_t radius);
    // Moves the wand sensitivity by delta percent and applies the wand again; nothing outside 0-100.
    void ChangeWandSensitivity(std::int32_t delta);
    // Applies the wand from the stored seed with the current sensitivity, or withdraws it.
    void WandSelect(bool withdraw);
    // Control handlers offered each control event first: true when the event was the tools'.
    bool OnSelectionButtonPress(long id, ISldWorks* app, IZDAddinServices* addin);
    bool OnSelectionCheckboxCheck(long id, bool checked);
    // The slider acts when it is released, never while it moves.
    bool OnSelectionSliderPosition(long) { return false; }
    bool OnSelectionSliderReleased(long id);
    bool OnSelectionNumberboxChanged(long id, double value);
    bool OnSelectionTextboxChanged(long id, const std::wstring& text);
    bool OnSelectionPopupMenuItem(long id, ISldWorks* app, IZDAddinServices* addin);
    bool OnSelectionPopupMenuItemUpdate(long id, long* state);
    // The mouse protocol of a page with the tools (view pixels; Shift 4 unselects, Ctrl 8 drags the
    // wand's sensitivity). The button-up and double-click steps apply the tool on the view's
    // triangle-number image, drawing it first when it is stale; true when the view must redraw.
    void SelectionLButtonDown(long x, long y, long flags);
    bool SelectionMouseMove(long x, long y, long flags);
    bool SelectionLButtonUp(long x, long y, long flags, CDocView* view);
    bool SelectionLButtonDblClk(long x, long y, CDocView* view);
    // The transformation the tools project with: the view's, or the page's copy without a view.
    const cZDWTransformation& ToolTransformation(const CDocView* view) const;
    // A view that has not been drawn since it opened knows no viewport, so nothing can be rendered
    // off-screen for it: it is drawn once first.
    void DrawViewIfNeverDrawn(CDocView& view);
    // Draws the working mesh's triangle-number image into the view's off-screen image, only within
    // the area when one is given (the image then stays stale for the next pick); false (the image
    // stays stale) without a mesh or when the view cannot render off-screen.
    bool RefreshTrianglePickImage(CDocView& view, const stPickBox* area = nullptr);
    // The view's triangle-number image for a tool that reads the area, drawn there first when it is
    // stale; null without a view or an off-screen image.
    cGDIPImage* FreshPickImage(CDocView* view, const stPickBox& area);
    // The tools on the working mesh over a triangle-number image: true when a visible triangle was
    // under the area. A mesh with more triangles than the image can number is refused with a
    // message, since its triangles could not all be told apart.
    bool BrushSelectMesh(cMeshObject* mesh, const std::vector<POINT>& points, std::int32_t radius, bool select,
                         cGDIPImage* image, const cZDWTransformation& view);
    // The same stroke on a point cloud (every visible point under it, front or back): true when a
    // point's state changed, so that the page recounts the cloud's statistics only then.
    bool BrushSelectPointCloud(cVectorPointCloudObject* cloud, const std::vector<POINT>& points, std::int32_t radius,
                               bool select, cGDIPImage* image);
    bool RectangleSelect(cMeshObject* mesh, POINT corner1, POINT corner2, bool select, bool selectThrough,
                         cGDIPImage* image, const cZDWTransformation& view);
    bool LassoSelect(cMeshObject* mesh, const std::vector<POINT>& points, bool select, bool selectThrough,
                     cGDIPImage* image, const cZDWTransformation& view);
    // The rectangle between the corners on the device context, inverting (a dashed black pen of
    // width 2 under R2_NOTXORPEN, no fill), so that drawing it again erases it; the context's
    // raster operation, pen and brush are as they were afterwards.
    static void DrawRubberBand(HDC dc, POINT corner1, POINT corner2);
    // The tool's outline over the view in OpenGL, in window pixels (black, white while unselecting,
    // dashed): the rubber band, the lasso, and the brush circle when brushCircle says so (pages
    // leave it out while the manipulator drags or a redraw waits). Pages call it in a draw pass
    // after the scene.
    void DrawSelectionFeedback(bool brushCircle);
    // Fills the disc of the radius around the centre (its bounding square at centre - radius).
    static void DrawBrushCircle(Gdiplus::Graphics& graphics, POINT centre, std::int32_t radius,
                                const Gdiplus::Brush& brush);
    // While the brush is held: the stroke so far on the overlay, the disc swept through its points,
    // in the select (or, unselecting, the unselect) colour; its bounds grown by radius + 1 become a
    // dirty area.
    void DrawBrushStroke(cOverlayGraphics& graphics);
    // The swept stroke in the colour, whatever the tool, with the same dirty area.
    void DrawSweptStroke(cOverlayGraphics& graphics, COLORREF colour);
    const std::vector<POINT>& GetLassoPoints() const { return m_LassoPoints; }
    const std::vector<POINT>& GetBrushStrokePoints() const { return m_BrushStrokePoints; }
    POINT GetRubberBandStart() const { return m_StartPoint; }
    POINT GetRubberBandEnd() const { return m_CurrentPoint; }
    bool IsSelectionButtonHeld() const { return m_bButtonHeld; }
    // Whether the page carries the group.
    bool HasSelectionGroup() const { return m_iSelectionPrompt != nullptr; }
    std::int32_t GetSelectionMode() const { return m_nSelectionMode; }
    void SetSelectionMode(std::int32_t mode) { m_nSelectionMode = mode; }
    double GetCurrentCreaseAngle() const { return m_dCurrentCreaseAngle; }
    double GetMaxCreaseAngle() const { return m_dMaxCreaseAngle; }
    std::int32_t GetBrushRadius() const { return m_nBrushRadius; }
    std::int32_t GetMaxBrushSize() const { return m_nMaxBrushSize; }
    bool IsSelectThrough() const { return m_bSelectThrough; }

    // ---- The manipulator widget ----
    virtual void EndWidgetDrag() { m_Widget.EndDrag(); }
    virtual void DeactivateWidget() { m_Widget.Deactivate(); }
    virtual bool IsWidgetShown() { return m_Widget.IsShown(); }
    virtual void ShowWidget(bool) {}
    virtual int GetManipulatorType() { return 0; }
    virtual void SetManipulatorType(int) {}
    virtual bool IsWidgetWanted() { return false; }
    // Makes the handle under the pixel of the view's off-screen image current: true when it changed.
    bool PickWidgetHandle(long x, long y, cGDIPImage& image);
    cZDWidget& GetWidget() { return m_Widget; }

    // The mesh object the page works on; null when none.
    virtual cMeshObject* GetTargetMesh() { return m_pTargetMesh; }
    virtual cVectorPointCloudObject* GetPointCloudObject() { return m_pPointCloud; }
    // Whether the page is open (from its activation until it closes); only active pages take part
    // in the add-in's fan-outs of mouse events, drawing and host commands.
    virtual bool IsActive() { return false; }
    // Whether the page must hear of the view's new state before the next draw.
    virtual bool NeedsViewUpdate() { return false; }
    // The view changed: the pick images must be drawn again before the next pick.
    virtual void OnViewUpdate(CDocView*) { m_bPickImageStale = true; }
    // Extends box by what the page draws.
    virtual void AddDrawExtent(tAlignedBBox<float>&) {}
    // The view's mouse events, numbered as the view's mouse handler numbers them: x, y (window
    // pixels, y downwards) and the button and key flags; 11 the raw window message; 12 a pick at
    // x, y with its model point.
    // Left button double click (MouseLBtnDblClkNotify).
    virtual void OnMouseEvent1(long, long, long) {}
    // Left button down (MouseLBtnDownNotify).
    virtual void OnMouseEvent2(long, long, long) {}
    // Left button up (MouseLBtnUpNotify).
    virtual void OnMouseEvent3(long, long, long) {}
    // Middle button double click (MouseMBtnDblClkNotify).
    virtual void OnMouseEvent4(long, long, long) {}
    // Middle button down (MouseMBtnDownNotify).
    virtual void OnMouseEvent5(long, long, long) {}
    // Middle button up (MouseMBtnUpNotify).
    virtual void OnMouseEvent6(long, long, long) {}
    // Right button double click (MouseRBtnDblClkNotify).
    virtual void OnMouseEvent7(long, long, long) {}
    // Right button down (MouseRBtnDownNotify).
    virtual void OnMouseEvent8(long, long, long) {}
    // Right button up (MouseRBtnUpNotify).
    virtual void OnMouseEvent9(long, long, long) {}
    // Mouse move (MouseMoveNotify).
    virtual void OnMouseEvent10(long, long, long) {}
    // Raw window message (MouseNotify).
    virtual void OnMouseEvent11(long, WPARAM, LPARAM) {}
    // Pick with its model point (MouseSelectNotify).
    virtual void OnMouseEvent12(long, long, double, double, double) {}
    // Every page, open or not, keeps the view's transformation.
    virtual void SetViewTransformation(const cZDWTransformation& view) { m_ViewTransformation = view; }
    // Draw phase 0, 1 or 2 of the view.
    virtual void Draw(int, const cZDWTransformation&) {}
    virtual bool WantsScreenOverlay() { return false; }
    // Paints the 2D overlay layer (its graphics in window pixels, y downwards) and names the
    // rectangles it touched (cOverlayGraphics::AddArea): only those are laid over the frame.
    virtual void DrawScreenOverlay(cOverlayGraphics&) {}
    // Asks the host to close the page without OK.
    virtual void ClosePage() {}
    // Whether what the page did stands when it closes without OK: a page that edits the scan in
    // place keeps it; the others drop what their OK did not confirm.
    virtual bool KeepsEditsWithoutOK() const { return false; }
    // For a page that keeps its edits: whether it made any since it opened (a selection alone is
    // none), so that a close can say they are kept only when there are some.
    virtual bool MadeKeptEdits() const { return true; }
    // The host's undo (586), redo (587) and delete (16) commands while the page is active: true
    // when the page has done it, so that the host must not. A page with no step of its own to undo
    // or redo leaves the host's undo and redo to run.
    virtual bool Undo() { return false; }
    virtual bool Redo() { return false; }
    virtual bool DeleteSelected() { return true; }
    // Any host command about to run while the page is active: true takes it over.
    virtual bool OnHostCommand(long) { return false; }
    // While the page is active, another document became the active one or a document closed; a
    // page that shows one document's state closes once that document is no longer the active one.
    virtual void ActiveDocumentChanged() {}
    // The document the page worked on was cleared: the page forgets it, its target (mesh or point
    // cloud, both gone with the scene), the wand seed and its references.
    virtual void ResetDocument();
    // Whether the page's state may point into the model's scene (any scene for no model): true
    // unless the page was last opened on another part (an assembly's page holds its components' objects, which are their
    // parts').
    bool MayHoldObjectsOf(IModelDoc2* model) const;
    // The scene object an edit opens the page on, with its feature and the name it shows; a mesh
    // object becomes the target mesh, a point-cloud object the point cloud, anything else neither.
    // The meshes given as references are those the page may snap to, each with its placement.
    virtual void SetTargetObject(ISceneObject* object, IFeature* feature, const std::wstring& name);
    virtual void SetReferenceMeshes(const std::vector<stSceneObjectLocation>& meshes) { m_ReferenceMeshes = meshes; }
    // Opens the page's PropertyManager page: true when the host shows it. A page that has none yet
    // opens nothing.
    virtual bool Open();

    // Has the active model view redrawn: its view object reuses `level` of the last frame (0
    // nothing, 1 the scene pass, 2 and more the whole stored frame) and, below 2, runs the pages'
    // view update first. Without an active view the document redraws; without a document nothing.
    void RefreshView(int level);
    // One control of the group, caption and tip localised, as the interface of its kind; empty
    // without a group or when the host made none.
    template <typename Control>
    static CComPtr<Control> AddGroupControl(IPropertyManagerPageGroup* group, long id, short type,
                                            const wchar_t* caption, short align, long options, const wchar_t* tip)
    {
        return CComQIPtr<Control>(AddLocalisedControl(group, id, type, caption, align, options, tip));
    }
    // A group box of the page, caption localised; empty without a page or when the host made none.
    static CComPtr<IPropertyManagerPageGroup> AddLocalisedGroup(IPropertyManagerPage2* page, long id,
                                                                const wchar_t* caption, long options);
    static CComPtr<IDispatch> AddLocalisedControl(IPropertyManagerPageGroup* group, long id, short type,
                                                  const wchar_t* caption, short align, long options,
                                                  const wchar_t* tip);
    // One popup-menu item of the host page for part documents; the host's answer is not used.
    static void AddPopupMenuItem(IPropertyManagerPage2* page, long id, const std::wstring& text);
    // The button's image from the bitmap resource: 22 pixels times the add-in's display scale when
    // scaled, else the resource's own size. The host's answer is not used.
    void SetButtonBitmaps(IPropertyManagerPageBitmapButton* button, std::uint32_t resourceId, bool scaled);
    // The image of the button's checked state, scaled.
    void UpdateToggleButtonImage(IPropertyManagerPageBitmapButton* button, std::uint32_t uncheckedId,
                                 std::uint32_t checkedId);
    // Opens the online help of the topic in the user-interface language, maximised; *handled true.
    static HRESULT OpenOnlineHelp(const std::wstring& topic, VARIANT_BOOL* handled);
    // Hooks of the page's life: before the first control is added, and after the selection tools'
    // settings were loaded at activation.
    virtual void OnBeginAddControls(IPropertyManagerPage2*) {}
    virtual void OnAfterActivation() {}

    IZDAddinServices* GetAddin() const { return m_pAddin; }
    ISldWorks* GetSldWorks() const { return m_iSldWorks; }

    ISceneObject* GetTargetObject() const { return m_pTargetObject; }
    IFeature* GetTargetFeature() const { return m_iTargetFeature; }
    const std::wstring& GetObjectName() const { return m_ObjectName; }
    const std::vector<stSceneObjectLocation>& GetReferenceMeshes() const { return m_ReferenceMeshes; }
    const cZDWTransformation& GetViewTransformation() const { return m_ViewTransformation; }
    bool IsPickImageStale() const { return m_bPickImageStale; }
    void SetPickImageStale(bool stale) { m_bPickImageStale = stale; }
    const tMatrix34d& GetObjectPlacement() const { return m_ObjectPlacement; }
    void SetObjectPlacement(const tMatrix34d& placement) { m_ObjectPlacement = placement; }

protected:
    // The value the sensitivity controls show: percent of the maximum, at least 1.
    static std::int32_t ShownPercent(double value, double maximum);
    // The shown value changed to p percent: the wand's angle or the brush's radius follows.
    void ApplySelectionValue(double percent);
    // The operations of the eight buttons on the working mesh; whether to redraw.
    bool RunSelectionButton(long id);
    void WriteSelectionPreference(const wchar_t* key, double value) const;
    void WriteSelectionPreference(const wchar_t* key, std::int32_t value) const;

    bool m_bButtonHeld = false;
    bool m_bUnselect = false;
    bool m_bSelectThrough = false;
    POINT m_LastMousePoint{0, 0};
    POINT m_StartPoint{-1, -1};
    POINT m_CurrentPoint{-1, -1};
    std::vector<POINT> m_LassoPoints;
    std::vector<POINT> m_BrushStrokePoints;
    COLORREF m_SelectColour = RGB(146, 40, 40);
    COLORREF m_UnselectColour = RGB(180, 156, 60);
    std::uint8_t m_nStrokeOverlayValue = 150;
    double m_dMaxCreaseAngle = 8.0;
    double m_dCurrentCreaseAngle = 1.0;
    std::int32_t m_nMaxBrushSize = 100;
    std::int32_t m_nBrushRadius = 50;
    CComPtr<IPropertyManagerPageLabel> m_iSelectionPrompt;
    // Tool buttons 1000-1004, then 1014, 1015, 1005, 1013, 1006, 1007, 1008, 1017.
    CComPtr<IPropertyManagerPageBitmapButton> m_iSelectionButtons[13];
    CComPtr<IPropertyManagerPageLabel> m_iSelectionValueLabel;
    CComPtr<IPropertyManagerPageNumberbox> m_iSelectionNumberbox;
    CComPtr<IPropertyManagerPageSlider> m_iSelectionSlider;
    CComPtr<IPropertyManagerPageCheckbox> m_iSelectionCheckbox;
    std::int32_t m_nSelectionMode = 0;

    bool m_bWandTarget = false;
    cMeshTriangle* m_pWandSeed = nullptr;
    bool m_bPickImageStale = false;
    cZDWTransformation m_ViewTransformation;
    cZDWidget m_Widget{static_cast<std::int32_t>(kWidgetPickBase), kWidgetSize};
    cVectorPointCloudObject* m_pPointCloud = nullptr;
    tMatrix34d m_ObjectPlacement;
    IZDAddinServices* m_pAddin = nullptr;
    CComPtr<ISldWorks> m_iSldWorks;
    IUnknown* m_pHandler = nullptr;
    cPageHandlerBinding* m_pHandlerBinding = nullptr;
    CComPtr<IPropertyManagerPage2> m_iHostPage;
    // The active document when the page was last opened.
    CComPtr<IModelDoc2> m_iOpenedOn;
    cMeshObject* m_pTargetMesh = nullptr;
    ISceneObject* m_pTargetObject = nullptr;
    CComPtr<IFeature> m_iTargetFeature;
    std::wstring m_ObjectName;
    std::vector<stSceneObjectLocation> m_ReferenceMeshes;
};
