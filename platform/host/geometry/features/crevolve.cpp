/*
 * Sweeps a sketch profile about one of the sketch's own lines into a new body. Build checks the
 * axis and angles, fetches the profile, has OnOneSide reject one that straddles the axis, then
 * revolves it. Nothing is cached, so each call reads the sketch as it stands; refusals and OCCT
 * failures alike come back as null.
 */
#include "platform/host/geometry/features/crevolve.h"

#include "platform/host/geometry/sketches/sketchprofile.h"

#include <BRepBuilderAPI_Transform.hxx>
#include <BRepPrimAPI_MakeRevol.hxx>
#include <BRep_Tool.hxx>
#include <Geom_Line.hxx>
#include <Geom_TrimmedCurve.hxx>
#include <Precision.hxx>
#include <Standard_Failure.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <algorithm>
#include <cmath>

namespace
{
// True when every vertex of the profile lies on one side of the axis, within the plane the axis
// and the sketch's normal span (points on the axis count for either side).
bool OnOneSide(const TopoDS_Shape& profile, const gp_Ax1& axis, const gp_Dir& sketchNormal)
{
    const gp_XYZ across = sketchNormal.XYZ().Crossed(axis.Direction().XYZ());
    if (across.Modulus() <= Precision::Confusion())
        return true; // the axis runs along the normal: nothing to check in the plane
    // Starting from zero leaves the unused side at zero, so a one-sided profile passes; sides from
    // -0.01 to 0.02 fail both tests.
    double low = 0.0, high = 0.0;
    for (TopExp_Explorer e(profile, TopAbs_VERTEX); e.More(); e.Next())
    {
        const double side = (BRep_Tool::Pnt(TopoDS::Vertex(e.Current())).XYZ() - axis.Location().XYZ()).Dot(across);
        low = std::min(low, side);
        high = std::max(high, side);
    }
    return low >= -Precision::Confusion() || high <= Precision::Confusion();
}
} // namespace

CComPtr<cBody> cRevolve::Build() const
{
    if (!m_Sketch || !m_Axis || !m_Axis->IsLine() ||
        std::find(m_Sketch->Segments().begin(), m_Sketch->Segments().end(), m_Axis) == m_Sketch->Segments().end())
        return {};
    const stRevolveParameters& p = m_Parameters;
    const double back = p.singleDirection ? 0.0 : p.angle2;
    const double total = p.angle1 + back;
    // The 1e-12 admits angles whose sum passes a full turn only by rounding; the sweep itself is
    // capped at 2 pi.
    if (!std::isfinite(total) || !(p.angle1 > 0.0) || back < 0.0 || total > 2 * std::numbers::pi + 1e-12)
        return {};
    const Handle(Geom_TrimmedCurve) line = Handle(Geom_TrimmedCurve)::DownCast(m_Axis->ModelCurve());
    if (line.IsNull())
        return {};
    gp_Ax1 axis(line->StartPoint(), gp_Dir(line->EndPoint().XYZ() - line->StartPoint().XYZ()));
    // Reversed before the start offset is applied, so both angles change sense together.
    if (p.reverseDirection)
        axis.Reverse();
    try
    {
        TopoDS_Shape profile = p.solid ? ProfileRegion(*m_Sketch, m_Axis, &axis) : ProfileEdges(*m_Sketch, m_Axis);
        if (profile.IsNull() || !OnOneSide(profile, axis, m_Sketch->Frame().Direction()))
            return {};
        // The sweep runs one way only, so the profile first turns back by the second angle: 90 and
        // 30 degrees start at -30 and sweep 120 to +90.
        if (back > 0.0)
        {
            gp_Trsf start;
            start.SetRotation(axis, -back);
            profile = BRepBuilderAPI_Transform(profile, start, true).Shape();
        }
        BRepPrimAPI_MakeRevol revolve(profile, axis, std::min(total, 2 * std::numbers::pi), true);
        if (!revolve.IsDone())
            return {};
        return MakeHostObject<cBody>(revolve.Shape());
    }
    catch (const Standard_Failure&)
    {
        return {};
    }
}
