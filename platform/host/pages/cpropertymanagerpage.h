#pragma once
// A PropertyManager page of the host: its groups, tabs, message and popup items as the add-in
// builds them, and the user's actions on it, each of which calls the add-in's handler in the
// host's order:
//   Show: OnActiveXControlCreated / OnWindowFromHandleControlCreated for each such control, then
//     AfterActivation.
//   Close(reason): OnClose(reason); unless refused, the page hides, then AfterClose.
//   Check box: OnCheckboxCheck. Option: OnOptionCheck. Button, bitmap button: OnButtonPress (a
//     checkable one toggles first). Text box: OnTextboxChanged. Number box: OnNumberboxChanged,
//     then OnNumberBoxTrackingCompleted. Slider: OnSliderPositionChanged, then
//     OnSliderTrackingCompleted. Combo box: OnComboboxSelectionChanged, or OnComboboxEditChanged
//     for typed text. List box: OnListboxSelectionChanged.
//   Selection box: OnSelectionboxFocusChanged when the box takes the focus, OnSubmitSelection for
//     each entity the filters let in, OnSelectionboxListChanged when the list changed, and
//     OnSelectionboxCalloutCreated / Destroyed when a box with a callout gains its first item or
//     loses its last.
//   Group: OnGroupExpand, OnGroupCheck. Tab: OnTabClicked. Popup item: OnPopupMenuItemUpdate,
//     then OnPopupMenuItem when enabled. Focus: OnLostFocus (old), OnGainedFocus (new).
// A user action fails (calling nothing) while the page is not shown, and on a hidden or disabled
// control or group. Every callback is logged as "PMPHandler::Name(arguments)".
#include "platform/host/core/thostobject.h"
#include "platform/host/pages/cpagegroup.h"
#include "platform/host/pages/ipagehandler.h"

#include <functional>
#include <string>
#include <vector>

class cCallLog;
class cModelDoc;
class cPropertyManagerPages;

struct stPagePopupItem
{
    long id;
    std::wstring text;
    long documentTypes;
};

enum class ePageButton
{
    Help,
    Preview,
    Undo,
    Redo,
    NextPage,
    PreviousPage,
    WhatsNew,
};

class cPropertyManagerPage final : public tHostObject<IPropertyManagerPage2>
{
public:
    cPropertyManagerPage(cPropertyManagerPages* pages, cCallLog* log, std::wstring title, long options,
                         IPropertyManagerPage2Handler9* handler);

    // Host side.
    const std::wstring& Title() const { return m_Title; }
    long Options() const { return m_Options; }
    bool IsShown() const { return m_Shown; }
    const std::wstring& Message() const { return m_Message; }
    const std::vector<CComPtr<cPageGroup>>& Groups() const { return m_Groups; }
    const std::vector<CComPtr<cPageTab>>& Tabs() const { return m_Tabs; }
    const std::vector<stPagePopupItem>& PopupItems() const { return m_PopupItems; }
    // The control the add-in or the user last gave the focus to; null before any.
    const cPageControl* Focused() const { return m_Focus; }
    // Every control of every group, in the order added.
    std::vector<cPageControl*> Controls() const;
    // The control whose caption is `name`, or `GROUP/CAPTION` (the caption within the group of that
    // caption, for a caption that repeats on the page), else whose id it is; null with the reason
    // when there is none or more than one. Where several share the caption, those `canTake`
    // refuses are left out (a label beside the box it names, which no action reaches).
    cPageControl* FindControl(const std::wstring& name, std::string& error,
                              const std::function<bool(const cPageControl&)>& canTake = nullptr) const;
    cPageGroup* FindGroup(const std::wstring& name, std::string& error) const;
    // The page forgets its handler (the application closes down).
    void Detach();

    // User actions: false with the reason when the action cannot be done.
    bool UserClose(long reason, std::string& error);
    bool Press(cPageControl& control, std::string& error);
    // The value as text: "on"/"off" for check boxes, a number, an entry's text (or its position as
    // "#N") for list and combo boxes, any text for text boxes; options take no value.
    bool SetValue(cPageControl& control, const std::wstring& value, std::string& error);
    bool TypeInCombo(cPageControl& control, const std::wstring& text, std::string& error);
    bool Select(cPageControl& box, std::vector<stSelectionItem> entities, std::string& error);
    bool ClearSelection(cPageControl& box, std::string& error);
    // The entities of those names picked in the document as the user picks them in the view: each
    // joins the document's selection with the box's mark (the entity a single-entity box held
    // leaves it), then the box.
    bool SelectByNames(cModelDoc& document, cPageControl& box, const std::vector<std::wstring>& names,
                       std::string& error);
    // The document's selection was cleared: every selection box that holds items is emptied.
    void EmptySelectionBoxes();
    bool Focus(cPageControl& control, std::string& error);
    bool Keystroke(cPageControl& control, long virtualKey, std::string& error);
    bool ListRightClick(cPageControl& list, long x, long y, std::string& error);
    bool Expand(cPageGroup& group, bool expanded, std::string& error);
    bool CheckGroup(cPageGroup& group, bool checked, std::string& error);
    bool ClickTab(long id, std::string& error);
    bool ChoosePopupItem(long id, std::string& error);
    bool PressPageButton(ePageButton button, std::string& error);

    HRESULT AddGroupBox(long id, BSTR caption, long options, IDispatch** retval) override;
    HRESULT AddTab(long id, BSTR caption, BSTR iconFile, long options, IDispatch** retval) override;
    HRESULT Show2(long options, long* retval) override;
    HRESULT Close(VARIANT_BOOL okay) override;
    HRESULT get_Title(BSTR* retval) override;
    HRESULT put_Title(BSTR title) override;
    HRESULT SetMessage3(BSTR message, long visibility, long expanded, BSTR caption, VARIANT_BOOL* retval) override;
    HRESULT AddMenuPopupItem2(long id, BSTR text, long documentTypes, BSTR hint, long* retval) override;
    HRESULT SetFocus(long id, VARIANT_BOOL* retval) override;

private:
    // Logs and makes one callback (none without a handler); the page and the handler are held
    // meanwhile, as the handler may close or release the page.
    HRESULT Call(const std::wstring& entry, const std::function<HRESULT(IPropertyManagerPage2Handler9&)>& call);
    bool Usable(const cPageControl& control, std::string& error) const;
    // Closes with the reason; false when the handler refused (or a close is under way).
    bool CloseWith(long reason);

    cPropertyManagerPages* m_Pages;
    cCallLog* m_Log;
    std::wstring m_Title;
    long m_Options;
    CComPtr<IPropertyManagerPage2Handler9> m_Handler;
    std::vector<CComPtr<cPageGroup>> m_Groups;
    std::vector<CComPtr<cPageTab>> m_Tabs;
    std::vector<stPagePopupItem> m_PopupItems;
    std::wstring m_Message;
    bool m_Shown = false;
    bool m_Closing = false;
    const cPageControl* m_Focus = nullptr;
    const cPageControl* m_SelectionFocus = nullptr;
};

// The application's pages: made by CreatePropertyManagerPage, at most one shown at a time.
class cPropertyManagerPages
{
public:
    explicit cPropertyManagerPages(cCallLog* log) : m_Log(log) {}
    cPropertyManagerPages(const cPropertyManagerPages&) = delete;
    cPropertyManagerPages& operator=(const cPropertyManagerPages&) = delete;

    // *errors: swPropertyManagerPage_CreationFailure (and no page) when the handler is not an
    // IPropertyManagerPage2Handler9.
    CComPtr<cPropertyManagerPage> Create(const std::wstring& title, long options, IDispatch* handler, long* errors);
    cPropertyManagerPage* Shown() const { return m_Shown; }
    // How many times a page was shown so far: tells one showing of a page from a later one.
    unsigned long Showings() const { return m_Showings; }
    // The page about to show: the shown one is closed first (reason Closed); false when it refused.
    bool Showing(cPropertyManagerPage& page);
    void Hidden(const cPropertyManagerPage& page);
    // The application shuts down: the shown page forgets its handler and is let go.
    void DetachShown();

private:
    cCallLog* m_Log;
    // Held while shown; the add-in holds the pages it made.
    CComPtr<cPropertyManagerPage> m_Shown;
    unsigned long m_Showings = 0;
};
