#pragma once
// The host application's interfaces as the add-in calls them: the application (ISldWorks), its
// frame (IFrame), the user progress bar and a document's user units.
//
// Every method answers an HRESULT; objects come back as IDispatch pointers (query them for the
// interface you want) unless the method's name starts with "I", which gives the interface itself.
// The identifiers the add-in's Parts fix are kept; the others are this stand-in's own.
#include "platform/com/dispatch.h"

struct ICommandManager;
struct IUserProgressBar;

// Document types.
constexpr long swDocNONE = 0;
constexpr long swDocPART = 1;
constexpr long swDocASSEMBLY = 2;
constexpr long swDocDRAWING = 3;

// User preferences read by the add-in (the stand-in keeps any number it is given).
constexpr long swDefaultTemplatePart = 8;
constexpr long swDefaultTemplateAssembly = 9;
constexpr long swDefaultTemplateDrawing = 10;
constexpr long swSketchInference = 249;
constexpr long swInputDimValOnCreate = 642;

// SendMsgToUser2 icons and buttons, and the answers.
constexpr long swMbWarning = 1;
constexpr long swMbInformation = 2;
constexpr long swMbQuestion = 3;
constexpr long swMbStop = 4;
constexpr long swMbOk = 2;
constexpr long swMbOkCancel = 3;
constexpr long swMbYesNo = 5;
constexpr long swMbHitAbort = 1;
constexpr long swMbHitOk = 2;
constexpr long swMbHitCancel = 3;
constexpr long swMbHitYes = 6;
constexpr long swMbHitNo = 7;

// IUserProgressBar::UpdateProgress status.
constexpr long swUpdateProgressError = 0;
constexpr long swUpdateProgressContinue = 1;
constexpr long swUpdateProgressCancel = 2;

struct ISldWorks : IDispatch
{
    // Documents.
    virtual HRESULT get_ActiveDoc(IDispatch** retval) = 0;
    virtual HRESULT GetFirstDocument(IDispatch** retval) = 0;
    // A new document of the template's type ("" or null: the default part template, preference 8).
    // The template's extension gives the type: .prtdot part, .asmdot assembly, .drwdot drawing.
    virtual HRESULT NewDocument(BSTR templateName, long paperSize, double width, double height, IDispatch** retval) = 0;
    // Opens a document file of this host; *errors receives swFileNotFoundError (2) or
    // swGenericError (1) with a null document when it cannot.
    virtual HRESULT OpenDoc6(BSTR fileName, long type, long options, BSTR configuration, long* errors, long* warnings,
                             IDispatch** retval) = 0;
    // Makes the document of that title (or path) the active one.
    virtual HRESULT ActivateDoc3(BSTR name, VARIANT_BOOL useUserPreferences, long option, long* errors,
                                 IDispatch** retval) = 0;
    virtual HRESULT CloseDoc(BSTR name) = 0;
    virtual HRESULT RevisionNumber(BSTR* retval) = 0;

    // Add-ins.
    virtual HRESULT GetCommandManager(long cookie, ICommandManager** retval) = 0;
    // The add-in's dispatch interface, through which its callbacks are called by name.
    virtual HRESULT SetAddinCallbackInfo2(long long instance, IDispatch* callbacks, long cookie,
                                          VARIANT_BOOL* retval) = 0;
    virtual HRESULT GetAddInObject(BSTR progId, IDispatch** retval) = 0;
    // A file type the File Open command offers; opening such a file calls `methodName` of the
    // add-in with the path.
    virtual HRESULT AddFileOpenItem3(long cookie, BSTR methodName, BSTR description, BSTR extension, BSTR bitmap,
                                     BSTR tooltip, VARIANT_BOOL* retval) = 0;
    virtual HRESULT RemoveFileOpenItem2(long cookie, BSTR methodName, BSTR description, BSTR extension,
                                        VARIANT_BOOL* retval) = 0;

    // Menus and toolbars of the older kind.
    virtual HRESULT AddToolbar5(long cookie, BSTR title, BSTR smallBitmap, BSTR largeBitmap, long menuPosition,
                                long documentTypes, long* retval) = 0;
    virtual HRESULT AddToolbarCommand2(long cookie, long toolbarId, long imageIndex, BSTR callback, BSTR enable,
                                       BSTR tooltip, BSTR hint, VARIANT_BOOL* retval) = 0;
    virtual HRESULT ShowToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) = 0;
    virtual HRESULT HideToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) = 0;
    virtual HRESULT RemoveToolbar2(long cookie, long toolbarId, VARIANT_BOOL* retval) = 0;
    // A context-menu item for selections of `selectType` in documents of `documentType`; "@" in
    // the text separates a submenu from the item.
    virtual HRESULT AddMenuPopupItem3(long documentType, long cookie, long selectType, BSTR item, BSTR callback,
                                      BSTR enable, BSTR hint, BSTR bitmap, VARIANT_BOOL* retval) = 0;
    virtual HRESULT Frame(IDispatch** retval) = 0;
    // A PropertyManager page calling `handler` (an IPropertyManagerPage2Handler9); *errors gets a
    // swPropertyManagerPage error code, and the page is null unless it is 0.
    virtual HRESULT CreatePropertyManagerPage(BSTR title, long options, IDispatch* handler, long* errors,
                                              IDispatch** retval) = 0;

    // Services.
    virtual HRESULT SendMsgToUser2(BSTR message, long icon, long buttons, long* retval) = 0;
    virtual HRESULT GetUserProgressBar(IUserProgressBar** retval) = 0;
    // The math utility, which also answers IArrayUtility.
    virtual HRESULT GetMathUtility(IDispatch** retval) = 0;
    // The geometry modeller (null until the geometry side is installed).
    virtual HRESULT GetModeler(IDispatch** retval) = 0;
    // The selection filters switched on (a VT_I4 array of swSelectType_e; VT_EMPTY when none is on,
    // which lets everything be selected).
    virtual HRESULT GetSelectionFilters(VARIANT* retval) = 0;
    // Switches the filters of the VT_I4 array on (VARIANT_TRUE) or off.
    virtual HRESULT SetSelectionFilters(VARIANT filters, VARIANT_BOOL state) = 0;
    virtual HRESULT GetUserPreferenceStringValue(long preference, BSTR* retval) = 0;
    virtual HRESULT SetUserPreferenceStringValue(long preference, BSTR value, VARIANT_BOOL* retval) = 0;
    virtual HRESULT GetUserPreferenceToggle(long preference, VARIANT_BOOL* retval) = 0;
    virtual HRESULT SetUserPreferenceToggle(long preference, VARIANT_BOOL value) = 0;
    virtual HRESULT GetUserPreferenceIntegerValue(long preference, long* retval) = 0;
    virtual HRESULT SetUserPreferenceIntegerValue(long preference, long value, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(ISldWorks, "83A33D22-27C5-11CE-BFD4-00400513BB57");

struct IFrame : IDispatch
{
    // A context-menu icon; imageList is a VARIANT array of image paths (small to large).
    virtual HRESULT AddMenuPopupIcon3(long documentType, long selectType, BSTR hint, long cookie, BSTR callback,
                                      BSTR enable, BSTR customNames, VARIANT imageList, VARIANT_BOOL* retval) = 0;
    virtual HRESULT GetHWnd(long long* retval) = 0;
};
ZYLDOR_DECLARE_IID(IFrame, "83A33D48-27C5-11CE-BFD4-00400513BB57");

struct IUserProgressBar : IDispatch
{
    virtual HRESULT Start(long lower, long upper, BSTR title, VARIANT_BOOL* retval) = 0;
    // *status: swUpdateProgressContinue, or swUpdateProgressCancel once the user asked to stop.
    virtual HRESULT UpdateProgress(long position, long* status) = 0;
    virtual HRESULT UpdateTitle(BSTR title, VARIANT_BOOL* retval) = 0;
    virtual HRESULT End() = 0;
};
ZYLDOR_DECLARE_IID(IUserProgressBar, "598E7432-2542-4F95-A81A-FC85DFF20FFD");

// swLengthUnit_e values and the user-unit kinds.
constexpr long swUserUnitsType_Length = 0;
constexpr long swMM = 0;
constexpr long swCM = 1;
constexpr long swMETER = 2;
constexpr long swINCHES = 3;
constexpr long swFEET = 4;

struct IUserUnit : IDispatch
{
    // Metres to the user's unit (1000 for millimetres).
    virtual HRESULT GetConversionFactor(double* retval) = 0;
    virtual HRESULT GetFullUnitName(VARIANT_BOOL plural, BSTR* retval) = 0;
    virtual HRESULT get_SpecificUnits(long* retval) = 0;
};
ZYLDOR_DECLARE_IID(IUserUnit, "62C3D590-CD73-4CB3-90B0-DCF526F705D4");
