#include "sketch/curves/st_tlinecurve.h"

#include <cfloat>
#include <cmath>

#include "polylines/geometryutilities.h"
#include "polylines/polylineoperations.h"
#include "sketch/kernel/icadkernel.h"
#include "sketch/stream/curvetypeguids.h"

GUID& ST_TLineCurve::GetTypeGUID(GUID& out) const { return out = LineCurveGUID; }

bool ST_TLineCurve::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    return ReadCommon(stream, version, revision) && Update();
}

void ST_TLineCurve::CopyFrom(const ST_ICurve& source)
{
    if (IsSameCurveType(*this, source))
        if (ICADKernel* kernel = GetCADKernel(); kernel && m_pEdge)
            kernel->CopyEdge(source.GetEdge(), m_pEdge);
    m_Shape = source.GetPolyline();
}

bool ST_TLineCurve::IsValid() const
{
    if (m_Shape.GetCount() != 2 || !m_pEdge)
        return false;
    return HasDefaultWire() || m_pEdge->IsValid();
}

bool ST_TLineCurve::IsHorizontal() const { return std::fabs(m_Start.y - m_End.y) < AxisTolerance; }

bool ST_TLineCurve::IsVertical() const { return std::fabs(m_Start.x - m_End.x) < AxisTolerance; }

bool ST_TLineCurve::Update()
{
    if (!m_pEdge || !m_pEdge->SetLine(m_Start, m_End))
        return false;
    // The kernel's edge does not evaluate the segment, so its mid point is computed here.
    m_Mid.Set((m_Start.x + m_End.x) * 0.5, (m_Start.y + m_End.y) * 0.5, 0.0);
    m_Start.z = 0.0;
    m_End.z = 0.0;
    if (m_Shape.GetCount() == 2)
    {
        m_Shape[0]->SetPosition(m_Start);
        m_Shape[1]->SetPosition(m_End);
        m_Shape.boxValid = 0;
    }
    else
    {
        ClearPolyline(m_Shape);
        m_Shape.flag = 0;
        AddPoint(m_Shape, m_Start);
        AddPoint(m_Shape, m_End);
    }
    return true;
}

bool ST_TLineCurve::Set(const tVector3d& start, const tVector3d& end, const tMatrix34d& frame, float extension)
{
    m_Frame = frame;
    m_Start = start;
    m_End = end;
    m_Mid = (start + end) * 0.5;
    if (std::fabs(extension) > FLT_EPSILON)
    {
        if (!Update())
            return false;
        const double d = 0.5 * extension * static_cast<float>((start - end).Length());
        ExtendStart(d);
        ExtendEnd(d);
    }
    return Update();
}

bool ST_TLineCurve::TransformLocal(const tMatrix34d& m)
{
    InvalidateDisplay();
    return Set(m.TransformPoint(m_Start), m.TransformPoint(m_End), m_Frame, 0.0f);
}

bool ST_TLineCurve::SetThroughPoints(const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughPointsInFrame(m_Frame, points, keepTangents);
}

bool ST_TLineCurve::SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool)
{
    InvalidateDisplay();
    if (points.vertices.empty())
        return false;
    const tVector3d first = frame.TransformPointInverse(points.vertices.front().GetPosition());
    const tVector3d last = frame.TransformPointInverse(points.vertices.back().GetPosition());
    return Set(first, last, frame, 0.0f);
}

bool ST_TLineCurve::SetThroughLocalPoints(const tCurvePolyline& points, bool)
{
    InvalidateDisplay();
    if (points.vertices.empty())
        return false;
    const tVector3d first = points.vertices.front().GetPosition();
    const tVector3d last = points.vertices.back().GetPosition();
    for (double c : {first.x, first.y, first.z, last.x, last.y, last.z})
        if (std::isnan(c))
            return false;
    return Set(first, last, m_Frame, 0.0f);
}

bool ST_TLineCurve::SetThroughPlanarPoints(const tCurvePolyline& points)
{
    if (points.vertices.size() < 2)
        return false;
    tVector3d a = points.vertices[0].GetPosition();
    tVector3d b = points.vertices[1].GetPosition();
    a.z = b.z = 0.0;
    if ((b - a).Length() < DBL_EPSILON)
        return false;
    return Set(a, b, m_Frame, 0.0f);
}

void ST_TLineCurve::GetKeyPoints(std::vector<tVector3d>& points) const
{
    points.clear();
    points.reserve(2);
    points.push_back(m_Start);
    points.push_back(m_End);
}

bool ST_TLineCurve::SetKeyPoint(std::uint32_t index, const tVector3d& point)
{
    if (index >= 2)
        return false;
    InvalidateDisplay();
    const tVector3d a = index == 0 ? point : m_Start;
    const tVector3d b = index == 1 ? point : m_End;
    if ((a - b).Length() < MinimumLength)
        return false;
    const tVector3d oldStart = m_Start, oldEnd = m_End;
    if (Set(a, b, m_Frame, 0.0f))
        return true;
    // The edge refused: the line goes back to where it was and the edit is reported as failed.
    Set(oldStart, oldEnd, m_Frame, 0.0f);
    return false;
}

bool ST_TLineCurve::ExtendAtOneEnd(bool atEnd, double distance, bool rebuild)
{
    if (!m_pEdge || !m_pEdge->IsValid())
        return false;
    InvalidateDisplay();
    atEnd ? ExtendEnd(distance) : ExtendStart(distance);
    return rebuild ? Update() : true;
}

bool ST_TLineCurve::ExtendAtStart(double distance, bool rebuild) { return ExtendAtOneEnd(false, distance, rebuild); }

bool ST_TLineCurve::ExtendAtEnd(double distance, bool rebuild) { return ExtendAtOneEnd(true, distance, rebuild); }

bool ST_TLineCurve::MoveToAxis(bool moveEnd)
{
    // A line parallel to the axis (vertical in its frame) has no point on it, or one too far to
    // be meant.
    if (IsVertical())
        return false;
    InvalidateDisplay();
    tVector3d& moved = moveEnd ? m_End : m_Start;
    const tVector3d& fixed = moveEnd ? m_Start : m_End;
    moved.y = fixed.y - (moved.y - fixed.y) * fixed.x / (moved.x - fixed.x);
    moved.x = 0.0;
    return Update();
}

bool ST_TLineCurve::MoveStartToAxis() { return MoveToAxis(false); }

bool ST_TLineCurve::MoveEndToAxis() { return MoveToAxis(true); }

bool ST_TLineCurve::ComputeLocalDirection(bool, tVector3d& direction) const
{
    direction = m_End - m_Start;
    direction.z = 0.0;
    if (direction.Length() < DBL_EPSILON)
        return false;
    direction.Normalize();
    return true;
}

bool ST_TLineCurve::ComputeLocalDistance(const tVector3d& point, double& distance) const
{
    tVector3d closest;
    ClosestPointOnSegment3d(point, m_Start, m_End, closest, distance);
    return true;
}
