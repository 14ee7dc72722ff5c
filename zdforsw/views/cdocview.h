#pragma once
// The view object: one per model view of a document, created by the document controller. It
// anchors the add-in's drawing and picking inside one host view and keeps the view's
// transformation as the host reports it.
//
// The controller owns one reference on it while it is in the controller's view map; Detach takes
// it out of that map.

#include "platform/host/views/imodelview.h"
#include "render/view/czdwtransformation.h"
#include "zdforsw/shell/tzdcomclass.h"

class CSwDocument;
class CZDForSW;

class CDocView : public tZDComClass<CDocView, IDocView, &CLSID_DocView, 107>
{
public:
    // Keeps the add-in, the host view (one reference) and the controller, and reads the view's
    // transformation (identity when the host gives none).
    void SetTransformation(CZDForSW* addin, IModelView* hostView, CSwDocument* document);
    // Attaches to the host view; 0 when there is none. The view draws nothing of its own yet, so
    // its window is not asked for.
    long AttachToWindow();
    // Leaves the window and the controller's view map; the host view is let go.
    void Detach();

    IModelView* GetHostView() const { return m_iModelView; }
    CZDForSW* GetAddin() const { return m_pAddin; }
    CSwDocument* GetDocument() const { return m_pDocument; }
    const cZDWTransformation& GetTransformation() const { return m_Transformation; }
    bool IsAttached() const { return m_bAttached; }

private:
    CZDForSW* m_pAddin = nullptr;
    CSwDocument* m_pDocument = nullptr;
    CComPtr<IModelView> m_iModelView;
    cZDWTransformation m_Transformation;
    bool m_bAttached = false;
};
