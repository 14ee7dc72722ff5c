// The window-pixel overlays and glyphs: where their strokes land (caught with feedback mode),
// the circle outline cache, the stipple rule, and that each leaves the GL state as it found it.
#include "overlaytest.h"

#include <cfloat>
#include <cmath>

#include "glfeedback.h"
#include "glstatesnapshot.h"
#include "render/glstateguards.h"
#include "render/overlay/cscreencircle.h"
#include "render/overlay/screenoverlays.h"
#include "render/overlay/windowglyphs.h"

namespace
{

using ScreenOverlayTest = tOverlayTest<64, 48>;

constexpr COLORREF kWhite = RGB(255, 255, 255);

using tSegment = std::array<float, 4>;

// The segments of the feedback as (x0, y0, x1, y1) in OpenGL window pixels.
std::vector<tSegment> Segments(const std::vector<stFeedbackPrimitive>& primitives)
{
    // Points, polygons and other primitives in the feedback are dropped here, so a count taken
    // from this list is a count of lines only.
    std::vector<tSegment> out;
    for (const stFeedbackPrimitive& p : primitives)
        if (p.kind == stFeedbackPrimitive::Line)
            out.push_back({p.vertices[0][0], p.vertices[0][1], p.vertices[1][0], p.vertices[1][1]});
    return out;
}

void ExpectSegments(const std::vector<tSegment>& actual, const std::vector<tSegment>& expected)
{
    // A fatal assertion in a helper leaves only the helper. That is enough to keep the loop below
    // from reading past the shorter list, while the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        for (std::size_t k = 0; k < 4; ++k)
            EXPECT_NEAR(actual[i][k], expected[i][k], 1e-3) << "segment " << i;
}

TEST(ScreenCircleTest, ThirtySevenSamplesAndTheClosingPointRunningUpwardsFirst)
{
    // A fresh circle reports radius -1, which no real circle has, so the first Update finds
    // nothing to reuse and must build.
    cScreenCircle circle;
    EXPECT_EQ(circle.GetRadius(), -1.0);
    circle.Update(10.0);
    const auto& x = circle.GetXOffsets();
    const auto& y = circle.GetYOffsets();
    ASSERT_EQ(x.size(), 38u);
    ASSERT_EQ(y.size(), 38u);
    for (std::size_t i = 0; i < 37; ++i)
    {
        // Steps of 10 degrees: i = 0 is the right-hand point, i = 9 the top and i = 36 the full
        // turn. The offset in y is negated because window y grows downwards.
        const double a = double(i) * std::numbers::pi / 18.0;
        EXPECT_NEAR(x[i], 10.0 * std::cos(a), 1e-12) << i;
        EXPECT_NEAR(y[i], -10.0 * std::sin(a), 1e-12) << i;
    }
    EXPECT_NEAR(y[9], -10.0, 1e-12); // a quarter turn on: straight up on the screen
    // Sample 36 comes back to the start only within rounding, as sin(2 pi) is not exactly 0 in
    // doubles. Point 37 must therefore be the exact start, which is why it is compared without a
    // tolerance.
    EXPECT_EQ(x[37], 10.0);
    EXPECT_EQ(y[37], 0.0);

    // The outline is rebuilt only when the radius really changes: about 6e-8 away from 10 is still
    // the same circle, about 2.4e-7 away is a new one.
    circle.Update(10.0 + FLT_EPSILON / 2);
    circle.Update(10.0);
    EXPECT_EQ(circle.GetBuildCount(), 1u);
    circle.Update(10.0 + 2 * FLT_EPSILON);
    EXPECT_EQ(circle.GetBuildCount(), 2u);
    // Comparisons with NaN are false, so a plain "differs by more than" test would keep the old
    // outline. The expected result is an empty one, which leaves nothing to draw.
    circle.Update(std::nan(""));
    EXPECT_TRUE(circle.GetXOffsets().empty());
}

TEST(WindowGlyphsTest, DigitStrokeTablesGiveTheirSegments)
{
    // At (10, 20) with size 10: half height 5, half width 3.
    const stGlyphPoint TL{7, 15}, TR{13, 15}, ML{7, 20}, MR{13, 20}, BL{7, 25}, BR{13, 25};
    using tSegments = std::vector<std::pair<stGlyphPoint, stGlyphPoint>>;
    // Row 0 belongs to digit 1. The vectors are compared pair by pair, so the order of the strokes
    // and the direction of each one count as well as the shape.
    const tSegments expected[9] = {
        {{BR, TR}},
        {{TL, TR}, {TR, MR}, {MR, ML}, {ML, BL}, {BL, BR}},
        {{TL, TR}, {TR, BR}, {BR, BL}, {ML, MR}},
        {{TL, ML}, {ML, MR}, {BR, TR}},
        {{TR, TL}, {TL, ML}, {ML, MR}, {MR, BR}, {BR, BL}},
        {{TR, TL}, {TL, BL}, {BL, BR}, {BR, MR}, {MR, ML}},
        {{TL, TR}, {TR, BR}},
        {{TL, TR}, {TR, BR}, {BR, BL}, {BL, TL}, {ML, MR}},
        {{BR, TR}, {TR, TL}, {TL, ML}, {ML, MR}},
    };
    for (int digit = 1; digit <= 9; ++digit)
        EXPECT_EQ(DigitGlyphSegments(digit, POINT{10, 20}, 10.0), expected[digit - 1]) << digit;
    // Zero has no entry in the stroke table, just like numbers outside 1 to 9. Its outline comes
    // from NumberGlyphSegments, as the next test shows.
    for (const int other : {0, 10, -3})
    {
        EXPECT_TRUE(GetDigitStrokes(other).empty()) << other;
        EXPECT_TRUE(DigitGlyphSegments(other, POINT{10, 20}, 10.0).empty()) << other;
    }
}

TEST(WindowGlyphsTest, NumbersOfSeveralDigitsAreRowsOfDigitGlyphs)
{
    using tSegments = std::vector<std::pair<stGlyphPoint, stGlyphPoint>>;
    // Joins the parts in reading order, since the strokes of a number are expected digit by digit
    // from the left.
    auto concat = [](std::initializer_list<tSegments> parts) {
        tSegments all;
        for (const tSegments& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    // Size 10: digits 8 pixels apart; the zero is the closed outline of the cell.
    const stGlyphPoint TL{15, 15}, TR{21, 15}, BL{15, 25}, BR{21, 25};
    // This is the cell of the second digit: its centre is x = 10 + 8 = 18, and the half width 3
    // gives 15 to 21.
    const tSegments zero = {{TL, TR}, {TR, BR}, {BR, BL}, {BL, TL}};
    // The point given is the centre of the first digit, not of the whole number, so further digits
    // extend the row to the right and a single digit equals its plain glyph.
    EXPECT_EQ(NumberGlyphSegments(7, POINT{10, 20}, 10.0), DigitGlyphSegments(7, POINT{10, 20}, 10.0));
    EXPECT_EQ(NumberGlyphSegments(10, POINT{10, 20}, 10.0), concat({DigitGlyphSegments(1, POINT{10, 20}, 10.0), zero}));
    EXPECT_EQ(NumberGlyphSegments(123, POINT{10, 20}, 10.0),
              concat({DigitGlyphSegments(1, POINT{10, 20}, 10.0), DigitGlyphSegments(2, POINT{18, 20}, 10.0),
                      DigitGlyphSegments(3, POINT{26, 20}, 10.0)}));
}

TEST_F(ScreenOverlayTest, FiguresLandAtTheFlippedWindowPoints)
{
    // The window is 48 high and OpenGL counts y from the bottom, so window y 5 becomes 43 and y 20
    // becomes 28. The fourth segment ends where the first began.
    ExpectSegments(Segments(CaptureFeedback([] {
                       DrawScreenRectangle({10, 5}, {30, 20}, kWhite, 1, 0);
                   })),
                   {{10, 43, 30, 43}, {30, 43, 30, 28}, {30, 28, 10, 28}, {10, 28, 10, 43}});
    // Equal corners: four segments of no length.
    ExpectSegments(Segments(CaptureFeedback([] {
                       DrawScreenRectangle({7, 8}, {7, 8}, kWhite, 1, 0);
                   })),
                   std::vector<tSegment>(4, tSegment{7, 40, 7, 40}));
    // Feedback returns the line before it is turned into pixels, so a stippled, two pixel wide
    // line is still one segment.
    ExpectSegments(Segments(CaptureFeedback([] { DrawScreenLineGL(3, 4, 50, 40, kWhite, 2, 0x0F0F); })),
                   {{3, 44, 50, 8}});
    // Three points give three segments: the routine adds the one from the last point back to the
    // first.
    ExpectSegments(Segments(CaptureFeedback([] {
                       DrawScreenPolylineGL({{1, 1}, {20, 1}, {20, 30}}, kWhite, 2, 0x0F0F);
                   })),
                   {{1, 47, 20, 47}, {20, 47, 20, 18}, {20, 18, 1, 47}});
    // The raw feedback is checked here rather than Segments, so with fewer than two points not
    // even a lone point primitive may come out.
    for (const std::vector<POINT>& few : {std::vector<POINT>{}, std::vector<POINT>{{5, 5}}})
        EXPECT_TRUE(CaptureFeedback([&few] { DrawScreenPolylineGL(few, kWhite, 2, 0x0F0F); }).empty());
}

TEST_F(ScreenOverlayTest, CirclesShareOneOutlineAndTheArcStopsAtTwoHundredDegrees)
{
    // The circle is shared by the whole module and may have been built by earlier tests, so the
    // build counts are compared with the value found at the start.
    cScreenCircle& circle = ModuleScreenCircle();
    const unsigned builds = circle.GetBuildCount();
    // No other test here uses radius 9.75, so the first circle has to rebuild the outline. The
    // second has another centre but the same radius and reuses it, since the outline holds offsets
    // only.
    const auto full = Segments(CaptureFeedback([] { DrawScreenCircle({32, 24}, 9.75, kWhite, 1, 0); }));
    const auto again = Segments(CaptureFeedback([] { DrawScreenCircle({20, 20}, 9.75, kWhite, 1, 0); }));
    EXPECT_EQ(circle.GetBuildCount(), builds + 1);
    // The 38 outline points make 37 segments, the last of them joining sample 36 to the exact
    // closing point.
    ASSERT_EQ(full.size(), 37u);
    EXPECT_EQ(again.size(), 37u);
    // From the right-hand point, first upwards (OpenGL y grows).
    EXPECT_FLOAT_EQ(full[0][0], 32 + 9.75f);
    EXPECT_FLOAT_EQ(full[0][1], 24);
    EXPECT_GT(full[0][3], full[0][1]);
    EXPECT_FLOAT_EQ(full[36][2], 32 + 9.75f);

    const auto arc = Segments(CaptureFeedback([] { DrawScreenArcGL({32, 24}, 9.75, kWhite, 1, 0); }));
    // Points 0 to 20 at 10 degrees each reach 200 degrees. The last one lies at about (22.84,
    // 20.67), to the left of the centre and a little below it.
    ASSERT_EQ(arc.size(), 20u); // 21 points
    EXPECT_NEAR(arc[19][2], 32 + 9.75 * std::cos(200 * std::numbers::pi / 180), 1e-4);
    EXPECT_NEAR(arc[19][3], 24 + 9.75 * std::sin(200 * std::numbers::pi / 180), 1e-4);
    EXPECT_EQ(circle.GetBuildCount(), builds + 1);
}

TEST_F(ScreenOverlayTest, PatternZeroIsSolidExceptForTheLasso)
{
    DrawScreenLineGL(2, 10, 62, 10, kWhite, 1, 0);
    int lit = 0;
    // Only x = 4 to 59 is sampled, 56 pixels, which keeps clear of the line's ends, where the
    // rasterization rules decide about the last pixel.
    for (int x = 4; x < 60; ++x)
        lit += Pixel(x, H - 10)[0] == 255;
    EXPECT_EQ(lit, 56);

    Clear();
    // The lasso hands its pattern on as it is, and a stipple pattern of 0 lets no pixel through.
    // The other figures take 0 to mean a solid line.
    DrawScreenPolylineGL({{2, 10}, {62, 10}, {62, 40}}, kWhite, 1, 0);
    EXPECT_EQ(CountLit(), 0);
    DrawScreenPolylineGL({{2, 10}, {62, 10}, {62, 40}}, kWhite, 1, 0x0F0F);
    lit = 0;
    for (int x = 4; x < 60; ++x)
        lit += Pixel(x, H - 10)[0] == 255;
    // Half of the sixteen pattern bits are set, so about 28 of the 56 pixels should be lit. The
    // bounds of a quarter and three quarters leave room for where the pattern starts.
    EXPECT_GT(lit, 14);
    EXPECT_LT(lit, 42);
}

TEST_F(ScreenOverlayTest, GlyphsDrawTheirStrokesAroundThePoint)
{
    // Lives until the end of the test, so it is destroyed after EndWindowOverlayGL has run.
    const cGLTransformAttribState attributes;
    BeginWindowOverlayGL();
    EXPECT_TRUE(IsWindowOverlayActive());
    // All four strokes start at the centre, (20, 28) after the flip. Size 10 reaches 10 up and
    // down and 7 sideways here, whereas for the digit glyphs the size is the full height.
    ExpectSegments(Segments(CaptureFeedback([] {
                       DrawGlyphXGL({20, 20}, 10, kWhite, 1);
                   })),
                   {{20, 28, 13, 18}, {20, 28, 13, 38}, {20, 28, 27, 18}, {20, 28, 27, 38}});
    EXPECT_EQ(Segments(CaptureFeedback([] { DrawGlyphYGL({20, 20}, 10, kWhite, 1); })).size(), 3u);
    EXPECT_EQ(Segments(CaptureFeedback([] { DrawGlyphZGL({20, 20}, 10, kWhite, 1); })).size(), 3u);
    // The ends 0 and 10 have no strokes, so both lists must be empty there. For 1 to 9 the drawing
    // is compared with the table that WindowGlyphsTest checks against fixed numbers.
    for (int digit = 0; digit <= 10; ++digit)
    {
        const auto drawn = Segments(CaptureFeedback([digit] { DrawDigitGlyphGL(digit, {30, 20}, 12, kWhite, 1); }));
        const auto table = DigitGlyphSegments(digit, {30, 20}, 12);
        SCOPED_TRACE(digit);
        std::vector<tSegment> flipped;
        for (const auto& [a, b] : table)
            flipped.push_back({float(a.x), float(H - a.y), float(b.x), float(H - b.y)});
        ExpectSegments(drawn, flipped);
    }
    EndWindowOverlayGL();
    EXPECT_FALSE(IsWindowOverlayActive());
}

TEST_F(ScreenOverlayTest, EveryRoutineLeavesTheStateAsItFoundIt)
{
    // With the state at its defaults, a routine that merely resets values to the defaults would
    // pass unnoticed. Odd values show whether the earlier ones are really put back.
    SetUnusualState();
    ExpectEachKeepsTheState({
        {"rectangle",
         [] {
             DrawScreenRectangle({1, 2}, {30, 20}, kWhite, 2.0f, 0x0F0F);
         }},
        {"line", [] { DrawScreenLineGL(1, 2, 30, 20, kWhite, 3.0f, 0); }},
        {"circle",
         [] {
             DrawScreenCircle({20, 20}, 8.0, kWhite, 2.0f, 0x0F0F);
         }},
        {"arc",
         [] {
             DrawScreenArcGL({20, 20}, 8.0, kWhite, 2.0f, 0);
         }},
        {"lasso",
         [] {
             DrawScreenPolylineGL({{1, 1}, {9, 1}, {9, 9}}, kWhite, 2.0f, 0x0F0F);
         }},
        {"glyphs",
         [] {
             // The glyph routines run between Begin and End, so this entry brings its own guard.
             // It goes out of scope after EndWindowOverlayGL and before the state is compared.
             const cGLTransformAttribState attributes;
             BeginWindowOverlayGL();
             DrawGlyphXGL({10, 10}, 5, kWhite, 2.0f);
             DrawGlyphYGL({20, 10}, 5, kWhite, 2.0f);
             DrawGlyphZGL({30, 10}, 5, kWhite, 2.0f);
             DrawDigitGlyphGL(8, {40, 10}, 5, kWhite, 2.0f);
             EndWindowOverlayGL();
         }},
    });
}

} // namespace
