#pragma once
// Addressing inside a face's subdivision level grid (N points a side): element (r, c) is row r,
// column c; position s along side k counts from the side's start corner (0) to its end (N - 1),
// and the step inside a side moves one row or column into the face. The Catmull-Clark vertex rule
// of a quad mesh in old points is here as well.

#include <cstdint>

#include "appkernel/core/grid/cpointimage.h"
#include "appkernel/core/math/tvector3.h"

struct stGridIndex
{
    unsigned r = 0;
    unsigned c = 0;
};

inline tVector3d LevelPoint(const cPointImage& grid, stGridIndex at)
{
    const double* p = grid.GetPixel(at.c, at.r);
    return {p[0], p[1], p[2]};
}

inline void SetLevelPoint(cPointImage& grid, stGridIndex at, const tVector3d& value)
{
    double* p = grid.GetPixel(at.c, at.r);
    p[0] = value.x;
    p[1] = value.y;
    p[2] = value.z;
}

// Position s of side k in a grid of n points a side.
inline stGridIndex SidePosition(unsigned n, int side, unsigned s)
{
    switch (side & 3)
    {
    case 0:
        return {0, s};
    case 1:
        return {s, n - 1};
    case 2:
        return {n - 1, n - 1 - s};
    default:
        return {n - 1 - s, 0};
    }
}

// The point one step into the face from position t of side k.
inline stGridIndex StepInside(unsigned n, int side, unsigned t)
{
    switch (side & 3)
    {
    case 0:
        return {1, t};
    case 1:
        return {t, n - 2};
    case 2:
        return {n - 2, n - 1 - t};
    default:
        return {n - 1 - t, 1};
    }
}

// ((4n^2 - 7n) v + sumDiagonal + 6 sumAdjacent) / (4n^2): the vertex point of v from the sums of
// its n diagonal and n edge-adjacent old points. The weight terms are single precision.
inline tVector3d CatmullClarkFromSums(const tVector3d& v, const tVector3f& sumDiagonal, const tVector3f& sumAdjacent,
                                      std::uint32_t n)
{
    const float count = static_cast<float>(n);
    const float denominator = 4.0f * count * count;
    const float own = denominator - 7.0f * count;
    const auto rule = [&](double vc, float d, float a) { return (own * vc + d + 6.0 * a) / denominator; };
    return {rule(v.x, sumDiagonal.x, sumAdjacent.x), rule(v.y, sumDiagonal.y, sumAdjacent.y),
            rule(v.z, sumDiagonal.z, sumAdjacent.z)};
}

// The float sum of n points, accumulated in order from zero.
inline tVector3f SumInSingle(const tVector3d* points, std::uint32_t n)
{
    tVector3f sum;
    for (std::uint32_t i = 0; i < n; ++i)
        sum.Set(sum.x + points[i].x, sum.y + points[i].y, sum.z + points[i].z);
    return sum;
}

// The Catmull-Clark vertex point of v from its n diagonal and n edge-adjacent old points, each
// sum accumulated in single precision; writes three doubles.
inline void CatmullClarkVertexPoint(double out[3], const tVector3d& v, const tVector3d* diagonal,
                                    const tVector3d* adjacent, std::uint32_t n)
{
    const tVector3d p = CatmullClarkFromSums(v, SumInSingle(diagonal, n), SumInSingle(adjacent, n), n);
    out[0] = p.x;
    out[1] = p.y;
    out[2] = p.z;
}
