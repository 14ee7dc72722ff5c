/*
 * Runs point cloud operations as work items over octree cells or index ranges. GatherWorkCells
 * builds the list shared by normals, spacing, segmentation and marking; parallel tasks write to
 * their own cell, range or slot, and totals are merged serially. Segmentation alternates a
 * parallel search that reads labels with a serial step that writes them. The labels stay in the
 * representatives, so MarkSegments has to run while they are current. Clipping and copying bypass
 * the tree, the first setting the visibility that the second reads.
 */
#include "appkernel/core/pointcloud/pointcloudprocessing.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/core/spatial/pointoctreewalkers.h"
#include "appkernel/core/system/splitrangebyprocessors.h"

namespace pointcloudprocessing
{

namespace
{

using tNode = stPointBucketOcTreeNode;

tVector3d Position(const tVertex<float>* v) { return tVector3d(double(v->x), double(v->y), double(v->z)); }

double VertexDistance(const tVertex<float>* a, const tVertex<float>* b)
{
    return Distance(a->GetPosition(), b->GetPosition());
}

bool IsCandidate(const tVertex<float>* u, const tVertex<float>* q, bool labelled)
{
    return u && u != q && !u->IsInvalid() && ((u->label != Unassigned) == labelled);
}

std::int32_t TreeLevel(const cPointCloudTree& tree)
{
    return static_cast<std::int32_t>(tree.GetOctree().GetMaxDepth());
}

// Runs body(cell) for the work cells, cut into processor ranges.
template <typename Body>
void ForEachCell(const std::vector<tNode*>& cells, Body&& body)
{
    // Ranges run concurrently, so body may write to its own cell but must treat whatever else it
    // captures as read-only.
    ParallelForRanges(static_cast<std::uint32_t>(cells.size()),
                      [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
                          for (std::uint32_t i = begin; i < end; ++i)
                              body(cells[i]);
                      });
}

} // namespace

std::vector<stPointBucketOcTreeNode*> GatherWorkCells(const cPointCloudTree& tree)
{
    std::vector<tNode*> cells;
    tNode* root = tree.GetOctree().GetRoot();
    if (!root)
        return cells;
    const std::int32_t level = TreeLevel(tree);
    // CollectNodes is started on the children, so the root is tested here; otherwise a tree of one
    // cell would give no work. List order matters: segmentation takes its seeds in this order,
    // which decides the label numbers.
    if ((root->level >= level || root->IsLeaf()) && root->representative)
        cells.push_back(root);
    for (tNode* child : root->children)
        if (child)
            CollectNodes(child, level, cells);
    return cells;
}

double MeanAbsolutePlaneDistance(const tNeighbours& neighbours, const tVector3d& normal, double offset)
{
    if (neighbours.empty())
        return FLT_MAX;
    double sum = 0.0;
    for (const auto& [distance, v] : neighbours)
        sum += std::fabs(normal.Dot(Position(v)) + offset);
    return sum / double(neighbours.size());
}

// Two fits are made because they fail in different places: a . p = -1 has no solution for a plane
// through the origin, while the eigenvector fit uses points moved to their centroid. normal and
// offset are written only on success.
bool FitPlaneToNeighbours(const tNeighbours& neighbours, tVector3d& normal, double& offset)
{
    if (neighbours.empty())
        return false;
    tVector3d c;
    for (const auto& [distance, v] : neighbours)
        c += Position(v);
    c /= double(neighbours.size());

    cLinearSystem A(3), B(3);
    for (const auto& [distance, v] : neighbours)
    {
        const tVector3d p = Position(v);
        const double row[3] = {p.x, p.y, p.z};
        A.AddRow(row, -1.0);
        const tVector3d q = p - c;
        const double centred[3] = {q.x, q.y, q.z};
        B.AddRow(centred, 0.0);
    }

    tVector3d n1, n2;
    // FLT_MAX marks a fit that failed, so the comparison of e1 and e2 picks the other one without
    // a further test.
    double d1 = 0.0, d2 = 0.0, e1 = FLT_MAX, e2 = FLT_MAX;
    double v[3] = {0.0, 0.0, 0.0};
    if (cDenseMatrix::GetMinEigenvector(B.A, v))
    {
        const tVector3d ev(v[0], v[1], v[2]);
        if (ev.LengthSquared() > DBL_EPSILON)
        {
            const double s = std::sqrt(ev.LengthSquared());
            n1 = ev * (1.0 / s);
            d1 = -ev.Dot(c) / s;
            e1 = MeanAbsolutePlaneDistance(neighbours, n1, d1);
        }
    }
    double w[3] = {0.0, 0.0, 0.0};
    if (A.Solve(w, 1e-10))
    {
        const tVector3d sw(w[0], w[1], w[2]);
        if (sw.LengthSquared() > DBL_EPSILON)
        {
            const double s = std::sqrt(sw.LengthSquared());
            n2 = sw * (1.0 / s);
            // a . p + 1 = 0 divided by the length of a leaves 1 / s as the offset. For points
            // spread over z = 2, w is (0, 0, -0.5) and s is 0.5, so n = (0, 0, -1) and d = 2, and
            // z = 2 gives -2 + 2 = 0.
            d2 = 1.0 / s;
            e2 = MeanAbsolutePlaneDistance(neighbours, n2, d2);
        }
    }
    if (std::fabs(e1 - FLT_MAX) < FLT_EPSILON && std::fabs(e2 - FLT_MAX) < FLT_EPSILON)
        return false;
    if (e2 > e1)
    {
        normal = n1;
        offset = d1;
    }
    else
    {
        normal = n2;
        offset = d2;
    }
    return true;
}

void EstimateNormals(cVectorPointCloud& cloud, cPointCloudTree& tree, IProcProgress* progress)
{
    cProcProgressNull none;
    if (!progress)
        progress = &none;
    const std::uint32_t depth = tree.GetOctree().GetMaxDepth();
    if (depth == cPointCloudTree::UnsetDepth)
    {
        tree.InvalidateBuffers();
        const std::uint32_t n = cloud.GetCount();
        for (std::uint32_t i = 0; i < n; ++i)
        {
            cloud.m_Points[i].SetNormal(tVector3f(0.0f, 0.0f, 1.0f));
            progress->SetPosition(double(i) / double(n) * 100.0);
        }
        cloud.m_bHasNormals = 1;
        return;
    }
    const std::vector<tNode*> cells = GatherWorkCells(tree);
    const tNode* root = tree.GetOctree().GetRoot();
    const std::int32_t level = static_cast<std::int32_t>(depth);
    ForEachCell(cells, [&](tNode* cell) {
        tVertex<float>* r = cell->representative;
        tNeighbours found;
        double radius = FLT_MAX;
        tPointCloudOcTree::FindNearestRepresentatives(root, level, Position(r), found, radius);
        tVector3d normal;
        double offset = 0.0;
        // Three points or fewer fit some plane exactly and say little about the surface. The size
        // is tested here because the fit itself refuses just an empty set.
        if (found.size() <= 3 || !FitPlaneToNeighbours(found, normal, offset))
            return;
        const tVector3f n(normal.x, normal.y, normal.z);
        r->SetNormal(n);
        for (tVertex<float>* v : cell->bucket)
            v->SetNormal(n);
    });
    tree.InvalidateBuffers();
    cloud.m_bHasNormals = 1;
}

double ComputeAverageSpacing(const cPointCloudTree& tree)
{
    const std::vector<tNode*> cells = GatherWorkCells(tree);
    const tNode* root = tree.GetOctree().GetRoot();
    if (!root)
        return 0.0;
    const std::int32_t level = TreeLevel(tree);
    struct stSpacing
    {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        double sum = 0.0;
        std::uint64_t count = 0;
    };
    std::vector<stSpacing> ranges = SplitRangeByProcessors<stSpacing>(static_cast<std::uint32_t>(cells.size()));
    ParallelForEachRange(ranges, [&](stSpacing& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
        {
            const tVertex<float>* r = cells[i]->representative;
            tVertex<float>* best = nullptr;
            double distance = FLT_MAX;
            if (root->level < level)
            {
                // A childless root is the only cell, so there is no other representative to
                // measure to.
                if (root->IsLeaf())
                    continue;
                tPointCloudOcTree::FindNearestRepresentative(root, level, r, best, distance);
            }
            else if (root->representative && !root->representative->IsInvalid() && root->representative != r)
            {
                best = root->representative;
                distance = VertexDistance(best, r);
            }
            if (best)
            {
                range.sum += distance * distance;
                ++range.count;
            }
        }
    });
    double sum = 0.0;
    std::uint64_t count = 0;
    for (const stSpacing& range : ranges)
    {
        sum += range.sum;
        count += range.count;
    }
    // Distances 3 and 4 give sqrt((9 + 16) / 2), about 3.54.
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

// bestDistance is input and output: its start value caps the search, and best stays as passed when
// nothing strictly nearer turns up. SegmentByDistance starts it at the radius, so a hit lies
// within it.
void FindNearestRepresentativeByLabel(const stPointBucketOcTreeNode* cell, std::int32_t level, bool labelled,
                                      const tVertex<float>* q, tVertex<float>*& best, double& bestDistance)
{
    if (bestDistance < FLT_MAX && tPointCloudOcTree::IsOutside(cell->cell, Position(q), bestDistance))
        return;
    if (cell->level < level)
    {
        if (cell->IsLeaf())
            return;
        for (const tNode* child : cell->children)
            if (child)
                FindNearestRepresentativeByLabel(child, level, labelled, q, best, bestDistance);
        return;
    }
    tVertex<float>* u = cell->representative;
    if (!IsCandidate(u, q, labelled))
        return;
    const double e = VertexDistance(u, q);
    if (e < bestDistance)
    {
        bestDistance = e;
        best = u;
    }
}

// Walks the tree for v alone; neighbours of a newly labelled representative are left to the work
// list, so call depth follows the tree and not the region's size. It writes labels, list and run,
// so calls must not overlap.
void GrowRegion(const stPointBucketOcTreeNode* cell, std::int32_t level, const tVertex<float>* v,
                tPointerChunkArray<tVertex<float>>& work, double r, std::uint64_t& processed, std::uint32_t& runCount,
                tAlignedBBox<float>& runBox, IProcProgress* progress)
{
    if (tPointCloudOcTree::IsOutside(cell->cell, Position(v), r))
        return;
    if (!cell->IsLeaf() && cell->level < level)
    {
        for (const tNode* child : cell->children)
            if (child)
                GrowRegion(child, level, v, work, r, processed, runCount, runBox, progress);
        return;
    }
    tVertex<float>* u = cell->representative;
    // A distance of exactly r stays out, and the negated form also rejects NaN.
    if (!IsCandidate(u, v, false) || !(VertexDistance(u, v) < r))
        return;
    // Labelling before the push keeps a representative from entering the list twice, since
    // IsCandidate turns it away from now on.
    u->label = v->label;
    work.Add(u);
    ++runCount;
    runBox.AddPoint(u->GetPosition());
    ++processed;
    if (processed % 10000 == 0)
        progress->SetPosition(double(processed));
}

// A region is grown until its work list is empty before the next seed is tried. Take valid
// representatives in bucket-depth cells at x = 0, 0.4, 0.8 and 3, in that order, with radius 0.5:
// the first gets label 0 and pulls in 0.4, which pulls in 0.8; 3 opens label 1. Run counts are 3
// and 1, the answer 2.
std::uint32_t SegmentByDistance(cPointCloudTree& tree, float radius, std::vector<std::uint32_t>& runCounts,
                                std::vector<tAlignedBBox<float>>& runBoxes, bool& cancelled, IProcProgress* progress)
{
    cProcProgressNull none;
    if (!progress)
        progress = &none;
    cancelled = false;
    const std::int32_t level = TreeLevel(tree);
    const std::vector<tNode*> cells = GatherWorkCells(tree);
    // Labels from an earlier call would make representatives look assigned.
    for (tNode* cell : cells)
        cell->representative->label = Unassigned;
    progress->SetRange(0.0, double(cells.size()));
    runCounts.clear();
    runBoxes.clear();
    const tNode* root = tree.GetOctree().GetRoot();
    std::uint32_t nextLabel = 0;
    std::uint64_t processed = 0, batches = 0;
    const double r = radius;
    const std::uint32_t slotCount = ProcessorCount;
    std::vector<tVertex<float>*> slots(slotCount);
    tPointerChunkArray<tVertex<float>> work;

    // The root's own representative, when the root is the only cell at the level.
    const auto rootCandidate = [&](const tVertex<float>* v, bool labelled) -> tVertex<float>* {
        tVertex<float>* u = root->representative;
        return IsCandidate(u, v, labelled) && VertexDistance(u, v) < r ? u : nullptr;
    };
    const bool rootIsCell = root && (root->IsLeaf() || root->level >= level);

    for (tNode* cell : cells)
    {
        tVertex<float>* s = cell->representative;
        if (s->label != Unassigned)
            continue;
        tVertex<float>* best = nullptr;
        if (!tPointCloudOcTree::IsOutside(root->cell, Position(s), r))
        {
            if (!rootIsCell)
            {
                double distance = r;
                for (const tNode* child : root->children)
                    if (child)
                        FindNearestRepresentativeByLabel(child, level, true, s, best, distance);
            }
            else
                best = rootCandidate(s, true);
        }
        // Growth passes over invalid representatives, so they come up as seeds of their own and
        // can take a nearby region's label here. Such a seed still opens a run, so runs can
        // outnumber labels: labels 0, 1, 0 make three runs and an answer of 2.
        if (best && tVertex<float>::DistanceSquared(*s, *best) < r * r)
            s->label = best->label;
        else
            s->label = nextLabel++;
        ++processed;
        // Both vectors grow before the region does: GrowRegion holds references to their last
        // elements, which a push during growth could leave dangling.
        runCounts.push_back(1);
        tAlignedBBox<float> box;
        box.AddPoint(s->GetPosition());
        runBoxes.push_back(box);
        work.Add(s);

        while (!work.IsEmpty())
        {
            for (std::uint32_t k = 0; k < slotCount; ++k)
            {
                slots[k] = work.GetLast();
                work.RemoveLast();
            }
            // One range per slot, so k names the slot and a task writes to that alone. Labels are
            // only read here. Slots whose search finds no unassigned representative are emptied,
            // which spares the serial step their tree walk.
            ParallelForRanges(slotCount, slotCount, [&](std::uint32_t k, std::uint32_t, std::uint32_t) {
                if (!slots[k])
                    return;
                tVertex<float>* found = nullptr;
                double distance = r;
                FindNearestRepresentativeByLabel(root, level, false, slots[k], found, distance);
                if (!found)
                    slots[k] = nullptr;
            });
            // Runs on one thread because it writes labels, the work list and the current run. Two
            // slots may have found the same neighbour; the first labels it and the second then
            // finds it taken.
            for (tVertex<float>* v : slots)
            {
                if (!v || tPointCloudOcTree::IsOutside(root->cell, Position(v), r))
                    continue;
                if (!rootIsCell)
                {
                    for (const tNode* child : root->children)
                        if (child)
                            GrowRegion(child, level, v, work, r, processed, runCounts.back(), runBoxes.back(),
                                       progress);
                }
                else if (tVertex<float>* u = rootCandidate(v, false))
                {
                    u->label = v->label;
                    work.Add(u);
                    ++runCounts.back();
                    runBoxes.back().AddPoint(u->GetPosition());
                    ++processed;
                }
            }
            // batches carries on across seeds, so the first batch polls and then every 10000th
            // after it. On a cancel the remaining work is dropped and representatives not yet
            // reached stay Unassigned.
            if (batches % 10000 == 0 && progress->Poll() == IProcProgress::PollCancelled)
            {
                cancelled = true;
                break;
            }
            ++batches;
        }
        if (cancelled)
            break;
    }
    tree.InvalidateBuffers();
    return nextLabel;
}

void MarkSegments(cVectorPointCloud& cloud, cPointCloudTree& tree, const std::set<std::uint32_t>& labels)
{
    const std::vector<tNode*> cells = GatherWorkCells(tree);
    // The bucket follows its representative because segmentation writes no labels to other points.
    // A representative left Unassigned by a cancelled run matches no label handed out, so its cell
    // is restored.
    ForEachCell(cells, [&](tNode* cell) {
        tVertex<float>* r = cell->representative;
        const bool deleted = !labels.empty() && labels.count(r->label) != 0;
        r->SetInvalid(deleted);
        for (tVertex<float>* v : cell->bucket)
            v->SetInvalid(deleted);
    });
    tree.InvalidateBuffers();
    cloud.InvalidateBoundingBox();
}

void ClipToBox(cVectorPointCloud& cloud, const tAlignedBBox<float>& box)
{
    ParallelForRanges(cloud.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = cloud.m_Points[i];
            // Written both ways, so a second clip replaces the first: a point hidden by a small
            // box returns under a larger one.
            v.SetVisible(box.Contains(v.GetPosition()));
        }
    });
}

void CopyVisiblePoints(const cVectorPointCloud& source, cVectorPointCloud& target)
{
    const bool colours = source.HasColourArray();
    // Ranges collect into their own vectors without locks; joining them in range order keeps the
    // index order.
    struct stVisible
    {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
        std::vector<tVertex<float>> points;
        std::vector<std::uint32_t> colours;
    };
    std::vector<stVisible> ranges = SplitRangeByProcessors<stVisible>(source.GetCount());
    ParallelForEachRange(ranges, [&](stVisible& range) {
        for (std::uint32_t i = range.begin; i < range.end; ++i)
            if (source.m_Points[i].IsVisible())
            {
                range.points.push_back(source.m_Points[i]);
                if (colours)
                    range.colours.push_back(source.m_Colours[i]);
            }
    });
    target.m_bHasColours = colours ? 1 : 0;
    target.m_bHasNormals = source.m_bHasNormals;
    // Pads colours for points the target already had, so index i means the same point in both
    // arrays. With 2 uncoloured points and 3 appended, colours go from 0 to 2 to 5. After the
    // inserts, the padding would cover the new points too.
    if (colours)
        target.m_Colours.resize(target.m_Points.size(), 0u);
    for (const stVisible& range : ranges)
    {
        target.m_Points.insert(target.m_Points.end(), range.points.begin(), range.points.end());
        target.m_Colours.insert(target.m_Colours.end(), range.colours.begin(), range.colours.end());
    }
    target.InvalidateBoundingBox();
}

} // namespace pointcloudprocessing
