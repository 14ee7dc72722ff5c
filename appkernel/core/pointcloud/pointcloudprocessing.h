#pragma once
// Processing of a point cloud through its octree: normals from local plane fits, the mean point
// spacing, segmentation into regions grown within a radius, deleting chosen regions, clipping to a
// box and copying the visible points. They walk the work cells: every cell of the bucket depth with
// a representative and every childless cell above it with one (all of them leaves, so each point
// belongs to one work cell). Segmentation labels representatives only (label word; all ones =
// unassigned); the other points of a cell follow their representative.
//
// The caller makes sure the tree matches the cloud's points and no rebuild runs meanwhile.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "appkernel/core/containers/tpointerchunkarray.h"
#include "appkernel/core/containers/tpointsbucketoctree.h"

class cVectorPointCloud;
class cPointCloudTree;
class IProcProgress;

namespace pointcloudprocessing
{

constexpr std::uint32_t Unassigned = 0xFFFFFFFFu;

using tNeighbours = tPointCloudOcTree::tNeighbourMap;

std::vector<stPointBucketOcTreeNode*> GatherWorkCells(const cPointCloudTree& tree);

// Fits n . p + d = 0 (unit n) to more than three neighbours, by the smallest eigenvector of their
// scatter and by solving a . p = -1, keeping the one nearer the points (the solved plane on ties).
bool FitPlaneToNeighbours(const tNeighbours& neighbours, tVector3d& normal, double& offset);
// Mean of |n . p + d| over the neighbours; FLT_MAX for none.
double MeanAbsolutePlaneDistance(const tNeighbours& neighbours, const tVector3d& normal, double offset);

// Every point of a work cell gets the normal fitted to the (up to 16) nearest visible
// representatives around the cell's representative; cells with three or fewer keep theirs. Sets
// the cloud's normal flag and stales the tree's buffers.
void EstimateNormals(cVectorPointCloud& cloud, cPointCloudTree& tree, IProcProgress* progress);
// Root mean square of each representative's distance to its nearest other representative; 0
// without any.
double ComputeAverageSpacing(const cPointCloudTree& tree);

// The nearest representative at the level with the label state asked for (labelled or
// unassigned), other than q and never an invalid one, nearer than bestDistance.
void FindNearestRepresentativeByLabel(const stPointBucketOcTreeNode* cell, std::int32_t level, bool labelled,
                                      const tVertex<float>* q, tVertex<float>*& best, double& bestDistance);
// Gives v's label to every unassigned representative within r of v below cell, pushing each onto
// the work list and counting it into the run.
void GrowRegion(const stPointBucketOcTreeNode* cell, std::int32_t level, const tVertex<float>* v,
                tPointerChunkArray<tVertex<float>>& work, double r, std::uint64_t& processed, std::uint32_t& runCount,
                tAlignedBBox<float>& runBox, IProcProgress* progress);
// Labels the representatives by regions grown within radius: one run per seed (its count and box);
// a seed within radius of an earlier region joins its label. Answers the number of labels;
// cancelled when the progress asked to stop (labels and runs so far are kept).
std::uint32_t SegmentByDistance(cPointCloudTree& tree, float radius, std::vector<std::uint32_t>& runCounts,
                                std::vector<tAlignedBBox<float>>& runBoxes, bool& cancelled, IProcProgress* progress);
// Marks the points of the listed labels deleted and restores every other point of the work
// cells (all of them with an empty set). Stales the tree's buffers and the cloud's boxes.
void MarkSegments(cVectorPointCloud& cloud, cPointCloudTree& tree, const std::set<std::uint32_t>& labels);
// Hides every point outside the box (stored coordinates; NaN is outside) and shows every point in it.
void ClipToBox(cVectorPointCloud& cloud, const tAlignedBBox<float>& box);
// Appends the visible points of source (with their colours) to target, in index order.
void CopyVisiblePoints(const cVectorPointCloud& source, cVectorPointCloud& target);

} // namespace pointcloudprocessing
