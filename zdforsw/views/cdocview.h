#pragma once
// The view object: one per model view of a document, created for the document controller. It
// anchors the add-in inside one host view: it sinks the view's notifications, keeps the view's
// transformation and viewport, draws the document's scan data and the active pages into the
// host's own OpenGL frame in the host's three passes (cdocviewdrawing.cpp), keeps the last
// finished frame for cheap redraws, owns the view's mouse-event object, and renders the view
// off-screen into an image of the viewport's size for the pages' colour-coded picking.
//
// The controller holds one reference on it while it is in the controller's view map; detaching
// takes it out of that map. Everything runs on the host's user-interface thread.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/events/hostevents.h"
#include "platform/host/views/imodelview.h"
#include "render/cheadlessglrenderer.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/common/stsceneobjectlocation.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/swdocument/izddocumentview.h"
#include "zdforsw/views/cglbitmapcanvas.h"
#include "zdforsw/views/viewdrawroutines.h"

class CMouseHandler;
class IZDDocument;
class IZDAddinServices;
class cGDIPImage;

class CDocView : public tZDComClass<CDocView, IDocView, &CLSID_DocView, 107>,
                 public IDispEventImpl<4, CDocView, &DIID_DModelViewEvents, &LIBID_SldWorks, 14, 0>,
                 public IZDDocumentView
{
public:
    using tViewSink = IDispEventImpl<4, CDocView, &DIID_DModelViewEvents, &LIBID_SldWorks, 14, 0>;
    // The view's renderer keeps frames and the overlay layer; it draws no scene of its own, since
    // the view draws the scene objects itself.
    using cRenderGL = cHeadlessGLRenderer;

    BEGIN_SINK_MAP(CDocView)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 6, &CDocView::OnDestroy)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 1, &CDocView::OnIgnoredEvent1)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 8, &CDocView::OnDrawScenePass)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 12, &CDocView::OnIgnoredEvent)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 13, &CDocView::OnIgnoredEvent)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 11, &CDocView::OnDrawFinalPass)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 2, &CDocView::OnViewChanged)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 4, &CDocView::OnViewUpdated)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 5, &CDocView::OnDrawMainPass)
    END_SINK_MAP()

    CDocView();
    ~CDocView() override;
    // The COM count, as CComObject gives it, for both the COM interfaces and the controller's.
    ULONG AddRef() override = 0;
    ULONG Release() override = 0;

    // ---- Model-view notifications; each answers S_OK ----
    // The host view goes: the off-screen image is deleted and the view detaches.
    HRESULT OnDestroy(long destroyType);
    // RepaintNotify (1, with the paint type), heard and left alone.
    HRESULT OnIgnoredEvent1(long) { return S_OK; }
    // PerspectiveViewNotify (12) and UserClearSelectionsNotify (13), heard and left alone.
    HRESULT OnIgnoredEvent() { return S_OK; }
    // Opaque and dimmed meshes, clouds while the redraw is deferred, the pages' pass 0.
    HRESULT OnDrawScenePass();
    // Clouds (full, coarse or one refinement level), transparent and dimmed meshes, the pages'
    // pass 1; then the frame is stored.
    HRESULT OnDrawMainPass();
    // The pages' pass 2 over everything, not stored; the frame reuse level returns to 0.
    HRESULT OnDrawFinalPass();
    // Orientation, zoom or size changed: the transformation is read again and handed to every
    // page, and the view is marked dirty.
    HRESULT OnViewChanged();
    // After a repaint: the transformation is read again and a pending page update delivered.
    HRESULT OnViewUpdated();

    // ---- Life cycle ----
    // Keeps the add-in, the host view (one reference, the controller's map entry) and the
    // controller, and reads the view's transformation (identity when the host gives none).
    void Init(IZDAddinServices* addin, IModelView* hostView, IZDDocument* document);
    // Subscribes to the host view, then creates the mouse-event object on the view's mouse and
    // attaches the renderer to the view's window. False, with nothing set up, when there is no
    // host view or it refuses the subscription of the view or of its mouse.
    bool AttachEventHandlers() override;
    // Unsubscribes first: when the host refuses, false and everything stays as it was, still
    // working. Otherwise the canvas, the renderer, the mouse-event object and the host view go and
    // the answer is the controller's removal of the view.
    bool DetachEventHandlers() override;
    void LetGoOfDocument() override { Init(nullptr, nullptr, nullptr); }
    CDocView* GetDocView() override { return this; }

    // ---- Off-screen rendering for picking ----
    // Starts rendering the view into GetImage() with its own context current: projection and
    // model-view as the view's transformation, depth reversed (clear 0, GL_GEQUAL). False, with
    // nothing made current or drawn, for an empty viewport or when the image or the canvas cannot
    // be made; report (may be null) gets the canvas's lines.
    bool BeginGL(std::wstring* report = nullptr);
    // Finishes what a successful BeginGL started: the pixels into the image (row 0 the view's top
    // row, bytes blue, green, red), the previous context current again. Nothing otherwise.
    void EndGL();
    // The last off-screen image; null until the first successful BeginGL. No image, no pick.
    cGDIPImage* GetImage() const { return m_pImage; }
    bool HasOffscreenImage() const { return m_pImage && m_bImageValid; }

    // ---- Viewport and page updates ----
    // Stores the rectangle (left, top, right, bottom) and marks the view dirty when any value changed.
    void SetViewport(const RECT& viewport);
    const RECT& GetViewport() const { return m_rcViewport; }
    void SetDirty() { m_bDirty = true; }
    bool IsDirty() const { return m_bDirty; }
    // When the redraw is not deferred and the view is dirty: active pages asking for it hear of the
    // view (only with a non-empty viewport); the view is clean afterwards either way.
    void UpdatePagesIfDirty();
    // 0 draws everything, 1 skips the scene pass, 2 or more only restores the stored frame; the
    // host view is asked to redraw.
    void SetFrameReuseLevel(std::int32_t level);
    std::int32_t GetFrameReuseLevel() const { return m_nFrameReuseLevel; }

    // ---- Progressive point clouds (set by the add-in's restart) ----
    void SetCoarseCloudFrame(bool coarse) { m_bCoarseCloudFrame = coarse ? 1 : 0; }
    bool IsCoarseCloudFrame() const { return m_bCoarseCloudFrame != 0; }
    // Levels still to draw one per frame; -1 when every frame draws all of them.
    void SetCloudLevelsLeft(std::int32_t levels) { m_nCloudLevelsLeft = levels; }
    std::int32_t GetCloudLevelsLeft() const { return m_nCloudLevelsLeft; }

    // The host's section planes the view clips with.
    static constexpr int kMaxSectionPlanes = 3;
    // Enables GL_CLIP_PLANE0 upwards for the host's section planes with a usable normal.
    void SetupSectionClipPlanes();
    // The equations (a, b, c, d: world points with a x + b y + c z + d < 0 are clipped away) of
    // the section planes with a usable normal; their count.
    int ReadSectionPlanes(double equations[kMaxSectionPlanes][4]) const;

    // ---- Picking a scan ----
    // Selects, as the host's only selected item, the feature of the front-most shown mesh whose
    // visible, not clipped-away triangle lies under pixel (x, y); nothing while the host is busy,
    // without scene objects, without a hit or without a feature. The flags are not used.
    void PickTriangle(std::int32_t x, std::int32_t y, long flags);
    // How many clip planes the section planes took (the clipping box takes the ones after).
    int GetSectionClipPlaneCount() const;

    // The scene-object draw routines the passes call; tests put spies in.
    stViewDrawRoutines& DrawRoutines() { return m_DrawRoutines; }

    IModelView* GetHostView() const { return m_iModelView; }
    IZDAddinServices* GetAddin() const { return m_pAddin; }
    IZDDocument* GetDocument() const { return m_pDocument; }
    CMouseHandler* GetMouseHandler() const { return m_pMouseHandler; }
    const cZDWTransformation& GetTransformation() const { return m_Transformation; }
    cGLRenderer& GetRenderer() { return m_Renderer; }
    bool IsAttached() const { return m_bAttached; }

private:
    void ReadTransformation();
    // Creates the mouse-event object on the host view's mouse and subscribes it; false, with no
    // object kept, when either fails.
    bool AttachMouseHandler();
    bool IsDocumentImporting() const;
    bool IsRedrawDeferred() const;
    // Disables the planes the section set-up enabled that are still on.
    void DisableSectionClipPlanes();
    // Where the frame lives this pass (buffer-region cache or read-back pixels), then store or restore.
    void DecideFrameStore();
    void StoreFrame();
    void RestoreFrame();
    // The parts of the main pass.
    bool DrawPointClouds();
    void DrawMainPassMeshes();
    void DrawMainPassSketches(const std::vector<stSceneObjectLocation>& records);
    // The active pages' 2D overlay, laid over the frame where they painted it.
    void DrawPagesOverlay();

    IZDAddinServices* m_pAddin = nullptr;
    IZDDocument* m_pDocument = nullptr;
    CComPtr<IDispatch> m_iMouse;
    CMouseHandler* m_pMouseHandler = nullptr;
    bool m_bDirty = false;
    RECT m_rcViewport{0, 0, 0, 0};
    cGLBitmapCanvas m_Canvas;
    std::int32_t m_nSavedMatrixMode = 0;
    std::uint8_t m_bClipPlaneOn[5] = {0, 0, 0, 0, 0};
    bool m_bHardwareFrameCache = false;
    cRenderGL m_Renderer;
    stFrameSnapshot m_FrameStore;
    std::int32_t m_nFrameReuseLevel = 0;
    std::uint8_t m_bCoarseCloudFrame = 0;
    std::int32_t m_nCloudLevelsLeft = -1;
    CComPtr<IModelView> m_iModelView;
    cZDWTransformation m_Transformation;
    cGDIPImage* m_pImage = nullptr;
    // BeginGL made the canvas current and EndGL has work to do.
    bool m_bOffscreenStarted = false;
    bool m_bImageValid = false;
    bool m_bAttached = false;
    stViewDrawRoutines m_DrawRoutines;
};
