// The Edit Scan Data page on a point cloud: the point size read from its slider, adaptive drawing
// and its refusal when the full buffer cannot be made, the callbacks that leave the host to act,
// and a new cloud from one tree level.
#include "tests/zdforsw/editscanpagetest.h"

#include <algorithm>

#include "platform/mfc/messagebox.h"
#include "tests/appkernel_core/pointcloudbuilders.h"
#include "tests/support/testdata.h"

namespace
{
constexpr const wchar_t* kTooBig =
    L"This point cloud cannot be rendered without Addaptive Draw option.\nThe file is too big";

class EditScanPageCloud : public EditScanPage
{
protected:
    cVectorPointCloudObject* OpenOnCloud(std::uint32_t n, bool colours)
    {
        auto* cloud = new cVectorPointCloudObject(ProcessorCount, kTestPointsBudget);
        FillRoomScan(*cloud->GetCloud(), n, 11, colours);
        cloud->RebuildPointTree();
        Register(cloud, L"Cloud", true);
        m_Document->SetSceneObjectFeature(cloud, m_Features[L"Cloud"]);
        Open(cloud);
        return cloud;
    }
    std::size_t PromptsWith(const std::wstring& text) const
    {
        const std::vector<stPrompt> shown = m_Answers.Shown();
        return static_cast<std::size_t>(
            std::count_if(shown.begin(), shown.end(), [&](const stPrompt& p) { return p.text == text; }));
    }
    std::vector<cVectorPointCloudObject*> Clouds() const
    {
        std::vector<cVectorPointCloudObject*> out;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* cloud = dynamic_cast<cVectorPointCloudObject*>(object))
                out.push_back(cloud);
        return out;
    }
};

TEST_F(EditScanPageCloud, PointSizeComesFromTheSliderWhileDraggingAndOnRelease)
{
    cVectorPointCloudObject* cloud = OpenOnCloud(500, false);
    Control(tPage::kSliderPointSize)->SetSliderPosition(7);
    // The callbacks' own values are not what the slider shows.
    EXPECT_EQ(m_Page->OnSliderPositionChanged(tPage::kSliderPointSize, 2.0), E_NOTIMPL);
    EXPECT_EQ(cloud->GetDrawOptions()->GetPointSize(), 7.0f);
    cloud->GetDrawOptions()->SetPointSize(1.0f);
    EXPECT_EQ(m_Page->OnSliderTrackingCompleted(tPage::kSliderPointSize, 3.0), E_NOTIMPL);
    EXPECT_EQ(cloud->GetDrawOptions()->GetPointSize(), 7.0f);
}

TEST_F(EditScanPageCloud, ClearingAdaptiveDrawDrawsInFullOnlyWhenTheBufferCanBeMade)
{
    cVectorPointCloudObject* cloud = OpenOnCloud(2000, false);
    // After the page's views, which install the renderer's own.
    cRecordingUploader uploader;
    const cUploaderScope scope(&uploader);
    Set(tPage::kCheckAdaptiveDraw, L"on");
    EXPECT_TRUE(cloud->IsAdaptiveDrawing());
    EXPECT_EQ(cloud->GetCloud()->m_uiVertexBuffer, 0u);

    Set(tPage::kCheckAdaptiveDraw, L"off");
    EXPECT_FALSE(cloud->IsAdaptiveDrawing());
    EXPECT_NE(cloud->GetCloud()->m_uiVertexBuffer, 0u);
    EXPECT_EQ(PromptsWith(kTooBig), 0u);

    Set(tPage::kCheckAdaptiveDraw, L"on");
    EXPECT_TRUE(cloud->IsAdaptiveDrawing());
    EXPECT_EQ(cloud->GetCloud()->m_uiVertexBuffer, 0u) << "the full buffers are freed";

    uploader.failCreatesAfter = 0;
    Answer(IDOK);
    Set(tPage::kCheckAdaptiveDraw, L"off");
    EXPECT_EQ(PromptsWith(kTooBig), 1u);
    EXPECT_TRUE(cloud->IsAdaptiveDrawing());
    EXPECT_TRUE(Control(tPage::kCheckAdaptiveDraw)->IsChecked());
}

TEST_F(EditScanPageCloud, OnlyHandledPopupItemsAreClaimedAndBoxesLeaveTheHostToAct)
{
    OpenOnCloud(100, false);
    EXPECT_EQ(m_Page->OnPopupMenuItem(4999), E_NOTIMPL);
    EXPECT_EQ(m_Page->OnPopupMenuItem(5001), S_OK) << "the wand item of the selection tools";
    EXPECT_EQ(m_Page->OnTextboxChanged(4999, nullptr), E_NOTIMPL);
    EXPECT_EQ(m_Page->OnNumberboxChanged(4999, 1.0), E_NOTIMPL);
}

// The new cloud holds exactly what the level walk gives: level 0 the root's point alone, a
// middle level one point per cell; the source is hidden, keeps its hidden points hidden, and
// the copy claims colours only when the source has one per point.
struct stLevelCase
{
    long level;
    bool dropOneColour;
};

class EditScanPageLevels : public EditScanPageCloud, public testing::WithParamInterface<stLevelCase>
{
};

TEST_P(EditScanPageLevels, CreateFromResolutionMakesTheLevelsCloudAndHidesTheSource)
{
    const stLevelCase c = GetParam();
    cVectorPointCloudObject* source = OpenOnCloud(5000, true);
    cVectorPointCloud& points = *source->GetCloud();
    if (c.dropOneColour)
        points.m_Colours.pop_back();
    for (std::size_t i = 0; i < points.m_Points.size(); i += 2)
        points.m_Points[i].SetVisible(false);
    cVectorPointCloud expected;
    source->GetTree().CollectLevelPoints(static_cast<std::uint32_t>(c.level), expected);

    Set(tPage::kSliderTreeLevel, std::to_wstring(c.level).c_str());
    Press(tPage::kButtonCreateFromResolution);

    EXPECT_FALSE(m_Host->IsShown());
    const std::vector<cVectorPointCloudObject*> clouds = Clouds();
    ASSERT_EQ(clouds.size(), 2u);
    cVectorPointCloudObject* created = clouds.back();
    ASSERT_EQ(m_Page->GetPointCloudObject(), created);
    const cVectorPointCloud& copy = *created->GetCloud();
    ASSERT_EQ(copy.GetCount(), expected.GetCount());
    if (c.level == 0)
    {
        ASSERT_EQ(copy.GetCount(), 1u);
        const tVertex<float>& root = *source->GetTree().GetOctree().GetRoot()->representative;
        EXPECT_EQ(copy.m_Points[0].x, root.x);
        EXPECT_EQ(copy.m_Points[0].y, root.y);
        EXPECT_EQ(copy.m_Points[0].z, root.z);
    }
    EXPECT_TRUE(
        std::all_of(copy.m_Points.begin(), copy.m_Points.end(), [](const tVertex<float>& p) { return p.IsVisible(); }));
    for (std::size_t i = 0; i < points.m_Points.size(); i += 2)
        ASSERT_FALSE(points.m_Points[i].IsVisible()) << "source point " << i << " shown";
    EXPECT_EQ(copy.m_bHasColours != 0, !c.dropOneColour);
    EXPECT_EQ(copy.m_Colours.size(), c.dropOneColour ? 0u : copy.GetCount());
    EXPECT_FALSE(source->IsVisible());
    EXPECT_EQ(m_Part->Features().All().back()->Name().rfind(L"Point Cloud", 0), 0u);
}

// The bundled coloured cube of the end-to-end run: its level-2 walk, which that run's new cloud
// must hold, keeps 56 of its 7680 points.
TEST_F(EditScanPageCloud, TheBundledCubesLevelTwoWalkKeeps56Points)
{
    stAnswer metres;
    metres.button = IDOK;
    metres.controls = {{1020, L"1"}};
    m_Answers.Push(metres);
    ASSERT_TRUE(m_Document->ImportFile(testdata::File("e57/ColouredCubeFloat.e57").wstring(), false, false));
    const std::vector<cVectorPointCloudObject*> clouds = Clouds();
    ASSERT_EQ(clouds.size(), 1u);
    ASSERT_EQ(clouds[0]->GetCloud()->GetCount(), 7680u);
    cVectorPointCloud walked;
    clouds[0]->GetTree().CollectLevelPoints(2, walked);
    EXPECT_EQ(walked.GetCount(), 56u);
}

INSTANTIATE_TEST_SUITE_P(Levels, EditScanPageLevels,
                         testing::Values(stLevelCase{0, false}, stLevelCase{3, false}, stLevelCase{3, true}),
                         [](const testing::TestParamInfo<stLevelCase>& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.dropOneColour ? "WithAColourMissing" : "");
                         });

} // namespace
