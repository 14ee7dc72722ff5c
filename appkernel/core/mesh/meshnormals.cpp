#include "appkernel/core/mesh/meshnormals.h"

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

// The angle between two edges of squared lengths l1 and l2 whose dot product is dot, rounded to
// float; 0 when an edge has (almost) no length.
float EdgeAngle(double dot, double l1, double l2)
{
    if (l1 < DBL_EPSILON || l2 < DBL_EPSILON)
        return 0.0f;
    // Rounding can push the cosine a hair beyond +-1, where acos has no value.
    return AcosToFloat(std::clamp(dot / std::sqrt(l1 * l2), -1.0, 1.0));
}

tVector3d Edge(const tVertex<float>& from, const tVertex<float>& to)
{
    return tVector3d(tVector3f(to.x - from.x, to.y - from.y, to.z - from.z));
}

// The weights of a triangle's corners: the angle at each between its two leaving edges (edges in
// float, widened), kept in float. The three edges are formed once: a corner's leaving edges are two
// of them or their negations, and a float difference, a square and a dot product round alike when
// signs flip, so each angle is the one its corner would form on its own.
void CornerWeights(const cMeshTriangle& t, float weights[3])
{
    const tVertex<float>& c0 = *t.corners[0];
    const tVertex<float>& c1 = *t.corners[1];
    const tVertex<float>& c2 = *t.corners[2];
    const tVector3d a = Edge(c0, c1), b = Edge(c0, c2), d = Edge(c1, c2);
    const double la = a.LengthSquared(), lb = b.LengthSquared(), ld = d.LengthSquared();
    weights[0] = EdgeAngle(b.Dot(a), lb, la);  // c2 - c0 and c1 - c0
    weights[1] = EdgeAngle(-a.Dot(d), la, ld); // c0 - c1 and c2 - c1
    weights[2] = EdgeAngle(b.Dot(d), lb, ld);  // c0 - c2 and c1 - c2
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
    for (unsigned j = 0, n = triangles.GetCount(); j < n; ++j)
    {
        cMeshTriangle& t = triangles[j];
        if (faceNormals)
            ComputeFaceNormal(t);
        float weights[3];
        CornerWeights(t, weights);
        for (int k = 0; k < 3; ++k)
            AddWeighted(*t.corners[k], t.normal, weights[k]);
    }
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
    const std::uint32_t parts = std::min<std::uint32_t>(ProcessorCount, kUnclaimed);
    std::unique_ptr<std::uint16_t[]> owner(new (std::nothrow) std::uint16_t[std::max(nV, 1u)]);
    std::unique_ptr<std::vector<stDeferredTerm>[]> deferred(new (std::nothrow) std::vector<stDeferredTerm>[parts]);
    if (!owner || !deferred)
        return false;
    ParallelForRanges(nV, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
        {
            tVertex<float>& v = vertices[i];
            v.nx = v.ny = v.nz = 0.0f;
            owner[i] = kUnclaimed;
        }
    });

    std::atomic<bool> indexed{true};
    ParallelForRanges(nT, parts, [&](std::uint32_t k, std::uint32_t begin, std::uint32_t end) {
        const auto range = static_cast<std::uint16_t>(k);
        for (std::uint32_t j = begin; j < end; ++j)
            for (const tVertex<float>* c : triangles[j].corners)
            {
                const std::uint32_t i = c->index;
                if (i >= nV || &vertices[i] != c)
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
            for (std::uint32_t j = begin; j < end; ++j)
            {
                cMeshTriangle& t = triangles[j];
                if (faceNormals)
                    ComputeFaceNormal(t);
                float weights[3];
                CornerWeights(t, weights);
                for (std::uint8_t c = 0; c < 3; ++c)
                {
                    tVertex<float>& v = *t.corners[c];
                    if (owner[v.index] == k)
                        AddWeighted(v, t.normal, weights[c]);
                    else
                        aside.push_back({j, weights[c], c});
                }
            }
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
