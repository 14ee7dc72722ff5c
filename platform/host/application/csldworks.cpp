/*
 * Runs the application object: it creates, loads, activates and closes documents, passes clicks
 * and file types to the callbacks of add-ins, and answers the COM calls add-ins make. Most COM
 * methods are thin wrappers that convert BSTR and VARIANT arguments and then use the host-side
 * methods or the member services. m_Documents owns the documents while m_Active is a plain pointer
 * into that list, so the two have to change together. Firing an event or calling an add-in can
 * re-enter this object and close documents or alter menus, which is why the code takes extra
 * references and copies before such calls. An add-in is known by its cookie, and its commands work
 * only once it has handed over a callback object.
 */
#include "platform/host/application/csldworks.h"

#include "platform/host/addins/invokebyname.h"
#include "platform/host/application/cframe.h"
#include "platform/host/application/cuserprogressbar.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/math/cmathutility.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/files.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <set>

namespace
{

std::wstring Lower(std::wstring text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](wchar_t c) { return std::towlower(static_cast<wint_t>(c)); });
    return text;
}

// Takes what follows the last slash of either kind, so C:\parts/bolt.sldprt gives bolt.sldprt. A
// text without a slash is returned whole, and one that ends in a slash gives an empty name.
std::wstring FileName(const std::wstring& path)
{
    const std::size_t slash = path.find_last_of(L"/\\");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The document type a template or document file stands for by its extension (0: none).
long TypeOfExtension(const std::wstring& path)
{
    const std::wstring lower = Lower(path);
    auto ends = [&](const wchar_t* suffix) {
        const std::wstring s = suffix;
        // The length test has to come first: with a text shorter than the suffix the unsigned
        // subtraction would wrap and compare would throw.
        return lower.size() >= s.size() && lower.compare(lower.size() - s.size(), s.size(), s) == 0;
    };
    if (ends(L".prtdot") || ends(L".sldprt"))
        return swDocPART;
    if (ends(L".asmdot") || ends(L".sldasm"))
        return swDocASSEMBLY;
    if (ends(L".drwdot") || ends(L".slddrw"))
        return swDocDRAWING;
    return swDocNONE;
}

// What a new document from a built-in template holds.
stDocumentContent BuiltInTemplate(long type)
{
    stDocumentContent content;
    content.type = type;
    // A drawing gets one sheet and no planes; the other types share the three reference planes and
    // the origin, in that order.
    if (type == swDocDRAWING)
    {
        content.features.push_back({L"DrSheet", L"Sheet1", false, false, std::nullopt, {}});
        return content;
    }
    for (const wchar_t* plane : {L"Front Plane", L"Top Plane", L"Right Plane"})
        content.features.push_back({L"RefPlane", plane, false, false, std::nullopt, {}});
    content.features.push_back({L"OriginProfileFeature", L"Origin", false, false, std::nullopt, {}});
    return content;
}

bool SameText(const std::wstring& a, const std::wstring& b) { return Lower(a) == Lower(b); }

} // namespace

// Members are built in the order the header declares them, so m_Menus exists before the frame is
// given a reference to it. Moving m_Frame above m_Menus in the class would break that.
cSldWorks::cSldWorks()
    : m_Events({DIID_DSldWorksEvents}, this), m_Frame(new cFrame(m_Menus)), m_MathUtility(new cMathUtility),
      m_ProgressBar(new cUserProgressBar)
{
    AddHostTypeLibraryToProcess();
    m_Events.SetLog(&m_Log);
}

// ---- Documents ----

cModelDoc* cSldWorks::FindDocument(const std::wstring& titleOrPath) const
{
    // The first match in list order wins, by title without regard to case or by path. A document
    // never saved has an empty path and can be found only by its title. The result is a plain
    // pointer, so a caller that fires events afterwards needs its own reference.
    for (const CComPtr<cModelDoc>& document : m_Documents)
        if (SameText(document->Title(), titleOrPath) ||
            (!document->Path().empty() && PathFromWide(document->Path().c_str()) == PathFromWide(titleOrPath.c_str())))
            return document;
    return nullptr;
}

std::wstring cSldWorks::NextTitle(long type)
{
    const wchar_t* stem = type == swDocASSEMBLY ? L"Assem" : type == swDocDRAWING ? L"Draw" : L"Part";
    for (;;)
    {
        // The counter of the type moves on even when the title is taken: with a Part1 already in
        // the list the first call skips to Part2 and leaves 3 for the next. Numbers are not given
        // again after a document closes. The type is used as an index, so it must stay below the
        // four entries of m_NextNumber.
        std::wstring title = stem + std::to_wstring(m_NextNumber[type]++);
        if (!FindDocument(title))
            return title;
    }
}

// Puts the document in the list, whose reference keeps the returned plain pointer valid until
// Close erases the entry.
cModelDoc* cSldWorks::Adopt(CComPtr<cModelDoc> document)
{
    m_Documents.push_back(document);
    return document;
}

cModelDoc* cSldWorks::NewDocument(const std::wstring& templateName, std::string& error)
{
    const std::wstring chosen = templateName.empty() ? m_Preferences.String(swDefaultTemplatePart) : templateName;
    const long type = TypeOfExtension(chosen);
    if (type == swDocNONE)
    {
        error = "not a template: " + WideToUtf8(chosen);
        return nullptr;
    }
    stDocumentContent content;
    const std::wstring name = FileName(chosen);
    // Built-in templates are recognised by file name alone, whatever folder the path gives, and no
    // file is read for them.
    if (SameText(name, kPartTemplate) || SameText(name, kAssemblyTemplate) || SameText(name, kDrawingTemplate))
        content = BuiltInTemplate(type);
    else
    {
        std::optional<stDocumentContent> read = ReadDocumentFile(PathFromWide(chosen.c_str()).string(), error);
        if (!read)
        {
            error = WideToUtf8(chosen) + ": " + error;
            return nullptr;
        }
        content = std::move(*read);
        // The extension of the template decides the type, over whatever the file says. Load is
        // stricter and refuses a file whose two types differ.
        content.type = type;
    }
    // The title is drawn before the content is loaded, so a template that fails to load still uses
    // up a number.
    CComPtr<cModelDoc> document(new cModelDoc(this, type, NextTitle(type)));
    if (!document->LoadContent(content, L"", error))
        return nullptr;
    cModelDoc* adopted = Adopt(document);
    // Set before the events, so that a sink asking for the active document during FileNewNotify2
    // already gets the new one.
    m_Active = adopted;
    m_Log.Record(L"NewDocument(" + chosen + L") " + adopted->Title());
    // A sink may close the document during either event, which drops the list's reference. This
    // one keeps the object alive for the Closed test at the end, which then turns the result into
    // null.
    CComPtr<cModelDoc> keep(adopted);
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::FileNewNotify2,
                  {EventObject(adopted->AsModelDoc()), EventLong(type), EventText(chosen)});
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::ActiveDocChangeNotify);
    return adopted->Closed() ? nullptr : adopted;
}

// Reads a document and, by calling itself, the components below it. Documents already in the list
// are returned as they are and not added to `loaded`, so a part used twice in an assembly is read
// once. What is read is appended after its components: an assembly of A and B gives A, B,
// assembly.
cModelDoc* cSldWorks::Load(const std::wstring& path, std::string& error, std::vector<cModelDoc*>& loaded)
{
    if (cModelDoc* open = FindDocument(path))
        return open;
    const std::filesystem::path native = PathFromWide(path.c_str());
    std::optional<stDocumentContent> content = ReadDocumentFile(native.string(), error);
    if (!content)
    {
        error = native.string() + ": " + error;
        return nullptr;
    }
    // An assembly that holds itself, directly or through others, would load for ever.
    if (m_LoadDepth >= kMaximumAssemblyDepth)
    {
        error = native.string() + ": components nest too deeply, or an assembly holds itself";
        return nullptr;
    }
    // Lowers the depth on each way out, failures and exceptions included; a count left raised
    // would use up the limit for later loads. The depth is what stops a cycle, because an assembly
    // enters the list only after its components and FindDocument cannot see it while they load.
    // With a limit of 32 the outermost call sees 0 and the 33rd nested one sees 32 and is refused.
    struct stDepth
    {
        unsigned& depth;
        ~stDepth() { --depth; }
    } depth{++m_LoadDepth};
    const long type = TypeOfExtension(path);
    if (type != content->type)
    {
        error = native.string() + ": the file's extension does not match the document it holds";
        return nullptr;
    }
    // Components first: an assembly is complete only with its documents. A component path that is
    // gone is looked for beside the assembly (the folder may have moved).
    std::vector<cModelDoc*> models;
    for (const stComponentRecord& component : content->components)
    {
        std::filesystem::path where = PathFromWide(component.path.c_str());
        // If an assembly now in D:\new names C:\old\bolt.sldprt and that file is gone,
        // D:\new\bolt.sldprt is tried instead. That second path is not tested here; the nested
        // Load reports it if it cannot be read.
        if (!std::filesystem::exists(where))
            where = native.parent_path() / where.filename();
        cModelDoc* model = Load(where.wstring(), error, loaded);
        if (!model)
            return nullptr;
        // A component that fails ends the whole load, so models[i] belongs to components[i]
        // throughout; the placement loop below relies on this.
        models.push_back(model);
    }
    CComPtr<cModelDoc> document(new cModelDoc(this, type, FileName(path)));
    // The document is given an absolute path, so that it does not change its meaning with the
    // current directory.
    const std::wstring absolute = std::filesystem::absolute(native).wstring();
    if (!document->LoadContent(*content, absolute, error))
    {
        error = native.string() + ": " + error;
        return nullptr;
    }
    for (std::size_t i = 0; i < models.size(); ++i)
    {
        const stComponentRecord& record = content->components[i];
        stMathTransform placement;
        placement.data = record.transform;
        cComponent* component = document->AddComponent(*models[i], placement, record.name);
        component->SetHidden(record.hidden);
        component->SetSuppressed(record.suppressed);
    }
    cModelDoc* adopted = Adopt(document);
    loaded.push_back(adopted);
    return adopted;
}

// The caller must hold a reference to the document, since a sink may close it during the first two
// events.
void cSldWorks::FireLoaded(cModelDoc& document)
{
    // Title and path are copied up front so that both application events carry the same texts,
    // even if a sink closes the document in between.
    const std::wstring title = document.Title();
    const std::wstring path = document.Path();
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::DocumentLoadNotify, {EventText(title), EventText(path)});
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::DocumentLoadNotify2, {EventText(title), EventText(path)});
    if (!document.Closed())
        document.Fire(DocEvent::LoadFromStorageNotify);
}

cModelDoc* cSldWorks::Open(const std::wstring& path, std::string& error)
{
    // A document that is already open is only made active: no open or load events are fired, and
    // ActiveDocChangeNotify only if another one was active.
    if (cModelDoc* open = FindDocument(path))
    {
        Activate(*open);
        return open;
    }
    // Keeps the application itself alive in case a sink gives up the last outside reference during
    // the events.
    CComPtr<cSldWorks> keep(this);
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::FileOpenPreNotify, {EventText(path)});
    std::vector<cModelDoc*> loaded;
    cModelDoc* document = Load(path, error, loaded);
    if (!document)
        return nullptr;
    m_Active = document;
    m_Log.Record(L"Open(" + path + L") " + document->Title());
    // The plain pointers in `loaded` would dangle if a sink closed one of these documents while
    // the events of the others are still being fired, so all of them are held until the end. The
    // events follow the load order, components before their assembly.
    std::vector<CComPtr<cModelDoc>> held(loaded.begin(), loaded.end());
    for (cModelDoc* each : loaded)
        FireLoaded(*each);
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::FileOpenPostNotify, {EventText(document->Path())});
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::ActiveDocChangeNotify);
    return document->Closed() ? nullptr : document;
}

void cSldWorks::Close(cModelDoc& document)
{
    // The list may own the last reference, and the document is still used after it has been
    // erased.
    CComPtr<cModelDoc> keep(&document);
    const auto at = std::find_if(m_Documents.begin(), m_Documents.end(),
                                 [&](const CComPtr<cModelDoc>& d) { return d == &document; });
    // A document that is not in the list is ignored, so closing one again after it has been
    // removed does nothing.
    if (at == m_Documents.end())
        return;
    m_Log.Record(L"Close " + document.Title());
    // Read before the document closes; a document without a path is reported by its title.
    const std::wstring path = document.Path().empty() ? document.Title() : document.Path();
    document.Close();
    // Searched for again because the document's destroy events may have changed the list, which
    // would leave the earlier iterator invalid.
    m_Documents.erase(std::find_if(m_Documents.begin(), m_Documents.end(),
                                   [&](const CComPtr<cModelDoc>& d) { return d == &document; }));
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::FileCloseNotify, {EventText(path), EventLong(0)});
    if (m_Active == &document)
    {
        // The document last in the list takes over, which need not be the one used before. When
        // the list is empty there is no active document and no change event.
        m_Active = m_Documents.empty() ? nullptr : m_Documents.back().p;
        if (m_Active)
            m_Events.Fire(DIID_DSldWorksEvents, AppEvent::ActiveDocChangeNotify);
    }
}

// The document must be in m_Documents, because m_Active holds no reference and only Close resets
// it. Activating the active document again fires nothing.
void cSldWorks::Activate(cModelDoc& document)
{
    if (m_Active == &document)
        return;
    m_Active = &document;
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::ActiveDocChangeNotify);
}

cModelDoc* cSldWorks::NextDocument(const cModelDoc& document) const
{
    // Written as i + 1 < size so that an empty list does not wrap below zero; the last document
    // drops out of the loop and gives null.
    for (std::size_t i = 0; i + 1 < m_Documents.size(); ++i)
        if (m_Documents[i] == &document)
            return m_Documents[i + 1];
    return nullptr;
}

// ---- Add-ins and commands ----

long cSldWorks::LoadAddIn(REFCLSID clsid, std::string& error)
{
    CComPtr<cSldWorks> keep(this);
    const long cookie = m_AddIns.Load(AsDispatch(), clsid, m_Modules, error);
    // Recorded after the load returns, so whatever the add-in caused to be logged while it was
    // loading stands before this entry.
    if (cookie)
        m_Log.Record(L"ISwAddin::ConnectToSW(" + std::to_wstring(cookie) + L")");
    return cookie;
}

bool cSldWorks::CallCommand(long cookie, const stCommandItem& item, std::string& error)
{
    stAddIn* addIn = m_AddIns.Find(cookie);
    if (!addIn || !addIn->callbacks)
    {
        error = "the add-in of '" + WideToUtf8(item.name) + "' gave the host no callback object";
        return false;
    }
    // Holds the callback object for the length of the calls, as the add-in may replace it or be
    // unloaded from within its own callback.
    CComPtr<IDispatch> callbacks = addIn->callbacks;
    // A command without an enable callback counts as enabled.
    if (!item.enable.empty())
    {
        CComVariant state;
        const HRESULT hr = InvokeByName(callbacks, item.enable, {}, &state);
        m_Log.Record(L"Enable " + item.enable);
        // The answer is converted to a long, so a callback may return another numeric type or a
        // Boolean: VARIANT_TRUE becomes -1 and counts as enabled. A callback that returns nothing
        // leaves an empty variant, which converts to 0 and so disables the command.
        CComVariant number;
        if (FAILED(hr) || FAILED(VariantChangeType(&number, &state, 0, VT_I4)))
        {
            error = "the enable callback " + WideToUtf8(item.enable) + " failed";
            return false;
        }
        // Only 0 and 2 mean disabled; 1, 3 and other values let the command run.
        if (number.lVal == 0 || number.lVal == 2)
        {
            error = "the command '" + WideToUtf8(item.name) + "' is disabled";
            return false;
        }
    }
    // Recorded before the call, so that what the callback does appears after it in the log.
    m_Log.Record(L"Callback " + item.callback);
    const HRESULT hr = InvokeByName(callbacks, item.callback, {}, nullptr);
    if (FAILED(hr))
    {
        error = "the callback " + WideToUtf8(item.callback) + " failed";
        return false;
    }
    return true;
}

// Searches the command groups of the add-ins first, then toolbar buttons, then context-menu items,
// and runs the first match only. If two add-ins use the same name, the one that comes first in the
// list answers.
bool cSldWorks::Click(const std::wstring& command, std::string& error)
{
    auto matches = [&](const stCommandItem& item) {
        return SameText(item.name, command) || SameText(item.tooltip, command) || SameText(item.callback, command);
    };
    CComPtr<cSldWorks> keep(this);
    for (stAddIn& addIn : m_AddIns.All())
        if (addIn.commands)
            for (const stCommandItem* item : addIn.commands->Commands())
                if (matches(*item))
                {
                    // Copied because the callback may change the very list the item lives in, and
                    // CallCommand still needs its texts for the log and the error.
                    const stCommandItem copy = *item;
                    return CallCommand(addIn.cookie, copy, error);
                }
    for (const stToolbar& toolbar : m_Menus.Toolbars())
        for (const stCommandItem& button : toolbar.buttons)
            if (matches(button))
            {
                const stCommandItem copy = button;
                return CallCommand(toolbar.cookie, copy, error);
            }
    for (const stPopupItem& popup : m_Menus.Popups())
    {
        // A context-menu item also answers to the part after its last @: one named Tools@Export is
        // found by Export as well as by its full name.
        const std::size_t at = popup.item.name.find_last_of(L'@');
        const std::wstring label = at == std::wstring::npos ? popup.item.name : popup.item.name.substr(at + 1);
        if (matches(popup.item) || SameText(label, command))
        {
            const stPopupItem copy = popup;
            return CallCommand(copy.cookie, copy.item, error);
        }
    }
    error = "no command named '" + WideToUtf8(command) + "'";
    return false;
}

bool cSldWorks::OpenThroughAddIn(const std::wstring& path, std::string& error)
{
    const stFileOpenItem* found = m_Menus.FileOpenItemFor(path);
    if (!found)
    {
        error = "no add-in opens files of this type";
        return false;
    }
    // Copied for the same reason as in Click: the handler may add or remove file types while it
    // runs.
    const stFileOpenItem item = *found;
    stAddIn* addIn = m_AddIns.Find(item.cookie);
    if (!addIn || !addIn->callbacks)
    {
        error = "the add-in that opens this file type gave the host no callback object";
        return false;
    }
    CComPtr<cSldWorks> keep(this);
    CComPtr<IDispatch> callbacks = addIn->callbacks;
    m_Log.Record(L"FileOpen " + item.method + L"(" + path + L")");
    // The host hands the file name with one trailing character, which the handlers drop.
    CComVariant argument((path + L" ").c_str());
    if (FAILED(InvokeByName(callbacks, item.method, {argument}, nullptr)))
    {
        error = "the add-in's " + WideToUtf8(item.method) + " failed";
        return false;
    }
    return true;
}

bool cSldWorks::HostCommand(long command, std::vector<std::wstring>* done)
{
    CComPtr<cSldWorks> keep(this);
    // The return value tells only whether a sink claimed the command. An undo carried out below
    // still returns false.
    if (m_Events.Fire(DIID_DSldWorksEvents, AppEvent::CommandOpenPreNotify, {EventLong(command), EventLong(0)}) == 1)
        return true;
    // Undo and redo need an active document and no page shown. In other cases nothing happens and
    // `done` keeps what it held, so the caller should pass in an empty list.
    if ((command == kEditUndoCommand || command == kEditRedoCommand) && m_Active && !m_Pages.Shown())
    {
        // Held because the events of the undone step may lead a sink to close the document.
        CComPtr<cModelDoc> document(m_Active);
        std::vector<std::wstring> changes = command == kEditUndoCommand ? document->UndoStep() : document->RedoStep();
        if (done)
            *done = std::move(changes);
    }
    return false;
}

void cSldWorks::Shutdown()
{
    if (m_ShutDown)
        return;
    // Set before anything is fired, so that a sink calling Shutdown again returns at once.
    m_ShutDown = true;
    CComPtr<cSldWorks> keep(this);
    // Fired first, while the documents and add-ins are still there for the sinks to use.
    m_Events.Fire(DIID_DSldWorksEvents, AppEvent::DestroyNotify);
    // Close removes the entry, which ends the loop. Going from the back closes an assembly before
    // the components that were loaded ahead of it.
    while (!m_Documents.empty())
        Close(*m_Documents.back());
    // For each add-in unloaded, its group data is stored and its menu entries are removed.
    m_AddIns.UnloadAll([&](stAddIn& addIn) {
        m_Log.Record(L"ISwAddin::DisconnectFromSW(" + std::to_wstring(addIn.cookie) + L")");
        if (addIn.commands)
            addIn.commands->StoreGroupData();
        m_Menus.RemoveAll(addIn.cookie);
    });
    m_Pages.DetachShown();
    // Released before the libraries go: an object whose code lives in an unloaded library could no
    // longer be released. For the same reason Unload stays the last step.
    m_Modeler.Release();
    m_Modules.Unload();
}

// ---- ISldWorks ----

HRESULT cSldWorks::CreatePropertyManagerPage(BSTR title, long options, IDispatch* handler, long* errors,
                                             IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    // When no page is created the call still returns S_OK with a null page; `errors` is handed on
    // to Create.
    CComPtr<cPropertyManagerPage> page = m_Pages.Create(TextOf(title), options, handler, errors);
    return page ? page->CopyAs<IDispatch>(retval) : S_OK;
}

HRESULT cSldWorks::get_ActiveDoc(IDispatch** retval)
{
    return HandOut(m_Active ? m_Active->AsModelDoc() : nullptr, retval);
}

HRESULT cSldWorks::GetFirstDocument(IDispatch** retval)
{
    return HandOut(m_Documents.empty() ? nullptr : m_Documents.front()->AsModelDoc(), retval);
}

HRESULT cSldWorks::NewDocument(BSTR templateName, long, double, double, IDispatch** retval)
{
    std::string error;
    // The paper size and dimensions are ignored, and the reason for a failure is dropped; the
    // caller sees only a null document.
    cModelDoc* document = NewDocument(TextOf(templateName), error);
    return HandOut(document ? document->AsModelDoc() : nullptr, retval);
}

// The type, options and configuration arguments are ignored; the type comes from the file's
// extension.
HRESULT cSldWorks::OpenDoc6(BSTR fileName, long, long, BSTR, long* errors, long* warnings, IDispatch** retval)
{
    if (warnings)
        *warnings = 0;
    const std::wstring path = TextOf(fileName);
    std::string error;
    cModelDoc* document = Open(path, error);
    // A failure with the file on disk gives the generic error, one without it file not found. The
    // caller gets no more than this code, so the reason in words goes to the log below.
    if (errors)
        *errors = document                                              ? 0
                  : std::filesystem::exists(PathFromWide(path.c_str())) ? swGenericError
                                                                        : swFileNotFoundError;
    if (!document)
        m_Log.Record(L"OpenDoc6 failed: " + Utf8ToWide(error));
    return HandOut(document ? document->AsModelDoc() : nullptr, retval);
}

HRESULT cSldWorks::ActivateDoc3(BSTR name, VARIANT_BOOL, long, long* errors, IDispatch** retval)
{
    // Finds open documents only, by title or path; a file that is not open is an error and is not
    // loaded.
    cModelDoc* document = FindDocument(TextOf(name));
    if (errors)
        *errors = document ? 0 : swGenericError;
    if (document)
        Activate(*document);
    return HandOut(document ? document->AsModelDoc() : nullptr, retval);
}

HRESULT cSldWorks::CloseDoc(BSTR name)
{
    // An unknown name is ignored and still answered with S_OK.
    if (cModelDoc* document = FindDocument(TextOf(name)))
        Close(*document);
    return S_OK;
}

HRESULT cSldWorks::RevisionNumber(BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = SysAllocString(m_Revision.c_str());
    return S_OK;
}

HRESULT cSldWorks::GetCommandManager(long cookie, ICommandManager** retval)
{
    stAddIn* addIn = m_AddIns.Find(cookie);
    if (!addIn)
        return HandOut(static_cast<cCommandManager*>(nullptr), retval);
    // Made on the first request and kept with the add-in, so later calls return the same manager
    // and its groups. The ids come from the counter that toolbar buttons use too, which keeps them
    // distinct across add-ins. The callback captures this object, so the manager must not ask for
    // an id after the application is gone.
    if (!addIn->commands)
    {
        // A GUID as text takes 38 characters and a terminator, so 40 is enough.
        wchar_t clsid[40] = {};
        StringFromGUID2(addIn->clsid, clsid, 40);
        addIn->commands = new cCommandManager(clsid, [this] { return m_NextCommandId++; });
    }
    return HandOut(addIn->commands.p, retval);
}

HRESULT cSldWorks::SetAddinCallbackInfo2(long long, IDispatch* callbacks, long cookie, VARIANT_BOOL* retval)
{
    stAddIn* addIn = m_AddIns.Find(cookie);
    // A null object replaces an earlier one and is answered with false; from then on CallCommand
    // refuses the add-in's commands.
    if (addIn)
        addIn->callbacks = callbacks;
    return Answer(addIn && callbacks, retval);
}

HRESULT cSldWorks::GetAddInObject(BSTR progId, IDispatch** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    CLSID clsid{};
    // An unknown ProgID, like a class that is not loaded as an add-in, gives S_OK and a null
    // object.
    if (FAILED(cComModules::ClsidFromProgId(TextOf(progId), &clsid)))
        return S_OK;
    if (stAddIn* addIn = m_AddIns.Find(clsid))
        addIn->object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(retval));
    return S_OK;
}

HRESULT cSldWorks::AddFileOpenItem3(long cookie, BSTR methodName, BSTR description, BSTR extension, BSTR, BSTR,
                                    VARIANT_BOOL* retval)
{
    // Needs a known cookie, a method name that is not empty, and the menus' agreement, tested in
    // that order.
    const bool ok = m_AddIns.Find(cookie) && SysStringLen(methodName) > 0 &&
                    m_Menus.AddFileOpenItem({cookie, TextOf(methodName), TextOf(description), TextOf(extension)});
    return Answer(ok, retval);
}

HRESULT cSldWorks::RemoveFileOpenItem2(long cookie, BSTR methodName, BSTR, BSTR extension, VARIANT_BOOL* retval)
{
    return Answer(m_Menus.RemoveFileOpenItem(cookie, TextOf(methodName), TextOf(extension)), retval);
}

HRESULT cSldWorks::AddToolbar5(long cookie, BSTR title, BSTR smallBitmap, BSTR largeBitmap, long, long documentTypes,
                               long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = 0;
    // An unknown cookie leaves the toolbar id at 0, so a caller has to test the id and not the
    // HRESULT.
    if (!m_AddIns.Find(cookie))
        return S_OK;
    stToolbar toolbar;
    toolbar.cookie = cookie;
    toolbar.title = TextOf(title);
    toolbar.smallBitmap = TextOf(smallBitmap);
    toolbar.largeBitmap = TextOf(largeBitmap);
    toolbar.documentTypes = documentTypes;
    *retval = m_Menus.AddToolbar(std::move(toolbar));
    return S_OK;
}

HRESULT cSldWorks::AddToolbarCommand2(long cookie, long toolbarId, long imageIndex, BSTR callback, BSTR enable,
                                      BSTR tooltip, BSTR hint, VARIANT_BOOL* retval)
{
    stToolbar* toolbar = m_Menus.Toolbar(cookie, toolbarId);
    // The tooltip doubles as the button's name, which is how Click finds it. An id is taken from
    // the counter only when the toolbar exists.
    if (toolbar)
        toolbar->buttons.push_back({TextOf(tooltip), TextOf(hint), TextOf(tooltip), imageIndex, TextOf(callback),
                                    TextOf(enable), 0, 0, m_NextCommandId++});
    return Answer(toolbar != nullptr, retval);
}

HRESULT cSldWorks::ShowToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval)
{
    stToolbar* toolbar = m_Menus.Toolbar(cookie, toolbarId);
    if (toolbar)
        toolbar->shown = true;
    return Answer(toolbar != nullptr, retval);
}

HRESULT cSldWorks::HideToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval)
{
    stToolbar* toolbar = m_Menus.Toolbar(cookie, toolbarId);
    if (toolbar)
        toolbar->shown = false;
    return Answer(toolbar != nullptr, retval);
}

HRESULT cSldWorks::RemoveToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval)
{
    return Answer(m_Menus.RemoveToolbar(cookie, toolbarId), retval);
}

HRESULT cSldWorks::AddMenuPopupItem3(long documentType, long cookie, long selectType, BSTR item, BSTR callback,
                                     BSTR enable, BSTR hint, BSTR, VARIANT_BOOL* retval)
{
    if (!m_AddIns.Find(cookie) || SysStringLen(item) == 0)
        return Answer(false, retval);
    stPopupItem popup;
    popup.cookie = cookie;
    popup.documentType = documentType;
    popup.selectType = selectType;
    // The hint also serves as the tooltip, so Click can find the item by it. Context-menu items
    // have no image and take no id from the counter, hence the two -1 values.
    popup.item = {TextOf(item), TextOf(hint), TextOf(hint), -1, TextOf(callback), TextOf(enable), 0, 0, -1};
    m_Menus.AddPopupItem(std::move(popup));
    return Answer(true, retval);
}

HRESULT cSldWorks::Frame(IDispatch** retval) { return HandOut(static_cast<IFrame*>(m_Frame.p), retval); }

HRESULT cSldWorks::SendMsgToUser2(BSTR message, long icon, long buttons, long* retval)
{
    if (!retval)
        return E_POINTER;
    stPrompt prompt;
    prompt.kind = ePromptKind::MessageBox;
    prompt.title = L"Host";
    prompt.text = TextOf(message);
    // Button sets other than yes/no and OK/cancel are shown as a plain OK box, and an icon value
    // not listed below gives no icon.
    const UINT type = buttons == swMbYesNo ? MB_YESNO : buttons == swMbOkCancel ? MB_OKCANCEL : MB_OK;
    const UINT iconStyle = icon == swMbWarning       ? MB_ICONWARNING
                           : icon == swMbInformation ? MB_ICONINFORMATION
                           : icon == swMbQuestion    ? MB_ICONQUESTION
                           : icon == swMbStop        ? MB_ICONSTOP
                                                     : 0;
    prompt.style = type | iconStyle;
    // Recorded before the answer is looked up, so the message is in the log even when no answer is
    // found.
    m_Log.Record(L"SendMsgToUser2(" + prompt.text + L", " + std::to_wstring(icon) + L", " + std::to_wstring(buttons) +
                 L")");
    const stAnswer answer = RequireAnswer(prompt);
    const bool offered = type == MB_YESNO      ? (answer.button == IDYES || answer.button == IDNO)
                         : type == MB_OKCANCEL ? (answer.button == IDOK || answer.button == IDCANCEL)
                                               : answer.button == IDOK;
    // An answer must name a button the box really has: IDYES for an OK box is treated like a
    // missing answer and throws. After this test the last case of the mapping below can only be
    // IDOK.
    if (!offered)
        throw cUnscriptedPrompt(prompt);
    *retval = answer.button == IDYES      ? swMbHitYes
              : answer.button == IDNO     ? swMbHitNo
              : answer.button == IDCANCEL ? swMbHitCancel
                                          : swMbHitOk;
    return S_OK;
}

HRESULT cSldWorks::GetUserProgressBar(IUserProgressBar** retval) { return HandOut(m_ProgressBar.p, retval); }

HRESULT cSldWorks::GetMathUtility(IDispatch** retval)
{
    return HandOut(static_cast<IMathUtility*>(m_MathUtility.p), retval);
}

HRESULT cSldWorks::GetModeler(IDispatch** retval) { return HandOut(m_Modeler.p, retval); }

HRESULT cSldWorks::GetSelectionFilters(VARIANT* retval)
{
    if (!retval)
        return E_POINTER;
    VariantInit(retval);
    // Without filters the result stays VT_EMPTY instead of an empty array; SetSelectionFilters
    // accepts that value back.
    if (!m_SelectionFilters.empty())
        *retval = MakeLongArray({m_SelectionFilters.begin(), m_SelectionFilters.end()});
    return S_OK;
}

HRESULT cSldWorks::SetSelectionFilters(VARIANT filters, VARIANT_BOOL state)
{
    std::vector<long> types;
    // The whole array is read before the set is touched, so input that cannot be read changes
    // nothing.
    if (filters.vt != VT_EMPTY && !ReadLongArray(filters, types))
        return E_INVALIDARG;
    // Adds to or takes from the current filters and does not replace them: switching 1 and 2 on
    // and then 2 off leaves 1. Taking out the last one lifts the restriction, because
    // SelectionAllowed lets everything through when the set is empty.
    for (long type : types)
        if (state != VARIANT_FALSE)
            m_SelectionFilters.insert(type);
        else
            m_SelectionFilters.erase(type);
    return S_OK;
}

HRESULT cSldWorks::GetUserPreferenceStringValue(long preference, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(m_Preferences.String(preference));
    return S_OK;
}

HRESULT cSldWorks::SetUserPreferenceStringValue(long preference, BSTR value, VARIANT_BOOL* retval)
{
    // The preference number is not checked here, and the answer is true whatever was passed.
    m_Preferences.SetString(preference, TextOf(value));
    return Answer(true, retval);
}

HRESULT cSldWorks::GetUserPreferenceToggle(long preference, VARIANT_BOOL* retval)
{
    return Answer(m_Preferences.Toggle(preference), retval);
}

HRESULT cSldWorks::SetUserPreferenceToggle(long preference, VARIANT_BOOL value)
{
    m_Preferences.SetToggle(preference, value != VARIANT_FALSE);
    return S_OK;
}

HRESULT cSldWorks::GetUserPreferenceIntegerValue(long preference, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Preferences.Integer(preference);
    return S_OK;
}

HRESULT cSldWorks::SetUserPreferenceIntegerValue(long preference, long value, VARIANT_BOOL* retval)
{
    m_Preferences.SetInteger(preference, value);
    return Answer(true, retval);
}

HRESULT cSldWorks::FindConnectionPoint(REFIID riid, IConnectionPoint** point)
{
    // The constructor set up m_Events with DIID_DSldWorksEvents as its one event interface, so
    // that is the one add-ins connect to here.
    return m_Events.FindConnectionPoint(riid, point);
}
