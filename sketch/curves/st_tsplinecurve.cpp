#include "sketch/curves/st_tsplinecurve.h"

#include <cfloat>
#include <cmath>

#include "polylines/polylineoperations.h"
#include "sketch/kernel/st_iedge.h"
#include "sketch/stream/curvetypeguids.h"

namespace
{
// Fit points this close (squared) count as one: the closing test of a fit-point list.
constexpr double kClosedSquared = 1e-6;
// The looser closing test that turns an open spline into a closed one.
constexpr double kLooseClosed = 0.001;
// Parameters of the replacement ends of a short closed loop.
constexpr double kLoopStart = 0.007;
constexpr double kLoopEnd = 0.993;
// Squared distance within which a fit point of a new loop counts as unmoved (single precision).
constexpr double kUnmovedSquared = static_cast<double>(1e-4f);

bool FirstAndLastWithin(const tCurvePolyline& p, double squared)
{
    if (p.vertices.empty())
        return false;
    return (p.vertices.back().GetPosition() - p.vertices.front().GetPosition()).LengthSquared() <= squared;
}

void AppendPositions(const tCurvePolyline& p, std::vector<tVector3d>& positions)
{
    positions.clear();
    for (const tVertex<double>& v : p.vertices)
        positions.push_back(v.GetPosition());
}
} // namespace

ST_ICurve* ST_TSplineCurve::NewInstance() const
{
    auto* spline = new ST_TSplineCurve;
    spline->SetClosed(IsClosed());
    return spline;
}

GUID& ST_TSplineCurve::GetTypeGUID(GUID& out) const { return out = SplineCurveGUID; }

void ST_TSplineCurve::Reset()
{
    ST_ICurve::Reset();
    ClearPolyline(m_FitPoints);
    ClearPolyline(m_DensePolyline);
    m_SubdivisionCount = 0;
}

void ST_TSplineCurve::CopyFrom(const ST_ICurve& source)
{
    const ST_TSplineCurve* other = source.AsSpline();
    if (!other || other == this)
        return;
    m_BSplineData = other->m_BSplineData;
    m_FitPoints = other->m_FitPoints;
    m_DensePolyline = other->m_DensePolyline;
    m_SubdivisionCount = other->m_SubdivisionCount;
}

std::uint32_t ST_TSplineCurve::GetLastPointIndex() const { return m_BSplineData.GetControlPointCount() - 1; }

bool ST_TSplineCurve::IsValid() const
{
    return !m_FitPoints.vertices.empty() && m_BSplineData.GetControlPointCount() > 0 &&
           !m_BSplineData.firstValues.empty() && m_pEdge && m_pEdge->IsValid();
}

bool ST_TSplineCurve::TransformLocal(const tMatrix34d& m)
{
    InvalidateDisplay();
    BSplineData moved = m_BSplineData;
    for (tVertex<double>& v : moved.controlPolygon.vertices)
        v.SetPosition(m.TransformPoint(v.GetPosition()));
    moved.controlPolygon.boxValid = 0;
    return SetFromBSplineData(moved);
}

bool ST_TSplineCurve::SetThroughPoints(const tCurvePolyline& points, bool keepTangents)
{
    return SetThroughLocalPoints(points, keepTangents);
}

bool ST_TSplineCurve::SetThroughPointsInFrame(const tMatrix34d& frame, const tCurvePolyline& points, bool keepTangents)
{
    m_Frame = frame;
    const tCurvePolyline copy = points;
    return SetThroughLocalPoints(copy, keepTangents);
}

bool ST_TSplineCurve::RebuildShortLoop(bool keepTangents)
{
    tCurvePolyline loop = m_FitPoints;
    tVector3d start, end;
    if (m_pEdge)
    {
        m_pEdge->GetPointAtParameter(kLoopStart, start);
        m_pEdge->GetPointAtParameter(kLoopEnd, end);
    }
    loop.vertices.front().SetPosition(start);
    loop.vertices.back().SetPosition(end);
    loop.AddVertex(loop.vertices.front());
    m_FitPoints = loop;
    return BuildFromFitPoints(keepTangents);
}

bool ST_TSplineCurve::SetThroughLocalPoints(const tCurvePolyline& points, bool keepTangents)
{
    const std::size_t n = points.vertices.size();
    if (n < 2)
        return false;
    InvalidateDisplay();
    if (!IsClosed() && n > 3 && ::IsClosed(points, kLooseClosed))
    {
        SetClosed(true);
        m_FitPoints = points;
        const bool built = BuildFromFitPoints(keepTangents);
        if (m_FitPoints.vertices.size() > 4)
            return built;
        return RebuildShortLoop(keepTangents);
    }

    bool keep = keepTangents && m_FitPoints.vertices.size() >= n;
    const bool closedIn = FirstAndLastWithin(points, kClosedSquared);
    if (closedIn && n == 4)
    {
        // A loop of three corners: restart it at the first corner that moved, build it closed,
        // then open through the corners with the legs of that closed spline.
        std::uint32_t unmoved = 0;
        while (unmoved < 4 && unmoved < m_FitPoints.vertices.size() &&
               (points.vertices[unmoved].GetPosition() - m_FitPoints.vertices[unmoved].GetPosition()).LengthSquared() <=
                   kUnmovedSquared)
            ++unmoved;
        m_FitPoints = points;
        if (unmoved < 4)
            RotateClosed(m_FitPoints, unmoved);
        RemoveVertex(m_FitPoints, static_cast<std::uint32_t>(m_FitPoints.vertices.size() - 1));
        BuildFromFitPoints(false);
        keep = true;
    }
    else
        m_FitPoints = points;
    SetClosed(n > 4 && FirstAndLastWithin(m_FitPoints, kClosedSquared));
    bool built = BuildFromFitPoints(keep);
    if (m_FitPoints.vertices.size() == 3 && !keep)
        built = BuildFromFitPoints(true);
    return built;
}

void ST_TSplineCurve::TakeEndPoints()
{
    m_pEdge->GetStartPoint(m_Start);
    m_pEdge->GetEndPoint(m_End);
    m_pEdge->GetMidPoint(m_Mid);
}

bool ST_TSplineCurve::BuildFromFitPoints(bool keepTangents)
{
    if (!m_pEdge)
        return false;
    const std::uint8_t closed = IsClosed() ? 1 : 0;
    if (m_FitPoints.vertices.size() == 2)
    {
        // The straight cubic: control points at 0, 1/4, 3/4 and 1 of the chord.
        const tVector3d p0 = m_FitPoints.vertices[0].GetPosition();
        const tVector3d chord = m_FitPoints.vertices[1].GetPosition() - p0;
        tCurvePolyline polygon;
        for (double f : {0.0, 0.25, 0.75, 1.0})
            AddPoint(polygon, p0 + chord * f);
        if (!m_pEdge->SetSplineThroughPoints(m_FitPoints, closed, 0, &m_BSplineData))
            return false;
        return SetThroughPlanarPoints(polygon);
    }
    const tCurvePolyline& control = m_BSplineData.controlPolygon;
    const std::size_t c = control.vertices.size();
    bool built;
    // Keeping the legs needs a spline to take them from.
    if (keepTangents && !closed && m_FitPoints.vertices.size() >= 3 && c >= 2)
    {
        const tVector3d startLeg = control.vertices[1].GetPosition() - control.vertices[0].GetPosition();
        const tVector3d endLeg = control.vertices[c - 1].GetPosition() - control.vertices[c - 2].GetPosition();
        built = m_pEdge->SetSplineWithEndTangents(m_FitPoints, startLeg, endLeg, &m_BSplineData);
    }
    else
        built = m_pEdge->SetSplineThroughPoints(m_FitPoints, closed, m_bSplineFlag, &m_BSplineData);
    if (!built)
        return false;
    TakeEndPoints();
    return BuildDensePolyline();
}

bool ST_TSplineCurve::SetThroughPlanarPoints(const tCurvePolyline& polygon)
{
    InvalidateDisplay();
    if (!m_pEdge)
        return false;
    const std::size_t n = polygon.vertices.size();
    if (n == 2)
        return SetThroughPointsInFrame(m_Frame, polygon, false);
    const bool closedIn = FirstAndLastWithin(polygon, kClosedSquared);
    if (!IsClosed() && m_FitPoints.vertices.size() >= 4 && closedIn)
    {
        SetClosed(true);
        m_FitPoints.vertices.front() = polygon.vertices.front();
        m_FitPoints.vertices.back() = polygon.vertices.back();
        m_FitPoints.boxValid = 0;
        const bool built = BuildFromFitPoints(false);
        if (m_FitPoints.vertices.size() > 4)
            return built;
        return RebuildShortLoop(false);
    }
    const tCurvePolyline& control = m_BSplineData.controlPolygon;
    if (IsClosed() && n < control.vertices.size() && !m_FitPoints.vertices.empty())
    {
        // A control point was removed: drop the fit point nearest to it and refit.
        std::uint32_t removed = static_cast<std::uint32_t>(control.vertices.size() - 1);
        for (std::uint32_t i = 0; i < n; ++i)
            if (polygon.vertices[i].GetPosition() != control.vertices[i].GetPosition())
            {
                removed = i;
                break;
            }
        const std::uint32_t f = GetNearestFitPoint(control.vertices[removed].GetPosition());
        tCurvePolyline fit = m_FitPoints;
        if (f != 0 && f + 1 != fit.vertices.size())
            RemoveVertex(fit, f);
        else if (fit.vertices.size() >= 2)
        {
            RemoveVertex(fit, static_cast<std::uint32_t>(fit.vertices.size() - 1));
            RemoveVertex(fit, 0);
            fit.AddVertex(fit.vertices.front());
        }
        return SetThroughLocalPoints(fit, true);
    }
    if (n < 3 || !m_pEdge->SetSplineControlPoints(polygon, IsClosed() ? 1 : 0, &m_BSplineData))
        return false;
    TakeEndPoints();
    m_pEdge->GetControlPolygon(m_FitPoints);
    return BuildDensePolyline();
}

bool ST_TSplineCurve::SetFromBSplineData(const BSplineData& data)
{
    InvalidateDisplay();
    if (!m_pEdge || data.firstValues.size() < 2 || data.GetControlPointCount() < 2)
        return false;
    // The edge refills the curve's own record, which may be the data handed in.
    const BSplineData source = data;
    if (!m_pEdge->SetSplineFromPolygon(source, &m_BSplineData))
        return false;
    TakeEndPoints();
    m_pEdge->GetControlPolygon(m_FitPoints);
    return BuildDensePolyline();
}

double ST_TSplineCurve::FitPointParameter(const tVertex<double>& fitPoint) const
{
    double t = 0.0;
    if (!m_pEdge || !m_pEdge->GetParameterAtPoint(fitPoint.GetPosition(), t))
        return 0.0;
    return t;
}

bool ST_TSplineCurve::BuildDensePolyline()
{
    const std::int32_t n = m_SubdivisionCount;
    if (n <= 0)
    {
        m_DensePolyline = m_FitPoints;
        return true;
    }
    for (tVertex<double>& v : m_FitPoints.vertices)
        v.deviation = FitPointParameter(v);
    ClearPolyline(m_DensePolyline);
    if (m_FitPoints.vertices.empty())
        return true;
    const double step = 1.0 / (n + 1);
    const auto appendFitPoint = [this](const tVertex<double>& v) {
        m_DensePolyline.AddVertex(v)->SetFlags(FitPointFlag);
    };
    appendFitPoint(m_FitPoints.vertices[0]);
    double t0 = 0.0, t1 = 0.0;
    const bool hasRange = m_pEdge && m_pEdge->GetParameterRange(t0, t1);
    const std::size_t m = m_FitPoints.vertices.size();
    double previous = 0.0;
    for (std::size_t k = 1; k < m; ++k)
    {
        const double tk = k + 1 == m ? 1.0 : m_FitPoints.vertices[k].deviation;
        const double d = (tk - previous) * step;
        for (std::int32_t s = 1; s <= n; ++s)
        {
            double t = previous + s * d;
            if (!hasRange || t < t0 || std::fabs(t1 - t0) <= DBL_EPSILON)
                t = 0.0;
            else if (t > t1)
                t = 1.0;
            else
                t = (t - t0) / (t1 - t0);
            tVector3d point, derivative;
            if (m_pEdge && m_pEdge->Evaluate(t, point, derivative))
                AddPoint(m_DensePolyline, point);
        }
        appendFitPoint(m_FitPoints.vertices[k]);
        previous = tk;
    }
    return true;
}

void ST_TSplineCurve::GetKeyPoints(std::vector<tVector3d>& points, bool controlPoints) const
{
    AppendPositions(controlPoints ? m_BSplineData.controlPolygon : m_FitPoints, points);
}

tCurvePolyline* ST_TSplineCurve::GetTangentHandles()
{
    ClearPolyline(m_TangentHandles);
    const tCurvePolyline& control = m_BSplineData.controlPolygon;
    const std::size_t n = control.vertices.size();
    if (!IsClosed() && n > 1)
    {
        AddPoint(m_TangentHandles, control.vertices[1].GetPosition());
        AddPoint(m_TangentHandles, control.vertices[n - 2].GetPosition());
    }
    return &m_TangentHandles;
}

bool ST_TSplineCurve::SetTangentHandles(const tCurvePolyline& handles)
{
    if (handles.vertices.size() < 2)
        return true;
    const std::size_t n = m_BSplineData.controlPolygon.vertices.size();
    if (n < 2)
        return false;
    BSplineData moved = m_BSplineData;
    moved.controlPolygon.vertices[1].SetPosition(handles.vertices[0].GetPosition());
    moved.controlPolygon.vertices[n - 2].SetPosition(handles.vertices[1].GetPosition());
    moved.controlPolygon.boxValid = 0;
    return SetFromBSplineData(moved);
}

bool ST_TSplineCurve::SetKeyPoint(std::uint32_t index, const tVector3d& point)
{
    if (index >= m_BSplineData.GetControlPointCount())
        return false;
    BSplineData moved = m_BSplineData;
    tVertex<double>& control = moved.controlPolygon.vertices[index];
    if ((control.GetPosition() - point).Length() < DBL_EPSILON)
        return false;
    control.SetPosition(point);
    moved.controlPolygon.boxValid = 0;
    return SetFromBSplineData(moved);
}

bool ST_TSplineCurve::SetKeyPointKeepShape(std::uint32_t index, const tVector3d& point, bool keepTangents)
{
    const std::size_t n = m_FitPoints.vertices.size();
    if (index >= n)
        return false;
    tCurvePolyline fit = m_FitPoints;
    fit.vertices[index].SetPosition(point);
    if (IsClosed() && index == 0)
        fit.vertices[n - 1] = fit.vertices[0];
    else if (IsClosed() && index + 1 == n)
        fit.vertices[0] = fit.vertices[n - 1];
    fit.boxValid = 0;
    return SetThroughLocalPoints(fit, keepTangents);
}

bool ST_TSplineCurve::ExtendAtStart(double distance, bool) { return ExtendAtEnds(distance, 0.0); }

bool ST_TSplineCurve::ExtendAtEnd(double distance, bool) { return ExtendAtEnds(0.0, distance); }

bool ST_TSplineCurve::ExtendAtEnds(double atStart, double atEnd)
{
    if (!m_pEdge || !m_pEdge->IsValid() || IsClosed())
        return false;
    InvalidateDisplay();
    BSplineData extended;
    if (!m_pEdge->Extend(extended, atStart, atEnd, 2))
        return false;
    SetFromBSplineData(extended);
    return true;
}

tVertex<double>& ST_TSplineCurve::GetPolylineVertex(std::uint32_t index)
{
    if (index >= m_FitPoints.vertices.size())
        return GetLastVertex(m_FitPoints);
    return m_FitPoints.vertices[index];
}

bool ST_TSplineCurve::Evaluate(double t, tVector3d& point, tVector3d& tangent, tVector3d& normal) const
{
    if (!m_pEdge)
        return false;
    // Blend of the surface normals of the fit points just before and just after t.
    tVector3d blended;
    const tVertex<double>* before = nullptr;
    const tVertex<double>* after = nullptr;
    for (const tVertex<double>& v : m_FitPoints.vertices)
    {
        const double p = FitPointParameter(v);
        if (p <= t)
            before = &v;
        if (p >= t && !after)
            after = &v;
    }
    if (before)
        blended += before->GetNormal();
    if (after)
        blended += after->GetNormal();
    blended.Normalize();
    tVector3d p, d;
    if (!m_pEdge->Evaluate(t, p, d))
        return false;
    point = m_Frame.TransformPoint(p);
    tangent = m_Frame.RotateVector(d);
    normal = m_Frame.RotateVector(blended);
    return true;
}

std::uint32_t ST_TSplineCurve::GetNearestFitPoint(const tVector3d& point) const
{
    const std::size_t n = m_FitPoints.vertices.size();
    if (n < 2)
        return 0;
    std::uint32_t nearest = 0;
    double best = DBL_MAX;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = (m_FitPoints.vertices[i].GetPosition() - point).LengthSquared();
        if (d < best)
        {
            best = d;
            nearest = static_cast<std::uint32_t>(i);
        }
    }
    return nearest;
}

std::uint32_t ST_TSplineCurve::CountMatchingFitPoints(const tCurvePolyline& polyline, float tolerance) const
{
    const std::size_t n = std::min(m_FitPoints.vertices.size(), polyline.vertices.size());
    const double squared = static_cast<double>(tolerance) * tolerance;
    for (std::size_t i = 0; i < n; ++i)
        if ((m_FitPoints.vertices[i].GetPosition() - polyline.vertices[i].GetPosition()).LengthSquared() > squared)
            return static_cast<std::uint32_t>(i);
    return static_cast<std::uint32_t>(n);
}

void ST_TSplineCurve::GetFitPointPositions(std::vector<tVector3d>& positions) const
{
    AppendPositions(m_FitPoints, positions);
}

void ST_TSplineCurve::GetControlPointPositions(std::vector<tVector3d>& positions) const
{
    AppendPositions(m_BSplineData.controlPolygon, positions);
}
