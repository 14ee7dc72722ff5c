/*
 * Files a cloud's points into an octree, each region two levels below the root by one worker, and
 * turns the result into GL buffers: an overview made of display points and a full view cut into
 * chunks of whole leaves. Build fills the tree, Recount then lists its leaves, and UpdateGLBuffers
 * reads that list, so the steps depend on this order. RestoreSkeleton can prepare a tree without
 * points for the next Build to fill. Buckets and representatives point into the cloud's own point
 * array, so that array must stay in place while the tree is used.
 */
#include "appkernel/core/pointcloud/cpointcloudtree.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cstdint>
#include <functional>
#include <numeric>

#include "appkernel/core/interfaces/iglbufferuploader.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

namespace
{

// How often a filling worker looks at the stop request.
constexpr std::uint32_t kStopPollInterval = 1u << 20;

// Spreads the 8 bits of v to every third bit.
std::uint64_t SpreadBits(std::uint32_t v)
{
    // Each step halves the groups of bits and moves them apart, until two free bits follow every
    // bit. For example 3 (binary 11) becomes 9 (binary 1001) and 0xFF becomes 0x249249, so three
    // such values shifted by 0, 1 and 2 interleave without overlapping.
    std::uint64_t x = v & 0xFF;
    x = (x | x << 8) & 0x00F00Full;
    x = (x | x << 4) & 0x0C30C3ull;
    x = (x | x << 2) & 0x249249ull;
    return x;
}

// A point on its way into the tree: its Morton code in the region's cell, its index and its
// position, so that filing in code order reads the points from this list alone.
struct stFilingEntry
{
    std::uint64_t key;
    std::uint32_t index;
    float x, y, z;
    // Points in the same code step share a key; the index breaks the tie, so the order is total
    // and std::sort, which is not stable, still has one possible result.
    bool operator<(const stFilingEntry& o) const { return key < o.key || (key == o.key && index < o.index); }
};

// The filing entry of a point of the region of cell: its Morton code in that cell, so that points
// filed in code order share their path down the tree and its nodes stay in the cache.
stFilingEntry MakeFilingEntry(const stPointBucketOcTreeNode* cell, const tVertex<float>& p, std::uint32_t index)
{
    const tAlignedBBox<double>& box = cell->cell.GetBox();
    // The cell's side is divided into 256 steps. With side 64 and lower bound 0 the scale is 4, so
    // 10.3 gives 41.2 and thus step 41. A cell without extent gets scale 0, which gives its finite
    // points key 0 and leaves them in index order.
    const double scale = cell->size > 0.0 ? 256.0 / cell->size : 0.0;
    const auto quantise = [&](double v, double lo) {
        const double q = (v - lo) * scale;
        // A point on the upper face gives 256 and is clamped to 255, the largest step that fits 8
        // bits. Written as q >= 0.0, the test also sends not-a-number to 0, which must not reach
        // the integer cast.
        return q >= 0.0 ? static_cast<std::uint32_t>(std::min(q, 255.0)) : 0u;
    };
    const std::uint64_t key = SpreadBits(quantise(p.x, box.min.x)) | SpreadBits(quantise(p.y, box.min.y)) << 1 |
                              SpreadBits(quantise(p.z, box.min.z)) << 2;
    return {key, index, p.x, p.y, p.z};
}

// The point nearest to the centres of the root (slot 8) and of its eight children (slots 0-7) in one
// range of the cloud: the filing starts below them, so their representatives are found here.
struct stTopRepresentatives
{
    std::array<double, 9> distance2;
    std::array<std::uint32_t, 9> index;
    stTopRepresentatives()
    {
        // FLT_MAX means that no point has been offered yet, and SetTopRepresentatives skips such
        // slots. A distance that is not a number fails both comparisons in Offer, so such a point
        // is never taken.
        distance2.fill(FLT_MAX);
        index.fill(0);
    }
    // Nearer, or as near and earlier in the cloud, as the filing decides.
    void Offer(unsigned slot, double d2, std::uint32_t i)
    {
        if (d2 < distance2[slot] || (d2 == distance2[slot] && i < index[slot]))
        {
            distance2[slot] = d2;
            index[slot] = i;
        }
    }
};

double SquaredDistanceTo(const tVertex<float>& p, const tVector3d& c)
{
    // The coordinates are widened before the subtraction, so the difference and its square are not
    // rounded to float.
    const double dx = double(p.x) - c.x, dy = double(p.y) - c.y, dz = double(p.z) - c.z;
    return dx * dx + dy * dy + dz * dz;
}

// The range results into the cells' representatives, each competing with the one a kept tree has.
void SetTopRepresentatives(stPointBucketOcTreeNode* root, const std::vector<stTopRepresentatives>& ranges,
                           tVertex<float>* points)
{
    for (unsigned slot = 0; slot < 9; ++slot)
    {
        stPointBucketOcTreeNode* cell = slot == 8 ? root : root->children[slot];
        for (const stTopRepresentatives& range : ranges)
        {
            const double d2 = range.distance2[slot];
            if (d2 >= FLT_MAX)
                continue;
            tVertex<float>* candidate = points + range.index[slot];
            // The candidates come from one array, so the lower address is the earlier point and
            // ties end the same way however the cloud was split into ranges. std::less gives
            // pointers a total order.
            if (d2 < cell->representativeDistance2 ||
                (d2 == cell->representativeDistance2 && std::less<>()(candidate, cell->representative)))
            {
                cell->representative = candidate;
                cell->representativeDistance2 = d2;
            }
        }
    }
}

// The level walk of CollectLevelPoints: give(point) for every cell that ends the walk.
template <typename Give>
void WalkLevel(const stPointBucketOcTreeNode* cell, std::int32_t level, Give& give)
{
    // A cell at the wanted level that has no representative does not end the walk; its children
    // are tried instead. A leaf ends it at any level and gives nothing when it has no
    // representative. A level beyond the depth of the tree therefore gives one point per leaf that
    // has a representative.
    if (cell->IsLeaf() || (cell->representative && cell->level >= level))
    {
        if (cell->representative)
            give(*cell->representative);
        return;
    }
    for (const stPointBucketOcTreeNode* child : cell->children)
        if (child)
            WalkLevel(child, level, give);
}

void AppendShown(cVectorPointCloud& target, const tVertex<float>& point)
{
    // The copy is made visible whatever the state of the original, which is left unchanged.
    target.m_Points.push_back(point);
    target.m_Points.back().SetVisible(true);
}

// Buckets list their points in index order, whatever order they were filed in.
void SortBuckets(stPointBucketOcTreeNode* cell)
{
    // Buckets hold pointers into one point array, so sorting by address is sorting by index.
    // Buckets that are already in order cost a single scan.
    if (cell->bucket.size() > 1 && !std::is_sorted(cell->bucket.begin(), cell->bucket.end()))
        std::sort(cell->bucket.begin(), cell->bucket.end());
    for (stPointBucketOcTreeNode* child : cell->children)
        if (child)
            SortBuckets(child);
}

} // namespace

cPointCloudTree::cPointCloudTree(IBase* owner, std::uint64_t chunkSize)
    : m_ChunkSize(std::max(chunkSize, MinimumChunkSize)), m_pOwner(owner)
{
}

cPointCloudTree::~cPointCloudTree() { Clear(); }

void cPointCloudTree::Clear()
{
    m_Tree.Clear();
    ForgetTree();
}

void cPointCloudTree::ForgetTree()
{
    // Build calls this without Clear after recycling the nodes: the leaf list would otherwise keep
    // pointers to nodes that are about to be used again, and the buffers would still show the old
    // tree.
    m_bBuffersValid = 0;
    ReleaseAllBuffers();
    // The lists point into the nodes.
    m_Leaves.clear();
    m_CellSides.clear();
    m_uiLargestLeaf = 0;
}

void cPointCloudTree::ReleaseAllBuffers()
{
    glbuffers::Release(m_uiOverviewVertexBuffer);
    glbuffers::Release(m_uiOverviewIndexBuffer);
    for (std::uint32_t& name : m_ChunkVertexBuffers)
        glbuffers::Release(name);
    for (std::uint32_t& name : m_ChunkIndexBuffers)
        glbuffers::Release(name);
    m_ChunkVertexBuffers.clear();
    m_ChunkIndexBuffers.clear();
    m_ChunkPointCounts.clear();
    m_bOverviewPresent = 0;
    m_iOverviewPointCount = 0;
}

bool cPointCloudTree::RestoreSkeleton(const tAlignedBBox<float>& box, std::uint32_t pointCount,
                                      const std::uint8_t* masks, std::size_t count)
{
    Clear();
    // The flag stays 0 until the whole skeleton has been added, so after a failure the next Build
    // starts a tree of its own. On success that Build keeps these cells and files its points into
    // them.
    m_bKeepTree = 0;
    // Not-a-number and infinite bounds are not valid either.
    if (!box.IsValid())
        return false;
    const std::uint32_t depth = m_Tree.GetMaxDepth();
    m_Tree.SetMaxDepth(depth == UnsetDepth ? tPointCloudOcTree::DefaultDepth : depth);
    m_Tree.SetSettings(1, 0.0f);
    tAlignedBBox<float> cube;
    box.GetBoundingCube(cube);
    m_Tree.SetCube(cube);
    m_Tree.SetPointCount(pointCount);
    m_Tree.CreateRoot();
    if (!m_Tree.AddSkeleton(masks, count))
    {
        Clear();
        return false;
    }
    m_bKeepTree = 1;
    return true;
}

void cPointCloudTree::Build(cVectorPointCloud& cloud, const std::atomic<std::uint32_t>* stopRequest)
{
    // The depth is read before the tree is recycled and set again once the root exists, so a depth
    // raised by Refine carries over to the next build.
    const std::uint32_t depth = m_Tree.GetMaxDepth();
    const bool keep = m_bKeepTree != 0;
    // A restored skeleton is kept for one Build. An empty cloud uses up that chance too: the
    // skeleton stays as it is, but the following Build replaces it.
    m_bKeepTree = 0;
    const std::uint32_t n = cloud.GetCount();
    if (!keep)
    {
        if (n == 0)
        {
            Clear();
            return;
        }
        // The new tree reuses the node memory of the old one.
        m_Tree.Recycle();
        ForgetTree();
    }
    if (n == 0)
        return;

    // The tree lives in the cloud's own frame: the box of the stored coordinates.
    const tMatrix34d placement = cloud.m_matPlacement;
    // With the identity as placement, ComputeBoundingBox yields the box of the stored coordinates.
    // The cached box is dropped first, as it may have been made with the real placement. The cloud
    // is changed for a moment here, so no other thread may read its placement or box meanwhile.
    cloud.m_matPlacement.SetIdentity();
    cloud.InvalidateBoundingBox();
    cloud.ComputeBoundingBox();
    const tAlignedBBox<float> box = cloud.m_Box;
    cloud.m_matPlacement = placement;
    // The cached box belongs to the identity and does not fit the placement just put back.
    cloud.InvalidateBoundingBox();

    if (!keep)
    {
        m_Tree.SetSettings(1, 0.0f);
        tAlignedBBox<float> cube;
        if (box.IsValid())
            box.GetBoundingCube(cube);
        m_Tree.SetCube(cube);
        m_Tree.SetPointCount(n);
        m_Tree.CreateRoot();
    }
    m_Tree.SetMaxDepth(depth == UnsetDepth ? tPointCloudOcTree::DefaultDepth : depth);
    m_Tree.SetCounter(0);
    m_Tree.SetPointCount(n);
    tNode* root = m_Tree.GetRoot();
    if (root)
    {
        // Every point's region, then the points grouped by region, then the regions spread over the
        // workers, largest first. Each region is filed by one worker from its own pool, and neither
        // representatives nor buckets depend on the filing order, so the tree is the same for any
        // scheduling and any number of workers.
        tVertex<float>* points = cloud.m_Points.data();
        const std::uint32_t parts = ProcessorCount;
        std::vector<std::uint8_t> regions(n);
        // One row per range lets the workers count without sharing. With fewer points than ranges
        // some rows may go unused; they start out as zeros, and their entries in top as empty, so
        // the sums below still hold.
        std::vector<std::array<std::uint32_t, 64>> counts(parts);
        std::vector<stTopRepresentatives> top(parts);
        // The root and all eight of its children are dereferenced from here on, so they must exist
        // by now, in a restored skeleton as well.
        const tVector3d rootCentre = root->cell.GetCentre();
        std::array<tVector3d, 8> childCentres;
        for (unsigned i = 0; i < 8; ++i)
            childCentres[i] = root->children[i]->cell.GetCentre();
        ParallelForRanges(n, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
            counts[k].fill(0);
            for (std::uint32_t i = begin; i < end; ++i)
            {
                // The region number runs from 0 to 63 and its upper three bits name the root's
                // child: region 29 lies in child 3, as 29 >> 3 is 3. Each point thus competes for
                // the root and for one child.
                const unsigned r = m_Tree.GetGrandchildIndex(points + i);
                regions[i] = static_cast<std::uint8_t>(r);
                ++counts[k][r];
                top[k].Offer(8, SquaredDistanceTo(points[i], rootCentre), i);
                top[k].Offer(r >> 3, SquaredDistanceTo(points[i], childCentres[r >> 3]), i);
            }
        });
        SetTopRepresentatives(root, top, points);
        // Region r starts at offsets[r]; within it range k's points follow those of ranges before it.
        std::array<std::uint32_t, 65> offsets{};
        std::array<std::uint32_t, 64> sizes{};
        for (unsigned r = 0; r < 64; ++r)
        {
            for (std::uint32_t k = 0; k < parts; ++k)
                sizes[r] += counts[k][r];
            offsets[r + 1] = offsets[r] + sizes[r];
        }
        // With two ranges that hold 3 and 2 points of region 0, and 1 and 4 points of region 1,
        // the regions start at 0 and 5. The cursors are then 0 and 3 for region 0, and 5 and 6 for
        // region 1.
        std::vector<std::array<std::uint32_t, 64>> cursors(parts);
        for (unsigned r = 0; r < 64; ++r)
            for (std::uint32_t k = 0, at = offsets[r]; k < parts; at += counts[k][r], ++k)
                cursors[k][r] = at;
        std::vector<stFilingEntry> entries(n);
        // This split must match the counting pass, with the same n and the same parts, because the
        // cursors of range k have room for exactly the points counted in range k. Each worker then
        // writes to slots of its own and no lock is needed.
        ParallelForRanges(n, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
            for (std::uint32_t i = begin; i < end; ++i)
            {
                const unsigned r = regions[i];
                entries[cursors[k][r]++] = MakeFilingEntry(m_Tree.GetGrandchild(r), points[i], i);
            }
        });
        regions = {};

        std::array<unsigned, 64> byWork;
        std::iota(byWork.begin(), byWork.end(), 0u);
        std::stable_sort(byWork.begin(), byWork.end(), [&](unsigned a, unsigned b) { return sizes[a] > sizes[b]; });
        // The shared counter hands each region to exactly one worker. A worker that finishes early
        // takes the next one, and starting with the largest avoids a long region being begun last
        // while the others wait.
        std::atomic<unsigned> next{0};
        ParallelForRanges(parts, parts, [&](std::uint32_t, std::uint32_t, std::uint32_t) {
            for (unsigned w = next.fetch_add(1); w < 64; w = next.fetch_add(1))
            {
                const unsigned region = byWork[w];
                tNode* cell = m_Tree.GetGrandchild(region);
                stFilingEntry* first = entries.data() + offsets[region];
                std::sort(first, first + sizes[region]);
                for (std::uint32_t j = 0; j < sizes[region]; ++j)
                {
                    // The request is looked at before the first point of a region and then after
                    // every 1048576 points. A stop leaves this region partly filed with its
                    // buckets unsorted, and Build still runs to its end, so a caller that asks for
                    // a stop must not take the tree as complete.
                    if (stopRequest && j % kStopPollInterval == 0 && stopRequest->load() != 0)
                        return;
                    const stFilingEntry& e = first[j];
                    m_Tree.InsertIntoCell(cell, points + e.index, tVector3d(double(e.x), double(e.y), double(e.z)));
                }
                // The sort can run here because the whole region belongs to this worker.
                SortBuckets(cell);
            }
        });
    }
    m_Tree.ReleaseUnusedChunks();
    // Recounting also marks the whole tree out of date.
    std::uint32_t total = 0;
    Recount(total);
}

std::uint32_t cPointCloudTree::Recount(std::uint32_t& total)
{
    total = 0;
    // There is one entry per level, the root's included: a maximum depth of 3 gives entries 0 to
    // 3. The list grows below if a node lies deeper.
    m_CellSides.assign(std::size_t(m_Tree.GetMaxDepth()) + 1, 0.0);
    m_Leaves.clear();
    m_uiLargestLeaf = 0;
    tNode* root = m_Tree.GetRoot();
    if (!root)
        return 0;
    std::vector<tNode*> stack{root};
    while (!stack.empty())
    {
        tNode* node = stack.back();
        stack.pop_back();
        const std::size_t level = static_cast<std::size_t>(node->level);
        if (level >= m_CellSides.size())
            m_CellSides.resize(level + 1, 0.0);
        // Cells of one level are taken to have the same side, so the last one visited may
        // overwrite the others.
        m_CellSides[level] = node->size;
        node->MarkDirty();
        if (node->IsLeaf())
        {
            const std::uint32_t points = static_cast<std::uint32_t>(node->bucket.size());
            total += points;
            m_Leaves.push_back(node);
            m_uiLargestLeaf = std::max(m_uiLargestLeaf, points);
        }
        // Pushing the children from 7 down to 0 makes child 0 come off the stack first. The leaves
        // are therefore listed depth first in child order, which is also the order in which
        // UpdateGLBuffers lays out the chunks.
        for (unsigned i = 8; i-- > 0;)
            if (node->children[i])
                stack.push_back(node->children[i]);
    }
    return static_cast<std::uint32_t>(m_Leaves.size());
}

void cPointCloudTree::Refine()
{
    m_Tree.SetMaxDepth(m_Tree.GetMaxDepth() + 1);
    std::vector<tNode*> work;
    if (tNode* root = m_Tree.GetRoot())
    {
        if (root->IsLeaf())
            work.push_back(root);
        else
            for (tNode* child : root->children)
                if (child)
                    tPointCloudOcTree::CollectNodes(child, 1, work);
    }
    // Workers draw entries from the list through this counter, so an entry is split by one worker
    // and uneven subtrees balance out.
    std::atomic<std::size_t> next{0};
    ParallelForRanges(ProcessorCount, ProcessorCount, [&](std::uint32_t, std::uint32_t, std::uint32_t) {
        for (std::size_t i = next.fetch_add(1); i < work.size(); i = next.fetch_add(1))
        {
            tNode* node = work[i];
            if (node->IsLeaf())
                m_Tree.SplitLeaf(node, m_Tree.GetPool(node->poolIndex), false);
            else
                for (tNode* child : node->children)
                    if (child)
                        m_Tree.SplitAllLeaves(child);
        }
    });
    std::uint32_t total = 0;
    // Leaves that were split are now inner nodes, so the leaf list, the cell sides and the largest
    // leaf have to be gathered again.
    Recount(total);
}

void cPointCloudTree::CollectLevelPoints(std::uint32_t level, cVectorPointCloud& target) const
{
    const tNode* root = m_Tree.GetRoot();
    if (!root)
        return;
    auto give = [&](const tVertex<float>& point) { AppendShown(target, point); };
    // Cell levels are signed. Without the clamp a level above INT32_MAX could turn negative and
    // end the walk at the root.
    WalkLevel(root, static_cast<std::int32_t>(std::min<std::uint32_t>(level, INT32_MAX)), give);
}

void cPointCloudTree::CollectLevelPointsWithColours(std::uint32_t level, const cVectorPointCloud& source,
                                                    cVectorPointCloud& target) const
{
    const tNode* root = m_Tree.GetRoot();
    if (!root)
        return;
    const tVertex<float>* first = source.m_Points.data();
    auto give = [&](const tVertex<float>& point) {
        // The colour is found by the point's place in the array, so source must be the cloud the
        // tree was built from. A point beyond the end of the colours gets 0, which keeps one
        // colour per appended point.
        const std::size_t index = static_cast<std::size_t>(&point - first);
        AppendShown(target, point);
        target.m_Colours.push_back(index < source.m_Colours.size() ? source.m_Colours[index] : 0u);
    };
    WalkLevel(root, static_cast<std::int32_t>(std::min<std::uint32_t>(level, INT32_MAX)), give);
}

const std::uint32_t* cPointCloudTree::GetIndices(std::size_t n)
{
    // The list holds 0, 1, 2, ... and never shrinks, so one list serves every index buffer.
    // Growing from 4 to 6 entries appends just 4 and 5. A later call that grows it may move the
    // data, so the pointer should be used at once.
    if (m_Indices.size() < n)
    {
        const std::size_t old = m_Indices.size();
        m_Indices.resize(n);
        std::iota(m_Indices.begin() + static_cast<std::ptrdiff_t>(old), m_Indices.end(),
                  static_cast<std::uint32_t>(old));
    }
    return m_Indices.data();
}

bool cPointCloudTree::FlushChunk(const std::vector<tVertex<float>>& points, std::vector<std::uint32_t>& oldVertex,
                                 std::vector<std::uint32_t>& oldIndex)
{
    const std::size_t k = m_ChunkVertexBuffers.size();
    std::uint32_t vertex = 0, index = 0;
    // Chunk k takes over the buffers that chunk k had before. The swap leaves 0 in the old list,
    // so the clean-up at the end of UpdateGLBuffers does not release a buffer that is in use
    // again.
    if (k < oldVertex.size())
        std::swap(vertex, oldVertex[k]);
    if (k < oldIndex.size())
        std::swap(index, oldIndex[k]);
    const std::uint64_t n = points.size();
    glbuffers::Refill(vertex, points.data(), n * sizeof(tVertex<float>), false);
    if (vertex != 0)
        glbuffers::Refill(index, GetIndices(n), n * sizeof(std::uint32_t), true);
    // A name of 0 means the buffer could not be made. A chunk needs both buffers, so the other one
    // is given back and nothing is recorded; the three chunk lists keep equal lengths.
    if (vertex == 0 || index == 0)
    {
        glbuffers::Release(vertex);
        glbuffers::Release(index);
        return false;
    }
    m_ChunkVertexBuffers.push_back(vertex);
    m_ChunkIndexBuffers.push_back(index);
    m_ChunkPointCounts.push_back(static_cast<std::uint32_t>(n));
    return true;
}

void cPointCloudTree::UpdateGLBuffers()
{
    if (m_bBuffersValid)
        return;
    // The old names are set aside for FlushChunk to refill instead of being released now.
    std::vector<std::uint32_t> oldVertex, oldIndex;
    oldVertex.swap(m_ChunkVertexBuffers);
    oldIndex.swap(m_ChunkIndexBuffers);
    m_ChunkPointCounts.clear();
    m_bOverviewPresent = 0;

    bool shown = false;
    tNode* root = m_Tree.GetRoot();
    if (root)
    {
        std::vector<tNode*> work;
        for (tNode* child : root->children)
        {
            if (!child)
                continue;
            bool any = false;
            for (tNode* grandchild : child->children)
                if (grandchild)
                {
                    work.push_back(grandchild);
                    any = true;
                }
            // A child without children is a work item itself, and a root without any children is
            // the single item, so no part of the tree is missed.
            if (!any)
                work.push_back(child);
        }
        if (work.empty())
            work.push_back(root);
        const std::int32_t level = static_cast<std::int32_t>(m_Tree.GetMaxDepth());
        std::vector<std::vector<tVertex<float>>> parts(work.size());
        const auto count = static_cast<std::uint32_t>(work.size());
        // There are as many ranges as items, so k is the item's index. Joining the parts in that
        // order makes the overview the same for any scheduling.
        ParallelForRanges(count, count, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
            tPointCloudOcTree::CollectDisplayPoints(work[k], level, parts[k]);
        });
        std::vector<tVertex<float>> overview;
        std::size_t total = 0;
        for (const auto& part : parts)
            total += part.size();
        overview.reserve(total);
        for (auto& part : parts)
        {
            overview.insert(overview.end(), part.begin(), part.end());
            part = {};
        }
        m_iOverviewPointCount = static_cast<std::int32_t>(overview.size());
        const bool anything = !overview.empty();
        if (anything)
        {
            const std::uint64_t n = overview.size();
            glbuffers::Refill(m_uiOverviewVertexBuffer, overview.data(), n * sizeof(tVertex<float>), false);
            if (m_uiOverviewVertexBuffer != 0)
            {
                glbuffers::Refill(m_uiOverviewIndexBuffer, GetIndices(n), n * sizeof(std::uint32_t), true);
                if (m_uiOverviewIndexBuffer == 0)
                    glbuffers::Release(m_uiOverviewVertexBuffer);
            }
        }
        overview = {};
        if (anything && m_uiOverviewVertexBuffer != 0)
        {
            // The full view: the visible points leaf by leaf, a chunk closed once it holds at least
            // the chunk size. The leaves' visible counts fix where every chunk ends and where each
            // leaf's points go, so the copying runs in parallel.
            const auto leafCount = static_cast<std::uint32_t>(m_Leaves.size());
            std::vector<std::uint32_t> visible(leafCount);
            ParallelForRanges(leafCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                for (std::uint32_t l = begin; l < end; ++l)
                {
                    std::uint32_t count = 0;
                    for (const tVertex<float>* v : m_Leaves[l]->bucket)
                        count += v->IsVisible() ? 1 : 0;
                    visible[l] = count;
                }
            });
            std::uint64_t visibleTotal = 0;
            for (std::uint32_t count : visible)
                visibleTotal += count;
            std::vector<tVertex<float>> chunk;
            // A chunk is closed by the leaf that reaches the chunk size, so it can exceed that
            // size by less than the largest leaf. Reserving this much once, capped at all visible
            // points, spares reallocations.
            chunk.reserve(
                static_cast<std::size_t>(std::min<std::uint64_t>(m_ChunkSize + m_uiLargestLeaf, visibleTotal)));
            std::vector<std::uint64_t> starts(leafCount);
            shown = true;
            bool failed = false;
            for (std::uint32_t first = 0; first < leafCount && !failed;)
            {
                std::uint32_t end = first;
                std::uint64_t n = 0;
                // Leaves are never divided. If the chunk size were 100 and the visible counts 60,
                // 50 and 30, the first two leaves would start at 0 and 60 and close a chunk of 110
                // points, and the third would open the next.
                while (end < leafCount && n < m_ChunkSize)
                {
                    starts[end] = n;
                    n += visible[end++];
                }
                chunk.resize(static_cast<std::size_t>(n));
                ParallelForRanges(end - first, [&](std::uint32_t, std::uint32_t begin, std::uint32_t stop) {
                    for (std::uint32_t l = first + begin; l < first + stop; ++l)
                    {
                        // Each leaf writes from its own start for as many slots as were counted
                        // for it. Visibility must therefore not change between the count and this
                        // copy, or a leaf would run into its neighbour's slots.
                        std::uint64_t at = starts[l];
                        for (const tVertex<float>* v : m_Leaves[l]->bucket)
                            if (v->IsVisible())
                                chunk[static_cast<std::size_t>(at++)] = *v;
                    }
                });
                first = end;
                // A last chunk below the size is not sent here; it stays in chunk and goes out
                // after the loop.
                if (n >= m_ChunkSize)
                {
                    if (!FlushChunk(chunk, oldVertex, oldIndex))
                        failed = true;
                    else
                        chunk.clear();
                }
            }
            if (failed)
            {
                // Show what was gathered for the failed chunk alone, when that can be made.
                for (std::uint32_t& name : m_ChunkVertexBuffers)
                    glbuffers::Release(name);
                for (std::uint32_t& name : m_ChunkIndexBuffers)
                    glbuffers::Release(name);
                m_ChunkVertexBuffers.clear();
                m_ChunkIndexBuffers.clear();
                m_ChunkPointCounts.clear();
            }
            if (!chunk.empty() && !FlushChunk(chunk, oldVertex, oldIndex))
                shown = false;
        }
    }
    // The overview and the full view are shown together or not at all: if either could not be
    // made, everything is released.
    if (shown)
        m_bOverviewPresent = 1;
    else
        ReleaseAllBuffers();
    for (std::uint32_t& name : oldVertex)
        glbuffers::Release(name);
    for (std::uint32_t& name : oldIndex)
        glbuffers::Release(name);
    // This is set after a failure as well, so the attempt is not repeated on each call but waits
    // until the buffers are invalidated.
    m_bBuffersValid = 1;
}

tVertex<float>* cPointCloudTree::FindNearestDisplayedPoint(const tVector3d& q, double& distance) const
{
    const tNode* root = m_Tree.GetRoot();
    if (!root)
        return nullptr;
    tVertex<float>* best = nullptr;
    // The search works on a copy, so the caller's distance changes only when a point is found. As
    // the tree is built without the placement, q has to be given in the cloud's own frame.
    double d = distance;
    tPointCloudOcTree::FindNearestVisible(root, static_cast<std::int32_t>(m_Tree.GetMaxDepth()), q, best, d);
    if (best)
        distance = d;
    return best;
}

std::int32_t cPointCloudTree::GetDisplayLevel(std::uint32_t index) const
{
    // A mesh payload answers as a point set; a point-cloud payload as itself.
    std::uint64_t count = 0;
    if (const cPointCloud* points = QueryAs<cPointCloud>(static_cast<const IBase*>(m_pOwner)))
        count = points->GetVertexCount();
    else if (const cVectorPointCloud* cloud = QueryAs<cVectorPointCloud>(static_cast<const IBase*>(m_pOwner)))
        count = cloud->GetCount();
    // The index serves as a range check alone: with 10 points and a maximum depth of 8, indices 0
    // to 9 all give level 7 and index 10 gives NoDisplayLevel. An owner that answers as neither
    // type counts as having no points.
    if (count > index)
        return static_cast<std::int32_t>(m_Tree.GetMaxDepth()) - 1;
    return NoDisplayLevel;
}

void cPointCloudTree::SetChunkSize(std::uint64_t size)
{
    // The size has the same lower limit as in the constructor. Existing chunks were cut at the old
    // size, so the buffers have to be made anew.
    m_ChunkSize = std::max(size, MinimumChunkSize);
    InvalidateBuffers();
}
