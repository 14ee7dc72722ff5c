#include "appkernel/core/mesh/meshnormals.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

#include "appkernel/core/math/acostofloat.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/core/system/processorcount.h"

namespace
{
constexpr std::uint16_t kUnclaimed = 0xFFFF;

// Two triangles side by side: lane 0 holds the first's value, lane 1 the second's.
struct stLanes
{
    __m128d x, y, z;
};

__m128d Select(__m128d mask, __m128d yes, __m128d no)
{
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}

stLanes Minus(const stLanes& a, const stLanes& b)
{
    return {_mm_sub_pd(a.x, b.x), _mm_sub_pd(a.y, b.y), _mm_sub_pd(a.z, b.z)};
}

__m128d Dot(const stLanes& a, const stLanes& b)
{
    return _mm_add_pd(_mm_add_pd(_mm_mul_pd(a.x, b.x), _mm_mul_pd(a.y, b.y)), _mm_mul_pd(a.z, b.z));
}

// One corner of two triangles in float: x0 x1 y0 y1 and z0 z1 z0 z1.
struct stCornerPair
{
    __m128 xy, zz;
};

stCornerPair LoadCorners(const tVertex<float>& first, const tVertex<float>& second)
{
    // Position and flag word: 16 bytes at the start of the record.
    const __m128 a = _mm_loadu_ps(&first.x), b = _mm_loadu_ps(&second.x);
    const __m128 z = _mm_unpackhi_ps(a, b);
    return {_mm_unpacklo_ps(a, b), _mm_movelh_ps(z, z)};
}

stLanes Widen(__m128 xy, __m128 zz)
{
    return {_mm_cvtps_pd(xy), _mm_cvtps_pd(_mm_movehl_ps(xy, xy)), _mm_cvtps_pd(zz)};
}

stLanes Widen(const stCornerPair& c) { return Widen(c.xy, c.zz); }

// The edge between two corners as a float difference, widened.
stLanes FloatEdge(const stCornerPair& from, const stCornerPair& to)
{
    return Widen(_mm_sub_ps(to.xy, from.xy), _mm_sub_ps(to.zz, from.zz));
}

// The angle between two edges of squared lengths l1 and l2 whose dot product is dot, rounded to
// float, in the two low lanes; 0 when an edge has (almost) no length. Inline, so that the three
// corners overlap.
[[gnu::always_inline]] inline __m128 EdgeAngles(__m128d dot, __m128d l1, __m128d l2)
{
    const __m128d epsilon = _mm_set1_pd(DBL_EPSILON);
    const __m128d shortEdge = _mm_or_pd(_mm_cmplt_pd(l1, epsilon), _mm_cmplt_pd(l2, epsilon));
    // Rounding can push the cosine a hair beyond +-1, where acos has no value. The clamp keeps a
    // NaN, as std::clamp does: max and min return their second operand when one is NaN.
    const __m128d cosine = _mm_div_pd(dot, _mm_sqrt_pd(_mm_mul_pd(l1, l2)));
    const __m128d clamped = _mm_min_pd(_mm_set1_pd(1.0), _mm_max_pd(_mm_set1_pd(-1.0), cosine));
    // A short edge's lane takes the cosine 0, whose angle needs no library call, and then 0.
    const __m128 angles = AcosToFloatPair(_mm_andnot_pd(shortEdge, clamped));
    const __m128 shortMask = _mm_castpd_ps(shortEdge);
    return _mm_andnot_ps(_mm_shuffle_ps(shortMask, shortMask, _MM_SHUFFLE(2, 2, 2, 0)), angles);
}

// ComputeFaceNormal of two triangles, lane by lane.
void FaceNormals(const stLanes& c0, const stLanes& c1, const stLanes& c2, cMeshTriangle& first, cMeshTriangle& second)
{
    const stLanes a = Minus(c1, c0), b = Minus(c2, c0);
    const stLanes n = {_mm_sub_pd(_mm_mul_pd(a.y, b.z), _mm_mul_pd(a.z, b.y)),
                       _mm_sub_pd(_mm_mul_pd(a.z, b.x), _mm_mul_pd(a.x, b.z)),
                       _mm_sub_pd(_mm_mul_pd(a.x, b.y), _mm_mul_pd(a.y, b.x))};
    const __m128d length = _mm_sqrt_pd(Dot(n, n));
    const __m128d regular = _mm_cmpgt_pd(length, _mm_set1_pd(DBL_EPSILON));
    const __m128d l = _mm_cvtps_pd(_mm_cvtpd_ps(length));
    alignas(16) float x[4], y[4], z[4];
    _mm_store_ps(x, _mm_cvtpd_ps(Select(regular, _mm_div_pd(n.x, l), n.x)));
    _mm_store_ps(y, _mm_cvtpd_ps(Select(regular, _mm_div_pd(n.y, l), n.y)));
    _mm_store_ps(z, _mm_cvtpd_ps(Select(regular, _mm_div_pd(n.z, l), n.z)));
    const int regularLanes = _mm_movemask_pd(regular);
    cMeshTriangle* const triangles[2] = {&first, &second};
    for (int i = 0; i < 2; ++i)
    {
        triangles[i]->normal = tVector3f(x[i], y[i], z[i]);
        triangles[i]->degenerate = ((regularLanes >> i) & 1) ? 0 : 1;
    }
}

// The face normals (when wanted) and the corner weights of two triangles at once, one in each
// double lane, by the operations of ComputeFaceNormal and of the angle at each corner in the same
// order, so that each lane rounds as the triangle on its own would. first and second may be the
// same triangle. A corner's weight is the angle between its two leaving edges (edges in float,
// widened), kept in float. The three edges are formed once: a corner's leaving edges are two of
// them or their negations, and a float difference, a square and a dot product round alike when
// signs flip, so each angle is the one its corner would form on its own.
void TermsOfPair(cMeshTriangle& first, cMeshTriangle& second, bool faceNormals, float weights[2][3])
{
    const stCornerPair c0 = LoadCorners(*first.corners[0], *second.corners[0]);
    const stCornerPair c1 = LoadCorners(*first.corners[1], *second.corners[1]);
    const stCornerPair c2 = LoadCorners(*first.corners[2], *second.corners[2]);
    if (faceNormals)
        FaceNormals(Widen(c0), Widen(c1), Widen(c2), first, second);
    const stLanes a = FloatEdge(c0, c1), b = FloatEdge(c0, c2), d = FloatEdge(c1, c2);
    const __m128d la = Dot(a, a), lb = Dot(b, b), ld = Dot(d, d);
    alignas(16) float w[3][4];
    _mm_store_ps(w[0], EdgeAngles(Dot(b, a), lb, la));                                // c2 - c0 and c1 - c0
    _mm_store_ps(w[1], EdgeAngles(_mm_xor_pd(_mm_set1_pd(-0.0), Dot(a, d)), la, ld)); // c0 - c1 and c2 - c1
    _mm_store_ps(w[2], EdgeAngles(Dot(b, d), lb, ld));                                // c0 - c2 and c1 - c2
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 3; ++k)
            weights[i][k] = w[k][i];
}

// The same four triangles at a time, on processors with AVX: lane i of a vector holds triangle
// i's value, and every lane takes the operations of TermsOfPair in the same order.
struct stLanes4
{
    __m256d x, y, z;
};

[[gnu::always_inline, gnu::target("avx")]] inline stLanes4 Minus(const stLanes4& a, const stLanes4& b)
{
    return {_mm256_sub_pd(a.x, b.x), _mm256_sub_pd(a.y, b.y), _mm256_sub_pd(a.z, b.z)};
}

[[gnu::always_inline, gnu::target("avx")]] inline __m256d Dot(const stLanes4& a, const stLanes4& b)
{
    return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a.x, b.x), _mm256_mul_pd(a.y, b.y)), _mm256_mul_pd(a.z, b.z));
}

// One corner of four triangles in float, a vector per axis.
struct stCornerQuad
{
    __m128 x, y, z;
};

[[gnu::always_inline, gnu::target("avx")]] inline stCornerQuad LoadCorners(cMeshTriangle* const t[4], int corner)
{
    __m128 r0 = _mm_loadu_ps(&t[0]->corners[corner]->x), r1 = _mm_loadu_ps(&t[1]->corners[corner]->x);
    __m128 r2 = _mm_loadu_ps(&t[2]->corners[corner]->x), r3 = _mm_loadu_ps(&t[3]->corners[corner]->x);
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    return {r0, r1, r2};
}

[[gnu::always_inline, gnu::target("avx")]] inline stLanes4 Widen(const stCornerQuad& c)
{
    return {_mm256_cvtps_pd(c.x), _mm256_cvtps_pd(c.y), _mm256_cvtps_pd(c.z)};
}

[[gnu::always_inline, gnu::target("avx")]] inline stLanes4 FloatEdge(const stCornerQuad& from, const stCornerQuad& to)
{
    return Widen({_mm_sub_ps(to.x, from.x), _mm_sub_ps(to.y, from.y), _mm_sub_ps(to.z, from.z)});
}

[[gnu::always_inline, gnu::target("avx")]] inline __m128 EdgeAngles(__m256d dot, __m256d l1, __m256d l2)
{
    const __m256d epsilon = _mm256_set1_pd(DBL_EPSILON);
    const __m256d shortEdge =
        _mm256_or_pd(_mm256_cmp_pd(l1, epsilon, _CMP_LT_OQ), _mm256_cmp_pd(l2, epsilon, _CMP_LT_OQ));
    const __m256d cosine = _mm256_div_pd(dot, _mm256_sqrt_pd(_mm256_mul_pd(l1, l2)));
    const __m256d clamped = _mm256_min_pd(_mm256_set1_pd(1.0), _mm256_max_pd(_mm256_set1_pd(-1.0), cosine));
    const __m128 angles = AcosToFloatQuad(_mm256_andnot_pd(shortEdge, clamped));
    // A mask lane of all ones narrows to a float of all ones (a NaN keeps the top of its payload).
    return _mm_andnot_ps(_mm256_cvtpd_ps(shortEdge), angles);
}

[[gnu::target("avx")]] void TermsOfQuad(cMeshTriangle* const t[4], bool faceNormals, float weights[4][3])
{
    const stCornerQuad c0 = LoadCorners(t, 0), c1 = LoadCorners(t, 1), c2 = LoadCorners(t, 2);
    if (faceNormals)
    {
        const stLanes4 p0 = Widen(c0);
        const stLanes4 a = Minus(Widen(c1), p0), b = Minus(Widen(c2), p0);
        const stLanes4 n = {_mm256_sub_pd(_mm256_mul_pd(a.y, b.z), _mm256_mul_pd(a.z, b.y)),
                            _mm256_sub_pd(_mm256_mul_pd(a.z, b.x), _mm256_mul_pd(a.x, b.z)),
                            _mm256_sub_pd(_mm256_mul_pd(a.x, b.y), _mm256_mul_pd(a.y, b.x))};
        const __m256d length = _mm256_sqrt_pd(Dot(n, n));
        const __m256d regular = _mm256_cmp_pd(length, _mm256_set1_pd(DBL_EPSILON), _CMP_GT_OQ);
        const __m256d l = _mm256_cvtps_pd(_mm256_cvtpd_ps(length));
        alignas(16) float x[4], y[4], z[4];
        _mm_store_ps(x, _mm256_cvtpd_ps(_mm256_blendv_pd(n.x, _mm256_div_pd(n.x, l), regular)));
        _mm_store_ps(y, _mm256_cvtpd_ps(_mm256_blendv_pd(n.y, _mm256_div_pd(n.y, l), regular)));
        _mm_store_ps(z, _mm256_cvtpd_ps(_mm256_blendv_pd(n.z, _mm256_div_pd(n.z, l), regular)));
        const int regularLanes = _mm256_movemask_pd(regular);
        for (int i = 0; i < 4; ++i)
        {
            t[i]->normal = tVector3f(x[i], y[i], z[i]);
            t[i]->degenerate = ((regularLanes >> i) & 1) ? 0 : 1;
        }
    }
    const stLanes4 a = FloatEdge(c0, c1), b = FloatEdge(c0, c2), d = FloatEdge(c1, c2);
    const __m256d la = Dot(a, a), lb = Dot(b, b), ld = Dot(d, d);
    alignas(16) float w[3][4];
    _mm_store_ps(w[0], EdgeAngles(Dot(b, a), lb, la));
    _mm_store_ps(w[1], EdgeAngles(_mm256_xor_pd(_mm256_set1_pd(-0.0), Dot(a, d)), la, ld));
    _mm_store_ps(w[2], EdgeAngles(Dot(b, d), lb, ld));
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            weights[i][k] = w[k][i];
}

bool HasAvx()
{
    // Static initialisers may run before the compiler's own processor check has.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}
const bool g_HasAvx = HasAvx();

// Calls term(j, triangle, weights) for each triangle j of [begin, end) in order, two triangles'
// terms formed at a time.
template <typename Term>
void ForEachTriangleTerms(const cTriangleChunkView& triangles, std::uint32_t begin, std::uint32_t end, bool faceNormals,
                          Term&& term)
{
    std::uint32_t j = begin;
    if (g_HasAvx)
    {
        float weights[4][3];
        for (; j + 3 < end; j += 4)
        {
            cMeshTriangle* const t[4] = {&triangles[j], &triangles[j + 1], &triangles[j + 2], &triangles[j + 3]};
            TermsOfQuad(t, faceNormals, weights);
            for (int i = 0; i < 4; ++i)
                term(j + i, *t[i], weights[i]);
        }
    }
    float weights[2][3];
    for (; j + 1 < end; j += 2)
    {
        cMeshTriangle& first = triangles[j];
        cMeshTriangle& second = triangles[j + 1];
        TermsOfPair(first, second, faceNormals, weights);
        term(j, first, weights[0]);
        term(j + 1, second, weights[1]);
    }
    if (j < end)
    {
        cMeshTriangle& last = triangles[j];
        TermsOfPair(last, last, faceNormals, weights);
        term(j, last, weights[0]);
    }
}

void AddWeighted(tVertex<float>& v, const tVector3f& n, float weight)
{
    const double w = weight;
    v.nx += static_cast<float>(double(n.x) * w);
    v.ny += static_cast<float>(double(n.y) * w);
    v.nz += static_cast<float>(double(n.z) * w);
}

// The weighted face normal of a corner, put aside by a range that does not own the corner's vertex.
struct stDeferredTerm
{
    std::uint32_t triangle;
    float weight;
    std::uint8_t corner;
};

// Every term in triangle order on this thread, for vertices whose index words are not their
// positions in the view (the ranges could not tell their owners).
void AccumulateInOrder(const cTriangleChunkView& triangles, bool faceNormals)
{
    ForEachTriangleTerms(triangles, 0, triangles.GetCount(), faceNormals,
                         [](std::uint32_t, cMeshTriangle& t, const float weights[3]) {
                             for (int k = 0; k < 3; ++k)
                                 AddWeighted(*t.corners[k], t.normal, weights[k]);
                         });
}

void Normalise(const cVertexChunkView& vertices)
{
    ParallelForRanges(vertices.GetCount(), [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = vertices[i];
            const float length = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
            if (double(length) >= DBL_EPSILON)
            {
                const double inv = 1.0 / double(length);
                v.nx = static_cast<float>(v.nx * inv);
                v.ny = static_cast<float>(v.ny * inv);
                v.nz = static_cast<float>(v.nz * inv);
            }
        }
    });
}
} // namespace

void ComputeFaceNormal(cMeshTriangle& t)
{
    const tVertex<float>& c0 = *t.corners[0];
    const tVertex<float>& c1 = *t.corners[1];
    const tVertex<float>& c2 = *t.corners[2];
    const tVector3d a(double(c1.x) - double(c0.x), double(c1.y) - double(c0.y), double(c1.z) - double(c0.z));
    const tVector3d b(double(c2.x) - double(c0.x), double(c2.y) - double(c0.y), double(c2.z) - double(c0.z));
    const tVector3d n = CrossProduct(a, b);
    const double length = n.Length();
    if (length > DBL_EPSILON)
    {
        const double l = static_cast<float>(length);
        t.normal.Set(n.x / l, n.y / l, n.z / l);
        t.degenerate = 0;
    }
    else
    {
        t.normal.Set(n.x, n.y, n.z);
        t.degenerate = 1;
    }
}

// The triangles are cut into ranges. A vertex is owned by the first range with a triangle at it:
// that range adds its terms straight into the vertex, while every later range puts its terms at
// the vertex aside, to be added when all ranges are done, range after range. So every sum is
// formed in triangle order, as on one thread, and only the vertices where ranges meet wait.
bool AccumulateVertexNormals(const cVertexChunkView& vertices, const cTriangleChunkView& triangles, bool faceNormals)
{
    const unsigned nV = vertices.GetCount();
    const unsigned nT = triangles.GetCount();
    const cSerialLoops serial(nV < kSerialLoopsBelow && nT < kSerialLoopsBelow);
    // Four ranges a processor, taken as workers come free: beside other busy processes a worker
    // that loses its core holds up a quarter of its share, not all of it. No more ranges than
    // triangles: the rest would be empty.
    const std::uint32_t parts =
        std::clamp<std::uint32_t>(nT, 1, std::min<std::uint32_t>(4 * ProcessorCount, kUnclaimed));
    std::unique_ptr<std::uint16_t[]> owner(new (std::nothrow) std::uint16_t[std::max(nV, 1u)]);
    std::unique_ptr<std::vector<stDeferredTerm>[]> deferred(new (std::nothrow) std::vector<stDeferredTerm>[parts]);
    if (!owner || !deferred)
        return false;
    // With every vertex's index word its position, a corner's index word names its owner slot (a
    // corner in another container's records shares the slot of its index and gets its terms in
    // the same order), so the corners need not be looked up in the view.
    std::atomic<bool> indexed{true};
    ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        bool positions = true;
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = vertices[i];
            v.nx = v.ny = v.nz = 0.0f;
            owner[i] = kUnclaimed;
            positions &= v.index == i;
        }
        if (!positions)
            indexed.store(false, std::memory_order_relaxed);
    });
    if (!indexed.load())
    {
        AccumulateInOrder(triangles, faceNormals);
        Normalise(vertices);
        return true;
    }

    ParallelForRanges(nT, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        const auto range = static_cast<std::uint16_t>(k);
        for (std::uint32_t j = begin; j < end; ++j)
            for (const tVertex<float>* c : triangles[j].corners)
            {
                const std::uint32_t i = c->index;
                if (i >= nV)
                {
                    indexed.store(false, std::memory_order_relaxed);
                    return;
                }
                std::atomic_ref<std::uint16_t> claim(owner[i]);
                std::uint16_t seen = claim.load(std::memory_order_relaxed);
                while (range < seen && !claim.compare_exchange_weak(seen, range, std::memory_order_relaxed))
                {
                }
            }
    });
    if (!indexed.load())
    {
        AccumulateInOrder(triangles, faceNormals);
        Normalise(vertices);
        return true;
    }

    std::atomic<bool> outOfMemory{false};
    ParallelForRanges(nT, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        std::vector<stDeferredTerm>& aside = deferred[k];
        try
        {
            ForEachTriangleTerms(triangles, begin, end, faceNormals,
                                 [&](std::uint32_t j, cMeshTriangle& t, const float weights[3]) {
                                     for (std::uint8_t c = 0; c < 3; ++c)
                                     {
                                         tVertex<float>& v = *t.corners[c];
                                         if (owner[v.index] == k)
                                             AddWeighted(v, t.normal, weights[c]);
                                         else
                                             aside.push_back({j, weights[c], c});
                                     }
                                 });
        }
        catch (const std::bad_alloc&)
        {
            outOfMemory.store(true, std::memory_order_relaxed);
        }
    });
    if (outOfMemory.load())
        return false;
    for (std::uint32_t k = 0; k < parts; ++k)
        for (const stDeferredTerm& term : deferred[k])
        {
            const cMeshTriangle& t = triangles[term.triangle];
            AddWeighted(*t.corners[term.corner], t.normal, term.weight);
        }
    Normalise(vertices);
    return true;
}
