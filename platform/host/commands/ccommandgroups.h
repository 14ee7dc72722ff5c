/*
 * Each container keeps its contents in a vector that the add-in fills through the interface
 * methods and C++ callers read through const accessors. Groups and flyouts take a command id
 * source when they are made, and passing the same source to several containers draws their ids
 * from one sequence. Tabs own their boxes, but a box knows commands by number only and does not
 * check that they exist.
 */
#pragma once
// The containers of commands an add-in makes through its command manager: command groups (a menu
// and a toolbar), flyouts, and the tabs of the command bar with their boxes.
#include "platform/host/commands/icommandmanager.h"
#include "platform/host/commands/stcommanditem.h"
#include "platform/host/core/thostobject.h"

#include <functional>
#include <string>
#include <vector>

// Gives each command the host's next command id.
using tCommandIdSource = std::function<long()>;

// Has two phases: items can be added until Activate runs, and after that their order and ids are
// fixed. Menu and toolbar flags, icons and paths can still change afterwards.
class cCommandGroup final : public tHostObject<ICommandGroup>
{
public:
    cCommandGroup(long userId, std::wstring title, std::wstring tooltip, tCommandIdSource ids);

    long UserId() const { return m_UserId; }
    const std::wstring& Title() const { return m_Title; }
    bool Activated() const { return m_Activated; }
    bool HasToolbar() const { return m_HasToolbar; }
    bool HasMenu() const { return m_HasMenu; }
    // Adding an item can move the others in memory, so don't keep pointers into this vector across
    // AddCommandItem2.
    const std::vector<stCommandItem>& Items() const { return m_Items; }
    const std::wstring& SmallMainIcon() const { return m_SmallMainIcon; }

    HRESULT put_SmallIconList(BSTR path) override;
    HRESULT get_SmallIconList(BSTR* retval) override;
    HRESULT put_LargeIconList(BSTR path) override;
    HRESULT get_LargeIconList(BSTR* retval) override;
    HRESULT put_SmallMainIcon(BSTR path) override;
    HRESULT put_LargeMainIcon(BSTR path) override;
    HRESULT AddCommandItem2(BSTR name, long position, BSTR hint, BSTR tooltip, long imageIndex, BSTR callback,
                            BSTR enable, long userId, long options, long* retval) override;
    HRESULT get_CommandID(long position, long* retval) override;
    HRESULT put_HasToolbar(VARIANT_BOOL value) override;
    HRESULT put_HasMenu(VARIANT_BOOL value) override;
    HRESULT Activate(VARIANT_BOOL* retval) override;

private:
    long m_UserId;
    std::wstring m_Title;
    std::wstring m_Tooltip;
    // Must hold a callable function: calling an empty std::function throws.
    tCommandIdSource m_Ids;
    std::wstring m_SmallIconList, m_LargeIconList, m_SmallMainIcon, m_LargeMainIcon;
    bool m_HasToolbar = false;
    bool m_HasMenu = false;
    // Once set it is not cleared again, which is what keeps the ids stable.
    bool m_Activated = false;
    std::vector<stCommandItem> m_Items;
};

// Unlike a command group it has no activation, so its items can be added or cleared at any time.
class cFlyoutGroup final : public tHostObject<IFlyoutGroup>
{
public:
    // The flyout itself is a command (its callback runs when the button is clicked).
    cFlyoutGroup(long userId, stCommandItem button, tCommandIdSource ids);

    long UserId() const { return m_UserId; }
    // Not part of Items(), so code that walks all the commands of a flyout must visit both.
    const stCommandItem& Button() const { return m_Button; }
    const std::vector<stCommandItem>& Items() const { return m_Items; }
    long Type() const { return m_Type; }

    HRESULT RemoveAllCommandItems(VARIANT_BOOL* retval) override;
    HRESULT put_FlyoutType(long type) override;
    HRESULT get_CmdID(long* retval) override;
    HRESULT AddCommandItem(BSTR name, BSTR hint, long imageIndex, BSTR callback, BSTR enable, long* retval) override;

private:
    long m_UserId;
    stCommandItem m_Button;
    tCommandIdSource m_Ids;
    long m_Type = 0;
    std::vector<stCommandItem> m_Items;
};

class cCommandTabBox final : public tHostObject<ICommandTabBox>
{
public:
    // One command of the box, made from the same index of the two arrays given to AddCommands.
    struct stEntry
    {
        // Held as a number, so the entry remains when the command's group is removed.
        long commandId;
        long textType;
    };
    const std::vector<stEntry>& Entries() const { return m_Entries; }

    HRESULT AddCommands(VARIANT ids, VARIANT textTypes, VARIANT_BOOL* retval) override;

private:
    std::vector<stEntry> m_Entries;
};

// Document type and name are set once, in the constructor; together they are what the command
// manager looks a tab up by.
class cCommandTab final : public tHostObject<ICommandTab>
{
public:
    cCommandTab(long documentType, std::wstring name) : m_DocumentType(documentType), m_Name(std::move(name)) {}

    long DocumentType() const { return m_DocumentType; }
    const std::wstring& Name() const { return m_Name; }
    const std::vector<CComPtr<cCommandTabBox>>& Boxes() const { return m_Boxes; }

    HRESULT get_Name(BSTR* retval) override;
    HRESULT AddCommandTabBox(ICommandTabBox** retval) override;

private:
    long m_DocumentType;
    std::wstring m_Name;
    std::vector<CComPtr<cCommandTabBox>> m_Boxes;
};
