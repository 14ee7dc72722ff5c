#pragma once
// The command manager of one add-in: what it created (groups, flyouts, tabs) and the command ids
// the host gave. The ids of each group are kept in the registry when the add-in is unloaded
// (HKEY_CURRENT_USER\Software\ZYLDOR\Host\CommandManager\{add-in CLSID}\<group id>, value
// "CommandIds", REG_BINARY of 32-bit ids), and when an activated group is removed for the session
// only, which GetGroupDataFromRegistry reads at the next session.
#include "platform/host/commands/ccommandgroups.h"

#include <vector>

class cCommandManager final : public tHostObject<ICommandManager>
{
public:
    cCommandManager(std::wstring addInKey, tCommandIdSource ids);

    const std::vector<CComPtr<cCommandGroup>>& Groups() const { return m_Groups; }
    const std::vector<CComPtr<cFlyoutGroup>>& Flyouts() const { return m_Flyouts; }
    const std::vector<CComPtr<cCommandTab>>& Tabs() const { return m_Tabs; }
    // Every clickable command: group items, flyout buttons and flyout items.
    std::vector<const stCommandItem*> Commands() const;
    void StoreGroupData() const;
    // What the add-in made and removed of groups and tabs, oldest first: "create-group 5" (with
    // " ignore-previous" when asked to), "remove-group 5", "add-tab 1 ZYLDOR", "remove-tab 1 ZYLDOR".
    const std::vector<std::wstring>& History() const { return m_History; }
    void ClearHistory() { m_History.clear(); }

    HRESULT GetGroupDataFromRegistry(long userId, VARIANT* idList, VARIANT_BOOL* retval) override;
    HRESULT CreateCommandGroup2(long userId, BSTR title, BSTR tooltip, BSTR hint, long position,
                                VARIANT_BOOL ignorePrevious, long* errors, ICommandGroup** retval) override;
    HRESULT RemoveCommandGroup2(long userId, VARIANT_BOOL runtimeOnly, VARIANT_BOOL* retval) override;
    HRESULT CreateFlyoutGroup(long userId, BSTR title, BSTR tooltip, BSTR hint, BSTR smallMainIcon, BSTR largeMainIcon,
                              BSTR smallIconList, BSTR largeIconList, BSTR callback, BSTR enable,
                              IFlyoutGroup** retval) override;
    HRESULT GetFlyoutGroup(long userId, IFlyoutGroup** retval) override;
    HRESULT RemoveFlyoutGroup(long userId, VARIANT_BOOL* retval) override;
    HRESULT GetCommandTab(long documentType, BSTR title, ICommandTab** retval) override;
    HRESULT AddCommandTab(long documentType, BSTR title, ICommandTab** retval) override;
    HRESULT RemoveCommandTab(ICommandTab* tab, VARIANT_BOOL* retval) override;

private:
    std::wstring GroupKey(long userId) const;
    void StoreGroup(const cCommandGroup& group) const;

    std::wstring m_AddInKey;
    tCommandIdSource m_Ids;
    std::vector<CComPtr<cCommandGroup>> m_Groups;
    std::vector<CComPtr<cFlyoutGroup>> m_Flyouts;
    std::vector<CComPtr<cCommandTab>> m_Tabs;
    std::vector<std::wstring> m_History;
};
