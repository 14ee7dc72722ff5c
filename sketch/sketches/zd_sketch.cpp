/*
 * Stores, reads back and moves a composite sketch whose children share its frame. Writing puts a
 * handle block after each spline, and AcceptChild consumes that block during the inherited read
 * loop, so the two must stay in the same order. A transformation first moves everything through
 * the base class and then replaces the frame by a canonical one, rewriting the children's local
 * coordinates to match.
 */
#include "sketch/sketches/zd_sketch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

#include "polylines/polylineoperations.h"
#include "sketch/curves/st_tsplinecurve.h"
#include "sketch/stream/curvefields.h"

using namespace curvefields;

namespace
{
// The local coordinates of a world direction: the transposed rotation applied.
tVector3d ToLocalDirection(const tMatrix34d& frame, const tVector3d& v)
{
    return {frame.GetAxisX().Dot(v), frame.GetAxisY().Dot(v), frame.GetAxisZ().Dot(v)};
}

// The signed turn about local z that brings the in-plane direction d (unit) onto the target axis.
double TurnOnto(const tVector3d& d, const tVector3d& target)
{
    // Rounding can push the dot product of unit vectors just past 1, where acos gives NaN.
    const double angle = std::acos(std::clamp(d.Dot(target), -1.0, 1.0));
    // The sign suits turning the frame, since local coordinates turn the opposite way. For d =
    // (1,0,0) and target (0,1,0) the cross product has z = 1, so the result is -pi/2.
    return CrossProduct(d, target).z > 0.0 ? -angle : angle;
}

bool WriteHandleBlock(IBinStream& stream, const tCurvePolyline& handles)
{
    std::vector<tVector3f> pairs;
    pairs.reserve(handles.vertices.size() * 2);
    for (const tVertex<double>& v : handles.vertices)
    {
        pairs.emplace_back(v.GetPosition());
        pairs.emplace_back(v.GetNormal());
    }
    return WriteU32(stream, static_cast<std::uint32_t>(handles.vertices.size())) && WriteFloatPoints(stream, pairs);
}

bool ReadHandleBlock(IBinStream& stream, tCurvePolyline& handles)
{
    std::uint32_t m;
    std::vector<tVector3f> pairs;
    // Without the bound 2 * m could wrap: m = 2147483648 would give 0, and the read would succeed
    // with no points.
    if (!ReadU32(stream, m) || m > std::numeric_limits<std::uint32_t>::max() / 2 ||
        !ReadFloatPoints(stream, 2 * m, pairs))
        return false;
    ClearPolyline(handles);
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        AddFloatPoint(handles, pairs[i]).SetNormal(tVector3d(pairs[i + 1]));
    return true;
}
} // namespace

ZD_Sketch::ZD_Sketch() { AddPoint(m_PointPolyline, tVector3d(0, 0, 0)); }

ST_ICurve* ZD_Sketch::NewInstance() const
{
    auto* sketch = new ZD_Sketch;
    sketch->SetKind(m_Kind);
    return sketch;
}

bool ZD_Sketch::GetWrittenSectionSketchFlag() const
{
    return IsSectionSketch() &&
           std::all_of(Children().begin(), Children().end(), [](const ST_ICurve* c) { return c->IsSectionSketch(); });
}

bool ZD_Sketch::Write(IBinStream& stream) const
{
    if (!WriteHead(stream, GetWrittenSectionSketchFlag()) || !WriteU32(stream, GetCurveCount()))
        return false;
    for (const ST_ICurve* child : Children())
    {
        if (!child->Write(stream))
            return false;
        if (child->IsSpline() && !WriteHandleBlock(stream, child->GetKeyPolyline()))
            return false;
    }
    return true;
}

bool ZD_Sketch::Read(IBinStream& stream, std::uint32_t version, std::uint32_t revision)
{
    Reset();
    if (!ReadCommon(stream, version, revision) || !ReadChildren(stream, version, revision))
        return false;
    const std::vector<ST_ICurve*>& children = Children();
    // all_of is true for an empty list, so without the first test an empty sketch would always get
    // the flag.
    if (!children.empty() &&
        std::all_of(children.begin(), children.end(), [](const ST_ICurve* c) { return c->IsSectionSketch(); }))
        SetSectionSketch(true);
    return true;
}

// Runs while the stream stands just behind the child's record. A spline's handle block is read
// before the validity check in the base, because even a child that is left out must have its block
// consumed for the next record to start in the right place.
bool ZD_Sketch::AcceptChild(IBinStream& stream, std::unique_ptr<ST_ICurve>& child)
{
    child->SetFrame(m_Frame);
    if (ST_TSplineCurve* spline = child->AsSpline())
    {
        tCurvePolyline handles;
        if (!ReadHandleBlock(stream, handles))
            return false;
        if (spline->GetPolyline().GetCount() == 3)
        {
            // Copied so that the argument does not refer to the polyline of the spline being
            // rebuilt.
            const tCurvePolyline fitPoints = spline->GetPolyline();
            spline->SetThroughPointsInFrame(spline->GetFrame(), fitPoints, true);
        }
        spline->SetThroughPlanarPoints(handles);
    }
    return ST_TSketch::AcceptChild(stream, child);
}

void ZD_Sketch::Transform(const tMatrix34d& t)
{
    ST_TSketch::Transform(t);
    for (tVector3f& p : m_SketchPoints)
        p = t.TransformPoint(p);
    m_Constraints.RemoveType(TD_Constrain::TypeTiedToSketch);
    // Comes last because it works from the frame the base transformation has just moved.
    NormaliseFrame();
}

void ZD_Sketch::RemoveCurve(ST_ICurve* curve)
{
    m_Constraints.RemoveReferences(curve);
    ST_TSketch::RemoveCurve(curve);
}

bool ZD_Sketch::ReadConstraint(const std::uint8_t* image)
{
    TD_Constrain constraint;
    if (!constraint.ReadImage(image, *this))
        return false;
    constraint.UpdateAngleDisplay();
    return m_Constraints.AddRead(constraint);
}

void ZD_Sketch::NormaliseFrame()
{
    if (m_Kind == KindFixedFrame)
        return;
    double angle;
    // World Z in local coordinates, then flattened into the plane. In a horizontal plane almost
    // nothing is left, so no direction could be normalised and world X decides instead.
    tVector3d up = ToLocalDirection(m_Frame, AxisZ3d);
    up.z = 0.0;
    if (up.LengthSquared() > FLT_EPSILON)
    {
        up.Normalize();
        angle = TurnOnto(up, AxisY3d);
    }
    else
        angle = TurnOnto(ToLocalDirection(m_Frame, AxisX3d), AxisX3d);

    tMatrix34d turn;
    turn.SetRotationAxisAngle(angle, AxisZ3d);
    tMatrix34d canonical = m_Frame * turn;
    // Dropping z gives the point of the plane nearest the world origin. With unrotated axes and
    // translation (3,4,5), foot is (-3,-4,0) and the new origin (0,0,5).
    tVector3d foot = canonical.TransformPointInverse(tVector3d(0, 0, 0));
    foot.z = 0.0;
    canonical.SetTranslation(canonical.TransformPoint(foot));

    m_Frame = canonical;
    for (tSectionPolyline& polyline : GetPolylines())
        polyline.SetFrame(canonical);
    // Old local q and new local q' name one world point: q' = turn(-angle) q - foot.
    tMatrix34d toCanonical;
    toCanonical.SetRotationAxisAngle(-angle, AxisZ3d);
    toCanonical.SetTranslation(-foot);
    for (ST_ICurve* child : Children())
    {
        // Continuing that example, local (1,0,0) becomes (4,4,0), and both name world (4,4,5).
        // Changing the frame alone would shift the curve.
        child->TransformLocal(toCanonical);
        child->SetFrame(canonical);
    }
}

tAlignedBBox<float>& ZD_Sketch::GetExtents(tAlignedBBox<float>& box) const
{
    box.Reset();
    // Edge boxes are merged in local coordinates before the frame is applied. If no child has a
    // valid one, the box stays reset and the section polylines are not consulted.
    if (!Children().empty())
    {
        tAlignedBBox<float> local;
        for (const ST_ICurve* child : Children())
        {
            tAlignedBBox<float> edgeBox;
            if (ST_IEdge* edge = child->GetEdge())
                if (edge->GetBoundingBox(edgeBox).IsValid())
                {
                    local.AddPoint(edgeBox.min);
                    local.AddPoint(edgeBox.max);
                }
        }
        if (local.IsValid())
        {
            box.AddPoint(m_Frame.TransformPoint(local.min));
            box.AddPoint(m_Frame.TransformPoint(local.max));
        }
        return box;
    }
    for (const tSectionPolyline& polyline : GetPolylinesConst())
        for (const tVertex<float>& v : polyline.vertices)
            box.AddPoint(v.GetPosition());
    return box;
}
