// The add-in's command group, flyouts, tabs, legacy toolbar and context menus as the host keeps
// them after connection; the "ZD4SWToolbar_2" rule for building them again; what disconnection
// removes; and every command's enable callback reached by name.

#include "tests/zdforsw/addintest.h"

#include <algorithm>
#include <filesystem>
#include <functional>

#include "platform/host/addins/invokebyname.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/cbitmaphandler.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

using tHistory = std::vector<std::wstring>;

// Each test first calls LoadThroughHost, inherited like the host and the cookie; the helpers below
// read what the host then holds for that cookie.
class CommandMgrTest : public cAddInTest
{
protected:
    // Looks the add-in up again on each call and dereferences the result, so it may be used only
    // once the add-in is loaded.
    cCommandManager* Commands() const { return m_App->AddIns().Find(m_Cookie)->commands; }
    // Document type and title must both match, because the host keeps one tab per document type
    // under the same title. Null when there is none.
    const cCommandTab* Tab(long documentType) const
    {
        for (const CComPtr<cCommandTab>& tab : Commands()->Tabs())
            if (tab->DocumentType() == documentType && tab->Name() == L"ZYLDOR")
                return tab;
        return nullptr;
    }
    // A missing tab gives an empty list, so a comparison fails with a readable difference instead
    // of a crash.
    std::vector<std::size_t> BoxSizes(long documentType) const
    {
        std::vector<std::size_t> sizes;
        if (const cCommandTab* tab = Tab(documentType))
            for (const CComPtr<cCommandTabBox>& box : tab->Boxes())
                sizes.push_back(box->Entries().size());
        return sizes;
    }
    // Returns the steps so far and clears them, so the next comparison sees only what happened in
    // between.
    tHistory TakeHistory() const
    {
        tHistory history = Commands()->History();
        Commands()->ClearHistory();
        return history;
    }
    // The host switching the add-in off and on again; forgetting the command ids it gave, as a
    // host whose stored ids are lost would.
    void Reconnect(CZDForSW* addin, bool keepIds = true)
    {
        // The flag is required by both calls but not examined; the tests judge by the history and
        // the host's state.
        VARIANT_BOOL done = VARIANT_FALSE;
        addin->DisconnectFromSW(&done);
        // The ids go between disconnecting and connecting, so the new connection finds none. The
        // history is not cleared here, so a caller that wants only these steps calls TakeHistory
        // first.
        if (!keepIds)
            RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\ZYLDOR\\Host\\CommandManager");
        m_App->Menus().RemoveAll(m_Cookie);
        addin->ConnectToSW(m_App->AsDispatch(), m_Cookie, &done);
    }
    // The step with ignore-previous is the sign of a rebuild; an ordinary connection records a
    // plain create-group 5.
    bool Rebuilds() const { return Contains(L"create-group 5 ignore-previous"); }
    bool Contains(const std::wstring& step) const
    {
        const tHistory& history = Commands()->History();
        return std::find(history.begin(), history.end(), step) != history.end();
    }
    static std::wstring StoredPreference()
    {
        // A number is read back as text too, so 1 gives "1". The fallback keeps an absent value
        // apart from an empty one.
        wchar_t text[cRegistrySettings::kTextChars] = {};
        return theApp.GetSettings()->GetString(L"Preferences", L"ZD4SWToolbar_2", text) ? text : L"(none)";
    }
};

TEST_F(CommandMgrTest, TheFirstConnectionBuildsTheGroupTwiceAndBothTabs)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    // The first connection stores 1 itself, and this is what keeps the next one from rebuilding.
    EXPECT_EQ(StoredPreference(), L"1");
    // The whole sequence is compared, so the order counts: the group is created without its
    // earlier layout, removed, created normally, and only then do the tabs follow.
    EXPECT_EQ(TakeHistory(), (tHistory{L"create-group 5 ignore-previous", L"remove-group 5", L"create-group 5",
                                       L"add-tab 1 ZYLDOR", L"add-tab 2 ZYLDOR"}));

    ASSERT_EQ(Commands()->Groups().size(), 1u);
    const cCommandGroup& group = *Commands()->Groups().front();
    EXPECT_EQ(group.Title(), L"ZYLDOR");
    EXPECT_TRUE(group.Activated() && group.HasMenu() && group.HasToolbar());
    ASSERT_EQ(group.Items().size(), 29u); // 31 rows, two of them flyouts
    // Starts below zero so that an id of 0 is accepted. Strictly rising ids also rule out
    // duplicates.
    long previous = -1;
    for (const stCommandItem& item : group.Items())
    {
        EXPECT_GT(item.userId, previous);
        EXPECT_EQ(item.options, 3);
        EXPECT_EQ(item.tooltip, item.name);
        previous = item.userId;
    }
    EXPECT_EQ(group.Items().front().callback, L"OnImportMesh");
    // The item at position 23 has the id 25, so a position in this list cannot stand in for an id.
    const stCommandItem& about = group.Items()[23];
    ASSERT_EQ(about.userId, 25);
    std::uint32_t most = 0, least = 0;
    ASSERT_TRUE(GetModuleFileVersion(most, least));
    // Each 32-bit half packs two 16-bit parts. With most = 0x00020005 and least = 0x00070001 the
    // name ends in v2.5.7; the fourth part is left out.
    EXPECT_EQ(about.name, L"About v" + std::to_wstring(most >> 16) + L"." + std::to_wstring(most & 0xFFFF) + L"." +
                              std::to_wstring(least >> 16));

    ASSERT_EQ(Commands()->Flyouts().size(), 2u);
    EXPECT_EQ(Commands()->Flyouts()[0]->UserId(), 99);
    EXPECT_EQ(Commands()->Flyouts()[0]->Button().callback, L"OnMeshTools");
    EXPECT_EQ(Commands()->Flyouts()[1]->UserId(), 98);
    EXPECT_EQ(Commands()->Flyouts()[1]->Button().enable, L"OnUpdateExampleFiles");
    // The flyouts are registered without content; no items are expected in them right after
    // connection.
    EXPECT_TRUE(Commands()->Flyouts()[0]->Items().empty());

    // The part tab's eight boxes hold 31 entries together, the other tab's three boxes 14.
    EXPECT_EQ(BoxSizes(1), (std::vector<std::size_t>{1, 6, 3, 3, 3, 3, 6, 6}));
    EXPECT_EQ(BoxSizes(2), (std::vector<std::size_t>{1, 7, 6}));
    // The part tab's second box: Info, Export..., the Tools flyout beside its text, Edit Scan, ...
    const auto& second = Tab(1)->Boxes()[1]->Entries();
    // The host assigns command ids at run time, so the flyout is asked for its id instead of
    // comparing with a constant.
    long toolsId = 0;
    Commands()->Flyouts()[0]->get_CmdID(&toolsId);
    EXPECT_EQ(second[0].commandId, group.Items()[2].commandId); // Info
    EXPECT_EQ(second[2].commandId, toolsId);
    EXPECT_EQ(second[2].textType, 36);
    EXPECT_EQ(Tab(2)->Boxes()[0]->Entries()[0].commandId, group.Items()[10].commandId); // Compare
}

TEST_F(CommandMgrTest, TheLegacyToolbarAndTheContextMenusUseTheHandlersFiles)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    ASSERT_EQ(m_App->Menus().Toolbars().size(), 1u);
    const stToolbar& toolbar = m_App->Menus().Toolbars().front();
    // The add-in must remember the id the host holds for this toolbar.
    EXPECT_EQ(toolbar.id, addin->GetLegacyToolbarId());
    EXPECT_EQ(toolbar.title, L"ZYLDOR Quickbar");
    EXPECT_EQ(toolbar.documentTypes, 6);
    // Only the file name is compared, since the folder the images are written to is not fixed by
    // the test.
    EXPECT_EQ(std::filesystem::path(toolbar.smallBitmap).filename(), "img_208.bmp");
    EXPECT_EQ(std::filesystem::path(toolbar.largeBitmap).filename(), "img_205.bmp");
    std::vector<std::wstring> tooltips;
    for (const stCommandItem& button : toolbar.buttons)
        tooltips.push_back(button.tooltip);
    // The list is compared as a whole, so a button that is added, missing or moved fails the test.
    EXPECT_EQ(tooltips,
              (std::vector<std::wstring>{L"Edit Scan", L"Extract primitives", L"Fit Surface", L"Compare",
                                         L"Cross-Section", L"Fit Sketch Entities", L"3D Sketch on Scan", L"Show Scans",
                                         L"Hide Scans", L"Show Bodies", L"Hide Bodies", L"Hide All Sections"}));

    std::size_t icons = 0, items = 0;
    for (const stPopupItem& popup : m_App->Menus().Popups())
    {
        // The conditional yields one of the two counters itself, not a copy, so the increment
        // lands on the right one.
        ++(popup.icon ? icons : items);
        // The images must still be on disk after connecting, because the menus hold paths and not
        // pictures.
        for (const std::wstring& image : popup.images)
            EXPECT_TRUE(std::filesystem::exists(image)) << std::filesystem::path(image);
    }
    EXPECT_EQ(icons, 20u);
    EXPECT_EQ(items, 12u);
    const stPopupItem& deselect = m_App->Menus().Popups()[4];
    ASSERT_EQ(deselect.images.size(), 3u);
    EXPECT_EQ(deselect.item.callback, L"OnUnselectTriangles");
    EXPECT_EQ(std::filesystem::path(deselect.images[0]).filename(), "img_256.bmp");
    EXPECT_EQ(std::filesystem::path(deselect.images[2]).filename(), "img_257.bmp");
    EXPECT_EQ(m_App->Menus().Popups().back().item.name, L"ZD Set Default Color");
}

TEST_F(CommandMgrTest, ASecondConnectionRebuildsNothingAndDisconnectionDeletesTheImages)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    // Kept only to compare identity later: the same address after reconnecting means the host's
    // tab was reused.
    const cCommandTab* part = Tab(1);
    // Copied while the handler exists, since disconnection leaves the add-in without one. The list
    // must not be empty, or the loops over it would prove nothing.
    const std::vector<std::wstring> files = addin->GetBitmapHandler()->GetCreatedFiles();
    ASSERT_FALSE(files.empty());
    TakeHistory();

    VARIANT_BOOL done = VARIANT_FALSE;
    // The two halves of Reconnect are written out here so that the state between them can be
    // checked.
    addin->DisconnectFromSW(&done);
    // No remove-tab step appears: the tabs stay with the host, which is why they can be found
    // again below.
    EXPECT_EQ(TakeHistory(), tHistory{L"remove-group 5"});
    EXPECT_TRUE(Commands()->Flyouts().empty());
    EXPECT_EQ(addin->GetBitmapHandler(), nullptr);
    for (const std::wstring& file : files)
        EXPECT_FALSE(std::filesystem::exists(file)) << std::filesystem::path(file);

    m_App->Menus().RemoveAll(m_Cookie);
    addin->ConnectToSW(m_App->AsDispatch(), m_Cookie, &done);
    EXPECT_EQ(TakeHistory(), tHistory{L"create-group 5"});
    EXPECT_EQ(Tab(1), part); // kept, boxes included
    EXPECT_EQ(BoxSizes(1).size(), 8u);
    // This is a new handler, yet it writes the same number of files, and to the same paths as
    // before.
    EXPECT_EQ(addin->GetBitmapHandler()->GetCreatedFiles().size(), files.size());
    for (const std::wstring& file : files)
        EXPECT_TRUE(std::filesystem::exists(file));
}

TEST_F(CommandMgrTest, ThePreferenceRebuildsWhenMissingZeroOrNotANumber)
{
    struct stCase
    {
        const char* what;
        std::function<void(cRegistrySettings&)> store;
        bool rebuilds;
        const wchar_t* after;
    };
    // The stored type matters as well as the value: binary data holding the number 1 still causes
    // a rebuild. A nonzero number such as 7 is respected and not overwritten with 1.
    const stCase cases[] = {
        {"zero", [](cRegistrySettings& s) { s.SetInt(L"Preferences", L"ZD4SWToolbar_2", 0); }, true, L"1"},
        {"text", [](cRegistrySettings& s) { s.SetString(L"Preferences", L"ZD4SWToolbar_2", L"many"); }, true, L"1"},
        {"binary",
         [](cRegistrySettings& s) {
             const std::uint32_t one = 1;
             s.SetBinary(L"Preferences", L"ZD4SWToolbar_2", &one, sizeof one);
         },
         true, L"1"},
        {"seven", [](cRegistrySettings& s) { s.SetInt(L"Preferences", L"ZD4SWToolbar_2", 7); }, false, L"7"},
    };
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.store(*theApp.GetSettings());
        // Called only to discard the earlier steps, so that the checks below see this case's
        // reconnection alone.
        TakeHistory();
        Reconnect(addin);
        EXPECT_EQ(Rebuilds(), c.rebuilds);
        // Tabs are added exactly in the cases where the group is rebuilt.
        EXPECT_EQ(Contains(L"add-tab 1 ZYLDOR"), c.rebuilds);
        EXPECT_EQ(StoredPreference(), c.after);
    }
}

TEST_F(CommandMgrTest, TabsAreBuiltAgainWhenTheHostKeptNoIdsAndTheObsoleteTabGoes)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    // Plants a tab with the obsolete title for both document types, straight through the host, as
    // if left over from an earlier setup.
    for (const long type : {1L, 2L})
    {
        CComPtr<ICommandTab> obsolete;
        Commands()->AddCommandTab(type, CComBSTR(L"Halvenor"), &obsolete);
    }
    // Drops the steps recorded while planting the tabs.
    TakeHistory();
    Reconnect(addin, false);
    // The preference is still 1, so there is no ignore-previous step; the lost ids alone cause the
    // tabs to be replaced. For each document type the obsolete tab goes first, then the current
    // one is removed and added again.
    EXPECT_EQ(TakeHistory(),
              (tHistory{L"remove-group 5", L"create-group 5", L"remove-tab 1 Halvenor", L"remove-tab 1 ZYLDOR",
                        L"add-tab 1 ZYLDOR", L"remove-tab 2 Halvenor", L"remove-tab 2 ZYLDOR", L"add-tab 2 ZYLDOR"}));
    EXPECT_EQ(BoxSizes(2), (std::vector<std::size_t>{1, 7, 6}));
}

TEST_F(CommandMgrTest, EveryEnableCallbackIsReachedByNameAndAnswersAState)
{
    CZDForSW* addin = LoadThroughHost();
    ASSERT_NE(addin, nullptr);
    // This is the dispatch interface the host itself calls, so names are resolved the same way as
    // in real use.
    IDispatch* callbacks = m_App->AddIns().Find(m_Cookie)->callbacks;
    std::vector<stCommandItem> items;
    // Items from three sources are copied into one list, so a single loop can check them alike.
    for (const stCommandItem* item : Commands()->Commands())
        items.push_back(*item);
    for (const stCommandItem& button : m_App->Menus().Toolbars().front().buttons)
        items.push_back(button);
    for (const stPopupItem& popup : m_App->Menus().Popups())
        items.push_back(popup.item);
    // 31 is the group's 29 items plus the two flyouts, 12 the toolbar buttons, and 32 the 20 icons
    // and 12 items of the context menus. The exact sum shows that no source was skipped.
    ASSERT_EQ(items.size(), 31u + 12u + 32u);
    for (const stCommandItem& item : items)
    {
        SCOPED_TRACE(std::string(item.enable.begin(), item.enable.end()));
        CComVariant state;
        ASSERT_EQ(InvokeByName(callbacks, item.enable, {}, &state), S_OK);
        // Callbacks may answer with another numeric type, so the result is converted before it is
        // read as lVal.
        ASSERT_EQ(state.ChangeType(VT_I4), S_OK);
        // The value 2 is deliberately not among the accepted states.
        EXPECT_TRUE(state.lVal == 0 || state.lVal == 1 || state.lVal == 3 || state.lVal == 4) << state.lVal;
        CComBSTR name(item.callback.c_str());
        DISPID id = 0;
        // The command's own callback is only looked up by name, not invoked, because calling it
        // would run the command.
        EXPECT_EQ(callbacks->GetIDsOfNames(GUID_NULL, &name.m_str, 1, 0, &id), S_OK);
    }
}

} // namespace
