#pragma once
// A rectangular matrix of doubles, row after row, for the augmented matrix of the Gauss-Jordan
// solver. A matrix without data is empty: its sizes are recorded only with its data, so callers
// test IsValid first.

#include <cstdint>

#include "appkernel/core/system/zyldorassert.h"
class cRectMatrix
{
public:
    // r x c zeros; empty when r * c is below 1, does not fit 32 bits, or memory runs out.
    cRectMatrix(std::int32_t rows, std::int32_t columns);
    ~cRectMatrix();
    cRectMatrix(const cRectMatrix&) = delete;
    cRectMatrix& operator=(const cRectMatrix&) = delete;

    bool IsValid() const { return m_Data != nullptr; }
    std::uint32_t GetRowCount() const { return m_Rows; }
    std::uint32_t GetColumnCount() const { return m_Columns; }
    // Row i must be below the row count (asserted).
    double* GetRow(std::uint32_t i) { return m_Data + std::uint64_t(Checked(i)) * m_Columns; }
    const double* GetRow(std::uint32_t i) const { return m_Data + std::uint64_t(Checked(i)) * m_Columns; }

    // False, the matrix unchanged, when a row index is out of range or no scratch row can be had.
    bool SwapRows(std::uint32_t i, std::uint32_t j);
    // Row target += factor * row source.
    void AddScaledRow(std::uint32_t source, double factor, std::uint32_t target);

private:
    std::uint32_t Checked(std::uint32_t i) const
    {
        ZYLDOR_ASSERT(i < m_Rows);
        return i;
    }

    std::uint32_t m_Rows = 0;
    std::uint32_t m_Columns = 0;
    double* m_Data = nullptr;
};
