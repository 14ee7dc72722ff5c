/*
 * Storage and row operations of the matrix; a failed construction keeps both sizes at 0, so the
 * row operations then reject each index.
 */
#include "polylines/crectmatrix.h"

#include <algorithm>
#include <new>

cRectMatrix::cRectMatrix(std::int32_t rows, std::int32_t columns)
{
    // Multiplied in 64 bits: 65536 x 65536 gives 4294967296 and is refused, where 32 bits would
    // wrap to 0.
    const std::int64_t n = std::int64_t(rows) * columns;
    if (rows < 1 || columns < 1 || n < 1 || n > 0x7FFFFFFF)
        return;
    m_Data = new (std::nothrow) double[static_cast<std::size_t>(n)]();
    if (!m_Data)
        return;
    m_Rows = static_cast<std::uint32_t>(rows);
    m_Columns = static_cast<std::uint32_t>(columns);
}

cRectMatrix::~cRectMatrix() { delete[] m_Data; }

bool cRectMatrix::SwapRows(std::uint32_t i, std::uint32_t j)
{
    if (i >= m_Rows || j >= m_Rows)
        return false;
    double* scratch = new (std::nothrow) double[m_Columns];
    if (!scratch)
        return false;
    std::copy_n(GetRow(i), m_Columns, scratch);
    std::copy_n(GetRow(j), m_Columns, GetRow(i));
    std::copy_n(scratch, m_Columns, GetRow(j));
    delete[] scratch;
    return true;
}

// An index out of range changes nothing. With source equal to target the row is scaled by 1 +
// factor.
void cRectMatrix::AddScaledRow(std::uint32_t source, double factor, std::uint32_t target)
{
    if (source >= m_Rows || target >= m_Rows)
        return;
    const double* s = GetRow(source);
    double* t = GetRow(target);
    for (std::uint32_t k = 0; k < m_Columns; ++k)
        t[k] += factor * s[k];
}
