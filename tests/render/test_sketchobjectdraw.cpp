// A scene sketch drawn in a headless context: section points in the line colour with selected
// points in the sketch-selection colour, line strips unless points only (and never for a
// polyline flagged points-only), line entities in the front colour placed by the sketch's frame,
// and the GL state left as it was.
#include "rendertest.h"

#include <array>

#include "render/scene/sketchobjectdraw.h"
#include "sceneobjects/objects/zd_sketchobject.h"
#include "sketch/curves/st_tlinecurve.h"
#include "tests/sketch/curvefixtures.h"

namespace
{

constexpr ColorRGBA kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};
using tRGB = std::array<int, 3>;
// The same colours as they read back in bytes. They use only 0 and 1, so the conversion is exact
// and the pixels can be compared for equality.
constexpr tRGB kBlack{0, 0, 0}, kRedBytes{255, 0, 0}, kGreenBytes{0, 255, 0}, kBlueBytes{0, 0, 255};

class SketchObjectDrawTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // A skip in the base SetUp returns from that function only. Without this check the calls
        // below would run although the test is already skipped.
        if (IsSkipped())
            return;
        glViewport(0, 0, 32, 32);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel in the 32 x 32 viewport, so the world point (4.5, 4.5) is the
        // centre of pixel (4, 4).
        glOrtho(0, 32, 0, 32, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

        cDrawOptions& options = *m_Sketch.GetDrawOptions();
        // Three different colours, so that a pixel tells which of the options it was drawn with.
        options.SetLineColor(&kRed);
        options.SetFifthColor(&kGreen);
        options.SetFrontColor(&kBlue);
        // A point covers about one pixel to each side of its centre, which leaves the pixels
        // halfway between two points to the lines alone.
        options.SetPointSize(3.0f);
        // Pixel centres: a strip (4.5, 4.5) -> (20.5, 4.5) -> (20.5, 20.5); and two points flagged
        // points-only at y = 28.5, the second selected.
        tSectionPolyline& strip = m_Sketch.GetSketch()->GetPolylines().Add(tSectionPolyline());
        for (const tVector3f p : {tVector3f(4.5f, 4.5f, 0), tVector3f(20.5f, 4.5f, 0), tVector3f(20.5f, 20.5f, 0)})
            strip.AddPoint3f(p);
        tSectionPolyline& dots = m_Sketch.GetSketch()->GetPolylines().Add(tSectionPolyline());
        dots.AddPoint3f({4.5f, 28.5f, 0});
        dots.AddPoint3f({12.5f, 28.5f, 0});
        dots[1]->Select();
        dots.flag = 1;
    }
    static tRGB Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // The rows count from the bottom, as in the projection set above, so test coordinates need
        // no flip.
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return {rgba[0], rgba[1], rgba[2]};
    }

    ZD_SketchObject m_Sketch;
};

TEST_F(SketchObjectDrawTest, PointsTakeTheirSelectionColourAndOnlyUnflaggedPolylinesGetLines)
{
    for (const bool pointsOnly : {false, true})
    {
        SCOPED_TRACE(pointsOnly);
        // The second pass must not find the strip that the first one drew.
        glClear(GL_COLOR_BUFFER_BIT);
        DrawSketchObjectGL(&m_Sketch, pointsOnly);
        EXPECT_EQ(Pixel(4, 4), kRedBytes);
        EXPECT_EQ(Pixel(20, 20), kRedBytes);
        // x = 12 is halfway between the points at 4.5 and 20.5, out of reach of both, so only a
        // line can light it.
        EXPECT_EQ(Pixel(12, 4), pointsOnly ? kBlack : kRedBytes) << "the strip between the first two points";
        EXPECT_EQ(Pixel(20, 12), pointsOnly ? kBlack : kRedBytes);
        EXPECT_EQ(Pixel(4, 28), kRedBytes);
        EXPECT_EQ(Pixel(12, 28), kGreenBytes) << "a selected point";
        EXPECT_EQ(Pixel(8, 28), kBlack) << "a flagged polyline stays points";
    }
}

TEST_F(SketchObjectDrawTest, LineEntitiesArePlacedByTheSketchFrameAndTheStateComesBack)
{
    tMatrix34d frame;
    // Differs from the identity in y only, so a line drawn without the frame would show up in row
    // 0 instead of row 12.
    frame.SetTranslation(0.0, 12.0, 0.0);
    m_Sketch.GetSketch()->SetFrame(frame);
    auto* line = new ST_TLineCurve;
    ASSERT_TRUE(line->Set({2.5, 0.5, 0}, {28.5, 0.5, 0}, frame, 0.0f));
    ASSERT_TRUE(m_Sketch.GetSketch()->AddCurve(line));

    // These values differ from the defaults and from the point size 3 in the options, so a setting
    // left behind by the drawing shows up in the checks below.
    glEnable(GL_DEPTH_TEST);
    glPointSize(7.0f);
    glLineWidth(2.0f);
    DrawSketchObjectGL(&m_Sketch, false);
    EXPECT_EQ(Pixel(16, 12), kBlueBytes) << "local y 0.5 lies at world y 12.5";
    EXPECT_EQ(Pixel(16, 0), kBlack);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL));
    GLfloat value = 0;
    glGetFloatv(GL_POINT_SIZE, &value);
    EXPECT_EQ(value, 7.0f);
    glGetFloatv(GL_LINE_WIDTH, &value);
    EXPECT_EQ(value, 2.0f);
    GLint mode = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(mode, GL_MODELVIEW);
    GLdouble modelView[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    // The matrix is stored column by column, so element 13 is the y translation. It would be 12 if
    // the sketch's frame were still on the stack.
    EXPECT_EQ(modelView[13], 0.0) << "the frame is popped";

    // A null sketch has to be accepted; the check is that the call returns.
    DrawSketchObjectGL(nullptr, false);
}

} // namespace
