#pragma once
// The search tree of a point-cloud scene object: the bucket octree over pointers into the cloud's
// records, the statistics of its leaves, and the OpenGL buffers of the two ways a cloud is shown:
// the overview (one point per occupied bucket, drawn while the view moves) and the full view
// (every visible point, in chunk buffers of about "chunk size" points).
//
// The tree points into the cloud's vertex vector: after anything reallocates or reorders that
// vector the owner rebuilds the tree (Build) before it is searched again. Build and Refine run
// parallel loops over the 64 octree regions, each region on its own node pool, without locks.
// The buffer operations go through the installed IGLBufferUploader and need its context current.

#include <atomic>
#include <cstdint>
#include <vector>

#include "appkernel/core/containers/tpointsbucketoctree.h"
#include "appkernel/core/interfaces/ibase.h"

class cVectorPointCloud;

class cPointCloudTree
{
public:
    using tNode = stPointBucketOcTreeNode;
    static constexpr std::uint64_t DefaultChunkSize = 10000000;
    static constexpr std::uint64_t MinimumChunkSize = 1000;
    static constexpr std::int32_t NoDisplayLevel = 2147483647;
    // The depth value that stands for "not set"; a build replaces it by the default depth.
    static constexpr std::uint32_t UnsetDepth = 2147483647;

    // owner: the scene object holding the tree (asked for its point count), may be null.
    explicit cPointCloudTree(IBase* owner = nullptr, std::uint64_t chunkSize = DefaultChunkSize);
    cPointCloudTree(const cPointCloudTree&) = delete;
    cPointCloudTree& operator=(const cPointCloudTree&) = delete;
    virtual ~cPointCloudTree();

    // Empties the octree (depth kept), the statistics and every GL buffer; the buffers are stale.
    void Clear();

    // Rebuilds the octree over the cloud's points in the cloud's own coordinates (placement not
    // applied): a cube around their box, the first three levels, then every point filed from its
    // region, the 64 regions spread over the workers. With the keep-tree byte set the existing
    // cells are kept and only the points are filed. A stop request ends the filing early (the tree
    // is then partly filled). The root and its children, above the regions, get their
    // representatives from the same pass, so every non-empty cell of every depth has one. Marks the
    // whole tree out of date and recounts it.
    void Build(cVectorPointCloud& cloud, const std::atomic<std::uint32_t>* stopRequest = nullptr);

    // Sets the tree up over the cube of box for pointCount points with the cells of a stored
    // skeleton (octant masks in pre-order, see tPointBucketOcTree::AddSkeleton) and keeps it for the
    // next Build, which then only files the points. False, with the tree emptied, when box is not
    // valid or the skeleton ends early.
    bool RestoreSkeleton(const tAlignedBBox<float>& box, std::uint32_t pointCount, const std::uint8_t* masks,
                         std::size_t count);
    // No tree yet, or a restored skeleton whose points are not filed yet.
    bool NeedsBuild() const { return !m_Tree.GetRoot() || m_bKeepTree != 0; }

    // Lists the leaves in depth-first octant order, the cell side per depth and the largest leaf;
    // marks every node out of date. Answers the number of leaves, the total of their points in
    // total (0 and 0 without a root).
    std::uint32_t Recount(std::uint32_t& total);
    // Deepens every bucket by one level (in parallel over the regions), then recounts. The display
    // buffers are left as they were.
    void Refine();
    // A lighter cloud from one depth of the tree, walked depth first from the root in octant order:
    // a leaf, or a cell with a representative at depth >= level, gives its representative and the
    // walk goes no deeper there; other cells pass the walk to their children. Level 0 gives the
    // root's point alone. Each given point is appended to target as a shown copy; the tree's own
    // records are left as they are, so points the user hid stay hidden in the source. The second
    // form appends source's packed colour of each given point to target's colour list as well
    // (source is the cloud the tree was built over and carries one colour per point).
    void CollectLevelPoints(std::uint32_t level, cVectorPointCloud& target) const;
    void CollectLevelPointsWithColours(std::uint32_t level, const cVectorPointCloud& source,
                                       cVectorPointCloud& target) const;
    // Rebuilds the overview and chunk buffers when they are not valid.
    void UpdateGLBuffers();
    bool HasOverviewBuffer() const { return m_bOverviewPresent != 0; }
    void InvalidateBuffers() { m_bBuffersValid = 0; }
    bool AreBuffersValid() const { return m_bBuffersValid != 0; }

    // The nearest point of the overview display closer than distance (lowered to it), or null
    // with distance unchanged.
    tVertex<float>* FindNearestDisplayedPoint(const tVector3d& q, double& distance) const;
    // The bucket depth minus 1 while the owner's payload holds more points than index, else
    // NoDisplayLevel.
    std::int32_t GetDisplayLevel(std::uint32_t index) const;

    // Never below the minimum; invalidates the buffers.
    void SetChunkSize(std::uint64_t size);
    std::uint64_t GetChunkSize() const { return m_ChunkSize; }

    tPointCloudOcTree& GetOctree() { return m_Tree; }
    const tPointCloudOcTree& GetOctree() const { return m_Tree; }
    IBase* GetOwner() const { return m_pOwner; }
    void SetKeepTree(bool keep) { m_bKeepTree = keep ? 1 : 0; }
    bool IsKeepTree() const { return m_bKeepTree != 0; }

    const std::vector<double>& GetCellSides() const { return m_CellSides; }
    std::uint32_t GetLargestLeaf() const { return m_uiLargestLeaf; }
    const std::vector<tNode*>& GetLeaves() const { return m_Leaves; }

    std::uint32_t GetOverviewVertexBuffer() const { return m_uiOverviewVertexBuffer; }
    std::uint32_t GetOverviewIndexBuffer() const { return m_uiOverviewIndexBuffer; }
    std::int32_t GetOverviewPointCount() const { return m_iOverviewPointCount; }
    const std::vector<std::uint32_t>& GetChunkVertexBuffers() const { return m_ChunkVertexBuffers; }
    const std::vector<std::uint32_t>& GetChunkIndexBuffers() const { return m_ChunkIndexBuffers; }
    const std::vector<std::uint32_t>& GetChunkPointCounts() const { return m_ChunkPointCounts; }

    // Byte offsets the drawers take from a record (stride 48).
    static constexpr std::uint32_t PositionOffset = 0;
    static constexpr std::uint32_t NormalOffset = 16;
    static constexpr std::uint32_t ColourOffset = 40;

private:
    // The buffers, the statistics and the leaf list go; the nodes stay with the octree.
    void ForgetTree();
    void ReleaseAllBuffers();
    // Flushes the work array as chunk k; false (nothing appended, both names released) when a
    // buffer cannot be made.
    bool FlushChunk(const std::vector<tVertex<float>>& points, std::vector<std::uint32_t>& oldVertex,
                    std::vector<std::uint32_t>& oldIndex);
    const std::uint32_t* GetIndices(std::size_t n);

    std::uint8_t m_bBuffersValid = 0;
    std::uint8_t m_bOverviewPresent = 0;
    std::uint32_t m_uiOverviewVertexBuffer = 0;
    std::uint32_t m_uiOverviewIndexBuffer = 0;
    std::int32_t m_iOverviewPointCount = 0;
    std::vector<std::uint32_t> m_ChunkVertexBuffers;
    std::vector<std::uint32_t> m_ChunkIndexBuffers;
    std::vector<std::uint32_t> m_ChunkPointCounts;
    std::uint64_t m_ChunkSize;
    IBase* m_pOwner;
    tPointCloudOcTree m_Tree;
    std::vector<double> m_CellSides;
    std::uint32_t m_uiLargestLeaf = 0;
    std::vector<tNode*> m_Leaves;
    std::uint8_t m_bKeepTree = 0;
    // 0, 1, 2, ...: the content of every index buffer, grown on demand.
    std::vector<std::uint32_t> m_Indices;
};
