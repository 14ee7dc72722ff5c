/*
 * Ties the add-in object to the host's session. FinalConstruct makes what lives as long as the
 * object, the refresh thread and the colour bar; ConnectToSW then takes the host's interfaces,
 * installs the message hook, and adds file types, commands, pages and event handlers.
 * DisconnectFromSW takes these away while the host pointer is still held. The process-wide
 * g_iSldWorks is shared with the free functions, and m_UIThreadId is the switch that lets the
 * refresh thread post.
 */
#include "zdforsw/shell/czdforsw.h"

#include "platform/mfc/modulestate.h"
#include "platform/wgl/wingdi.h"
#include "platform/win32/textconvert.h"
#include "platform/win32/thread.h"
#include "zdforsw/common/crefreshscreenthread.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/alignmesh/cpmpalignmeshpage.h"
#include "zdforsw/pages/aligntocad/cpmpaligntocadpage.h"
#include "zdforsw/pages/autosurface/cpmpautosurfacepage.h"
#include "zdforsw/pages/brushfit/cpmpbrushfitpage.h"
#include "zdforsw/pages/compare/cpmpcomparepage.h"
#include "zdforsw/pages/crosssection/cpmpcreate2dsketchpage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/fitsurface/cpmpfitsurfacepage.h"
#include "zdforsw/pages/handlers/cpmphandlers.h"
#include "zdforsw/pages/meshtools/cpmpdecimatepage.h"
#include "zdforsw/pages/primitives/cpmpprimitivespage.h"
#include "zdforsw/pages/sketch3d/cpmp3dsketchpage.h"
#include "zdforsw/shell/messagehook.h"
#include "zdforsw/swdocument/cswdocument.h"

#include <cstdlib>
#include <string>

namespace
{

// The process-wide host application: filled at connection, emptied at disconnection.
CComPtr<ISldWorks> g_iSldWorks;

struct stFileOpenItem
{
    const wchar_t* method;
    const wchar_t* description;
    const wchar_t* extension;
};
// Walked at connection and again at disconnection, so that removal passes the same texts the items
// were added with.
constexpr stFileOpenItem kFileOpenItems[] = {
    {L"OpenZDNURBS", L"ZYLDOR Nurbs(*.zdnurbs)", L"zdnurbs"},
    {L"OpenE57", L"E57 files for ZYLDOR (*.e57)", L"e57;E57"},
};

// A page as a CComObject with one reference, its handler object bound to it, initialised with the
// add-in; null when it cannot be made.
template <typename Page>
IUnknown* CreatePage(CZDForSW* addin, IZDPage*& part)
{
    CComObject<Page>* page = nullptr;
    part = nullptr;
    if (FAILED(CComObject<Page>::CreateInstance(&page)))
        return nullptr;
    // CreateInstance returns an object with no references. Taking one first keeps a passing AddRef
    // and Release during the binding from destroying the page.
    page->AddRef();
    CreatePageHandler<typename tHandlerOf<Page>::type>(*page);
    page->Show(addin);
    // An uncounted second pointer to the same object; the counted one is the return value, which
    // the caller must release.
    part = page;
    return page->GetUnknown();
}

// The leading decimal integer of the host's revision text (0 when there is none).
long MajorVersionOf(BSTR revision)
{
    const std::wstring wide = revision ? std::wstring(revision) : std::wstring();
    // Room for two bytes per character plus one, which also keeps the buffer non-empty for empty
    // text.
    std::string narrow(wide.size() * 2 + 1, '\0');
    const int length = WideCharToMultiByte(CP_THREAD_ACP, 0, wide.c_str(), static_cast<int>(wide.size()), narrow.data(),
                                           static_cast<int>(narrow.size()), nullptr, nullptr);
    narrow.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    // Parsing stops at the first character that is no digit, so "31.2.0" gives 31.
    return std::strtol(narrow.c_str(), nullptr, 10);
}

} // namespace

CComPtr<ISldWorks> GetSldWorks(IZDAddinServices*) { return g_iSldWorks; }

// Null when there is no host, when the host does not know the add-in, or when the object lacks the
// interface.
CComPtr<IZDForSW> GetZDForSWAddin(CComPtr<ISldWorks> sldWorks)
{
    CComPtr<IZDForSW> addin;
    CComPtr<IDispatch> found;
    if (sldWorks && SUCCEEDED(sldWorks->GetAddInObject(CComBSTR(L"ZDForSW.SwAddin"), &found)) && found)
        found->QueryInterface(IID_IZDForSW, reinterpret_cast<void**>(&addin));
    return addin;
}

// The cast holds only for an object that is this module's own CZDForSW. The local reference ends
// on return, so the result is uncounted and lives only as long as the host keeps the add-in.
IZDAddinServices* FindLoadedAddin(ISldWorks* application)
{
    const CComPtr<IZDForSW> addin = GetZDForSWAddin(CComPtr<ISldWorks>(application));
    return addin ? static_cast<CZDForSW*>(addin.p) : nullptr;
}

CZDForSW::CZDForSW()
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    m_bMouseEventHandled = 0;
}

CZDForSW::~CZDForSW() = default;

HRESULT CZDForSW::FinalConstruct()
{
    m_pRefreshThread = std::make_unique<cRefreshScreenThread>(m_UIThreadId, reinterpret_cast<std::intptr_t>(this));
    m_pRefreshThread->Start();
    m_pColourBar = std::make_unique<cGDIPImage>();
    m_pColourBar->Create(kColourBarWidth, kColourBarHeight, 1, 255, true);
    FillDeviationColourBar();
    return S_OK;
}

// The thread reads m_UIThreadId through a reference into this object, so it must have ended before
// the members go.
void CZDForSW::FinalRelease()
{
    m_pColourBar.reset();
    if (m_pRefreshThread)
        m_pRefreshThread->Stop();
    m_pRefreshThread.reset();
}

// Null also for a page that could not be created, so callers check the result in either case.
IZDPage* CZDForSW::GetPage(std::size_t i) const { return i < m_MouseListeners.size() ? m_MouseListeners[i] : nullptr; }

HRESULT CZDForSW::ConnectToSW(IDispatch* ThisSW, long Cookie, VARIANT_BOOL* IsConnected)
{
    // QueryInterface overwrites the pointer, so an earlier reference has to be given up first or
    // it would leak.
    g_iSldWorks.Release();
    if (ThisSW)
        ThisSW->QueryInterface(IID_ISldWorks, reinterpret_cast<void**>(&g_iSldWorks));
    m_lCookie = Cookie;
    // A host that refuses its application interface gets no calls; the connection still succeeds.
    if (g_iSldWorks)
    {
        g_iSldWorks->GetCommandManager(Cookie, &m_iCmdMgr);
        VARIANT_BOOL ignored = VARIANT_FALSE;
        const auto instance = static_cast<long long>(reinterpret_cast<std::intptr_t>(AfxGetInstanceHandle()));
        g_iSldWorks->SetAddinCallbackInfo2(instance, static_cast<IZDForSW*>(this), Cookie, &ignored);
    }
    m_UIThreadId = GetCurrentThreadId();
    // The hook covers this one thread of the same process, which is why no module handle is
    // needed.
    g_hGetMessageHook = SetWindowsHookExW(WH_GETMESSAGE, GetMessageHookProc, nullptr, m_UIThreadId);
    m_lHostMajorVersion = 0;
    if (g_iSldWorks)
    {
        for (const stFileOpenItem& item : kFileOpenItems)
        {
            VARIANT_BOOL ignored = VARIANT_FALSE;
            g_iSldWorks->AddFileOpenItem3(Cookie, CComBSTR(item.method), CComBSTR(item.description),
                                          CComBSTR(item.extension), CComBSTR(L""), CComBSTR(L""), &ignored);
        }
        CComBSTR revision;
        g_iSldWorks->RevisionNumber(&revision);
        m_lHostMajorVersion = MajorVersionOf(revision);
    }
    // Stays 1.0 if no screen context is available; otherwise 96 pixels per inch is the unit, so
    // 144 gives 1.5.
    m_dDisplayScale = 1.0;
    if (HDC screen = GetDC(nullptr))
    {
        const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        m_dDisplayScale = pixelsPerInch / 96.0;
    }
    AddCommandMgr();
    AddPMPs();
    AttachEventHandlers();
    if (IsConnected)
        *IsConnected = VARIANT_TRUE;
    return S_OK;
}

HRESULT CZDForSW::DisconnectFromSW(VARIANT_BOOL* IsDisconnected)
{
    if (g_hGetMessageHook)
        UnhookWindowsHookEx(g_hGetMessageHook);
    g_hGetMessageHook = nullptr;
    // The refresh thread runs on, but posts nothing to a thread whose hook has gone.
    m_UIThreadId = 0;
    if (g_iSldWorks)
        for (const stFileOpenItem& item : kFileOpenItems)
        {
            VARIANT_BOOL ignored = VARIANT_FALSE;
            g_iSldWorks->RemoveFileOpenItem2(m_lCookie, CComBSTR(item.method), CComBSTR(item.description),
                                             CComBSTR(item.extension), &ignored);
        }
    RemoveCommandMgr();
    RemovePMPs();
    const VARIANT_BOOL detached = DetachEventHandlers();
    // A failed detach is reported only through this flag; the teardown goes on and the method
    // still returns S_OK.
    if (IsDisconnected)
        *IsDisconnected = detached;
    m_iCmdMgr.Release();
    // Comes after the file types are removed, which needs the pointer. From here on GetSldWorks
    // returns null.
    g_iSldWorks.Release();
    return S_OK;
}

// Index i means the same page in m_Pages and in m_MouseListeners. A page that fails leaves null in
// both, so later indexes do not shift.
void CZDForSW::AddPMPs()
{
    IZDPage* parts[kPageCount] = {};
    m_Pages = {CreatePage<CPMPAutoSurfacePage>(this, parts[0]),    CreatePage<CPMPEditModelPage>(this, parts[1]),
               CreatePage<CPMPDecimatePage>(this, parts[2]),       CreatePage<CPMPComparePage>(this, parts[3]),
               CreatePage<CPMPAlignToCADPage>(this, parts[4]),     CreatePage<CPMPFitSurfacePage>(this, parts[5]),
               CreatePage<CPMP3DSketchPage>(this, parts[6]),       CreatePage<CPMPBrushFitPage>(this, parts[7]),
               CreatePage<CPMPAlignMeshPage>(this, parts[8]),      CreatePage<CPMPCreate2DSketchPage>(this, parts[9]),
               CreatePage<CPMPMeshSelectionPage>(this, parts[10]), CreatePage<CPMPPrimitivesPage>(this, parts[11])};
    m_MouseListeners.assign(std::begin(parts), std::end(parts));
}

void CZDForSW::RemovePMPs()
{
    // The list is taken out of the member first, so GetPage already returns null while the pages
    // are being torn down.
    const std::vector<IZDPage*> listeners = std::move(m_MouseListeners);
    m_MouseListeners.clear();
    for (std::size_t i = 0; i < kPageCount; ++i)
    {
        // Must come before the Release below, because the listener pointer holds no reference and
        // that call may destroy the page.
        if (i < listeners.size() && listeners[i])
            listeners[i]->ReleasePage();
        if (m_Pages[i])
            m_Pages[i]->Release();
        // Makes a second call harmless: the list is empty and no page is released twice.
        m_Pages[i] = nullptr;
    }
}
