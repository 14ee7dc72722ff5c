#include "platform/host/geometry/display/edgestrips.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace
{
// A face seen nearer edge-on than this (its depth changing more than 32 pixels a pixel across,
// about 88 degrees off the view) covers no pixel beside its edge to agree with: its plane is left
// out.
constexpr double kMaxDepthSlope = 32.0;
const double kMinFacing = 1.0 / std::sqrt(1.0 + kMaxDepthSlope * kMaxDepthSlope);

struct stVec
{
    double x = 0, y = 0, z = 0;
};

stVec operator+(const stVec& a, const stVec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
stVec Cross(const stVec& a, const stVec& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The model-view's parts: points and directions go through its columns, normals through its
// cofactors (the inverse transpose up to a positive factor), so that they stay square to the face.
class cEyeTransform
{
public:
    explicit cEyeTransform(const std::array<double, 16>& m)
        : m_Columns{stVec{m[0], m[1], m[2]}, stVec{m[4], m[5], m[6]}, stVec{m[8], m[9], m[10]}}, m_Shift{m[12], m[13],
                                                                                                         m[14]}
    {
        m_Cofactors = {Cross(m_Columns[1], m_Columns[2]), Cross(m_Columns[2], m_Columns[0]),
                       Cross(m_Columns[0], m_Columns[1])};
        const stVec& c = m_Cofactors[0];
        if (c.x * m_Columns[0].x + c.y * m_Columns[0].y + c.z * m_Columns[0].z < 0)
            for (stVec& v : m_Cofactors)
                v = {-v.x, -v.y, -v.z};
    }
    stVec Point(const float* p) const { return Direction(p) + m_Shift; }
    stVec Direction(const float* d) const { return Combine(m_Columns, d); }
    stVec Normal(const float* n) const { return Combine(m_Cofactors, n); }

private:
    static stVec Combine(const std::array<stVec, 3>& c, const float* v)
    {
        return {c[0].x * v[0] + c[1].x * v[1] + c[2].x * v[2], c[0].y * v[0] + c[1].y * v[1] + c[2].y * v[2],
                c[0].z * v[0] + c[1].z * v[1] + c[2].z * v[2]};
    }
    std::array<stVec, 3> m_Columns;
    stVec m_Shift;
    std::array<stVec, 3> m_Cofactors;
};

// How far back from the viewer (a negative eye z) the plane through a point with this normal lies
// a screen step (ex, ey) away, where it falls away; none where it comes nearer or is seen nearly
// edge-on. A line showed through what hid its face only where the face fell away beside it; and
// near a curved face's outline its tangent plane comes far nearer than the face does.
double Fall(const stVec& normal, double ex, double ey)
{
    const double length = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
    if (std::abs(normal.z) <= kMinFacing * length)
        return 0.0;
    return std::min(0.0, -(normal.x * ex + normal.y * ey) / normal.z);
}

unsigned Append(stEdgeStrips& strips, const stVec& p)
{
    strips.corners.insert(strips.corners.end(), {float(p.x), float(p.y), float(p.z)});
    return unsigned(strips.corners.size() / 3 - 1);
}

} // namespace

void AppendEdgeStrip(const stDisplayEdge& edge, const std::array<double, 16>& modelView, double halfWidth,
                     stEdgeStrips& strips)
{
    if (edge.faces.empty())
        return;
    const cEyeTransform eye(modelView);
    const std::size_t count = edge.points.size() / 3;
    for (const stEdgeFaceSide& face : edge.faces)
        if (face.normals.size() != edge.points.size() || face.inwards.size() != edge.points.size())
            return;
    std::vector<stVec> points(count);
    const unsigned first = unsigned(strips.corners.size() / 3);
    for (std::size_t i = 0; i < count; ++i)
        Append(strips, points[i] = eye.Point(&edge.points[3 * i]));
    std::vector<std::vector<stVec>> normals(edge.faces.size(), std::vector<stVec>(count));
    std::vector<std::vector<stVec>> inwards(edge.faces.size(), std::vector<stVec>(count));
    for (std::size_t f = 0; f < edge.faces.size(); ++f)
        for (std::size_t i = 0; i < count; ++i)
        {
            normals[f][i] = eye.Normal(&edge.faces[f].normals[3 * i]);
            inwards[f][i] = eye.Direction(&edge.faces[f].inwards[3 * i]);
        }
    for (std::size_t i = 0; i + 1 < count; ++i)
    {
        const stVec &a = points[i], &b = points[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y;
        if (std::abs(dx) < 1e-6 && std::abs(dy) < 1e-6)
            continue;
        // A line's pixels reach half its width each way along the screen axis it runs less along.
        const bool alongX = std::abs(dx) >= std::abs(dy);
        // The face that shows on each side: of the faces turned to the viewer (either way on a
        // sheet, whose back shows too) that lie there, the one seen most squarely.
        std::array<std::optional<std::size_t>, 2> shown;
        for (int side = 0; side < 2; ++side)
        {
            const double ex = alongX ? 0.0 : (side == 0 ? 1.0 : -1.0), ey = alongX ? (side == 0 ? 1.0 : -1.0) : 0.0;
            double best = kMinFacing;
            for (std::size_t f = 0; f < edge.faces.size(); ++f)
            {
                const stVec n = normals[f][i] + normals[f][i + 1], w = inwards[f][i] + inwards[f][i + 1];
                const double facing = (edge.solid ? n.z : std::abs(n.z)) / std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
                if (facing > best && (dx * w.y - dy * w.x) * (dx * ey - dy * ex) > 0)
                {
                    shown[std::size_t(side)] = f;
                    best = facing;
                }
            }
        }
        // Half the width on each side where both show a face; the whole width over the one face
        // where only one does (an outline: its pixels are the face's own, hidden where it is).
        // Where neither does, a solid's edge lies behind the solid itself; a sheet's, seen with
        // both faces edge-on, keeps a line's depth.
        const double width = 2 * halfWidth;
        std::array<stVec, 2> aSides, bSides;
        std::array<bool, 2> drawn{}, flat{};
        for (int side = 0; side < 2; ++side)
        {
            const std::optional<std::size_t> face = shown[std::size_t(side)];
            const std::optional<std::size_t> other = shown[std::size_t(1 - side)];
            double reach = halfWidth;
            if (face && !other)
                reach = width;
            else if (!face && (other || edge.solid))
                continue;
            const double sign = side == 0 ? reach : -reach;
            const double ex = alongX ? 0.0 : sign, ey = alongX ? sign : 0.0;
            const double aFall = face ? Fall(normals[*face][i], ex, ey) : 0.0;
            const double bFall = face ? Fall(normals[*face][i + 1], ex, ey) : 0.0;
            aSides[std::size_t(side)] = {a.x + ex, a.y + ey, a.z + aFall};
            bSides[std::size_t(side)] = {b.x + ex, b.y + ey, b.z + bFall};
            drawn[std::size_t(side)] = true;
            flat[std::size_t(side)] = aFall == 0 && bFall == 0;
        }
        // Both halves at the line's own depth make one quad.
        if (drawn[0] && drawn[1] && flat[0] && flat[1])
        {
            const unsigned a0 = Append(strips, aSides[0]), b0 = Append(strips, bSides[0]);
            const unsigned b1 = Append(strips, bSides[1]), a1 = Append(strips, aSides[1]);
            strips.triangles.insert(strips.triangles.end(), {a0, b0, b1, a0, b1, a1});
            continue;
        }
        for (std::size_t side = 0; side < 2; ++side)
            if (drawn[side])
            {
                const unsigned at = first + unsigned(i), bAt = Append(strips, bSides[side]);
                const unsigned aAt = Append(strips, aSides[side]);
                strips.triangles.insert(strips.triangles.end(), {at, at + 1, bAt, at, bAt, aAt});
            }
    }
}
