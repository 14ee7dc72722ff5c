#pragma once
// The command manager of an add-in: command groups with their items (menus and toolbars),
// flyouts, and the tabs and tab boxes of the command bar. Callbacks and enable callbacks are names
// of methods of the add-in's dispatch interface (SetAddinCallbackInfo2); the host calls them by
// name when the user clicks an item or when it updates the item's state.
#include "platform/com/dispatch.h"

struct ICommandGroup;
struct IFlyoutGroup;
struct ICommandTab;
struct ICommandTabBox;

// CreateCommandGroup2 errors.
constexpr long swCommandGroup_Success = 0;
constexpr long swCommandGroup_IdAlreadyExists = 1;

// AddCommandItem2 options.
constexpr long swMenuItem = 1;
constexpr long swToolbarItem = 2;

// Enable-callback answers: 0 disabled, 1 enabled, 2 disabled and checked, 3 enabled and checked.
constexpr long swCommandDisabled = 0;
constexpr long swCommandEnabled = 1;

// Tab-box text display.
constexpr long swCommandTabButton_NoText = 2;
constexpr long swCommandTabButton_TextBelow = 4;
constexpr long swCommandTabButton_TextHorizontal = 36;

struct ICommandManager : IDispatch
{
    // The command ids the host stored for the group at its last session (VT_I4 array); false when
    // it has none.
    virtual HRESULT GetGroupDataFromRegistry(long userId, VARIANT* idList, VARIANT_BOOL* retval) = 0;
    virtual HRESULT CreateCommandGroup2(long userId, BSTR title, BSTR tooltip, BSTR hint, long position,
                                        VARIANT_BOOL ignorePrevious, long* errors, ICommandGroup** retval) = 0;
    virtual HRESULT RemoveCommandGroup2(long userId, VARIANT_BOOL runtimeOnly, VARIANT_BOOL* retval) = 0;
    virtual HRESULT CreateFlyoutGroup(long userId, BSTR title, BSTR tooltip, BSTR hint, BSTR smallMainIcon,
                                      BSTR largeMainIcon, BSTR smallIconList, BSTR largeIconList, BSTR callback,
                                      BSTR enable, IFlyoutGroup** retval) = 0;
    virtual HRESULT GetFlyoutGroup(long userId, IFlyoutGroup** retval) = 0;
    virtual HRESULT RemoveFlyoutGroup(long userId, VARIANT_BOOL* retval) = 0;
    // Null when the document type has no tab of that title.
    virtual HRESULT GetCommandTab(long documentType, BSTR title, ICommandTab** retval) = 0;
    virtual HRESULT AddCommandTab(long documentType, BSTR title, ICommandTab** retval) = 0;
    virtual HRESULT RemoveCommandTab(ICommandTab* tab, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(ICommandManager, "B31F8E97-7A53-44AC-AEAA-8E7B6EA58A53");

struct ICommandGroup : IDispatch
{
    virtual HRESULT put_SmallIconList(BSTR path) = 0;
    virtual HRESULT get_SmallIconList(BSTR* retval) = 0;
    virtual HRESULT put_LargeIconList(BSTR path) = 0;
    virtual HRESULT get_LargeIconList(BSTR* retval) = 0;
    virtual HRESULT put_SmallMainIcon(BSTR path) = 0;
    virtual HRESULT put_LargeMainIcon(BSTR path) = 0;
    // The item's position in the group (position -1: at the end).
    virtual HRESULT AddCommandItem2(BSTR name, long position, BSTR hint, BSTR tooltip, long imageIndex, BSTR callback,
                                    BSTR enable, long userId, long options, long* retval) = 0;
    // The command id of the item at `position`, given once the group is activated (-1 before).
    virtual HRESULT get_CommandID(long position, long* retval) = 0;
    virtual HRESULT put_HasToolbar(VARIANT_BOOL value) = 0;
    virtual HRESULT put_HasMenu(VARIANT_BOOL value) = 0;
    virtual HRESULT Activate(VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(ICommandGroup, "E9432604-2BE7-43D1-8B37-74B23F5CFFE7");

struct IFlyoutGroup : IDispatch
{
    virtual HRESULT RemoveAllCommandItems(VARIANT_BOOL* retval) = 0;
    virtual HRESULT put_FlyoutType(long type) = 0;
    virtual HRESULT get_CmdID(long* retval) = 0;
    virtual HRESULT AddCommandItem(BSTR name, BSTR hint, long imageIndex, BSTR callback, BSTR enable, long* retval) = 0;
};
ZYLDOR_DECLARE_IID(IFlyoutGroup, "8576223E-527A-4E1C-AC90-E6BFB15E2464");

struct ICommandTab : IDispatch
{
    virtual HRESULT get_Name(BSTR* retval) = 0;
    virtual HRESULT AddCommandTabBox(ICommandTabBox** retval) = 0;
};
ZYLDOR_DECLARE_IID(ICommandTab, "072F51FA-1932-4406-AB7D-6349EB3C446B");

struct ICommandTabBox : IDispatch
{
    // ids and textTypes: VT_I4 arrays of equal length.
    virtual HRESULT AddCommands(VARIANT ids, VARIANT textTypes, VARIANT_BOOL* retval) = 0;
};
ZYLDOR_DECLARE_IID(ICommandTabBox, "41A098FA-9732-4D42-AF83-8A618687CAF2");
