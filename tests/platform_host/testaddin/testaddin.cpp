// A small add-in for the host's tests, loaded the way the host loads any add-in: registry entry,
// dlopen, DllGetClassObject, ConnectToSW. It registers a command group, a file type and
// application and part event sinks, writes a storage stream when a part is saved and reads it back
// when one is loaded, and has a macro-feature class whose rebuild fails when its "label" says so.
#include "tests/platform_host/testaddin/testaddin.h"

#include "platform/atl/atlcom.h"
#include "platform/com/stream.h"
#include "platform/host/addins/iswaddin.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/commands/icommandmanager.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/documents/imodeldoc.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/pages/ipagecontrols.h"
#include "platform/host/pages/ipropertymanagerpage.h"
#include "platform/win32/registry.h"
#include "tests/platform_host/recordinghandler.h"

#include <atomic>
#include <dlfcn.h>
#include <string>
#include <vector>

namespace
{

// Counts the live objects of this library's COM classes; DllCanUnloadNow refuses to unload while
// it isn't zero.
std::atomic<long> g_Objects{0};
// Counts rebuilds of all test features in the process. Nothing here sets it back, so a test should
// compare with an earlier reading and not with a fixed number.
std::atomic<long> g_Rebuilds{0};

// As a base class it ties the count to construction and destruction, so a new COM class here has
// to derive from it to keep the library loaded. The two global factories are not counted.
struct stCounted
{
    stCounted() { ++g_Objects; }
    ~stCounted() { --g_Objects; }
};

// Has no methods of its own; it gives the document sink an interface to list in its COM map.
struct ITestDocument : IUnknown
{
};
ZYLDOR_DECLARE_IID(ITestDocument, "CB9CF85B-E57F-4AB9-947F-818B067E5EF5");

// CTestDocument needs just the name for its pointer. Its handlers use members of CTestAddIn, so
// their bodies stand after that class.
class CTestAddIn;

// The part events of one document.
class CTestDocument : public CComObjectRootEx<CComSingleThreadModel>,
                      public ITestDocument,
                      public IDispEventImpl<1, CTestDocument, &DIID_DPartDocEvents, &LIBID_SldWorks, 27, 0>,
                      stCounted
{
public:
    BEGIN_COM_MAP(CTestDocument)
    COM_INTERFACE_ENTRY(ITestDocument)
    END_COM_MAP()

    BEGIN_SINK_MAP(CTestDocument)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, DocEvent::SaveToStorageNotify, &CTestDocument::OnSaveToStorage)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, DocEvent::LoadFromStorageNotify, &CTestDocument::OnLoadFromStorage)
    SINK_ENTRY_EX(1, DIID_DPartDocEvents, DocEvent::DestroyNotify, &CTestDocument::OnDestroy)
    END_SINK_MAP()

    virtual HRESULT OnSaveToStorage();
    virtual HRESULT OnLoadFromStorage();
    virtual HRESULT OnDestroy();

    // A counted reference, so the model is still there when the sink has to be unadvised from it.
    CComPtr<IModelDoc2> m_Model;
    // Not counted: the add-in already holds a reference to the sink, and a counted one back would
    // keep both alive for good.
    CTestAddIn* m_Owner = nullptr;
};

// The add-in object is at once the host's entry point, the target of the callbacks named in its
// commands, and the sink of application events. The callbacks go through IDispatch by name. The
// number 0 in IDispEventImpl has to match the first argument of its sink entries, as 1 does in
// CTestDocument, or the events find no handler.
class CTestAddIn : public CComObjectRootEx<CComSingleThreadModel>,
                   public ISwAddin,
                   public IDispEventImpl<0, CTestAddIn, &DIID_DSldWorksEvents, &LIBID_SldWorks, 27, 0>,
                   stCounted
{
public:
    BEGIN_COM_MAP(CTestAddIn)
    COM_INTERFACE_ENTRY(ISwAddin)
    COM_INTERFACE_ENTRY2(IDispatch, ISwAddin)
    END_COM_MAP()

    BEGIN_SINK_MAP(CTestAddIn)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, AppEvent::DocumentLoadNotify, &CTestAddIn::OnDocumentLoad)
    SINK_ENTRY_EX(0, DIID_DSldWorksEvents, AppEvent::FileNewNotify2, &CTestAddIn::OnFileNew)
    END_SINK_MAP()

    // ---- IDispatch: the callbacks, by name ----
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    // There is no type information, so a caller finds the callbacks by name through GetIDsOfNames.
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // Names and calls are both resolved by the table in Callbacks(), so an id given out here is
    // one that Invoke understands.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return GetIDsOfNamesDescribed(Callbacks(), names, count, ids);
    }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argErr) override
    {
        return InvokeDescribed(Callbacks(), this, dispid, flags, params, result, exception, argErr);
    }

    // ---- ISwAddin ----
    HRESULT ConnectToSW(IDispatch* thisSW, long cookie, VARIANT_BOOL* isConnected) override
    {
        // The pointer stays null when the object handed in is not the application. The method then
        // returns S_OK with the flag still false: a refused connection is told by the flag, not by
        // the HRESULT.
        m_App = CComQIPtr<ISldWorks>(thisSW);
        m_Cookie = cookie;
        *isConnected = VARIANT_FALSE;
        if (!m_App)
            return S_OK;
        VARIANT_BOOL ok = VARIANT_FALSE;
        // Gives the host the object on which the callback names used below are looked up. Each
        // name has to be spelled as in Callbacks().
        m_App->SetAddinCallbackInfo2(0, static_cast<ISwAddin*>(this), cookie, &ok);
        CComPtr<ICommandManager> commands;
        m_App->GetCommandManager(cookie, &commands);
        CComPtr<ICommandGroup> group;
        long errors = 0;
        commands->CreateCommandGroup2(5, CComBSTR(L"Test Tools"), CComBSTR(L"Test tools"), CComBSTR(L""), -1,
                                      VARIANT_TRUE, &errors, &group);
        long position = 0;
        // This command has an update callback, which switches it on and off; the commands after it
        // pass an empty name there. `position` is filled by each call and not used.
        group->AddCommandItem2(CComBSTR(L"Insert Feature"), -1, CComBSTR(L"Inserts a feature"),
                               CComBSTR(L"Insert Feature"), 0, CComBSTR(L"OnInsertFeature"),
                               CComBSTR(L"OnUpdateInsertFeature"), 1, swMenuItem | swToolbarItem, &position);
        group->AddCommandItem2(CComBSTR(L"Say Hello"), -1, CComBSTR(L""), CComBSTR(L"Say Hello"), 1,
                               CComBSTR(L"OnHello"), CComBSTR(L""), 2, swMenuItem, &position);
        group->AddCommandItem2(CComBSTR(L"Test Page"), -1, CComBSTR(L""), CComBSTR(L"Test Page"), 3,
                               CComBSTR(L"OnTestPage"), CComBSTR(L""), 4, swMenuItem, &position);
        // Added last: the test of the `commands` listing expects the four names in this order.
        group->AddCommandItem2(CComBSTR(L"Fail"), -1, CComBSTR(L""), CComBSTR(L"Fail"), 2, CComBSTR(L"OnFail"),
                               CComBSTR(L""), 3, swMenuItem, &position);
        // The group is activated after its items and its menu flag are set.
        group->put_HasMenu(VARIANT_TRUE);
        group->Activate(&ok);
        // The same greeting from every other kind of command.
        CComPtr<IFlyoutGroup> flyout;
        commands->CreateFlyoutGroup(99, CComBSTR(L"Greetings"), CComBSTR(L"Greetings"), CComBSTR(L""), CComBSTR(L""),
                                    CComBSTR(L""), CComBSTR(L""), CComBSTR(L""), CComBSTR(L"OnHello"), CComBSTR(L""),
                                    &flyout);
        flyout->AddCommandItem(CComBSTR(L"Flyout Hello"), CComBSTR(L""), 0, CComBSTR(L"OnHello"), CComBSTR(L""),
                               &position);
        long toolbar = 0;
        m_App->AddToolbar5(cookie, CComBSTR(L"Test"), CComBSTR(L"small.bmp"), CComBSTR(L"large.bmp"), 0, 6, &toolbar);
        // The number AddToolbar5 returned ties the command to its toolbar, so the toolbar has to
        // be added first.
        m_App->AddToolbarCommand2(cookie, toolbar, 0, CComBSTR(L"OnHello"), CComBSTR(L""), CComBSTR(L"Toolbar Hello"),
                                  CComBSTR(L""), &ok);
        m_App->AddMenuPopupItem3(swDocPART, cookie, swSelBODYFEATURES, CComBSTR(L"Test@Popup Hello"),
                                 CComBSTR(L"OnHello"), CComBSTR(L""), CComBSTR(L""), CComBSTR(L""), &ok);
        // Ties files named *.tscan to the OpenScan callback, which receives the path as its
        // argument.
        m_App->AddFileOpenItem3(cookie, CComBSTR(L"OpenScan"), CComBSTR(L"Test scans"), CComBSTR(L"*.tscan"),
                                CComBSTR(L""), CComBSTR(L""), &ok);
        // A page that can't be made does not stop the connection; m_Page stays null and the Test
        // Page command then fails.
        MakePage();
        // The events come last, and the flag turns true only after this succeeds.
        if (FAILED(DispEventAdvise(m_App)))
            return S_OK;
        *isConnected = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT DisconnectFromSW(VARIANT_BOOL* isDisconnected) override
    {
        // The page is closed while the add-in still holds it and its handler; both are released
        // after that.
        if (m_Page)
            m_Page->Close(VARIANT_FALSE);
        m_Page.Release();
        m_Handler.Release();
        if (m_App)
            DispEventUnadvise(m_App);
        // The vector holds plain pointers, so clearing it releases nothing. Each sink is first
        // unadvised from the model it still holds, then gives back the reference Attach took.
        for (CComObject<CTestDocument>* document : m_Documents)
        {
            document->DispEventUnadvise(document->m_Model);
            document->Release();
        }
        m_Documents.clear();
        // The application goes last, as unadvising the event sink above needs it.
        m_App.Release();
        *isDisconnected = VARIANT_TRUE;
        return S_OK;
    }

    // ---- Application events ----
    virtual HRESULT OnDocumentLoad(BSTR title, BSTR)
    {
        // The event brings a title and no document, so the open documents are walked to find it.
        // Documents sharing the title would all go to Attach, which passes over those it already
        // has and those that aren't parts.
        CComPtr<IDispatch> document;
        for (m_App->GetFirstDocument(&document); document;)
        {
            CComQIPtr<IModelDoc2> model(document);
            CComBSTR each;
            model->GetTitle(&each);
            if (TextOf(each) == TextOf(title))
                Attach(model);
            // A pointer of its own takes the next document. The assignment after it releases the
            // current one, and a null next ends the loop.
            CComPtr<IDispatch> next;
            model->GetNext(&next);
            document = next;
        }
        return S_OK;
    }
    virtual HRESULT OnFileNew(IDispatch* document, long, BSTR)
    {
        // Here the event hands over the document itself, so no search by title is needed.
        Attach(CComQIPtr<IModelDoc2>(document));
        return S_OK;
    }

    // ---- Callbacks ----
    HRESULT OnInsertFeature()
    {
        CComPtr<IDispatch> active;
        m_App->get_ActiveDoc(&active);
        CComQIPtr<IModelDoc2> model(active);
        CComPtr<IDispatch> manager;
        model->get_FeatureManager(&manager);
        CComQIPtr<IFeatureManager> features(manager);
        // Names, types and values are parallel arrays: entry 1 is `label`, a string holding
        // m_NextLabel. An entry added to one has to be added to all three.
        CComVariant names = Owned(MakeTextArray({L"zdID", L"label"}));
        CComVariant types = Owned(MakeLongArray({swMacroFeatureParamTypeString, swMacroFeatureParamTypeString}));
        CComVariant values = Owned(MakeTextArray({L"{5A01EE25-3844-449B-B7C4-8BD2ABBAC6A2}", m_NextLabel}));
        CComVariant icons =
            Owned(MakeTextArray({L"icon-regular.bmp", L"icon-suppressed.bmp", L"icon-highlighted.bmp"}));
        CComVariant empty;
        CComPtr<IDispatch> feature;
        // The program id leads through the registry to CTestMacroFeature, so the library has to be
        // registered before a feature can be inserted.
        features->InsertMacroFeature3(CComBSTR(L"TestFeature"), CComBSTR(kTestFeatureProgId), empty, names, types,
                                      values, empty, empty, empty, icons, 0, &feature);
        // Success is judged by the feature returned, not by the HRESULT of the call.
        return feature ? S_OK : E_FAIL;
    }
    // Enabled while the active document is a part. With an assembly, or with no document, the
    // query gives null and the command is disabled.
    HRESULT OnUpdateInsertFeature(long* status)
    {
        CComPtr<IDispatch> active;
        m_App->get_ActiveDoc(&active);
        *status = CComQIPtr<IPartDoc>(active) ? swCommandEnabled : swCommandDisabled;
        return S_OK;
    }
    HRESULT OnHello()
    {
        long answer = 0;
        m_App->SendMsgToUser2(CComBSTR(L"Hello from the test add-in"), swMbQuestion, swMbYesNo, &answer);
        // The answer decides the fate of features inserted later: No stores "fail", which makes
        // Regenerate report a failure, and any other answer stores "hello". The label stays until
        // the next greeting.
        m_NextLabel = answer == swMbHitNo ? L"fail" : L"hello";
        return S_OK;
    }
    // Gives the tests a command whose callback fails whatever the state.
    HRESULT OnFail() { return E_FAIL; }
    HRESULT OnTestPage()
    {
        long shown = 0;
        // Three things have to hold: the page exists, the call succeeds and the status it fills in
        // is 0.
        return m_Page && SUCCEEDED(m_Page->Show2(0, &shown)) && shown == 0 ? S_OK : E_FAIL;
    }
    HRESULT OpenScan(BSTR path)
    {
        m_LastImport = TextOf(path);
        return S_OK;
    }
    HRESULT GetCookie(long* cookie)
    {
        *cookie = m_Cookie;
        return S_OK;
    }
    HRESULT GetLastImport(BSTR* path)
    {
        *path = MakeBstr(m_LastImport);
        return S_OK;
    }
    HRESULT GetStorageText(BSTR* text)
    {
        *text = MakeBstr(m_StorageText);
        return S_OK;
    }
    HRESULT GetRebuildCount(long* count)
    {
        *count = g_Rebuilds;
        return S_OK;
    }

    // Called by a document sink when its document is destroyed. The entry is erased first and its
    // reference released after, which may delete the sink. The loop has to end there, since
    // erasing invalidates its iterator.
    void Forget(CComObject<CTestDocument>* document)
    {
        for (auto at = m_Documents.begin(); at != m_Documents.end(); ++at)
            if (*at == document)
            {
                m_Documents.erase(at);
                document->Release();
                return;
            }
    }

    // The text read last, from whichever part was loaded last. Public, as is the counter below,
    // because the document sinks write to them.
    std::wstring m_StorageText;
    // Counts saves over all parts of this add-in object and so numbers the stored texts.
    long m_Saves = 0;

private:
    // Built once, on the first call, and shared by all add-in objects. The numbers are dispatch
    // ids and not positions, as OnTestPage with 10 between 4 and 5 shows; a new callback needs an
    // unused one. The names in braces are those of the parameters.
    static const cInterfaceDescription& Callbacks()
    {
        static const cInterfaceDescription description = [] {
            cInterfaceDescription d(GuidFromText("CB9CF85B-E57F-4AB9-947F-818B067E5EF6"), L"ITestAddIn");
            d.Method(1, L"OnInsertFeature", &CTestAddIn::OnInsertFeature)
                .Method(2, L"OnUpdateInsertFeature", &CTestAddIn::OnUpdateInsertFeature, {{L"status"}})
                .Method(3, L"OnHello", &CTestAddIn::OnHello)
                .Method(4, L"OnFail", &CTestAddIn::OnFail)
                .Method(10, L"OnTestPage", &CTestAddIn::OnTestPage)
                .Method(5, L"OpenScan", &CTestAddIn::OpenScan, {{L"path"}})
                .Method(6, L"GetCookie", &CTestAddIn::GetCookie, {{L"cookie"}})
                .Method(7, L"GetLastImport", &CTestAddIn::GetLastImport, {{L"path"}})
                .Method(8, L"GetStorageText", &CTestAddIn::GetStorageText, {{L"text"}})
                .Method(9, L"GetRebuildCount", &CTestAddIn::GetRebuildCount, {{L"count"}});
            return d;
        }();
        return description;
    }

    // One page made at connection and shown by its command, as the add-in's pages are: a number
    // box, a check box and a button; the page refuses Escape.
    void MakePage()
    {
        // The handler is made and given its refusal before the page is created with it.
        m_Handler = new cRecordingHandler;
        m_Handler->m_RefusedReasons = {swPropertyManagerPageClose_UserEscape};
        CComPtr<IDispatch> page, group, control;
        long errors = 0;
        m_App->CreatePropertyManagerPage(CComBSTR(L"Test Page"), swPropertyManagerOptions_OkayButton, m_Handler,
                                         &errors, &page);
        m_Page = CComQIPtr<IPropertyManagerPage2>(page);
        // Without a page there is nothing to put controls on, and m_Page stays null.
        if (!m_Page)
            return;
        m_Page->AddGroupBox(1, CComBSTR(L"Settings"), swGroupBoxOptions_Visible | swGroupBoxOptions_Expanded, &group);
        CComQIPtr<IPropertyManagerPageGroup> settings(group);
        settings->AddControl2(8, swControlType_Numberbox, CComBSTR(L"Size"), 1, 3, CComBSTR(L""), &control);
        // The pointer is emptied before its address is passed again; the next call would otherwise
        // overwrite a reference that was never released.
        control.Release();
        settings->AddControl2(2, swControlType_Checkbox, CComBSTR(L"Keep"), 1, 3, CComBSTR(L""), &control);
        control.Release();
        settings->AddControl2(3, swControlType_Button, CComBSTR(L"Apply"), 1, 3, CComBSTR(L""), &control);
    }

    // Both the new-file and the load event end here. Null models and documents other than parts
    // are passed over, and a part gets one sink however often it is announced.
    void Attach(IModelDoc2* model)
    {
        if (!model || !CComQIPtr<IPartDoc>(model))
            return;
        // Compared by COM identity, since two interface pointers to one object may differ in
        // value.
        for (CComObject<CTestDocument>* document : m_Documents)
            if (document->m_Model.IsEqualObject(model))
                return;
        CComObject<CTestDocument>* document = nullptr;
        CComObject<CTestDocument>::CreateInstance(&document);
        // CreateInstance returns an object with a count of zero. This reference is the one the
        // vector stands for, and either Forget or DisconnectFromSW gives it back.
        document->AddRef();
        // Model and owner are set before advising, because the handlers use both as soon as an
        // event arrives.
        document->m_Model = model;
        document->m_Owner = this;
        // A sink that couldn't be connected drops its one reference, which deletes it, and never
        // enters the list.
        if (FAILED(document->DispEventAdvise(model)))
        {
            document->Release();
            return;
        }
        m_Documents.push_back(document);
    }

    CComPtr<ISldWorks> m_App;
    long m_Cookie = 0;
    std::wstring m_LastImport;
    // The label of the next inserted feature. A first feature rebuilds well unless a greeting was
    // answered No before it.
    std::wstring m_NextLabel = L"hello";
    CComPtr<cRecordingHandler> m_Handler;
    CComPtr<IPropertyManagerPage2> m_Page;
    // Plain pointers, each standing for one counted reference. Whoever removes an entry has to
    // release it.
    std::vector<CComObject<CTestDocument>*> m_Documents;
};

HRESULT CTestDocument::OnSaveToStorage()
{
    // The stream is borrowed from the model by name and has to be given back under the same name
    // once the text is written.
    CComPtr<IUnknown> unknown;
    if (FAILED(m_Model->IGet3rdPartyStorage(CComBSTR(kTestStream), VARIANT_TRUE, &unknown)))
        return E_FAIL;
    CComQIPtr<IStream> stream(unknown);
    // The counter rises before it is used, so the first save writes a text ending in 1, 26 bytes
    // long.
    const std::string text = "saved by the test add-in " + std::to_string(++m_Owner->m_Saves);
    ULONG written = 0;
    // Written as single bytes without a terminating zero; the reader relies on the length alone.
    stream->Write(text.data(), static_cast<ULONG>(text.size()), &written);
    VARIANT_BOOL released = VARIANT_FALSE;
    m_Model->IRelease3rdPartyStorage(CComBSTR(kTestStream), &released);
    return S_OK;
}

HRESULT CTestDocument::OnLoadFromStorage()
{
    // A part saved without this add-in has no such stream. That is not an error, and m_StorageText
    // keeps its former value.
    CComPtr<IUnknown> unknown;
    if (FAILED(m_Model->IGet3rdPartyStorage(CComBSTR(kTestStream), VARIANT_FALSE, &unknown)) || !unknown)
        return S_OK;
    CComQIPtr<IStream> stream(unknown);
    char buffer[256] = {};
    ULONG read = 0;
    stream->Read(buffer, sizeof buffer, &read);
    // Takes as many characters as were read, up to 256, and widens each byte by itself, which is
    // enough for the plain ASCII text written on saving.
    m_Owner->m_StorageText = std::wstring(buffer, buffer + read);
    VARIANT_BOOL released = VARIANT_FALSE;
    m_Model->IRelease3rdPartyStorage(CComBSTR(kTestStream), &released);
    return S_OK;
}

HRESULT CTestDocument::OnDestroy()
{
    // The sink lets go of itself from inside the event.
    DispEventUnadvise(m_Model);
    // Forget releases the list's reference and may delete this object, so no member is touched
    // after it. The cast holds because Attach creates sinks only as CComObject<CTestDocument>.
    m_Owner->Forget(static_cast<CComObject<CTestDocument>*>(this));
    return S_OK;
}

// Keeps no state of its own: what a rebuild does is read from the feature's definition each time.
class CTestMacroFeature : public CComObjectRootEx<CComSingleThreadModel>, public ISwComFeature, stCounted
{
public:
    BEGIN_COM_MAP(CTestMacroFeature)
    COM_INTERFACE_ENTRY(ISwComFeature)
    COM_INTERFACE_ENTRY2(IDispatch, ISwComFeature)
    END_COM_MAP()

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    // No names are offered through IDispatch; the work is done through the ISwComFeature methods
    // below.
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT Edit(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override
    {
        VariantInit(retval);
        retval->vt = VT_BOOL;
        retval->boolVal = VARIANT_TRUE;
        return S_OK;
    }
    HRESULT Regenerate(IDispatch*, IDispatch*, IDispatch* feature, VARIANT* retval) override
    {
        // Counted before anything else, so rebuilds that report a failure are included.
        ++g_Rebuilds;
        // A missing feature or definition leaves the label empty, and an empty label counts as a
        // good rebuild.
        CComQIPtr<IFeature> queried(feature);
        CComPtr<IDispatch> definition;
        if (queried)
            queried->GetDefinition(&definition);
        CComQIPtr<IMacroFeatureData> data(definition);
        CComBSTR label;
        if (data)
            data->GetStringByName(CComBSTR(L"label"), &label);
        VariantInit(retval);
        // The outcome travels in the VARIANT: true for a good rebuild, a string with the reason
        // for a failed one. The HRESULT is S_OK in both cases.
        if (TextOf(label) == L"fail")
        {
            retval->vt = VT_BSTR;
            // The string passes to the caller together with the VARIANT, and clearing that frees
            // it.
            retval->bstrVal = SysAllocString(L"the label asks for a failure");
        }
        else
        {
            retval->vt = VT_BOOL;
            retval->boolVal = VARIANT_TRUE;
        }
        return S_OK;
    }
    HRESULT Security(IDispatch*, IDispatch*, IDispatch*, VARIANT* retval) override
    {
        VariantInit(retval);
        retval->vt = VT_I4;
        retval->lVal = 0;
        return S_OK;
    }
};

// Used for global objects only, so the reference counts are constants and Release never deletes.
template <typename Object>
class cFactory final : public IClassFactory
{
public:
    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        // The comma expression first sets the pointer to null and then returns the error code.
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return *out = nullptr, E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override
    {
        // CComObject supplies the IUnknown methods that the class itself leaves open, so the class
        // is never created directly.
        return CreateComObject<CComObject<Object>>(outer, riid, out);
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
};

cFactory<CTestAddIn> g_AddInFactory;
cFactory<CTestMacroFeature> g_FeatureFactory;

std::wstring ClsidText(REFCLSID clsid)
{
    // A class id in braces has 38 characters and needs a terminating zero, so 40 are enough.
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return text;
}

// A null name writes the key's default value. An existing key is opened and its value overwritten,
// so registering twice does no harm.
bool SetText(HKEY root, const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    // The size is in bytes and includes the terminating zero: with a wchar_t of 4 bytes, "abc"
    // takes (3 + 1) * 4 = 16.
    const LSTATUS status = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
    return status == ERROR_SUCCESS;
}

// Writes both steps of the way from a program id to the library: the program id's key gives the
// class id, and the class id's key gives the path. The second is skipped if the first fails.
bool RegisterClass(REFCLSID clsid, const wchar_t* progId, const std::wstring& path)
{
    const std::wstring text = ClsidText(clsid);
    return SetText(HKEY_CLASSES_ROOT, L"CLSID\\" + text + L"\\InprocServer32", nullptr, path) &&
           SetText(HKEY_CLASSES_ROOT, std::wstring(progId) + L"\\CLSID", nullptr, text);
}

} // namespace

// The host's way in: it picks the factory by class id, and the factory creates the object. An
// unknown id sets the result to null.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    if (clsid == CLSID_TestAddIn)
        return g_AddInFactory.QueryInterface(iid, out);
    if (clsid == CLSID_TestMacroFeature)
        return g_FeatureFactory.QueryInterface(iid, out);
    *out = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
}

extern "C" HRESULT DllCanUnloadNow() { return g_Objects == 0 ? S_OK : S_FALSE; }

extern "C" HRESULT DllRegisterServer()
{
    Dl_info info{};
    // Looks up the library by the address of one of its own functions, so the path registered is
    // that of the file actually loaded.
    if (!::dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) || !info.dli_fname)
        return E_FAIL;
    const std::string native = info.dli_fname;
    const std::wstring path(native.begin(), native.end());
    const std::wstring addInKey = std::wstring(L"SOFTWARE\\SolidWorks\\AddIns\\") + ClsidText(CLSID_TestAddIn);
    HKEY handle = nullptr;
    // The conditions run in order and stop at the first failure, so the add-in's key is made only
    // after both classes are registered, and `handle` is open whenever the code goes on.
    if (!RegisterClass(CLSID_TestAddIn, kTestAddInProgId, path) ||
        !RegisterClass(CLSID_TestMacroFeature, kTestFeatureProgId, path) ||
        RegCreateKeyExW(HKEY_LOCAL_MACHINE, addInKey.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
            ERROR_SUCCESS)
        return SELFREG_E_CLASS;
    const DWORD zero = 0;
    // Written directly because the default value here is a DWORD, while SetText writes strings.
    RegSetValueExW(handle, nullptr, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&zero), sizeof zero);
    RegCloseKey(handle);
    SetText(HKEY_LOCAL_MACHINE, addInKey, L"Title", L"Test add-in");
    SetText(HKEY_LOCAL_MACHINE, addInKey, L"Description", L"The host's test add-in");
    return S_OK;
}
