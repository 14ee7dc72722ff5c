/*
 * Exercises how a patch joins the control nets of its faces into one surface. FillNet gives a face
 * a net whose coordinates name the face, column and row, the face goes into a cell reserved by
 * AllocateFaceGrid, and AssembleSurface then writes m_surface. Reading single points back shows
 * which face and net position they came from. The mode argument decides what happens to the column
 * shared by two neighbours.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "subd/cage/csubdface.h"
#include "subd/layout/csubdpatch.h"

namespace
{
// Face nets whose point (column c, row r) encodes its face, column and row exactly, plus a
// fraction that single precision cannot hold.
constexpr double Fraction = 1.0 / 3.0;

// Point (c, r) gets x = 100 * face + c + 1/3, y = r and z = face, so face 1, column 2 reads
// 102.33. The twelve knots suit eight cubic control points, with a face running from 0 to 9.
void FillNet(cSubDFace& f, int face, std::uint32_t corner)
{
    cImageMem& net = f.m_patch;
    net.GetGrid().Allocate(8, 8, 1);
    for (unsigned r = 0; r < 8; ++r)
        for (unsigned c = 0; c < 8; ++c)
        {
            double* p = net.GetGrid().GetPixel(c, r);
            p[0] = 100.0 * face + c + Fraction;
            p[1] = r;
            p[2] = face;
        }
    net.m_knotsU = net.m_knotsV = {0, 0, 0, 0, 3, 3, 6, 6, 9, 9, 9, 9};
    f.m_patchCorner = corner;
}

// The x of face point (column c) after the stitch's pass through single precision.
double Rounded(int face, unsigned c) { return double(float(100.0 * face + c + Fraction)); }

tVector3d At(const cImageMem& m, unsigned c, unsigned r)
{
    const double* p = m.GetGrid().GetPixel(c, r);
    return {p[0], p[1], p[2]};
}

struct stJoinCase
{
    std::int32_t mode;
    unsigned width;
    std::vector<double> knotsU;
};

class PatchJoinModes : public ::testing::TestWithParam<stJoinCase>
{
};

// Two faces along U: stitched width 15 with a triple join; modes 1 and 2 turn it into a double and
// a single knot.
TEST_P(PatchJoinModes, TwoFacesAlongUGiveTheirKnotVectors)
{
    const stJoinCase& c = GetParam();
    cSubDFace a, b;
    FillNet(a, 0, 0);
    FillNet(b, 1, 0);
    cSubDPatch patch;
    // The second grid index runs along the surface's U: a grid 1 wide and 2 high gives a net 15
    // columns wide, because the two 8-column nets share column 7.
    patch.AllocateFaceGrid(1, 2);
    patch.FaceAt(0, 0) = &a;
    patch.FaceAt(0, 1) = &b;
    ASSERT_TRUE(patch.AssembleSurface(c.mode));
    const cImageMem& s = patch.m_surface;
    EXPECT_EQ(s.GetGrid().GetWidth(), c.width);
    EXPECT_EQ(s.GetGrid().GetHeight(), 8u);
    EXPECT_EQ(s.m_knotsU, c.knotsU);
    // Across V there is one face, and its 0 to 9 knots come out rescaled to 0 to 3, three units
    // per face as along U.
    EXPECT_EQ(s.m_knotsV, (std::vector<double>{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3}));
    for (unsigned r = 0; r < 8; ++r)
    {
        EXPECT_EQ(At(s, 0, r).x, Rounded(0, 0)) << "first column from face a, through single precision";
        EXPECT_EQ(At(s, c.width - 1, r).x, Rounded(1, 7));
        EXPECT_EQ(At(s, c.width - 1, r).y, double(r));
    }
    if (c.mode == 0)
    {
        EXPECT_EQ(At(s, 7, 3).x, Rounded(1, 0)) << "the shared column comes from the face copied later";
    }
    if (c.mode == 1)
    {
        EXPECT_EQ(At(s, 7, 3).x, Rounded(1, 1)) << "the shared column is gone";
    }
    if (c.mode == 2)
    {
        // Mean of 2 P8 - P9 and 2 P6 - P5 of the stitched net (P8 = b's column 1, P6 = a's 6).
        const double p5 = Rounded(0, 5), p6 = Rounded(0, 6), p8 = Rounded(1, 1), p9 = Rounded(1, 2);
        // With p5 = 5.33, p6 = 6.33, p8 = 101.33 and p9 = 102.33, the two extrapolations give
        // 100.33 and 7.33, and their mean is 53.83. This one point replaces columns 6 to 8, hence
        // the width of 13.
        EXPECT_DOUBLE_EQ(At(s, 6, 3).x, ((2 * p8 - p9) + (2 * p6 - p5)) / 2);
        EXPECT_EQ(At(s, 7, 3).x, Rounded(1, 2)) << "the old columns 7 and 8 are gone";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, PatchJoinModes,
                         ::testing::Values(stJoinCase{0, 15, {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6}},
                                           stJoinCase{1, 14, {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 6, 6}},
                                           stJoinCase{2, 13, {0, 0, 0, 0, 1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 6, 6}}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST(PatchAssembly, OneFaceIsCopiedExactlyWhateverCornerAndMode)
{
    // A single face has no join, so even the unknown mode 7 copies it. Its corner 2 is ignored
    // too: a reversed read would put 305.33 at column 2 instead of 302.33. The knots keep their 0
    // to 9 range.
    for (std::int32_t mode : {0, 1, 2, 7})
    {
        cSubDFace f;
        FillNet(f, 3, 2);
        cSubDPatch patch;
        patch.AllocateFaceGrid(1, 1);
        patch.FaceAt(0, 0) = &f;
        ASSERT_TRUE(patch.AssembleSurface(mode));
        EXPECT_EQ(patch.m_surface.m_knotsU, f.m_patch.m_knotsU);
        EXPECT_EQ(At(patch.m_surface, 2, 5).x, 302.0 + Fraction) << "full precision kept, mode " << mode;
    }
}

TEST(PatchAssembly, CornerOneContributesItsNetTransposedAndReversed)
{
    cSubDFace a, b;
    FillNet(a, 0, 1);
    FillNet(b, 1, 0);
    cSubDPatch patch;
    patch.AllocateFaceGrid(2, 1);
    patch.FaceAt(0, 0) = &a;
    patch.FaceAt(1, 0) = &b;
    ASSERT_TRUE(patch.AssembleSurface(0));
    ASSERT_EQ(patch.m_surface.GetGrid().GetWidth(), 8u);
    ASSERT_EQ(patch.m_surface.GetGrid().GetHeight(), 15u);
    // Block point (s, t) of face a is its point (t, 7 - s); face b's rows follow from row 7 on.
    for (unsigned s = 0; s < 8; ++s)
        for (unsigned t = 0; t < 7; ++t)
        {
            EXPECT_EQ(At(patch.m_surface, s, t).x, Rounded(0, t));
            EXPECT_EQ(At(patch.m_surface, s, t).y, 7.0 - s);
        }
    EXPECT_EQ(At(patch.m_surface, 4, 7).z, 1.0);
}

TEST(PatchAssembly, UnknownModeLeavesTheTargetAsItWas)
{
    cSubDFace a, b;
    FillNet(a, 0, 0);
    FillNet(b, 1, 0);
    cSubDPatch patch;
    patch.AllocateFaceGrid(1, 2);
    patch.FaceAt(0, 0) = &a;
    patch.FaceAt(0, 1) = &b;
    ASSERT_TRUE(patch.AssembleSurface(3));
    EXPECT_FALSE(patch.m_surface.GetGrid().HasData());
    ASSERT_TRUE(patch.AssembleSurface(0));
    // An unknown mode still returns true but writes nothing, so true alone does not mean that a
    // new surface was made.
    ASSERT_TRUE(patch.AssembleSurface(5));
    EXPECT_EQ(patch.m_surface.GetGrid().GetWidth(), 15u) << "a recycled patch keeps its previous record";
}

TEST(PatchAssembly, NetsOtherThanEightByEightAreRefused)
{
    cSubDFace a, b;
    FillNet(a, 0, 0);
    FillNet(b, 1, 0);
    b.m_patch.GetGrid().Allocate(4, 4, 1);
    cSubDPatch patch;
    patch.AllocateFaceGrid(1, 2);
    patch.FaceAt(0, 0) = &a;
    patch.FaceAt(0, 1) = &b;
    EXPECT_FALSE(patch.AssembleSurface(0));
    EXPECT_FALSE(patch.m_surface.GetGrid().HasData());
    cSubDPatch empty;
    EXPECT_FALSE(empty.AssembleSurface(0));
}

TEST(PatchAssembly, StitchedKnotsFollowTheFaceCount)
{
    for (std::uint32_t m = 1; m <= 6; ++m)
    {
        const std::vector<double> k = cSubDPatch::StitchedKnots(7 * m + 1);
        // A cubic knot vector has four entries more than control points. For m = 2 that is 15
        // points and 19 knots, ending at 6 with 3 repeated three times.
        ASSERT_EQ(k.size(), 7 * m + 5);
        EXPECT_EQ(k.back(), 3.0 * m);
        for (std::uint32_t j = 1; j < m; ++j)
            EXPECT_EQ(std::count(k.begin(), k.end(), 3.0 * j), 3) << "triple join after face " << j;
    }
    EXPECT_EQ(cSubDPatch::StitchedKnots(8), (std::vector<double>{0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 3, 3}));
}

TEST(PatchRecord, FaceGridKeepsMemoryOfEqualSizeAndResetClearsCells)
{
    cSubDFace f;
    cSubDPatch patch;
    patch.AllocateFaceGrid(2, 3);
    cSubDFace* const* data = patch.GetFaceData();
    patch.FaceAt(1, 2) = &f;
    // Both shapes have six cells, so the memory is kept, and (1, 2) of the old shape and (2, 1) of
    // the new one are the same last cell. Reset empties the cells but keeps the dimensions, while
    // a zero dimension leaves no cell array.
    patch.AllocateFaceGrid(3, 2);
    EXPECT_EQ(patch.GetFaceData(), data);
    EXPECT_EQ(patch.GetWidth(), 3u);
    EXPECT_EQ(patch.GetHeight(), 2u);
    EXPECT_EQ(patch.FaceAt(2, 1), &f) << "cells are not cleared by a reshape";
    patch.Reset();
    EXPECT_EQ(patch.FaceAt(2, 1), nullptr);
    EXPECT_EQ(patch.GetWidth(), 3u);
    patch.AllocateFaceGrid(0, 5);
    EXPECT_EQ(patch.GetFaceData(), nullptr);
}
} // namespace
