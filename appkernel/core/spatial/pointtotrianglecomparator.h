#pragma once
// The element policy of the octree of inspection faces: one face record per mesh triangle, with
// the triangle's box, corners and face normal as they were when the record was made (they are not
// updated when vertices or normals change; the tree is rebuilt instead), the exact face-cell
// overlap test that files faces into cells, and the signed point-to-triangle distance the
// closest-point search measures with. The search measures the record's own copy, so it never
// leaves the record for the triangle's vertices; only the hidden test reads the triangle.

#include <array>
#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/spatial/cunitvoxel.h"

class PointToTriangleComparator
{
public:
    struct cInspectionFace
    {
        cMeshTriangle* triangle = nullptr;
        tAlignedBBox<float> box;
        tVector3f corners[3];
        tVector3f normal;

        cInspectionFace() = default;
        explicit cInspectionFace(cMeshTriangle* t) : triangle(t), normal(t->normal)
        {
            for (int i = 0; i < 3; ++i)
            {
                corners[i] = t->corners[i]->GetPosition();
                box.AddPoint(corners[i]);
            }
        }
    };

    // Edge bits of a closest point: on the edge from corner 0 to 1, 1 to 2, 2 to 0 (two bits at a
    // corner, none inside the face).
    static constexpr std::uint8_t EdgeAB = 1;
    static constexpr std::uint8_t EdgeBC = 2;
    static constexpr std::uint8_t EdgeCA = 4;

    // The face's box against the cell first, then the exact triangle-cube test.
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionFace& face);
    // Bit i: IntersectsCell(octants[i], face), for the eight octants of a cell in octant order,
    // with the box tests shared between octants.
    static std::uint8_t IntersectsOctants(const std::array<cUnitVoxel, 8>& octants, const cInspectionFace& face);

    // The signed distance of p from the plane through a with face normal n, in float: the first
    // test of Distance, which answers FLT_MAX where its magnitude exceeds the maximum distance.
    static float PlaneDistance(const tVector3f& p, const tVector3f& a, const tVector3f& n)
    {
        const tVector3f w = p - a;
        return n.x * w.x + n.y * w.y + n.z * w.z;
    }

    // The distance from p to the triangle abc with face normal n, negative behind the face;
    // FLT_MAX (closest untouched) when the triangle's plane lies farther than maximumDistance.
    // region receives the case of the clamping (0 inside, 1 edge ab, 2 edge bc, 4 edge ca, 3, 5
    // and 6 near corners b, a and c); edgeBits, when given, where the closest point lies.
    static double Distance(const tVector3f& p, const tVector3f& a, const tVector3f& b, const tVector3f& c,
                           const tVector3f& n, double maximumDistance, std::uint8_t& region, tVector3d& closest,
                           std::uint8_t* edgeBits = nullptr);
    // |Distance| without a bound, to the last bit, inline: the best fit measures faces by the
    // million and needs neither the sign, the region nor the closest point.
    static double UnsignedDistance(const tVector3f& p, const tVector3f& a, const tVector3f& b, const tVector3f& c);
};

// How Distance clamps, inline for UnsignedDistance.
namespace pointtotriangle
{
// The clamping of the closest point's parameters (s along ab, t along ac) by region.
struct stClamp
{
    double s = 0;
    double t = 0;
    bool onBC = false;
};

// On edge ab from the unconstrained s: 0 when D >= 0 (unless told otherwise), 1 past b.
inline double ClampOnEdge(double d, double a, bool zeroWhenAhead)
{
    if (zeroWhenAhead && d >= 0)
        return 0;
    return -d >= a ? 1.0 : -d / a;
}

inline stClamp ClampToTriangle(double A, double B, double C, double D, double E, std::uint8_t& region)
{
    const double det = A * C - B * B;
    double s = B * E - C * D;
    double t = B * D - A * E;
    stClamp r;
    const auto towardsBC = [&](double numer) {
        const double m = A - 2 * B + C;
        r.onBC = true;
        if (numer >= m)
            return 1.0;
        return numer / m;
    };
    if (s + t <= det)
    {
        if (s < 0 && t < 0)
        {
            region = 5;
            if (D < 0)
                r.s = ClampOnEdge(D, A, false);
            else
                r.t = ClampOnEdge(E, C, true);
        }
        else if (s < 0)
        {
            region = 4;
            r.t = ClampOnEdge(E, C, true);
        }
        else if (t < 0)
        {
            region = 1;
            r.s = ClampOnEdge(D, A, true);
        }
        else
        {
            region = 0;
            r.s = s / det;
            r.t = t / det;
        }
        return r;
    }
    // Near corner c (region 6) or b (region 3): the closest point lies on bc when p lies beyond
    // the corner towards it, else on the edge from a that ends at the corner. along is that edge's
    // parameter, length its squared length and term its D or E; across is the other parameter.
    const auto nearCorner = [&](double length, double term, double acrossTerm, double& along, double& across) {
        if (length + term > B + acrossTerm)
        {
            across = towardsBC((length + term) - (B + acrossTerm));
            along = across >= 1.0 ? 0.0 : 1 - across;
        }
        else if (length + term <= 0)
            along = 1;
        else
            along = ClampOnEdge(term, length, true);
    };
    if (s < 0)
    {
        region = 6;
        nearCorner(C, E, D, r.t, r.s);
    }
    else if (t < 0)
    {
        region = 3;
        nearCorner(A, D, E, r.s, r.t);
    }
    else
    {
        region = 2;
        const double numer = (C + E) - (B + D);
        if (numer <= 0)
        {
            r.t = 1;
            r.onBC = true;
        }
        else
        {
            r.s = towardsBC(numer);
            r.t = r.s >= 1.0 ? 0.0 : 1 - r.s;
        }
    }
    return r;
}

// Each coordinate of the closest point a + s e0 + t e1, rounded to float after each term.
inline tVector3d RoundedClosestPoint(const tVector3f& a, const tVector3d& e0, const tVector3d& e1, const stClamp& clamp)
{
    const auto axis = [&](float av, double e0v, double e1v) {
        const float along = static_cast<float>(av + clamp.s * e0v);
        return static_cast<double>(static_cast<float>(along + clamp.t * e1v));
    };
    return tVector3d(axis(a.x, e0.x, e1.x), axis(a.y, e0.y, e1.y), axis(a.z, e0.z, e1.z));
}

// The clamping of p's closest point on the triangle a, a + e0, a + e1 (edges formed in float from
// its corners).
inline stClamp ClampPoint(const tVector3f& p, const tVector3f& a, const tVector3d& e0, const tVector3d& e1,
                          std::uint8_t& region)
{
    const tVector3d wd(p - a);
    return ClampToTriangle(e0.Dot(e0), e0.Dot(e1), e1.Dot(e1), -e0.Dot(wd), -e1.Dot(wd), region);
}
} // namespace pointtotriangle

inline double PointToTriangleComparator::UnsignedDistance(const tVector3f& p, const tVector3f& a, const tVector3f& b,
                                                          const tVector3f& c)
{
    std::uint8_t region = 0;
    const tVector3d e0(b - a), e1(c - a);
    const pointtotriangle::stClamp clamp = pointtotriangle::ClampPoint(p, a, e0, e1, region);
    return (tVector3d(p) - pointtotriangle::RoundedClosestPoint(a, e0, e1, clamp)).Length();
}
