// The add-in's services behind the command states: the busy test, the scan a command works on,
// the collectors and counters, the scan features' icons, unique feature names and the section
// reference taken from the selection.

#include "tests/zdforsw/scanfeaturetest.h"

#include <array>

#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/sketches/csketchmanager.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

// The tests put scan features into a host part, select some of them by name and ask the add-in
// directly, so no command or page has to run. The helper below turns an output parameter into a
// return value, which lets one expectation check the name while the mesh arrives through the
// reference.
class CommandStateTest : public cScanFeatureTest
{
protected:
    std::wstring TargetMeshName(bool allowHidden, cMeshObject*& mesh) const
    {
        // Starts empty, so an empty result means that no feature name was given, whichever mesh
        // came back.
        std::wstring name;
        m_Addin->GetTargetMesh(mesh, name, allowHidden);
        return name;
    }
};

TEST_F(CommandStateTest, TheTargetScanAndMeshFollowTheSelectionAndTheShownScans)
{
    cMeshObject* shown = AddMesh(L"shown", true);
    cMeshObject* hidden = AddMesh(L"hidden", false);
    cMeshObject* mesh = nullptr;

    // Two selected features: the selection is ignored and the one shown scan is the target.
    Select({L"shown", L"hidden"});
    EXPECT_EQ(m_Addin->GetTargetScan(false), shown);
    // One selected hidden mesh: no scan unless hidden ones are allowed; the mesh falls back to
    // the one shown mesh, without a feature name.
    Select({L"hidden"});
    EXPECT_EQ(m_Addin->GetTargetScan(false), nullptr);
    EXPECT_EQ(m_Addin->GetTargetScan(true), hidden);
    EXPECT_EQ(TargetMeshName(false, mesh), L"");
    EXPECT_EQ(mesh, shown);
    EXPECT_EQ(TargetMeshName(true, mesh), L"hidden");
    EXPECT_EQ(mesh, hidden);

    // Two shown scans and no selection: no target.
    AddCloud(L"cloud", true);
    m_Part->ClearSelection();
    EXPECT_EQ(m_Addin->GetTargetScan(false), nullptr);
    // The mesh variable still holds the hidden mesh from the call before, so finding the shown one
    // below proves that the call wrote it again.
    EXPECT_EQ(TargetMeshName(false, mesh), L"");
    EXPECT_EQ(mesh, shown); // the only shown mesh: the cloud is no mesh
}

TEST_F(CommandStateTest, TheOnlyMeshOfADocumentIsNoTargetWhileHidden)
{
    AddMesh(L"only", false);
    cMeshObject* mesh = nullptr;
    // There is no shown mesh to fall back to here, so name and pointer both stay empty.
    EXPECT_EQ(TargetMeshName(false, mesh), L"");
    EXPECT_EQ(mesh, nullptr);
    EXPECT_EQ(m_Addin->GetTargetScan(false), nullptr);
}

TEST_F(CommandStateTest, CollectorsAndCountersSortObjectsByClassAndVisibility)
{
    cMeshObject* a = AddMesh(L"a", true);
    AddMesh(L"b", false);
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", true);
    cMeshObject* c = AddMesh(L"c", true);
    // Selects inside the scan, not in the feature tree; the third counter below reacts to it
    // although no feature is selected yet.
    a->SelectAll();

    // No expected count is 9, so a counter left unwritten fails. The shown ones are a, cloud and
    // c, the hidden one is b; b being hidden as a whole does not raise the last counter.
    std::uint32_t shown = 9, hidden = 9, withSelection = 9, withHidden = 9;
    m_Addin->CountScanObjects(shown, hidden, withSelection, withHidden);
    EXPECT_EQ(shown, 3u);
    EXPECT_EQ(hidden, 1u);
    EXPECT_EQ(withSelection, 1u);
    EXPECT_EQ(withHidden, 0u);

    // Deliberately not the tree order: the meshes must come back as c, a, in the order of
    // selection and with the cloud passed over.
    Select({L"c", L"cloud", L"a"});
    std::vector<cMeshObject*> meshes;
    std::vector<cVectorPointCloudObject*> clouds;
    std::vector<CComPtr<IFeature>> features;
    ASSERT_TRUE(m_Addin->GetSelectedMeshObjects(meshes, features));
    EXPECT_EQ(meshes, (std::vector<cMeshObject*>{c, a}));
    EXPECT_EQ(features.front().p, m_Features[L"c"].p);
    // The features vector still holds the two mesh features. The collectors start their lists
    // anew, as the sketch call shows: it finds nothing, returns false and leaves the vector empty.
    ASSERT_TRUE(m_Addin->GetSelectedPointCloudObjects(clouds, features));
    EXPECT_EQ(clouds, std::vector<cVectorPointCloudObject*>{cloud});
    std::vector<ZD_SketchObject*> sketches;
    EXPECT_FALSE(m_Addin->GetSelectedSketchObjects(sketches, features));
    EXPECT_TRUE(features.empty());

    ASSERT_TRUE(m_Addin->GetVisibleMeshObjects(meshes, features));
    EXPECT_EQ(meshes, (std::vector<cMeshObject*>{a, c})); // tree order, the hidden one left out
}

TEST_F(CommandStateTest, FeatureIconsChangeOnlyWithTheVisibility)
{
    cMeshObject* mesh = AddMesh(L"scan", true);
    const std::vector<std::wstring> before = IconsOf(L"scan");
    // The scan is already shown, so asking for the same state reports no change and leaves the
    // icons alone.
    EXPECT_FALSE(m_Addin->SetMeshFeatureIcons(mesh, nullptr, true));
    EXPECT_EQ(IconsOf(L"scan"), before);

    // Without a feature given, the feature standing for the object is found.
    EXPECT_TRUE(m_Addin->SetMeshFeatureIcons(mesh, nullptr, false));
    // The one call switches the object's visibility along with the icons.
    EXPECT_FALSE(mesh->IsVisible());
    const std::wstring hidden = GetModuleDirectory() + L"meshfeature_hidden.bmp";
    EXPECT_EQ(IconsOf(L"scan"), (std::vector<std::wstring>{hidden, hidden, hidden}));

    // Starts hidden, so that showing it is a real change; this time the feature is handed over
    // instead of looked up.
    cVectorPointCloudObject* cloud = AddCloud(L"cloud", false);
    EXPECT_TRUE(m_Addin->SetPointCloudFeatureIcons(cloud, m_Features[L"cloud"], true));
    const std::wstring shown = GetModuleDirectory() + L"pointcloudfeature.bmp";
    EXPECT_EQ(IconsOf(L"cloud"), (std::vector<std::wstring>{shown, shown, shown}));
}

TEST_F(CommandStateTest, AUniqueFeatureNameTakesTheLowestFreeNumber)
{
    // With these two names taken, "Scan" skips 1 and gets 2. "Scan 1" is itself taken and is
    // treated as a whole, so a number is added behind it instead of raising its own. "Mesh" is
    // free and stays as it is.
    AddMesh(L"Scan", true);
    AddMesh(L"Scan 1", true);
    struct stCase
    {
        const wchar_t* given;
        const wchar_t* unique;
    };
    for (const stCase c : {stCase{L"Scan", L"Scan 2"}, stCase{L"Scan 1", L"Scan 1 1"}, stCase{L"Mesh", L"Mesh"}})
    {
        std::wstring name = c.given;
        m_Addin->MakeUniqueFeatureName(name);
        EXPECT_EQ(name, c.unique);
    }
}

TEST_F(CommandStateTest, TheBusyTestSeesTheSketchBeingEdited)
{
    EXPECT_TRUE(m_Addin->IsActiveDocumentPart());
    // False means not busy. The sketch opened below stays open for both later calls: it makes the
    // first one busy, while passing true lets it through.
    EXPECT_FALSE(m_Addin->GetCommandState(false));
    std::string error;
    ASSERT_TRUE(cPartGeometry::Of(*m_Part)->OpenSketch(L"Front Plane", error)) << error;
    EXPECT_TRUE(m_Addin->GetCommandState(false));
    EXPECT_FALSE(m_Addin->GetCommandState(true));
}

TEST_F(CommandStateTest, ASectionReferenceComesFromAPlaneOrASketchLineLongEnough)
{
    double origin[3], normal[3], inPlane[3];
    // Neither 0 nor 1, so the check after the failing call shows that the flag is reset even
    // without a result.
    std::uint8_t line = 7;
    const auto dot = [](const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; };
    EXPECT_FALSE(m_Addin->GetSectionReference(origin, normal, inPlane, line)); // nothing selected
    EXPECT_EQ(line, 0);

    Select({L"Top Plane"});
    ASSERT_TRUE(m_Addin->GetSectionReference(origin, normal, inPlane, line));
    EXPECT_EQ(line, 0);
    EXPECT_NEAR(dot(normal, normal), 1.0, 1e-9);
    EXPECT_NEAR(dot(normal, inPlane), 0.0, 1e-9);

    std::string error;
    cPartGeometry* part = cPartGeometry::Of(*m_Part);
    ASSERT_TRUE(part->OpenSketch(L"Front Plane", error)) << error;
    struct stCase
    {
        double length;
        bool gives;
    };
    // Lengths are in metres: half a millimetre is refused, 50 mm is accepted. The accepted case
    // has to come last, because the checks after the loop read the vectors it leaves behind.
    for (const stCase c : {stCase{0.0005, false}, stCase{0.05, true}})
    {
        SCOPED_TRACE(c.length);
        CComPtr<ISketchSegment> segment;
        ASSERT_EQ(part->Sketches().CreateLine(0.01, 0.02, 0, 0.01 + c.length, 0.02, 0, &segment), S_OK);
        // Drops the segment of the round before, so that the new line is the whole selection.
        m_Part->ClearSelection();
        ASSERT_TRUE(m_Part->Selection().Add(segment, swSelSKETCHSEGS, 0, nullptr));
        line = 0;
        EXPECT_EQ(m_Addin->GetSectionReference(origin, normal, inPlane, line), c.gives);
        EXPECT_EQ(line, c.gives ? 1 : 0);
    }
    EXPECT_NEAR(dot(normal, normal), 1.0, 1e-9);
    EXPECT_NEAR(dot(inPlane, inPlane), 1.0, 1e-9);
    EXPECT_NEAR(dot(normal, inPlane), 0.0, 1e-9);
}

TEST_F(CommandStateTest, TheColourBarRunsFromDeviationMinusOneToJustUnderOne)
{
    cGDIPImage* bar = m_Addin->GetColourBar();
    ASSERT_NE(bar, nullptr);
    const auto* pixels = static_cast<const std::uint8_t*>(bar->LockBits(nullptr, true));
    ASSERT_NE(pixels, nullptr);
    const std::int32_t width = bar->GetWidth(), last = bar->GetHeight() - 1;
    // The first and last columns in the first and last rows: the four corners stand for the bar.
    for (const std::int32_t x : {0, width - 1})
    {
        std::uint8_t red = 0, green = 0, blue = 0;
        // Column 0 gives 1 - 2 = -1. The last column gives 1 - 2 / width, which for a width of 200
        // would be 0.99, so +1 itself is not reached.
        theApp.m_ColourScheme.GetDeviationColour(1.0f - 2.0f * float(width - x) / float(width), 0.3, 1.0, red, green,
                                                 blue);
        for (const std::int32_t y : {0, last})
        {
            // Rows are stepped by the stride, which may exceed three bytes times the width. A
            // pixel is stored blue first, hence the reversed order of the expected bytes.
            const std::uint8_t* p = pixels + std::ptrdiff_t(y) * bar->GetStride() + std::ptrdiff_t(x) * 3;
            EXPECT_EQ((std::array<std::uint8_t, 3>{p[0], p[1], p[2]}), (std::array<std::uint8_t, 3>{blue, green, red}))
                << x << "," << y;
        }
    }
    bar->UnlockBits();
}

} // namespace
