#pragma once
// A face's patch net seen from one corner, as 73 entries addressed on demand: entry 8 i + j is
// V(i, j), the working-net point reached from corner c by i steps along side c and j steps along
// side c-1; entries 64 to 71 are the single-cubic interiors of the two rows beside the corner
// (64 + k stands at V(1, 2 + k), 68 + k at V(2 + k, 1)); entry 72 is the bilinear net's point one
// step inside the corner.

#include <cstdint>

#include "appkernel/core/math/tvector3.h"
#include "subd/cage/cimagemem.h"

class cSubDFace;

// Net index (r, c) of view position (i, j) at a corner of a net whose last index is `last`.
inline void CornerViewIndex(std::uint32_t corner, unsigned i, unsigned j, unsigned last, unsigned& r, unsigned& c)
{
    switch (corner & 3)
    {
    case 0:
        r = i, c = j;
        break;
    case 1:
        r = last - j, c = i;
        break;
    case 2:
        r = last - i, c = last - j;
        break;
    default:
        r = j, c = last - i;
        break;
    }
}

class cPatchCornerView
{
public:
    static constexpr unsigned EntryCount = 73;

    cPatchCornerView() = default;
    cPatchCornerView(cSubDFace& face, std::uint32_t corner, bool withInteriors)
        : m_face(&face), m_corner(corner & 3), m_withInteriors(withInteriors)
    {
    }

    // The point behind entry k (0 to 72), or null where the face has no such point (no working
    // or bilinear net of the right size, interiors not asked for or not computed).
    double* Reference(unsigned k) const;

    tVector3d operator()(unsigned i, unsigned j) const { return Entry(8 * i + j); }
    void Set(unsigned i, unsigned j, const tVector3d& value);
    tVector3d Entry(unsigned k) const
    {
        const double* p = Reference(k);
        return p ? tVector3d(p[0], p[1], p[2]) : tVector3d();
    }

private:
    cSubDFace* m_face = nullptr;
    std::uint32_t m_corner = 0;
    bool m_withInteriors = false;
};

// The view of one face corner.
inline cPatchCornerView GetPatchCornerView(cSubDFace& face, std::uint32_t corner, bool withInteriors)
{
    return cPatchCornerView(face, corner, withInteriors);
}
