/*
 * Keeps a point cloud, its search tree, its cached statistics and its display colours in step.
 * Selection changes and other edits mark the statistics stale; the next UpdateStatistics recounts
 * the points in parallel ranges, recolours them through UpdateDisplayColours and fires the state
 * event. Load, RebuildPointTree and RemoveDeletedPoints first raise the stop request and wait for
 * the tree, because a running build uses the points and nodes they are about to change. A tree
 * that was cleared stays empty until RebuildPointTree runs, so operations that work on the tree
 * need that call first.
 */
#include "scene/cvectorpointcloudobject.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "appkernel/core/pointcloud/pointcloudprocessing.h"
#include "appkernel/core/system/splitrangebyprocessors.h"
#include "appkernel/core/system/zyldorassert.h"

namespace
{

// Truncates and does not round: 0.5 gives 127.5 and so 127. Values above 1 stop at 255; negative
// ones and NaN fail the test c > 0 and give 0, which keeps the cast to a byte in range.
std::uint8_t ColourByte(float channel)
{
    const float c = std::min(channel, 1.0f) * 255.0f;
    return c > 0.0f ? static_cast<std::uint8_t>(c) : 0;
}

std::uint32_t FrontColour(const ColorRGBA& c)
{
    return cVectorPointCloud::PackColour(ColourByte(c.r), ColourByte(c.g), ColourByte(c.b), 255);
}

// The selection shows brighter than its colour.
std::uint32_t SelectionColour(const ColorRGBA& c)
{
    // A channel of 0.5 becomes 0.9 and so byte 229; from about 0.56 upwards ColourByte holds it at
    // 255.
    return cVectorPointCloud::PackColour(ColourByte(c.r * 1.8f), ColourByte(c.g * 1.8f), ColourByte(c.b * 1.8f), 255);
}

// Gives the tree back (ready, no stop request) however the rebuild ends.
class cTreeReadyGuard
{
public:
    // Taking the tree also sets the stop request back to 0. RebuildPointTree raised it to end an
    // earlier build, and its own Build is handed the same flag, so a request left at 1 would be
    // aimed at the new build.
    explicit cTreeReadyGuard(cVectorPointCloudObject& object) : m_Object(object) { m_Object.SetTreeState(false); }
    ~cTreeReadyGuard() { m_Object.SetTreeState(true); }
    // A copy would give the tree back when it is destroyed, even with the build still running
    // under the first guard.
    cTreeReadyGuard(const cTreeReadyGuard&) = delete;
    cTreeReadyGuard& operator=(const cTreeReadyGuard&) = delete;

private:
    cVectorPointCloudObject& m_Object;
};

// Work record of one parallel range. The loop counts in here and not in the object, so the workers
// share no counter and need no lock.
struct stStatisticsRange
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::uint32_t visible = 0;
    std::uint8_t hidden = 0;
    std::uint8_t selected = 0;
};

} // namespace

double GetUnitScale(int unit)
{
    switch (unit)
    {
    case 0:
        return 0.001;
    case 2:
        return 0.0254;
    default:
        return 1.0;
    }
}

// A chunk count of 0 is raised to 1, so the parallel loops are split into at least one range.
cVectorPointCloudObject::cVectorPointCloudObject(std::uint32_t chunkCount, std::uint64_t pointsBudget)
    : m_Tree(static_cast<IBase*>(this), pointsBudget), m_uiChunkCount(std::max(chunkCount, 1u))
{
    SetData(new cVectorPointCloud());
    cDrawOptions& options = *GetDrawOptions();
    options.SetGeometryColors();
    options.SetFlags(cDrawOptions::FlagBackFaces, true);
    options.SetDrawMode(cDrawOptions::StyleFlat);
}

cVectorPointCloudObject::~cVectorPointCloudObject()
{
    RequestStop();
    WaitForTree();
}

void cVectorPointCloudObject::WaitForTree() const
{
    // Returns at once when no rebuild holds the tree. It must not be called by the thread that
    // holds the cTreeReadyGuard: nothing would set the flag and the loop would not end.
    while (m_TreeReady.load() == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void* cVectorPointCloudObject::Query(const GUID& id)
{
    // The result is an untyped pointer to this very class, so the caller must cast it back to
    // cVectorPointCloudObject.
    if (GuidEquals(id, ClassId))
        return this;
    return tSceneObject<cVectorPointCloud>::Query(id);
}

const void* cVectorPointCloudObject::Query(const GUID& id) const
{
    return const_cast<cVectorPointCloudObject*>(this)->Query(id);
}

bool cVectorPointCloudObject::SaveTxt(ITxtStream* stream)
{
    return WriteSceneObjectText(stream, ClassId, GetTitle(), *GetGroupGUID());
}

bool cVectorPointCloudObject::LoadTxt(ITxtStream* stream)
{
    ReadSceneObjectText(stream, *this);
    return false;
}

bool cVectorPointCloudObject::Save(IBinStream* stream, std::uint32_t word1, std::uint32_t word2)
{
    if (HasData())
        tSceneObject<cVectorPointCloud>::Save(stream, word1, word2);
    return false;
}

bool cVectorPointCloudObject::Load(IBinStream* stream, std::uint32_t, std::uint32_t)
{
    if (!HasData())
        return false;
    if (ReadRecord(stream))
    {
        // The tree would point at records that are gone.
        RequestStop();
        WaitForTree();
        m_Tree.Clear();
        // The tree is already ready after the wait; this call takes back the stop request raised
        // above.
        SetTreeState(true);
        GetCloud()->Clear();
        InvalidateStatistics();
    }
    return false;
}

void cVectorPointCloudObject::SelectAll()
{
    if (cVectorPointCloud* cloud = GetCloud())
        cloud->SelectAllPoints();
    // The recount and the new colours are put off until the next UpdateStatistics.
    InvalidateStatistics();
    Select();
}

void cVectorPointCloudObject::DeselectAll()
{
    // The selected flag must be fresh here: a stale 0 would leave selected points uncleared.
    if (!m_bStatisticsValid)
        UpdateStatistics(false);
    if (m_bSelectedPresent)
    {
        if (cVectorPointCloud* cloud = GetCloud())
            cloud->DeselectAllPoints();
        InvalidateStatistics();
    }
    Deselect();
}

const tAlignedBBox<float>* cVectorPointCloudObject::GetBoundingBox()
{
    cVectorPointCloud* cloud = GetCloud();
    // The pointer leads into the payload, so it is good only as long as that cloud exists.
    return cloud ? &cloud->GetCachedBox() : nullptr;
}

void cVectorPointCloudObject::UpdateStatistics(bool force)
{
    if (m_bStatisticsValid && !force)
        return;
    // The nodes are touched only while no rebuild owns them; otherwise the marking is skipped, not
    // waited for.
    if (IsTreeReady())
        if (stPointBucketOcTreeNode* root = m_Tree.GetOctree().GetRoot())
            tPointCloudOcTree::MarkSubtree(root);
    const cVectorPointCloud* cloud = GetCloud();
    // Without a payload the count is 0, so the loop has no index to visit and cloud is not
    // dereferenced.
    const std::uint32_t n = cloud ? cloud->GetCount() : 0;
    std::vector<stStatisticsRange> ranges = SplitRangeByProcessors<stStatisticsRange>(n, m_uiChunkCount);
    ParallelForEachRange(ranges, [&](stStatisticsRange& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            const tVertex<float>& v = cloud->m_Points[i];
            // A point that is both hidden and selected counts as hidden only, so the selected flag
            // speaks for visible points alone.
            if (!v.IsVisible())
                range.hidden = 1;
            else
            {
                ++range.visible;
                if (v.IsSelected())
                    range.selected = 1;
            }
        }
    });
    // The totals are merged on the calling thread after the parallel loop: ranges with 3 and 5
    // visible points give 8, and one range with a selected point is enough to set the flag.
    m_uiVisibleCount = 0;
    m_bHiddenPresent = 0;
    m_bSelectedPresent = 0;
    for (const stStatisticsRange& range : ranges)
    {
        m_uiVisibleCount += range.visible;
        m_bHiddenPresent |= range.hidden;
        m_bSelectedPresent |= range.selected;
    }
    UpdateDisplayColours();
    FireEvent(EventStateChanged);
    m_bStatisticsValid = 1;
}

// Answers whether a visible point is selected. Unlike HasSelectedPoints it recounts stale
// statistics first, so a call can recolour the cloud and fire the state event.
bool cVectorPointCloudObject::GetStatisticsFlag()
{
    if (!m_bStatisticsValid)
        UpdateStatistics(false);
    return m_bSelectedPresent != 0;
}

void cVectorPointCloudObject::UpdateDisplayColours()
{
    const cDrawOptions* options = GetDrawOptions();
    const std::uint32_t front = FrontColour(*options->GetFrontColor());
    const std::uint32_t selection = SelectionColour(*options->GetSelectionColor());
    // Brightness 50 gives factor 1 and 25 gives 0.5; above neutral the factor is doubled, so 75
    // gives 1.5 and then 3.
    float factor = float(m_iBrightness - NeutralBrightness) / float(NeutralBrightness) + 1.0f;
    if (factor > 1.0f)
        factor *= 2.0f;
    m_Tree.InvalidateBuffers();
    if (cVectorPointCloud* cloud = GetCloud())
    {
        cloud->m_fBrightness = factor;
        cloud->UpdateColours(front, selection, m_iColourMode);
        cloud->InvalidateGLBuffers();
    }
}

bool cVectorPointCloudObject::TryFullDraw()
{
    m_uiAdaptiveDraw = 1;
    if (cVectorPointCloud* cloud = GetCloud())
        if (cloud->EnsureGLBuffers(true))
            m_uiAdaptiveDraw = 0;
    return m_uiAdaptiveDraw == 0;
}

void cVectorPointCloudObject::UseAdaptiveDraw()
{
    m_uiAdaptiveDraw = 1;
    InvalidateStatistics();
    if (cVectorPointCloud* cloud = GetCloud())
        cloud->ReleaseGLBuffers();
}

void cVectorPointCloudObject::SetSelectionColour(tVertex<float>& record)
{
    cVectorPointCloud::SetRecordColour(record, SelectionColour(*GetDrawOptions()->GetSelectionColor()));
    m_Tree.InvalidateBuffers();
}

void cVectorPointCloudObject::UseCloudColours()
{
    const cVectorPointCloud* cloud = GetCloud();
    GetDrawOptions()->SetVertexColors(cloud && cloud->m_bHasColours != 0);
}

void cVectorPointCloudObject::RebuildPointTree()
{
    RequestStop();
    WaitForTree();
    // Taken only after the wait, so that two builds do not own the tree together; the destructor
    // gives it back even when Build throws.
    cTreeReadyGuard guard(*this);
    if (cVectorPointCloud* cloud = GetCloud())
        m_Tree.Build(*cloud, &m_StopRequest);
    else
        m_Tree.Clear();
}

tVector3f cVectorPointCloudObject::PickPoint(const tMatrix34d* view, const float* offset, float halfWidth,
                                             float halfHeight)
{
    const cVectorPointCloud* cloud = GetCloud();
    if (!cloud || !view || !offset)
        return tVector3f(FLT_MAX, FLT_MAX, FLT_MAX);
    const tMatrix34d& M = *view;
    const tMatrix34d& placement = cloud->m_matPlacement;
    const tVector3f o(offset[0], offset[1], offset[2]);
    std::vector<stRangeBox> ranges = SplitRangeByProcessors<stRangeBox>(cloud->GetCount(), m_uiChunkCount);
    ParallelForEachRange(ranges, [&](stRangeBox& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            const tVertex<float>& p = cloud->m_Points[i];
            if (!p.IsVisible())
                continue;
            // The placement takes the stored point into the scene, the offset is taken off, and
            // the view then maps it into the window's frame. Only x and y are tested, so points at
            // every depth count.
            const tVector3f world = placement.TransformPoint(p.GetPosition());
            const tVector3f q = world.Subtract(o);
            const tVector3f r = M.TransformPoint(q);
            if (-double(halfWidth) <= r.x && r.x <= double(halfWidth) && -double(halfHeight) <= r.y &&
                r.y <= double(halfHeight))
                range.box.AddPoint(r);
        }
    });
    tAlignedBBox<float> box;
    for (const stRangeBox& range : ranges)
        box.AddBox(range.box);
    if (!box.IsValid())
        return tVector3f(FLT_MAX, 0.0f, 0.0f);
    // This is the middle of the box and not the mean of the points, so a dense patch does not pull
    // it. With identity matrices, offset (10, 0, 0) and half sizes 1, the points (10.5, 0, 2) and
    // (9.5, 0, 4) become (0.5, 0, 2) and (-0.5, 0, 4); the centre is (0, 0, 3) and the answer (10,
    // 0, 3).
    const tVector3f c(double(box.min.x + box.max.x) * 0.5, double(box.min.y + box.max.y) * 0.5,
                      double(box.min.z + box.max.z) * 0.5);
    const tVector3d local = M.TransformPointInverse(tVector3d(c));
    return tVector3f(local.x + o.x, local.y + o.y, local.z + o.z);
}

void cVectorPointCloudObject::SectionByPlane(const tMatrix34d& frame, tFramePolylineCollection& collection,
                                             float captureDistance)
{
    ZYLDOR_ASSERT(IsTreeReady());
    if (const cVectorPointCloud* cloud = GetCloud())
        SectionPointCloudByPlane(*cloud, m_Tree, frame, collection, captureDistance);
}

void cVectorPointCloudObject::EstimateNormals(IProcProgress* progress)
{
    WaitForTree();
    if (cVectorPointCloud* cloud = GetCloud())
        pointcloudprocessing::EstimateNormals(*cloud, m_Tree, progress);
}

double cVectorPointCloudObject::ComputeAverageSpacing()
{
    WaitForTree();
    // Works from the tree alone, so the tree must have been rebuilt since the points last changed.
    return pointcloudprocessing::ComputeAverageSpacing(m_Tree);
}

std::uint32_t cVectorPointCloudObject::SegmentByDistance(float radius, std::vector<std::uint32_t>& runCounts,
                                                         std::vector<tAlignedBBox<float>>& runBoxes, bool& cancelled,
                                                         IProcProgress* progress)
{
    WaitForTree();
    return pointcloudprocessing::SegmentByDistance(m_Tree, radius, runCounts, runBoxes, cancelled, progress);
}

void cVectorPointCloudObject::MarkSegments(const std::set<std::uint32_t>& labels)
{
    cVectorPointCloud* cloud = GetCloud();
    if (!cloud)
        return;
    pointcloudprocessing::MarkSegments(*cloud, m_Tree, labels);
    UpdateDisplayColours();
}

void cVectorPointCloudObject::RemoveDeletedPoints()
{
    RequestStop();
    WaitForTree();
    cVectorPointCloud* cloud = GetCloud();
    if (!cloud)
        return;
    // Compacting moves records within the array, so it has to come after the wait above.
    cloud->RemoveDeleted();
    m_Tree.Clear();
    cloud->InvalidateBoundingBox();
    InvalidateStatistics();
    UpdateDisplayColours();
}

void cVectorPointCloudObject::ClipToBox(const tAlignedBBox<float>& box)
{
    if (cVectorPointCloud* cloud = GetCloud())
        pointcloudprocessing::ClipToBox(*cloud, box);
}

cVectorPointCloudObject* cVectorPointCloudObject::CopyVisiblePoints()
{
    auto* copy = new cVectorPointCloudObject(m_uiChunkCount, m_Tree.GetChunkSize());
    *copy->GetDrawOptions() = *GetDrawOptions();
    copy->m_iBrightness = m_iBrightness;
    copy->m_iColourMode = m_iColourMode;
    if (const cVectorPointCloud* cloud = GetCloud())
        pointcloudprocessing::CopyVisiblePoints(*cloud, *copy->GetCloud());
    // Comes after the points are copied, because the full buffer is made from them; if it cannot
    // be made, the copy stays adaptive.
    copy->TryFullDraw();
    return copy;
}
