// The host's own drawing of the model in its views: bodies, temporary bodies, selection, assembly
// components at their placements, zoom to fit over what the model shows, the named views' sides,
// and sketch points on a face seen nearly edge-on.
#include "platform/host/features/cfeature.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/bodies/cface.h"
#include "platform/host/geometry/display/hostcolours.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/isketch.h"
#include "platform/host/views/cviewimage.h"
#include "platform/wgl/headlesssurface.h"
#include "platform/win32/textconvert.h"
#include "tests/platform_host/hostarrays.h"
#include "tests/platform_host/hosttest.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <gp_Trsf.hxx>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>

namespace
{

using tRGB = std::array<int, 3>;

constexpr int kWidth = 100, kHeight = 80;
// The view's background.
constexpr tRGB kBackground{199, 209, 224};

CComPtr<cBody> Box(double x0, double y0, double z0, double x1, double y1, double z1)
{
    return MakeHostObject<cBody>(BRepPrimAPI_MakeBox(gp_Pnt(x0, y0, z0), gp_Pnt(x1, y1, z1)).Shape());
}

bool Near(const tRGB& a, const tRGB& b, int within = 6)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > within)
            return false;
    return true;
}

class ModelDisplayTest : public cHostTest
{
protected:
    void SetUp() override
    {
        cHostTest::SetUp();
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no OpenGL display";
        InstallPartGeometry(*m_App);
        m_Part = NewPart();
        ASSERT_NE(m_Part, nullptr);
        m_Part->View().SetSize(kWidth, kHeight);
        m_Part->View().ShowNamedView(L"*Front");
    }

    tRGB Pixel(cModelDoc& document, int x, int y)
    {
        std::uint8_t rgb[3] = {0, 0, 0};
        std::string error;
        EXPECT_TRUE(ReadViewPixel(document.View(), x, y, rgb, error)) << error;
        return {rgb[0], rgb[1], rgb[2]};
    }

    cModelDoc* m_Part = nullptr;
};

TEST_F(ModelDisplayTest, ZoomToFitFramesTheBodiesAndTheirFacesAreShadedUnderTheHeadlight)
{
    const CComPtr<cBody> box = Box(0.1, 0.2, 0.0, 0.12, 0.22, 0.01);
    cPartGeometry::Of(*m_Part)->AddBody(box.p);
    m_Part->ViewZoomtofit2();
    const tRGB centre = Pixel(*m_Part, kWidth / 2, kHeight / 2);
    // The face turned to the viewer is lit fully: the body colour itself.
    const auto& body = hostcolours::Body;
    EXPECT_TRUE(Near(centre, {int(body[0] * 255 + 0.5f), int(body[1] * 255 + 0.5f), int(body[2] * 255 + 0.5f)}, 3))
        << centre[0] << " " << centre[1] << " " << centre[2];
    EXPECT_TRUE(Near(Pixel(*m_Part, 2, 2), kBackground));

    box->HideBody(VARIANT_TRUE);
    EXPECT_TRUE(Near(Pixel(*m_Part, kWidth / 2, kHeight / 2), kBackground)) << "a hidden body is not drawn";
}

TEST_F(ModelDisplayTest, ATemporaryBodyShowsInItsColourUntilItIsReleasedAndASelectedFaceIsHighlighted)
{
    cPartGeometry::Of(*m_Part)->AddBody(Box(-0.05, -0.05, -0.02, 0.05, 0.05, -0.01).p);
    m_Part->ViewZoomtofit2();
    CComPtr<cBody> preview = Box(-0.01, -0.01, 0.0, 0.01, 0.01, 0.01);
    long shown = 0;
    ASSERT_EQ(preview->Display3(m_Part->AsModelDoc(), 0x0000FF, 0, &shown), S_OK); // red, as 0x00BBGGRR
    const tRGB red = Pixel(*m_Part, kWidth / 2, kHeight / 2);
    EXPECT_GT(red[0], 200);
    EXPECT_LT(red[1], 40);
    EXPECT_LT(red[2], 40);
    preview.Release();
    const tRGB after = Pixel(*m_Part, kWidth / 2, kHeight / 2);
    EXPECT_LT(after[0], 200) << "released, the temporary body leaves the view";

    // The big box's face towards the viewer, selected.
    CComPtr<IBody2> body = cPartGeometry::Of(*m_Part)->Bodies().front();
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    while (face)
    {
        CComVariant box;
        face->GetBox(&box);
        std::vector<double> b;
        ASSERT_TRUE(ReadDoubleArray(box, b));
        if (b.size() == 6 && b[2] > -0.0101 && b[5] > -0.0101)
            break;
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
    ASSERT_TRUE(face);
    m_Part->Select(face, swSelFACES, false, 0);
    const auto& selection = hostcolours::Selection;
    EXPECT_TRUE(Near(Pixel(*m_Part, kWidth / 2, kHeight / 2),
                     {int(selection[0] * 255 + 0.5f), int(selection[1] * 255 + 0.5f), int(selection[2] * 255 + 0.5f)},
                     3));
}

TEST_F(ModelDisplayTest, AnAssemblyShowsEachShownComponentAtItsPlacement)
{
    cPartGeometry::Of(*m_Part)->AddBody(Box(-0.005, -0.005, -0.005, 0.005, 0.005, 0.005).p);
    std::string error;
    ASSERT_TRUE(m_Part->SaveTo(PathOf("cube.sldprt"), true, error)) << error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    assembly->View().SetSize(kWidth, kHeight);
    assembly->View().ShowNamedView(L"*Front");
    cComponent* left = assembly->AddComponent(*m_Part, stMathTransform::Translation(-0.04, 0, 0));
    assembly->AddComponent(*m_Part, stMathTransform::Translation(0.04, 0, 0));
    assembly->ViewZoomtofit2();
    // Two cubes 80 mm apart, centred; the middle between them is empty.
    const int offset = int(0.04 / assembly->View().Scale() + 0.5);
    EXPECT_FALSE(Near(Pixel(*assembly, kWidth / 2 - offset, kHeight / 2), kBackground));
    EXPECT_FALSE(Near(Pixel(*assembly, kWidth / 2 + offset, kHeight / 2), kBackground));
    EXPECT_TRUE(Near(Pixel(*assembly, kWidth / 2, kHeight / 2), kBackground));
    // Hidden or suppressed through its feature in the tree, as a user does, the component is not drawn.
    cFeature* feature = assembly->Features().Find(left->Name());
    ASSERT_NE(feature, nullptr);
    const auto leftShown = [&] { return !Near(Pixel(*assembly, kWidth / 2 - offset, kHeight / 2), kBackground); };
    feature->put_Visible(swVisibilityStateHide);
    EXPECT_TRUE(left->Hidden());
    EXPECT_FALSE(leftShown());
    EXPECT_FALSE(Near(Pixel(*assembly, kWidth / 2 + offset, kHeight / 2), kBackground));
    feature->put_Visible(swVisibilityStateShown);
    EXPECT_TRUE(leftShown());
    VARIANT_BOOL done = VARIANT_FALSE;
    feature->SetSuppression2(swSuppressFeature, 0, VARIANT{}, &done);
    EXPECT_TRUE(left->Suppressed());
    EXPECT_FALSE(leftShown());
    feature->SetSuppression2(swUnSuppressFeature, 0, VARIANT{}, &done);
    EXPECT_TRUE(leftShown());
}

TEST_F(ModelDisplayTest, EachNamedViewLooksFromItsOwnSide)
{
    // Model directions: towards the viewer, screen right and screen up of each view.
    using tDirection = std::array<double, 3>;
    struct stSide
    {
        const wchar_t* name;
        tDirection towards, right, up;
    };
    const double a = 1 / std::sqrt(3.0), b = 1 / std::sqrt(2.0), c = 1 / std::sqrt(6.0);
    const stSide sides[] = {
        {L"*Front", {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {L"*Back", {0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
        {L"*Top", {0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {L"*Bottom", {0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {L"*Right", {1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {L"*Left", {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {L"*Isometric", {a, a, a}, {b, 0, -b}, {-c, 2 * c, -c}},
    };
    // A cube of 20 mm about the origin; each view gets a red marker of 6 mm before it on the view's
    // side, 5 mm up and 5 mm right of its centre, where the cube would hide it from the other side.
    cPartGeometry::Of(*m_Part)->AddBody(Box(-0.01, -0.01, -0.01, 0.01, 0.01, 0.01).p);
    const auto reddish = [](const tRGB& rgb) { return rgb[0] > 2 * rgb[1] && rgb[0] > 2 * rgb[2]; };
    for (const stSide& side : sides)
    {
        std::array<double, 3> centre{};
        for (int i = 0; i < 3; ++i)
            centre[i] = 0.016 * side.towards[i] + 0.005 * (side.right[i] + side.up[i]);
        CComPtr<cBody> marker = Box(centre[0] - 0.003, centre[1] - 0.003, centre[2] - 0.003, centre[0] + 0.003,
                                    centre[1] + 0.003, centre[2] + 0.003);
        long shown = 0;
        ASSERT_EQ(marker->Display3(m_Part->AsModelDoc(), 0x0000FF, 0, &shown), S_OK);
        ASSERT_TRUE(m_Part->View().ShowNamedView(side.name));
        m_Part->View().ZoomToFit({-0.012, -0.012, -0.012, 0.012, 0.012, 0.012});
        const double offset = 0.005 / m_Part->View().Scale();
        const int x = int(std::lround(kWidth / 2.0 + offset)), y = int(std::lround(kHeight / 2.0 - offset));
        const tRGB seen = Pixel(*m_Part, x, y);
        EXPECT_TRUE(reddish(seen)) << "the view doesn't see the marker before its side: " << WideToUtf8(side.name)
                                   << " " << seen[0] << " " << seen[1] << " " << seen[2];
        EXPECT_FALSE(reddish(Pixel(*m_Part, kWidth - x, kHeight - y))) << WideToUtf8(side.name);
    }
}

// A 3D sketch's dot at a point of a face seen 5 degrees off edge-on shows whole (the face rises
// by over ten pixels of depth across the dot), and one fifty pixels behind that face (a host face is pushed back by its
// own depth slope, here eleven pixels, for its edges) not at all.
TEST_F(ModelDisplayTest, ASketchPointOnAFaceSeenNearlyEdgeOnShowsItsWholeDotAndOneBehindItNone)
{
    CComPtr<IDispatch> managerObject;
    m_Part->get_SketchManager(&managerObject);
    const CComPtr<ISketchManager> manager = Query<ISketchManager>(managerObject);
    ASSERT_TRUE(manager);
    ASSERT_EQ(manager->Insert3DSketch(VARIANT_TRUE), S_OK);
    CComPtr<ISketchPoint> onFace, behind;
    ASSERT_EQ(manager->CreatePoint(0, 0, 0, &onFace), S_OK);
    ASSERT_EQ(manager->CreatePoint(0.005, 0, -0.03, &behind), S_OK);
    m_Part->View().ZoomToFit({-0.012, -0.012, -0.012, 0.012, 0.012, 0.012});
    ASSERT_LT(0.03 / m_Part->View().Scale(), 60.0) << "the second point is about fifty pixels behind the face";
    ASSERT_GT(0.03 / m_Part->View().Scale(), 45.0) << "the second point is about fifty pixels behind the face";
    constexpr std::uint8_t kSketch[3] = {13, 38, 217};
    const auto sketchPixels = [&] {
        long count = 0;
        std::string error;
        EXPECT_TRUE(CountViewPixels(m_Part->View(), kSketch, 12, count, error)) << error;
        return count;
    };
    const long bothDots = sketchPixels();
    ASSERT_GT(bothDots, 0);

    // The face z = 0 of a slab behind it, turned about x until its normal is 85 degrees off the
    // view's direction: the origin stays on it, the second point lies behind it.
    gp_Trsf turn;
    turn.SetRotation(gp::OX(), 85 * std::numbers::pi / 180);
    const CComPtr<cBody> slab = Box(-0.01, -0.1, -0.01, 0.01, 0.1, 0);
    const CComPtr<cBody> turned = MakeHostObject<cBody>(BRepBuilderAPI_Transform(slab->Shape(), turn, true).Shape());
    cPartGeometry::Of(*m_Part)->AddBody(turned.p);
    EXPECT_EQ(2 * sketchPixels(), bothDots);
}

} // namespace
