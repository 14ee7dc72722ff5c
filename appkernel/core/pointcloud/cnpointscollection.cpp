/*
 * Keeps picked points with their marks and merge counts, merges whole collections by welding near
 * points, and scores how well a triangle of one collection fits a triangle of another. Marks sit
 * in a separate list addressed by each point's index word, so points and marks must grow in step.
 * Adding or merging points empties the triangle list, and BuildTriangles has to run again before
 * triangles are compared. Both scoring methods choose a corner pairing, compute a transformation
 * from it and then test that transformation against normals and distances.
 */
#include "appkernel/core/pointcloud/cnpointscollection.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "appkernel/core/math/computetriangletransform.h"
#include "appkernel/core/spatial/tkdtree.h"

namespace
{
using tTriangleF = tTriangle<tVertex<float>>;

std::uint8_t MarkIn(const std::deque<std::uint8_t>& marks, std::uint32_t index)
{
    // An index past the end counts as unmarked, so a mark list shorter than the point list can
    // still be read.
    return index < marks.size() ? marks[index] : 0;
}

tVector3d Position(const tVertex<float>* v) { return tVector3d(v->GetPosition()); }
tVector3d Normal(const tVertex<float>* v) { return tVector3d(v->nx, v->ny, v->nz); }

bool IsZeroNormal(const tVertex<float>& v)
{
    return std::fabs(v.nx) <= FLT_EPSILON && std::fabs(v.ny) <= FLT_EPSILON && std::fabs(v.nz) <= FLT_EPSILON;
}

// Corners in side order: the start vertices of the sides from the longest to the shortest.
void SideOrder(const tTriangleF& t, int order[3]) { t.SortEdgesByLength(order[0], order[1], order[2]); }

// The pairing is held in the two index arrays: corner ia[k] of a is matched with corner ib[k] of
// b. The scoring helpers must get the same arrays as the call that made the transformation.
bool Transform(const tTriangleF& a, const int ia[3], const tTriangleF& b, const int ib[3], tMatrix34d& out)
{
    return ComputeTriangleTransform(out, Position(a.corners[ia[0]]), Position(a.corners[ia[1]]),
                                    Position(a.corners[ia[2]]), Position(b.corners[ib[0]]), Position(b.corners[ib[1]]),
                                    Position(b.corners[ib[2]]));
}

bool NormalsNotOpposed(const tTriangleF& a, const int ia[3], const tTriangleF& b, const int ib[3], const tMatrix34d& t)
{
    // A negative dot product means the rotated normal and its partner are more than 90 degrees
    // apart; exactly 90 degrees, or a zero normal, still passes.
    for (int k = 0; k < 3; ++k)
        if (t.RotateVector(Normal(a.corners[ia[k]])).Dot(Normal(b.corners[ib[k]])) < 0.0)
            return false;
    return true;
}

// Product of (1 - d_k / e) over the corner pairs, 0 when a mapped corner lies beyond e.
double DistanceScore(const tTriangleF& a, const int ia[3], const tTriangleF& b, const int ib[3], const tMatrix34d& t,
                     double e)
{
    double score = 1.0;
    for (int k = 0; k < 3; ++k)
    {
        const double d = (t.TransformPoint(Position(a.corners[ia[k]])) - Position(b.corners[ib[k]])).Length();
        if (d > e)
            return 0.0;
        // With e = 0.1 and distances 0.01, 0.02 and 0.05 the score is 0.9 * 0.8 * 0.5 = 0.36. A
        // distance equal to e passes the test above but makes the product 0.
        score *= 1.0 - d / e;
    }
    return score;
}

// The side of t whose length is closest to length, strictly within e (the lower index on ties);
// -1 when none is.
int ClosestSide(const tTriangleF& t, double length, double e)
{
    int best = -1;
    double bestDifference = e;
    for (int j = 0; j < 3; ++j)
    {
        const double difference = std::fabs(t.GetEdgeLength(j) - length);
        if (difference < bestDifference)
        {
            bestDifference = difference;
            best = j;
        }
    }
    return best;
}

void Cyclic(int start, int out[3])
{
    // Start 2 gives 2, 0, 1: the side's start corner comes first, its end corner second and the
    // opposite corner last.
    for (int k = 0; k < 3; ++k)
        out[k] = (start + k) % 3;
}
} // namespace

std::uint32_t cNPointsCollection::GetMergeCount(const tVertex<float>& v)
{
    // The count covers the four bytes that begin at red. memcpy reads them as one word without an
    // aliasing or alignment problem.
    std::uint32_t count = 0;
    std::memcpy(&count, &v.red, sizeof(count));
    return count;
}

void cNPointsCollection::SetMergeCount(tVertex<float>& v, std::uint32_t count)
{
    std::memcpy(&v.red, &count, sizeof(count));
}

tVertex<float>* cNPointsCollection::AddPoint(const tVector3f& position, const tVector3f& normal, std::uint8_t mark,
                                             float tolerance)
{
    tVertex<float>* v = FindOrAddVertex(position, normal, tolerance);
    if (!v)
        return nullptr;
    // A welded point already has a slot, which is overwritten. A new point's mark goes to the end,
    // which is its own slot as long as the list holds one mark for each earlier point.
    if (v->index < m_Marks.size())
        m_Marks[v->index] = mark;
    else
        m_Marks.push_back(mark);
    m_Triangles.clear();
    return v;
}

tVertex<float>* cNPointsCollection::FindOrAddVertex(const tVector3f& position, const tVector3f& normal, float tolerance)
{
    // AddVertex returns a record in both cases, so the count before the call is what tells a new
    // record from a welded one.
    const unsigned before = GetVertexCount();
    tVertex<float>* v = AddVertex(position.x, position.y, position.z, tolerance > 0.0f, tolerance);
    if (!v)
        return nullptr;
    if (GetVertexCount() > before)
    {
        v->SetNormal(normal);
        // The count shares its bytes with the colour, so a new record must be given 1 explicitly
        // before a later merge uses it as a weight.
        SetMergeCount(*v, 1);
    }
    else if (IsZeroNormal(*v))
        v->SetNormal(normal);
    return v;
}

void cNPointsCollection::Clear()
{
    cPointCloud::Clear();
    m_Triangles.clear();
    m_Marks.clear();
    m_Candidates.clear();
}

std::uint8_t cNPointsCollection::GetMark(const tVertex<float>& v) const { return MarkIn(m_Marks, v.index); }

void cNPointsCollection::MergePoints(const cNPointsCollection& other, float tolerance)
{
    if (other.GetVertexCount() == 0)
        return;
    // This comes after the test for an empty source, so merging nothing keeps the triangles
    // already built.
    m_Triangles.clear();
    if (GetVertexCount() == 0)
    {
        if (!Append(other))
            return;
        // Append leaves the box flags as they were, so the boxes must be invalidated here.
        InvalidateBoundingBoxes();
        // The copied colour bytes still hold the other collection's merge counts. Setting them to
        // 1 makes each copied point weigh as a single pick in later averages.
        for (unsigned i = 0; i < GetVertexCount(); ++i)
            SetMergeCount(*GetVertex(i), 1);
        // One mark per point, whatever the other's list held.
        m_Marks.assign(other.m_Marks.begin(), other.m_Marks.end());
        m_Marks.resize(GetVertexCount(), 0);
        return;
    }
    MergeFrom(other, nullptr, tolerance);
}

void cNPointsCollection::MergePointsTransformed(const cNPointsCollection& other, const tMatrix34d& transformation,
                                                float tolerance)
{
    if (other.GetVertexCount() == 0)
        return;
    m_Triangles.clear();
    // An empty target takes this path too, because its incoming points still have to be mapped.
    MergeFrom(other, &transformation, tolerance);
}

void cNPointsCollection::MergeFrom(const cNPointsCollection& other, const tMatrix34d* transformation, float tolerance)
{
    // Keep one mark per existing point, so that appended marks line up with their points.
    m_Marks.resize(GetVertexCount(), 0);
    // The tree is filled once from the points present before the merge. Invalid points are left
    // out, so nothing is welded to them.
    tKDTree<tVertex<float>> tree;
    for (unsigned i = 0; i < GetVertexCount(); ++i)
    {
        tVertex<float>* v = GetVertex(i);
        if (!v->IsInvalid() && !tree.Add(v))
            return;
    }
    tree.Build();

    for (unsigned i = 0; i < other.GetVertexCount(); ++i)
    {
        const tVertex<float>& source = *other.GetVertex(i);
        tVector3f position = source.GetPosition();
        tVector3f normal(source.nx, source.ny, source.nz);
        if (transformation)
        {
            position = tVector3f(transformation->TransformPoint(tVector3d(position)));
            normal = tVector3f(transformation->RotateVector(tVector3d(normal)));
        }
        const std::uint8_t mark = MarkIn(other.m_Marks, i);
        float radius = tolerance;
        const float q[3] = {position.x, position.y, position.z};
        tVertex<float>* v = tree.FindNearest(q, radius);
        if (!v)
        {
            tVertex<float> record(position);
            // The index is taken before the record is added and so equals its position. The mark
            // is appended in the same step, which keeps both lists aligned.
            record.index = GetVertexCount();
            tVertex<float>* added = m_Vertices->AddVertex(record);
            if (!added)
                return;
            InvalidateBoundingBoxes();
            added->SetNormal(normal);
            m_Marks.push_back(mark);
            SetMergeCount(*added, 1);
            continue;
        }
        if (v->index < m_Marks.size())
            m_Marks[v->index] = (m_Marks[v->index] == 1 && mark == 1) ? 1 : 0;
        const std::uint32_t c = GetMergeCount(*v);
        const float fc = static_cast<float>(c);
        // Running average weighted by the merge count: with c = 3, a stored x of 1.0 and an
        // incoming x of 2.0, the result is (3 * 1.0 + 2.0) / 4 = 1.25. A count of 0 makes the
        // incoming point replace the stored one.
        const double inverse = 1.0 / (double(c) + 1.0);
        v->x = static_cast<float>((v->x * fc + position.x) * inverse);
        v->y = static_cast<float>((v->y * fc + position.y) * inverse);
        v->z = static_cast<float>((v->z * fc + position.z) * inverse);
        tVector3f n(static_cast<float>((v->nx * fc + normal.x) * inverse),
                    static_cast<float>((v->ny * fc + normal.y) * inverse),
                    static_cast<float>((v->nz * fc + normal.z) * inverse));
        // The average of unit normals that differ is shorter than 1, so its length is restored
        // before it is stored.
        n.Normalize();
        v->SetNormal(n);
        SetMergeCount(*v, c + 1);
        InvalidateBoundingBoxes();
    }
}

unsigned cNPointsCollection::BuildTriangles()
{
    m_Triangles.clear();
    const unsigned n = GetVertexCount();
    // The number of triples is n(n - 1)(n - 2) / 6: 4 points give 4 triangles and 10 points give
    // 120.
    if (n < 3 || n > MaxTrianglePoints)
        return 0;
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = i + 1; j < n; ++j)
            for (unsigned k = j + 1; k < n; ++k)
            {
                tVertex<float>* a = GetVertex(i);
                tVertex<float>* b = GetVertex(j);
                tVertex<float>* c = GetVertex(k);
                const tVector3f ab = b->GetPosition() - a->GetPosition();
                const tVector3f ac = c->GetPosition() - a->GetPosition();
                const tVector3d cross = CrossProduct(ab, ac);
                tVector3f normal(static_cast<float>(cross.x), static_cast<float>(cross.y), static_cast<float>(cross.z));
                normal.Normalize();
                stTriangleEntry entry;
                // Swapping the first and last corner reverses the winding while the stored normal
                // stays that of (a, b, c). Only the normal of point i decides this.
                if (a->GetNormal().Dot(normal) < 0.0)
                    entry.triangle = tTriangleF(c, b, a, normal);
                else
                    entry.triangle = tTriangleF(a, b, c, normal);
                // A provisional value; UpdateTriangleFixedFlags sets the real one from the marks
                // once the list is complete.
                entry.fixed = 1;
                m_Triangles.push_back(entry);
            }
    UpdateTriangleFixedFlags();
    return static_cast<unsigned>(m_Triangles.size());
}

void cNPointsCollection::UpdateTriangleFixedFlags()
{
    // Run this again when marks are changed through GetMarks while the triangles are kept, as the
    // flags are not derived on reading. A mark counts only when it is exactly 1, and a null corner
    // clears the flag.
    for (stTriangleEntry& entry : m_Triangles)
    {
        bool all = true;
        for (const tVertex<float>* corner : entry.triangle.corners)
            all = all && corner && GetMark(*corner) == 1;
        entry.fixed = all ? 1 : 0;
    }
}

double cNPointsCollection::ScoreTriangleMatch(const tTriangleF& a, const tTriangleF& b, double tolerance,
                                              tMatrix34d& transformation) const
{
    // Written as a negated comparison so that a NaN tolerance is rejected along with zero and
    // negative ones.
    if (!(tolerance > 0.0) || !a.IsValid() || !b.IsValid())
        return 0.0;
    int ia[3], ib[3];
    SideOrder(a, ia);
    SideOrder(b, ib);
    // The output is filled before the remaining tests, so a caller must look at the score before
    // using the transformation: it may have changed even when the answer is 0.
    if (!Transform(a, ia, b, ib, transformation))
        return 0.0;
    if (std::fabs(a.GetArea() - b.GetArea()) > 3.0 * tolerance ||
        std::fabs(a.GetMaxEdgeLength() - b.GetMaxEdgeLength()) > tolerance ||
        std::fabs(a.GetMinEdgeLength() - b.GetMinEdgeLength()) > tolerance)
        return 0.0;
    double agreement = 1.0;
    for (int k = 0; k < 3; ++k)
    {
        const double g = transformation.RotateVector(Normal(a.corners[ia[k]])).Dot(Normal(b.corners[ib[k]]));
        if (g < 0.7)
            return 0.0;
        agreement *= g;
    }
    const double score = agreement * DistanceScore(a, ia, b, ib, transformation, tolerance);
    // If each normal pair gives 0.9 and each corner is off by a tenth of the tolerance, the score
    // is 0.729 * 0.729 = 0.53 and counts. At two tenths it is 0.729 * 0.512 = 0.37 and becomes 0.
    return score > 0.5 ? score : 0.0;
}

double cNPointsCollection::ScoreTriangleCorrespondence(const tTriangleF& a, const tTriangleF& b,
                                                       const std::deque<std::uint8_t>& otherMarks, double tolerance,
                                                       tMatrix34d& transformation) const
{
    if (!(tolerance > 0.0) || !a.IsValid() || !b.IsValid())
        return 0.0;
    int ia[3], ib[3];
    bool paired = false;
    // For each i a marked side of A is tried first, then the marked side of B with the same
    // number. The first one that finds a side of similar length in the other triangle settles the
    // pairing and ends the loop.
    for (int i = 0; i < 3 && !paired; ++i)
    {
        if (GetMark(*a.corners[i]) == 1 && GetMark(*a.corners[(i + 1) % 3]) == 1)
        {
            const int j = ClosestSide(b, a.GetEdgeLength(i), tolerance);
            if (j >= 0)
            {
                Cyclic(i, ia);
                Cyclic(j, ib);
                paired = true;
                continue;
            }
        }
        if (MarkIn(otherMarks, b.corners[i]->index) == 1 && MarkIn(otherMarks, b.corners[(i + 1) % 3]->index) == 1)
        {
            const int j = ClosestSide(a, b.GetEdgeLength(i), tolerance);
            if (j >= 0)
            {
                Cyclic(j, ia);
                Cyclic(i, ib);
                paired = true;
            }
        }
    }
    // Without a usable marked side the corners are paired by side length, as in
    // ScoreTriangleMatch.
    if (!paired)
    {
        SideOrder(a, ia);
        SideOrder(b, ib);
    }
    if (!Transform(a, ia, b, ib, transformation))
        return 0.0;
    if (!NormalsNotOpposed(a, ia, b, ib, transformation))
    {
        // B's pairing turned by two places, then the first pairing by one place.
        int turned[3];
        // For ib = 1, 2, 0 this gives 0, 1, 2, and the second attempt below gives 2, 0, 1.
        // Together with the first pairing these are the three rotations of B's corners against
        // A's.
        for (int k = 0; k < 3; ++k)
            turned[k] = (ib[k] + 2) % 3;
        if (!Transform(a, ia, b, turned, transformation) || !NormalsNotOpposed(a, ia, b, turned, transformation))
        {
            for (int k = 0; k < 3; ++k)
                turned[k] = (ib[k] + 1) % 3;
            if (!Transform(a, ia, b, turned, transformation) || !NormalsNotOpposed(a, ia, b, turned, transformation))
                return 0.0;
        }
        // The distances must be measured with the pairing that produced the current
        // transformation.
        for (int k = 0; k < 3; ++k)
            ib[k] = turned[k];
    }
    // Unlike ScoreTriangleMatch there is no lower limit of 0.5, so small positive scores reach the
    // caller.
    return DistanceScore(a, ia, b, ib, transformation, tolerance);
}
