#pragma once
// A triangle of vertex records that it does not own (picked points, section corners), with its
// unit normal and a word. Edge i runs from corner i to corner (i + 1) mod 3. A corner is usable
// when it is set and not deleted; a triangle with an unusable corner measures 0.

#include <cmath>
#include <cstdint>

#include "appkernel/core/records/tvertex.h"

template <typename TVertex>
class tTriangle
{
public:
    tTriangle() = default;
    tTriangle(TVertex* a, TVertex* b, TVertex* c, const tVector3f& n) : corners{a, b, c}, normal(n) {}
    tTriangle(const tTriangle&) = default;
    tTriangle& operator=(const tTriangle&) = default;
    virtual ~tTriangle() = default;

    bool IsValid() const
    {
        for (const TVertex* corner : corners)
            if (!corner || corner->IsInvalid())
                return false;
        return true;
    }

    // Differences in the vertices' precision, squares and root in double.
    double GetEdgeLength(int i) const
    {
        const TVertex& a = *corners[i];
        const TVertex& b = *corners[(i + 1) % 3];
        const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return std::sqrt(dx * dx + dy * dy + dz * dz);
    }
    double GetMinEdgeLength() const
    {
        if (!IsValid())
            return 0.0;
        const double e0 = GetEdgeLength(0), e1 = GetEdgeLength(1), e2 = GetEdgeLength(2);
        const double m = e1 < e2 ? e1 : e2;
        return m > e0 ? e0 : m;
    }
    double GetMaxEdgeLength() const
    {
        if (!IsValid())
            return 0.0;
        const double e0 = GetEdgeLength(0), e1 = GetEdgeLength(1), e2 = GetEdgeLength(2);
        const double m = e1 > e2 ? e1 : e2;
        return e0 > m ? e0 : m;
    }
    // The edge indices from the longest to the shortest; the first rule that holds decides, so
    // equal lengths keep the lower index first.
    void SortEdgesByLength(int& i0, int& i1, int& i2) const
    {
        double e0 = 0.0, e1 = 0.0, e2 = 0.0;
        if (IsValid())
        {
            e0 = GetEdgeLength(0);
            e1 = GetEdgeLength(1);
            e2 = GetEdgeLength(2);
        }
        const auto set = [&](int a, int b, int c) {
            i0 = a;
            i1 = b;
            i2 = c;
        };
        if (e0 >= e1 && e1 >= e2)
            set(0, 1, 2);
        else if (e0 >= e2 && e2 >= e1)
            set(0, 2, 1);
        else if (e1 >= e0 && e0 >= e2)
            set(1, 0, 2);
        else if (e1 >= e2 && e2 >= e0)
            set(1, 2, 0);
        else if (e2 >= e1 && e1 >= e0)
            set(2, 1, 0);
        else
            set(2, 0, 1);
    }
    // Heron's formula on the three edge lengths.
    double GetArea() const
    {
        if (!IsValid())
            return 0.0;
        const double a = GetEdgeLength(0), b = GetEdgeLength(1), c = GetEdgeLength(2);
        const double s = (a + b + c) * 0.5;
        const double product = s * (s - a) * (s - b) * (s - c);
        return product > 0.0 ? std::sqrt(product) : 0.0;
    }

    TVertex* corners[3] = {nullptr, nullptr, nullptr};
    tVector3f normal;
    std::uint32_t word = 0;
};
