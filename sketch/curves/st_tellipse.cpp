/*
 * Keeps an ellipse as centre, unit first axis and two radii, and derives the rest from them: the
 * second axis, the key points and the major axis given to the edge. Building, dragging,
 * transforming and reading change the parameters and then call Update, which rebuilds the key
 * polyline even when there is no edge and it answers false. Distance queries work on the
 * parameters alone, over the interval GetAngleRange supplies, so a derived class can narrow the
 * curve by overriding that.
 */
#include "sketch/curves/st_tellipse.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "polylines/polylineoperations.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

// The line is unbounded, so the foot may lie outside a to b. For p (3, 4), a (0, 0), b (10, 0) the
// factor is 30 / 100, the foot (3, 0) and the answer 4. When a equals b the foot is a.
double ProjectPointOntoLineThroughPoints(const tVector3d& p, const tVector3d& a, const tVector3d& b, tVector3d& foot)
{
    const tVector3d ab = b - a;
    const double length = ab.LengthSquared();
    foot = length > 0.0 ? a + ab * ((p - a).Dot(ab) / length) : a;
    return (p - foot).Length();
}

GUID& ST_TEllipse::GetTypeGUID(GUID& out) const { return out = EllipseCurveGUID; }

void ST_TEllipse::Reset()
{
    ST_ICurve::Reset();
    ClearPolyline(m_KeyPolyline);
    m_Centre = m_Axis = Zero3d;
    m_FirstRadius = m_SecondRadius = 0.0;
}

void ST_TEllipse::CopyFrom(const ST_ICurve& source)
{
    // Another curve type leaves this one untouched. Neither the frame nor the edge is set here.
    if (const ST_TEllipse* ellipse = source.AsEllipse())
    {
        m_FirstRadius = ellipse->m_FirstRadius;
        m_SecondRadius = ellipse->m_SecondRadius;
        m_Centre = ellipse->GetCentre();
        m_Axis = ellipse->m_Axis;
        m_KeyPolyline = ellipse->GetPolyline();
    }
}

bool ST_TEllipse::IsValid() const
{
    return m_FirstRadius > 0.0 && m_SecondRadius > 0.0 && m_pEdge && m_pEdge->IsValid();
}

tVector3d ST_TEllipse::PointAtAngle(double angle) const
{
    // The angle is the ellipse's parameter, not the direction seen from the centre: with radii 4
    // and 2, 45 degrees gives offsets 2.83 and 1.41, a direction of about 26.6 degrees.
    // AngleOfPoint divides by the radii to get the 45 back.
    return m_Centre + m_Axis * (m_FirstRadius * std::cos(angle)) + GetSecondAxis() * (m_SecondRadius * std::sin(angle));
}

double ST_TEllipse::AngleOfPoint(const tVector3d& p) const
{
    const tVector3d d = p - m_Centre;
    // A degenerate radius leaves the unscaled direction.
    const double a = m_FirstRadius > 0.0 ? m_FirstRadius : 1.0;
    const double b = m_SecondRadius > 0.0 ? m_SecondRadius : 1.0;
    return std::atan2(d.Dot(GetSecondAxis()) / b, d.Dot(m_Axis) / a);
}

tVector3d ST_TEllipse::GetKeyPointAt(std::uint32_t index) const
{
    switch (index)
    {
    case 0:
        return m_Centre - m_Axis * m_FirstRadius;
    case 1:
        return m_Centre + m_Axis * m_FirstRadius;
    case 2:
        return m_Centre + GetSecondAxis() * m_SecondRadius;
    case 3:
        return m_Centre - GetSecondAxis() * m_SecondRadius;
    default:
        return m_Centre;
    }
}

void ST_TEllipse::GetMajorAxis(tVector3d& direction, double& major, double& minor) const
{
    // The edge gets the larger radius first. For axis (1, 0) with radii 2 and 3 the direction
    // becomes (0, -1), major 3, minor 2; a quarter turn counter-clockwise from there leads back to
    // the first axis.
    if (m_SecondRadius > m_FirstRadius)
    {
        direction.Set(m_Axis.y, -m_Axis.x, m_Axis.z);
        major = m_SecondRadius;
        minor = m_FirstRadius;
        return;
    }
    direction = m_Axis;
    major = m_FirstRadius;
    minor = m_SecondRadius;
}

bool ST_TEllipse::Update()
{
    InvalidateDisplay();
    ClearPolyline(m_KeyPolyline);
    m_KeyPolyline.flag = 0;
    for (std::uint32_t i = 0; i < 5; ++i)
        AddPoint(m_KeyPolyline, GetKeyPointAt(i));
    if (!m_pEdge)
        return false;
    tVector3d direction;
    double major, minor;
    GetMajorAxis(direction, major, minor);
    return m_pEdge->SetEllipse(m_Centre, direction, major, minor);
}

bool ST_TEllipse::SetFromThreePoints(const tMatrix34d& frame, const tVector3d& p0, const tVector3d& p1,
                                     const tVector3d& p2)
{
    const double d = (p1 - p0).Length();
    if (d < MinimumLength)
        return false;
    m_Frame = frame;
    m_Centre = (p0 + p1) * 0.5;
    m_FirstRadius = d * 0.5;
    m_Axis = (p1 - p0) * (1.0 / d);
    tVector3d foot;
    // Only p2's distance from the first axis counts: p0 (0, 0), p1 (8, 0), p2 (3, 2) give centre
    // (4, 0) and radii 4 and 2. A p2 on the axis line gives 0, which IsValid refuses.
    m_SecondRadius = ProjectPointOntoLineThroughPoints(p2, p0, p1, foot);
    return Update();
}

bool ST_TEllipse::BuildFromLocalPoints(const tMatrix34d& frame, const std::vector<tVector3d>& points)
{
    // Reads three points unchecked; SetThroughPointsAt has compared the count with
    // GetRequiredPointCount, so an override of one must suit the other.
    return SetFromThreePoints(frame, points[0], points[1], points[2]);
}

bool ST_TEllipse::SetThroughPointsAt(const tMatrix34d& frame, const tCurvePolyline& points, bool toLocal)
{
    // Cleared before the input is read, so points must not be this curve's own key polyline.
    ClearPolyline(m_KeyPolyline);
    const auto local = [&](const tVector3d& p) { return toLocal ? frame.TransformPointInverse(p) : p; };
    if (points.vertices.size() < GetRequiredPointCount())
    {
        for (const tVertex<double>& v : points.vertices)
        {
            if (toLocal)
                AddPoint(m_KeyPolyline, local(v.GetPosition()));
            else
                m_KeyPolyline.AddVertex(v);
        }
        return false;
    }
    std::vector<tVector3d> planar;
    planar.reserve(points.vertices.size());
    for (const tVertex<double>& v : points.vertices)
    {
        tVector3d p = local(v.GetPosition());
        p.z = 0.0;
        planar.push_back(p);
    }
    // The frame can be m_Frame itself, which the build assigns, hence the copy.
    const tMatrix34d target = frame;
    return BuildFromLocalPoints(target, planar);
}

bool ST_TEllipse::SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool)
{
    return SetThroughPointsAt(frame, points, true);
}

bool ST_TEllipse::SetThroughPoints(const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughPointsInFrame(m_Frame, points, keepTangents);
}

bool ST_TEllipse::SetThroughPlanarPoints(const tCurvePolyline& points)
{
    InvalidateDisplay();
    return SetThroughPointsAt(m_Frame, points, false);
}

void ST_TEllipse::GetKeyPoints(std::vector<tVector3d>& points) const
{
    points.clear();
    points.reserve(5);
    for (const tVertex<double>& v : m_KeyPolyline.vertices)
        points.push_back(v.GetPosition());
}

bool ST_TEllipse::SetKeyPoint(std::uint32_t index, const tVector3d& point)
{
    if (index >= 5)
        return false;
    if ((GetKeyPointAt(index) - point).Length() < FLT_EPSILON)
        return false;
    if (index == 4)
    {
        m_Centre = point;
        return Update();
    }
    // The subtraction is ordered so that d runs along the first axis for 0 and 1, and against the
    // second axis for 2 and 3. With centre (0, 0), dragging point 2 to (0, 3) gives d (0, -3), w
    // (0, -1) and so axis (1, 0) with second radius 3.
    const tVector3d d = (index == 0 || index == 2) ? m_Centre - point : point - m_Centre;
    const double length = d.Length();
    if (length < MinimumLength)
        return false;
    const tVector3d w = d * (1.0 / length);
    if (index < 2)
    {
        m_Axis = w;
        m_FirstRadius = length;
    }
    else
    {
        m_Axis.Set(-w.y, w.x, w.z);
        m_SecondRadius = length;
    }
    return Update();
}

bool ST_TEllipse::TransformLocal(const tMatrix34d& m)
{
    m_Centre = m.TransformPoint(m_Centre);
    m_Centre.z = 0.0;
    m_Axis = m.RotateVector(m_Axis);
    m_Axis.z = 0.0;
    m_Axis.Normalize();
    // The second axis is always derived by a counter-clockwise quarter turn, so it does not mirror
    // along. Under y to -y the axis (1, 0) stays and the point at 30 degrees lands at -30.
    if (m.Determinant() < 0.0)
        MirrorAngles();
    return Update();
}

void ST_TEllipse::GetAngleRange(double& first, double& last) const
{
    first = 0.0;
    last = 2.0 * std::numbers::pi;
}

bool ST_TEllipse::ComputeLocalDistance(const tVector3d& point, double& distance) const
{
    if (!(m_FirstRadius > 0.0) || !(m_SecondRadius > 0.0))
        return false;
    const tVector3d q(point.x, point.y, 0.0);
    const tVector3d u = m_Axis * m_FirstRadius, v = GetSecondAxis() * m_SecondRadius;
    double first, last;
    GetAngleRange(first, last);
    // Evenly spaced samples bracket every local minimum of the squared distance (a point has at
    // most four); Newton's method on its derivative, kept inside each bracket, finishes them.
    constexpr int kSamples = 32;
    const double step = (last - first) / kSamples;
    // The sample angles advance by one rotation of the step, so only the first needs sin and cos.
    const double cosStep = std::cos(step), sinStep = std::sin(step);
    double c = std::cos(first), s = std::sin(first);
    const tVector3d toCentre = m_Centre - q;
    double samples[kSamples + 1];
    for (int i = 0; i <= kSamples; ++i)
    {
        samples[i] = (toCentre + u * c + v * s).LengthSquared();
        const double nextC = c * cosStep - s * sinStep;
        s = s * cosStep + c * sinStep;
        c = nextC;
    }
    // An interval may run backwards, giving a negative step, while std::clamp needs its bounds in
    // order.
    const double low = std::min(first, last), high = std::max(first, last);
    double best = DBL_MAX;
    for (int i = 0; i <= kSamples; ++i)
    {
        // Keeps a sample with no strictly lower neighbour. The two end samples have one neighbour
        // each, so a minimum at the end of an open interval is kept too.
        if ((i > 0 && samples[i - 1] < samples[i]) || (i < kSamples && samples[i + 1] < samples[i]))
            continue;
        best = std::min(best, samples[i]);
        double lo = std::clamp(first + step * (i - 1), low, high);
        double hi = std::clamp(first + step * (i + 1), low, high);
        if (lo > hi)
            std::swap(lo, hi);
        double t = first + step * i;
        // The vertex of the parabola through the three samples starts Newton close to the root.
        if (i > 0 && i < kSamples)
        {
            // Samples 5, 1, 3 give bend 6 and a shift of 0.5 * (5 - 3) / 6, a sixth of a step
            // towards the lower neighbour.
            const double bend = samples[i - 1] - 2.0 * samples[i] + samples[i + 1];
            if (bend > 0.0)
                t += 0.5 * step * (samples[i - 1] - samples[i + 1]) / bend;
        }
        for (int k = 0; k < 32; ++k)
        {
            const double ct = std::cos(t), st = std::sin(t);
            const tVector3d r = toCentre + u * ct + v * st;
            const tVector3d d1 = v * ct - u * st;
            const tVector3d d2 = -(u * ct + v * st);
            // Half the first and second derivatives of the squared distance; the halves cancel in
            // slope / curvature.
            const double slope = r.Dot(d1), curvature = d1.Dot(d1) + r.Dot(d2);
            best = std::min(best, r.LengthSquared());
            (slope > 0.0 ? hi : lo) = t;
            if (curvature > 0.0 && std::fabs(slope) <= 1e-13 * curvature)
                break;
            // Without positive curvature Newton would head for a maximum, so the bracket is halved
            // instead, as it is when the step leaves the bracket or is NaN.
            double next = curvature > 0.0 ? t - slope / curvature : 0.5 * (lo + hi);
            if (!(next > lo && next < hi))
                next = 0.5 * (lo + hi);
            if (next == t)
                break;
            t = next;
        }
        // When the loop runs out of rounds, the last t has not been measured yet.
        best = std::min(best, (PointAtAngle(t) - q).LengthSquared());
    }
    distance = std::sqrt(best + (point.z - m_Centre.z) * (point.z - m_Centre.z));
    return true;
}

void ST_TEllipse::NormaliseAxis()
{
    if (m_Axis.Length() > FLT_EPSILON)
        m_Axis.Normalize();
}

bool ST_TEllipse::WriteParameters(IBinStream& stream) const
{
    return WriteHead(stream) && WriteVector(stream, m_Centre) && WriteVector(stream, m_Axis) &&
           WriteDouble(stream, m_FirstRadius) && WriteDouble(stream, m_SecondRadius);
}

bool ST_TEllipse::ReadParameters(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    // Fields are read in the order WriteParameters writes them. A failed read leaves the curve
    // partly filled, and normalising and Update are left to the caller.
    Reset();
    return ReadCommon(stream, version, revision) && ReadVector(stream, m_Centre) && ReadVector(stream, m_Axis) &&
           ReadDouble(stream, m_FirstRadius) && ReadDouble(stream, m_SecondRadius);
}

bool ST_TEllipse::Write(IBinStream& stream) const { return WriteParameters(stream); }

bool ST_TEllipse::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    if (!ReadParameters(stream, version, revision))
        return false;
    // Must precede Update, whose key points scale the axis by the radii and so need it to be of
    // unit length.
    NormaliseAxis();
    return Update();
}
