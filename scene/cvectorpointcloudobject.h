#pragma once
// The scene object of an unstructured scan: a cVectorPointCloud payload with cached point
// statistics, the display colours derived from the draw options, the search tree (rebuilt in
// parallel and guarded by two atomic flags), picking, the cross-section by a plane and the
// processing operations on the tree.
//
// Everything is called on the user-interface thread. The tree-ready and stop-request flags are
// the only state shared with other threads: a rebuild sets the stop request, waits (50 ms sleeps)
// until the tree is ready, takes it by clearing ready and gives it back when done, on every exit.
// Readers of the tree use it only while it is ready.

#include <atomic>
#include <cstdint>
#include <set>
#include <vector>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/pointcloud/pointcloudsection.h"
#include "scene/tsceneobject.h"

class IProcProgress;

class cVectorPointCloudObject : public tSceneObject<cVectorPointCloud>
{
public:
    // {A5DDBBBE-F825-4570-93FC-FD7ED0D9992F}
    static constexpr GUID ClassId = {0xA5DDBBBE, 0xF825, 0x4570, {0x93, 0xFC, 0xFD, 0x7E, 0xD0, 0xD9, 0x99, 0x2F}};
    static constexpr std::int32_t NeutralBrightness = 50;

    // chunkCount: the number of ranges of the object's parallel loops (the processor count);
    // pointsBudget: the chunk size of the tree's full-view buffers.
    cVectorPointCloudObject(std::uint32_t chunkCount, std::uint64_t pointsBudget);
    // Stops and waits for a running rebuild before anything is freed.
    ~cVectorPointCloudObject() override;

    void* Query(const GUID& id) override;
    const void* Query(const GUID& id) const override;

    // The scene-object record only (the points follow in the scene stream); without a payload
    // nothing is written or read. Save, Load and LoadTxt answer false in every case, as for every
    // kind; Load empties the cloud and its tree.
    bool SaveTxt(ITxtStream* stream) override;
    bool Save(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) override;
    bool LoadTxt(ITxtStream* stream) override;
    bool Load(IBinStream* stream, std::uint32_t word1, std::uint32_t word2) override;

    bool UpdateData() override { return true; }
    GUID GetTypeGUID() override { return ClassId; }
    // Selects every point, hidden ones too.
    void SelectAll() override;
    // Clears the point selection only when a visible point is selected.
    void DeselectAll() override;
    bool IsClean() override { return true; }
    const tAlignedBBox<float>* GetBoundingBox() override;
    // The centre of the box of the visible points inside the pick window (view maps the scene into
    // a frame centred on the cursor, offset taken off first), in the offset's frame; x = FLT_MAX
    // when the window holds none (FLT_MAX on all axes without a payload).
    tVector3f PickPoint(const tMatrix34d* view, const float* offset, float halfWidth, float halfHeight) override;
    // A point cloud has no vertices to pick.
    tVertex<float> PickVertex(const tMatrix34d&, const float*, float, float, double, double) override
    {
        return UnsetVertex3f;
    }

    cVectorPointCloud* GetCloud() { return GetData(); }

    // Visible count, selected-present and hidden-present, recounted when stale (or forced); then
    // the display colours and a state-changed event.
    void UpdateStatistics(bool force);
    bool GetStatisticsFlag();
    void InvalidateStatistics() { m_bStatisticsValid = 0; }
    bool AreStatisticsValid() const { return m_bStatisticsValid != 0; }
    std::uint32_t GetVisibleCount() const { return m_uiVisibleCount; }
    bool HasSelectedPoints() const { return m_bSelectedPresent != 0; }
    bool HasHiddenPoints() const { return m_bHiddenPresent != 0; }

    // Recolours the points from the draw options, the brightness and the colour mode.
    void UpdateDisplayColours();
    // Per-vertex colour drawing on exactly when the payload carries colours, as an import sets it
    // once the points are in (and as a stored cloud is shown again).
    void UseCloudColours();
    void SetBrightness(std::int32_t brightness) { m_iBrightness = brightness; }
    std::int32_t GetBrightness() const { return m_iBrightness; }
    void SetColourMode(std::int32_t mode) { m_iColourMode = mode; }
    std::int32_t GetColourMode() const { return m_iColourMode; }
    // Full drawing from the cloud's own buffer when that buffer can be made: the adaptive-draw flag
    // is set, the buffer rebuilt (forced), and the flag cleared when a vertex buffer exists. True
    // when the cloud is now drawn in full; otherwise it stays adaptive (drawn through the tree).
    bool TryFullDraw();
    // Adaptive drawing through the tree: the flag set, the statistics stale and the full buffers
    // freed.
    void UseAdaptiveDraw();
    bool IsAdaptiveDrawing() const { return m_uiAdaptiveDraw != 0; }
    // Writes the selection colour bytes into one record.
    void SetSelectionColour(tVertex<float>& record);

    // The display flag and the bucket size of the point tree, as the scene stream keeps them with
    // the object (1 and 10 by default). The tree itself files points by depth and does not read
    // the bucket size.
    void SetDisplayFlag(std::uint8_t flag) { m_bDisplayFlag = flag; }
    std::uint8_t GetDisplayFlag() const { return m_bDisplayFlag; }
    void SetTreeBucketSize(std::uint32_t size) { m_uiTreeBucketSize = size; }
    std::uint32_t GetTreeBucketSize() const { return m_uiTreeBucketSize; }

    // Rebuilds the search tree over the payload's points (in parallel) under the flag protocol.
    void RebuildPointTree();
    bool IsTreeReady() const { return m_TreeReady.load() != 0; }
    std::uint32_t GetTreeReady() const { return m_TreeReady.load(); }
    void SetTreeState(bool ready)
    {
        m_TreeReady.store(ready ? 1u : 0u);
        m_StopRequest.store(0);
    }
    void RequestStop() { m_StopRequest.store(1); }
    bool IsStopRequested() const { return m_StopRequest.load() != 0; }
    std::uint32_t GetChunkCount() const { return m_uiChunkCount; }
    cPointCloudTree& GetTree() { return m_Tree; }
    // The most points drawn of the cloud, never below the tree's minimum; the reduced display set
    // is made again for the next drawing.
    void SetPointsBudget(std::uint64_t budget) { m_Tree.SetChunkSize(budget); }

    // Appends the section of the marked visible points within captureDistance of the plane of
    // frame (plane to world) to the collection; the tree must be ready (asserted) and match the
    // points.
    void SectionByPlane(const tMatrix34d& frame, tFramePolylineCollection& collection, float captureDistance);

    void EstimateNormals(IProcProgress* progress);
    double ComputeAverageSpacing();
    std::uint32_t SegmentByDistance(float radius, std::vector<std::uint32_t>& runCounts,
                                    std::vector<tAlignedBBox<float>>& runBoxes, bool& cancelled,
                                    IProcProgress* progress);
    void MarkSegments(const std::set<std::uint32_t>& labels);
    // Drops the deleted points; the tree is emptied (it would point into the compacted array)
    // until the caller rebuilds it.
    void RemoveDeletedPoints();
    void ClipToBox(const tAlignedBBox<float>& box);
    // A new object (owned by the caller) holding copies of the visible points, the draw options,
    // brightness and colour mode; its tree is empty until rebuilt.
    cVectorPointCloudObject* CopyVisiblePoints();

private:
    // Sleeps in 50 ms steps while a rebuild holds the tree.
    void WaitForTree() const;

    std::uint32_t m_uiAdaptiveDraw = 1;
    std::int32_t m_iBrightness = NeutralBrightness;
    std::int32_t m_iColourMode = cVectorPointCloud::ColourModeScan;
    cPointCloudTree m_Tree;
    std::uint8_t m_bDisplayFlag = 1;
    std::uint32_t m_uiTreeBucketSize = 10;
    std::uint8_t m_bStatisticsValid = 0;
    std::uint8_t m_bSelectedPresent = 0;
    std::uint8_t m_bHiddenPresent = 0;
    std::uint32_t m_uiVisibleCount = 0;
    std::uint32_t m_uiChunkCount;
    std::atomic<std::uint32_t> m_TreeReady{1};
    std::atomic<std::uint32_t> m_StopRequest{0};
};

// Metres per unit of an imported cloud: 0 millimetres, 1 metres, 2 inches, anything else metres.
double GetUnitScale(int unit);
