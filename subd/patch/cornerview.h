#pragma once
// A face's patch net seen from one corner: V(i, j) is the point reached from corner c by i steps
// along side c and j steps along side c-1. The 8 x 8 view covers the working net, with the
// single-cubic interiors of the two rows beside the corner (entries 64 to 71 of the corner view:
// 64 + k stands at V(1, 2 + k), 68 + k at V(2 + k, 1)) and the bilinear net's point one step
// inside the corner (entry 72).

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
    cPatchCornerView(cSubDFace& face, std::uint32_t corner, bool withInteriors) { Fill(face, corner, withInteriors); }

    // Fills the 73 references (64 to 71 only with withInteriors and computed interiors).
    void Fill(cSubDFace& face, std::uint32_t corner, bool withInteriors);

    tVector3d operator()(unsigned i, unsigned j) const { return Entry(8 * i + j); }
    void Set(unsigned i, unsigned j, const tVector3d& value);
    tVector3d Entry(unsigned k) const
    {
        const double* p = m_entries[k];
        return p ? tVector3d(p[0], p[1], p[2]) : tVector3d();
    }

private:
    double* m_entries[EntryCount] = {};
};

// The view of one face corner.
inline cPatchCornerView GetPatchCornerView(cSubDFace& face, std::uint32_t corner, bool withInteriors)
{
    return cPatchCornerView(face, corner, withInteriors);
}
