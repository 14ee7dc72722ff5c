// The see-through stipples and the small shapes in a 32 x 32 headless context, seen through an
// orthographic view of [-1, 1]^2.
#include "rendertest.h"

#include <array>
#include <bit>
#include <vector>

#include "render/scene/glshapes.h"
#include "render/scene/stipplepatterns.h"
#include "scene/cdrawoptions.h"

namespace
{

// Holds each of 0 to 15 once, indexed by row and then column. A pixel is let through when its
// value is below the level: level 1 passes one pixel in each 4 x 4 tile, level 16 all of them.
constexpr std::uint8_t kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

TEST(StipplePatternsTest, LevelKLetsKOfSixteenThroughInDitherOrder)
{
    const auto& patterns = TransparencyStipplePatterns();
    for (int level = 0; level < kStippleLevelCount; ++level)
    {
        SCOPED_TRACE(level);
        int bits = 0;
        for (std::uint8_t byte : patterns[level])
            bits += std::popcount(byte);
        // A 32 x 32 pattern holds 64 tiles of 4 x 4, and each has `level` bits set; level 6 gives
        // 384.
        EXPECT_EQ(bits, level * 64);
        for (int row = 0; row < 32; ++row)
            for (int column = 0; column < 32; ++column)
            {
                // A row takes 4 bytes, with the leftmost pixel in the highest bit. Row 1, column
                // 10 is byte 5 under mask 0x20; its dither value is 14, so it is set from level 15
                // on.
                const std::uint8_t byte = patterns[level][std::size_t(row * 4 + column / 8)];
                const bool set = (byte & (0x80 >> (column % 8))) != 0;
                ASSERT_EQ(set, kBayer[row % 4][column % 4] < level) << row << ", " << column;
            }
    }
    struct stCase
    {
        float percentage;
        int level;
    };
    // The level is the percentage of 16 rounded down, so 40 gives 6.4 and then 6, and 99.9 still
    // gives 15. Values outside 0 to 100 are clamped.
    for (const stCase c :
         {stCase{40, 6}, stCase{0, 0}, stCase{100, 16}, stCase{99.9f, 15}, stCase{-5, 0}, stCase{250, 16}})
        EXPECT_EQ(StippleLevelForPercentage(c.percentage), c.level) << c.percentage;
}

class GLShapesTest : public RenderContextTest
{
protected:
    void SetUp() override
    {
        RenderContextTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it is checked here before
        // any OpenGL call.
        if (IsSkipped())
            return;
        glViewport(0, 0, 32, 32);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // A pixel is 1/16 of a unit wide, and x = -0.5 falls on the left edge of pixel 8. With
        // this depth range a larger z is nearer to the viewer.
        glOrtho(-1, 1, -1, 1, -2, 2);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    static std::array<std::uint8_t, 4> Pixel(int x, int y)
    {
        std::array<std::uint8_t, 4> rgba{};
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }
    // Alpha is left out because the black background is cleared with alpha 1.
    static bool Lit(int x, int y)
    {
        const auto p = Pixel(x, y);
        return p[0] || p[1] || p[2];
    }
    static int CountLit()
    {
        int n = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                n += Lit(x, y);
        return n;
    }
};

TEST_F(GLShapesTest, SeeThroughSphereShowsTheWindowAlignedDither)
{
    // The radius of 1.5 is more than the 1.414 from the centre to a corner of the view, so the
    // sphere fills the window. Its see-through form uses level 6, which is 40 percent.
    DrawGLSphere(tVector3d(0, 0, 0), 1.5, RGB(200, 50, 50), true, true);
    // Well inside the sphere, pixel (x, y) is drawn exactly when its dither value is below 6.
    for (int y = 8; y < 24; ++y)
        for (int x = 8; x < 24; ++x)
            ASSERT_EQ(Lit(x, y), kBayer[y % 4][x % 4] < 6) << x << ", " << y;
    // Either switch left on would cut holes or drop faces in whatever is drawn next.
    EXPECT_FALSE(glIsEnabled(GL_POLYGON_STIPPLE));
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));

    // Without this clear, pixels of the stippled sphere would count as lit for the opaque one.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    DrawGLSphere(tVector3d(0, 0, 0), 1.5, RGB(200, 50, 50), false, true);
    EXPECT_EQ(CountLit(), 32 * 32);
    // Unlit and flat coloured.
    EXPECT_EQ((Pixel(16, 16)), (std::array<std::uint8_t, 4>{200, 50, 50, 255}));
}

TEST_F(GLShapesTest, QuadBlendsOnlyBelowFullAlphaAndOutlinesOnlyWithALineWidth)
{
    // The quad covers pixels 8 to 23 each way, so pixel 7 is the first one outside it.
    const tVector3f a(-0.5f, -0.5f, 0), b(0.5f, -0.5f, 0), c(0.5f, 0.5f, 0), d(-0.5f, 0.5f, 0), n(0, 0, 1);
    cDrawOptions options;
    const ColorRGBA half(0.0f, 1.0f, 0.0f, 0.5f), opaque(0.0f, 1.0f, 0.0f, 1.0f);
    options.SetFrontColor(&half);
    options.SetLineWidth(0.0f);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    DrawQuadGL(a, b, c, d, n, options);
    const auto blended = Pixel(16, 16);
    // Half of the red background and half of the green quad come to 127.5 each, which may round
    // either way.
    EXPECT_NEAR(blended[0], 128, 1);
    EXPECT_NEAR(blended[1], 128, 1);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // No outline: just outside the quad the background shows.
    EXPECT_EQ(Pixel(7, 16)[1], 0);

    options.SetFrontColor(&opaque);
    options.SetLineWidth(3.0f);
    DrawQuadGL(a, b, c, d, n, options);
    EXPECT_EQ((Pixel(16, 16)), (std::array<std::uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(Pixel(7, 16)[1], 255);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    // The outline's width must not carry over to later lines.
    EXPECT_EQ(width, 1.0f);
}

TEST_F(GLShapesTest, GridStripsCoverTheGridAndSmallGridsDrawNothing)
{
    // Lays the vertices out row by row over [-0.5, 0.5]. The max keeps a single column or row from
    // dividing by zero; for a count of 0 the loops never get that far.
    auto grid = [](std::uint32_t columns, std::uint32_t rows) {
        std::vector<tVertex<float>> v;
        for (std::uint32_t j = 0; j < rows; ++j)
            for (std::uint32_t i = 0; i < columns; ++i)
                v.emplace_back(-0.5f + float(i) / float(std::max(columns - 1, 1u)),
                               -0.5f + float(j) / float(std::max(rows - 1, 1u)), 0.0f);
        return v;
    };
    glColor3f(1, 1, 1);
    glDisable(GL_CULL_FACE);
    // A strip needs two vertices each way, so each of these grids has to be turned away without
    // drawing.
    for (const auto& [columns, rows] : {std::pair{1u, 5u}, std::pair{5u, 1u}, std::pair{0u, 0u}})
    {
        DrawGridStripsGL(columns, rows, grid(columns, rows));
        EXPECT_EQ(CountLit(), 0) << columns << " x " << rows;
    }
    // Too few vertices for the counts given.
    DrawGridStripsGL(4, 4, grid(4, 3));
    // The counts ask for 16 vertices and only 12 are there; drawing would read past the end of the
    // vector.
    EXPECT_EQ(CountLit(), 0);
    DrawGridStripsGL(4, 3, grid(4, 3));
    // The grid spans one unit, or 16 pixels, each way. An exact count also shows that there are no
    // gaps between the strips.
    EXPECT_EQ(CountLit(), 16 * 16);
}

TEST_F(GLShapesTest, LinesAndArrowsDrawOverWhatIsInFront)
{
    // A near opaque quad first, then the line and the arrow behind it.
    glEnable(GL_DEPTH_TEST);
    glColor3f(0, 0, 1);
    glBegin(GL_QUADS);
    glVertex3f(-1, -1, 1);
    glVertex3f(1, -1, 1);
    glVertex3f(1, 1, 1);
    glVertex3f(-1, 1, 1);
    glEnd();
    // The line lies at z = -1 behind the quad at z = 1, so an ordinary depth test would hide it. y
    // = 0.03 maps to 16.48, close to the middle of pixel row 16.
    DrawLineGL(tVector3d(-1, 0.03, -1), tVector3d(1, 0.03, -1), 255, 255, 0, 1.0f);
    EXPECT_EQ((Pixel(20, 16)), (std::array<std::uint8_t, 4>{255, 255, 0, 255}));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    glColor3f(1, 0, 0);
    DrawArrowHandleGL(tVector3f(0, -0.8f, -1), tVector3f(0, 1, 0), 4.0f);
    // The arrow takes the current colour, and the quad behind this pixel is blue, so full red can
    // only be the arrow.
    EXPECT_EQ(Pixel(16, 8)[0], 255);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));

    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(1, 1, 1);
    DrawCubeGL(tVector3f(0, 0, 0), 1.0f);
    // Seen straight on without perspective, a cube of edge 1 shows just its front face, 16 x 16
    // pixels.
    EXPECT_EQ(CountLit(), 16 * 16);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
