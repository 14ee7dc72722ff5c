/*
 * Smooths a triangle mesh by moving its vertices toward averages taken over their neighbourhoods.
 * Three of the filters share one scheme: a pass walks the triangles, a borrowed flag bit lets each
 * vertex be handled once at the first corner that reaches it, a step parks the result, and
 * WriteBack moves the vertices together. The two-stage filter instead sums over edges into one
 * record per vertex and writes positions directly. Bilateral and centroid weights are scaled by
 * the mean edge length, measured before the first pass. All of this reads the triangles' neighbour
 * links, so the topology must be built beforehand.
 */
#include "appkernel/core/mesh/cmeshsmoother.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "appkernel/core/containers/tflagbitguard.h"
#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/interfaces/iprocprogress.h"

namespace
{
using tVertexF = tVertex<float>;

// Only nx carries the marker; ny and nz keep their old values, so nx has to be tested before the
// three are read as a position.
void WriteMarker(tVertexF& v) { v.nx = FLT_MAX; }
void WriteNewPosition(tVertexF& v, float x, float y, float z)
{
    v.nx = x;
    v.ny = y;
    v.nz = z;
}

// Copies the parked positions of the vertices that pass the filter.
template <typename Filter>
void WriteBack(cMesh& mesh, Filter&& visited)
{
    const cVertexChunkView vertices(*mesh.GetVertexContainer());
    for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
    {
        tVertexF& v = vertices[i];
        // The filter comes first because a vertex no step has visited still holds a real normal,
        // which would otherwise be copied over its position.
        if (visited(v) && !IsUndefinedFloat(v.nx))
            v.SetPosition(tVector3f(v.nx, v.ny, v.nz));
    }
    mesh.InvalidateBoundingBoxes();
}

// The reference vertex of v lies within the squared limit of the new position (double).
bool WithinReference(const cPointCloud* reference, const tVertexF& v, const tVector3f& position, double limit2)
{
    // A vertex with no counterpart in the reference counts as outside it, whatever the limit, so
    // LaplacianStep leaves it in place.
    if (v.index >= reference->GetVertexCount())
        return false;
    return SquaredDistance(reference->GetVertex(v.index)->GetPosition(), position) <= limit2;
}

// Progress every `every` triangles, polled until a cancel is seen.
class cPassProgress
{
public:
    // The scale is the percentage one triangle is worth. With 4 passes over 50000 triangles it is
    // 25 / 50000 = 0.0005, so triangle 20000 of the second pass (base 25) reports 10 + 25 = 35. An
    // empty mesh gets 0 instead of a division by zero.
    cPassProgress(IProcProgress* progress, unsigned triangles, int passes, unsigned every)
        : m_Progress(progress), m_Scale(triangles ? float(100.0f / float(passes)) * (1.0f / float(triangles)) : 0.0f),
          m_Every(every)
    {
    }
    void At(unsigned i, float base)
    {
        if (!m_Progress || i % m_Every != 0)
            return;
        m_Progress->SetPosition(float(i) * m_Scale + base);
        // The cancel is only remembered here. The pass runs on to its end, so WriteBack never
        // applies a half-visited mesh.
        if (!m_Cancelled && m_Progress->Poll() == IProcProgress::PollCancelled)
            m_Cancelled = true;
    }
    bool IsCancelled() const { return m_Cancelled; }

private:
    IProcProgress* m_Progress;
    float m_Scale;
    unsigned m_Every;
    bool m_Cancelled = false;
};

double BilateralWeight(double d, double h, double sigmaDistance, double sigmaHeight)
{
    // Two Gaussians multiplied: at d = sigmaDistance and h = 0 the weight is exp(-0.5), about
    // 0.61. Both sigmas must be nonzero. Beyond roughly 39 sigmas the result underflows to 0,
    // which is why the steps test their weight sum before dividing.
    return std::exp(-(d * d) / (2.0 * sigmaDistance * sigmaDistance)) *
           std::exp(-(h * h) / (2.0 * sigmaHeight * sigmaHeight));
}
} // namespace

double cMeshSmoother::MeanEdgeLength(cMesh& mesh, bool selectedOnly)
{
    // A set mark means "not yet visited". For two triangles sharing an edge, the first counts 3
    // edges and the second 2, because its neighbour across the shared edge is unmarked by then.
    mesh.SetTriangleMarks();
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    double sum = 0.0;
    std::uint64_t count = 0;
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
    {
        cMeshTriangle& t = triangles[i];
        // A skipped triangle keeps its mark, so an edge between a selected and an unselected
        // triangle still counts, from the selected side.
        if (selectedOnly && !t.IsSelected())
            continue;
        for (int j = 0; j < 3; ++j)
        {
            // A shared edge counts from the first of its two triangles, an open edge once.
            if (!t.neighbours[j] || t.neighbours[j]->IsMarked())
            {
                sum += Distance(t.corners[j]->GetPosition(), t.corners[(j + 1) % 3]->GetPosition());
                ++count;
            }
        }
        t.ClearMark();
    }
    return count ? sum / double(count) : 0.0;
}

void cMeshSmoother::SmoothSelected(cMesh& mesh, float displacementLimit, bool smoothBoundary, int passes,
                                   bool recomputeNormals, const cPointCloud* reference, IProcProgress* progress)
{
    const tFlagBitGuard<tVertexF> bit;
    // Without a bit, visited vertices could not be told apart, so the call ends with positions and
    // normals untouched.
    if (!bit)
        return;
    const std::uint32_t b = bit.Get();
    // Zero or negative passes still run one pass, unlike in BilateralSmooth and
    // TriangleCentroidSmooth.
    const int P = std::max(1, passes);
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    const unsigned K = triangles.GetCount();
    cPassProgress report(progress, K, P, 10000);
    const float step = 100.0f / float(P);
    float base = 0.0f;
    for (int pass = 0; pass < P; ++pass)
    {
        mesh.ClearVertexFlagBits(b);
        for (unsigned i = 0; i < K; ++i)
        {
            report.At(i, base);
            cMeshTriangle& t = triangles[i];
            for (unsigned char k = 0; k < 3; ++k)
            {
                tVertexF& v = *t.corners[k];
                // The first triangle that reaches the vertex is the one handed to the step. For a
                // boundary vertex this matters, since the turn test uses that triangle's normal.
                if (v.IsSelected() && !(v.flags & b))
                {
                    LaplacianStep(mesh, reference, displacementLimit, k, &t, smoothBoundary);
                    v.flags |= b;
                }
            }
        }
        WriteBack(mesh, [b](const tVertexF& v) { return (v.flags & b) != 0; });
        base += step;
        // Tested after WriteBack, so a cancelled call keeps the whole pass, and the normals below
        // are still recomputed if asked for.
        if (report.IsCancelled())
            break;
    }
    if (recomputeNormals)
        mesh.ComputeVertexNormals(true);
    mesh.ClearVertexFlagBits(b);
}

void cMeshSmoother::LaplacianStep(cMesh& mesh, const cPointCloud* reference, float displacementLimit,
                                  unsigned char corner, cMeshTriangle* triangle, bool smoothBoundary)
{
    tVertexF& v = *triangle->corners[corner];
    const tVector3f p = v.GetPosition();
    bool boundary = false;
    const unsigned n = mesh.GetVertexOneRing(corner, triangle, boundary, m_Ring, nullptr);
    if (boundary)
    {
        // An open fan walked to its end lists the neighbours from one boundary edge to the other,
        // so the first and last ring entries are the two boundary neighbours. Fewer than two
        // entries would give no such pair.
        if (!smoothBoundary || n < 2)
            return WriteMarker(v);
        const tVector3f a = m_Ring[0]->GetPosition();
        const tVector3f b = m_Ring[n - 1]->GetPosition();
        tVector3d u(a - p), w(b - p);
        u.Normalize();
        w.Normalize();
        tVector3d normal = TriangleNormal(triangle->corners[0]->GetPosition(), triangle->corners[1]->GetPosition(),
                                          triangle->corners[2]->GetPosition());
        normal.Normalize();
        // Only the sign decides, and zero means stay, so neighbours exactly in line with v leave
        // it alone. For a lone triangle with v at the origin, a at (1, 0, 0) and b at (0, 1, 0), w
        // x u is (0, 0, -1), and v stays if the normal points along +z.
        if (CrossProduct(w, u).Dot(normal) <= 0.0)
            return WriteMarker(v);
        const double dA = Distance(a, p), dB = Distance(b, p);
        // Written as a negation so that a NaN sum also ends here, before the division by dA + dB.
        if (!(dA + dB > 0.0))
            return WriteMarker(v);
        // The farther neighbour weighs more. With pa = 0, pb = 6, dA = 2, dB = 6 and pp = 1,
        // weighted is 36, q is 4.5 and the result is 1 + 0.5 * 3.5 = 2.75.
        const auto halfway = [&](float pa, float pb, float pp) {
            const float weighted = static_cast<float>(pa * dA) + static_cast<float>(pb * dB);
            const double q = weighted / (dA + dB);
            return static_cast<float>(pp + 0.5 * (q - pp));
        };
        // This returns before the reference test, so displacementLimit does not hold boundary
        // vertices back.
        return WriteNewPosition(v, halfway(a.x, b.x, p.x), halfway(a.y, b.y, p.y), halfway(a.z, b.z, p.z));
    }
    // An empty ring would make the mean below divide by zero.
    if (n == 0)
        return WriteMarker(v);
    float sx = 0.0f, sy = 0.0f, sz = 0.0f;
    for (unsigned i = 0; i < n; ++i)
    {
        sx += m_Ring[i]->x;
        sy += m_Ring[i]->y;
        sz += m_Ring[i]->z;
    }
    const tVector3f c(sx / double(n), sy / double(n), sz / double(n));
    if (reference)
    {
        // FLT_MAX stands for no limit and is not squared, as the product would overflow a float.
        const float limit2 = displacementLimit == FLT_MAX ? FLT_MAX : displacementLimit * displacementLimit;
        if (!WithinReference(reference, v, c, limit2))
            return WriteMarker(v);
    }
    WriteNewPosition(v, c.x, c.y, c.z);
}

void cMeshSmoother::BilateralSmooth(cMesh& mesh, float displacementLimit, int passes, const cPointCloud* reference,
                                    IProcProgress* progress)
{
    if (passes <= 0)
        return;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    const unsigned K = triangles.GetCount();
    bool selection = false;
    // One selected triangle is enough to restrict both the mean edge length and the vertices
    // visited. The vertices' own selection flags play no part in this filter.
    for (unsigned i = 0; i < K && !selection; ++i)
        selection = triangles[i].IsSelected();
    const double m = MeanEdgeLength(mesh, selection);
    // The sigmas are divisors in the weights, so a mesh with no edges, or only zero-length ones,
    // is left alone.
    if (!(m > 0.0))
        return;
    const double sigmaDistance = 1.5 * m, sigmaHeight = 0.35 * m;
    // The steps read the normals: they must be normals, not positions parked by an earlier call.
    mesh.ComputeVertexNormals(true);
    cPassProgress report(progress, K, passes, 1024);
    const float step = 100.0f / float(passes);
    float base = 0.0f;
    for (int pass = 0; pass < passes; ++pass)
    {
        // The bit is taken anew for each pass. If none can be had later on, the finished passes
        // stand, and their normals have already been recomputed.
        const tFlagBitGuard<tVertexF> bit;
        if (!bit)
            return;
        const std::uint32_t b = bit.Get();
        // FlagMark is cleared on the whole mesh too, because WriteBack filters by it: a stale mark
        // on an unvisited vertex would turn its normal into its position.
        mesh.ClearVertexFlagBits(b | tVertexF::FlagMark);
        for (unsigned i = 0; i < K; ++i)
        {
            report.At(i, base);
            cMeshTriangle& t = triangles[i];
            if (selection && !t.IsSelected())
                continue;
            for (unsigned char k = 0; k < 3; ++k)
            {
                tVertexF& v = *t.corners[k];
                // More than a saving: a second step on the same vertex would read the parked
                // position as its normal.
                if (v.flags & b)
                    continue;
                BilateralStep(mesh, reference, k, &t, displacementLimit, sigmaDistance, sigmaHeight);
                v.flags |= b | tVertexF::FlagMark;
            }
        }
        WriteBack(mesh, [](const tVertexF& v) { return v.IsMarked(); });
        // Replaces the parked positions with real normals, which the next pass needs as input.
        mesh.ComputeVertexNormals(true);
        base += step;
        mesh.ClearVertexFlagBits(b);
        if (report.IsCancelled())
            break;
    }
}

void cMeshSmoother::BilateralStep(cMesh& mesh, const cPointCloud* reference, unsigned char corner,
                                  cMeshTriangle* triangle, double displacementLimit, double sigmaDistance,
                                  double sigmaHeight)
{
    tVertexF& v = *triangle->corners[corner];
    const tVector3f p = v.GetPosition();
    // Copied before any write, since both the marker and the new position overwrite these fields.
    const tVector3d n(v.nx, v.ny, v.nz);
    bool boundary = false;
    const unsigned count = mesh.GetVertexOneRing(corner, triangle, boundary, m_Ring, &m_Corners);
    if (boundary)
        return WriteMarker(v);
    double S = 0.0, W = 0.0;
    for (unsigned i = 0; i < count; ++i)
    {
        const tVector3d difference(p - m_Ring[i]->GetPosition());
        // The height is positive when v lies above the neighbour along its normal, hence the
        // subtraction below. With normal (0, 0, 1), v at z = 1 and all neighbours at z = 0, each h
        // is 1, shift is 1 whatever the weights, and v lands at z = 0.
        const double h = n.Dot(difference);
        const double w = BilateralWeight(difference.Length(), h, sigmaDistance, sigmaHeight);
        S += w * h;
        W += w;
    }
    // Covers an empty ring as well as weights that have all underflowed to 0.
    if (W == 0.0)
        return WriteMarker(v);
    const double shift = S / W;
    const tVector3f moved(p.x - n.x * shift, p.y - n.y * shift, p.z - n.z * shift);
    // With FLT_MAX the reference is not consulted at all. Otherwise a vertex without a counterpart
    // stays, and so does one exactly at the limit, where WithinReference would let it move.
    if (reference && displacementLimit != FLT_MAX &&
        !(v.index < reference->GetVertexCount() &&
          SquaredDistance(reference->GetVertex(v.index)->GetPosition(), moved) < displacementLimit * displacementLimit))
        return WriteMarker(v);
    WriteNewPosition(v, moved.x, moved.y, moved.z);
}

void cMeshSmoother::AccumulateTriangle(const cMeshTriangle& triangle, const tVector3f& p, double sum[3],
                                       double& weightSum, double sigmaDistance, double sigmaHeight)
{
    const tVector3f& t0 = triangle.corners[0]->GetPosition();
    const tVector3f& t1 = triangle.corners[1]->GetPosition();
    const tVector3f& t2 = triangle.corners[2]->GetPosition();
    // The area factor makes large triangles pull harder and gives a degenerate one weight 0, so it
    // adds nothing.
    const double area = 0.5 * TriangleNormal(t0, t1, t2).Length();
    constexpr float third = 1.0f / 3.0f;
    const tVector3f c((t0.x + t1.x + t2.x) * third, (t0.y + t1.y + t2.y) * third, (t0.z + t1.z + t2.z) * third);
    const tVector3d difference(p - c);
    // Uses the triangle's stored normal: the vertex normals may already hold parked positions or
    // markers at this point.
    const double h = tVector3d(triangle.normal).Dot(difference);
    const double w = area * BilateralWeight(difference.Length(), h, sigmaDistance, sigmaHeight);
    // Each term is rounded to float before it joins the double sum, so removing the casts would
    // slightly change the results.
    sum[0] += static_cast<float>(c.x * w);
    sum[1] += static_cast<float>(c.y * w);
    sum[2] += static_cast<float>(c.z * w);
    weightSum += w;
}

void cMeshSmoother::CentroidStep(cMesh& mesh, unsigned char corner, cMeshTriangle* triangle, double displacementLimit,
                                 bool floatLimit, double sigmaDistance, double sigmaHeight)
{
    tVertexF& v = *triangle->corners[corner];
    const tVector3f p = v.GetPosition();
    bool boundary = false;
    mesh.GetVertexOneRing(corner, triangle, boundary, m_Ring, &m_Corners);
    // Set first, so every early return below leaves the vertex in place. Nothing after this reads
    // the vertex normal.
    WriteMarker(v);
    if (boundary)
        return;
    double sum[3] = {0.0, 0.0, 0.0}, weightSum = 0.0;
    // Around an interior vertex the corner list has one entry for each triangle visited, so none
    // is added twice. An open fan walked to its end names its last triangle twice, but boundary
    // vertices have already returned.
    for (const auto& [t, k] : m_Corners)
        AccumulateTriangle(*t, p, sum, weightSum, sigmaDistance, sigmaHeight);
    if (weightSum == 0.0)
        return;
    // With two triangles of weights 1 and 3 and centroids at x = 0 and x = 4, the sum is 12, the
    // weight is 4 and the new x is 3.
    const tVector3f c(sum[0] / weightSum, sum[1] / weightSum, sum[2] / weightSum);
    bool within = false;
    // The limit is measured from the position at the start of this pass, not from a reference, so
    // three passes with limit 0.5 may add up to nearly 1.5. In the float branch FLT_MAX squared
    // becomes infinity, which a finite squared distance stays below.
    if (floatLimit)
    {
        const float dx = c.x - p.x, dy = c.y - p.y, dz = c.z - p.z;
        const float limit = static_cast<float>(displacementLimit);
        within = dx * dx + dy * dy + dz * dz < limit * limit;
    }
    else
        within = SquaredDistance(c, p) < displacementLimit * displacementLimit;
    if (within)
        WriteNewPosition(v, c.x, c.y, c.z);
}

void cMeshSmoother::TriangleCentroidStep(cMesh& mesh, unsigned char corner, cMeshTriangle* triangle,
                                         double displacementLimit, double sigmaDistance, double sigmaHeight)
{
    // The result is only parked in the normal; moving the vertex and restoring normals is left to
    // the caller.
    CentroidStep(mesh, corner, triangle, displacementLimit, false, sigmaDistance, sigmaHeight);
}

void cMeshSmoother::TriangleCentroidSmooth(cMesh& mesh, float displacementLimit, int passes)
{
    if (passes <= 0)
        return;
    // The scale comes from the whole mesh although only selected vertices move, and it stays fixed
    // while the edges change from pass to pass.
    const double m = MeanEdgeLength(mesh, false);
    if (!(m > 0.0))
        return;
    const double sigmaDistance = 1.5 * m, sigmaHeight = 0.35 * m;
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    for (int pass = 0; pass < passes; ++pass)
    {
        const tFlagBitGuard<tVertexF> bit;
        if (!bit)
            return;
        const std::uint32_t b = bit.Get();
        mesh.ClearVertexFlagBits(b);
        for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        {
            cMeshTriangle& t = triangles[i];
            for (unsigned char k = 0; k < 3; ++k)
            {
                tVertexF& v = *t.corners[k];
                if (!v.IsSelected() || (v.flags & b))
                    continue;
                CentroidStep(mesh, k, &t, displacementLimit, true, sigmaDistance, sigmaHeight);
                v.flags |= b;
            }
        }
        WriteBack(mesh, [b](const tVertexF& v) { return (v.flags & b) != 0; });
        // Needed after each pass to turn parked positions back into normals, for the unmoved
        // vertices as well, whose nx holds the marker.
        mesh.ComputeVertexNormals(true);
        mesh.ClearVertexFlagBits(b);
    }
}

void cMeshSmoother::TwoStageLaplacianSmooth(cMesh& mesh, bool smoothBoundary, int passes, bool recomputeNormals,
                                            bool useVertexWeights)
{
    struct stRecord
    {
        tVector3d umbrella;
        tVector3d correction;
        std::int32_t count = 0;
    };
    const tFlagBitGuard<tVertexF> bit;
    if (!bit)
        return;
    const std::uint32_t b = bit.Get();
    const int P = std::max(1, passes);
    // The records are reached through v.index in the sweeps and by container position in the final
    // loop, so the two must agree.
    mesh.IndexVertices();
    const cVertexChunkView vertices(*mesh.GetVertexContainer());
    const cTriangleChunkView triangles(*mesh.GetTriangleContainer());
    std::vector<stRecord> records(vertices.GetCount());

    mesh.ClearVertexFlagBits(b | tVertexF::FlagMark);
    for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        for (tVertexF* corner : triangles[i].corners)
            corner->flags |= b;

    // Both sweeps visit every edge twice: an interior edge from each of its triangles, an open
    // edge twice from its one triangle.
    const auto forEachEdge = [&](auto&& visit) {
        for (unsigned i = 0, n = triangles.GetCount(); i < n; ++i)
        {
            cMeshTriangle& t = triangles[i];
            for (int k = 0; k < 3; ++k)
            {
                tVertexF& a = *t.corners[k];
                if (!(a.flags & b))
                    continue;
                tVertexF& c = *t.corners[(k + 1) % 3];
                visit(a, c);
                if (!t.neighbours[k])
                {
                    // The second visit gives an open edge the same weight as an interior one. A
                    // vertex with 6 neighbours ends with count 12 and each neighbour's position
                    // summed twice, so the mean is a plain one.
                    visit(a, c);
                    // The first sweep already marks the ends of open edges, in time for the
                    // boundary test in the final loop.
                    a.SetMarked();
                    c.SetMarked();
                }
            }
        }
    };
    for (int pass = 0; pass < P; ++pass)
    {
        std::fill(records.begin(), records.end(), stRecord());
        forEachEdge([&](tVertexF& a, tVertexF& c) {
            records[a.index].umbrella.AddFloatPoint(c.GetPosition());
            records[c.index].umbrella.AddFloatPoint(a.GetPosition());
            ++records[a.index].count;
            ++records[c.index].count;
        });
        for (stRecord& r : records)
            if (r.count)
                r.umbrella /= r.count;
        // Must follow the division above: it reads the neighbours' finished means. Afterwards
        // correction holds the sum of how far each neighbour is from its own umbrella.
        forEachEdge([&](tVertexF& a, tVertexF& c) {
            records[a.index].correction += records[c.index].umbrella - tVector3d(c.GetPosition());
            records[c.index].correction += records[a.index].umbrella - tVector3d(a.GetPosition());
        });
        // Positions may be overwritten in place because both sweeps are over and each vertex now
        // reads only its own record and position.
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
        {
            stRecord& r = records[i];
            if (r.count == 0)
                continue;
            r.correction /= r.count;
            tVertexF& v = vertices[i];
            // Vertices skipped here have still contributed to the means and corrections of their
            // neighbours.
            if (!v.IsSelected() || (!smoothBoundary && v.IsMarked()))
                continue;
            double alpha = 0.5;
            if (useVertexWeights && std::isfinite(v.deviation) && v.deviation != FLT_MAX)
                alpha = std::clamp(v.deviation, 0.0, 1.0);
            const tVector3d p(v.GetPosition());
            // The same as p + (1 - alpha) * ((umbrella - p) + correction). In one coordinate, p =
            // 0, umbrella = 2, correction = -1 and alpha = 0.5 give 2 - 1 - 0.5 = 0.5.
            const tVector3d moved = r.umbrella + (p - r.umbrella) * alpha + r.correction * (1.0 - alpha);
            v.SetPosition(tVector3f(moved));
        }
    }
    mesh.InvalidateBoundingBoxes();
    // Normals are not used as scratch space here, so when this is skipped they still hold the
    // normals from before the smoothing.
    if (recomputeNormals)
        mesh.ComputeVertexNormals(true);
    mesh.ClearVertexFlagBits(b);
}
