#pragma once
// The frame of every PropertyManager handler object: the COM object the host is given for a page
// and calls back. It keeps nothing but a plain pointer to its page (the page holds the handler,
// never the other way round) and passes each callback its table forwards to the page operation
// named there, with the arguments unchanged, returning the page's result; every other callback,
// and every callback while no page is bound (a handler made through its class factory, or after
// the page's teardown unbound it), answers E_NOTIMPL.
//
// A handler class T names its table as `static constexpr tPageForwarding kForwarding`.
#include "platform/host/pages/ipagehandler.h"
#include "zdforsw/common/tzdcomclass.h"
#include "zdforsw/pages/izdpage.h"

#include <array>
#include <initializer_list>
#include <utility>

// The host's callbacks in the slot order of IPropertyManagerPage2Handler9.
enum ePageCallback : int
{
    kAfterActivation,
    kOnClose,
    kAfterClose,
    kOnHelp,
    kOnPreviousPage,
    kOnNextPage,
    kOnPreview,
    kOnWhatsNew,
    kOnUndo,
    kOnRedo,
    kOnTabClicked,
    kOnGroupExpand,
    kOnGroupCheck,
    kOnCheckboxCheck,
    kOnOptionCheck,
    kOnButtonPress,
    kOnTextboxChanged,
    kOnNumberboxChanged,
    kOnComboboxEditChanged,
    kOnComboboxSelectionChanged,
    kOnListboxSelectionChanged,
    kOnSelectionboxFocusChanged,
    kOnSelectionboxListChanged,
    kOnSelectionboxCalloutCreated,
    kOnSelectionboxCalloutDestroyed,
    kOnSubmitSelection,
    kOnActiveXControlCreated,
    kOnSliderPositionChanged,
    kOnSliderTrackingCompleted,
    kOnKeystroke,
    kOnPopupMenuItem,
    kOnPopupMenuItemUpdate,
    kOnGainedFocus,
    kOnLostFocus,
    kOnWindowFromHandleControlCreated,
    kOnListboxRMBUp,
    kOnNumberBoxTrackingCompleted,
    kPageCallbackCount
};

// Where one callback goes.
enum class ePageForward : unsigned char
{
    None,             // E_NOTIMPL
    Same,             // the page operation of the callback's name
    SliderChanged,    // a slider callback to IPageCallbacks::OnSliderChanged
    BrushSizeChanged, // a slider callback to IPageCallbacks::OnBrushSizeChanged
    TrackingDone,     // a slider callback to IPageCallbacks::OnSliderTrackingCompleted
    PageBaseUndo,     // OnUndo to IZDPage::Undo: S_OK when it undid something, else S_FALSE
    RefuseReasonZero, // OnClose refused for reason 0 without asking the page; others forwarded
};

using tPageForwarding = std::array<ePageForward, kPageCallbackCount>;

// The ten callbacks every handler forwards to the page operation of the same name.
inline constexpr ePageCallback kCommonForwarded[] = {
    kAfterActivation,    kOnClose,
    kAfterClose,         kOnHelp,
    kOnPreview,          kOnCheckboxCheck,
    kOnButtonPress,      kOnTextboxChanged,
    kOnNumberboxChanged, kOnComboboxSelectionChanged,
};

// The common set, the further callbacks forwarded by name, then the special routes.
constexpr tPageForwarding MakePageForwarding(std::initializer_list<ePageCallback> same,
                                             std::initializer_list<std::pair<ePageCallback, ePageForward>> special = {})
{
    tPageForwarding table{};
    for (const ePageCallback callback : kCommonForwarded)
        table[callback] = ePageForward::Same;
    for (const ePageCallback callback : same)
        table[callback] = ePageForward::Same;
    for (const auto& [callback, forward] : special)
        table[callback] = forward;
    return table;
}

// The page refuses to close: the thread's error information becomes "Cannot close
// PropertyManager page" from the source "ZDForSW.SwAddin" on the add-in's dispatch interface, and
// the answer is S_FALSE. Without an error object the answer is the same.
HRESULT RefusePageClose();

// The handler's link to its page, which the page sets when it binds the handler and clears at
// its teardown.
class cPageHandlerBinding
{
public:
    void SetPage(IZDPage* page) { m_pPage = page; }
    IZDPage* GetPage() const { return m_pPage; }

protected:
    IZDPage* m_pPage = nullptr;
};

template <typename T, typename Dual, const CLSID* pclsid, UINT scriptId>
class tPMPHandler : public tZDComClass<T, Dual, pclsid, scriptId, IPropertyManagerPage2Handler9>,
                    public cPageHandlerBinding
{
public:
    HRESULT AfterActivation() override
    {
        return Forward(kAfterActivation, [](IZDPage& p) { return p.AfterActivation(); });
    }
    HRESULT OnClose(long reason) override
    {
        if (T::kForwarding[kOnClose] == ePageForward::RefuseReasonZero && reason == 0)
            return RefusePageClose();
        return Forward(kOnClose, [&](IZDPage& p) { return p.OnClose(reason); });
    }
    HRESULT AfterClose() override
    {
        return Forward(kAfterClose, [](IZDPage& p) { return p.AfterClose(); });
    }
    HRESULT OnHelp(VARIANT_BOOL* retval) override
    {
        return Forward(kOnHelp, [&](IZDPage& p) { return p.OnHelp(retval); });
    }
    HRESULT OnPreviousPage(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnNextPage(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnPreview(VARIANT_BOOL* retval) override
    {
        return Forward(kOnPreview, [&](IZDPage& p) { return p.OnPreview(retval); });
    }
    HRESULT OnWhatsNew() override { return E_NOTIMPL; }
    HRESULT OnUndo() override
    {
        if (T::kForwarding[kOnUndo] == ePageForward::PageBaseUndo)
            return m_pPage ? (m_pPage->Undo() ? S_OK : S_FALSE) : E_NOTIMPL;
        return Forward(kOnUndo, [](IZDPage& p) { return p.OnUndo(); });
    }
    HRESULT OnRedo() override
    {
        return Forward(kOnRedo, [](IZDPage& p) { return p.OnRedo(); });
    }
    HRESULT OnTabClicked(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) override
    {
        return Forward(kOnGroupExpand, [&](IZDPage& p) { return p.OnGroupExpand(id, expanded); });
    }
    HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) override
    {
        return Forward(kOnGroupCheck, [&](IZDPage& p) { return p.OnGroupCheck(id, checked); });
    }
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) override
    {
        return Forward(kOnCheckboxCheck, [&](IZDPage& p) { return p.OnCheckboxCheck(id, checked); });
    }
    HRESULT OnOptionCheck(long id) override
    {
        return Forward(kOnOptionCheck, [&](IZDPage& p) { return p.OnOptionCheck(id); });
    }
    HRESULT OnButtonPress(long id) override
    {
        return Forward(kOnButtonPress, [&](IZDPage& p) { return p.OnButtonPress(id); });
    }
    HRESULT OnTextboxChanged(long id, BSTR text) override
    {
        return Forward(kOnTextboxChanged, [&](IZDPage& p) { return p.OnTextboxChanged(id, text); });
    }
    HRESULT OnNumberboxChanged(long id, double value) override
    {
        return Forward(kOnNumberboxChanged, [&](IZDPage& p) { return p.OnNumberboxChanged(id, value); });
    }
    HRESULT OnComboboxEditChanged(long, BSTR) override { return E_NOTIMPL; }
    HRESULT OnComboboxSelectionChanged(long id, long item) override
    {
        return Forward(kOnComboboxSelectionChanged, [&](IZDPage& p) { return p.OnComboboxSelectionChanged(id, item); });
    }
    HRESULT OnListboxSelectionChanged(long, long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxFocusChanged(long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxListChanged(long id, long count) override
    {
        return Forward(kOnSelectionboxListChanged, [&](IZDPage& p) { return p.OnSelectionboxListChanged(id, count); });
    }
    HRESULT OnSelectionboxCalloutCreated(long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxCalloutDestroyed(long) override { return E_NOTIMPL; }
    HRESULT OnSubmitSelection(long, IDispatch*, long, BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnActiveXControlCreated(long, VARIANT_BOOL, long*) override { return E_NOTIMPL; }
    HRESULT OnSliderPositionChanged(long id, double value) override
    {
        return ForwardSlider(kOnSliderPositionChanged, id, value,
                             [&](IZDPage& p) { return p.OnSliderPositionChanged(id, value); });
    }
    HRESULT OnSliderTrackingCompleted(long id, double value) override
    {
        return ForwardSlider(kOnSliderTrackingCompleted, id, value,
                             [&](IZDPage& p) { return p.OnSliderTrackingCompleted(id, value); });
    }
    HRESULT OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* retval) override
    {
        return Forward(kOnKeystroke, [&](IZDPage& p) { return p.OnKeystroke(wParam, message, lParam, id, retval); });
    }
    HRESULT OnPopupMenuItem(long id) override
    {
        return Forward(kOnPopupMenuItem, [&](IZDPage& p) { return p.OnPopupMenuItem(id); });
    }
    HRESULT OnPopupMenuItemUpdate(long id, long* retval) override
    {
        return Forward(kOnPopupMenuItemUpdate, [&](IZDPage& p) { return p.OnPopupMenuItemUpdate(id, retval); });
    }
    HRESULT OnGainedFocus(long) override { return E_NOTIMPL; }
    HRESULT OnLostFocus(long) override { return E_NOTIMPL; }
    HRESULT OnWindowFromHandleControlCreated(long, VARIANT_BOOL, long*) override { return E_NOTIMPL; }
    HRESULT OnListboxRMBUp(long, long, long) override { return E_NOTIMPL; }
    HRESULT OnNumberBoxTrackingCompleted(long, double) override { return E_NOTIMPL; }

private:
    template <typename Call>
    HRESULT Forward(ePageCallback callback, Call&& call)
    {
        if (!m_pPage || T::kForwarding[callback] == ePageForward::None)
            return E_NOTIMPL;
        return call(*m_pPage);
    }
    template <typename Call>
    HRESULT ForwardSlider(ePageCallback callback, long id, double value, Call&& call)
    {
        if (!m_pPage)
            return E_NOTIMPL;
        switch (T::kForwarding[callback])
        {
        case ePageForward::Same:
            return call(*m_pPage);
        case ePageForward::SliderChanged:
            return m_pPage->OnSliderChanged(id, value);
        case ePageForward::BrushSizeChanged:
            return m_pPage->OnBrushSizeChanged(id, value);
        case ePageForward::TrackingDone:
            return m_pPage->OnSliderTrackingCompleted(id, value);
        default:
            return E_NOTIMPL;
        }
    }
};

// Creates the handler object with the page's one reference on it and binds it to the page.
template <typename Handler>
bool CreatePageHandler(IZDPage& page)
{
    CComObject<Handler>* handler = nullptr;
    if (FAILED(CComObject<Handler>::CreateInstance(&handler)))
        return false;
    handler->AddRef();
    handler->SetPage(&page);
    page.AttachHandler(handler->GetUnknown(), handler);
    return true;
}
