#include "hosttest.h"

#include "platform/host/addins/invokebyname.h"
#include "platform/mfc/messagebox.h"
#include "tests/platform_host/testaddin/testaddin.h"

#include <dlfcn.h>

namespace
{

class AddInTest : public cHostTest
{
protected:
    void SetUp() override
    {
        cHostTest::SetUp();
        void* module = ::dlopen(ZYLDOR_TEST_ADDIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << ::dlerror();
        auto registerServer = reinterpret_cast<HRESULT (*)()>(::dlsym(module, "DllRegisterServer"));
        ASSERT_EQ(registerServer(), S_OK);
        ::dlclose(module);
        std::string error;
        m_Cookie = m_App->LoadAddIn(CLSID_TestAddIn, error);
        ASSERT_NE(m_Cookie, 0) << error;
    }

    // A method of the add-in object found through the host (GetAddInObject), called by name.
    CComVariant AskAddIn(const wchar_t* method)
    {
        CComPtr<IDispatch> addIn;
        m_App->GetAddInObject(CComBSTR(kTestAddInProgId), &addIn);
        CComVariant result;
        EXPECT_EQ(InvokeByName(addIn, method, {}, &result), S_OK) << WideToUtf8(method);
        return result;
    }

    long m_Cookie = 0;
};

TEST_F(AddInTest, TheRegisteredAddInIsConnectedWithItsCookieAndItsCommandsGetIds)
{
    EXPECT_EQ(m_Cookie, 1);
    EXPECT_EQ(AskAddIn(L"GetCookie").lVal, 1);
    EXPECT_EQ(m_App->Log().Count(L"ISwAddin::ConnectToSW(1)"), 1u);
    const stAddIn* addIn = m_App->AddIns().Find(m_Cookie);
    ASSERT_TRUE(addIn && addIn->commands && addIn->callbacks);
    ASSERT_EQ(addIn->commands->Groups().size(), 1u);
    const cCommandGroup& group = *addIn->commands->Groups()[0];
    EXPECT_TRUE(group.Activated());
    ASSERT_EQ(group.Items().size(), 4u); // Insert Feature, Say Hello, Test Page, Fail
    EXPECT_NE(group.Items()[0].commandId, group.Items()[1].commandId);
    EXPECT_GT(group.Items()[0].commandId, 0);
    // A second load of the same class is refused; an unregistered class never loads.
    std::string error;
    EXPECT_EQ(m_App->LoadAddIn(CLSID_TestAddIn, error), 0);
    EXPECT_EQ(m_App->LoadAddIn(CLSID_TestMacroFeature, error), 0);
    EXPECT_NE(error.find("not registered as an add-in"), std::string::npos);
}

TEST_F(AddInTest, ClicksReachTheCallbacksByNameAfterTheirEnableCallbacks)
{
    std::string error;
    // Without a part the enable callback disables the command.
    EXPECT_FALSE(m_App->Click(L"Insert Feature", error));
    EXPECT_NE(error.find("disabled"), std::string::npos);
    cModelDoc* part = NewPart();
    ASSERT_TRUE(m_App->Click(L"insert feature", error)) << error;
    cFeature* feature = part->Features().Find(L"TestFeature1");
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->TypeName(), L"MacroFeature");
    EXPECT_EQ(feature->Macro()->Definition().iconFiles.size(), 3u);
    EXPECT_EQ(AskAddIn(L"GetRebuildCount").lVal, 1); // built once on insertion

    // The add-in's question is answered by the script; "no" makes its next feature fail to build.
    Answer(IDNO);
    ASSERT_TRUE(m_App->Click(L"OnHello", error)) << error;
    EXPECT_EQ(m_Answers.Shown().back().text, L"Hello from the test add-in");
    EXPECT_FALSE(m_App->Click(L"Insert Feature", error)); // its Regenerate refused it: not kept
    EXPECT_EQ(part->Features().Find(L"TestFeature2"), nullptr);
    EXPECT_FALSE(m_App->Click(L"Fail", error));
    EXPECT_FALSE(m_App->Click(L"No Such Command", error));

    EXPECT_TRUE(part->Rebuild());
    EXPECT_EQ(AskAddIn(L"GetRebuildCount").lVal, 3);
    EXPECT_EQ(m_App->Log().Count(L"ISwComFeature::Regenerate(TestFeature1)"), 2u);
}

TEST_F(AddInTest, EveryKindOfCommandReachesItsCallback)
{
    // Each of these runs the add-in's greeting, which asks the user a question.
    for (const wchar_t* command :
         {L"Say Hello", L"Greetings", L"Flyout Hello", L"Toolbar Hello", L"Popup Hello", L"Test@Popup Hello"})
    {
        Answer(IDYES);
        std::string error;
        const std::size_t before = m_Answers.Shown().size();
        EXPECT_TRUE(m_App->Click(command, error)) << WideToUtf8(command) << ": " << error;
        EXPECT_EQ(m_Answers.Shown().size(), before + 1) << WideToUtf8(command);
    }
    const cHostMenus& menus = m_App->Menus();
    ASSERT_EQ(menus.Toolbars().size(), 1u);
    EXPECT_EQ(menus.Toolbars()[0].buttons.size(), 1u);
    ASSERT_EQ(menus.Popups().size(), 1u);
    EXPECT_EQ(menus.Popups()[0].selectType, swSelBODYFEATURES);
    CComPtr<ICommandManager> commands;
    m_App->GetCommandManager(m_Cookie, &commands);
    CComPtr<IFlyoutGroup> flyout;
    commands->GetFlyoutGroup(99, &flyout);
    ASSERT_NE(flyout, nullptr);
    long id = 0;
    flyout->get_CmdID(&id);
    EXPECT_GT(id, 0);
    // What an add-in made goes with it.
    m_App->Shutdown();
    EXPECT_TRUE(menus.Toolbars().empty() && menus.Popups().empty() && menus.FileOpenItems().empty());
}

TEST_F(AddInTest, TheAddInsStorageStreamSurvivesSaveAndReopen)
{
    cModelDoc* part = NewPart();
    std::string error;
    const std::wstring path = PathOf("scan.SLDPRT");
    ASSERT_TRUE(part->SaveTo(path, true, error)) << error;
    ASSERT_EQ(part->Storage().Stored().count(kTestStream), 1u);
    m_App->Close(*part); // the add-in's sink lets go of itself on the destroy event
    ASSERT_NE(m_App->Open(path, error), nullptr) << error;
    EXPECT_EQ(TextOf(AskAddIn(L"GetStorageText").bstrVal), L"saved by the test add-in 1");
}

TEST_F(AddInTest, FilesOfTheAddInsTypeOpenThroughItsHandler)
{
    std::string error;
    ASSERT_TRUE(m_App->OpenThroughAddIn(PathOf("cloud.TSCAN"), error)) << error;
    // The name comes with the host's one trailing character.
    EXPECT_EQ(TextOf(AskAddIn(L"GetLastImport").bstrVal), PathOf("cloud.TSCAN") + L" ");
    EXPECT_FALSE(m_App->OpenThroughAddIn(PathOf("cloud.e57"), error));
}

TEST_F(AddInTest, ShutdownDisconnectsUnloadsAndKeepsTheCommandIdsForTheNextSession)
{
    const long firstId = m_App->AddIns().Find(m_Cookie)->commands->Groups()[0]->Items()[0].commandId;
    m_App->Shutdown();
    EXPECT_EQ(m_App->Log().Count(L"ISwAddin::DisconnectFromSW(1)"), 1u);
    EXPECT_TRUE(m_App->AddIns().All().empty());
    EXPECT_EQ(m_App->Modules().Unload(), 0u); // every object gone, so the library closed

    CComPtr<cSldWorks> next(new cSldWorks);
    std::string error;
    ASSERT_EQ(next->LoadAddIn(CLSID_TestAddIn, error), 1) << error;
    CComPtr<ICommandManager> commands;
    next->GetCommandManager(1, &commands);
    CComVariant ids;
    VARIANT_BOOL found = VARIANT_FALSE;
    commands->GetGroupDataFromRegistry(5, &ids, &found);
    std::vector<long> stored;
    ASSERT_TRUE(found && ReadLongArray(ids, stored));
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[0], firstId);
    next->Shutdown();
}

} // namespace
