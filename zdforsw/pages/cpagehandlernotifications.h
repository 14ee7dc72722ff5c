/*
 * Supplies a do-nothing body for the page notifications, so that a handler class has to write only
 * those it serves. It keeps no state and calls nothing, which leaves the order of notifications
 * without effect here. Control passes to a page only through an override in a deriving class.
 */
#pragma once
// The page handler's notifications answered "not served" (E_NOTIMPL), so the host does its own
// default; a page's handler overrides the ones its page serves.

#include "platform/host/pages/ipagehandler.h"

// Object identity and lifetime (QueryInterface, AddRef, Release) are not dealt with here and have
// to come from the deriving side. Overrides there should be marked override as well: with a
// slightly different signature the compiler would accept a new function, and the host would go on
// reaching the default below.
struct cPageHandlerNotifications : IPropertyManagerPage2Handler9
{
    HRESULT AfterActivation() override { return E_NOTIMPL; }
    HRESULT OnClose(long) override { return E_NOTIMPL; }
    HRESULT AfterClose() override { return E_NOTIMPL; }
    // Output parameters are left as the caller set them, here and in the other defaults that have
    // one.
    HRESULT OnHelp(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnPreviousPage(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnNextPage(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnPreview(VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnWhatsNew() override { return E_NOTIMPL; }
    HRESULT OnUndo() override { return E_NOTIMPL; }
    HRESULT OnRedo() override { return E_NOTIMPL; }
    HRESULT OnTabClicked(long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnGroupExpand(long, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT OnGroupCheck(long, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT OnCheckboxCheck(long, VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT OnOptionCheck(long) override { return E_NOTIMPL; }
    HRESULT OnButtonPress(long) override { return E_NOTIMPL; }
    // The code alone does not prove that nothing ran: CPMPComparePage returns E_NOTIMPL from its
    // text box, number box and selection list callbacks even after acting on them.
    HRESULT OnTextboxChanged(long, BSTR) override { return E_NOTIMPL; }
    HRESULT OnNumberboxChanged(long, double) override { return E_NOTIMPL; }
    HRESULT OnComboboxEditChanged(long, BSTR) override { return E_NOTIMPL; }
    HRESULT OnComboboxSelectionChanged(long, long) override { return E_NOTIMPL; }
    HRESULT OnListboxSelectionChanged(long, long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxFocusChanged(long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxListChanged(long, long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxCalloutCreated(long) override { return E_NOTIMPL; }
    HRESULT OnSelectionboxCalloutDestroyed(long) override { return E_NOTIMPL; }
    // Neither the text nor the verdict is written, so an override that wants to decide on a
    // selection must set them itself.
    HRESULT OnSubmitSelection(long, IDispatch*, long, BSTR*, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnActiveXControlCreated(long, VARIANT_BOOL, long*) override { return E_NOTIMPL; }
    HRESULT OnSliderPositionChanged(long, double) override { return E_NOTIMPL; }
    HRESULT OnSliderTrackingCompleted(long, double) override { return E_NOTIMPL; }
    HRESULT OnKeystroke(long, long, long, long, VARIANT_BOOL*) override { return E_NOTIMPL; }
    HRESULT OnPopupMenuItem(long) override { return E_NOTIMPL; }
    HRESULT OnPopupMenuItemUpdate(long, long*) override { return E_NOTIMPL; }
    HRESULT OnGainedFocus(long) override { return E_NOTIMPL; }
    HRESULT OnLostFocus(long) override { return E_NOTIMPL; }
    HRESULT OnWindowFromHandleControlCreated(long, VARIANT_BOOL, long*) override { return E_NOTIMPL; }
    HRESULT OnListboxRMBUp(long, long, long) override { return E_NOTIMPL; }
    HRESULT OnNumberBoxTrackingCompleted(long, double) override { return E_NOTIMPL; }
};
