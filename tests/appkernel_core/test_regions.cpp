#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/meshbuilders.h"

namespace
{
// A 4 x 1 strip of squares, without regions. Triangle 2i lies below the diagonal of square i,
// 2i + 1 above it; along the strip they meet in the order 1, 0, 3, 2, 5, 4, 7, 6.
void BuildStrip(cMesh& mesh)
{
    mesh.BeginVertexMerging();
    for (unsigned i = 0; i < 4; ++i)
    {
        const float x0 = float(i), x1 = float(i + 1);
        tVertex<float>* a = mesh.AddVertex(x0, 0.0f, 0.0f, true, 1e-5f);
        tVertex<float>* b = mesh.AddVertex(x1, 0.0f, 0.0f, true, 1e-5f);
        tVertex<float>* c = mesh.AddVertex(x1, 1.0f, 0.0f, true, 1e-5f);
        tVertex<float>* d = mesh.AddVertex(x0, 1.0f, 0.0f, true, 1e-5f);
        mesh.AddTriangle(a, b, c);
        mesh.AddTriangle(a, c, d);
    }
    mesh.EndVertexMerging();
    mesh.FinishMesh(true);
}

unsigned CountRegion(cMesh& mesh, std::uint32_t region)
{
    unsigned n = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        n += mesh.GetTriangle(i)->GetRegion() == region;
    return n;
}
} // namespace

TEST(Regions, GrowStopsAtOtherRegionsAndMaskedTriangles)
{
    cMesh mesh;
    BuildStrip(mesh);
    mesh.GetTriangle(0)->SetRegion(5);
    mesh.GetTriangle(4)->SetRegion(7);
    EXPECT_EQ(mesh.GrowRegion(mesh.GetTriangle(0), 0), 5u);
    EXPECT_EQ(CountRegion(mesh, 5), 5u);
    EXPECT_EQ(mesh.GetTriangle(7)->GetRegion(), cMeshTriangle::NoRegion);
    EXPECT_EQ(mesh.GetHighestRegion(), 5u);

    cMesh hidden;
    BuildStrip(hidden);
    hidden.GetTriangle(0)->SetRegion(2);
    hidden.GetTriangle(3)->flags |= cMeshTriangle::FlagHidden;
    EXPECT_EQ(hidden.GrowRegion(hidden.GetTriangle(0), cMeshTriangle::FlagHidden), 2u);
    EXPECT_FALSE(hidden.GetTriangle(3)->HasRegion());
    EXPECT_EQ(hidden.GrowRegion(hidden.GetTriangle(7), 0), 0u);
}

TEST(Regions, BordersOfOneRegionAndOfAll)
{
    cMesh mesh;
    BuildStrip(mesh);
    for (unsigned i = 0; i < 8; ++i)
        mesh.GetTriangle(i)->SetRegion(i < 4 ? 1 : 2);
    std::list<RegionBorderEdge> border;
    mesh.CollectRegionBorder(mesh.GetTriangle(0), border, true);
    ASSERT_EQ(border.size(), 1u);
    EXPECT_EQ(border.front().triangle, mesh.GetTriangle(2));
    EXPECT_EQ(border.front().from->x, 2.0f);
    EXPECT_EQ(border.front().to->x, 2.0f);

    // A region that meets only the mesh boundary has no border edges.
    cMesh single;
    BuildStrip(single);
    for (unsigned i = 0; i < 8; ++i)
        single.GetTriangle(i)->SetRegion(4);
    single.CollectRegionBorder(single.GetTriangle(2), border, true);
    EXPECT_TRUE(border.empty());

    // Region 1 in two separate groups around region 2: both groups' borders are kept.
    for (unsigned i = 0; i < 8; ++i)
        mesh.GetTriangle(i)->SetRegion(i < 2 || i > 5 ? 1 : 2);
    std::map<std::uint32_t, std::list<RegionBorderEdge>> all;
    EXPECT_EQ(mesh.CollectAllRegionBorders(all, cMeshTriangle::FlagHidden), 8u);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].size(), 2u);
    EXPECT_EQ(all[2].size(), 2u);
    std::map<std::uint32_t, std::list<RegionBorderEdge>> none;
    mesh.CollectAllRegionBorders(none, 0);
    EXPECT_TRUE(none.empty());
}

TEST(Regions, FlipRegionKeepsLinksConsistent)
{
    cMesh mesh;
    BuildStrip(mesh);
    for (unsigned i = 0; i < 8; ++i)
        mesh.GetTriangle(i)->SetRegion(i < 4 ? 1 : 2);
    const tVector3f before = mesh.GetTriangle(1)->normal;
    mesh.FlipRegion(1);
    EXPECT_EQ(mesh.GetTriangle(1)->normal, -before);
    EXPECT_EQ(mesh.GetTriangle(5)->normal, before);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh, true), 0u);
    mesh.GetVertex(0)->SetNormal(tVector3f(5.0f, 5.0f, 5.0f));
    mesh.FlipRegion(99);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh, true), 0u);
    EXPECT_NEAR(mesh.GetVertex(0)->GetNormal().Length(), 1.0, 1e-6);
}

TEST(Regions, FlagWalksAndRim)
{
    cMesh mesh;
    BuildStrip(mesh);
    for (unsigned i = 0; i < 8; ++i)
        mesh.GetTriangle(i)->SetRegion(i < 4 ? 1 : 2);
    constexpr std::uint8_t bit = 64;
    EXPECT_TRUE(mesh.SetRegionFlags(mesh.GetTriangle(0), bit));
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ((mesh.GetTriangle(i)->flags & bit) != 0, i < 4) << i;
    tArray<cMeshTriangle*> rim;
    mesh.CollectRegionRim(mesh.GetTriangle(0), bit, rim);
    ASSERT_EQ(rim.GetCount(), 1u);
    EXPECT_EQ(rim[0], mesh.GetTriangle(5));
    EXPECT_TRUE(mesh.ClearRegionFlags(mesh.GetTriangle(0), bit));
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->flags & bit, 0) << i;
    mesh.CollectRegionRim(mesh.GetTriangle(0), 0, rim);
    EXPECT_EQ(rim.GetCount(), 0u);
    EXPECT_FALSE(mesh.SetRegionFlags(nullptr, bit));
    EXPECT_FALSE(mesh.ClearRegionFlags(nullptr, bit));

    mesh.LabelRegion(mesh.GetTriangle(5), 9, cMeshTriangle::FlagMark);
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_EQ(mesh.GetTriangle(i)->GetRegionLabel(), i < 4 ? 0 : 9) << i;
    std::deque<cMeshTriangle*> all;
    mesh.CollectTriangles(all);
    EXPECT_EQ(all.size(), 8u);
    EXPECT_EQ(all[3], mesh.GetTriangle(3));
}
