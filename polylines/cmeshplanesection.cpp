/*
 * Cuts a triangle mesh with the z = 0 plane of a frame and appends the section to the output as
 * polylines. Vertices are first moved into frame coordinates, so a triangle is judged by the sides
 * its three z values fall on. Each triangle yields at most one segment; its ends are welded into
 * shared cut points linked by edges, and the edges are then chained into polylines and joined.
 * Local points live only during a cut, while the cut points must outlast the chaining that reads
 * them.
 */
#include "polylines/cmeshplanesection.h"

#include <cmath>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/system/splitrangebyprocessors.h"
#include "polylines/edgechaining.h"

namespace
{
enum eSide : int
{
    Below = -1,
    On = 0,
    Above = 1
};

eSide Classify(float z)
{
    if (std::fabs(z) < cMeshPlaneSection::OnPlaneTolerance)
        return On;
    return z > 0.0f ? Above : Below;
}

// FLT_MAX in x marks a missing point. Floats near FLT_MAX lie far more than FLT_EPSILON apart, so
// only that exact value matches; NaN counts as missing too.
bool IsSet(const tVector3f& p) { return !std::isnan(p.x) && std::fabs(p.x - FLT_MAX) >= FLT_EPSILON; }

// The segments one parallel task found in its triangle range, A then B, in triangle order.
struct stSectionRange
{
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    std::vector<tVector3f> points;
};
} // namespace

void cMeshPlaneSection::Compute(bool parallel, cMesh* mesh, const tMatrix34d& frame, tSectionPolylineCollection* output,
                                std::uint8_t triangleMask, float joinTolerance, double joinAngle, float umin,
                                float umax, float vmin, float vmax)
{
    m_Mesh = mesh;
    m_Frame = frame;
    m_UMin = umin;
    m_UMax = umax;
    m_VMin = vmin;
    m_VMax = vmax;
    if (!output)
        return;
    m_CutPoints.BeginVertexMerging();
    if (parallel)
        CutParallel(triangleMask);
    else
        CutSequential(triangleMask);
    ExtractPolylines(output, joinTolerance, joinAngle, tMatrix34d());
    m_CutPoints.Clear();
}

void cMeshPlaneSection::BuildLocalPoints(bool parallel)
{
    // Without a mesh or vertices the array stays empty, which both cuts take as nothing to do.
    m_LocalPoints.clear();
    if (!m_Mesh)
        return;
    const cVertexChunkView vertices(*m_Mesh->GetVertexContainer());
    const unsigned n = vertices.GetCount();
    if (n == 0)
        return;
    tMatrix34d inverse = m_Frame;
    inverse.Invert();
    // Every element depends on its vertex alone, so filling ranges in parallel changes nothing.
    m_LocalPoints.resize(n);
    const auto fill = [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            m_LocalPoints[i] = inverse.TransformPoint(vertices[i].GetPosition());
    };
    if (parallel)
        ParallelForRanges(n, fill);
    else
        fill(0, 0, n);
}

bool cMeshPlaneSection::IntersectEdge(const tVector3f& p, const tVector3f& q, tVector3f& out) const
{
    // CutTriangleRecord passes a point above the plane and then one below it, so the divisor is
    // not zero: z of 1 and -3 give t = 0.25. The fixed order also makes two triangles that share
    // an edge compute the identical crossing.
    const float t = p.z / (p.z - q.z);
    const float x = p.x + (q.x - p.x) * t;
    const float y = p.y + (q.y - p.y) * t;
    // A crossing outside the window drops its whole segment; nothing is clipped to the border.
    if (x < m_UMin || x > m_UMax || y < m_VMin || y > m_VMax)
        return false;
    out = m_Frame.TransformPoint(tVector3f(x, y, 0.0f));
    return true;
}

void cMeshPlaneSection::CutTriangle(std::uint32_t index, std::uint8_t triangleMask, tVector3f& a, tVector3f& b) const
{
    a.x = FLT_MAX;
    b.x = FLT_MAX;
    if (m_Mesh && index < m_Mesh->GetTriangleCount())
        CutTriangleRecord(*m_Mesh->GetTriangle(index), triangleMask, a, b);
}

void cMeshPlaneSection::CutTriangleRecord(const cMeshTriangle& t, std::uint8_t triangleMask, tVector3f& a,
                                          tVector3f& b) const
{
    a.x = FLT_MAX;
    b.x = FLT_MAX;
    if (t.IsHidden() || (triangleMask != 0 && (t.flags & triangleMask) == 0))
        return;
    const tVector3f* local[3];
    const std::size_t count = m_LocalPoints.size();
    for (int k = 0; k < 3; ++k)
    {
        // A stale index word would address the wrong local point, or none.
        const std::uint32_t vi = t.corners[k]->index;
        if (vi >= count)
            return;
        local[k] = &m_LocalPoints[vi];
    }
    const tVector3f &p0 = *local[0], &p1 = *local[1], &p2 = *local[2];
    // The plane test first: it rejects most triangles (the order of the two tests does not matter).
    const eSide side[3] = {Classify(p0.z), Classify(p1.z), Classify(p2.z)};
    if (side[0] == side[1] && side[1] == side[2])
        return; // all above, all below or all on the plane
    const float minX = std::fmin(p0.x, std::fmin(p1.x, p2.x)), maxX = std::fmax(p0.x, std::fmax(p1.x, p2.x));
    const float minY = std::fmin(p0.y, std::fmin(p1.y, p2.y)), maxY = std::fmax(p0.y, std::fmax(p1.y, p2.y));
    // Rejects only triangles lying wholly beyond one side of the window; crossings are tested
    // again one by one.
    if (maxX < m_UMin || minX > m_UMax || maxY < m_VMin || minY > m_VMax)
        return;

    const auto X = [&](int from, int to, tVector3f& out) { return IntersectEdge(*local[from], *local[to], out); };
    const auto vertex = [&](int k) { return t.corners[k]->GetPosition(); };

    int i = -1;
    for (int k = 0; k < 3 && i < 0; ++k)
        if (side[k] == Above)
            i = k;
    tVector3f pa, pb;
    bool ok = true;
    if (i >= 0)
    {
        const int n = (i + 1) % 3, o = (i + 2) % 3;
        // The key is distinct for each pair of sides, from -4 (both below) up. The segment starts
        // where the winding leaves the upper side and ends where it returns, so in a consistently
        // wound mesh neighbouring segments follow head to tail. For z of 1, -3 and -1, pa lies at
        // t = 0.25 and pb at t = 0.5.
        switch (side[n] * 3 + side[o])
        {
        case On * 3 + On:
            pa = vertex(n);
            pb = vertex(o);
            break;
        case On * 3 + Below:
            pa = vertex(n);
            ok = X(i, o, pb);
            break;
        case Above * 3 + Below:
            ok = X(n, o, pa) && X(i, o, pb);
            break;
        case Below * 3 + On:
            ok = X(i, n, pa);
            pb = vertex(o);
            break;
        case Below * 3 + Above:
            ok = X(i, n, pa) && X(o, n, pb);
            break;
        case Below * 3 + Below:
            ok = X(i, n, pa) && X(i, o, pb);
            break;
        default: // on-above, above-on: the triangle only touches the plane from above
            return;
        }
    }
    else
    {
        for (int k = 0; k < 3 && i < 0; ++k)
            if (side[k] == Below)
                i = k;
        const int n = (i + 1) % 3, o = (i + 2) % 3;
        if (side[n] != On || side[o] != On)
            return;
        // No corner is above the plane here, and a triangle below counts only with a whole edge on
        // it. The swapped order gives that edge the direction which a consistently wound neighbour
        // above it produces.
        pa = vertex(o);
        pb = vertex(n);
    }
    if (!ok)
        return;
    // A shorter segment leaves a and b unset, which the cuts read as no segment.
    const double dx = double(pa.x) - pb.x, dy = double(pa.y) - pb.y, dz = double(pa.z) - pb.z;
    if (dx * dx + dy * dy + dz * dz >= double(MinSegmentLengthSquared))
    {
        a = pa;
        b = pb;
    }
}

void cMeshPlaneSection::AddSegment(const tVector3f& a, const tVector3f& b)
{
    // Welding gives matching ends from neighbouring triangles one index, which is what lets edges
    // connect into chains. A segment whose two ends weld together is dropped.
    const tVertex<float>* va = m_CutPoints.AddVertex(a.x, a.y, a.z, true, WeldTolerance);
    const tVertex<float>* vb = m_CutPoints.AddVertex(b.x, b.y, b.z, true, WeldTolerance);
    if (va && vb && va != vb)
        m_CutEdges.AddEdge(va->index, vb->index, 0, 255);
}

void cMeshPlaneSection::CutSequential(std::uint8_t triangleMask)
{
    BuildLocalPoints(false);
    // Local points can only exist when m_Mesh is set, so this test also guards the access below.
    if (!m_LocalPoints.empty())
    {
        const cTriangleChunkView triangles(*m_Mesh->GetTriangleContainer());
        tVector3f a, b;
        for (std::uint32_t i = 0, n = triangles.GetCount(); i < n; ++i)
        {
            CutTriangleRecord(triangles[i], triangleMask, a, b);
            if (IsSet(a) && IsSet(b))
                AddSegment(a, b);
        }
    }
    m_LocalPoints.clear();
}

void cMeshPlaneSection::CutParallel(std::uint8_t triangleMask)
{
    BuildLocalPoints(true);
    if (!m_LocalPoints.empty())
    {
        const cTriangleChunkView triangles(*m_Mesh->GetTriangleContainer());
        std::vector<stSectionRange> ranges = SplitRangeByProcessors<stSectionRange>(triangles.GetCount());
        // Each task appends to its own range and only reads what is shared, so no lock is needed.
        ParallelForEachRange(ranges, [&](stSectionRange& r) {
            tVector3f a, b;
            for (std::uint32_t i = r.begin; i < r.end; ++i)
            {
                CutTriangleRecord(triangles[i], triangleMask, a, b);
                if (IsSet(a) && IsSet(b))
                {
                    r.points.push_back(a);
                    r.points.push_back(b);
                }
            }
        });
        // Welding and edges on this thread, in range order: the same result as the sequential cut.
        for (const stSectionRange& r : ranges)
            for (std::size_t k = 0; k + 1 < r.points.size(); k += 2)
                AddSegment(r.points[k], r.points[k + 1]);
    }
    m_LocalPoints.clear();
}

void cMeshPlaneSection::ExtractPolylines(tSectionPolylineCollection* output, float joinTolerance, double joinAngle,
                                         const tMatrix34d& chainFrame)
{
    if (!output)
    {
        m_CutEdges.Reset();
        return;
    }
    tFramePolyline<tVertex<float>> chain;
    while (ChainEdges(m_CutEdges, m_CutPoints, chain, chainFrame))
    {
        if (chain.GetCount() >= 2)
        {
            chain.SetFrame(m_Frame);
            output->Add(chain);
        }
        // The same chain object is reused, so it is emptied before the next pass.
        chain.vertices.clear();
        chain.box.Reset();
        chain.boxValid = 0;
        chain.active = 0;
        chain.word = 0;
    }
    // Only edges whose points are gone can be left; none may leak into the next cut.
    m_CutEdges.Reset();
    // The output is not cleared beforehand, so polylines it already held are handed to the joining
    // as well. A tolerance of 1e-5 or less, or NaN, becomes 1e-5.
    JoinSectionPolylines(*output, joinTolerance > 1e-5f ? joinTolerance : 1e-5f, joinAngle);
}
