#pragma once
// The cell of the bucket trees: its box in double, the centre and the reciprocals of its sides
// (0 for a side of length 0, as on the flat axis of a 2D tree). Octant bit 1 is x, 2 is y, 4 is z;
// a set bit selects the lower half of the cell on that axis, a clear bit the upper half.

#include <cfloat>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tvector3.h"

class cUnitVoxel
{
public:
    cUnitVoxel() noexcept = default;
    explicit cUnitVoxel(const tAlignedBBox<double>& box) { SetBox(box); }

    void SetBox(const tAlignedBBox<double>& box)
    {
        m_Box = box;
        m_Centre =
            tVector3d((box.min.x + box.max.x) * 0.5, (box.min.y + box.max.y) * 0.5, (box.min.z + box.max.z) * 0.5);
        const auto reciprocal = [](double side) { return side > 0.0 ? 1.0 / side : 0.0; };
        m_Reciprocal = tVector3d(reciprocal(box.max.x - box.min.x), reciprocal(box.max.y - box.min.y),
                                 reciprocal(box.max.z - box.min.z));
    }

    const tAlignedBBox<double>& GetBox() const { return m_Box; }
    const tVector3d& GetCentre() const { return m_Centre; }
    const tVector3d& GetReciprocal() const { return m_Reciprocal; }
    double GetSizeX() const { return m_Box.max.x - m_Box.min.x; }
    double GetSizeY() const { return m_Box.max.y - m_Box.min.y; }
    double GetSizeZ() const { return m_Box.max.z - m_Box.min.z; }

    // The x extent exceeds size.
    bool IsWiderThan(double size) const { return GetSizeX() > size; }

    // The cell of octant i: half this cell's side on every axis, on the side the octant bits select.
    // Only bits 1 and 2 are looked at when withZ is false; z then keeps the upper half (which on a
    // flat cell is the cell's own z).
    cUnitVoxel GetOctant(unsigned i, bool withZ = true) const
    {
        const tVector3d q(GetSizeX() * 0.25, GetSizeY() * 0.25, GetSizeZ() * 0.25);
        const tVector3d c(m_Centre.x + ((i & 1) ? -q.x : q.x), m_Centre.y + ((i & 2) ? -q.y : q.y),
                          m_Centre.z + ((withZ && (i & 4)) ? -q.z : q.z));
        return cUnitVoxel(tAlignedBBox<double>(c - q, c + q));
    }

private:
    tAlignedBBox<double> m_Box;
    tVector3d m_Centre;
    tVector3d m_Reciprocal;
};
