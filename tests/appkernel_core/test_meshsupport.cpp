/*
 * Exercises three storage types whose results depend on more than the last call. The octant cell
 * turns a position into a code with one base-eight digit per level, the chunked array grows and
 * shrinks by chunks without moving its elements, and the polyline caches a bounding box and
 * carries an optional frame. The array and polyline tests each run one object through a sequence,
 * so later expectations rest on the earlier calls.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "appkernel/core/containers/tarray.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/spatial/stoctantcell.h"

TEST(OctantCell, CodesOfADepthTwoTree)
{
    stOctantCell root(tAlignedBBox<float>({0, 0, 0}, {8, 8, 8}));
    root.Subdivide(2);
    EXPECT_EQ(root.FindCellCode(0, 0, 0, FLT_EPSILON, 0), 0);
    // Two levels of children give three digits, as the last cell still picks an octant: 7 * 64 + 7
    // * 8 + 7 = 511. Points outside the box get the code of the nearest corner cell.
    EXPECT_EQ(root.FindCellCode(100, 100, 100, FLT_EPSILON, 0), 511);
    EXPECT_EQ(root.FindCellCode(-5, -5, -5, FLT_EPSILON, 0), 0);
    // On the centre plane, or less than the tolerance above it, counts as lower.
    EXPECT_EQ(root.GetOctant(4.0f, 0, 0, 0.5f), 0);
    EXPECT_EQ(root.GetOctant(4.4f, 0, 0, 0.5f), 0);
    // Exactly centre plus tolerance is already upper. The digit adds 1 for x, 2 for y and 4 for z.
    EXPECT_EQ(root.GetOctant(4.5f, 0, 0, 0.5f), 1);
    EXPECT_EQ(root.GetOctant(0, 5, 5, 0.5f), 6);
    // Ordered comparisons with NaN are false, and here that outcome means upper.
    EXPECT_EQ(root.GetOctant(NAN, 0, 0, 0.0f), 1);
    // x in the upper half (digit 1), then the upper quarter of it (1), then its upper eighth (1).
    EXPECT_EQ(root.FindCellCode(7.5f, 0, 0, FLT_EPSILON, 0), 1 * 64 + 1 * 8 + 1);
    ASSERT_NE(root.children[7], nullptr);
    EXPECT_EQ(root.children[7]->box.min, tVector3f(4, 4, 4));
    EXPECT_NE(root.children[7]->children[0], nullptr);
    EXPECT_EQ(root.children[7]->children[0]->children[0], nullptr);
    root.DeleteChildren();
    EXPECT_EQ(root.children[3], nullptr);

    stOctantCell flat(tAlignedBBox<float>({0, 0, 0}, {2, 2, 2}));
    flat.Subdivide(0);
    // The last argument is a code to continue: 3 moves up one digit, and the octant 1 + 4 = 5 is
    // appended.
    EXPECT_EQ(flat.FindCellCode(2, 0, 2, FLT_EPSILON, 3), 3 * 8 + 5);
}

TEST(ChunkedArray, GrowthAndShrinking)
{
    tArray<int*> a;
    EXPECT_EQ(a.GetCapacity(), 0u);
    for (int i = 0; i < 8192; ++i)
        a.Add(nullptr);
    EXPECT_EQ(a.GetChunkCount(), 1u);
    // Kept to show that a second chunk leaves the addresses of existing elements valid.
    int* const* first = &a[0];
    int x = 0;
    a.Add(&x);
    EXPECT_EQ(a.GetChunkCount(), 2u);
    EXPECT_EQ(a.GetCapacity(), 8192u + 64u) << "the first chunk whole, the start of the second";
    EXPECT_EQ(&a[0], first);
    EXPECT_EQ(a[8192], &x);
    // Shrinking keeps the first chunk; the count never exceeds the capacity.
    ASSERT_TRUE(a.Resize(10));
    EXPECT_EQ(a.GetChunkCount(), 1u);
    EXPECT_EQ(a.GetCount(), 8192u);
    EXPECT_EQ(&a[0], first);
    ASSERT_TRUE(a.Resize(0));
    EXPECT_EQ(a.GetChunkCount(), 0u);
    EXPECT_EQ(a.GetCount(), 0u);
    // Set makes room without raising the count: index 20000 lies in chunk 20000 / 8192 = 2, the
    // third.
    EXPECT_NE(a.Set(20000, &x), nullptr);
    EXPECT_EQ(a.GetCount(), 0u);
    EXPECT_EQ(a.GetChunkCount(), 3u);
    a.Add(&x);
    // RemoveAll keeps the chunks for reuse, whereas Clear releases them.
    a.RemoveAll();
    EXPECT_EQ(a.GetChunkCount(), 3u);
    a.Clear();
    EXPECT_EQ(a.GetCapacity(), 0u);
}

TEST(Polyline, CopyAssignAndFrame)
{
    tFramePolyline<tVertex<float>> a;
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(a.active, 1);
    a.AddPoint3f({1, 2, 3});
    a.AddPoint3f({-1, 0, 0});
    // Asking for the box computes and caches it; the next added point marks it stale.
    EXPECT_EQ(a.GetBoundingBox().min.x, -1.0f);
    EXPECT_EQ(a.boxValid, 1);
    tVertex<float>* p = a.AddPoint3f({0, 0, 0});
    EXPECT_EQ(p->deviation, FLT_MAX);
    EXPECT_EQ(a.boxValid, 0);
    a.index = 4;
    a.word = 9;
    // Three rows of four, with the translation in the last column, hence e[7] is the y shift 6.
    double m[12] = {1, 0, 0, 5, 0, 1, 0, 6, 0, 0, 1, 7};
    a.SetFrame(m);
    const tFramePolyline<tVertex<float>> copy(a);
    EXPECT_EQ(copy.GetCount(), 3u);
    EXPECT_EQ(copy.index, 4);
    EXPECT_EQ(copy.word, 9);
    EXPECT_EQ(copy.frameSet, 1);
    EXPECT_EQ(copy.frame.e[7], 6.0);
    tFramePolyline<tVertex<float>> plain;
    a = plain;
    EXPECT_EQ(a.frameSet, 0);
    EXPECT_EQ(a.frame, tMatrix34d());
    EXPECT_EQ(a.GetCount(), 0u);
    tFramePolyline<tVertex<float>>& self = a;
    a.AddPoint3f({1, 1, 1});
    // An assignment that emptied its target before copying would lose the point here.
    a = self;
    EXPECT_EQ(a.GetCount(), 1u);
    a.SetFrame(m);
    a.ResetFrame();
    EXPECT_EQ(a.frameSet, 0);
    EXPECT_EQ(a.frame, tMatrix34d());
}
