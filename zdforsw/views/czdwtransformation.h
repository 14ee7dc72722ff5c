#pragma once
// The transformation a view or a component placement carries, as the host reports it: a 4x4
// matrix of doubles row by row, whose rows 0 to 2 hold the rotation R and the translation t (last
// column) and whose row 3 holds three values carried over from the host and, last, the scale s.
// A new transformation is the identity (s = 1).

#include <array>

#include "appkernel/core/math/tmatrix34d.h"

class cZDWTransformation
{
public:
    cZDWTransformation() { SetIdentity(); }
    virtual ~cZDWTransformation() = default;

    void SetIdentity();
    // Rows 0 to 2 (R with t) into a 3x4 placement.
    void GetMatrix(tMatrix34d& out) const;

    // The 16 values, row by row, as the host's transforms are read into them.
    std::array<double, 16>& Values() { return m_Matrix; }
    const std::array<double, 16>& Values() const { return m_Matrix; }

private:
    std::array<double, 16> m_Matrix{};
};
