// The planar bucket tree of projected triangles: which cells a triangle is filed in and what a
// box query returns.

#include <gtest/gtest.h>

#include <vector>

#include "polylines/outline/pointerto2dtrianglecomparator.h"

namespace
{
using tElement = PointerTo2DTriangleComparator::cInspectionElement;

cUnitVoxel Square(double x0, double y0, double x1, double y1)
{
    return cUnitVoxel(tAlignedBBox<double>(tVector3d(x0, y0, 0), tVector3d(x1, y1, 0)));
}

tElement Triangle(float ax, float ay, float bx, float by, float cx, float cy)
{
    return tElement(tVector3f(ax, ay, 0), tVector3f(bx, by, 0), tVector3f(cx, cy, 0));
}

tAlignedBBox<float> Box(float x0, float y0, float x1, float y1)
{
    tAlignedBBox<float> b;
    b.Reset();
    b.AddPoint(tVector3f(x0, y0, 0));
    b.AddPoint(tVector3f(x1, y1, 0));
    return b;
}

TEST(OutlineTriangleComparator, FilesEveryOverlapIncludingWholeCover)
{
    const tElement big = Triangle(0, 0, 10, 0, 0, 10);
    struct Case
    {
        cUnitVoxel cell;
        bool overlaps;
    } cases[] = {
        {Square(1, 1, 2, 2), true},      // covered whole: no corner inside, no edge across
        {Square(-1, -1, 1, 1), true},    // a corner inside
        {Square(4, 4, 6, 6), true},      // the long edge crosses it
        {Square(5, 5, 6, 6), true},      // touches the long edge at a corner
        {Square(6, 6, 7, 7), false},     // inside the box, beyond the long edge
        {Square(11, 0, 12, 1), false},   // beside the box
        {Square(-2, -2, -1, -1), false}, // below the box
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointerTo2DTriangleComparator::IntersectsCell(c.cell, big), c.overlaps)
            << c.cell.GetBox().min.x << ", " << c.cell.GetBox().min.y;
}

TEST(OutlineTriangleTree, EmptyBoxGivesNoRootAndNoHits)
{
    tOutlineTriangleTree tree(true);
    tAlignedBBox<float> empty;
    empty.Reset();
    tree.Initialise(empty, 0.1f);
    const tElement t = Triangle(0, 0, 1, 0, 0, 1);
    EXPECT_FALSE(tree.Insert(&t));
    std::vector<const tElement*> hits;
    tree.CollectElements(Box(-10, -10, 10, 10), hits);
    EXPECT_TRUE(hits.empty());
}

TEST(OutlineTriangleTree, SplitsAtTheBucketLimitAndListsPerLeaf)
{
    for (unsigned count : {24u, 25u})
    {
        // Small triangles in the upper right quadrant of [0, 16]^2, clear of the quadrant lines.
        std::vector<tElement> elements;
        for (unsigned i = 0; i < count; ++i)
            elements.push_back(Triangle(8.55f + 0.25f * i, 9, 8.65f + 0.25f * i, 9, 8.55f + 0.25f * i, 9.1f));
        tOutlineTriangleTree tree(true);
        tree.Initialise(Box(0, 0, 16, 16), 0.5f);
        for (const tElement& e : elements)
            ASSERT_TRUE(tree.Insert(&e));
        const unsigned before = tree.GetNodeCount();
        tree.SplitAll();
        EXPECT_EQ(tree.GetNodeCount() > before, count == 25) << count;
        std::vector<const tElement*> hits;
        tree.CollectElements(Box(0, 0, 16, 16), hits);
        EXPECT_EQ(hits.size(), count);
    }

    // A triangle over the centre of the root lies in all four quadrants, so a query over the
    // whole square lists it four times; a query in one quadrant once.
    const tElement centre = Triangle(7, 7, 9, 7, 8, 9);
    tOutlineTriangleTree tree(true);
    tree.Initialise(Box(0, 0, 16, 16), 0.5f);
    ASSERT_TRUE(tree.Insert(&centre));
    std::vector<const tElement*> hits;
    tree.CollectElements(Box(0, 0, 16, 16), hits);
    EXPECT_EQ(hits.size(), 4u);
    hits.clear();
    tree.CollectElements(Box(1, 1, 2, 2), hits);
    EXPECT_EQ(hits.size(), 1u);
}
} // namespace
