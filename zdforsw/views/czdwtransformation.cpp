/*
 * Resets the row-by-row matrix and copies out its placement part, leaving the scale behind.
 */
#include "zdforsw/views/czdwtransformation.h"

void cZDWTransformation::SetIdentity()
{
    m_Matrix.fill(0.0);
    // Steps of 5 hit the diagonal: 0, 5, 10, 15.
    for (int i = 0; i < 4; ++i)
        m_Matrix[i * 5] = 1.0;
}

void cZDWTransformation::GetMatrix(tMatrix34d& out) const
{
    for (int i = 0; i < 12; ++i)
        out.e[i] = m_Matrix[i];
}
