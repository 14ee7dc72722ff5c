// The module's start-up on a fresh registry: the preferences it writes back, the values it reads,
// the language it loads from the module's folder, and the dialog translation.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "appservices/clocalisation.h"
#include "appservices/localise.h"
#include "appservices/tsimplesingleton.h"
#include "platform/mfc/modulestate.h"
#include "platform/win32/bitmap.h"
#include "platform/win32/files.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "sketch/kernel/icadkernel.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/application/dialogtranslation.h"
#include "zdforsw/application/languagetable.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/shell/czdforswmodule.h"

extern "C" HRESULT DllCanUnloadNow();
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);

namespace
{
constexpr const wchar_t* kPreferences = L"Preferences";

class ApplicationTest : public ::testing::Test
{
protected:
    std::wstring Text(const wchar_t* subKey, const wchar_t* name)
    {
        wchar_t text[cRegistrySettings::kTextChars] = L"<missing>";
        theApp.GetSettings()->GetString(subKey, name, text);
        return text;
    }
    void Store(const wchar_t* name, const wchar_t* text) { theApp.GetSettings()->SetString(kPreferences, name, text); }
    // Tests that end the application put its kernel back for the tests after them in the process.
    void TearDown() override { SetCADKernel(&theApp.m_CADKernel); }

    cScratchRegistry registry;
};

TEST_F(ApplicationTest, AnEmptyProfileGetsTheDefaultsWrittenBack)
{
    EnsureApplicationStarted();
    // Started by an earlier test of the process on another profile, it starts again on this one.
    theApp.InitInstance();
    const struct
    {
        const wchar_t* name;
        const wchar_t* text;
    } written[] = {{L"UseSWBuffersEx", L"1"},          {L"SubDMeshQuality", L"6"},
                   {L"UseHardwareRenderingEx3", L"1"}, {L"HideMeshesWhenStartingSketchEx", L"0"},
                   {L"PromptForHideMeshes", L"1"},     {L"PointsBudget1", L"3000000"},
                   {L"SaveExternalFilesEx", L"1"},     {L"MaxTrianglesForShadingVBO", L"<missing>"},
                   {L"CompareColours", L"<missing>"}};
    for (const auto& value : written)
        EXPECT_EQ(Text(kPreferences, value.name), value.text) << std::filesystem::path(value.name).string();
    EXPECT_EQ(Text(L"Language", L"Current"), L"none");
    EXPECT_EQ(theApp.GetPointsBudget(), 3000000);
    EXPECT_EQ(theApp.GetMaxTrianglesForShadingVBO(), 5000000u);
    EXPECT_EQ(theApp.m_SubDMeshQuality, 6);
    EXPECT_EQ(GetCADKernel(), &theApp.m_CADKernel);
    EXPECT_STREQ(Localise(L"Cancel"), L"Cancel");
}

// The start-up puts the mesh picking behind the scene's mesh objects: a pick through the scene
// hits the scan's mesh.
TEST_F(ApplicationTest, TheStartUpLetsTheScenePickOnMeshes)
{
    cMeshObject::SetPickers({});
    theApp.InitInstance();
    cBase3DScene scene(nullptr);
    auto* object = new cMeshObject(1);
    cMesh* mesh = object->GetMesh();
    mesh->AddVertex(0.0f, 0.0f, 1.0f, false, 1e-5f);
    mesh->AddVertex(1.0f, 0.0f, 1.0f, false, 1e-5f);
    mesh->AddVertex(0.0f, 1.0f, 1.0f, false, 1e-5f);
    mesh->AddTriangle(0, 1, 2);
    mesh->FinishMesh(true);
    scene.AddObject(object);
    ISceneObject* hitObject = nullptr;
    tVertex<float> hit;
    const float reference[3] = {0, 0, 0};
    scene.PickNearestVertex(hitObject, tMatrix34d(), reference, 0.25f, 0.25f, 100, 100, hit);
    EXPECT_EQ(hitObject, object);
    EXPECT_FLOAT_EQ(hit.z, 1.0f);
}

TEST_F(ApplicationTest, StoredValuesAreReadAndKept)
{
    const struct
    {
        const wchar_t* quality;
        int expected;
        const wchar_t* hardware;
        bool hardwareOn;
    } cases[] = {{L"2", 4, L"-1", false}, {L"25", 10, L"5", true}, {L"7", 7, L"0", false}};
    for (const auto& c : cases)
    {
        Store(L"SubDMeshQuality", c.quality);
        Store(L"UseHardwareRenderingEx3", c.hardware);
        Store(L"PointsBudget1", L"abc");
        Store(L"MaxTrianglesForShadingVBO", L"1234");
        theApp.InitInstance();
        EXPECT_EQ(theApp.m_SubDMeshQuality, c.expected);
        EXPECT_EQ(Text(kPreferences, L"SubDMeshQuality"), c.quality); // the stored text is not corrected
        EXPECT_EQ(theApp.m_HardwareRendering, c.hardwareOn);
        EXPECT_EQ(theApp.GetPointsBudget(), 3000000);
        EXPECT_EQ(Text(kPreferences, L"PointsBudget1"), L"abc");
        EXPECT_EQ(theApp.GetMaxTrianglesForShadingVBO(), 1234u);
        theApp.ExitInstance();
    }
}

TEST_F(ApplicationTest, TheChosenLanguageLoadsFromTheModuleFolder)
{
    const std::wstring folder = GetModuleDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(folder.back() == L'\\' || folder.back() == L'/');
    // Polish: the German table ships beside the module and stays as it is.
    const std::filesystem::path file = PathFromWide((folder + L"lang_pl.txt").c_str());
    {
        std::ofstream out(file, std::ios::binary);
        const std::u16string text = u"id=\"Cancel\"\r\nstr=\"Anuluj\"\r\nid=\"Options\"\r\nstr=\"Opcje\"\r\n";
        out << "\xFF\xFE";
        for (char16_t c : text)
            out << static_cast<char>(c & 0xFF) << static_cast<char>(c >> 8);
    }
    theApp.GetSettings()->SetString(L"Language", L"Current", L"pl");
    theApp.InitInstance();
    std::filesystem::remove(file);
    EXPECT_EQ(theApp.m_AvailableLanguages, (std::vector<std::uint32_t>{1, 14}));
    EXPECT_TRUE(IsLanguageAvailable(theApp, 14));
    EXPECT_EQ(GetLanguageCode(theApp, 15), L"br");
    EXPECT_EQ(GetLanguageCode(theApp, 99), L"none");
    EXPECT_EQ(GetLanguageName(theApp, 99), L"English");
    EXPECT_STREQ(Localise(L"Cancel"), L"Anuluj");

    // A dialog's own text is set again even when unchanged; children are translated.
    CWnd dialog, button, label;
    dialog.CreateWindowState(nullptr, 0, L"ZYLDOR");
    button.CreateWindowState(&dialog, 1, L"Cancel");
    label.CreateWindowState(&button, 2, L"Options");
    TranslateDialogTexts(dialog.GetSafeHwnd(), &tSimpleSingleton<cLocalisation>::GetInstance());
    CString text;
    button.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"Anuluj");
    label.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"Opcje");
    dialog.GetWindowText(text);
    EXPECT_EQ(std::wstring(text.GetString()), L"ZYLDOR");

    // An unknown code keeps what is loaded; it is still stored.
    SetLanguage(theApp, L"xx");
    EXPECT_EQ(Text(L"Language", L"Current"), L"xx");
    EXPECT_STREQ(Localise(L"Cancel"), L"Anuluj");
    theApp.ExitInstance();
}

// German ships beside the module: chosen, it translates the menus and pages, and a text its table
// lacks shows in English.
TEST_F(ApplicationTest, TheShippedGermanTableTranslatesAndFallsBackToEnglish)
{
    theApp.GetSettings()->SetString(L"Language", L"Current", L"de");
    theApp.InitInstance();
    EXPECT_TRUE(IsLanguageAvailable(theApp, 1));
    EXPECT_STREQ(Localise(L"Example Files"), L"Beispieldateien");
    EXPECT_STREQ(Localise(L"Current number of triangles: %d"), L"Aktuelle Anzahl der Dreiecke: %d");
    EXPECT_STREQ(Localise(L"Failed to import mesh."), L"Das Netz konnte nicht importiert werden.");
    EXPECT_STREQ(Localise(L"A new version of the software is available. ZYLDOR will open your default browser to "
                          L"download the new version. \nDo you want to continue?"),
                 L"Eine neue Version der Software ist verf\u00fcgbar. ZYLDOR \u00f6ffnet Ihren Standardbrowser, um "
                 L"die neue Version herunterzuladen. \nM\u00f6chten Sie fortfahren?");
    const wchar_t* untranslated = L"A caption no table holds";
    EXPECT_EQ(Localise(untranslated), untranslated);
    theApp.ExitInstance();
    tSimpleSingleton<cLocalisation>::GetInstance().SetStringMapper(nullptr);
}

TEST_F(ApplicationTest, TheModuleCannotUnloadWhileAnObjectLives)
{
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    _AtlModule.Lock();
    EXPECT_EQ(DllCanUnloadNow(), S_FALSE);
    _AtlModule.Unlock();
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    void* factory = nullptr;
    EXPECT_EQ(DllGetClassObject(CLSID{}, IID_IUnknown, &factory), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(factory, nullptr);
}
} // namespace

namespace
{

// The module handle is the add-in code's own module (here the test program, built beside the
// module), so its resources are the files beside it.
TEST_F(ApplicationTest, TheModuleHandleFindsTheBitmapsBesideTheModule)
{
    EnsureApplicationStarted();
    ASSERT_NE(AfxGetInstanceHandle(), nullptr);
    EXPECT_EQ(AfxGetResourceHandle(), AfxGetInstanceHandle());
    wchar_t path[4096] = {};
    ASSERT_GT(GetModuleFileNameW(AfxGetInstanceHandle(), path, 4096), 0u);
    EXPECT_EQ(std::filesystem::path(WideToUtf8(path)), std::filesystem::read_symlink("/proc/self/exe"));
    HANDLE bitmap =
        LoadImageW(AfxGetResourceHandle(), MAKEINTRESOURCEW(17034), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    ASSERT_NE(bitmap, nullptr);
    BITMAP description{};
    ASSERT_NE(GetObjectW(static_cast<HBITMAP>(bitmap), sizeof(description), &description), 0);
    EXPECT_EQ(description.bmWidth, 32);
    EXPECT_EQ(description.bmHeight, 32);
    EXPECT_EQ(description.bmBitsPixel, 24);
    EXPECT_TRUE(DeleteObject(static_cast<HBITMAP>(bitmap)));
}

} // namespace
