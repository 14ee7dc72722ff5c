/*
 * Builds a full circle from three points through the circle fitter, or from a stream, and hands
 * its centre and radius to the edge. SetThreePoints, SetRadius and Read finish alike: the members
 * are settled, the key polyline is rebuilt from them, and Update's answer is returned. Without an
 * edge that answer is false although the members have changed.
 */
#include "sketch/curves/st_tcircle.h"

#include <cfloat>
#include <cmath>

#include "fitting/ccirclefit.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

namespace
{
// Radius given to a circle asked for one below FLT_EPSILON.
constexpr double kFallbackRadius = 0.01;
// The fitter's plane of the x and y axes.
constexpr int kXYPlaneAxis = 2;
} // namespace

GUID& ST_TCircle::GetTypeGUID(GUID& out) const { return out = CircleCurveGUID; }

void ST_TCircle::CopyFrom(const ST_ICurve& source)
{
    if (IsSameCurveType(*this, source))
    {
        m_Centre = source.GetCentre();
        m_Radius = source.GetRadius();
    }
    m_KeyPolyline = source.GetPolyline();
}

bool ST_TCircle::SetThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end,
                                const tMatrix34d& frame)
{
    m_Frame = frame;
    m_Start.Set(start.x, start.y, 0.0);
    m_Mid.Set(mid.x, mid.y, 0.0);
    m_End.Set(end.x, end.y, 0.0);
    cCircleFit fit;
    for (const tVector3d& p : {m_Start, m_Mid, m_End})
        fit.AddPoint(p.x, p.y, p.z, 0.0, 0.0, 0.0);
    fit.Fit(kXYPlaneAxis, m_Centre, m_Radius);
    // Written as a negation so that a NaN radius lands here too, which a test for m_Radius <= 0.0
    // would let through.
    if (!(m_Radius > 0.0))
    {
        // No circle through the points: nothing that could pass for a radius is kept.
        m_Centre = m_Mid;
        m_Radius = 0.0;
    }
    m_Centre.z = 0.0;
    RebuildKeyPolyline();
    return Update();
}

bool ST_TCircle::Update() { return m_pEdge && m_pEdge->SetCircle(m_Centre, m_Radius); }

bool ST_TCircle::SetRadius(double r)
{
    InvalidateDisplay();
    r = std::fabs(r);
    if (r < FLT_EPSILON)
        r = kFallbackRadius;
    for (tVector3d* p : {&m_Start, &m_Mid, &m_End})
    {
        const tVector3d d = *p - m_Centre;
        const double length = d.Length();
        // With centre (0, 0), the point (3, 4) has length 5, so r = 10 moves it to (6, 8). A point
        // on the centre has no direction to move in and stays.
        if (length >= DBL_EPSILON)
            *p = m_Centre + d * (r / length);
    }
    m_Radius = r;
    RebuildKeyPolyline();
    return Update();
}

bool ST_TCircle::Write(IBinStream& stream) const
{
    // The closing byte carries no state, but Read consumes one too, so both must keep it for
    // whatever follows in the stream to line up.
    return WriteHead(stream) && WriteVector(stream, m_Centre) && WriteDouble(stream, m_Radius) && WriteU8(stream, 1);
}

bool ST_TCircle::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    std::uint8_t ignored;
    if (!ReadCommon(stream, version, revision) || !ReadVector(stream, m_Centre) || !ReadDouble(stream, m_Radius) ||
        !ReadU8(stream, ignored))
        return false;
    RebuildKeyPolyline();
    return Update();
}
