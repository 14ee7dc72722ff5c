#pragma once
// The projected triangles of the mesh outline and the planar bucket tree that files them. A
// triangle goes into every cell of the tree whose square it overlaps in x and y (closed sets, z
// ignored), so a triangle that covers a whole cell without a corner in it or an edge across it is
// still found there.

#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/spatial/cunitvoxel.h"
#include "appkernel/core/spatial/tbucketoctreeex.h"

struct PointerTo2DTriangleComparator
{
    // One projected triangle: its corners in plane coordinates (z = 0) and their box.
    struct cInspectionElement
    {
        tVector3f corners[3];
        tAlignedBBox<float> box;

        cInspectionElement() = default;
        cInspectionElement(const tVector3f& a, const tVector3f& b, const tVector3f& c) : corners{a, b, c}
        {
            box.Reset();
            box.AddPoint(a);
            box.AddPoint(b);
            box.AddPoint(c);
        }
    };

    // Separating axes in the plane: the two box axes, then the three edge normals.
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionElement& t)
    {
        const tAlignedBBox<double>& square = cell.GetBox();
        if (double(t.box.max.x) < square.min.x || double(t.box.min.x) > square.max.x ||
            double(t.box.max.y) < square.min.y || double(t.box.min.y) > square.max.y)
            return false;
        const double cx = cell.GetCentre().x, cy = cell.GetCentre().y;
        const double hx = cell.GetSizeX() * 0.5, hy = cell.GetSizeY() * 0.5;
        for (int k = 0; k < 3; ++k)
        {
            const tVector3f& a = t.corners[k];
            const tVector3f& b = t.corners[(k + 1) % 3];
            const tVector3f& c = t.corners[(k + 2) % 3];
            const double nx = -(double(b.y) - a.y), ny = double(b.x) - a.x;
            const double pa = nx * a.x + ny * a.y, pc = nx * c.x + ny * c.y;
            const double lo = pa < pc ? pa : pc, hi = pa < pc ? pc : pa;
            const double centre = nx * cx + ny * cy;
            const double reach = hx * (nx < 0 ? -nx : nx) + hy * (ny < 0 ? -ny : ny);
            if (centre - reach > hi || centre + reach < lo)
                return false;
        }
        return true;
    }
};

using tOutlineTriangleTree =
    tBucketOcTreeEx<const PointerTo2DTriangleComparator::cInspectionElement*, PointerTo2DTriangleComparator, 4>;
