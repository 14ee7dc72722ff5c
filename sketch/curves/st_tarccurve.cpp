/*
 * Builds, reshapes and stores a circular arc from three local points, from which the centre and
 * radius are derived. A change first settles the points, then rebuilds the key polyline, and last
 * passes the result to the edge through Update, so the edge lags behind until that call. The sense
 * of the arc is not stored as a flag; it is asked for through IsCounterClockwise, and angles are
 * then measured from the start in that sense with WrapAngle.
 */
#include "sketch/curves/st_tarccurve.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "fitting/circumcentre.h"
#include "polylines/geometryutilities.h"
#include "sketch/curves/curveangles.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/stream/curvefields.h"
#include "sketch/stream/curvetypeguids.h"

using namespace curvefields;

namespace
{
double AngleAbout(const tVector3d& centre, const tVector3d& p) { return std::atan2(p.y - centre.y, p.x - centre.x); }
} // namespace

GUID& ST_TArcCurve::GetTypeGUID(GUID& out) const { return out = ArcCurveGUID; }

// Centre, radius and closed flag are taken only from an arc; for another kind of curve they keep
// their present values.
void ST_TArcCurve::CopyFrom(const ST_ICurve& source)
{
    if (source.IsArc())
    {
        m_Centre = source.GetCentre();
        m_Radius = source.GetRadius();
        m_bClosed = source.IsClosed() ? 1 : 0;
    }
    m_KeyPolyline = source.GetPolyline();
}

// The two limits meet at a squared span of 100: a span of 10 or more allows a distance of 0.01, a
// span of 1 only 0.001. When all three points coincide both sides are 0, the test is false, and
// CircumCentre has to decide.
bool ST_TArcCurve::IsMidPointUnusable(const tVector3d& start, const tVector3d& mid, const tVector3d& end)
{
    const double toStart = (mid - start).LengthSquared(), toEnd = (mid - end).LengthSquared();
    const double span = std::max({toStart, toEnd, (end - start).LengthSquared()});
    return std::min(toStart, toEnd) < std::min(MidPointTolerance, RelativeMidPointTolerance * span);
}

// The half chord is turned a quarter clockwise, so the point lies to the right of the way from
// start to end. For (0, 0) and (2, 0) the radius is 1 and the mid point (1, -1), a
// counter-clockwise half circle.
void ST_TArcCurve::ReplaceMidPointOverChord()
{
    const tVector3d p = (m_Start + m_End) * 0.5;
    tVector3d d = p - m_Start;
    m_Radius = d.Length();
    // Ends that coincide leave no direction to normalise, and dividing would give NaN.
    if (m_Radius >= DBL_EPSILON)
        d /= m_Radius;
    m_Mid.Set(p.x + m_Radius * d.y, p.y - m_Radius * d.x, p.z);
}

bool ST_TArcCurve::SetThreePoints(const tVector3d& start, const tVector3d& mid, const tVector3d& end,
                                  const tMatrix34d& frame, bool closed)
{
    m_Frame = frame;
    m_Start.Set(start.x, start.y, 0.0);
    m_Mid.Set(mid.x, mid.y, 0.0);
    m_End.Set(end.x, end.y, 0.0);
    m_Centre = m_Mid;
    if (IsMidPointUnusable(m_Start, m_Mid, m_End))
        ReplaceMidPointOverChord();
    // Done before the circle is known, so that the key points show the given points even when the
    // method returns false below.
    RebuildKeyPolyline();
    tVector3d centre;
    if (!CircumCentre(m_Start, m_Mid, m_End, centre))
        return false;
    // Written as a negated comparison so that a NaN radius is refused too.
    const double radius = (m_End - centre).Length();
    if (!(radius > 0.0))
        return false;
    m_Radius = radius;
    m_Centre.Set(centre.x, centre.y, 0.0);
    if (closed || (m_Start - m_End).LengthSquared() < ClosingTolerance)
    {
        m_bClosed = 1;
        // Ends that nearly meet are made identical; the key polyline is rebuilt afterwards to take
        // up the moved start.
        m_Start = m_End;
    }
    RebuildKeyPolyline();
    return Update();
}

bool ST_TArcCurve::Update() { return m_pEdge && m_pEdge->SetArc(m_Start, m_Mid, m_End, m_Centre); }

bool ST_TArcCurve::ExtendAtOneEnd(bool atEnd, double distance, bool rebuild)
{
    if (!m_pEdge || !m_pEdge->IsValid() || m_bClosed || !(m_Radius > 0.0))
        return false;
    InvalidateDisplay();
    // Read before either end moves, because the turn and the new mid point must both follow the
    // sense the arc had.
    const bool ccw = IsCounterClockwise();
    // Arc length over radius gives radians: at radius 2 a distance of 1 turns by 0.5, so a
    // counter-clockwise arc's end goes from 1.0 to 1.5, while its start would go back by 0.5.
    double turn = distance / m_Radius;
    // The start moves against the arc's direction, the end along it.
    if (ccw != atEnd)
        turn = -turn;
    tVector3d& p = atEnd ? m_End : m_Start;
    const double angle = AngleAbout(m_Centre, p) + turn;
    p.Set(m_Centre.x + m_Radius * std::cos(angle), m_Centre.y + m_Radius * std::sin(angle), p.z);
    // The mid point halves the angle the arc now covers in its own sense. (The bisector of the
    // two ends is undefined for opposite ends and picks the wrong side once the arc grows by
    // more than a half turn.)
    const double start = AngleAbout(m_Centre, m_Start), end = AngleAbout(m_Centre, m_End);
    // Wrapping keeps the sweep right across the jump of atan2: from 170 to -170 degrees
    // counter-clockwise it is 20, and the mid point lies at 180.
    const double mid = ccw ? start + 0.5 * WrapAngle(end - start) : start - 0.5 * WrapAngle(start - end);
    m_Mid.Set(m_Centre.x + m_Radius * std::cos(mid), m_Centre.y + m_Radius * std::sin(mid), m_Mid.z);
    RebuildKeyPolyline();
    return rebuild ? Update() : true;
}

bool ST_TArcCurve::ExtendAtStart(double distance, bool rebuild) { return ExtendAtOneEnd(false, distance, rebuild); }

bool ST_TArcCurve::ExtendAtEnd(double distance, bool rebuild) { return ExtendAtOneEnd(true, distance, rebuild); }

// The end tangents meet in a corner, and the new centre lies on the line from there through the
// old centre. For the unit quarter arc from (1, 0) to (0, 1) the corner is (1, 1); r = 2 gives
// centre (-1, -1), start (1, -1) and end (-1, 1). Refusals up to the final call leave the arc as
// it was.
bool ST_TArcCurve::SetRadius(double r)
{
    r = std::fabs(r);
    if (r < FLT_EPSILON)
        return false;
    const tVector3d ts = GetLocalDirection(false);
    const tVector3d te = GetLocalDirection(true);
    tVector3d corner, onEndLine;
    if (!ClosestPointsOfTwoLines(m_Start, ts, m_End, te, corner, onEndLine, FLT_EPSILON))
        return false;
    tVector3d u = m_Centre - corner;
    if (u.Length() < DBL_EPSILON)
        return false;
    u.Normalize();
    // Sine of the angle between tangent and bisector; the centre must be r / sine from the corner
    // to be r away from both lines.
    const double sine = std::sin(std::acos(std::fabs(ts.Dot(u))));
    if (sine < DBL_EPSILON)
        return false;
    const tVector3d c = corner + u * (r / sine);
    // The new ends are the feet of the perpendiculars from the new centre onto the tangent lines.
    const tVector3d start = m_Start + ts * (c - m_Start).Dot(ts);
    const tVector3d end = m_End + te * (c - m_End).Dot(te);
    // The mid point stays on the side it had: towards the corner for a short arc, away from it for
    // one that runs round the far side.
    const tVector3d mid = (-u).Dot(m_Mid - m_Centre) < 0.0 ? c + u * r : c - u * r;
    tCurvePolyline world;
    for (const tVector3d& p : {start, mid, end})
        world.AddVertex(tVertex<double>(m_Frame.TransformPoint(p)));
    // A copy, since the call takes the frame by reference and replaces m_Frame with it.
    const tMatrix34d frame = m_Frame;
    return SetThroughPointsInFrame(frame, world, false);
}

// The direction is local and taken from the centre, and both ends count as covered.
// Counter-clockwise from 350 to 20 degrees the sweep is 30: direction 5 is 15 from the start and
// covered, 40 is 50 away and not.
bool ST_TArcCurve::CoversDirection(const tVector3d& direction) const
{
    if (m_bClosed)
        return true;
    const double start = AngleAbout(m_Centre, m_Start), end = AngleAbout(m_Centre, m_End);
    const double at = std::atan2(direction.y, direction.x);
    if (IsCounterClockwise())
        return WrapAngle(at - start) <= WrapAngle(end - start);
    return WrapAngle(start - at) <= WrapAngle(start - end);
}

// Read takes the centre, radius and closed byte in this same order, so the two must change
// together.
bool ST_TArcCurve::Write(IBinStream& stream) const
{
    return WriteHead(stream) && WriteVector(stream, m_Centre) && WriteDouble(stream, m_Radius) &&
           WriteU8(stream, m_bClosed ? 1 : 0);
}

bool ST_TArcCurve::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    std::uint8_t closed;
    if (!ReadCommon(stream, version, revision) || !ReadVector(stream, m_Centre) || !ReadDouble(stream, m_Radius) ||
        !ReadU8(stream, closed))
        return false;
    m_bClosed = closed != 0 ? 1 : 0;
    // A record may hold a mid point that lies on an end, so the same replacement applies as for
    // new points.
    if (IsMidPointUnusable(m_Start, m_Mid, m_End))
        ReplaceMidPointOverChord();
    RebuildKeyPolyline();
    return Update();
}
