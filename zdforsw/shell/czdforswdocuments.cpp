// The add-in object's document controllers and the host application events that keep them in
// step with the documents the host opens, and that let active pages take host commands over.
#include <cwctype>
#include <string>

#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/eventsinkversion.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostcomponents.h"
#include "zdforsw/views/cdocview.h"

namespace
{

// Host command identifiers the pages react to.
constexpr long kCommandRefused = 3081;
constexpr long kCommandUndo = 586;
constexpr long kCommandRedo = 587;
constexpr long kCommandDelete = 16;
constexpr long kCommandClosesPages = 859;
constexpr long kCommandSketch = 45;
// What a claimed command answers the host (S_FALSE): do not run it.
constexpr HRESULT kCommandClaimed = 1;

CComPtr<IUnknown> IdentityOf(IUnknown* object)
{
    CComPtr<IUnknown> identity;
    if (object)
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
    return identity;
}

std::wstring Text(BSTR text) { return text ? std::wstring(text) : std::wstring(); }

std::wstring PathNameOf(IModelDoc2* model)
{
    CComBSTR path;
    model->GetPathName(&path);
    return Text(path);
}

bool SameCharacterNoCase(wchar_t a, wchar_t b)
{
    if ((a == L'\\' || a == L'/') && (b == L'\\' || b == L'/'))
        return true;
    return std::towupper(a) == std::towupper(b);
}

// Paths of the host's file system: letters compare without regard to case, both separators alike.
bool SamePath(const std::wstring& a, const std::wstring& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!SameCharacterNoCase(a[i], b[i]))
            return false;
    return true;
}

// The text from the last "." of the path (empty without one), compared without regard to case.
bool HasExtension(const std::wstring& path, const wchar_t* extension)
{
    const std::size_t dot = path.rfind(L'.');
    return dot != std::wstring::npos && SamePath(path.substr(dot), extension);
}

// Calls visit for every open document of the host, first to last; stops when it answers false.
template <typename Visit>
void ForEachOpenDocument(ISldWorks* application, Visit&& visit)
{
    CComPtr<IDispatch> next;
    if (application)
        application->GetFirstDocument(&next);
    while (next)
    {
        CComQIPtr<IModelDoc2> model(next);
        next.Release();
        if (!model || !visit(model.p))
            return;
        model->GetNext(&next);
    }
}

} // namespace

// ---- Document controllers ----

CSwDocument* CZDForSW::FindDocument(IModelDoc2* model) const
{
    const CComPtr<IUnknown> identity = IdentityOf(model);
    const auto found = identity ? m_Documents.find(identity) : m_Documents.end();
    return found != m_Documents.end() ? found->second.controller.p : nullptr;
}

CSwDocument* CZDForSW::FindDocumentOfModel(IDispatch* model) const
{
    CComQIPtr<IModelDoc2> document(model);
    return FindDocument(document);
}

CComPtr<IZDDocumentView> CZDForSW::CreateDocumentView(IModelView* hostView, IZDDocument* document)
{
    CComObject<CDocView>* created = nullptr;
    if (FAILED(CComObject<CDocView>::CreateInstance(&created)))
        return nullptr;
    CComPtr<IZDDocumentView> view(created);
    created->Init(this, hostView, document);
    return view;
}

VARIANT_BOOL CZDForSW::AttachDocument(IModelDoc2* model)
{
    if (!model)
        return VARIANT_FALSE;
    if (FindDocument(model))
        return VARIANT_TRUE;
    const CComPtr<ISldWorks> application = GetSldWorks(this);
    CComPtr<IDispatch> active;
    if (!application || FAILED(application->get_ActiveDoc(&active)) || !active)
        return VARIANT_FALSE;
    CComObject<CSwDocument>* created = nullptr;
    if (FAILED(CComObject<CSwDocument>::CreateInstance(&created)))
        return VARIANT_FALSE;
    const CComPtr<CSwDocument> controller(created);
    controller->AttachModelViews(this, model);
    if (!controller->AttachEventsAndViews())
    {
        // A refused controller must not stay subscribed to a document nobody tracks.
        controller->UnsubscribeEvents();
        return VARIANT_FALSE;
    }
    // A part never saved has nothing stored to read (its first save need not look).
    if (controller->IsPart() && PathNameOf(model).empty())
        controller->SetSceneLoaded();
    const CComPtr<IUnknown> identity = IdentityOf(model);
    m_Documents[identity] = {CComPtr<IModelDoc2>(model), controller};
    // After a reconnection the document keeps what it held, saved or not.
    if (const auto handed = m_HandedOver.find(identity); handed != m_HandedOver.end())
    {
        const std::shared_ptr<stHandedScene> scene = handed->second.scene;
        m_HandedOver.erase(handed);
        if (scene)
            controller->TakeOverScene(*scene);
    }
    return VARIANT_TRUE;
}

VARIANT_BOOL CZDForSW::DetachDocument(IModelDoc2* model)
{
    if (const CComPtr<IUnknown> identity = IdentityOf(model))
        m_Documents.erase(identity);
    return VARIANT_TRUE;
}

HRESULT CZDForSW::AttachAllDocuments()
{
    HRESULT result = S_OK;
    ForEachOpenDocument(GetSldWorks(this), [&](IModelDoc2* model) {
        if (CSwDocument* controller = FindDocument(model))
            controller->AttachActiveViews();
        else if (AttachDocument(model) == VARIANT_FALSE)
            result = E_FAIL;
        return result == S_OK;
    });
    return result;
}

bool CZDForSW::IsModelUsedByOtherDocument(IModelDoc2* model) const
{
    const CComPtr<IUnknown> identity = IdentityOf(model);
    for (const auto& [key, entry] : m_Documents)
    {
        if (key == identity)
            continue;
        if (CComQIPtr<IDrawingDoc> drawing(entry.model); drawing && IsModelShownInDrawing(model, drawing))
            return true;
        if (CComQIPtr<IAssemblyDoc> assembly(entry.model); assembly)
            if (const CComPtr<IComponent2> root = GetRootComponent(entry.model); IsModelInComponentTree(root, model))
                return true;
    }
    return false;
}

bool CZDForSW::IsModelShownInDrawing(IModelDoc2* model, IDrawingDoc* drawing)
{
    CComPtr<IDispatch> next;
    if (drawing)
        drawing->GetFirstView(&next);
    while (next)
    {
        CComQIPtr<IView> view(next);
        next.Release();
        if (!view)
            return false;
        CComPtr<IDispatch> referenced;
        view->get_ReferencedDocument(&referenced);
        if (IsSameHostObject(referenced, model))
            return true;
        view->GetNextView(&next);
    }
    return false;
}

bool CZDForSW::IsModelInComponentTree(IComponent2* component, IModelDoc2* model)
{
    if (!component)
        return false;
    if (IsSameHostObject(GetComponentModel(component), model))
        return true;
    for (const CComPtr<IComponent2>& child : GetChildComponents(component))
        if (IsModelInComponentTree(child, model))
            return true;
    return false;
}

void CZDForSW::ResetPagesOfDocument(IModelDoc2* model)
{
    for (IZDPage* page : m_MouseListeners)
        if (page && page->MayHoldObjectsOf(model))
            page->ResetDocument();
}

// ---- The application-event subscription ----

VARIANT_BOOL CZDForSW::AttachEventHandlers()
{
    SetEventTypeLibVersion(static_cast<tAppSink&>(*this), static_cast<WORD>(GetHostMajorVersion()));
    const CComPtr<ISldWorks> application = GetSldWorks(this);
    if (!application || FAILED(DispEventAdvise(application)))
        return VARIANT_FALSE;
    const HRESULT attached = AttachAllDocuments();
    // What no open document took over belonged to documents closed while disconnected.
    m_HandedOver.clear();
    ReadScenesOfOpenDocuments();
    return attached == E_FAIL ? VARIANT_FALSE : VARIANT_TRUE;
}

void CZDForSW::ReadScenesOfOpenDocuments()
{
    // Parts first, so that an assembly's extent holds the scans of its parts.
    for (const auto& [key, entry] : m_Documents)
        if (entry.controller->IsPart() && !entry.controller->IsSceneLoaded())
        {
            entry.controller->LoadStorageAndBackup();
            entry.model->GraphicsRedraw2();
        }
    for (const auto& [key, entry] : m_Documents)
        if (entry.controller->IsAssembly())
        {
            entry.controller->SetSceneLoaded();
            entry.controller->HandBoundingBoxToHost();
        }
}

VARIANT_BOOL CZDForSW::DetachEventHandlers()
{
    if (m_dwEventCookie != ATL_SINK_UNCONNECTED)
    {
        const CComPtr<ISldWorks> application = GetSldWorks(this);
        if (!application || FAILED(DispEventUnadvise(application)))
            return VARIANT_FALSE;
    }
    // Every controller goes, also a part that another document shows: nothing of the add-in may
    // stay subscribed to the host once it has disconnected.
    VARIANT_BOOL result = VARIANT_TRUE;
    while (!m_Documents.empty())
    {
        const auto first = m_Documents.begin();
        const CComPtr<CSwDocument> controller = first->second.controller;
        IUnknown* key = first->first;
        // The scene goes first, saved or not: the controller that takes the document over at the
        // next connection starts from it.
        m_HandedOver[key] = {first->second.model, std::make_shared<stHandedScene>(controller->HandOverScene())};
        result = controller->DetachViews(true) ? VARIANT_TRUE : VARIANT_FALSE;
        if (!m_Documents.empty() && m_Documents.begin()->first == key)
        {
            controller->UnsubscribeEvents();
            m_Documents.erase(m_Documents.begin());
        }
    }
    return result;
}

// ---- Application events ----

HRESULT CZDForSW::OnDocumentLoadedByTitle(BSTR title, BSTR)
{
    const std::wstring wanted = Text(title);
    HRESULT result = S_OK;
    ForEachOpenDocument(GetSldWorks(this), [&](IModelDoc2* model) {
        CComBSTR documentTitle;
        model->GetTitle(&documentTitle);
        if (Text(documentTitle) == wanted && AttachDocument(model) == VARIANT_FALSE)
            result = E_FAIL;
        return result == S_OK;
    });
    return result;
}

HRESULT CZDForSW::OnDocumentLoadedByPath(BSTR, BSTR path)
{
    const std::wstring loaded = Text(path);
    if (!HasExtension(loaded, L".SLDASM") && !HasExtension(loaded, L".SLDPRT"))
        return S_OK;
    for (const auto& [key, entry] : m_Documents)
    {
        if (!SamePath(PathNameOf(entry.model), loaded))
            continue;
        CSwDocument* controller = entry.controller;
        long type = swDocNONE;
        entry.model->GetType(&type);
        if (type == swDocASSEMBLY)
        {
            if (const CComPtr<IComponent2> root = GetRootComponent(entry.model))
                controller->AttachComponents(root);
            // The assembly's parts have read their data; its own storage read is not needed.
            controller->SetSceneLoaded();
            // Their scans are drawn at once: the host's extent holds them before any assembly event.
            controller->HandBoundingBoxToHost();
        }
        else if (type == swDocPART && !controller->IsSceneLoaded() && IsModelUsedByOtherDocument(entry.model))
            controller->LoadStorageAndBackup();
        break;
    }
    return S_OK;
}

HRESULT CZDForSW::OnNewDocument(IDispatch*, long, BSTR) { return AttachAllDocuments(); }

HRESULT CZDForSW::OnFileOpened(BSTR path)
{
    const HRESULT result = AttachAllDocuments();
    const std::wstring opened = Text(path);
    ForEachOpenDocument(GetSldWorks(this), [&](IModelDoc2* model) {
        const std::wstring modelPath = PathNameOf(model);
        CSwDocument* controller = FindDocument(model);
        if (controller && SamePath(modelPath, opened) && HasExtension(modelPath, L".SLDPRT") &&
            controller->LoadBackup(modelPath))
            model->GraphicsRedraw2();
        return true;
    });
    return result;
}

HRESULT CZDForSW::OnCloseActivePages(BSTR)
{
    for (IZDPage* page : m_MouseListeners)
        if (page && page->IsActive())
            page->ClosePage();
    return S_OK;
}

HRESULT CZDForSW::OnActiveDocumentChanged()
{
    // A page may close while it hears it.
    const std::vector<IZDPage*> pages = m_MouseListeners;
    for (IZDPage* page : pages)
        if (page && page->IsActive())
            page->ActiveDocumentChanged();
    return S_OK;
}

stClosedPages CZDForSW::CancelActivePages()
{
    stClosedPages closed;
    // A page may close others while it closes.
    const std::vector<IZDPage*> pages = m_MouseListeners;
    for (IZDPage* page : pages)
        if (page && page->IsActive())
            if (IPropertyManagerPage2* hostPage = page->GetHostPage())
            {
                const bool keeps = page->KeepsEditsWithoutOK();
                // Asked before the close, which ends what the page knows of its edits.
                const bool kept = keeps && page->MadeKeptEdits();
                // A page that answers the first close by dropping a lasso still being drawn closes
                // on the second.
                if (hostPage->Close(VARIANT_FALSE) == S_OK || hostPage->Close(VARIANT_FALSE) == S_OK)
                {
                    closed.kept = closed.kept || kept;
                    closed.dropped = closed.dropped || !keeps;
                }
            }
    return closed;
}

HRESULT CZDForSW::OnCommandPreNotify(long command, long)
{
    HRESULT result = S_OK;
    // Each step walks the pages once, front to back; a page may close while it is walked.
    const auto forActivePages = [this](auto&& act) {
        const std::vector<IZDPage*> pages = m_MouseListeners;
        for (IZDPage* page : pages)
            if (page && page->IsActive())
                act(page);
    };
    const auto claims = [&](auto&& ask) {
        forActivePages([&](IZDPage* page) {
            if (ask(page))
                result = kCommandClaimed;
        });
    };
    claims([&](IZDPage* page) { return page->OnHostCommand(command); });
    switch (command)
    {
    case kCommandRefused:
        claims([](IZDPage*) { return true; });
        break;
    case kCommandUndo:
        claims([](IZDPage* page) { return page->Undo(); });
        break;
    case kCommandRedo:
        claims([](IZDPage* page) { return page->Redo(); });
        break;
    case kCommandDelete:
        claims([](IZDPage* page) { return page->DeleteSelected(); });
        break;
    case kCommandClosesPages:
        forActivePages([](IZDPage* page) { page->ClosePage(); });
        break;
    case kCommandSketch:
        forActivePages([](IZDPage* page) { page->ClosePage(); });
        // A sketch starts on a clear view: the scans hide and the host runs its command.
        if (theApp.m_HideMeshesWhenSketching)
        {
            OnHideAllMeshes();
            result = S_OK;
        }
        break;
    default:
        break;
    }
    return result;
}
