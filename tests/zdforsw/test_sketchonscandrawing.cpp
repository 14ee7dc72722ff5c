// The 3D Sketch on Scan page's drawing in an off-screen render: the splines' pick image, the
// colours of selected, placed and deviation-coloured entries, and the cursor circle.
#include "tests/zdforsw/sketchonscanpagetest.h"

#include <array>

#include "platform/wgl/headlesssurface.h"
#include "render/pick/pickpixels.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/selection/lockedpickimage.h"

namespace
{
using tBGR = std::array<int, 3>;

class SketchOnScanDrawing : public cSketchOnScanPageTest
{
protected:
    void SetUp() override
    {
        if (!headless::IsAvailable())
            GTEST_SKIP() << "no EGL display can be opened";
        cSketchOnScanPageTest::SetUp();
        if (HasFatalFailure())
            return;
        m_View->SetViewport(RECT{0, 0, 640, 480});
        OpenThroughCommand();
    }

    // The world point of a window pixel on the plane z = 0 (the view looks along -z).
    tVector3d WorldAt(int x, int y) const
    {
        tVector3d p;
        m_View->GetTransformation().ScreenToWorld(x, y, p);
        p.z = 0.0;
        return p;
    }
    // A spline along the row from x0 to x1, its curve the straight line through its points.
    cPrimitive RowSpline(int y, int x0, int x1) const
    {
        return SplineEntry({WorldAt(x0, y), WorldAt((x0 + x1) / 2, y), WorldAt(x1, y)});
    }
    std::uint32_t PickId(int x, int y) const
    {
        const cLockedPickImage locked(m_View->GetImage());
        std::uint32_t id = 0xFFFFFFFF;
        ReadPickId(locked.Pixels(), x, y, id);
        return id;
    }
    tBGR Pixel(int x, int y) const
    {
        const std::uint32_t id = PickId(x, y);
        return {int(id >> 16 & 255), int(id >> 8 & 255), int(id & 255)};
    }
    // The page's pass 2 alone into the off-screen image.
    void RenderPass2()
    {
        ASSERT_TRUE(m_View->BeginGL());
        m_Page->Draw(2, m_View->GetTransformation());
        m_View->EndGL();
    }
    bool AnyLitPixel() const
    {
        for (int y = 0; y < 480; y += 1)
            for (int x = 0; x < 640; ++x)
                if (PickId(x, y) != 0)
                    return true;
        return false;
    }
};
} // namespace

// Each spline in the colour of its number among the splines (from 1000000) over black; a point
// entity and a spline without a curve leave no trace, and a sketch of points alone stays black.
TEST_F(SketchOnScanDrawing, PickImageNumbersTheSplinesOverABlackBackground)
{
    cPrimitive empty = SplineEntry({});
    empty.points.emplace_back(WorldAt(320, 400));
    m_Page->GetEditor().GetSketch() = {PointEntry(WorldAt(100, 100).x, WorldAt(100, 100).y, 0.0),
                                       RowSpline(200, 150, 450), RowSpline(300, 150, 450), empty};
    // The Modify tool, whose picks read the image, draws it for the sketch as it stands.
    ASSERT_TRUE(Press(CPMP3DSketchPage::kModifyId));
    EXPECT_FALSE(m_Page->IsPickImageStale());
    ASSERT_TRUE(m_View->HasOffscreenImage());
    EXPECT_EQ(PickId(300, 200), 1000000u);
    EXPECT_EQ(PickId(300, 300), 1000001u);
    EXPECT_EQ(PickId(300, 250), 0u);
    EXPECT_EQ(PickId(100, 100), 0u);
    EXPECT_EQ(PickId(320, 400), 0u);

    m_Page->GetEditor().GetSketch() = {PointEntry(WorldAt(300, 300).x, WorldAt(300, 300).y, 0.0)};
    ASSERT_TRUE(Press(CPMP3DSketchPage::kModifyId));
    EXPECT_FALSE(AnyLitPixel());
}

// Without real-time deviation: a selected point in (230, 230, 0), an unselected one and the
// finished spline in the normal colour, the spline being placed in (30, 30, 30).
TEST_F(SketchOnScanDrawing, SelectedAndPlacedEntriesHaveTheirOwnColours)
{
    AddScan();
    cPrimitive selected = PointEntry(WorldAt(100, 100).x, WorldAt(100, 100).y, 0.0);
    selected.flag[0] = 1;
    m_Page->GetEditor().GetSketch() = {selected, PointEntry(WorldAt(540, 100).x, WorldAt(540, 100).y, 0.0),
                                       RowSpline(400, 100, 540)};
    for (const int x : {200, 440})
    {
        m_Page->GetEditor().OnLeftButtonDown(x, 240, 0);
        m_Page->GetEditor().OnLeftButtonUp(x, 240, 0);
    }
    RenderPass2();
    const COLORREF normal = m_Page->GetDrawStyle().normal;
    const tBGR normalBGR{int(normal >> 16 & 255), int(normal >> 8 & 255), int(normal & 255)};
    EXPECT_EQ(Pixel(100, 100), (tBGR{0, 230, 230}));
    EXPECT_EQ(Pixel(540, 100), normalBGR);
    EXPECT_EQ(Pixel(250, 400), normalBGR);
    EXPECT_EQ(Pixel(320, 240), (tBGR{30, 30, 30}));
    EXPECT_EQ(Pixel(320, 300), (tBGR{0, 0, 0}));
}

// With real-time deviation on, a spline point's sphere shows 80 % of its deviation colour while the
// curve through it shows the full colour.
TEST_F(SketchOnScanDrawing, DeviationColoursDimTheSplinePointSpheres)
{
    AddScan();
    cPrimitive spline = RowSpline(240, 200, 440);
    for (tVertex<double>& p : spline.points)
        p.z = 1e-4;
    for (tVertex<double>& v : spline.polyline.vertices)
        v.z = 1e-4;
    m_Page->GetEditor().GetSketch() = {spline};
    SetValue(L"Real-time deviation", L"on");
    const cPrimitive& coloured = m_Page->GetEditor().GetSketch()[0];
    const tVertex<double>& point = coloured.points[0];
    const tVertex<double>& vertex = coloured.polyline.vertices[0];
    // Over the scan and 2 t above it: a colour of the scale, not the grey of no reference.
    ASSERT_NE(point.red, point.blue);
    RenderPass2();
    EXPECT_EQ(Pixel(200, 240), (tBGR{int(point.blue * 0.8), int(point.green * 0.8), int(point.red * 0.8)}));
    EXPECT_EQ(Pixel(260, 240), (tBGR{vertex.blue, vertex.green, vertex.red}));
}

// The cursor circle appears only after the first mouse move over the view.
TEST_F(SketchOnScanDrawing, CursorCircleWaitsForTheFirstMouseMove)
{
    Press(CPMP3DSketchPage::kCreatePointsId);
    RenderPass2();
    EXPECT_FALSE(AnyLitPixel());
    m_Page->GetEditor().OnMouseMove(300, 200, 0);
    RenderPass2();
    EXPECT_TRUE(AnyLitPixel());
    EXPECT_EQ(PickId(300, 200), 0u);
}
