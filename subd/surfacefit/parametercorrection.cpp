/*
 * Fits one B-spline surface to the marked points of a cloud by alternating linear solves with
 * parameter corrections. Fit copies the scaled points, Run projects them into the plane's frame
 * for a first (u, v) each and calls the derived class's solve, and the correction loop then moves
 * each (u, v) towards the nearest surface point and solves again. m_Points and m_Params run in
 * parallel, so index k must mean the same point in both. Fit and Run store a failure status ahead
 * of the step that may fail, so an early return already carries its reason.
 */
#include "subd/surfacefit/parametercorrection.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <mutex>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tvertex.h"

namespace approximatesurface
{
namespace
{
// Comparing both bits with FlagMark alone accepts a vertex only when it is marked and not invalid.
constexpr std::uint32_t FitFlags = tVertex<float>::FlagInvalid | tVertex<float>::FlagMark;

// Scales v to unit length. A vector shorter than DBL_EPSILON is left as it is, which avoids
// dividing by zero; its dot product with a unit vector then stays close to 0.
void NormaliseIfLong(tVector3d& v)
{
    const double length = std::sqrt(v.LengthSquared());
    if (length >= DBL_EPSILON)
        v *= 1.0 / length;
}
} // namespace

ParameterCorrection::ParameterCorrection(unsigned orderU, unsigned orderV, unsigned countU, unsigned countV)
    : m_OrderU(orderU), m_OrderV(orderV), m_CountU(countU), m_CountV(countV)
{
    // Four doubles per control point; GetControlPoint and SetControlPoint touch only the first
    // three.
    m_ControlNet.Allocate(countU, countV, 4);
}

void ParameterCorrection::Fit(const cPlane& plane, const cPointCloud* points, int iterations, bool correct,
                              double enlargement, IProcProgress* progress, IBSplineSurfacer* surfacer)
{
    m_Surfacer = surfacer;
    m_Progress = progress;
    m_Points.clear();
    m_Params.clear();
    static_cast<tPlane<double>&>(m_Plane) = plane;
    // Stands for a null cloud as well as for too few marked points, since both return before it is
    // changed.
    m_Status = eFitStatus::TooFewPoints;
    if (!points)
        return;

    const unsigned vertexCount = points->GetVertexCount();
    std::size_t m = 0;
    for (unsigned i = 0; i < vertexCount; ++i)
        if ((points->GetVertex(i)->flags & FitFlags) == tVertex<float>::FlagMark)
            ++m;
    m_Points.reserve(m);
    for (unsigned i = 0; i < vertexCount; ++i)
    {
        const tVertex<float>& vertex = *points->GetVertex(i);
        if ((vertex.flags & FitFlags) != tVertex<float>::FlagMark)
            continue;
        // The scaled coordinate is rounded to float before it is widened again, the same rounding
        // ZD_Patch::FitBasePlane applies, so plane and surface are fitted to identical positions.
        m_Points.emplace_back(double(float(vertex.x * m_Scale)), double(float(vertex.y * m_Scale)),
                              double(float(vertex.z * m_Scale)));
    }
    m_Params.assign(m, tVector3d());
    // The product is taken in 64 bits so that large counts cannot wrap round and pass the test. A
    // 5 x 5 net needs at least 25 points.
    if (std::uint64_t(m_CountU) * m_CountV > m || !m_ControlNet.HasData())
        return;
    if (!Run(enlargement))
        return;
    if (iterations < 0)
        FlattenControlNet();
    else if (iterations > 0 && correct)
        CorrectParameters(iterations);
    m_Status = eFitStatus::Succeeded;
    if (m_Surfacer)
        m_Surfacer->SetResult(m_ControlNet, m_KnotValuesU, m_KnotValuesV, m_MultiplicitiesU, m_MultiplicitiesV,
                              int(m_OrderU) - 1, int(m_OrderV) - 1);
}

void ParameterCorrection::BuildFrame()
{
    const tVector3d& normal = m_Plane.GetNormal();
    m_X = m_Plane.GetXDirection();
    m_Y = CrossProduct(normal, m_X);
    m_Z = normal;
}

bool ParameterCorrection::Run(double enlargement)
{
    if (!m_FrameFixed)
        BuildFrame();
    if (!InitParameters(enlargement))
    {
        m_Status = eFitStatus::NoExtent;
        return false;
    }
    // Set before the solve, so it remains when the solve fails without storing a more specific
    // status itself. Fit replaces it on success.
    m_Status = eFitStatus::SolveFailed;
    const bool solved = m_Smoothing ? SolveSmoothed(m_Lambda) : Solve();
    return solved;
}

bool ParameterCorrection::InitParameters(double f)
{
    tVector3d x = m_X, y = m_Y;
    const tVector3d z = m_Z;
    // A negative triple product means x, y, z is left-handed; swapping x and y makes the frame
    // right-handed, and the local y axis handed to SetFrame changes with it.
    if (CrossProduct(x, y).Dot(z) < 0.0)
        std::swap(x, y);
    tMatrix34d local;
    local.SetFrame(tVector3d(), z, y);
    local.Invert();

    std::vector<double> lx(m_Points.size()), ly(m_Points.size());
    double minX = DBL_MAX, minY = DBL_MAX, maxX = -DBL_MAX, maxY = -DBL_MAX;
    for (std::size_t k = 0; k < m_Points.size(); ++k)
    {
        const tVector3d q = local.TransformPoint(m_Points[k]);
        lx[k] = q.x;
        ly[k] = q.y;
        minX = std::min(minX, q.x);
        maxX = std::max(maxX, q.x);
        minY = std::min(minY, q.y);
        maxY = std::max(maxY, q.y);
    }
    // A zero extent would make lenX or lenY zero and the divisions below meaningless.
    if (maxX == minX || maxY == minY)
        return false;
    // Widens the range by f - 1 of the extent at each end. With min 0, max 10 and f = 1.1, startX
    // is -1 and lenX is 12, so the points take parameters from 1/12 to 11/12 and stay clear of the
    // surface's edges.
    const double startX = minX * f - maxX * (f - 1.0);
    const double startY = minY * f - maxY * (f - 1.0);
    const double lenX = (maxX - minX) * (2.0 * f - 1.0);
    const double lenY = (maxY - minY) * (2.0 * f - 1.0);
    m_Params.assign(m_Points.size(), tVector3d());
    const bool uAlongX = maxX - minX >= maxY - minY;
    for (std::size_t k = 0; k < m_Points.size(); ++k)
    {
        const double px = (lx[k] - startX) / lenX;
        const double py = (ly[k] - startY) / lenY;
        m_Params[k] = uAlongX ? tVector3d(px, py, 0.0) : tVector3d(py, px, 0.0);
    }
    return true;
}

void ParameterCorrection::RunCorrectionLoop(int maxIterations)
{
    // Halved on a local copy in each pass, so the smoothing relaxes as the parameters improve
    // while m_Lambda keeps its value: 0.5 for the first solve, then 0.25, 0.125 and so on.
    double lambda = m_Lambda;
    int passes = 0;
    const std::size_t m = m_Points.size();
    std::vector<tVector3d> surface;
    for (;;)
    {
        double maxStep = 0.0;
        double minCos = 1.0;
        if (m_Surfacer)
        {
            surface.resize(5 * m);
            m_Surfacer->CreateSurface(m_ControlNet, m_KnotValuesU, m_KnotValuesV, m_MultiplicitiesU, m_MultiplicitiesV,
                                      int(m_OrderU) - 1, int(m_OrderV) - 1);
            // The points' steps are independent of each other: each range takes its own as soon as
            // it is evaluated, keeping its largest step and smallest cosine, which are combined
            // under a lock (a maximum and a minimum, whatever the order).
            std::mutex combine;
            m_Surfacer->EvaluateAllThen(m_Params.data(), m, surface.data(), [&](std::size_t begin, std::size_t end) {
                double largest = 0.0, smallest = 1.0;
                for (std::size_t k = begin; k < end; ++k)
                {
                    const tVector3d& p = m_Points[k];
                    const double u = m_Params[k].x;
                    const double v = m_Params[k].y;
                    const tVector3d* e = &surface[5 * k];
                    const tVector3d &s = e[0], &su = e[1], &sv = e[2], &suu = e[3], &svv = e[4];
                    // Points within 0.001 (scaled units) of the surface are left out of the
                    // cosine, because the direction of so short a residual says little.
                    if (std::sqrt((s - p).LengthSquared()) > 0.001)
                    {
                        tVector3d d = s - p;
                        tVector3d n = CrossProduct(su, sv);
                        NormaliseIfLong(d);
                        NormaliseIfLong(n);
                        smallest = std::min(smallest, std::fabs(d.Dot(n)));
                    }
                    const tVector3d r = p - s;
                    // One Newton step on the squared distance, for u and v separately; the mixed
                    // derivative is not used. On a flat patch with su = (10, 0, 0), suu = 0 and r
                    // = (1, 0, 0), du is 10 / (0 - 100) = -0.1, so u grows by 0.1 towards the
                    // point.
                    double du = su.Dot(r) / (suu.Dot(r) - su.Dot(su));
                    double dv = sv.Dot(r) / (svv.Dot(r) - sv.Dot(sv));
                    if (std::fabs(du) < 1e-7)
                        du = 0.0;
                    if (std::fabs(dv) < 1e-7)
                        dv = 0.0;
                    const double nu = u - du;
                    const double nv = v - dv;
                    // A step that leaves the unit square in either direction is dropped whole: the
                    // point keeps both parameters and does not count towards maxStep. A zero
                    // denominator gives an infinity or NaN, which fails this test too.
                    if (nu >= 0.0 && nu <= 1.0 && nv >= 0.0 && nv <= 1.0)
                    {
                        m_Params[k].x = nu;
                        m_Params[k].y = nv;
                        largest = std::max({largest, std::fabs(du), std::fabs(dv)});
                    }
                }
                const std::lock_guard<std::mutex> hold(combine);
                maxStep = std::max(maxStep, largest);
                minCos = std::min(minCos, smallest);
            });
            m_Surfacer->ReleaseSurface();
        }
        // Solving comes before the exit test, so the net is refitted to the parameters just
        // changed, on the last pass too.
        if (m_Smoothing)
        {
            lambda *= 0.5;
            SolveSmoothed(lambda);
        }
        else
            Solve();
        ++passes;
        // Stops at the pass limit, when no parameter moved by more than 1e-7, or when every
        // residual that counted lies within a cosine of 0.99 of the surface normal. Without a
        // surfacer maxStep stays 0, so there is a single pass.
        if (passes >= maxIterations || !(maxStep > 1e-7) || !(minCos < 0.99))
            break;
    }
}

tVector3d ParameterCorrection::GetCentroid() const
{
    // The division below needs at least one point.
    tVector3d sum;
    for (const tVector3d& p : m_Points)
        sum += p;
    return sum * (1.0 / double(m_Points.size()));
}

void ParameterCorrection::SetSmoothing(bool on, double lambda)
{
    m_Smoothing = on;
    m_Lambda = lambda;
}

void ParameterCorrection::FlattenControlNet()
{
    const tVector3d c = GetCentroid();
    for (unsigned i = 0; i < m_CountU; ++i)
        for (unsigned j = 0; j < m_CountV; ++j)
        {
            // Removes the offset from c along m_Z, which must have unit length. With c = (0, 0, 2)
            // and m_Z = (0, 0, 1), the point (3, 4, 7) becomes (3, 4, 2).
            const tVector3d p = GetControlPoint(i, j);
            SetControlPoint(i, j, p - m_Z * (p - c).Dot(m_Z));
        }
}

tVector3d ParameterCorrection::GetControlPoint(unsigned i, unsigned j) const
{
    const double* p = m_ControlNet.GetPixel(i, j);
    return {p[0], p[1], p[2]};
}

void ParameterCorrection::SetControlPoint(unsigned i, unsigned j, const tVector3d& p)
{
    double* q = m_ControlNet.GetPixel(i, j);
    q[0] = p.x;
    q[1] = p.y;
    q[2] = p.z;
}
} // namespace approximatesurface
