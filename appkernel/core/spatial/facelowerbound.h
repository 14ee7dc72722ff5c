#pragma once
// Lower bounds of the distances from a point to faces, four faces at a time, that rule faces out
// without measuring them: each face's distance to its plane and, in the plane, how far the point
// lies outside the side it lies farthest outside of, added in squares. A face too thin for its
// normals to be trusted bounds nothing away and is always measured. Worked out in float, a bound
// lies within a few units (FLT_EPSILON times the largest of |p - a| and the face's size) of the
// exact one.

#include <cstdint>

#include <xmmintrin.h>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/spatial/pointtotrianglecomparator.h"

// What bounds a face's distance: its first corner, the unit normal of its plane and the outward
// unit normals, in the plane, of its sides ab, bc and ca (all zero for a sliver).
struct stFaceBound
{
    tVector3f a;
    tVector3f plane;
    tVector3f sides[3];
    float sideOffset = 0; // sides[1] . (b - a)

    stFaceBound() = default;
    explicit stFaceBound(const PointToTriangleComparator::cInspectionFace& face);
    // A lane without a face: it bounds everything away.
    static stFaceBound None();
};

// The bounds of four faces side by side, one coordinate at a time: a, plane, sides[0], sides[1],
// sides[2], each as x, y, z rows, then the side offsets.
struct alignas(64) stFaceBoundGroup
{
    float rows[16][4];

    void SetLane(std::uint32_t lane, const stFaceBound& face);
    stFaceBound Lane(std::uint32_t lane) const;
    tVector3f Corner(std::uint32_t lane) const { return tVector3f(rows[0][lane], rows[1][lane], rows[2][lane]); }
};

namespace facebound
{
inline __m128 Dot(const float (*rows)[4], __m128 wx, __m128 wy, __m128 wz)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_load_ps(rows[0]), wx), _mm_mul_ps(_mm_load_ps(rows[1]), wy)),
                      _mm_mul_ps(_mm_load_ps(rows[2]), wz));
}
} // namespace facebound

// The squares of the lower bounds from p (each coordinate in all four lanes) to the group's four
// faces, into bounds.
inline void SquaredLowerBounds(const stFaceBoundGroup& group, __m128 px, __m128 py, __m128 pz, float* bounds)
{
    using facebound::Dot;
    const float(*rows)[4] = group.rows;
    const __m128 wx = _mm_sub_ps(px, _mm_load_ps(rows[0]));
    const __m128 wy = _mm_sub_ps(py, _mm_load_ps(rows[1]));
    const __m128 wz = _mm_sub_ps(pz, _mm_load_ps(rows[2]));
    const __m128 h = Dot(rows + 3, wx, wy, wz);
    const __m128 out = _mm_max_ps(
        _mm_max_ps(Dot(rows + 6, wx, wy, wz), _mm_setzero_ps()),
        _mm_max_ps(_mm_sub_ps(Dot(rows + 9, wx, wy, wz), _mm_load_ps(rows[15])), Dot(rows + 12, wx, wy, wz)));
    _mm_storeu_ps(bounds, _mm_add_ps(_mm_mul_ps(h, h), _mm_mul_ps(out, out)));
}
