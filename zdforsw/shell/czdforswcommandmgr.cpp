// The add-in's place in the host's user interface: its command group with the two flyouts, the
// part and assembly command tabs, the legacy "ZYLDOR Quickbar" toolbar, and the context-menu
// icons and items, all built at connection; and what disconnection takes away again.
#include "appservices/localise.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/common/textarray.h"
#include "zdforsw/shell/addincommands.h"
#include "zdforsw/shell/czdforsw.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace
{

// The same two ids create the flyouts, find them again for the tab buttons and remove them at
// disconnection, so a change here carries through all three.
constexpr long kToolsFlyoutId = 99;
constexpr long kExampleFlyoutId = 98;
constexpr long kMenuAndToolbar = 3;
constexpr long kLegacyToolbarDocuments = 6;
constexpr const wchar_t* kGroupTitle = L"ZYLDOR";
constexpr const wchar_t* kObsoleteTabTitle = L"Halvenor";
// Giving this preference a new name makes the next connection find no value under it, and so
// rebuilds the group and its tabs once.
constexpr const wchar_t* kRebuildPreference = L"ZD4SWToolbar_2";

struct stFlyout
{
    // The flyout's id at the host, apart from the user id of its row in the command table: row 1
    // has flyout 99, row 28 has flyout 98.
    long userId;
    std::uint32_t smallIcon;
    std::uint32_t largeIcon;
};
// The flyouts of the command table by the user id of their row.
const stFlyout* FlyoutOfRow(std::int32_t row)
{
    // Static, because the function hands out pointers to these two that must outlive the call.
    static constexpr stFlyout kTools{kToolsFlyoutId, 344, 343};
    static constexpr stFlyout kExamples{kExampleFlyoutId, 346, 347};
    // Null marks a row as an ordinary item of the command group; callers choose between flyout and
    // item by it.
    return row == 1 ? &kTools : row == 28 ? &kExamples : nullptr;
}

// "About" with " v<major>.<minor>.<build>" of the module's file version; the bare caption when
// the version cannot be read.
std::wstring AboutCaption()
{
    std::wstring caption = Localise(L"About");
    std::uint32_t most = 0, least = 0;
    if (GetModuleFileVersion(most, least))
    {
        wchar_t version[48] = {};
        // Each half of the two 32-bit words is one number, and the low half of the second is left
        // out: most 0x00020005 with least 0x00070001 gives " v2.5.7".
        std::swprintf(version, 48, L" v%d.%d.%d", static_cast<int>(most >> 16), static_cast<int>(most & 0xFFFFu),
                      static_cast<int>(least >> 16));
        caption += version;
    }
    return caption;
}

// True when the group and its tabs must be built anew: the preference is missing, not a number
// or 0; it is then set to 1.
bool TakeRebuildFlag()
{
    cRegistrySettings* settings = theApp.GetSettings();
    std::int32_t value = 0;
    if (settings->GetInt(L"Preferences", kRebuildPreference, value) && value != 0)
        return false;
    // Set before anything is rebuilt, so the answer true comes once and the next connection that
    // reads the 1 keeps what it finds.
    settings->SetInt(L"Preferences", kRebuildPreference, 1);
    return true;
}

} // namespace

CComBSTR CZDForSW::WriteBitmapFile(std::uint32_t resID, double scale)
{
    CComBSTR path;
    if (m_iBitmapHandler)
        m_iBitmapHandler->CreateBitmapFileFromResource(resID, scale, &path);
    // A failed or missing handler leaves path null. The empty string in its place lets callers
    // build a std::wstring from the result, which a null pointer would not allow.
    return path ? path : CComBSTR(L"");
}

// The downcast holds because AddCommandMgr stores a CBitmapHandler here; before that and after
// RemoveCommandMgr the pointer is null and stays null through the cast.
CBitmapHandler* CZDForSW::GetBitmapHandler() const { return static_cast<CBitmapHandler*>(m_iBitmapHandler.p); }

// The order matters: the bitmap handler comes first because every image is written through it, the
// group is filled and activated before the tabs ask for its command ids, and the context menus
// come last. The cookie, display scale and command manager must be set before the call.
void CZDForSW::AddCommandMgr()
{
    CComObject<CBitmapHandler>* handler = nullptr;
    // CreateInstance returns the object with a reference count of zero; the assignment to the
    // smart pointer takes the first reference and so keeps it alive.
    if (SUCCEEDED(CComObject<CBitmapHandler>::CreateInstance(&handler)))
        m_iBitmapHandler = handler;
    if (!m_iCmdMgr)
        return;

    CComVariant storedIds;
    VARIANT_BOOL idsObtained = VARIANT_FALSE;
    // Only whether the host had stored ids matters; the flag decides below if an existing tab can
    // stay.
    m_iCmdMgr->GetGroupDataFromRegistry(kCommandGroupId, &storedIds, &idsObtained);
    const bool rebuild = TakeRebuildFlag();

    const CComBSTR title(kGroupTitle), empty(L"");
    CComPtr<ICommandGroup> group;
    long errors = 0;
    m_iCmdMgr->CreateCommandGroup2(kCommandGroupId, title, title, empty, -1, rebuild ? VARIANT_TRUE : VARIANT_FALSE,
                                   &errors, &group);
    if (rebuild)
    {
        VARIANT_BOOL removed = VARIANT_FALSE;
        m_iCmdMgr->RemoveCommandGroup2(kCommandGroupId, VARIANT_TRUE, &removed);
        // The smart pointer must be empty before its address is passed again, or the first group's
        // reference would be lost.
        group.Release();
        m_iCmdMgr->CreateCommandGroup2(kCommandGroupId, title, title, empty, -1, VARIANT_FALSE, &errors, &group);
    }

    // The group and the legacy toolbar share these two strips, so a command's imageIndex has to
    // fit both.
    const CComBSTR smallStrip = WriteBitmapFile(208, m_dDisplayScale);
    const CComBSTR largeStrip = WriteBitmapFile(205, m_dDisplayScale);
    if (group)
    {
        group->put_SmallIconList(smallStrip);
        group->put_LargeIconList(largeStrip);
        group->put_LargeMainIcon(WriteBitmapFile(202, 1.0));
        group->put_SmallMainIcon(WriteBitmapFile(204, 1.0));
    }
    CComPtr<ISldWorks> app = GetSldWorks(this);
    m_lToolbarId = 0;
    if (app)
        app->AddToolbar5(m_lCookie, CComBSTR(Localise(L"ZYLDOR Quickbar")), smallStrip, largeStrip, 0,
                         kLegacyToolbarDocuments, &m_lToolbarId);

    // The position the host gave each group item, by user id; the tabs need it to ask for the
    // item's command id.
    std::map<std::int32_t, long> positions;
    for (const stAddinCommand& command : AddinCommands())
    {
        const CComBSTR caption(command.userId == 25 ? AboutCaption().c_str() : Localise(command.caption));
        const CComBSTR hint(Localise(command.hint)), callback(command.callback), enable(command.enable);
        // Independent of what follows: a row may stand on the legacy toolbar and also be a flyout
        // or a group item.
        if (command.onLegacyToolbar && app)
        {
            VARIANT_BOOL added = VARIANT_FALSE;
            app->AddToolbarCommand2(m_lCookie, m_lToolbarId, command.imageIndex, callback, enable, caption, hint,
                                    &added);
        }
        if (const stFlyout* flyout = FlyoutOfRow(command.userId))
        {
            const CComBSTR smallIcon = WriteBitmapFile(flyout->smallIcon, m_dDisplayScale);
            const CComBSTR largeIcon = WriteBitmapFile(flyout->largeIcon, m_dDisplayScale);
            CComBSTR groupSmall, groupLarge;
            if (group)
            {
                group->get_SmallIconList(&groupSmall);
                group->get_LargeIconList(&groupLarge);
            }
            CComPtr<IFlyoutGroup> created;
            m_iCmdMgr->CreateFlyoutGroup(flyout->userId, caption, caption, hint, smallIcon, largeIcon, groupSmall,
                                         groupLarge, callback, enable, &created);
            if (created)
            {
                VARIANT_BOOL removed = VARIANT_FALSE;
                created->RemoveAllCommandItems(&removed);
                created->put_FlyoutType(0);
            }
        }
        else if (group)
        {
            long position = -1;
            group->AddCommandItem2(caption, -1, hint, caption, command.imageIndex, callback, enable, command.userId,
                                   kMenuAndToolbar, &position);
            positions[command.userId] = position;
        }
    }
    if (group)
    {
        VARIANT_BOOL activated = VARIANT_FALSE;
        group->put_HasToolbar(VARIANT_TRUE);
        group->put_HasMenu(VARIANT_TRUE);
        // The host assigns the items' command ids on activation, so this has to follow the last
        // added item and precede the first commandId call.
        group->Activate(&activated);
    }

    // The command id of a tab button: a group item's through its position, a flyout's its own.
    const auto commandId = [&](std::int32_t userId) {
        // Stays -1 for a button whose flyout or group item is not found.
        long id = -1;
        if (const stFlyout* flyout = FlyoutOfRow(userId))
        {
            CComPtr<IFlyoutGroup> found;
            m_iCmdMgr->GetFlyoutGroup(flyout->userId, &found);
            if (found)
                found->get_CmdID(&id);
        }
        else if (group && positions.count(userId))
            group->get_CommandID(positions[userId], &id);
        return id;
    };
    for (const long documentType : {1L, 2L})
    {
        VARIANT_BOOL removed = VARIANT_FALSE;
        CComPtr<ICommandTab> obsolete;
        m_iCmdMgr->GetCommandTab(documentType, CComBSTR(kObsoleteTabTitle), &obsolete);
        if (obsolete)
            m_iCmdMgr->RemoveCommandTab(obsolete, &removed);
        CComPtr<ICommandTab> tab;
        m_iCmdMgr->GetCommandTab(documentType, title, &tab);
        // An existing tab is kept only when the host had stored ids and no rebuild is due;
        // otherwise its buttons could point at ids that no longer hold.
        if (tab && (!idsObtained || rebuild))
        {
            m_iCmdMgr->RemoveCommandTab(tab, &removed);
            tab.Release();
        }
        if (tab)
            continue;
        m_iCmdMgr->AddCommandTab(documentType, title, &tab);
        if (!tab)
            continue;
        for (const std::span<const stTabButton> buttons : CommandTabBoxes(documentType))
        {
            // Parallel arrays: entry i of texts belongs to entry i of ids, so both grow together
            // even when an id is -1.
            std::vector<long> ids, texts;
            for (const stTabButton& button : buttons)
            {
                ids.push_back(commandId(button.userId));
                texts.push_back(button.textDisplay);
            }
            CComPtr<ICommandTabBox> box;
            tab->AddCommandTabBox(&box);
            VARIANT_BOOL added = VARIANT_FALSE;
            if (box)
                box->AddCommands(IntArray(ids), IntArray(texts), &added);
        }
    }
    AddContextMenus(app);
}

void CZDForSW::AddContextMenus(ISldWorks* app)
{
    CComPtr<IDispatch> frameObject;
    if (app)
        app->Frame(&frameObject);
    CComQIPtr<IFrame> frame(frameObject);
    // This also covers a null app, which yields no frame; the calls on app below rely on it.
    if (!frame)
        return;
    // Each image is written once and then looked up by id, so icons can share a file. An id absent
    // from the write order yields an empty name.
    std::map<std::uint32_t, std::wstring> images;
    for (const std::uint32_t id : ContextIconWriteOrder())
        images[id] = static_cast<const wchar_t*>(WriteBitmapFile(id, m_dDisplayScale));
    const CComBSTR noNames(L"");
    for (const stContextIcon& icon : ContextMenuIcons())
    {
        const CComVariant list = TextArray({images[icon.images[0]], images[icon.images[1]], images[icon.images[2]]});
        VARIANT_BOOL added = VARIANT_FALSE;
        frame->AddMenuPopupIcon3(icon.documentType, icon.selectionType, CComBSTR(Localise(icon.hint)), m_lCookie,
                                 CComBSTR(icon.callback), CComBSTR(icon.enable), noNames, list, &added);
    }
    for (const stContextItem& item : ContextMenuItems())
    {
        VARIANT_BOOL added = VARIANT_FALSE;
        app->AddMenuPopupItem3(item.documentType, m_lCookie, item.selectionType, CComBSTR(Localise(item.text)),
                               CComBSTR(item.callback), CComBSTR(item.enable), noNames, noNames, &added);
    }
}

void CZDForSW::RemoveCommandMgr()
{
    // Done even without a command manager, since AddCommandMgr creates the handler before it
    // checks for one.
    if (m_iBitmapHandler)
        m_iBitmapHandler->Dispose();
    m_iBitmapHandler.Release();
    if (!m_iCmdMgr)
        return;
    VARIANT_BOOL removed = VARIANT_FALSE;
    m_iCmdMgr->RemoveFlyoutGroup(kToolsFlyoutId, &removed);
    m_iCmdMgr->RemoveFlyoutGroup(kExampleFlyoutId, &removed);
    m_iCmdMgr->RemoveCommandGroup2(kCommandGroupId, VARIANT_TRUE, &removed);
}
