// The macro features the controller inserts for its scene objects: the class, the one "zdID"
// parameter with the object's identifier text, the icons and the names, as the host keeps them.

#include "tests/zdforsw/addintest.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/win32/files.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

class MacroFeatureTest : public cPartDocumentTest
{
protected:
    // A scan mesh, or a freeform surface (which a freeform feature needs to rebuild at all).
    ISceneObject* NewObject(const wchar_t* title, bool freeform = false)
    {
        // Both branches of the conditional need a common type, and the two object classes are
        // different pointers, so one is cast to the shared interface.
        ISceneObject* object = freeform ? static_cast<ISceneObject*>(new ZD_SubDSurfaceObject) : MakeGridMesh(2, title);
        object->SetTitle(title);
        EXPECT_TRUE(m_Document->GetScene().AddObject(object));
        return object;
    }
};

bool IsUpperCaseGuidText(const std::wstring& text)
{
    if (text.size() != 36)
        return false;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // The text is 32 hexadecimal digits in groups of 8, 4, 4, 4 and 12, which puts the dashes
        // at 8, 13, 18 and 23 and makes 36 characters. Braces would fail on the length, and
        // lower-case letters fail on the range below.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != L'-' : !(std::iswdigit(text[i]) || (text[i] >= L'A' && text[i] <= L'F')))
            return false;
    }
    return true;
}

// The feature tree shows the icon files beside the module: 16 x 16 pixel, 24-bit BMP pictures
// with something drawn on them.
::testing::AssertionResult IsShippedIcon(const std::wstring& path)
{
    std::ifstream file(PathFromWide(path.c_str()), std::ios::binary);
    // A file that cannot be opened gives an empty vector, which the size check turns into an
    // ordinary test failure.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // BMP header numbers are little-endian, so the bytes are taken from the last to the first: 10
    // 00 00 00 in hexadecimal gives 16. There is no bounds check here; calls must come after the
    // size check.
    const auto number = [&bytes](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | bytes[at + i];
        return value;
    };
    // 54 header bytes and 16 * 16 * 3 = 768 pixel bytes make 822. BMP rows are padded to a
    // multiple of 4 bytes, but a row of 48 needs no padding.
    constexpr std::size_t kPixels = 54, kBytes = kPixels + 16 * 16 * 3;
    if (bytes.size() != kBytes || bytes[0] != 'B' || bytes[1] != 'M')
        return ::testing::AssertionFailure() << "not a 16 x 16 BMP icon file";
    // The offsets are width, height, bits per pixel and the start of the pixel data. A picture
    // stored top-down has a negative height and is refused.
    if (number(18, 4) != 16 || number(22, 4) != 16 || number(28, 2) != 24 || number(10, 4) != kPixels)
        return ::testing::AssertionFailure() << "not 16 x 16 pixels of 24 bits";
    // White is 0xFF in all three channels, so a single other byte proves that something is drawn.
    for (std::size_t i = kPixels; i < kBytes; ++i)
        if (bytes[i] != 0xFF)
            return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "a blank icon";
}

TEST_F(MacroFeatureTest, TheHiddenIconsShipGreyedBesideTheShownOnes)
{
    for (const wchar_t* kind : {L"meshfeature", L"pointcloudfeature", L"cross_section_feature"})
    {
        SCOPED_TRACE(kind);
        const std::wstring shown = GetModuleDirectory() + kind + L".bmp";
        const std::wstring hidden = GetModuleDirectory() + kind + L"_hidden.bmp";
        ASSERT_TRUE(IsShippedIcon(shown));
        ASSERT_TRUE(IsShippedIcon(hidden));
        std::ifstream a(PathFromWide(shown.c_str()), std::ios::binary),
            b(PathFromWide(hidden.c_str()), std::ios::binary);
        // The form with four iterators also compares the lengths. It only proves that the two
        // pictures differ, not in which way.
        EXPECT_FALSE(std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                                std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>()));
    }
}

TEST_F(MacroFeatureTest, EachKindIsInsertedWithItsClassIconAndNameAndOneIdentifierParameter)
{
    struct stCase
    {
        // The four creation methods have different names and arguments; the lambdas bring them to
        // one signature so that a single loop can check them.
        std::function<CComPtr<IFeature>(CSwDocument&, ISceneObject*)> insert;
        const wchar_t* name;
        bool exactName; // the host numbers a base name ("Point Cloud1"); a mesh takes its name as given
        const wchar_t* progId;
        const wchar_t* icon;
    };
    const stCase cases[] = {
        {[](CSwDocument& d, ISceneObject* o) { return d.CreateMeshMacroFeature(o, L"scan of part"); }, L"scan of part",
         true, L"zdforsw.CMeshMacroFeature", L"meshfeature.bmp"},
        {[](CSwDocument& d, ISceneObject* o) { return d.CreatePointCloudMacroFeature(o); }, L"Point Cloud", false,
         L"zdforsw.CMeshMacroFeature", L"pointcloudfeature.bmp"},
        {[](CSwDocument& d, ISceneObject* o) { return d.CreateCrossSectionMacroFeature(o); }, L"Cross-Section", false,
         L"zdforsw.CMeshMacroFeature", L"cross_section_feature.bmp"},
        {[](CSwDocument& d, ISceneObject* o) { return d.CreateSubDMacroFeature(o); }, L"Quad Surface", false,
         L"zdforsw.CSubDMacroFeature", L"subdfeature.bmp"},
    };
    std::set<std::wstring> identifiers;
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.icon);
        ISceneObject* object = NewObject(c.name, std::wstring(c.progId) == L"zdforsw.CSubDMacroFeature");
        object->Hide(); // a hidden object still starts with the shown icon
        // Something is selected on purpose, so the empty selection after the insertion shows that
        // the controller cleared it. With nothing selected beforehand, that check would prove
        // nothing.
        ASSERT_TRUE(m_Part->SelectByName(L"Front Plane", L"", false, 0));
        const CComPtr<IFeature> feature = c.insert(*m_Document, object);
        ASSERT_TRUE(feature);
        EXPECT_TRUE(m_Part->Selection().Items().empty());

        CComBSTR name;
        feature->get_Name(&name);
        const std::wstring given = TextOf(name);
        // For a numbered name only the base is compared: "Point Cloud1" cut to the 11 characters
        // of "Point Cloud" matches. A mesh name must match in full, so an added number would fail.
        EXPECT_EQ(c.exactName ? given : given.substr(0, std::wcslen(c.name)), c.name);
        const cFeature* inTree = m_Part->Features().Find(given);
        ASSERT_NE(inTree, nullptr);
        EXPECT_EQ(inTree->TypeName(), L"MacroFeature");
        ASSERT_NE(inTree->Macro(), nullptr);
        const stMacroDefinition& definition = inTree->Macro()->Definition();
        EXPECT_EQ(definition.progId, c.progId);
        EXPECT_EQ(definition.options, 0);
        ASSERT_EQ(definition.parameters.size(), 1u);
        EXPECT_EQ(definition.parameters[0].name, L"zdID");
        EXPECT_EQ(definition.parameters[0].type, swMacroFeatureParamTypeString);
        EXPECT_EQ(definition.parameters[0].value, cScene::GuidToString(*object->GetGUID()));
        EXPECT_TRUE(IsUpperCaseGuidText(definition.parameters[0].value)) << definition.parameters[0].value;
        identifiers.insert(definition.parameters[0].value);
        const std::wstring icon = GetModuleDirectory() + c.icon;
        EXPECT_EQ(definition.iconFiles, (std::vector<std::wstring>{icon, icon, icon}));
        EXPECT_TRUE(IsShippedIcon(icon));

        // The feature leads back to its object.
        EXPECT_EQ(GetFeatureZdID(feature), definition.parameters[0].value);
        EXPECT_EQ(m_Document->FindSceneObjectForFeature(feature), object);
    }
    // A set keeps equal texts once, so reaching the number of cases means that each object had its
    // own identifier.
    EXPECT_EQ(identifiers.size(), std::size(cases));
}

TEST_F(MacroFeatureTest, NoFeatureIsMadeForAnObjectWithoutIdentifierOrADocumentWithoutModel)
{
    EXPECT_FALSE(m_Document->CreateMeshMacroFeature(nullptr, L"nothing"));
    CComObject<CSwDocument>* bare = nullptr;
    ASSERT_EQ(CComObject<CSwDocument>::CreateInstance(&bare), S_OK);
    // A new ATL object has no references yet; this pointer takes the first one and releases the
    // document at the end of the test.
    CComPtr<CSwDocument> unattached(bare);
    // The object is a valid one from the fixture's scene, so the missing model of the document is
    // the reason left for the refusal.
    EXPECT_FALSE(unattached->CreatePointCloudMacroFeature(NewObject(L"loose")));
}

} // namespace
