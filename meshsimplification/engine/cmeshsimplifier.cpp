#include "meshsimplification/engine/cmeshsimplifier.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
struct tDirection
{
    double x, y, z;
};

tDirection UnitFromTo(const double from[3], const double to[3])
{
    tDirection d{to[0] - from[0], to[1] - from[1], to[2] - from[2]};
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (length > 0)
        d = {d.x / length, d.y / length, d.z / length};
    return d;
}

// The edge with the smallest error; the higher index on equal errors.
std::int32_t SmallestEdge(const double errors[3])
{
    std::int32_t best = 2;
    if (errors[1] < errors[best])
        best = 1;
    if (errors[0] < errors[best])
        best = 0;
    return best;
}
} // namespace

cMeshSimplifier::cMeshSimplifier() : m_Progress(&m_NullProgress) {}

double cMeshSimplifier::EdgeCost(std::int32_t i0, std::int32_t i1, double position[3]) const
{
    const stSimplifyVertex& v0 = m_Vertices[i0];
    const stSimplifyVertex& v1 = m_Vertices[i1];
    const stQuadric q = v0.quadric + v1.quadric;
    const bool borderEdge = v0.border && v1.border;
    const double det = q.Determinant(0, 1, 2, 1, 4, 5, 2, 5, 7);
    if (std::fabs(det) > FLT_EPSILON && !borderEdge)
    {
        position[0] = -1 / det * q.Determinant(1, 2, 3, 4, 5, 6, 5, 7, 8);
        position[1] = 1 / det * q.Determinant(0, 2, 3, 1, 5, 6, 2, 7, 8);
        position[2] = -1 / det * q.Determinant(0, 1, 3, 1, 4, 6, 2, 5, 8);
        return q.Evaluate(position[0], position[1], position[2]);
    }
    const double* p1 = v0.position;
    const double* p2 = v1.position;
    const double p3[3] = {(p1[0] + p2[0]) * 0.5, (p1[1] + p2[1]) * 0.5, (p1[2] + p2[2]) * 0.5};
    const double e1 = q.Evaluate(p1[0], p1[1], p1[2]);
    const double e2 = q.Evaluate(p2[0], p2[1], p2[2]);
    const double e3 = q.Evaluate(p3[0], p3[1], p3[2]);
    const double cost = std::fmin(e1, std::fmin(e2, e3));
    const double* chosen = e3 == cost ? p3 : e2 == cost ? p2 : p1;
    position[0] = chosen[0];
    position[1] = chosen[1];
    position[2] = chosen[2];
    return cost;
}

void cMeshSimplifier::UpdateEdgeErrors(std::int32_t index)
{
    stSimplifyTriangle& triangle = m_Triangles[index];
    double position[3];
    for (int j = 0; j < 3; ++j)
        triangle.edgeErrors[j] = EdgeCost(triangle.vertices[j], triangle.vertices[(j + 1) % 3], position);
    triangle.smallestEdge = SmallestEdge(triangle.edgeErrors);
    m_SmallestErrors[index] = triangle.edgeErrors[triangle.smallestEdge];
}

void cMeshSimplifier::DeleteTriangle(std::int32_t index)
{
    m_Triangles[index].deleted = 1;
    m_SmallestErrors[index] = HUGE_VAL;
}

void cMeshSimplifier::ClearDirtyFlags()
{
    for (std::int32_t t : m_DirtyTriangles)
        m_Triangles[t].dirty = 0;
    m_DirtyTriangles.clear();
}

void cMeshSimplifier::PrepareQuadrics()
{
    m_SmallestError = FLT_MAX;
    for (stSimplifyTriangle& t : m_Triangles)
    {
        const double* p0 = m_Vertices[t.vertices[0]].position;
        const double* p1 = m_Vertices[t.vertices[1]].position;
        const double* p2 = m_Vertices[t.vertices[2]].position;
        const double u[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const double v[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        if (length >= DBL_EPSILON)
            for (double& c : n)
                c /= length;
        t.normal[0] = n[0];
        t.normal[1] = n[1];
        t.normal[2] = n[2];
        const stQuadric plane = stQuadric::FromPlane(n[0], n[1], n[2], -(n[0] * p0[0] + n[1] * p0[1] + n[2] * p0[2]));
        for (std::int32_t corner : t.vertices)
            m_Vertices[corner].quadric += plane;
    }
    m_SmallestErrors.resize(m_Triangles.size());
    for (std::size_t t = 0; t < m_Triangles.size(); ++t)
    {
        UpdateEdgeErrors(static_cast<std::int32_t>(t));
        m_SmallestError = std::fmin(m_SmallestError, m_SmallestErrors[t]);
    }
    BuildReferences();
    MarkBorders();
}

void cMeshSimplifier::BuildReferences()
{
    for (stSimplifyVertex& v : m_Vertices)
        v.first = v.count = 0;
    for (const stSimplifyTriangle& t : m_Triangles)
        for (std::int32_t corner : t.vertices)
            ++m_Vertices[corner].count;
    std::int32_t first = 0;
    for (stSimplifyVertex& v : m_Vertices)
    {
        v.first = first;
        first += v.count;
        v.count = 0;
    }
    m_References.resize(3 * m_Triangles.size());
    for (std::size_t t = 0; t < m_Triangles.size(); ++t)
        for (std::int32_t c = 0; c < 3; ++c)
        {
            stSimplifyVertex& v = m_Vertices[m_Triangles[t].vertices[c]];
            m_References[v.first + v.count] = {static_cast<std::int32_t>(t), c};
            ++v.count;
        }
}

void cMeshSimplifier::MarkBorders()
{
    // A neighbour seen once around a vertex lies across an edge only one triangle has.
    std::vector<std::int32_t> vids, vcount;
    for (const stSimplifyVertex& v : m_Vertices)
    {
        vids.clear();
        vcount.clear();
        for (std::int32_t k = 0; k < v.count; ++k)
            for (std::int32_t corner : m_Triangles[m_References[v.first + k].triangle].vertices)
            {
                std::size_t found = 0;
                while (found < vids.size() && vids[found] != corner)
                    ++found;
                if (found == vids.size())
                {
                    vids.push_back(corner);
                    vcount.push_back(1);
                }
                else
                    ++vcount[found];
            }
        for (std::size_t j = 0; j < vids.size(); ++j)
            if (vcount[j] == 1)
                m_Vertices[vids[j]].border = 1;
    }
}

bool cMeshSimplifier::IsFlipped(const double position[3], std::int32_t /*i0*/, std::int32_t i1,
                                const stSimplifyVertex& vertex, std::vector<std::uint8_t>& removed) const
{
    for (std::int32_t k = 0; k < vertex.count; ++k)
    {
        const stTriangleRef& ref = m_References[vertex.first + k];
        const stSimplifyTriangle& t = m_Triangles[ref.triangle];
        if (t.deleted)
            continue;
        const std::int32_t a = t.vertices[(ref.corner + 1) % 3];
        const std::int32_t b = t.vertices[(ref.corner + 2) % 3];
        if (a == i1 || b == i1)
        {
            removed[k] = 1;
            continue;
        }
        const tDirection d1 = UnitFromTo(position, m_Vertices[a].position);
        const tDirection d2 = UnitFromTo(position, m_Vertices[b].position);
        if (std::fabs(d1.x * d2.x + d1.y * d2.y + d1.z * d2.z) > 0.999)
            return true;
        const double zero[3] = {0, 0, 0};
        const double cross[3] = {d1.y * d2.z - d1.z * d2.y, d1.z * d2.x - d1.x * d2.z, d1.x * d2.y - d1.y * d2.x};
        const tDirection m = UnitFromTo(zero, cross);
        removed[k] = 0;
        if (m.x * t.normal[0] + m.y * t.normal[1] + m.z * t.normal[2] < 0.2)
            return true;
    }
    return false;
}

void cMeshSimplifier::ReattachTriangles(std::int32_t i0, const stSimplifyVertex& vertex,
                                        const std::vector<std::uint8_t>& removed, std::int32_t& deletedTriangles)
{
    for (std::int32_t k = 0; k < vertex.count; ++k)
    {
        const stTriangleRef ref = m_References[vertex.first + k];
        stSimplifyTriangle& t = m_Triangles[ref.triangle];
        if (t.deleted)
            continue;
        if (removed[k])
        {
            DeleteTriangle(ref.triangle);
            ++deletedTriangles;
            continue;
        }
        t.vertices[ref.corner] = i0;
        if (!t.dirty)
            m_DirtyTriangles.push_back(ref.triangle);
        t.dirty = 1;
        UpdateEdgeErrors(ref.triangle);
        m_References.push_back(ref);
    }
}

void cMeshSimplifier::Collapse(std::int32_t i0, std::int32_t i1, const double position[3],
                               std::int32_t& deletedTriangles)
{
    stSimplifyVertex& v0 = m_Vertices[i0];
    v0.position[0] = position[0];
    v0.position[1] = position[1];
    v0.position[2] = position[2];
    v0.quadric = m_Vertices[i1].quadric + v0.quadric;
    const std::size_t start = m_References.size();
    ReattachTriangles(i0, m_Vertices[i0], m_Removed0, deletedTriangles);
    ReattachTriangles(i0, m_Vertices[i1], m_Removed1, deletedTriangles);
    const auto k = static_cast<std::int32_t>(m_References.size() - start);
    stSimplifyVertex& v = m_Vertices[i0];
    if (k > v.count)
        v.first = static_cast<std::int32_t>(start);
    else
    {
        // The new list fits the old slots: reuse them and give the appended records back.
        std::copy(m_References.begin() + static_cast<std::ptrdiff_t>(start), m_References.end(),
                  m_References.begin() + v.first);
        m_References.resize(start);
    }
    v.count = k;
}

void cMeshSimplifier::RebuildReferences()
{
    std::size_t live = 0;
    for (std::size_t t = 0; t < m_Triangles.size(); ++t)
        if (!m_Triangles[t].deleted)
        {
            m_SmallestErrors[live] = m_SmallestErrors[t];
            m_Triangles[live++] = m_Triangles[t];
        }
    m_Triangles.resize(live);
    m_SmallestErrors.resize(live);
    BuildReferences();
}

void cMeshSimplifier::TryCollapse(std::int32_t i, double threshold, std::int32_t& deletedTriangles)
{
    const stSimplifyTriangle& t = m_Triangles[i];
    if (t.deleted || t.dirty)
        return;
    // Ascending errors; the higher edge first on equal errors.
    int order[3] = {2, 1, 0};
    for (int a = 1; a < 3; ++a)
        for (int b = a; b > 0 && t.edgeErrors[order[b]] < t.edgeErrors[order[b - 1]]; --b)
            std::swap(order[b], order[b - 1]);
    for (int j : order)
    {
        if (!(t.edgeErrors[j] < threshold))
            continue;
        const std::int32_t i0 = t.vertices[j];
        const std::int32_t i1 = t.vertices[(j + 1) % 3];
        if (m_Vertices[i0].border || m_Vertices[i1].border)
            continue;
        double position[3];
        EdgeCost(i0, i1, position);
        m_Removed0.assign(m_Vertices[i0].count, 0);
        m_Removed1.assign(m_Vertices[i1].count, 0);
        if (IsFlipped(position, i0, i1, m_Vertices[i0], m_Removed0) ||
            IsFlipped(position, i1, i0, m_Vertices[i1], m_Removed1))
            continue;
        Collapse(i0, i1, position, deletedTriangles);
        return;
    }
}

void cMeshSimplifier::CollapseToCount(std::int32_t target, double aggressiveness)
{
    std::int32_t deletedTriangles = 0;
    m_Removed0.clear();
    m_Removed1.clear();
    const auto n = static_cast<std::int32_t>(m_Triangles.size());
    m_Progress->SetRange(0, double(n - target));
    const std::int32_t step = (n - target) / 10;
    std::int32_t nextMark = step;
    m_Passes = 0;
    for (int pass = 0; pass < MaximumPasses; ++pass)
    {
        if (n - deletedTriangles <= target)
            break;
        m_Passes = pass + 1;
        // Every dirty flag is cleared at the start of a pass; only the triangles the last pass
        // changed can hold one. The rebuild below moves triangles, so this comes first.
        ClearDirtyFlags();
        if (pass > 0 && pass % 20 == 0)
            RebuildReferences();
        if (deletedTriangles > nextMark)
        {
            m_Progress->SetPosition(deletedTriangles);
            nextMark += step;
        }
        const double threshold = 1e-9 * std::pow(double(pass + 3), aggressiveness);
        if (m_SmallestError > threshold)
            continue;
        for (std::size_t i = 0; i < m_Triangles.size(); ++i)
        {
            // The compact list of smallest errors (infinite once deleted) keeps the scan of the
            // triangles that cannot collapse yet from streaming the whole records.
            if (m_SmallestErrors[i] > threshold)
                continue;
            TryCollapse(static_cast<std::int32_t>(i), threshold, deletedTriangles);
            if (n - deletedTriangles <= target)
                break;
        }
    }
    ClearDirtyFlags();
    PackResult();
}

void cMeshSimplifier::PackResult()
{
    for (stSimplifyVertex& v : m_Vertices)
        v.count = 0;
    std::size_t live = 0;
    for (const stSimplifyTriangle& t : m_Triangles)
        if (!t.deleted)
        {
            for (std::int32_t corner : t.vertices)
                m_Vertices[corner].count = 1;
            m_Triangles[live++] = t;
        }
    m_Triangles.resize(live);
    std::int32_t used = 0;
    for (stSimplifyVertex& v : m_Vertices)
        if (v.count)
        {
            v.first = used;
            stSimplifyVertex& target = m_Vertices[used++];
            target.position[0] = v.position[0];
            target.position[1] = v.position[1];
            target.position[2] = v.position[2];
        }
    for (stSimplifyTriangle& t : m_Triangles)
        for (std::int32_t& corner : t.vertices)
            corner = m_Vertices[corner].first;
    m_Vertices.resize(used);
}
