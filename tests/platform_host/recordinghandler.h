/*
 * Turns the callbacks of a property page into a list of strings that a test can compare in order.
 * The callbacks format their arguments and pass them to one of the two Add overloads, which end in
 * m_Calls and answer S_OK. OnClose, OnSubmitSelection and OnPopupMenuItemUpdate also take an
 * answer from public fields, which the test sets before the page asks. Out parameters other than
 * those answers are left as the caller set them.
 */
#pragma once
// A PropertyManager page handler that records each callback as "Name(arguments)" and can refuse
// chosen close reasons, as the add-in's pages do (S_FALSE).
#include "platform/host/core/thostobject.h"
#include "platform/host/core/variantarrays.h"
#include "platform/host/pages/ipagehandler.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

class cRecordingHandler final : public tHostObject<IPropertyManagerPage2Handler9>
{
public:
    std::vector<std::wstring> m_Calls;
    // A reason listed here is refused at each attempt until the test removes it.
    std::set<long> m_RefusedReasons;
    // Entities whose text is this are refused by OnSubmitSelection.
    std::wstring m_RefusedEntity;
    // Read at each OnPopupMenuItemUpdate, so a change takes effect at the next one.
    long m_PopupState = swPopupItemState_Enabled;
    // Optional. It runs inside AfterClose once the entry is stored, so calls it provokes follow
    // "AfterClose()" in m_Calls.
    std::function<void()> m_OnAfterClose;

    HRESULT AfterActivation() override { return Add(L"AfterActivation()"); }
    HRESULT OnClose(long reason) override
    {
        // Logged before the decision, so a refused close is in the list too. With only 2 in
        // m_RefusedReasons, OnClose(2) is recorded and answers S_FALSE, while OnClose(1) answers
        // S_OK.
        Add(L"OnClose(" + std::to_wstring(reason) + L")");
        return m_RefusedReasons.count(reason) ? S_FALSE : S_OK;
    }
    HRESULT AfterClose() override
    {
        Add(L"AfterClose()");
        if (m_OnAfterClose)
            m_OnAfterClose();
        return S_OK;
    }
    HRESULT OnHelp(VARIANT_BOOL*) override { return Add(L"OnHelp()"); }
    HRESULT OnPreviousPage(VARIANT_BOOL*) override { return Add(L"OnPreviousPage()"); }
    HRESULT OnNextPage(VARIANT_BOOL*) override { return Add(L"OnNextPage()"); }
    HRESULT OnPreview(VARIANT_BOOL*) override { return Add(L"OnPreview()"); }
    HRESULT OnWhatsNew() override { return Add(L"OnWhatsNew()"); }
    HRESULT OnUndo() override { return Add(L"OnUndo()"); }
    HRESULT OnRedo() override { return Add(L"OnRedo()"); }
    HRESULT OnTabClicked(long id, VARIANT_BOOL*) override { return Add(L"OnTabClicked", id); }
    HRESULT OnGroupExpand(long id, VARIANT_BOOL on) override { return Add(L"OnGroupExpand", id, Flag(on)); }
    HRESULT OnGroupCheck(long id, VARIANT_BOOL on) override { return Add(L"OnGroupCheck", id, Flag(on)); }
    HRESULT OnCheckboxCheck(long id, VARIANT_BOOL on) override { return Add(L"OnCheckboxCheck", id, Flag(on)); }
    HRESULT OnOptionCheck(long id) override { return Add(L"OnOptionCheck", id); }
    HRESULT OnButtonPress(long id) override { return Add(L"OnButtonPress", id); }
    HRESULT OnTextboxChanged(long id, BSTR text) override { return Add(L"OnTextboxChanged", id, TextOf(text)); }
    HRESULT OnNumberboxChanged(long id, double v) override { return Add(L"OnNumberboxChanged", id, Num(v)); }
    HRESULT OnComboboxEditChanged(long id, BSTR text) override
    {
        return Add(L"OnComboboxEditChanged", id, TextOf(text));
    }
    HRESULT OnComboboxSelectionChanged(long id, long item) override
    {
        return Add(L"OnComboboxSelectionChanged", id, Num(item));
    }
    HRESULT OnListboxSelectionChanged(long id, long item) override
    {
        return Add(L"OnListboxSelectionChanged", id, Num(item));
    }
    HRESULT OnSelectionboxFocusChanged(long id) override { return Add(L"OnSelectionboxFocusChanged", id); }
    HRESULT OnSelectionboxListChanged(long id, long n) override
    {
        return Add(L"OnSelectionboxListChanged", id, Num(n));
    }
    HRESULT OnSelectionboxCalloutCreated(long id) override { return Add(L"OnSelectionboxCalloutCreated", id); }
    HRESULT OnSelectionboxCalloutDestroyed(long id) override { return Add(L"OnSelectionboxCalloutDestroyed", id); }
    HRESULT OnSubmitSelection(long id, IDispatch*, long type, BSTR* text, VARIANT_BOOL* retval) override
    {
        *retval = TextOf(*text) == m_RefusedEntity ? VARIANT_FALSE : VARIANT_TRUE;
        // A refusal travels in retval; the HRESULT is S_OK either way. Id 4, text Face and type 2
        // are recorded as "OnSubmitSelection(4, Face, 2)".
        return Add(L"OnSubmitSelection", id, TextOf(*text) + L", " + Num(type));
    }
    HRESULT OnActiveXControlCreated(long id, VARIANT_BOOL, long*) override
    {
        return Add(L"OnActiveXControlCreated", id);
    }
    HRESULT OnSliderPositionChanged(long id, double v) override { return Add(L"OnSliderPositionChanged", id, Num(v)); }
    HRESULT OnSliderTrackingCompleted(long id, double v) override
    {
        return Add(L"OnSliderTrackingCompleted", id, Num(v));
    }
    HRESULT OnKeystroke(long key, long, long, long id, VARIANT_BOOL*) override
    {
        // The id is written first, as in the other entries, although it arrives fourth; the second
        // and third arguments are dropped. Key 65 in control 7 gives "OnKeystroke(7, 65)".
        return Add(L"OnKeystroke", id, Num(key));
    }
    HRESULT OnPopupMenuItem(long id) override { return Add(L"OnPopupMenuItem", id); }
    HRESULT OnPopupMenuItemUpdate(long id, long* state) override
    {
        *state = m_PopupState;
        return Add(L"OnPopupMenuItemUpdate", id);
    }
    HRESULT OnGainedFocus(long id) override { return Add(L"OnGainedFocus", id); }
    HRESULT OnLostFocus(long id) override { return Add(L"OnLostFocus", id); }
    HRESULT OnWindowFromHandleControlCreated(long id, VARIANT_BOOL, long*) override
    {
        return Add(L"OnWindowFromHandleControlCreated", id);
    }
    HRESULT OnListboxRMBUp(long id, long x, long y) override
    {
        return Add(L"OnListboxRMBUp", id, Num(x) + L", " + Num(y));
    }
    HRESULT OnNumberBoxTrackingCompleted(long id, double v) override
    {
        return Add(L"OnNumberBoxTrackingCompleted", id, Num(v));
    }

private:
    // Any nonzero value reads as true, which covers VARIANT_TRUE, whose value is -1.
    static std::wstring Flag(VARIANT_BOOL on) { return on ? L"true" : L"false"; }
    // Serves longs as well as doubles. std::to_wstring writes six decimals, so 2.5 starts as
    // "2.500000" and is cut to "2.5". Smaller differences are lost: 0.0000001 is recorded as "0".
    static std::wstring Num(double v)
    {
        std::wstring text = std::to_wstring(v);
        // The decimal point stops the stripping, so zeros before it stay: 100 goes from
        // "100.000000" to "100." and then to "100".
        text.erase(text.find_last_not_of(L'0') + 1);
        if (text.back() == L'.')
            text.pop_back();
        return text;
    }
    HRESULT Add(std::wstring call)
    {
        m_Calls.push_back(std::move(call));
        return S_OK;
    }
    // When more is empty the separator goes too: a text box 5 that was emptied gives
    // "OnTextboxChanged(5)", not a trailing comma. Text is inserted without quotes or escaping, so
    // a comma inside it looks like a separator.
    HRESULT Add(const wchar_t* name, long id, const std::wstring& more = L"")
    {
        return Add(std::wstring(name) + L"(" + std::to_wstring(id) + (more.empty() ? L"" : L", " + more) + L")");
    }
};
