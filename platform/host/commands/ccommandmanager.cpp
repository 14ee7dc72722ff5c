/*
 * Keeps the command groups, flyouts and tabs of one add-in and looks them up for it. Each new
 * group or flyout receives the same id source, and changes to groups and tabs are also noted in a
 * text history. The ids of a group can be written to the registry under the current user, where
 * GetGroupDataFromRegistry reads them back by the group's user id. Removing a container drops the
 * manager's reference, while a caller that holds one keeps the object alive.
 */
#include "platform/host/commands/ccommandmanager.h"

#include "platform/host/core/variantarrays.h"
#include "platform/win32/registry.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace
{

// Erases the first match only and tells whether there was one. That is enough for groups and
// flyouts, since creating a second one with the same user id is refused.
template <typename Container, typename Predicate>
bool EraseIf(Container& items, Predicate predicate)
{
    const auto at = std::find_if(items.begin(), items.end(), predicate);
    if (at == items.end())
        return false;
    items.erase(at);
    return true;
}

} // namespace

cCommandManager::cCommandManager(std::wstring addInKey, tCommandIdSource ids)
    : m_AddInKey(std::move(addInKey)), m_Ids(std::move(ids))
{
}

std::wstring cCommandManager::GroupKey(long userId) const
{
    // Add-in key "A" and user id 7 give a path ending in CommandManager\A\7, so equal user ids of
    // different add-ins stay apart.
    return L"Software\\ZYLDOR\\Host\\CommandManager\\" + m_AddInKey + L"\\" + std::to_wstring(userId);
}

// The pointers lead into the vectors of the groups and flyouts, so use the result before any item
// is added or any container is removed. Items of a group not yet activated are included, with
// command id -1.
std::vector<const stCommandItem*> cCommandManager::Commands() const
{
    std::vector<const stCommandItem*> commands;
    for (const CComPtr<cCommandGroup>& group : m_Groups)
        for (const stCommandItem& item : group->Items())
            commands.push_back(&item);
    for (const CComPtr<cFlyoutGroup>& flyout : m_Flyouts)
    {
        commands.push_back(&flyout->Button());
        for (const stCommandItem& item : flyout->Items())
            commands.push_back(&item);
    }
    return commands;
}

void cCommandManager::StoreGroupData() const
{
    for (const CComPtr<cCommandGroup>& group : m_Groups)
        StoreGroup(*group);
}

void cCommandManager::StoreGroup(const cCommandGroup& group) const
{
    // Converted to a fixed 32-bit type so the stored layout does not depend on the size of long:
    // three items take 12 bytes, in item order.
    std::vector<std::int32_t> ids;
    for (const stCommandItem& item : group.Items())
        ids.push_back(static_cast<std::int32_t>(item.commandId));
    HKEY key = nullptr;
    // Opens the key if it exists and creates it otherwise. On failure nothing is stored and the
    // caller is not told.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, GroupKey(group.UserId()).c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExW(key, L"CommandIds", 0, REG_BINARY, reinterpret_cast<const BYTE*>(ids.data()),
                   static_cast<DWORD>(ids.size() * sizeof(std::int32_t)));
    RegCloseKey(key);
}

HRESULT cCommandManager::GetGroupDataFromRegistry(long userId, VARIANT* idList, VARIANT_BOOL* retval)
{
    if (!idList)
        return E_POINTER;
    // Makes the result VT_EMPTY for the failure paths below. VariantInit does not release old
    // contents, so the caller must pass a variant that owns nothing.
    VariantInit(idList);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, GroupKey(userId).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return Answer(false, retval);
    DWORD bytes = 0, type = 0;
    std::vector<std::int32_t> ids;
    // The first query passes no buffer and only asks for type and size; the second one fetches the
    // data.
    LSTATUS status = RegQueryValueExW(key, L"CommandIds", nullptr, &type, nullptr, &bytes);
    // A value of another type, or one whose size is not a whole number of ids, is refused: 12
    // bytes give three ids, 10 bytes are an error.
    if (status == ERROR_SUCCESS && type == REG_BINARY && bytes % sizeof(std::int32_t) == 0)
    {
        ids.resize(bytes / sizeof(std::int32_t));
        status = RegQueryValueExW(key, L"CommandIds", nullptr, &type, reinterpret_cast<BYTE*>(ids.data()), &bytes);
    }
    else
        status = ERROR_INVALID_PARAMETER;
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return Answer(false, retval);
    *idList = MakeLongArray(std::vector<long>(ids.begin(), ids.end()));
    return Answer(true, retval);
}

HRESULT cCommandManager::CreateCommandGroup2(long userId, BSTR title, BSTR tooltip, BSTR, long,
                                             VARIANT_BOOL ignorePrevious, long* errors, ICommandGroup** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    // Noted before the duplicate check, so refused attempts appear in the history too. This is the
    // only use made of ignorePrevious here.
    m_History.push_back(L"create-group " + std::to_wstring(userId) + (ignorePrevious ? L" ignore-previous" : L""));
    const bool exists = std::any_of(m_Groups.begin(), m_Groups.end(),
                                    [&](const CComPtr<cCommandGroup>& g) { return g->UserId() == userId; });
    if (errors)
        *errors = exists ? swCommandGroup_IdAlreadyExists : swCommandGroup_Success;
    // A duplicate id still answers S_OK, so callers must look at *errors or test the group for
    // null.
    if (exists)
        return S_OK;
    m_Groups.push_back(new cCommandGroup(userId, TextOf(title), TextOf(tooltip), m_Ids));
    return HandOut(m_Groups.back().p, retval);
}

HRESULT cCommandManager::RemoveCommandGroup2(long userId, VARIANT_BOOL runtimeOnly, VARIANT_BOOL* retval)
{
    // Noted even if no group has this id. The ids have to be stored before the erase at the end
    // drops the group, and a group that was never activated is skipped because its items still
    // hold -1.
    m_History.push_back(L"remove-group " + std::to_wstring(userId));
    // Removed for this session only: the host remembers the group's ids for the next one.
    if (runtimeOnly)
        for (const CComPtr<cCommandGroup>& group : m_Groups)
            if (group->UserId() == userId && group->Activated())
                StoreGroup(*group);
    return Answer(EraseIf(m_Groups, [&](const CComPtr<cCommandGroup>& g) { return g->UserId() == userId; }), retval);
}

HRESULT cCommandManager::CreateFlyoutGroup(long userId, BSTR title, BSTR tooltip, BSTR hint, BSTR, BSTR, BSTR, BSTR,
                                           BSTR callback, BSTR enable, IFlyoutGroup** retval)
{
    if (!retval)
        return E_POINTER;
    *retval = nullptr;
    // Here a duplicate id fails the call itself, unlike in CreateCommandGroup2.
    if (std::any_of(m_Flyouts.begin(), m_Flyouts.end(),
                    [&](const CComPtr<cFlyoutGroup>& f) { return f->UserId() == userId; }))
        return E_INVALIDARG;
    // The first -1 means the button has no image index; the last is the command id, which the
    // cFlyoutGroup constructor replaces at once.
    stCommandItem button{
        TextOf(title), TextOf(hint), TextOf(tooltip), -1, TextOf(callback), TextOf(enable), userId, 0, -1};
    m_Flyouts.push_back(new cFlyoutGroup(userId, std::move(button), m_Ids));
    return HandOut(m_Flyouts.back().p, retval);
}

HRESULT cCommandManager::GetFlyoutGroup(long userId, IFlyoutGroup** retval)
{
    for (const CComPtr<cFlyoutGroup>& flyout : m_Flyouts)
        if (flyout->UserId() == userId)
            return HandOut(flyout.p, retval);
    return HandOut(static_cast<cFlyoutGroup*>(nullptr), retval);
}

HRESULT cCommandManager::RemoveFlyoutGroup(long userId, VARIANT_BOOL* retval)
{
    return Answer(EraseIf(m_Flyouts, [&](const CComPtr<cFlyoutGroup>& f) { return f->UserId() == userId; }), retval);
}

HRESULT cCommandManager::GetCommandTab(long documentType, BSTR title, ICommandTab** retval)
{
    // Both the document type and the exact title must match, including upper and lower case.
    const std::wstring name = TextOf(title);
    for (const CComPtr<cCommandTab>& tab : m_Tabs)
        if (tab->DocumentType() == documentType && tab->Name() == name)
            return HandOut(tab.p, retval);
    return HandOut(static_cast<cCommandTab*>(nullptr), retval);
}

HRESULT cCommandManager::AddCommandTab(long documentType, BSTR title, ICommandTab** retval)
{
    // Duplicates are not refused. If two tabs share type and title, GetCommandTab finds the one
    // added first.
    m_Tabs.push_back(new cCommandTab(documentType, TextOf(title)));
    m_History.push_back(L"add-tab " + std::to_wstring(documentType) + L" " + m_Tabs.back()->Name());
    return HandOut(m_Tabs.back().p, retval);
}

HRESULT cCommandManager::RemoveCommandTab(ICommandTab* tab, VARIANT_BOOL* retval)
{
    // Runs before the erase, while the tab's type and name can still be read. Tabs are compared by
    // address, so of two with the same title only the one passed in goes, and an unknown pointer
    // leaves no history entry.
    for (const CComPtr<cCommandTab>& t : m_Tabs)
        if (static_cast<ICommandTab*>(t.p) == tab)
            m_History.push_back(L"remove-tab " + std::to_wstring(t->DocumentType()) + L" " + t->Name());
    return Answer(EraseIf(m_Tabs, [&](const CComPtr<cCommandTab>& t) { return static_cast<ICommandTab*>(t.p) == tab; }),
                  retval);
}
