/*
 * Implements the command containers, which store what the add-in describes and number the
 * commands. A command group collects items first and numbers them all in Activate, while a flyout
 * numbers its button in the constructor and each item as it is added. Tabs create boxes, and a box
 * records command ids with their text types.
 */
#include "platform/host/commands/ccommandgroups.h"

#include "platform/host/core/variantarrays.h"

namespace
{

HRESULT GetText(const std::wstring& text, BSTR* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = MakeBstr(text);
    return S_OK;
}

} // namespace

cCommandGroup::cCommandGroup(long userId, std::wstring title, std::wstring tooltip, tCommandIdSource ids)
    : m_UserId(userId), m_Title(std::move(title)), m_Tooltip(std::move(tooltip)), m_Ids(std::move(ids))
{
}

HRESULT cCommandGroup::put_SmallIconList(BSTR path)
{
    m_SmallIconList = TextOf(path);
    return S_OK;
}

HRESULT cCommandGroup::get_SmallIconList(BSTR* retval) { return GetText(m_SmallIconList, retval); }

HRESULT cCommandGroup::put_LargeIconList(BSTR path)
{
    m_LargeIconList = TextOf(path);
    return S_OK;
}

HRESULT cCommandGroup::get_LargeIconList(BSTR* retval) { return GetText(m_LargeIconList, retval); }

HRESULT cCommandGroup::put_SmallMainIcon(BSTR path)
{
    m_SmallMainIcon = TextOf(path);
    return S_OK;
}

HRESULT cCommandGroup::put_LargeMainIcon(BSTR path)
{
    m_LargeMainIcon = TextOf(path);
    return S_OK;
}

HRESULT cCommandGroup::AddCommandItem2(BSTR name, long position, BSTR hint, BSTR tooltip, long imageIndex,
                                       BSTR callback, BSTR enable, long userId, long options, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = -1;
    // The answer is already -1 here, so a refused call never leaves an index that looks usable.
    if (m_Activated)
        return E_UNEXPECTED; // items are added before the group is activated
    // The last field, the command id, stays -1 until Activate replaces it.
    stCommandItem item{TextOf(name),   TextOf(hint), TextOf(tooltip), imageIndex, TextOf(callback),
                       TextOf(enable), userId,       options,         -1};
    // A negative position, or one beyond the end, appends. With three items, -1 and 7 both give
    // index 3, while 1 inserts before the second item. Inserting moves the later items up, so
    // indexes returned earlier for them no longer fit.
    const std::size_t at = position < 0 || static_cast<std::size_t>(position) > m_Items.size()
                               ? m_Items.size()
                               : static_cast<std::size_t>(position);
    m_Items.insert(m_Items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    *retval = static_cast<long>(at);
    return S_OK;
}

HRESULT cCommandGroup::get_CommandID(long position, long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = -1;
    // An item added but not yet activated passes this check and answers S_OK with -1 as its id.
    if (position < 0 || static_cast<std::size_t>(position) >= m_Items.size())
        return E_INVALIDARG;
    *retval = m_Items[static_cast<std::size_t>(position)].commandId;
    return S_OK;
}

HRESULT cCommandGroup::put_HasToolbar(VARIANT_BOOL value)
{
    m_HasToolbar = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT cCommandGroup::put_HasMenu(VARIANT_BOOL value)
{
    m_HasMenu = value != VARIANT_FALSE;
    return S_OK;
}

HRESULT cCommandGroup::Activate(VARIANT_BOOL* retval)
{
    // Ids are drawn in the final item order and on the first call only, so activating again keeps
    // the ids callers already hold.
    if (!m_Activated)
        for (stCommandItem& item : m_Items)
            item.commandId = m_Ids();
    m_Activated = true;
    return Answer(true, retval);
}

cFlyoutGroup::cFlyoutGroup(long userId, stCommandItem button, tCommandIdSource ids)
    : m_UserId(userId), m_Button(std::move(button)), m_Ids(std::move(ids))
{
    // Uses the member, because the parameter was moved from in the initialiser list.
    m_Button.commandId = m_Ids();
}

HRESULT cFlyoutGroup::RemoveAllCommandItems(VARIANT_BOOL* retval)
{
    // The button and its command id stay; items added later draw ids of their own.
    m_Items.clear();
    return Answer(true, retval);
}

HRESULT cFlyoutGroup::put_FlyoutType(long type)
{
    m_Type = type;
    return S_OK;
}

HRESULT cFlyoutGroup::get_CmdID(long* retval)
{
    if (!retval)
        return E_POINTER;
    *retval = m_Button.commandId;
    return S_OK;
}

HRESULT cFlyoutGroup::AddCommandItem(BSTR name, BSTR hint, long imageIndex, BSTR callback, BSTR enable, long* retval)
{
    if (!retval)
        return E_POINTER;
    // The name also serves as the tooltip. There is no activation step, so the id is drawn here.
    m_Items.push_back(
        {TextOf(name), TextOf(hint), TextOf(name), imageIndex, TextOf(callback), TextOf(enable), 0, 0, m_Ids()});
    *retval = static_cast<long>(m_Items.size() - 1);
    return S_OK;
}

HRESULT cCommandTabBox::AddCommands(VARIANT ids, VARIANT textTypes, VARIANT_BOOL* retval)
{
    std::vector<long> commandIds, types;
    // The two arrays are paired by index. Both are read and their lengths compared before anything
    // is stored, so a bad call adds no entries at all.
    if (!ReadLongArray(ids, commandIds) || !ReadLongArray(textTypes, types) || commandIds.size() != types.size())
        return Answer(false, retval);
    for (std::size_t i = 0; i < commandIds.size(); ++i)
        m_Entries.push_back({commandIds[i], types[i]});
    return Answer(true, retval);
}

HRESULT cCommandTab::get_Name(BSTR* retval) { return GetText(m_Name, retval); }

HRESULT cCommandTab::AddCommandTabBox(ICommandTabBox** retval)
{
    // The tab holds a reference of its own, so the box stays alive while the tab does.
    m_Boxes.push_back(new cCommandTabBox);
    return HandOut(m_Boxes.back().p, retval);
}
