#pragma once
// The PropertyManager page handler an add-in implements: the host calls these 37 callbacks, in
// this slot order, for what the user does on the page. E_NOTIMPL from a callback means "not
// served": the host then does its own default.
//
// OnClose refuses the close by answering anything other than S_OK or E_NOTIMPL (pages answer
// S_FALSE with a COM error object set); the page then stays open and AfterClose is not called.
#include "platform/com/dispatch.h"

struct IPropertyManagerPage2Handler9 : IDispatch
{
    virtual HRESULT AfterActivation() = 0;
    virtual HRESULT OnClose(long reason) = 0;
    virtual HRESULT AfterClose() = 0;
    virtual HRESULT OnHelp(VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnPreviousPage(VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnNextPage(VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnPreview(VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnWhatsNew() = 0;
    virtual HRESULT OnUndo() = 0;
    virtual HRESULT OnRedo() = 0;
    virtual HRESULT OnTabClicked(long id, VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnGroupExpand(long id, VARIANT_BOOL expanded) = 0;
    virtual HRESULT OnGroupCheck(long id, VARIANT_BOOL checked) = 0;
    virtual HRESULT OnCheckboxCheck(long id, VARIANT_BOOL checked) = 0;
    virtual HRESULT OnOptionCheck(long id) = 0;
    virtual HRESULT OnButtonPress(long id) = 0;
    virtual HRESULT OnTextboxChanged(long id, BSTR text) = 0;
    virtual HRESULT OnNumberboxChanged(long id, double value) = 0;
    virtual HRESULT OnComboboxEditChanged(long id, BSTR text) = 0;
    virtual HRESULT OnComboboxSelectionChanged(long id, long item) = 0;
    virtual HRESULT OnListboxSelectionChanged(long id, long item) = 0;
    virtual HRESULT OnSelectionboxFocusChanged(long id) = 0;
    virtual HRESULT OnSelectionboxListChanged(long id, long count) = 0;
    virtual HRESULT OnSelectionboxCalloutCreated(long id) = 0;
    virtual HRESULT OnSelectionboxCalloutDestroyed(long id) = 0;
    // *retval false refuses the entity; *itemText may be set to the text the box shows for it.
    virtual HRESULT OnSubmitSelection(long id, IDispatch* selection, long selType, BSTR* itemText,
                                      VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnActiveXControlCreated(long id, VARIANT_BOOL status, long* retval) = 0;
    virtual HRESULT OnSliderPositionChanged(long id, double value) = 0;
    virtual HRESULT OnSliderTrackingCompleted(long id, double value) = 0;
    virtual HRESULT OnKeystroke(long wParam, long message, long lParam, long id, VARIANT_BOOL* retval) = 0;
    virtual HRESULT OnPopupMenuItem(long id) = 0;
    // *retval: swPopupItemState (0 disabled, 1 enabled, 3 enabled and checked).
    virtual HRESULT OnPopupMenuItemUpdate(long id, long* retval) = 0;
    virtual HRESULT OnGainedFocus(long id) = 0;
    virtual HRESULT OnLostFocus(long id) = 0;
    virtual HRESULT OnWindowFromHandleControlCreated(long id, VARIANT_BOOL status, long* retval) = 0;
    virtual HRESULT OnListboxRMBUp(long id, long x, long y) = 0;
    virtual HRESULT OnNumberBoxTrackingCompleted(long id, double value) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPage2Handler9, "46BB87B4-AFF4-4E3F-B77E-B459356F660C");

// Close reasons (OnClose).
constexpr long swPropertyManagerPageClose_UnknownReason = 0;
constexpr long swPropertyManagerPageClose_Okay = 1;
constexpr long swPropertyManagerPageClose_Cancel = 2;
constexpr long swPropertyManagerPageClose_ParentClosed = 3;
constexpr long swPropertyManagerPageClose_Closed = 4;
constexpr long swPropertyManagerPageClose_UserEscape = 5;

// Popup menu item states (OnPopupMenuItemUpdate).
constexpr long swPopupItemState_Disabled = 0;
constexpr long swPopupItemState_Enabled = 1;
constexpr long swPopupItemState_EnabledChecked = 3;
