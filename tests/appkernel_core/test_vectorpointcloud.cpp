// The vector point cloud: boxes, placement, filling and appending, the whole-cloud loops, the
// display colouring and the buffer refresh (against a recording uploader).
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <memory>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "pointcloudbuilders.h"

namespace
{

// Maps (x, y, z) to (-y, x, z). Just the upper-left 2 x 2 block is written, with e running in rows
// of four, so this relies on a default-constructed tMatrix34d being the identity: the third row
// has to pass z through and the translation has to be zero.
tMatrix34d Rotation90AboutZ()
{
    tMatrix34d m;
    m.e[0] = 0;
    m.e[1] = -1;
    m.e[4] = 1;
    m.e[5] = 0;
    return m;
}

tMatrix34d Translation(double x, double y, double z)
{
    tMatrix34d m;
    m.SetTranslation(x, y, z);
    return m;
}

std::uint32_t Colour(const tVertex<float>& v) { return cVectorPointCloud::GetRecordColour(v); }

} // namespace

TEST(VectorPointCloud, AnswersItsIdentifiersAndRecordLayout)
{
    const auto cloud = std::make_unique<cVectorPointCloud>();
    IBase* base = cloud.get();
    EXPECT_EQ(QueryAs<cVectorPointCloud>(base), cloud.get());
    EXPECT_EQ(base->Query(IBase::ClassId), base);
    EXPECT_EQ(base->Query(GUID{1, 2, 3, {}}), nullptr);
    // The drawers read positions at offset 0 and colours at offset 40 with a stride of 48.
    static_assert(sizeof(tVertex<float>) == 48);
    tVertex<float> v;
    // Measured on a live object as the byte distance from the start of the record to red. A field
    // inserted ahead of red breaks this check, and a changed record size breaks the assertion
    // above.
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(&v.red) - reinterpret_cast<std::uint8_t*>(&v), 40);
}

TEST(VectorPointCloud, EmptyCloudBoxesStayEmptyWithoutSettingFlags)
{
    // With no points both box flags stay 0, so an empty result is not recorded as a computed box.
    cVectorPointCloud cloud;
    EXPECT_FALSE(cloud.GetCachedBox().IsValid());
    EXPECT_EQ(cloud.m_bBoxValid, 0);
    tAlignedBBox<float> box;
    cloud.ComputeVisibleBoundingBox(box);
    EXPECT_FALSE(box.IsValid());
    EXPECT_EQ(cloud.m_bVisibleBoxValid, 0);
    // Set by hand to see whether Scale touches it. With no records to change, Scale leaves the
    // flag at 1; on a cloud with points it drops to 0.
    cloud.m_bBuffersValid = 1;
    cloud.Scale(2.0f);
    EXPECT_EQ(cloud.m_bBuffersValid, 1);
    cVectorPointCloud other;
    EXPECT_FALSE(cloud.Append(other));
}

TEST(VectorPointCloud, BoxesFollowThePlacementAndSkipUndefinedPoints)
{
    cVectorPointCloud cloud;
    // More points than ranges, one of them unset: it must not void the box of its range.
    for (int i = 0; i < 100; ++i)
        cloud.AddPoint(float(i), 1.0f, 2.0f);
    // FLT_MAX and NaN both count as undefined, and one such coordinate drops the whole point. Both
    // points lie inside the row, so the box still runs from x = 0 to x = 99; taking FLT_MAX in
    // would stretch it.
    cloud.m_Points[37].x = FLT_MAX;
    cloud.m_Points[38].y = std::nanf("");
    cloud.Transform(Translation(0, 0, 10));
    // The cached box is in placed coordinates: record z 2 plus the translation of 10 gives 12.
    const tAlignedBBox<float> box = cloud.GetCachedBox();
    EXPECT_EQ(box, tAlignedBBox<float>(tVector3f(0, 1, 12), tVector3f(99, 1, 12)));
    EXPECT_EQ(cloud.m_bBoxValid, 1);

    tAlignedBBox<float> turned;
    // The extra matrix acts on top of the placement: (0, 1, 12) goes to (-1, 0, 12) and (99, 1,
    // 12) to (-1, 99, 12).
    cloud.ComputeTransformedBoundingBox(turned, Rotation90AboutZ());
    EXPECT_EQ(turned, tAlignedBBox<float>(tVector3f(-1, 0, 12), tVector3f(-1, 99, 12)));

    // Visibility is written straight into the records, which the cloud does not notice. The cached
    // visible box stays in use until InvalidateBoundingBox is called.
    for (tVertex<float>& v : cloud.m_Points)
        v.SetVisible(false);
    cloud.InvalidateBoundingBox();
    EXPECT_FALSE(cloud.GetBoundingBox().IsValid());
    EXPECT_EQ(cloud.m_bVisibleBoxValid, 1) << "an all-hidden cloud keeps its empty visible box";
    cloud.m_Points[5].SetVisible(true);
    EXPECT_FALSE(cloud.GetBoundingBox().IsValid()) << "until invalidated";
    cloud.InvalidateBoundingBox();
    EXPECT_EQ(cloud.GetBoundingBox(), tAlignedBBox<float>(tVector3f(5, 1, 12), tVector3f(5, 1, 12)));
}

TEST(VectorPointCloud, BoxesMatchASerialLoopWithFewerPointsThanRanges)
{
    cVectorPointCloud cloud;
    // Two points, the first one hidden. A range that finds no visible point yields an empty box,
    // and merging it must bring in neither the hidden (3, -1, 0) nor the origin.
    cloud.AddPoint(3, -1, 0);
    cloud.m_Points[0].SetVisible(false);
    cloud.AddPoint(-2, 4, 1);
    tAlignedBBox<float> parallel, serial;
    cloud.ComputeVisibleBoundingBox(parallel);
    {
        // Holds the loops to one worker until the end of this block, which gives the serial
        // result; the call above ran without this limit.
        cParallelWorkerLimit one(1);
        cloud.ComputeVisibleBoundingBox(serial);
    }
    EXPECT_EQ(parallel, serial);
    EXPECT_EQ(parallel, tAlignedBBox<float>(tVector3f(-2, 4, 1), tVector3f(-2, 4, 1)));
}

TEST(VectorPointCloud, PlacementComposesAndScaleLeavesUnsetPoints)
{
    cVectorPointCloud cloud;
    cloud.AddPoint(1, 2, 3);
    cloud.AddPoint(FLT_MAX, 0, 0);
    cloud.m_bBuffersValid = 1;
    // Scale rewrites the record positions, so the uploaded buffers are stale and their flag drops
    // to 0, while the box is valid afterwards. Doubling FLT_MAX would overflow to infinity and the
    // point would lose its unset mark, so such points are skipped.
    cloud.Scale(2.0f);
    EXPECT_EQ(cloud.m_Points[0].GetPosition(), tVector3f(2, 4, 6));
    EXPECT_EQ(cloud.m_Points[1].x, FLT_MAX);
    EXPECT_EQ(cloud.m_bBuffersValid, 0);
    EXPECT_EQ(cloud.m_bBoxValid, 1);

    const tMatrix34d A = Rotation90AboutZ(), B = Translation(1, 2, 3);
    cloud.Transform(A);
    cloud.Transform(B);
    // The later move stands on the left and acts last: the record (2, 4, 6) turns to (-4, 2, 6)
    // and then shifts to (-3, 4, 9). The other order would give (-6, 3, 9).
    EXPECT_EQ(cloud.m_matPlacement, B.Multiply(A));
    EXPECT_EQ(cloud.m_bBoxValid, 0);
    EXPECT_EQ(cloud.m_Points[0].GetPosition(), tVector3f(2, 4, 6)) << "records never move";

    cVectorPointCloud pivot;
    pivot.AddPoint(5, 5, 0);
    const tVector3f centre(5, 5, 0);
    // The rotation alone would carry (5, 5, 0) to (-5, 5, 0), so the placement needs a further
    // translation of (10, 0, 0) to hold the centre still.
    pivot.TransformAbout(A, centre);
    EXPECT_EQ(pivot.m_matPlacement.TransformPoint(pivot.m_Points[0].GetPosition()), centre);
}

TEST(VectorPointCloud, AppendKeepsColoursInStep)
{
    // Builds n points with one packed colour each. The uncoloured variant empties the colour list
    // and clears the flag together, as the two have to agree. The normals flag is set so that
    // Append can be seen to clear it.
    const auto make = [](int n, bool coloured) {
        cVectorPointCloud c;
        for (int i = 0; i < n; ++i)
            c.AddPoint(tVector3f(i, 0, 0), tVector3f(0, 0, 1), 10, 20, 30, 40);
        if (!coloured)
            c.m_Colours.clear();
        c.m_bHasColours = coloured;
        c.m_bHasNormals = 1;
        return c;
    };
    const std::uint32_t c = cVectorPointCloud::PackColour(10, 20, 30, 40);
    cVectorPointCloud plain = make(3, false), coloured = make(2, true);
    ASSERT_TRUE(plain.Append(coloured));
    // Entry i of m_Colours belongs to point i. The three uncoloured points therefore get zero
    // entries first; without that padding the appended colours would land on points 0 and 1.
    EXPECT_EQ(plain.m_Colours, (std::vector<std::uint32_t>{0, 0, 0, c, c}));
    EXPECT_EQ(plain.m_bHasColours, 1);
    EXPECT_EQ(plain.m_bHasNormals, 0) << "normals are unknown after appending";

    cVectorPointCloud first = make(3, true), second = make(2, false);
    ASSERT_TRUE(first.Append(second));
    // The other way round, the zeros go behind the existing colours, so the list is again as long
    // as the point list.
    EXPECT_EQ(first.m_Colours, (std::vector<std::uint32_t>{c, c, c, 0, 0}));
    EXPECT_EQ(first.GetCount(), 5u);

    first.Clear();
    EXPECT_EQ(first.GetCount(), 0u);
    // Clear empties the points but leaves the colour flag set, so the flag alone does not prove
    // that a colour exists for a given point.
    EXPECT_EQ(first.m_bHasColours, 1);
    // A filler that adds bare points to a cleared coloured cloud: the colouring must not read
    // colours that are not there.
    first.AddPoint(1, 2, 3);
    first.UpdateColours(0xFF0000FFu, 0, cVectorPointCloud::ColourModeScan);
    EXPECT_EQ(Colour(first.m_Points[0]), 0xFF0000FFu);

    cVectorPointCloud copy(coloured);
    EXPECT_EQ(copy.m_Colours, coloured.m_Colours);
    cVectorPointCloud moved;
    // MoveFrom takes the points over and leaves the source empty, whereas the copy above left its
    // source intact.
    moved.MoveFrom(copy);
    EXPECT_EQ(moved.GetCount(), 2u);
    EXPECT_EQ(copy.GetCount(), 0u);
}

TEST(VectorPointCloud, RemoveDeletedKeepsOrderAndColours)
{
    cVectorPointCloud cloud;
    // The red byte repeats the index modulo 256, which ties each colour to its point: point 301
    // carries 45.
    for (int i = 0; i < 1000; ++i)
        cloud.AddPoint(tVertex<float>(float(i), 0, 0), std::uint8_t(i), 0, 0, 255);
    cloud.m_bHasColours = 1;
    // Deletes 0, 3, ..., 999, which is 334 points, so 666 remain.
    for (int i = 0; i < 1000; i += 3)
        cloud.m_Points[i].SetInvalid(true);
    cloud.RemoveDeleted();
    ASSERT_EQ(cloud.GetCount(), 666u);
    ASSERT_EQ(cloud.m_Colours.size(), 666u);
    for (std::uint32_t k = 0; k < cloud.GetCount(); ++k)
    {
        const int i = static_cast<int>(cloud.m_Points[k].x);
        // Survivors come in pairs between multiples of three: k = 0, 1, 2, 3 gives 1, 2, 4, 5.
        // Each finished pair skips one more index, hence k / 2.
        EXPECT_EQ(i, int(k + k / 2 + 1)) << "kept points in their order";
        // Red is the low byte of a packed colour. A colour list compacted differently from the
        // points would show up here.
        EXPECT_EQ(cloud.m_Colours[k] & 0xFF, std::uint32_t(std::uint8_t(i)));
    }
    for (tVertex<float>& v : cloud.m_Points)
        v.SetInvalid(true);
    cloud.RemoveDeleted();
    EXPECT_EQ(cloud.GetCount(), 0u);
    EXPECT_TRUE(cloud.m_Colours.empty());
}

TEST(VectorPointCloud, FlagLoopsAndIndexQueries)
{
    cVectorPointCloud cloud;
    for (int i = 0; i < 8; ++i)
        cloud.AddPoint(float(i), 0, 0);
    // The reference stays valid because no point is added after this line.
    auto& p = cloud.m_Points;
    p[1].Select();
    p[2].Select();
    p[2].SetVisible(false);
    p[3].SetInvalid(true);
    p[3].SetMarked();
    p[4].SetMarked();
    // For visible, undeleted points the mark becomes a copy of the selection, so it is cleared as
    // well as set: point 1 gains it and point 4 loses it. Points 2 and 3 are passed over.
    cloud.MarkSelected();
    EXPECT_TRUE(p[1].flags & 4);
    EXPECT_FALSE(p[2].flags & 4) << "hidden points keep their mark";
    EXPECT_TRUE(p[3].flags & 4) << "deleted points keep their mark";
    EXPECT_FALSE(p[4].flags & 4);
    // The stale 99 shows that a query replaces the list instead of appending to it.
    std::vector<std::uint32_t> indices{99};
    cloud.GetHiddenIndices(indices);
    // A deleted point counts as hidden too, so 3 is listed although its visibility was not
    // touched.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{2, 3}));
    cloud.GetSelectedIndices(indices);
    // Selection is reported regardless of visibility: point 2 is hidden and still listed.
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{1, 2}));
    cloud.MarkAll();
    for (const tVertex<float>& v : p)
        EXPECT_TRUE(v.flags & 4);
    // Selecting everything reaches the hidden point 2 and the deleted point 3 as well, hence 8.
    cloud.SelectAllPoints();
    cloud.GetSelectedIndices(indices);
    EXPECT_EQ(indices.size(), 8u);
    cloud.DeselectAllPoints();
    cloud.GetSelectedIndices(indices);
    EXPECT_TRUE(indices.empty());
}

TEST(VectorPointCloud, SetPointsAndColourByIndex)
{
    cVectorPointCloud cloud;
    const float xyz[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::uint32_t colours[] = {0x11223344, 0x55667788, 0x99AABBCC};
    // Takes packed x, y, z triples and one colour per point. Each colour goes both into the
    // record, for display, and into m_Colours. The deviation starts as FLT_MAX, meaning undefined.
    cloud.SetPoints(3, xyz, colours);
    ASSERT_EQ(cloud.GetCount(), 3u);
    EXPECT_EQ(cloud.m_Points[2].GetPosition(), tVector3f(7, 8, 9));
    EXPECT_EQ(Colour(cloud.m_Points[1]), 0x55667788u);
    EXPECT_EQ(cloud.m_Colours[2], 0x99AABBCCu);
    EXPECT_EQ(cloud.m_Points[0].deviation, FLT_MAX);

    cloud.m_Points[0].label = 0;
    cloud.m_Points[1].label = 5;
    cloud.m_Points[2].label = 0xFFFFFFFFu;
    const std::uint32_t palette[] = {10, 20, 30};
    // The label modulo the palette size picks the entry: 5 mod 3 is 2, giving 30. The arithmetic
    // has to be unsigned, as 0xFFFFFFFF read as -1 would give a negative index.
    cloud.ColourByIndex(palette, 3);
    EXPECT_EQ(Colour(cloud.m_Points[0]), 10u);
    EXPECT_EQ(Colour(cloud.m_Points[1]), 30u);
    EXPECT_EQ(Colour(cloud.m_Points[2]), 10u) << "0xFFFFFFFF mod 3 is 0";
    cloud.ColourByIndex(palette, 1);
    for (const tVertex<float>& v : cloud.m_Points)
        EXPECT_EQ(Colour(v), 10u);
}

TEST(VectorPointCloud, DisplayColourModes)
{
    const std::uint32_t scan = cVectorPointCloud::PackColour(100, 200, 50, 255);
    const std::uint32_t front = cVectorPointCloud::PackColour(1, 2, 3, 255);
    const std::uint32_t selection = cVectorPointCloud::PackColour(250, 0, 0, 255);
    struct stCase
    {
        const char* name;
        std::int32_t mode;
        float brightness;
        bool colours;
        tVector3f normal;
        std::uint32_t previous;
        std::uint32_t expected;
    };
    // Stands for whatever colour the record held before. Its alpha of 77 differs from the 255 used
    // elsewhere, so an expected 77 shows that the old alpha was kept.
    const std::uint32_t previous = cVectorPointCloud::PackColour(9, 9, 9, 77);
    // Brightness scales the scan colour per channel and clamps: 100, 200, 50 doubled gives 200,
    // 255, 100. At exactly 1 the colour is taken whole, alpha included. In normal mode 128 stands
    // for zero; z = 1 adds 82, while (1, 1, 0) adds 41 to each of two channels. A zero normal,
    // missing scan colours or the unlisted mode 7 fall back to the front colour.
    const stCase cases[] = {
        {"scan, brightness 2", 1, 2.0f, true, {0, 0, 1}, previous, cVectorPointCloud::PackColour(200, 255, 100, 77)},
        {"scan, brightness 1", 1, 1.0f, true, {0, 0, 1}, previous, scan},
        {"scan, brightness 0", 1, 0.0f, true, {0, 0, 1}, previous, cVectorPointCloud::PackColour(0, 0, 0, 77)},
        {"normal z", 2, 1.0f, true, {0, 0, 1}, previous, cVectorPointCloud::PackColour(128, 128, 210, 77)},
        {"normal xy", 2, 1.0f, false, {1, 1, 0}, previous, cVectorPointCloud::PackColour(169, 169, 128, 77)},
        {"normal zero", 2, 1.0f, false, {0, 0, 0}, previous, front},
        {"keep", 3, 1.0f, true, {0, 0, 1}, previous, previous},
        // A deviation map written into the records of a cloud without scan colours stays too.
        {"keep without scan colours", 3, 1.0f, false, {0, 0, 1}, previous, previous},
        {"scan without scan colours", 1, 1.0f, false, {0, 0, 1}, previous, front},
        {"front", 7, 1.0f, true, {0, 0, 1}, previous, front},
    };
    for (const stCase& c : cases)
    {
        cVectorPointCloud cloud;
        cloud.AddPoint(tVector3f(0, 0, 0), c.normal, 100, 200, 50, 255);
        cloud.AddPoint(tVector3f(1, 0, 0), c.normal, 100, 200, 50, 255);
        cloud.m_bHasColours = c.colours;
        if (!c.colours)
            cloud.m_Colours.clear();
        cloud.m_fBrightness = c.brightness;
        // Overwrites the record colours after the points were added, so an expected scan colour
        // has to come from m_Colours and not from the record.
        for (tVertex<float>& v : cloud.m_Points)
            cVectorPointCloud::SetRecordColour(v, c.previous);
        // The second point is selected and hidden: the selection colour overrides the mode, even
        // the one that keeps existing colours.
        cloud.m_Points[1].Select();
        cloud.m_Points[1].SetVisible(false);
        cloud.UpdateColours(front, selection, c.mode);
        EXPECT_EQ(Colour(cloud.m_Points[0]), c.expected) << c.name;
        EXPECT_EQ(Colour(cloud.m_Points[1]), selection) << c.name << ": selected, even hidden";
    }
}

TEST(VectorPointCloud, BuffersHoldAllRecordsAndTheVisibleIndices)
{
    cRecordingUploader uploader;
    cUploaderScope scope(&uploader);
    // Declared after the scope, so it is destroyed first, while the uploader still exists.
    cVectorPointCloud cloud;
    for (int i = 0; i < 5; ++i)
        cloud.AddPoint(float(i), 0, 0);
    cloud.m_Points[1].SetVisible(false);
    cloud.m_Points[3].SetInvalid(true);
    ASSERT_TRUE(cloud.EnsureGLBuffers(false));
    const auto& vertex = uploader.buffers.at(cloud.m_uiVertexBuffer);
    // Hidden and deleted records are uploaded as well, which keeps record i at vertex i. The index
    // buffer alone decides what is drawn, so it can use point indices directly.
    ASSERT_EQ(vertex.bytes.size(), 5 * 48u);
    EXPECT_EQ(std::memcmp(vertex.bytes.data(), cloud.m_Points.data(), 5 * 48), 0);
    const auto& index = uploader.buffers.at(cloud.m_uiIndexBuffer);
    EXPECT_TRUE(index.elements);
    std::vector<std::uint32_t> indices(index.bytes.size() / 4);
    std::memcpy(indices.data(), index.bytes.data(), index.bytes.size());
    EXPECT_EQ(indices, (std::vector<std::uint32_t>{0, 2, 4}));
    EXPECT_EQ(cloud.m_nIndexCount, 3u);

    // Same sizes: refilled in place, same names.
    const std::uint32_t names[2] = {cloud.m_uiVertexBuffer, cloud.m_uiIndexBuffer};
    const int creates = uploader.creates;
    cloud.m_Points[0].x = 42;
    // The record was edited directly and the buffers still count as valid, so the refresh has to
    // be forced.
    ASSERT_TRUE(cloud.EnsureGLBuffers(true));
    EXPECT_EQ(uploader.creates, creates);
    EXPECT_EQ(cloud.m_uiVertexBuffer, names[0]);
    EXPECT_EQ(cloud.m_uiIndexBuffer, names[1]);

    for (tVertex<float>& v : cloud.m_Points)
        v.SetVisible(false);
    ASSERT_TRUE(cloud.EnsureGLBuffers(true));
    EXPECT_EQ(cloud.m_nIndexCount, 0u) << "all records uploaded, nothing indexed";
    EXPECT_EQ(uploader.buffers.at(cloud.m_uiVertexBuffer).bytes.size(), 5 * 48u);

    cloud.ReleaseGLBuffers();
    EXPECT_TRUE(uploader.buffers.empty());
    EXPECT_EQ(cloud.m_uiVertexBuffer, 0u);
}

TEST(VectorPointCloud, AFailedUploadIsRetriedOnlyWhenForced)
{
    cRecordingUploader uploader;
    cUploaderScope scope(&uploader);
    cVectorPointCloud cloud;
    cloud.AddPoint(1, 2, 3);
    uploader.failCreatesAfter = 1; // the vertex buffer succeeds, the index buffer does not
    EXPECT_FALSE(cloud.EnsureGLBuffers(false));
    EXPECT_TRUE(uploader.buffers.empty()) << "no vertex buffer kept without its index buffer";
    // The flag is set even after a failure. An unforced call therefore returns false without
    // trying to create buffers again, which the unchanged count below confirms.
    EXPECT_EQ(cloud.m_bBuffersValid, 1);
    const int creates = uploader.creates;
    EXPECT_FALSE(cloud.EnsureGLBuffers(false));
    EXPECT_EQ(uploader.creates, creates);
    uploader.failCreatesAfter = -1;
    EXPECT_TRUE(cloud.EnsureGLBuffers(true));

    // Replaces the recording uploader with none for the rest of the test.
    cUploaderScope none(nullptr);
    cVectorPointCloud orphan;
    orphan.AddPoint(0, 0, 0);
    EXPECT_FALSE(orphan.EnsureGLBuffers(true)) << "without a renderer nothing can be uploaded";
}
