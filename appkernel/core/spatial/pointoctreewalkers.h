#pragma once
// Walks over the cells of the point-cloud octree that pick the cells the processing operations
// work on. All visit depth first, children in octant order 0 to 7. A cell qualifies at level L
// when its level is at least L or it has no children.

#include <cstdint>
#include <vector>

#include "appkernel/core/containers/tpointsbucketoctree.h"

namespace pointoctree
{

inline bool IsAtLevel(const stPointBucketOcTreeNode* cell, std::int32_t level)
{
    return cell->level >= level || cell->IsLeaf();
}

} // namespace pointoctree

// Every qualifying cell that has a representative, and the same below it.
inline void CollectNodes(stPointBucketOcTreeNode* cell, std::int32_t level, std::vector<stPointBucketOcTreeNode*>& out)
{
    if (cell->representative && pointoctree::IsAtLevel(cell, level))
        out.push_back(cell);
    for (stPointBucketOcTreeNode* child : cell->children)
        if (child)
            CollectNodes(child, level, out);
}

// Every qualifying cell whose representative is marked and not deleted, and the same below it.
inline void CollectMarkedNodes(stPointBucketOcTreeNode* cell, std::int32_t level,
                               std::vector<stPointBucketOcTreeNode*>& out)
{
    if (cell->representative && pointoctree::IsAtLevel(cell, level) &&
        (cell->representative->flags & 5u) == tVertex<float>::FlagMark)
        out.push_back(cell);
    for (stPointBucketOcTreeNode* child : cell->children)
        if (child)
            CollectMarkedNodes(child, level, out);
}

// The first qualifying cell with a representative on each path; it is appended when that
// representative is visible and selected. The walk does not go below such a cell.
inline void CollectSelectedNodes(stPointBucketOcTreeNode* cell, std::int32_t level,
                                 std::vector<stPointBucketOcTreeNode*>& out)
{
    if (cell->representative && pointoctree::IsAtLevel(cell, level))
    {
        if (cell->representative->IsVisible() && cell->representative->IsSelected())
            out.push_back(cell);
        return;
    }
    for (stPointBucketOcTreeNode* child : cell->children)
        if (child)
            CollectSelectedNodes(child, level, out);
}

// Selects every point in the buckets of the childless cells below cell.
inline void SelectSubtree(stPointBucketOcTreeNode* cell)
{
    if (cell->IsLeaf())
    {
        for (tVertex<float>* v : cell->bucket)
            v->Select();
        return;
    }
    for (stPointBucketOcTreeNode* child : cell->children)
        if (child)
            SelectSubtree(child);
}
