#pragma once
// The view object: one per model view of a document, created by the document controller. It
// anchors the add-in's drawing and picking inside one host view and keeps the view's
// transformation as the host reports it.
//
// The controller owns one reference on it while it is in the controller's view map; Detach takes
// it out of that map. While attached it sinks the host view's events and owns the view's
// mouse-event object.

#include <cstdint>

#include "platform/host/events/hostevents.h"
#include "platform/host/views/imodelview.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/shell/tzdcomclass.h"

class CMouseHandler;
class CSwDocument;
class CZDForSW;

class CDocView : public tZDComClass<CDocView, IDocView, &CLSID_DocView, 107>,
                 public IDispEventImpl<4, CDocView, &DIID_DModelViewEvents, &LIBID_SldWorks, 14, 0>
{
public:
    using tViewSink = IDispEventImpl<4, CDocView, &DIID_DModelViewEvents, &LIBID_SldWorks, 14, 0>;

    BEGIN_SINK_MAP(CDocView)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 6, &CDocView::OnViewEvent6)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 12, &CDocView::IgnoreViewEvent12)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 13, &CDocView::IgnoreViewEvent13)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 11, &CDocView::OnViewEvent11)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 2, &CDocView::OnViewEvent2)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 1, &CDocView::IgnoreViewEvent1)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 8, &CDocView::OnViewEvent8)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 4, &CDocView::OnViewEvent4)
    SINK_ENTRY_EX(4, DIID_DModelViewEvents, 5, &CDocView::OnViewEvent5)
    END_SINK_MAP()

    CDocView();
    ~CDocView() override;

    // ---- Model-view events ----
    // The host view goes: the view object detaches.
    HRESULT OnViewEvent6(long destroyType);
    HRESULT IgnoreViewEvent12() { return S_OK; }
    HRESULT IgnoreViewEvent13() { return S_OK; }
    // The overlay pass: the active pages draw phase 2; the view's mode returns to 0.
    HRESULT OnViewEvent11();
    // Orientation, zoom or size changed: every page gets the new transformation; the view is dirty.
    HRESULT OnViewEvent2();
    HRESULT IgnoreViewEvent1(long) { return S_OK; }
    // The selection pass: the active pages draw phase 0, unless an import runs or the mode is above 0.
    HRESULT OnViewEvent8();
    // After a repaint: the transformation read again, the active pages updated when the view is dirty.
    HRESULT OnViewEvent4();
    // The main draw: the active pages draw phase 1, unless an import runs.
    HRESULT OnViewEvent5();

    // When the view is dirty and an active page asks for it, the active pages hear of the view.
    void UpdatePagesIfDirty();
    bool IsDirty() const { return m_bDirty; }
    long GetMode() const { return m_lMode; }
    void SetMode(long mode) { m_lMode = mode; }
    CMouseHandler* GetMouseHandler() const { return m_pMouseHandler; }

    // Keeps the add-in, the host view (one reference) and the controller, and reads the view's
    // transformation (identity when the host gives none).
    void SetTransformation(CZDForSW* addin, IModelView* hostView, CSwDocument* document);
    // Subscribes to the host view's events and creates the mouse-event object subscribed to the
    // view's mouse; 0 (and nothing made) when there is no host view or it refuses the view
    // subscription. A refused mouse subscription leaves the view without mouse events only.
    long AttachToWindow();
    // Unsubscribes both, leaves the controller's view map and lets the host view go.
    void Detach();

    IModelView* GetHostView() const { return m_iModelView; }
    CZDForSW* GetAddin() const { return m_pAddin; }
    CSwDocument* GetDocument() const { return m_pDocument; }
    const cZDWTransformation& GetTransformation() const { return m_Transformation; }
    bool IsAttached() const { return m_bAttached; }
    // The point-cloud refinement: pending asks the next draw for another pass; the level is the
    // largest display level of the document's point clouds, -1 without any.
    bool IsRefinementPending() const { return m_bRefinementPending != 0; }
    void SetRefinementPending(bool pending) { m_bRefinementPending = pending ? 1 : 0; }
    long GetPointCloudLevel() const { return m_lPointCloudLevel; }
    void SetPointCloudLevel(long level) { m_lPointCloudLevel = level; }

private:
    void ReadTransformation();
    bool IsDocumentImporting() const;

    CZDForSW* m_pAddin = nullptr;
    CSwDocument* m_pDocument = nullptr;
    CComPtr<IModelView> m_iModelView;
    cZDWTransformation m_Transformation;
    bool m_bAttached = false;
    bool m_bDirty = false;
    long m_lMode = 0;
    CMouseHandler* m_pMouseHandler = nullptr;
    std::uint8_t m_bRefinementPending = 0;
    long m_lPointCloudLevel = -1;
};
