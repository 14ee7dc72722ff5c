#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "appkernel/core/system/zyldorassert.h"
// A vector of doubles: the right-hand side of the dense systems and the parameter vector of the
// minimisers. Copies are deep; the element storage always holds exactly GetSize() values.
class cDenseVector
{
public:
    // Four zeros: the parameter count of the most common small problems.
    cDenseVector() : m_elements(4, 0.0) {}
    explicit cDenseVector(uint32_t n) : m_elements(n, 0.0) {}

    uint32_t GetSize() const { return static_cast<uint32_t>(m_elements.size()); }
    bool IsValid() const { return !m_elements.empty(); }

    // Size n, every element 0. Always succeeds.
    bool SetSize(uint32_t n)
    {
        m_elements.assign(n, 0.0);
        return true;
    }
    void SetZero() { m_elements.assign(m_elements.size(), 0.0); }

    // Address of element i; i must be below GetSize() (asserted).
    double* GetAt(uint32_t i) { return &(*this)[i]; }
    const double* GetAt(uint32_t i) const { return &m_elements[Checked(i)]; }
    double& operator[](uint32_t i) { return m_elements[Checked(i)]; }
    double operator[](uint32_t i) const { return m_elements[Checked(i)]; }

    double* GetData() { return m_elements.data(); }
    const double* GetData() const { return m_elements.data(); }

    // Sum of a[i] * b[i] in ascending order over this vector's size (over the shorter one when
    // other is shorter, rather than reading past its end).
    double Dot(const cDenseVector& other) const
    {
        double sum = 0.0;
        const std::size_t n = m_elements.size() < other.m_elements.size() ? m_elements.size() : other.m_elements.size();
        for (std::size_t i = 0; i < n; ++i)
            sum += m_elements[i] * other.m_elements[i];
        return sum;
    }

private:
    uint32_t Checked(uint32_t i) const
    {
        ZYLDOR_ASSERT(i < m_elements.size());
        return i;
    }

    std::vector<double> m_elements;
};
