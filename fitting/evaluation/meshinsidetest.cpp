/*
 * Answers geometric yes-or-no questions in double precision on float mesh data. The ray test finds
 * the crossing with the triangle's plane and solves for its position in a 2D projection. The box
 * test looks for an axis that separates the two shapes, and the box overload merely converts
 * corners to centre and half extents. The point test rejects by bounding box first and sums solid
 * angles over all triangles only for the points that remain.
 */
#include "fitting/evaluation/meshinsidetest.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/mesh/cmesh.h"

namespace
{
// Ties go to the lower axis, so a zero vector gives 0.
int GetDominantAxis(const tVector3d& v)
{
    const double x = std::fabs(v.x), y = std::fabs(v.y), z = std::fabs(v.z);
    if (x >= std::max(y, z))
        return 0;
    return y >= z ? 1 : 2;
}

double Component(const tVector3d& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

// The box axes, then the triangle's plane, then the nine edge-axis cross products.
bool SeparatedOnAxis(const tVector3d& axis, const tVector3d v[3], const tVector3d& h)
{
    // The box is centred on the origin here, so it projects to [-radius, radius]. With h = (1, 1,
    // 1) and axis z the radius is 1: corners at z = 1.5, 2 and 3 are separated, a corner at
    // exactly 1 is not. The axis needs no unit length, as both sides scale with it. A zero axis,
    // from parallel edges, gives 0 > 0 and never separates.
    const double p0 = axis.Dot(v[0]), p1 = axis.Dot(v[1]), p2 = axis.Dot(v[2]);
    const double radius = h.x * std::fabs(axis.x) + h.y * std::fabs(axis.y) + h.z * std::fabs(axis.z);
    return std::min({p0, p1, p2}) > radius || std::max({p0, p1, p2}) < -radius;
}
} // namespace

bool IntersectRayTriangle(const tVector3d& o, const tVector3d& r, const tVector3f& a, const tVector3f& b,
                          const tVector3f& c, const tVector3f& n, tVector3d& hit, double& parameter)
{
    parameter = FLT_MAX;
    const tVector3d nd(n);
    const double nr = nd.Dot(r);
    if (nr * nr <= 0.0001 * r.LengthSquared())
        return false;
    const double u = nd.Dot(tVector3d(a) - o) / nr;
    // Set before the inside test, so a ray that crosses the plane beside the triangle returns
    // false with a usable parameter and hit.
    parameter = u;
    hit = o + r * u;
    // Dropping the normal's largest component projects the triangle onto the coordinate plane
    // where it keeps the most area, which keeps det away from zero.
    const int k = GetDominantAxis(nd);
    const int i1 = (k + 1) % 3, i2 = (k + 2) % 3;
    const tVector3d e1 = tVector3d(b) - tVector3d(a), e2 = tVector3d(c) - tVector3d(a), q = hit - tVector3d(a);
    const double det = Component(e1, i1) * Component(e2, i2) - Component(e2, i1) * Component(e1, i2);
    if (std::fabs(det) <= FLT_EPSILON)
        return false;
    // Cramer's rule for q = beta e1 + gamma e2; the hit is inside when beta, gamma and 1 - beta -
    // gamma are all non-negative, up to the slack.
    const double beta = (Component(q, i1) * Component(e2, i2) - Component(e2, i1) * Component(q, i2)) / det;
    const double gamma = (Component(e1, i1) * Component(q, i2) - Component(q, i1) * Component(e1, i2)) / det;
    constexpr double e = FLT_EPSILON;
    return beta > -e && gamma > -e && beta < 1 + e && gamma < 1 + e && beta + gamma > -e && beta + gamma < 1 + e;
}

bool TriangleBoxOverlap(const tVector3d& centre, const tVector3d& h, const tVector3f& a, const tVector3f& b,
                        const tVector3f& c)
{
    const tVector3d v[3] = {tVector3d(a) - centre, tVector3d(b) - centre, tVector3d(c) - centre};
    const tVector3d boxAxes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (const tVector3d& axis : boxAxes)
        if (SeparatedOnAxis(axis, v, h))
            return false;
    // Edges are differences, so they are the same with or without the shift to the box centre.
    const tVector3d edges[3] = {v[1] - v[0], v[2] - v[1], v[0] - v[2]};
    if (SeparatedOnAxis(CrossProduct(edges[0], edges[1]), v, h))
        return false;
    for (const tVector3d& axis : boxAxes)
        for (const tVector3d& edge : edges)
            if (SeparatedOnAxis(CrossProduct(axis, edge), v, h))
                return false;
    return true;
}

bool TriangleBoxOverlap(const tAlignedBBox<double>& box, const tVector3f& a, const tVector3f& b, const tVector3f& c)
{
    const tVector3d centre = (box.min + box.max) * 0.5, half = (box.max - box.min) * 0.5;
    return TriangleBoxOverlap(centre, half, a, b, c);
}

bool IsPointOutsideMesh(cMesh& mesh, const tVector3d& p, double tolerance)
{
    const tAlignedBBox<float>& box = mesh.GetBoundingBox();
    const float t = static_cast<float>(tolerance);
    if (!box.IsValid() || p.x < box.min.x - t || p.y < box.min.y - t || p.z < box.min.z - t || p.x > box.max.x + t ||
        p.y > box.max.y + t || p.z > box.max.z + t)
        return true;
    // Solid angle of each triangle seen from p (Van Oosterom and Strackee); a closed mesh sums to
    // 4 pi about points inside it and to 0 about points outside.
    double total = 0;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& tri = *mesh.GetTriangle(i);
        const tVector3d a = tVector3d(tri.corners[0]->GetPosition()) - p;
        const tVector3d b = tVector3d(tri.corners[1]->GetPosition()) - p;
        const tVector3d c = tVector3d(tri.corners[2]->GetPosition()) - p;
        const double la = a.Length(), lb = b.Length(), lc = c.Length();
        const double numerator = a.Dot(CrossProduct(b, c));
        const double denominator = la * lb * lc + a.Dot(b) * lc + a.Dot(c) * lb + b.Dot(c) * la;
        // Both arguments go to atan2 because the denominator turns negative for solid angles above
        // pi, where a plain arctangent of the quotient would give the wrong branch.
        total += 2 * std::atan2(numerator, denominator);
    }
    // Half of 4 pi is the threshold, midway between the two ideal sums. The absolute value makes
    // the answer independent of whether the triangles are wound outwards or inwards.
    return std::fabs(total) < 2 * std::numbers::pi;
}
