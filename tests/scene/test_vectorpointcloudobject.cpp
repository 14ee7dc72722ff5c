// The point-cloud scene object: statistics, display colours, the tree protocol, picking,
// sections and processing through the object, persistence of the record.
#include <gtest/gtest.h>

#include <cfloat>
#include <memory>
#include <thread>

#include "scene/cvectorpointcloudobject.h"
#include "tests/appkernel_core/pointcloudbuilders.h"
#include "tests/scene/testobjects.h"
#include "tests/scene/teststreams.h"

namespace
{

class VectorPointCloudObjectTest : public ::testing::Test
{
protected:
    void SetUp() override { m_Object.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&m_State); }
    cVectorPointCloud& Cloud() { return *m_Object.GetCloud(); }
    // Fills a grid of spacing 1 with 100 points per z layer: i = 237 lies at (7, 3, 2). The
    // integer divisions come before the conversion to float, which keeps the coordinates whole.
    // Each call starts again at i = 0, so a second call puts points on top of earlier ones.
    void AddPoints(int n)
    {
        for (int i = 0; i < n; ++i)
            Cloud().AddPoint(float(i % 10), float(i / 10 % 10), float(i / 100));
    }

    cVectorPointCloudObject m_Object{4, 10000000};
    cObjectEventCounter m_State;
};

} // namespace

TEST_F(VectorPointCloudObjectTest, StartsWithItsDrawOptionsAndAnswersQueries)
{
    const cDrawOptions& options = *m_Object.GetDrawOptions();
    EXPECT_FLOAT_EQ(options.GetFrontColor()->r, 121 / 255.0f);
    EXPECT_FLOAT_EQ(options.GetBackColor()->g, 128 / 255.0f);
    EXPECT_EQ(options.GetDrawMode(), cDrawOptions::StyleFlat);
    EXPECT_TRUE(options.GetFlags() & cDrawOptions::FlagBackFaces);
    EXPECT_TRUE(m_Object.IsVisible());
    EXPECT_TRUE(m_Object.IsTreeReady());
    EXPECT_FALSE(m_Object.IsStopRequested());
    EXPECT_EQ(m_Object.GetBrightness(), 50);
    EXPECT_EQ(m_Object.GetColourMode(), 1);
    EXPECT_TRUE(m_Object.IsAdaptiveDrawing());
    EXPECT_TRUE(GuidEquals(m_Object.GetTypeGUID(), cVectorPointCloudObject::ClassId));

    IBase* base = &m_Object;
    EXPECT_EQ(QueryAs<cVectorPointCloudObject>(base), &m_Object);
    EXPECT_EQ(QueryAs<cVectorPointCloud>(base), m_Object.GetCloud());
    // The payload, asked for its owner's identifier, answers through the owner.
    IBase* payload = m_Object.GetCloud();
    EXPECT_EQ(QueryAs<cVectorPointCloudObject>(payload), &m_Object);
    // SetData hands back the previous payload, which the caller then owns. While detached, neither
    // side finds the other through a query. It is put back below because Cloud() dereferences the
    // payload.
    cVectorPointCloud* detached = m_Object.SetData(nullptr);
    EXPECT_EQ(QueryAs<cVectorPointCloudObject>(static_cast<IBase*>(detached)), nullptr);
    EXPECT_EQ(QueryAs<cVectorPointCloud>(base), nullptr);
    m_Object.SetData(detached);

    // The object's transform moves the placement only; the tree asks the object for its count.
    Cloud().AddPoint(1, 2, 3);
    tMatrix34d shift;
    shift.SetTranslation(10, 0, 0);
    m_Object.Transform(&shift);
    EXPECT_EQ(Cloud().m_matPlacement, shift);
    EXPECT_EQ(Cloud().m_Points[0].x, 1.0f);
    EXPECT_EQ(m_Object.GetBoundingBox()->min.x, 11.0f);
    EXPECT_EQ(m_Object.GetTree().GetDisplayLevel(0), 9);
    EXPECT_EQ(m_Object.GetTree().GetDisplayLevel(1), cPointCloudTree::NoDisplayLevel);

    EXPECT_EQ(GetUnitScale(0), 0.001);
    EXPECT_EQ(GetUnitScale(1), 1.0);
    EXPECT_EQ(GetUnitScale(2), 0.0254);
    EXPECT_EQ(GetUnitScale(9), 1.0);
}

TEST_F(VectorPointCloudObjectTest, StatisticsAndSelection)
{
    AddPoints(10);
    for (tVertex<float>& v : Cloud().m_Points)
        v.SetVisible(false);
    m_Object.UpdateStatistics(false);
    EXPECT_EQ(m_Object.GetVisibleCount(), 0u);
    EXPECT_TRUE(m_Object.HasHiddenPoints());
    EXPECT_FALSE(m_Object.HasSelectedPoints());
    EXPECT_EQ(m_State.senders.size(), 1u);

    m_Object.SelectAll();
    EXPECT_TRUE(Cloud().m_Points[3].IsSelected()) << "hidden points are selected too";
    EXPECT_FALSE(m_Object.GetStatisticsFlag()) << "no visible point is selected";
    m_Object.DeselectAll();
    EXPECT_TRUE(Cloud().m_Points[3].IsSelected()) << "hidden selections are kept";
    EXPECT_FALSE(m_Object.IsSelected());

    // Point 4 was selected by SelectAll while hidden, so showing it yields a visible selected
    // point. The change is made directly on the record, hence the statistics are invalidated
    // before they are asked again.
    Cloud().m_Points[4].SetVisible(true);
    m_Object.InvalidateStatistics();
    EXPECT_TRUE(m_Object.GetStatisticsFlag());
    EXPECT_EQ(m_Object.GetVisibleCount(), 1u);
    // With a visible selection present, DeselectAll now clears the hidden points too; in the
    // earlier call, with none, it left them alone.
    m_Object.DeselectAll();
    EXPECT_FALSE(Cloud().m_Points[3].IsSelected());
    EXPECT_FALSE(m_Object.AreStatisticsValid());
}

TEST_F(VectorPointCloudObjectTest, BrightnessAndSelectionColours)
{
    // Up to 50 the factor is brightness / 50, above it brightness / 25: 49 gives 0.98, 51 gives 51
    // / 25 = 2.04. The step from 1.0 to 2.04 between 50 and 51 is expected.
    const std::pair<int, float> factors[] = {{50, 1.0f}, {51, 2.04f}, {49, 0.98f}, {0, 0.0f}, {75, 3.0f}, {100, 4.0f}};
    AddPoints(1);
    for (const auto& [brightness, factor] : factors)
    {
        m_Object.SetBrightness(brightness);
        m_Object.UpdateDisplayColours();
        EXPECT_FLOAT_EQ(Cloud().m_fBrightness, factor) << brightness;
    }
    ColorRGBA selection(0.6f, 0.5f, 0.0f, 1.0f);
    m_Object.GetDrawOptions()->SetSelectionColor(&selection);
    tVertex<float> record;
    m_Object.SetSelectionColour(record);
    // Half intensity is 127.5 of 255 and comes out as 229, about 1.8 times as bright. At that
    // ratio 0.6 would pass 255 and is held there, while a zero channel stays 0.
    EXPECT_EQ(record.red, 255);
    EXPECT_EQ(record.green, 229);
    EXPECT_EQ(record.blue, 0);
    EXPECT_EQ(record.alpha, 255);

    // Without scan colours the front colour shows, the selection brighter.
    Cloud().m_Points[0].Select();
    AddPoints(1);
    // The loop left the brightness at 100, yet the front colour is expected unscaled in the
    // records below: the factor is kept apart in m_fBrightness.
    m_Object.UpdateDisplayColours();
    EXPECT_EQ(cVectorPointCloud::GetRecordColour(Cloud().m_Points[0]), cVectorPointCloud::PackColour(255, 229, 0, 255));
    EXPECT_EQ(cVectorPointCloud::GetRecordColour(Cloud().m_Points[1]),
              cVectorPointCloud::PackColour(121, 122, 130, 255));
    EXPECT_EQ(Cloud().m_bBuffersValid, 0);
}

TEST_F(VectorPointCloudObjectTest, RebuildFollowsTheFlagProtocol)
{
    // An empty cloud gets no root, but the rebuild still gives the ready flag back; otherwise the
    // next rebuild would wait on it.
    m_Object.RebuildPointTree();
    EXPECT_EQ(m_Object.GetTree().GetOctree().GetRoot(), nullptr);
    EXPECT_TRUE(m_Object.IsTreeReady());
    EXPECT_FALSE(m_Object.IsStopRequested());

    AddPoints(5000);
    m_Object.GetTree().GetOctree().SetMaxDepth(cPointCloudTree::UnsetDepth);
    m_Object.RebuildPointTree();
    EXPECT_EQ(m_Object.GetTree().GetOctree().GetMaxDepth(), 10u);
    ASSERT_NE(m_Object.GetTree().GetOctree().GetRoot(), nullptr);
    const std::uint64_t capacity = m_Object.GetTree().GetOctree().GetPoolCapacity();
    m_Object.RebuildPointTree();
    EXPECT_EQ(m_Object.GetTree().GetOctree().GetPoolCapacity(), capacity);

    // A rebuild waits while another holder has the tree.
    m_Object.SetTreeState(false);
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(120));
        m_Object.SetTreeState(true);
    });
    m_Object.RebuildPointTree();
    holder.join();
    EXPECT_TRUE(m_Object.IsTreeReady());
    EXPECT_NE(m_Object.GetTree().GetOctree().GetRoot(), nullptr);
}

TEST_F(VectorPointCloudObjectTest, PicksTheCentreOfTheVisiblePointsInTheWindow)
{
    const float offset[3] = {0, 0, 0};
    tMatrix34d view;
    EXPECT_EQ(m_Object.PickPoint(&view, offset, 1, 1).x, FLT_MAX);
    Cloud().AddPoint(0, 0, 5);
    Cloud().AddPoint(1, 1, 7);
    Cloud().AddPoint(0.5f, 0.5f, 3);
    // If this hidden point counted, the box would span z from 3 to 7 and its centre would be 5
    // instead of 6.
    Cloud().m_Points[2].SetVisible(false);
    Cloud().AddPoint(50, 0, 0);
    view.SetTranslation(-0.5, -0.5, 0);
    const float shifted[3] = {1, 1, 0};
    // (0, 0, 5) becomes (-1.5, -1.5, 5) and (1, 1, 7) becomes (-0.5, -0.5, 7), both within 2 of
    // the origin; (50, 0, 0) lands at x = 48.5 and is left out. Going back, the centre's -1 gains
    // 0.5 from the view and 1 from the offset, which gives 0.5.
    const tVector3f hit = m_Object.PickPoint(&view, shifted, 2, 2);
    // In view: (0,0,5) and (1,1,7), less the offset and moved by the view; the centre of their box
    // (-1, -1, 6) is brought back and offset again.
    EXPECT_FLOAT_EQ(hit.x, 0.5f);
    EXPECT_FLOAT_EQ(hit.y, 0.5f);
    EXPECT_FLOAT_EQ(hit.z, 6.0f);
    // Without the offset the visible points lie at -0.5 and 0.5, outside 0.01. The hidden one
    // falls exactly on the origin and still does not count. A miss is marked by FLT_MAX in x
    // alone.
    const tVector3f miss = m_Object.PickPoint(&view, offset, 0.01f, 0.01f);
    EXPECT_EQ(miss, tVector3f(FLT_MAX, 0, 0));

    // The object gives up the cloud here, so the test has to delete it. With no cloud all three
    // coordinates are FLT_MAX.
    delete m_Object.SetData(nullptr);
    EXPECT_EQ(m_Object.PickPoint(&view, offset, 1, 1), tVector3f(FLT_MAX, FLT_MAX, FLT_MAX));
    EXPECT_EQ(m_Object.PickVertex(view, offset, 0, 0, 1, 1).x, FLT_MAX);
    EXPECT_EQ(m_Object.GetBoundingBox(), nullptr);
}

TEST_F(VectorPointCloudObjectTest, SectionsAndProcessingGoThroughTheTree)
{
    AddPoints(1000);
    m_Object.RebuildPointTree();
    Cloud().MarkAll();
    tMatrix34d frame; // the plane z = 0
    tFramePolylineCollection sections;
    m_Object.SectionByPlane(frame, sections, 0.5f);
    // Only the layer z = 0 is near enough to the plane, the next being at z = 1, and it has 10 x
    // 10 points.
    ASSERT_EQ(sections.GetSize(), 1u);
    EXPECT_EQ(sections[0].GetCount(), 100u);

    EXPECT_NEAR(m_Object.ComputeAverageSpacing(), 1.0, 1e-6);
    std::vector<std::uint32_t> counts;
    std::vector<tAlignedBBox<float>> boxes;
    bool cancelled = false;
    EXPECT_EQ(m_Object.SegmentByDistance(1.5f, counts, boxes, cancelled, nullptr), 1u);

    // Points 10 and 20 lie at (0, 1, 0) and (0, 2, 0), in the cut layer, so the section drops from
    // 100 to 98 once they are removed.
    Cloud().m_Points[10].SetInvalid(true);
    Cloud().m_Points[20].SetInvalid(true);
    m_Object.RemoveDeletedPoints();
    EXPECT_EQ(Cloud().GetCount(), 998u);
    EXPECT_EQ(m_Object.GetTree().GetOctree().GetRoot(), nullptr) << "no tree into the compacted points";
    sections.Clear();
    m_Object.SectionByPlane(frame, sections, 0.5f);
    // Without a tree the section still adds an entry, but an empty one; RebuildPointTree has to
    // follow a removal before sections find points again.
    EXPECT_EQ(sections[0].GetCount(), 0u);
    m_Object.RebuildPointTree();
    sections.Clear();
    m_Object.SectionByPlane(frame, sections, 0.5f);
    EXPECT_EQ(sections[0].GetCount(), 98u);

    // x from 0 to 4 keeps 5 x 10 x 10 = 500 points; both removed ones had x = 0, which leaves 498.
    m_Object.ClipToBox(tAlignedBBox<float>(tVector3f(0, 0, 0), tVector3f(4.5f, 9, 9)));
    std::unique_ptr<cVectorPointCloudObject> copy(m_Object.CopyVisiblePoints());
    EXPECT_EQ(copy->GetCloud()->GetCount(), 498u) << "x up to 4, less the two removed points";
    EXPECT_EQ(copy->GetChunkCount(), 4u);
    EXPECT_FALSE(GuidEquals(*copy->GetGUID(), *m_Object.GetGUID()));
}

TEST_F(VectorPointCloudObjectTest, RecordPersistenceEmptiesTheCloud)
{
    AddPoints(20);
    m_Object.RebuildPointTree();
    m_Object.SetTitle(L"scan");
    cMemoryBinStream stream;
    // False does not mean that nothing was written: the record takes 504 bytes, and title and GUID
    // come back from it.
    EXPECT_FALSE(m_Object.Save(&stream, 0, 0));
    EXPECT_EQ(stream.m_Bytes.size(), 504u);
    stream.Rewind();
    cVectorPointCloudObject loaded(2, 1000);
    // The target starts with a point and a tree, so that the checks below show Load dropping both.
    loaded.GetCloud()->AddPoint(1, 2, 3);
    loaded.RebuildPointTree();
    EXPECT_FALSE(loaded.Load(&stream, 0, 0));
    EXPECT_EQ(std::wstring(loaded.GetTitle()), L"scan");
    EXPECT_TRUE(GuidEquals(*loaded.GetGUID(), *m_Object.GetGUID()));
    EXPECT_EQ(loaded.GetCloud()->GetCount(), 0u);
    EXPECT_EQ(loaded.GetTree().GetOctree().GetRoot(), nullptr);

    cMapTxtStream text;
    EXPECT_TRUE(m_Object.SaveTxt(&text));
    cVectorPointCloudObject fromText(2, 1000);
    EXPECT_FALSE(fromText.LoadTxt(&text));
    EXPECT_EQ(std::wstring(fromText.GetTitle()), L"scan");
}

// Full drawing is taken only when the vertex buffer is made; adaptive drawing frees the buffers.
TEST_F(VectorPointCloudObjectTest, FullDrawNeedsItsBufferAndAdaptiveDrawFreesIt)
{
    AddPoints(300);
    cRecordingUploader uploader;
    const cUploaderScope scope(&uploader);
    EXPECT_TRUE(m_Object.TryFullDraw());
    EXPECT_FALSE(m_Object.IsAdaptiveDrawing());
    EXPECT_NE(Cloud().m_uiVertexBuffer, 0u);

    m_Object.UpdateStatistics(true);
    m_Object.UseAdaptiveDraw();
    EXPECT_TRUE(m_Object.IsAdaptiveDrawing());
    EXPECT_FALSE(m_Object.AreStatisticsValid());
    EXPECT_EQ(Cloud().m_uiVertexBuffer, 0u);
    EXPECT_EQ(Cloud().m_uiIndexBuffer, 0u);
    EXPECT_TRUE(uploader.buffers.empty());

    // The limit is set to the number of creates already made, so the next one fails and the object
    // must stay in adaptive mode.
    uploader.failCreatesAfter = uploader.creates;
    EXPECT_FALSE(m_Object.TryFullDraw());
    EXPECT_TRUE(m_Object.IsAdaptiveDrawing());
}
