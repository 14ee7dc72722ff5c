/*
 * Builds a bicubic Hermite patch from corner data and evaluates it. Setting the corners derives
 * the tangents and marks the geometry matrices stale; the next evaluation rebuilds them, and later
 * ones only multiply them by the basis values of u and v. Corners must therefore be set before the
 * first evaluation for a meaningful surface.
 */
#include "subd/refine/chermitepatch.h"

namespace
{
tVector3d RoundedCross(const tVector3d& a, const tVector3d& b)
{
    const tVector3d c = CrossProduct(a, b);
    return {static_cast<float>(c.x), static_cast<float>(c.y), static_cast<float>(c.z)};
}

// Removes the part of d along the normal. The result grows with the square of the normal's length,
// so a unit normal is needed to keep the scale: d = (2, 0, 5) with normal (0, 0, 1) gives (2, 0,
// 0).
tVector3d Project(const tVector3d& d, const tVector3d& normal) { return RoundedCross(RoundedCross(normal, d), normal); }

void HermiteBasis(double t, double h[4])
{
    // The first two weights blend the end values, the last two the end tangents. At t = 0.5 they
    // are 0.5, 0.5, 0.125 and -0.125.
    const double t2 = t * t, t3 = t2 * t;
    h[0] = 1.0 - 3.0 * t2 + 2.0 * t3;
    h[1] = 3.0 * t2 - 2.0 * t3;
    h[2] = t - 2.0 * t2 + t3;
    h[3] = t3 - t2;
}

double Component(const tVector3d& v, int i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }
} // namespace

void cHermitePatch::SetFromCorners(const tVector3d& p00, const tVector3d& n00, const tVector3d& p01,
                                   const tVector3d& n01, const tVector3d& p10, const tVector3d& n10,
                                   const tVector3d& p11, const tVector3d& n11)
{
    m_position[0][0] = p00;
    m_position[0][1] = p01;
    m_position[1][0] = p10;
    m_position[1][1] = p11;
    const tVector3d* normal[2][2] = {{&n00, &n01}, {&n10, &n11}};
    for (int a = 0; a < 2; ++a)
        for (int b = 0; b < 2; ++b)
        {
            // Index a follows u and b follows v; both corners of a side share the same difference
            // but project it with their own normals.
            m_tangentU[a][b] = Project(m_position[1][b] - m_position[0][b], *normal[a][b]);
            m_tangentV[a][b] = Project(m_position[a][1] - m_position[a][0], *normal[a][b]);
            m_twist[a][b] = tVector3d();
        }
    // Without this, Evaluate would keep using the matrices of the previous corners.
    m_arranged = false;
}

tVector3d cHermitePatch::Evaluate(double u, double v)
{
    if (!m_arranged)
    {
        // Rows and columns follow the order of HermiteBasis: value at 0, value at 1, tangent at 0,
        // tangent at 1.
        const tVector3d* rows[4][4] = {{&m_position[0][0], &m_position[0][1], &m_tangentV[0][0], &m_tangentV[0][1]},
                                       {&m_position[1][0], &m_position[1][1], &m_tangentV[1][0], &m_tangentV[1][1]},
                                       {&m_tangentU[0][0], &m_tangentU[0][1], &m_twist[0][0], &m_twist[0][1]},
                                       {&m_tangentU[1][0], &m_tangentU[1][1], &m_twist[1][0], &m_twist[1][1]}};
        for (int i = 0; i < 3; ++i)
        {
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c)
                    m_geometry[i][r][c] = Component(*rows[r][c], i);
        }
        // The first evaluation writes to the patch, so it must not overlap another call on the
        // same object.
        m_arranged = true;
    }
    double hu[4], hv[4];
    HermiteBasis(u, hu);
    HermiteBasis(v, hv);
    double out[3];
    for (int i = 0; i < 3; ++i)
    {
        double sum = 0.0;
        // At u = v = 0 only the first weight of each basis is non-zero, so the sum is corner
        // (0,0).
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                sum += hu[r] * m_geometry[i][r][c] * hv[c];
        out[i] = sum;
    }
    return {out[0], out[1], out[2]};
}
