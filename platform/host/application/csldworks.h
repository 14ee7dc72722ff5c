#pragma once
// The host application: its documents (the list, the active one), the add-ins it loaded and what
// they registered, user preferences, the services (math utility, progress bar, messages to the
// user) and the application events. It is a COM object like the others; because add-ins hold it,
// it is shut down explicitly (Shutdown) rather than by its last release.
//
// Messages to the user and dialogs are answered by the process's answer script (platform/mfc
// answerscript.h), as a user would answer them.
//
// Application events, in the order fired:
//   new document   FileNewNotify2(document, type, template), ActiveDocChangeNotify
//   open           FileOpenPreNotify(path); the file read; DocumentLoadNotify(title, path),
//                  DocumentLoadNotify2(title, path), the document's LoadFromStorageNotify, the same
//                  for each component document an assembly opened, FileOpenPostNotify(path),
//                  ActiveDocChangeNotify
//   close          the document's destroy events, FileCloseNotify(path, 0), ActiveDocChangeNotify
//                  when another document became active
//   host command   CommandOpenPreNotify(id, 0): a sink answering 1 claims it; Undo and Redo
//                  left unclaimed are the active document's own (its events)
//   shutdown       DestroyNotify, the documents closed, the add-ins unloaded
#include "platform/com/connectionpoint.h"
#include "platform/host/addins/caddins.h"
#include "platform/host/addins/ccommodules.h"
#include "platform/host/application/cuserpreferences.h"
#include "platform/host/application/isldworks.h"
#include "platform/host/commands/chostmenus.h"
#include "platform/host/core/ccalllog.h"
#include "platform/host/core/thostobject.h"
#include "platform/host/documents/cmodeldoc.h"
#include "platform/host/events/ceventsource.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/host/views/imodeldisplay.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

class cFrame;
class cMathUtility;
class cUserProgressBar;

class cSldWorks final : public tHostObject<ISldWorks, IConnectionPointContainer>
{
public:
    cSldWorks();

    // ---- Host side ----
    cCallLog& Log() { return m_Log; }
    cUserPreferences& Preferences() { return m_Preferences; }
    cHostMenus& Menus() { return m_Menus; }
    cComModules& Modules() { return m_Modules; }
    cAddIns& AddIns() { return m_AddIns; }
    cUserProgressBar& ProgressBar() { return *m_ProgressBar; }
    cEventSource& Events() { return m_Events; }
    cPropertyManagerPages& Pages() { return m_Pages; }
    void SetGeometryFactory(tDocumentGeometryFactory factory) { m_GeometryFactory = std::move(factory); }
    // The geometry side's part of a new document (null without a geometry side).
    std::unique_ptr<iDocumentGeometry> MakeGeometry(cModelDoc& document) const
    {
        return m_GeometryFactory ? m_GeometryFactory(document) : nullptr;
    }
    void SetModeler(IDispatch* modeler) { m_Modeler = modeler; }
    void SetModelDisplay(std::unique_ptr<iModelDisplay> display) { m_ModelDisplay = std::move(display); }
    // What draws the host's own model in the views (null without a geometry side).
    iModelDisplay* ModelDisplay() const { return m_ModelDisplay.get(); }
    // The revision text RevisionNumber answers (kHostRevision until set).
    void SetRevision(std::wstring revision) { m_Revision = std::move(revision); }
    // Whether the selection filters let an object of that selection type be selected.
    bool SelectionAllowed(long selectType) const
    {
        return m_SelectionFilters.empty() || m_SelectionFilters.count(selectType) > 0;
    }

    const std::vector<CComPtr<cModelDoc>>& Documents() const { return m_Documents; }
    cModelDoc* ActiveDocument() const { return m_Active; }
    cModelDoc* FindDocument(const std::wstring& titleOrPath) const;
    // A new document from a template (empty: the default part template); null with the reason.
    cModelDoc* NewDocument(const std::wstring& templateName, std::string& error);
    // Opens a document file (or activates it when it is open already); null with the reason.
    cModelDoc* Open(const std::wstring& path, std::string& error);
    void Close(cModelDoc& document);
    void Activate(cModelDoc& document);
    // The document after `document` in the list (null after the last).
    cModelDoc* NextDocument(const cModelDoc& document) const;
    // Creates the document a file read from disk and fires nothing (component documents too).
    cModelDoc* Load(const std::wstring& path, std::string& error, std::vector<cModelDoc*>& loaded);

    // The load events of a document read from disk (DocumentLoadNotify, DocumentLoadNotify2, its
    // LoadFromStorageNotify).
    void FireLoaded(cModelDoc& document);

    // Loads the add-in registered with that class; its cookie, or 0 with the reason.
    long LoadAddIn(REFCLSID clsid, std::string& error);
    // A user's click on a command (group item, flyout, toolbar button or context-menu item), found
    // by its name, tooltip or callback name (without regard to case). The enable callback is asked
    // first; a disabled command is refused. False with the reason.
    bool Click(const std::wstring& command, std::string& error);
    // File Open of a file type an add-in registered: its method is called with the path.
    bool OpenThroughAddIn(const std::wstring& path, std::string& error);
    // A host command: true when an add-in's sink claimed it. The Edit menu's Undo (586) and Redo
    // (587) that no add-in claims undo or redo the active document's last step, unless a page is
    // shown (the page's document is not the host's to change under it); `done` gets what changed.
    bool HostCommand(long command, std::vector<std::wstring>* done = nullptr);
    static constexpr long kEditUndoCommand = 586;
    static constexpr long kEditRedoCommand = 587;
    // A user's action (a command and what it opens, a rename) begins: the tree changes made until
    // the next are one step to undo. The number of the action; 0 before the first.
    void BeginUserAction() { ++m_UserAction; }
    std::uint64_t UserAction() const { return m_UserAction; }
    // Fires DestroyNotify, closes every document, unloads the add-ins and their libraries.
    void Shutdown();

    // The application as an out parameter.
    IDispatch* AsDispatch() { return static_cast<ISldWorks*>(this); }

    // ---- ISldWorks ----
    HRESULT get_ActiveDoc(IDispatch** retval) override;
    HRESULT GetFirstDocument(IDispatch** retval) override;
    HRESULT NewDocument(BSTR templateName, long paperSize, double width, double height, IDispatch** retval) override;
    HRESULT OpenDoc6(BSTR fileName, long type, long options, BSTR configuration, long* errors, long* warnings,
                     IDispatch** retval) override;
    HRESULT ActivateDoc3(BSTR name, VARIANT_BOOL useUserPreferences, long option, long* errors,
                         IDispatch** retval) override;
    HRESULT CloseDoc(BSTR name) override;
    HRESULT RevisionNumber(BSTR* retval) override;
    HRESULT GetCommandManager(long cookie, ICommandManager** retval) override;
    HRESULT SetAddinCallbackInfo2(long long instance, IDispatch* callbacks, long cookie, VARIANT_BOOL* retval) override;
    HRESULT GetAddInObject(BSTR progId, IDispatch** retval) override;
    HRESULT AddFileOpenItem3(long cookie, BSTR methodName, BSTR description, BSTR extension, BSTR bitmap, BSTR tooltip,
                             VARIANT_BOOL* retval) override;
    HRESULT RemoveFileOpenItem2(long cookie, BSTR methodName, BSTR description, BSTR extension,
                                VARIANT_BOOL* retval) override;
    HRESULT AddToolbar5(long cookie, BSTR title, BSTR smallBitmap, BSTR largeBitmap, long menuPosition,
                        long documentTypes, long* retval) override;
    HRESULT AddToolbarCommand2(long cookie, long toolbarId, long imageIndex, BSTR callback, BSTR enable, BSTR tooltip,
                               BSTR hint, VARIANT_BOOL* retval) override;
    HRESULT ShowToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) override;
    HRESULT HideToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) override;
    HRESULT RemoveToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) override;
    HRESULT AddMenuPopupItem3(long documentType, long cookie, long selectType, BSTR item, BSTR callback, BSTR enable,
                              BSTR hint, BSTR bitmap, VARIANT_BOOL* retval) override;
    HRESULT Frame(IDispatch** retval) override;
    HRESULT CreatePropertyManagerPage(BSTR title, long options, IDispatch* handler, long* errors,
                                      IDispatch** retval) override;
    HRESULT SendMsgToUser2(BSTR message, long icon, long buttons, long* retval) override;
    HRESULT GetUserProgressBar(IUserProgressBar** retval) override;
    HRESULT GetMathUtility(IDispatch** retval) override;
    HRESULT GetModeler(IDispatch** retval) override;
    HRESULT GetSelectionFilters(VARIANT* retval) override;
    HRESULT SetSelectionFilters(VARIANT filters, VARIANT_BOOL state) override;
    HRESULT GetUserPreferenceStringValue(long preference, BSTR* retval) override;
    HRESULT SetUserPreferenceStringValue(long preference, BSTR value, VARIANT_BOOL* retval) override;
    HRESULT GetUserPreferenceToggle(long preference, VARIANT_BOOL* retval) override;
    HRESULT SetUserPreferenceToggle(long preference, VARIANT_BOOL value) override;
    HRESULT GetUserPreferenceIntegerValue(long preference, long* retval) override;
    HRESULT SetUserPreferenceIntegerValue(long preference, long value, VARIANT_BOOL* retval) override;

    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) override;

private:
    cModelDoc* Adopt(CComPtr<cModelDoc> document);
    std::wstring NextTitle(long type);
    bool CallCommand(long cookie, const stCommandItem& item, std::string& error);

    cCallLog m_Log;
    cEventSource m_Events;
    cUserPreferences m_Preferences;
    cHostMenus m_Menus;
    cComModules m_Modules;
    cAddIns m_AddIns;
    cPropertyManagerPages m_Pages{&m_Log};
    CComPtr<cFrame> m_Frame;
    CComPtr<cMathUtility> m_MathUtility;
    CComPtr<cUserProgressBar> m_ProgressBar;
    CComPtr<IDispatch> m_Modeler;
    tDocumentGeometryFactory m_GeometryFactory;
    std::unique_ptr<iModelDisplay> m_ModelDisplay;
    std::wstring m_Revision = kHostRevision;
    std::vector<CComPtr<cModelDoc>> m_Documents;
    cModelDoc* m_Active = nullptr;
    long m_NextCommandId = 40001;
    unsigned m_NextNumber[4] = {1, 1, 1, 1};
    bool m_ShutDown = false;
    unsigned m_LoadDepth = 0;
    std::uint64_t m_UserAction = 0;
    std::set<long> m_SelectionFilters;
    static constexpr unsigned kMaximumAssemblyDepth = 32;
};
