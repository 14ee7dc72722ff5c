#pragma once
// A PropertyManager page as the add-in builds and drives it: groups of controls, tabs, a message,
// popup menu items, Show and Close. The page is made by ISldWorks::CreatePropertyManagerPage with
// the add-in's handler (IPropertyManagerPage2Handler9), whose callbacks report what the user does.
#include "platform/com/dispatch.h"

// Page options (CreatePropertyManagerPage).
constexpr long swPropertyManagerOptions_OkayButton = 1;
constexpr long swPropertyManagerOptions_CancelButton = 2;

// CreatePropertyManagerPage error codes.
constexpr long swPropertyManagerPage_Okay = 0;
constexpr long swPropertyManagerPage_UnknownError = 1;
// The handler given is not an IPropertyManagerPage2Handler9.
constexpr long swPropertyManagerPage_CreationFailure = 2;

// Group options.
constexpr long swGroupBoxOptions_Checkbox = 1;
constexpr long swGroupBoxOptions_Checked = 2;
constexpr long swGroupBoxOptions_Visible = 4;
constexpr long swGroupBoxOptions_Expanded = 8;

// Message visibility (SetMessage3).
constexpr long swMessageBoxHidden = 1;
constexpr long swMessageBoxVisible = 2;

struct IPropertyManagerPage2 : IDispatch
{
    virtual HRESULT AddGroupBox(long id, BSTR caption, long options, IDispatch** retval) = 0;
    virtual HRESULT AddTab(long id, BSTR caption, BSTR iconFile, long options, IDispatch** retval) = 0;
    // Shows the page (closing another open page first); *retval 0 when shown, 1 when it could not be.
    virtual HRESULT Show2(long options, long* retval) = 0;
    // Closes with the reason OK (okay) or Cancel; S_FALSE when the handler refused.
    virtual HRESULT Close(VARIANT_BOOL okay) = 0;
    virtual HRESULT get_Title(BSTR* retval) = 0;
    virtual HRESULT put_Title(BSTR title) = 0;
    virtual HRESULT SetMessage3(BSTR message, long visibility, long expanded, BSTR caption, VARIANT_BOOL* retval) = 0;
    // A popup menu item of the view while the page is open (documentTypes: bits of the document
    // types it shows for, 1 parts); *retval the item's id, -1 when the id is taken.
    virtual HRESULT AddMenuPopupItem2(long id, BSTR text, long documentTypes, BSTR hint, long* retval) = 0;
    virtual HRESULT SetFocus(long id, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPage2, "41B2C2B7-0915-4155-8AF8-613C63A94227");

struct IPropertyManagerPageGroup : IDispatch
{
    // type: swPropertyManagerPageControlType_e; leftAlign 1 left edge, 2 indented; options:
    // swControlOptions_e. Ids need not be unique (callbacks carry the id as given).
    virtual HRESULT AddControl2(long id, short type, BSTR caption, short leftAlign, long options, BSTR tip,
                                IDispatch** retval) = 0;
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
    virtual HRESULT get_Visible(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Visible(VARIANT_BOOL visible) = 0;
    virtual HRESULT get_Expanded(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Expanded(VARIANT_BOOL expanded) = 0;
    // Only a group made with swGroupBoxOptions_Checkbox has a check box.
    virtual HRESULT get_Checked(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_Checked(VARIANT_BOOL checked) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageGroup, "000723DA-BAE6-42A1-9036-DAF237C9D0A0");

struct IPropertyManagerPageTab : IDispatch
{
    virtual HRESULT get_Caption(BSTR* retval) = 0;
    virtual HRESULT put_Caption(BSTR caption) = 0;
};
ZYLDOR_DECLARE_IID(IPropertyManagerPageTab, "83C06700-DE8C-43C4-9793-16B55BDE6FFA");
