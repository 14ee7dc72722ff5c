// The face stages of the patch build: the bilinear start net, its split into the 8 x 8 working
// net with three C1-joined spans, the single-cubic interiors the corner stages read, the commit
// into the finished patch, the edge boundary curves and the face's share of the vertex normals.

#include <cfloat>

#include "subd/cage/csubdedge.h"
#include "subd/cage/csubdface.h"
#include "subd/cage/csubdvertex.h"
#include "subd/model/stcsubdsurface.h"
#include "subd/patch/limittangents.h"
#include "subd/patch/patchnet.h"

namespace
{
// The eight points of a cubic Bezier span over 0 to 9 as a B-spline with knots 3 and 6 doubled.
void SplitCubic(const tVector3d p[4], tVector3d q[8])
{
    // Each row of weights sums to one, so a constant stays constant. Control values 0, 3, 6, 9
    // come out as 0, 1, 2, 4, 5, 7, 8, 9.
    q[0] = p[0];
    q[1] = (p[0] * 2.0 + p[1]) * (1.0 / 3.0);
    q[2] = (p[0] * 4.0 + p[1] * 4.0 + p[2]) * (1.0 / 9.0);
    q[3] = (p[0] * 4.0 + p[1] * 12.0 + p[2] * 9.0 + p[3] * 2.0) * (1.0 / 27.0);
    q[4] = (p[0] * 2.0 + p[1] * 9.0 + p[2] * 12.0 + p[3] * 4.0) * (1.0 / 27.0);
    q[5] = (p[1] + p[2] * 4.0 + p[3] * 4.0) * (1.0 / 9.0);
    q[6] = (p[2] + p[3] * 2.0) * (1.0 / 3.0);
    q[7] = p[3];
}

// Eight cubic control points need 8 + 4 = 12 knots. The fourfold ends make the net meet its corner
// points; the double knots at 3 and 6 leave the spans joined with C1 continuity.
const std::vector<double> WorkKnots{0.0, 0.0, 0.0, 0.0, 3.0, 3.0, 6.0, 6.0, 9.0, 9.0, 9.0, 9.0};
// Rows where BuildWorkPatch parks the four half-split rows until its second pass.
constexpr unsigned WorkRows[4] = {0, 3, 4, 7};

tPolyline<tVertex<float>> BorderPolyline(const cImageMem& patch, bool alongRow, unsigned fixed, unsigned count)
{
    tPolyline<tVertex<float>> line;
    line.vertices.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        line.AddVertex(tVertex<float>(alongRow ? GetNetPoint(patch, fixed, i) : GetNetPoint(patch, i, fixed)));
    return line;
}

void AssignCurve(cSubDEdge* edge, tPolyline<tVertex<float>>&& line, const std::vector<double>& knots)
{
    if (!edge)
        return;
    edge->m_curve.m_controlPoints.vertices = std::move(line.vertices);
    // The control points were just replaced, so a box computed from the old ones must not be used
    // again.
    edge->m_curve.m_controlPoints.boxValid = 0;
    edge->m_curve.m_knots = knots;
}
} // namespace

// Lays a flat-weighted net through the cage corners. A missing corner enters as a default vector.
// Running this after BuildLimitAndCornerPoints would overwrite the corner blocks written there.
void cSubDFace::InitBilinearPatch()
{
    InitBezierPatchRecord(m_bilinearPatch);
    const std::array<cSubDVertex*, 4> corners = GetCorners();
    tVector3f p[4];
    for (int k = 0; k < 4; ++k)
        p[k] = corners[k] ? corners[k]->m_point.GetPosition() : tVector3f();
    for (unsigned r = 0; r < 4; ++r)
        for (unsigned c = 0; c < 4; ++c)
        {
            const float s = float(r) / 3.0f, t = float(c) / 3.0f;
            // Corners 0, 1, 2, 3 sit at net points (0, 0), (3, 0), (3, 3), (0, 3), the order
            // CornerViewIndex assumes. Point (1, 0) has s = 1/3 and t = 0, so it takes 2/3 of
            // corner 0 and 1/3 of corner 1.
            const float w0 = (1.0f - s) * (1.0f - t), w1 = s * (1.0f - t), w2 = s * t, w3 = (1.0f - s) * t;
            const tVector3f point(w0 * p[0].x + w1 * p[1].x + w2 * p[2].x + w3 * p[3].x,
                                  w0 * p[0].y + w1 * p[1].y + w2 * p[2].y + w3 * p[3].y,
                                  w0 * p[0].z + w1 * p[1].z + w2 * p[2].z + w3 * p[3].z);
            SetNetPoint(m_bilinearPatch, r, c, tVector3d(point));
        }
}

// Splits the 4 x 4 net along its rows and then along its columns without changing the surface. All
// 64 points are rewritten, so the corner blocks must be ready before it and the corner stages must
// come after.
void cSubDFace::BuildWorkPatch()
{
    m_workPatch.GetGrid().Allocate(8, 8, 4);
    m_workPatch.m_knotsU = WorkKnots;
    m_workPatch.m_knotsV = WorkKnots;
    tVector3d p[4], q[8];
    for (unsigned i = 0; i < 4; ++i)
    {
        for (unsigned c = 0; c < 4; ++c)
            p[c] = GetNetPoint(m_bilinearPatch, i, c);
        SplitCubic(p, q);
        for (unsigned c = 0; c < 8; ++c)
            SetNetPoint(m_workPatch, WorkRows[i], c, q[c]);
    }
    for (unsigned c = 0; c < 8; ++c)
    {
        // All four source rows of a column are copied out before any are overwritten, which lets
        // the second pass work in place.
        for (unsigned i = 0; i < 4; ++i)
            p[i] = GetNetPoint(m_workPatch, WorkRows[i], c);
        SplitCubic(p, q);
        for (unsigned r = 0; r < 8; ++r)
            SetNetPoint(m_workPatch, r, c, q[r]);
    }
}

// Rebuilds the inner points a line would have if one cubic ran its whole length, using just its
// two outer points at either end. Those are corner-stage points, so this must run after
// BuildTangentRing and before BuildTwistPoints, or the twists use old shapes.
void cSubDFace::ComputeCubicInteriors()
{
    // Row 1, column 1, row 6, column 6, each read in rising index order.
    const auto point = [this](int which, unsigned i) {
        const unsigned line = which < 2 ? 1 : 6;
        return which % 2 == 0 ? GetNetPoint(m_workPatch, line, i) : GetNetPoint(m_workPatch, i, line);
    };
    for (int which = 0; which < 4; ++which)
    {
        std::vector<tVector3d>& out = m_cubicInteriors[which];
        out.clear();
        const tVector3d q0 = point(which, 0), q1 = point(which, 1), q6 = point(which, 6), q7 = point(which, 7);
        // Follows from SplitCubic with p1 = 3 q1 - 2 q0 and p2 = 3 q6 - 2 q7 put back in. Ends at
        // 0, 1, 8, 9 give 2, 4, 5, 7 for the four entries, which stand for indices 2 to 5.
        out.push_back(q0 * (-4.0 / 9.0) + q1 * (4.0 / 3.0) + q6 * (1.0 / 3.0) + q7 * (-2.0 / 9.0));
        out.push_back(q0 * (-20.0 / 27.0) + q1 * (4.0 / 3.0) + q6 + q7 * (-16.0 / 27.0));
        out.push_back(q0 * (-16.0 / 27.0) + q1 + q6 * (4.0 / 3.0) + q7 * (-20.0 / 27.0));
        out.push_back(q0 * (-2.0 / 9.0) + q1 * (1.0 / 3.0) + q6 * (4.0 / 3.0) + q7 * (-4.0 / 9.0));
    }
}

void cSubDFace::CommitWorkPatch()
{
    // The assignment replaces the whole patch record, so the two flags of the finished patch are
    // carried across it.
    const std::uint8_t flag0 = m_patch.m_flag0, flag1 = m_patch.m_flag1;
    m_patch = m_workPatch;
    m_patch.m_flag0 = flag0;
    m_patch.m_flag1 = flag1;
}

// Edge k runs from corner k to corner k + 1, so edges 3 and 1 lie on the first and last row, edges
// 0 and 2 on the first and last column. It reads the finished patch, hence CommitWorkPatch comes
// first.
void cSubDFace::UpdateEdgeCurves()
{
    const cPointImage& grid = m_patch.GetGrid();
    const unsigned w = grid.GetWidth(), h = grid.GetHeight();
    // Besides having nothing to copy, an empty grid would make h - 1 and w - 1 wrap to huge
    // indices.
    if (w == 0 || h == 0 || !grid.HasData())
        return;
    AssignCurve(m_edges[3], BorderPolyline(m_patch, true, 0, w), m_patch.m_knotsU);
    AssignCurve(m_edges[1], BorderPolyline(m_patch, true, h - 1, w), m_patch.m_knotsU);
    AssignCurve(m_edges[0], BorderPolyline(m_patch, false, 0, h), m_patch.m_knotsV);
    AssignCurve(m_edges[2], BorderPolyline(m_patch, false, w - 1, h), m_patch.m_knotsV);
}

// Adds to the normals without clearing or normalising the sums, so the caller must reset them
// before the first face. The limit part reads m_patch and so needs the committed net.
void cSubDFace::AddCornerNormals()
{
    const std::array<cSubDVertex*, 4> corners = GetCorners();
    // All corners are checked before the first sum changes, so a face with a missing corner adds
    // nothing at all.
    for (int k = 0; k < 4; ++k)
        if (!corners[k])
            return;
    for (int k = 0; k < 4; ++k)
    {
        const tVector3f& p = corners[k]->m_point.GetPosition();
        tVector3f d1 = corners[(k + 3) & 3]->m_point.GetPosition() - p;
        tVector3f d2 = corners[(k + 1) & 3]->m_point.GetPosition() - p;
        d1.Normalize();
        d2.Normalize();
        tVector3d n = CrossProduct(d1, d2);
        // Unit length gives each face an equal say, whatever its size or corner angle. With corner
        // 3 along x and corner 1 along y, corner 0 receives +z.
        n.Normalize();
        corners[k]->m_point.SetNormal(corners[k]->m_point.GetNormal() + tVector3f(n));
    }
    if (!m_owner)
        return;
    tVector3f normals[4];
    m_owner->GetPatchCornerNormals(m_patch.GetGrid(), normals);
    for (int k = 0; k < 4; ++k)
        corners[k]->m_limitPoint.SetNormal(corners[k]->m_limitPoint.GetNormal() + normals[k]);
}
