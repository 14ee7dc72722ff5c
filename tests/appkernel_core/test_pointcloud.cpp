/*
 * Checks a point cloud's boxes, transforms, iteration, copying and identifier query on small
 * clouds whose results can be worked out by hand, and on larger ones compared with a box built
 * point by point. Records carry flags, and the tests keep three cases apart: deleted points leave
 * both boxes, hidden points leave only the visible one, and undefined points (x at FLT_MAX or NaN)
 * are left out of boxes and transforms. The placement is a matrix beside the records: it moves the
 * boxes but not the stored coordinates. GetBoundingBox computes the box when needed, so several
 * tests call it first to put the cloud into a known state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cpointclouditerator.h"

namespace
{
// Each entry is handed over as a pointer to three floats, and records are appended in list order,
// so the tests can address them by position.
void AddPoints(cPointCloud& cloud, std::initializer_list<std::array<float, 3>> points)
{
    for (const auto& p : points)
        cloud.AddVertex(p.data());
}
} // namespace

TEST(PointCloud, EmptyAndDeletedGiveTheEmptyBox)
{
    cPointCloud cloud;
    EXPECT_FALSE(cloud.GetBoundingBox().IsValid());
    // The empty box is a marker with its minimum at FLT_MAX, not a zero-sized box at the origin,
    // so a caller must test IsValid before using the corners.
    EXPECT_EQ(cloud.GetBoundingBox().min.x, FLT_MAX);
    EXPECT_FALSE(cloud.IsBoundingBoxValid());
    AddPoints(cloud, {{1, 1, 1}, {2, 2, 2}});
    cloud.GetVertex(0)->SetInvalid(true);
    cloud.GetVertex(1)->SetInvalid(true);
    // Both records are still stored, but as they are deleted the result is the same as for a cloud
    // without points.
    EXPECT_FALSE(cloud.GetBoundingBox().IsValid());
}

TEST(PointCloud, HiddenPointsCountForTheBoxButNotTheVisibleBox)
{
    cPointCloud cloud;
    AddPoints(cloud, {{0, 0, 0}, {1, 2, 3}, {-4, 0, 9}});
    cloud.GetVertex(2)->SetVisible(false);
    // The hidden third point supplies both x = -4 and z = 9 here. Without it the visible box runs
    // from x = 0 to z = 3.
    EXPECT_EQ(cloud.GetBoundingBox().min.x, -4.0f);
    EXPECT_EQ(cloud.GetBoundingBox().max.z, 9.0f);
    const tAlignedBBox<float> visible = cloud.GetVisibleBoundingBox();
    EXPECT_EQ(visible.min.x, 0.0f);
    EXPECT_EQ(visible.max.z, 3.0f);
    EXPECT_TRUE(cloud.IsVisibleBoundingBoxValid());
}

TEST(PointCloud, BoxSlicesCoverEveryRecordAndSkipUndefinedPoints)
{
    // Every record in its own position, so a lost slice would show; grid holes (x = FLT_MAX) are
    // left out one by one.
    for (unsigned n : {1u, 7u, 10u, 15u, 16u, 17u, 1000u, 100003u})
    {
        cPointCloud cloud;
        // x rises and y falls with i, so the first and last records hold the extremes: for n = 17,
        // x runs from 0 to 16 and y from -16 to 0. Losing either end changes the box.
        for (unsigned i = 0; i < n; ++i)
            cloud.AddVertex(float(i), -float(i), 0.5f, false, 1e-5f);
        // Were this last record counted, max.x would be FLT_MAX instead of n - 1.
        cloud.AddVertex(FLT_MAX, 0.0f, 0.0f, false, 1e-5f);
        const tAlignedBBox<float>& box = cloud.GetBoundingBox();
        EXPECT_EQ(box.min.x, 0.0f) << n;
        EXPECT_EQ(box.max.x, float(n - 1)) << n;
        EXPECT_EQ(box.min.y, -float(n - 1)) << n;
    }
}

TEST(PointCloud, IndexingInTheBoxPassMatchesIndexingThenTheBox)
{
    // Deleted and hidden records, grid holes, NaN, signed zeros and a y at FLT_MAX (which voids
    // its eighth of the records) at spread places, with scrambled index words: the one pass must
    // number every record and give the box of the two calls to the bit, placed or not, and both
    // the box of the points added one by one an eighth at a time.
    for (const bool placed : {false, true})
        for (unsigned n : {1u, 7u, 16u, 17u, 1000u, 100003u, 300007u})
        {
            // Both clouds get identical records. One is processed by two calls, the other by the
            // combined call.
            cPointCloud separate, together;
            for (cPointCloud* cloud : {&separate, &together})
            {
                for (unsigned i = 0; i < n; ++i)
                {
                    // Every fifth x is a zero, negative for odd i (i = 1) and positive for even i
                    // (i = 6). The two compare equal but differ in their bits, which the memcmp
                    // below notices.
                    const float x = i % 5 == 1 ? (i % 2 ? -0.0f : 0.0f) : float(i % 97) - 40.0f;
                    tVertex<float>* v = cloud->AddVertex(x, float(i % 13) * 0.25f, -float(i % 7), false, -1.0f);
                    // 7 * i + 3 never equals i, so a record that the numbering misses is caught by
                    // the index check at the end.
                    v->index = 7 * i + 3;
                    if (i % 11 == 4)
                        v->SetInvalid(true);
                    if (i % 17 == 6)
                        v->flags |= tVertex<float>::FlagHidden;
                    if (i % 19 == 8)
                        v->x = FLT_MAX;
                    if (i % 23 == 9)
                        v->x = std::nanf("");
                    // The third eighth voided at its start, with the farthest x at its end.
                    const unsigned eighth = n >> 3;
                    // For n = 1000 an eighth is 125 records, so the y values at FLT_MAX land at
                    // 260, in the third eighth (250 to 374), and at 995, in the last one.
                    if ((i == 2 * eighth + 10 || i == n - 5) && n > 16)
                        v->y = FLT_MAX;
                    // For n = 1000 this is record 366, still in the third eighth. The other x
                    // values stop at 56, so 1000 would show in the box if the voided eighth were
                    // counted. It comes last so that no earlier assignment replaces it.
                    if (i == 3 * eighth - 9 && n >= 1000)
                        v->x = 1000.0f;
                }
                if (placed)
                {
                    tMatrix34d turn;
                    // Together with the four entries below this is a quarter turn about z followed
                    // by the shift: (x, y, z) goes to (0.5 - y, x - 2, z + 3). The x and y extents
                    // therefore change places.
                    turn.SetTranslation(0.5, -2.0, 3.0);
                    turn.e[0] = 0.0;
                    turn.e[1] = -1.0;
                    turn.e[4] = 1.0;
                    turn.e[5] = 0.0;
                    cloud->SetPlacement(turn);
                }
            }
            // The points of each eighth added one by one, an eighth that is no valid box left out.
            tAlignedBBox<float> expected;
            // Below 16 records the slices hold one record each and the eighth takes the rest: n =
            // 15 gives seven single records and one slice of 8. For n = 17 the step is 2 and the
            // last slice holds 3.
            const unsigned step = n < 16 ? 1 : n >> 3;
            for (unsigned k = 0; k < 8; ++k)
            {
                tAlignedBBox<float> slice;
                for (unsigned i = std::min(k * step, n); i < (k == 7 ? n : std::min((k + 1) * step, n)); ++i)
                {
                    const tVertex<float>& v = *separate.GetVertex(i);
                    // Hidden records are deliberately let through, since the full box counts them.
                    // Only deleted and undefined ones are skipped.
                    if ((v.flags & tVertex<float>::FlagInvalid) == 0 && !IsUndefinedFloat(v.x))
                        slice.AddPoint(placed ? separate.GetPlacement().TransformPoint(v.GetPosition())
                                              : v.GetPosition());
                }
                expected.AddBox(slice);
            }
            separate.IndexVertices();
            separate.ComputeBoundingBox();
            together.IndexVerticesAndComputeBoundingBox();
            const tAlignedBBox<float> a = separate.GetBoundingBox(), b = together.GetBoundingBox();
            // Comparing bytes rather than values is stricter: it also requires the same sign on a
            // zero, which depends on the order in which points are added.
            EXPECT_EQ(std::memcmp(&a, &expected, sizeof a), 0) << n << " " << placed;
            EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0) << n << " " << placed;
            EXPECT_EQ(separate.IsBoundingBoxValid(), together.IsBoundingBoxValid()) << n;
            for (unsigned i = 0; i < n; ++i)
                ASSERT_EQ(together.GetVertex(i)->index, i) << n;
        }
}

TEST(PointCloud, PlacementMapsTheBoxesOnly)
{
    cPointCloud cloud;
    AddPoints(cloud, {{0, 0, 0}});
    tMatrix34d shift;
    shift.SetTranslation(1.0, 0.0, 0.0);
    cloud.SetPlacement(shift);
    EXPECT_EQ(cloud.GetBoundingBox().min, tVector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cloud.GetBoundingBox().max, tVector3f(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(cloud.GetVisibleBoundingBox().min.x, 1.0f);
    tAlignedBBox<float> local;
    // The frame passed in takes the place of the cloud's placement, so an identity matrix gives
    // the box of the stored coordinates.
    cloud.ComputeBoundingBoxInFrame(local, tMatrix34d());
    EXPECT_EQ(local.min, tVector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(cloud.GetVertex(0)->x, 0.0f);
}

TEST(PointCloud, TransformSkipsUndefinedPointsAndMovesDeletedOnes)
{
    cPointCloud cloud;
    AddPoints(cloud, {{FLT_MAX, 1, 1}, {NAN, 1, 1}, {1, 0, 0}});
    cloud.GetVertex(2)->SetInvalid(true);
    cloud.GetVertex(2)->SetNormal(tVector3f(1.0f, 0.0f, 0.0f));
    tMatrix34d m;
    m.e[0] = 0;
    m.e[1] = -1;
    m.e[4] = 1;
    m.e[5] = 0;
    m.SetTranslation(0.0, 0.0, 5.0);
    cloud.GetBoundingBox();
    // The quarter turn takes (1, 0, 0) to (0, 1, 0) and the shift lifts it to z = 5. The normal is
    // turned but not shifted. The first two records keep their coordinates, as arithmetic on
    // FLT_MAX would destroy the marker.
    cloud.TransformVertices(m);
    EXPECT_EQ(cloud.GetVertex(0)->x, FLT_MAX);
    EXPECT_EQ(cloud.GetVertex(0)->y, 1.0f);
    EXPECT_TRUE(std::isnan(cloud.GetVertex(1)->x));
    EXPECT_EQ(cloud.GetVertex(2)->GetPosition(), tVector3f(0.0f, 1.0f, 5.0f));
    EXPECT_EQ(cloud.GetVertex(2)->GetNormal(), tVector3f(0.0f, 1.0f, 0.0f));
    EXPECT_FALSE(cloud.IsBoundingBoxValid());

    cPointCloud pivoted;
    AddPoints(pivoted, {{2, 0, 0}});
    tMatrix34d half;
    half.e[0] = -1;
    half.e[5] = -1;
    const float pivot[3] = {1.0f, 0.0f, 0.0f};
    // A half turn about the vertical line through x = 1: the point at 2 lies 1 to the right of the
    // pivot and ends 1 to the left, at 0. Turned about the origin it would land at -2.
    pivoted.TransformAboutPoint(half, pivot);
    EXPECT_EQ(pivoted.GetVertex(0)->GetPosition(), tVector3f(0.0f, 0.0f, 0.0f));
}

TEST(PointCloud, IteratorSkipsDeletedRecords)
{
    cPointCloud cloud;
    AddPoints(cloud, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
    cloud.GetVertex(0)->SetInvalid(true);
    cloud.GetVertex(1)->SetInvalid(true);
    cloud.GetVertex(3)->SetInvalid(true);
    tMatrix34d shift;
    shift.SetTranslation(0.0, 10.0, 0.0);
    // The constructor already steps over the deleted records 0 and 1, so Current is usable at
    // once. GetCount still reports all four records.
    cPointCloudIterator it(&cloud, &shift);
    EXPECT_EQ(it.GetCount(), 4u);
    ASSERT_FALSE(it.AtEnd());
    EXPECT_EQ(it.Current(), cloud.GetVertex(2));
    double p[3];
    // The matrix is applied only to the position handed out. Current gives the stored record
    // itself.
    it.GetPosition(p);
    EXPECT_EQ(p[1], 10.0);
    // Record 3 is deleted, so a single step from record 2 reaches the end.
    it.Next();
    EXPECT_TRUE(it.AtEnd());
    // A null cloud is accepted and behaves like one without points.
    cPointCloudIterator none(nullptr);
    EXPECT_FALSE(none.HasPoints());
    EXPECT_TRUE(none.AtEnd());
}

TEST(PointCloud, AppendCopyAndMove)
{
    cPointCloud a, b;
    AddPoints(a, {{0, 0, 0}, {1, 0, 0}});
    AddPoints(b, {{2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    b.GetVertex(1)->red = 7;
    // Appended records are renumbered to follow those already there: b's record 1 becomes record 3
    // and brings its colour along.
    ASSERT_TRUE(a.Append(b));
    ASSERT_EQ(a.GetVertexCount(), 5u);
    for (unsigned i = 0; i < 5; ++i)
    {
        EXPECT_EQ(a.GetVertex(i)->index, i);
        EXPECT_EQ(a.GetVertex(i)->x, float(i));
    }
    EXPECT_EQ(a.GetVertex(3)->red, 7);

    tMatrix34d shift;
    shift.SetTranslation(5.0, 0.0, 0.0);
    a.SetPlacement(shift);
    cPointCloud copy(a);
    EXPECT_EQ(copy.GetVertexCount(), 5u);
    EXPECT_EQ(copy.GetVertex(3)->red, 7);
    // The copy constructor takes the records but not the placement, unlike CopyAssign below.
    EXPECT_EQ(copy.GetPlacement().e[3], 0.0);

    // Assigning a cloud to itself must not release the records before they are read.
    copy.Assign(copy);
    EXPECT_TRUE(copy.CopyAssign(copy));
    EXPECT_EQ(copy.GetVertexCount(), 5u);

    cPointCloud whole;
    // Computed before copying, so that there is a valid box state for CopyAssign to carry over.
    // Its min.x of 5 is the point at 0 moved by the placement.
    a.GetBoundingBox();
    ASSERT_TRUE(whole.CopyAssign(a));
    EXPECT_EQ(whole.GetVertexCount(), 5u);
    EXPECT_TRUE(whole.IsBoundingBoxValid());
    EXPECT_EQ(whole.GetBoundingBox().min.x, 5.0f);

    // Kept to show that the move hands over the storage: the same address must turn up in the
    // target, which also means that record pointers survive a move.
    tVertex<float>* record = a.GetVertex(4);
    cPointCloud moved;
    moved.MoveAssign(a);
    EXPECT_EQ(moved.GetVertex(4), record);
    EXPECT_EQ(a.GetVertexCount(), 0u);

    // Flag helpers reach every record, deleted ones included.
    moved.GetVertex(0)->SetInvalid(true);
    moved.SelectAllVertices();
    EXPECT_TRUE(moved.GetVertex(0)->IsSelected());
    // Both bits go in one call, which also restores the deleted record, so its flag word ends at
    // 0.
    moved.ClearVertexFlagBits(tVertex<float>::FlagSelected | tVertex<float>::FlagInvalid);
    EXPECT_EQ(moved.GetVertex(0)->flags, 0u);
    moved.FlipNormals();
}

TEST(PointCloud, QueryAnswersItsOwnIdentifiers)
{
    cPointCloud cloud;
    IBase* base = &cloud;
    EXPECT_EQ(QueryAs<cPointCloud>(base), &cloud);
    EXPECT_EQ(base->Query(IBase::ClassId), base);
    const GUID unknown = {0x1, 0x2, 0x3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(base->Query(unknown), nullptr);
}
