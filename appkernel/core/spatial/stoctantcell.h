#pragma once

#include "appkernel/core/math/talignedbbox.h"

// Fixed-depth octree that splits a box into equal cells and turns a point into the number of the
// cell holding it (base-8 digits of the octants chosen on the way down, the root's first). It stores
// no points; once built it is read-only and may be asked from several threads at once.
// Octant bits: 1 upper half in x, 2 upper in y, 4 upper in z.
struct stOctantCell
{
    tAlignedBBox<float> box;
    float centre[3];
    stOctantCell* children[8] = {};

    explicit stOctantCell(const tAlignedBBox<float>& cellBox);
    ~stOctantCell() { DeleteChildren(); }
    stOctantCell(const stOctantCell&) = delete;
    stOctantCell& operator=(const stOctantCell&) = delete;

    // Creates every child down to the given depth below this cell (depth 2: 8 + 64 cells).
    void Subdivide(unsigned depth);

    // A coordinate counts as upper once it reaches the centre plus the tolerance; NaN counts as upper.
    int GetOctant(float x, float y, float z, float tolerance) const
    {
        return (!(x < centre[0] + tolerance) ? 1 : 0) | (!(y < centre[1] + tolerance) ? 2 : 0) |
               (!(z < centre[2] + tolerance) ? 4 : 0);
    }

    int FindCellCode(float x, float y, float z, float tolerance, int startCode) const
    {
        const stOctantCell* cell = this;
        int octant = cell->GetOctant(x, y, z, tolerance);
        int code = startCode * 8 + octant;
        while (cell->children[octant])
        {
            cell = cell->children[octant];
            octant = cell->GetOctant(x, y, z, tolerance);
            code = code * 8 + octant;
        }
        return code;
    }

    // Deletes the whole subtree below this cell and clears the child links.
    void DeleteChildren();
};
