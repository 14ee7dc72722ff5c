/*
 * Removes triangles from linked grids and checks which triangles, links and vertices remain. The
 * parameterised test marks triangles by a pattern, notes the corners of the others, removes the
 * marked ones in one batch and compares the links with a fresh build on a copy. Removal can move a
 * triangle to another index, so triangles are recognised by their corner coordinates instead of
 * index or address. The grids are finished first, since otherwise there would be no links to
 * repair. Two more tests pin down the removal of a single triangle and the part the flags play.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "tests/support/meshbuilders.h"

namespace
{
using tCorners = std::array<std::array<float, 3>, 3>;

// The corner order is kept, so a triangle whose corners were rotated counts as a different one,
// and edge numbers stay comparable.
tCorners CornersOf(const cMeshTriangle& t)
{
    tCorners out;
    for (int k = 0; k < 3; ++k)
        out[k] = {t.corners[k]->x, t.corners[k]->y, t.corners[k]->z};
    return out;
}

std::set<tCorners> TriangleSet(cMesh& mesh)
{
    std::set<tCorners> out;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        out.insert(CornersOf(*mesh.GetTriangle(i)));
    return out;
}

// The neighbour of each edge, named by the neighbour's corners: what the links say after the
// removals must equal what a fresh topology build says of the same triangles.
std::map<std::pair<tCorners, int>, tCorners> LinkMap(cMesh& mesh)
{
    // Open edges get no entry, so a lost link shows as a missing key and a wrong one as a
    // different value.
    std::map<std::pair<tCorners, int>, tCorners> out;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        for (int k = 0; k < 3; ++k)
            if (t.neighbours[k])
                out[{CornersOf(t), k}] = CornersOf(*t.neighbours[k]);
    }
    return out;
}

unsigned UnusedVertexCount(cMesh& mesh)
{
    std::set<const tVertex<float>*> used;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        for (const tVertex<float>* c : mesh.GetTriangle(i)->corners)
            used.insert(c);
    return mesh.GetVertexCount() - static_cast<unsigned>(used.size());
}

struct stRemovalCase
{
    const char* name;
    // The predicate sees the index and count of the full mesh, since all marks are set before
    // anything is removed.
    std::function<bool(unsigned index, unsigned count)> remove;
};

class TriangleRemoval : public ::testing::TestWithParam<stRemovalCase>
{
};
} // namespace

TEST_P(TriangleRemoval, LinksPointBackAndMatchAFreshBuild)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 12);
    mesh.FinishMesh(true);
    const unsigned count = mesh.GetTriangleCount();
    std::set<tCorners> expected;
    for (unsigned i = 0; i < count; ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (GetParam().remove(i, count))
            t->SetMark();
        else
            expected.insert(CornersOf(*t));
    }

    EXPECT_EQ(mesh.RemoveFlaggedTriangles(cMeshTriangle::FlagMark), count - expected.size());
    // The set folds equal triangles into one, so the count is checked separately to catch a
    // triangle left in twice.
    ASSERT_EQ(mesh.GetTriangleCount(), expected.size());
    EXPECT_EQ(TriangleSet(mesh), expected);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
    // The batch also drops the vertices that no triangle uses any more.
    EXPECT_EQ(UnusedVertexCount(mesh), 0u);
    // The bounding box stays valid only if nothing was removed, since any removal may shrink it.
    EXPECT_EQ(mesh.IsBoundingBoxValid(), expected.size() == count);

    // The rebuild works on a copy, so the links left by the removal remain as they are for the
    // comparison.
    cMesh rebuilt(mesh);
    rebuilt.BuildTopology();
    EXPECT_EQ(LinkMap(mesh), LinkMap(rebuilt));
}

// The patterns stress the filling of gaps from the end. With 288 triangles, "LastTwo" removes 286
// and 287, so the triangle that would fill a gap must go as well, and "All" leaves an empty mesh.
INSTANTIATE_TEST_SUITE_P(Patterns, TriangleRemoval,
                         ::testing::Values(stRemovalCase{"None", [](unsigned, unsigned) { return false; }},
                                           stRemovalCase{"Single", [](unsigned i, unsigned) { return i == 37; }},
                                           stRemovalCase{"Last", [](unsigned i, unsigned n) { return i == n - 1; }},
                                           stRemovalCase{"LastTwo", [](unsigned i, unsigned n) { return i + 2 >= n; }},
                                           stRemovalCase{"EveryThird", [](unsigned i, unsigned) { return i % 3 == 0; }},
                                           stRemovalCase{"FirstHalf", [](unsigned i, unsigned n) { return i < n / 2; }},
                                           stRemovalCase{"SecondHalf",
                                                         [](unsigned i, unsigned n) { return i >= n / 2; }},
                                           stRemovalCase{"AllButOne", [](unsigned i, unsigned) { return i != 5; }},
                                           stRemovalCase{"All", [](unsigned, unsigned) { return true; }}),
                         [](const ::testing::TestParamInfo<stRemovalCase>& info) { return info.param.name; });

TEST(TriangleRemovalContract, OnlyTheLastTriangleMovesAndOtherRecordsStay)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 3);
    mesh.FinishMesh(true);
    const unsigned count = mesh.GetTriangleCount();
    std::vector<cMeshTriangle*> before;
    // The addresses are kept to show that the records stay in place and only the contents of one
    // change.
    for (unsigned i = 0; i < count; ++i)
        before.push_back(mesh.GetTriangle(i));
    const tCorners last = CornersOf(*mesh.GetTriangle(count - 1));
    const unsigned vertices = mesh.GetVertexCount();

    ASSERT_TRUE(mesh.RemoveTriangle(4));
    EXPECT_EQ(mesh.GetTriangleCount(), count - 1);
    // Of 18 triangles, number 17 now fills slot 4. A pointer held to triangle 4 is still in use
    // but shows another triangle.
    EXPECT_EQ(CornersOf(*mesh.GetTriangle(4)), last);
    for (unsigned i = 0; i < count - 1; ++i)
        EXPECT_EQ(mesh.GetTriangle(i), before[i]);
    // The vertices wait for the batch's compaction.
    EXPECT_EQ(mesh.GetVertexCount(), vertices);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);

    // After the removal this index is one past the end, so it is refused and nothing changes.
    EXPECT_FALSE(mesh.RemoveTriangle(count - 1));
    EXPECT_FALSE(mesh.RemoveTriangle(~0u));
    EXPECT_EQ(mesh.GetTriangleCount(), count - 1);
}

TEST(TriangleRemovalContract, FlagsChooseWhatGoesAndDeletedVerticesStay)
{
    cMesh mesh;
    meshtest::BuildWeldedGrid(mesh, 2);
    mesh.FinishMesh(true);
    // One hidden triangle is not marked and must survive a removal of the marked ones.
    mesh.GetTriangle(0)->flags |= cMeshTriangle::FlagHidden;
    mesh.GetTriangle(1)->SetMark();
    // A deleted vertex is kept even when no triangle uses it.
    tVertex<float>* loose = mesh.AddVertex(9.0f, 9.0f, 9.0f, false, 0.0f);
    // The flag alone protects this vertex; without it the batch would drop it as unused.
    loose->flags |= tVertex<float>::FlagInvalid;

    EXPECT_EQ(mesh.RemoveFlaggedTriangles(cMeshTriangle::FlagMark), 1u);
    EXPECT_EQ(mesh.GetTriangleCount(), 7u);
    bool hiddenKept = false;
    // The flag is searched for over all triangles, because the removal may have moved the hidden
    // one.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
        hiddenKept |= mesh.GetTriangle(i)->IsHidden();
    EXPECT_TRUE(hiddenKept);
    bool looseKept = false;
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
        looseKept |= mesh.GetVertex(i)->x == 9.0f;
    EXPECT_TRUE(looseKept);
    EXPECT_EQ(meshtest::CountInconsistentLinks(mesh), 0u);
}
