/*
 * Sums a vertex's ring of edge and face points, weighted by the cosines and sines of their angles,
 * into two limit tangents. The three RingTangents overloads hand a point reader and a rounding
 * choice to one shared loop, whose weight and scale both derive from the subdominant eigenvalue.
 * The Bezier set-up at the end stands apart and only prepares a record's grid size and knots.
 */
#include "subd/patch/limittangents.h"

#include <cfloat>
#include <cmath>

#include "subd/cage/cimagemem.h"
#include "subd/cage/csubdvertex.h"

namespace
{
constexpr double TwoPi = 6.283185307179586;

// The shared accumulation; point(list, k) gives entry k, round says whether each term is
// formed in single precision.
template <typename TList, typename TPoint>
void Accumulate(const TList& e, const TList& f, TPoint point, bool round, tVector3d& t1, tVector3d& t2)
{
    t1 = tVector3d();
    t2 = tVector3d();
    // The edge list sets the count for both lists, so f needs at least as many entries as e.
    const std::size_t n = e.size();
    // The tangents are already zero here; going on would divide by a valence of 0.
    if (n == 0)
        return;
    const double nd = double(n);
    const double a = CatmullClarkTangentWeight(nd);
    // At valence 4 the eigenvalue is 0.5, so a is 4, the scale 0.5 and k = 0.5 / 18 = 1/36.
    const double k = CatmullClarkTangentScale(nd) / (3.0 * (a + 2.0));
    const auto term = [round](double we, double ve, double wf, double vf) {
        if (!round)
            return we * ve + wf * vf;
        // Only the terms are rounded; the running sums stay in double.
        const float pe = float(we * ve);
        const float pf = float(wf * vf);
        return double(float(pe + pf));
    };
    for (std::size_t i = 0; i < n; ++i)
    {
        const double ak = TwoPi * double(i + 1) / nd;
        // Face point i is weighted by the angles of edges i and i + 1, so both lists must run
        // round the vertex in step. At valence 4, entry 0 uses 90 and 180 degrees.
        const double bk = TwoPi * double(i + 2) / nd;
        const tVector3d ve = point(e, i);
        const tVector3d vf = point(f, i);
        const double ca = std::cos(ak), cb = std::cos(bk), sa = std::sin(ak), sb = std::sin(bk);
        t1 += tVector3d(term(a * ca, ve.x, ca + cb, vf.x), term(a * ca, ve.y, ca + cb, vf.y),
                        term(a * ca, ve.z, ca + cb, vf.z));
        t2 += tVector3d(term(a * sa, ve.x, sa + sb, vf.x), term(a * sa, ve.y, sa + sb, vf.y),
                        term(a * sa, ve.z, sa + sb, vf.z));
    }
    t1 *= k;
    t2 *= k;
}
} // namespace

double CatmullClarkSubdominantEigenvalue(double n)
{
    const double c = std::cos(TwoPi / n);
    return (5.0 + c + std::sqrt((c + 9.0) * (c + 1.0))) / 16.0;
}

double CatmullClarkTangentWeight(double n) { return 16.0 * CatmullClarkSubdominantEigenvalue(n) - 4.0; }

double CatmullClarkTangentScale(double n)
{
    // The formula below would give about 0.61 here.
    if (std::fabs(n - 3.0) <= FLT_EPSILON)
        return 0.53;
    return 1.0 / (4.0 * CatmullClarkSubdominantEigenvalue(n));
}

void RingTangents(const std::vector<const tVector3f*>& e, const std::vector<const tVector3f*>& f, tVector3d& t1,
                  tVector3d& t2)
{
    Accumulate(
        e, f, [](const auto& list, std::size_t i) { return tVector3d(*list[i]); }, true, t1, t2);
}

void RingTangents(const std::vector<cSubDVertex*>& e, const std::vector<cSubDVertex*>& f, tVector3d& t1, tVector3d& t2)
{
    Accumulate(
        e, f, [](const auto& list, std::size_t i) { return tVector3d(list[i]->m_point.GetPosition()); }, true, t1, t2);
}

void RingTangents(const std::vector<tVector3d>& e, const std::vector<tVector3d>& f, tVector3d& t1, tVector3d& t2)
{
    Accumulate(
        e, f, [](const auto& list, std::size_t i) { return list[i]; }, false, t1, t2);
}

void InitBezierPatchRecord(cImageMem& record)
{
    record.GetGrid().Allocate(4, 4, 4);
    record.m_knotsU.clear();
    record.m_knotsV.clear();
    // Fourfold end knots leave a single span, which makes the net a Bezier patch. Its width of 9
    // scales derivatives: at u = 0, du is 3/9 of the first control point difference.
    record.m_knotsU = {0.0, 0.0, 0.0, 0.0, 9.0, 9.0, 9.0, 9.0};
    record.m_knotsV = record.m_knotsU;
}
