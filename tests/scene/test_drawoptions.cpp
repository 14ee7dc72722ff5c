/*
 * Pins down three small scene helpers: the draw options, the value histogram and the function that
 * drags one face of a clipping box. The draw option tests follow the flags and the mask of set
 * bits side by side, since a setter may change a value without leaving a bit in the mask. The
 * histogram test sends one object through several resets. The box tests choose a face by its
 * handle number, drag it, and read the result from the half extents and the frame's translation
 * together.
 */
#include <gtest/gtest.h>

#include "scene/cdrawoptions.h"
#include "scene/cvaluehistogram.h"
#include "scene/stclippingbox.h"

namespace
{

TEST(DrawOptionsTest, Defaults)
{
    const cDrawOptions d;
    EXPECT_EQ(*d.GetFrontColor(), ColorRGBA(0.95f, 0.95f, 0.95f, 1));
    EXPECT_EQ(*d.GetBackColor(), ColorRGBA(0.95f, 0.95f, 0.95f, 1));
    EXPECT_EQ(*d.GetLineColor(), ColorRGBA(0, 0, 0, 1));
    EXPECT_EQ(*d.GetSixthColor(), ColorRGBA(0, 0, 0, 1));
    EXPECT_EQ(d.GetDrawMode(), 0u);
    EXPECT_EQ(d.GetFlags(), 0u);
    EXPECT_EQ(d.GetSetBits(), 0u);
    EXPECT_EQ(d.GetPointSize(), -FLT_MAX);
    EXPECT_EQ(d.GetRebuild(), 1u);
    EXPECT_EQ(d.GetLineWidth(), 1.0f);
    EXPECT_EQ(d.GetEdgeLineWidth(), 1.0f);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(d.GetPlacement().e[i], tMatrix34d().e[i]);
}

TEST(DrawOptionsTest, ColoursAndFlags)
{
    // The middle byte 0x80 is green, 128 / 255, and 0xFF above it is blue, 1; alpha is not taken
    // from the top byte, which is 0 here, but comes out as 1.
    EXPECT_EQ(ColorRGBAFromCOLORREF(0x00FF8000), ColorRGBA(0, 128 / 255.0f, 1, 1)); // red is the low byte
    cDrawOptions d;
    // A null colour means transparent black, not a return to the opaque default, and it still
    // counts as set in the mask.
    d.SetSixthColor(nullptr);
    EXPECT_EQ(*d.GetSixthColor(), ColorRGBA(0, 0, 0, 0));
    EXPECT_EQ(d.GetSetBits(), cDrawOptions::SetSixthColour);
    d.SetFrontColor(nullptr);
    EXPECT_EQ(*d.GetFrontColor(), ColorRGBA(0, 0, 0, 0));
    d.SetLineWidth(2.5f);
    // SetFrontColor ran in between but left no bit: the mask holds just the sixth colour and the
    // line width.
    EXPECT_EQ(d.GetSetBits(), cDrawOptions::SetSixthColour | cDrawOptions::SetLineWidthGiven);

    d.SetFlags(0x10 | 0x2, true);
    d.SetBackFacesShown(false);
    // 0x12 without the back face bit 0x10 leaves 0x2.
    EXPECT_EQ(d.GetFlags(), 0x2u);
    d.SetFlags(0x2, false);
    d.SetFlags(0x10, true);
    d.SetFlags(0x5, true);
    // Flags are added to those present: 0x10 | 0x5 is 0x15, and clearing 0x5 afterwards leaves
    // 0x10 alone.
    EXPECT_EQ(d.GetFlags(), 0x15u);
    d.SetFlags(0x5, false);
    EXPECT_EQ(d.GetFlags(), 0x10u);
    d.SetVertexColors(true);
    EXPECT_TRUE(d.HasFlags(cDrawOptions::FlagVertexColors));

    cDrawOptions copy;
    copy = d;
    EXPECT_EQ(copy.GetFlags(), d.GetFlags());
    EXPECT_EQ(copy.GetSetBits(), d.GetSetBits());
    EXPECT_EQ(*copy.GetSixthColor(), *d.GetSixthColor());
}

TEST(ValueHistogramTest, BinsOfTheClosedRange)
{
    cValueHistogram h;
    h.Add(1.0);
    h.Add(0.0);
    h.Add(0.95);
    h.Add(1.0000001);
    h.Add(-0.1);
    // The bins are 0.1 wide, so 0.95 falls in bin 9. The upper limit 1.0 would give index 10 and
    // is counted in the last bin instead.
    EXPECT_EQ(h.GetBins()[9], 2u);
    EXPECT_EQ(h.GetBins()[0], 1u);
    // Two filled bins show that 1.0000001 and -0.1 were dropped, not pushed into the nearest bin.
    EXPECT_EQ(h.GetFilledBinCount(), 2u);

    h.Reset(4, -1, 1);
    EXPECT_EQ(h.GetBinWidth(), 0.5);
    h.Add(0.5);
    h.Add(-0.5);
    // A value on an inner edge belongs to the bin above it: (0.5 + 1) / 0.5 = 3 and (-0.5 + 1) /
    // 0.5 = 1.
    EXPECT_EQ(h.GetBins()[3], 1u);
    EXPECT_EQ(h.GetBins()[1], 1u);
    // Resetting to the same bins and range still clears the counts.
    h.Reset(4, -1, 1);
    EXPECT_EQ(h.GetFilledBinCount(), 0u);

    // No bins or an empty range never index outside the bins.
    h.Reset(0, 2, 2);
    h.Add(2);
    EXPECT_EQ(h.GetBinCount(), 1);
    EXPECT_EQ(h.GetBins()[0], 1u);
    // NaN fails ordered comparisons and has no integer value, so it must be dropped before a bin
    // index is computed.
    h.Add(std::nan(""));
    EXPECT_EQ(h.GetBins()[0], 1u);
}

// One drag of a box centred on the origin with half extents 2, and the half extent and centre
// expected along x. An unchanged box keeps 2 and 0.
struct stDragCase
{
    const char* name;
    std::uint32_t face;
    float drag[3];
    bool changed;
    double halfX;
    double centreX;
};

TEST(MoveBoxFaceTest, DragTable)
{
    const double c75 = std::cos(75.0 * M_PI / 180.0);
    const float d75[3] = {static_cast<float>(std::cos(75.0 * M_PI / 180.0)),
                          static_cast<float>(std::sin(75.0 * M_PI / 180.0)), 0};
    const float d85[3] = {static_cast<float>(std::cos(85.0 * M_PI / 180.0)),
                          static_cast<float>(std::sin(85.0 * M_PI / 180.0)), 0};
    // The opposite face stays put, so half the movement goes to the extent and half to the centre:
    // dragging +x by 1 gives 2.5 and 0.5, with the other face still at 0.5 - 2.5 = -2. A slanted
    // unit drag moves the face by 1 / cos of its angle to the axis, which grows without bound near
    // 90 degrees; 75 degrees is accepted, 85 refused. A drag too far inwards stops at the minimum
    // extent, measured from the face at -2.
    const stDragCase cases[] = {
        {"zero drag", 1, {0, 0, 0}, false, 2.0, 0.0},
        {"no face", 0, {1, 0, 0}, false, 2.0, 0.0},
        {"face 7", 7, {1, 0, 0}, false, 2.0, 0.0},
        {"+x outwards", 1, {1, 0, 0}, true, 2.5, 0.5},
        {"-x outwards", 2, {-1, 0, 0}, true, 2.5, -0.5},
        {"+x inwards", 1, {-1, 0, 0}, true, 1.5, -0.5},
        {"85 degrees", 1, {d85[0], d85[1], d85[2]}, false, 2.0, 0.0},
        {"75 degrees", 1, {d75[0], d75[1], d75[2]}, true, 2.0 + 0.5 / c75, 0.5 / c75},
        {"past the opposite face", 1, {-10, 0, 0}, true, kMinimumHalfExtent, -2.0 + kMinimumHalfExtent},
    };
    for (const stDragCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        stClippingBox box;
        box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 2.0;
        box.highlightedHandle = c.face;
        EXPECT_EQ(MoveBoxFace(box, c.drag), c.changed);
        EXPECT_NEAR(box.halfExtents[0], c.halfX, 1e-6);
        EXPECT_NEAR(box.frame.GetTranslation().x, c.centreX, 1e-6);
        EXPECT_EQ(box.halfExtents[1], 2.0);
    }
}

TEST(MoveBoxFaceTest, DragIsTakenInTheBoxAxes)
{
    // The box turned 90 degrees about z: its x axis is world y.
    stClippingBox box;
    // The world drag (0, 2, 0) is therefore +2 along the box's own x: the half extent grows from 1
    // to 2 and the centre moves from y = 5 to 6.
    box.frame.SetAxis(0, {0, 1, 0});
    box.frame.SetAxis(1, {-1, 0, 0});
    box.frame.SetTranslation(5, 5, 5);
    box.halfExtents[0] = box.halfExtents[1] = box.halfExtents[2] = 1.0;
    box.highlightedHandle = stClippingBox::FacePlusX;
    const float drag[3] = {0, 2, 0};
    EXPECT_TRUE(MoveBoxFace(box, drag));
    EXPECT_NEAR(box.halfExtents[0], 2.0, 1e-12);
    EXPECT_NEAR(box.frame.GetTranslation().y, 6.0, 1e-12);
    EXPECT_NEAR(box.frame.GetTranslation().x, 5.0, 1e-12);
    EXPECT_FALSE(MoveBoxFace(box, nullptr));
}

} // namespace
