/*
 * Builds and frees a tree of box cells, each owning its eight children and split at its own
 * centre.
 */
#include "appkernel/core/spatial/stoctantcell.h"

namespace
{
float Midpoint(float lo, float hi) { return static_cast<float>(static_cast<double>(lo + hi) * 0.5); }
} // namespace

stOctantCell::stOctantCell(const tAlignedBBox<float>& cellBox) : box(cellBox)
{
    centre[0] = Midpoint(box.min.x, box.max.x);
    centre[1] = Midpoint(box.min.y, box.max.y);
    centre[2] = Midpoint(box.min.z, box.max.z);
}

void stOctantCell::Subdivide(unsigned depth)
{
    if (depth == 0)
        return;
    for (int k = 0; k < 8; ++k)
    {
        tAlignedBBox<float> child;
        // A set bit takes the upper half: k = 5 is upper x, lower y, upper z.
        child.min.x = (k & 1) ? centre[0] : box.min.x;
        child.max.x = (k & 1) ? box.max.x : centre[0];
        child.min.y = (k & 2) ? centre[1] : box.min.y;
        child.max.y = (k & 2) ? box.max.y : centre[1];
        child.min.z = (k & 4) ? centre[2] : box.min.z;
        child.max.z = (k & 4) ? box.max.z : centre[2];
        // Frees the subtree of an earlier call; on a first call the link is null and this does
        // nothing.
        delete children[k];
        children[k] = new stOctantCell(child);
        children[k]->Subdivide(depth - 1);
    }
}

void stOctantCell::DeleteChildren()
{
    for (stOctantCell*& child : children)
    {
        delete child;
        // FindCellCode descends while a link is non-null, so a deleted child must not stay linked.
        child = nullptr;
    }
}
