// Vertex and triangle records: layouts, flag semantics and the flag-bit allocators.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstddef>
#include <cstdint>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/records/tvertex.h"

// The vertex record derives from its position type, so offsetof is conditionally supported; g++
// supports it and the layout is exactly what the buffer code relies on.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(tVertex<float>) == 48);
static_assert(offsetof(tVertex<float>, x) == 0 && offsetof(tVertex<float>, z) == 8);
static_assert(offsetof(tVertex<float>, flags) == 12);
static_assert(offsetof(tVertex<float>, nx) == 16 && offsetof(tVertex<float>, nz) == 24);
static_assert(offsetof(tVertex<float>, index) == 28 && offsetof(tVertex<float>, label) == 28);
static_assert(offsetof(tVertex<float>, deviation) == 32);
static_assert(offsetof(tVertex<float>, red) == 40 && offsetof(tVertex<float>, alpha) == 43);
static_assert(offsetof(tVertex<double>, flags) == 24 && offsetof(tVertex<double>, nx) == 32);
#pragma GCC diagnostic pop
static_assert(std::is_trivially_copyable_v<tVertex<float>>);

static_assert(sizeof(cMeshTriangle) == 80);
static_assert(offsetof(cMeshTriangle, corners) == 0);
static_assert(offsetof(cMeshTriangle, normal) == 24);
static_assert(offsetof(cMeshTriangle, neighbours) == 40);
static_assert(offsetof(cMeshTriangle, region) == 64);
static_assert(offsetof(cMeshTriangle, neighbourEdges) == 68);
static_assert(offsetof(cMeshTriangle, flags) == 71);
static_assert(offsetof(cMeshTriangle, degenerate) == 72);
static_assert(offsetof(cMeshTriangle, hiddenEdges) == 73);
static_assert(std::is_trivially_copyable_v<cMeshTriangle>);

TEST(VertexRecord, NewRecordsAreZeroButTheDeviation)
{
    const tVertex<float> fromFloat(tVector3f(1.0f, 2.0f, 3.0f));
    const tVertex<float> fromDouble(tVector3d(1.0, 2.0, 1.0 / 3.0));
    for (const tVertex<float>& v : {tVertex<float>(), fromFloat, fromDouble})
    {
        EXPECT_EQ(v.flags, 0u);
        EXPECT_EQ(v.nx, 0.0f);
        EXPECT_EQ(v.ny, 0.0f);
        EXPECT_EQ(v.nz, 0.0f);
        EXPECT_EQ(v.index, 0u);
        EXPECT_EQ(v.deviation, double(FLT_MAX));
        EXPECT_EQ(v.red | v.green | v.blue | v.alpha, 0);
        EXPECT_TRUE(v.IsVisible());
        EXPECT_FALSE(v.IsSelected());
        EXPECT_FALSE(v.IsMarked());
    }
    EXPECT_EQ(fromFloat.y, 2.0f);
    EXPECT_EQ(fromDouble.z, static_cast<float>(1.0 / 3.0));

    const tVertex<double> wide(tVector3f(0.5f, 1.5f, 2.5f));
    EXPECT_EQ(wide.y, 1.5);
    EXPECT_EQ(wide.deviation, double(FLT_MAX));
}

TEST(VertexRecord, UnsetRecordsReadAsNotSet)
{
    EXPECT_TRUE(IsUndefinedFloat(UnsetVertex3f.x));
    EXPECT_EQ(UnsetVertex3d.x, 3.4028234663852886e38);
    EXPECT_EQ(UnsetVertex3d.deviation, double(FLT_MAX));
    EXPECT_EQ(UnsetVertex3f.flags, 0u);
}

TEST(VertexRecord, FlagTestsFollowTheFlagWord)
{
    struct Case
    {
        std::uint32_t flags;
        bool visible, selected, marked;
    };
    const Case cases[] = {
        {0, true, false, false},  {1, false, false, false}, {2, true, true, false},   {4, true, false, true},
        {5, false, false, false}, {8, false, false, false}, {12, false, false, true}, {0x40, true, false, false},
    };
    for (const Case& c : cases)
    {
        tVertex<float> v;
        v.flags = c.flags;
        EXPECT_EQ(v.IsVisible(), c.visible) << c.flags;
        EXPECT_EQ(v.IsSelected(), c.selected) << c.flags;
        EXPECT_EQ(v.IsMarked(), c.marked) << c.flags;
    }
}

TEST(VertexRecord, FlagSettersChangeOnlyTheirBit)
{
    tVertex<float> v(tVector3f(1.0f, 2.0f, 3.0f));
    v.index = 77;
    v.deviation = 0.25;
    v.flags = 0x40;
    v.SetVisible(false);
    EXPECT_EQ(v.flags, 0x48u);
    v.SetVisible(true);
    EXPECT_EQ(v.flags, 0x40u) << "hiding and showing again restores the word";
    v.Select();
    v.SetMarkedFlag(true);
    v.SetInvalid(true);
    EXPECT_EQ(v.flags, 0x47u);
    EXPECT_FALSE(v.IsMarked());
    v.SetInvalid(false);
    v.SetSelected(false);
    v.ClearMark();
    EXPECT_EQ(v.flags, 0x40u);
    EXPECT_EQ(v.index, 77u);
    EXPECT_EQ(v.deviation, 0.25);
    EXPECT_EQ(v.x, 1.0f);

    tVertex<float> copy = v;
    EXPECT_EQ(copy.label, 77u) << "a copy carries the label word and the deviation";
    EXPECT_EQ(copy.deviation, 0.25);
}

TEST(VertexRecord, MaskFlagsSetClearAndTest)
{
    tVertex<float> v;
    v.flags = tVertex<float>::FlagSelected;
    v.SetFlags(0x140);
    EXPECT_EQ(v.flags, 0x142u);
    EXPECT_TRUE(v.HasAnyFlag(0x100));
    EXPECT_TRUE(v.HasAnyFlag(0x300)) << "any bit of the mask is enough";
    EXPECT_FALSE(v.HasAnyFlag(0x280));
    EXPECT_FALSE(v.HasAnyFlag(0));
    v.ClearFlags(0x102);
    EXPECT_EQ(v.flags, 0x40u);
}

TEST(TriangleRecord, CentroidInSinglePrecision)
{
    tVertex<float> a(0.0f, 0.0f, 0.0f), b(3.0f, 0.0f, 3.0f), c(0.0f, 6.0f, 0.1f);
    cMeshTriangle t;
    t.Reset();
    t.corners[0] = &a;
    t.corners[1] = &b;
    t.corners[2] = &c;
    const tVector3f centre = t.GetCentroid();
    EXPECT_EQ(centre.x, 3.0f * (1.0f / 3.0f));
    EXPECT_EQ(centre.y, 2.0f);
    EXPECT_EQ(centre.z, (3.0f + 0.1f) * (1.0f / 3.0f)) << "float sum times the float third";
}

TEST(TriangleRecord, ConstructionResetAndFlags)
{
    cMeshTriangle t;
    EXPECT_EQ(t.normal, tVector3f());
    EXPECT_EQ(t.degenerate, 0);
    EXPECT_FALSE(t.HasRegion());
    EXPECT_EQ(t.GetRegionLabel(), 0);
    t.region = 0x5A000000u | 12;
    t.Reset();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(t.corners[i], nullptr);
        EXPECT_EQ(t.neighbours[i], nullptr);
        EXPECT_EQ(t.neighbourEdges[i], 0xFF);
    }
    EXPECT_FALSE(t.HasRegion());
    EXPECT_EQ(t.GetRegionLabel(), 0x5A) << "the label byte survives a reset";
    t.SetRegion(3);
    EXPECT_TRUE(t.HasRegion());
    EXPECT_EQ(t.region, 0x5A000003u);

    t.flags = 3;
    EXPECT_TRUE(t.IsHidden());
    EXPECT_FALSE(t.IsSelected()) << "a hidden triangle never counts as selected";
    SetTriangleEnabled(t, true);
    EXPECT_TRUE(t.IsSelected());
    SetTriangleEnabled(&t, false);
    EXPECT_FALSE(t.IsVisible());
    t.ClearFlags();
    t.SetMark();
    EXPECT_TRUE(t.IsMarked());
    t.hiddenEdges = 4;
    EXPECT_TRUE(t.IsEdgeHidden(2));
    EXPECT_FALSE(t.IsEdgeHidden(0));
}

TEST(FlagBits, NextFreeBitsOfAMask)
{
    struct Case
    {
        std::uint32_t mask, bits;
    };
    const Case vertexCases[] = {
        {0x3F, 0x40},
        {0x7F, 0x80},
        {0xFFFFFFFF, 0},
        {0x7FFFFFFF, 0x80000000},
        // 0x40 released before 0x80: mask + 1 = 0xC0 collides, 0x180 too, 0x300 is free.
        {0xBF, 0x300},
    };
    for (const Case& c : vertexCases)
        EXPECT_EQ(NextFreeFlagBits<std::uint32_t>(c.mask), c.bits) << std::hex << c.mask;

    const Case triangleCases[] = {{0x07, 0x08}, {0x7F, 0x80}, {0xFF, 0}, {0x17, 0x60}, {0x0F, 0x10}, {0xF7, 0x08}};
    for (const Case& c : triangleCases)
        EXPECT_EQ(NextFreeFlagBits<std::uint8_t>(static_cast<std::uint8_t>(c.mask)), c.bits) << std::hex << c.mask;
}

TEST(FlagBits, VertexAllocatorTakesAndReleases)
{
    ASSERT_EQ(tVertex<float>::s_UsedFlags, 0x3Fu);
    const std::uint32_t first = tVertex<float>::TakeFlagBit();
    EXPECT_EQ(first, 0x40u);
    EXPECT_EQ(tVertex<float>::s_UsedFlags, 0x7Fu);
    {
        tFlagBitGuard<tVertex<float>> guard;
        EXPECT_EQ(guard.Get(), 0x80u);
    }
    EXPECT_EQ(tVertex<float>::s_UsedFlags, 0x7Fu) << "the guard released its bit";
    tVertex<float>::ReleaseFlagBit(first);
    EXPECT_EQ(tVertex<float>::s_UsedFlags, 0x3Fu);

    tVertex<float>::s_UsedFlags = 0xFFFFFFFF;
    EXPECT_EQ(tVertex<float>::TakeFlagBit(), 0u);
    EXPECT_EQ(tVertex<float>::s_UsedFlags, 0xFFFFFFFFu) << "a failed take changes nothing";
    tVertex<float>::s_UsedFlags = 0x7FFFFFFF;
    EXPECT_EQ(tVertex<float>::TakeFlagBit(), 0x80000000u);
    tVertex<float>::s_UsedFlags = tVertex<float>::InitialUsedFlags;
}

TEST(FlagBits, TriangleAllocatorTakesFromTheSharedMask)
{
    std::uint8_t& mask = cMeshTriangle::UsedFlags();
    const std::uint8_t saved = mask;
    mask = 0x17;
    EXPECT_EQ(cMeshTriangle::TakeFlagBit(), 0x60);
    EXPECT_EQ(mask, 0x77);
    cMeshTriangle::ReleaseFlagBit(0x60);
    EXPECT_EQ(mask, 0x17);
    mask = 0x7F;
    EXPECT_EQ(cMeshTriangle::TakeFlagBit(), 0x80);
    EXPECT_EQ(cMeshTriangle::TakeFlagBit(), 0);
    EXPECT_EQ(mask, 0xFF);

    // Released reserved bits are never handed out.
    mask = 0x00;
    EXPECT_EQ(cMeshTriangle::TakeFlagBit(), 0x08);
    mask = saved;
}
