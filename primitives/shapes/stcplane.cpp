/*
 * Holds a bounded rectangle in a plane and lets it be dragged, transformed, enlarged and merged.
 * Width and height are half extents throughout, measured from the centre. Handle numbers tie
 * FillHandles to DragRectangleHandle, so their order must change in both together. Drags keep full
 * precision, while the public setters round the extents to float. Merging averages the two planes,
 * then sizes the rectangle from the scan points around the joined seed triangles.
 */
#include "primitives/shapes/stcplane.h"

#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localise.h"
#include "fitting/cplanefit.h"
#include "primitives/shapes/cregionwalker.h"

namespace
{
double RoundToFloat(double value) { return static_cast<double>(static_cast<float>(value)); }
} // namespace

// This is the counterpart of the fallback in QueryInterface0: the shape passes unanswered queries
// to the record, and the record is told which object owns it.
ST_CPlane::ST_CPlane() { m_Plane.SetAggregateOwner(this); }

void* ST_CPlane::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == ST_IGeometry::ClassId)
        return static_cast<ST_IGeometry*>(this);
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    // The plane record is aggregated: what the shape does not answer, its plane may.
    return m_Plane.QueryInterface0(identifier);
}

const void* ST_CPlane::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ST_CPlane*>(this)->QueryInterface0(identifier);
}

// Only the normal is tested; the extents and the X direction do not affect the result.
bool ST_CPlane::IsValid() const { return std::fabs(m_Plane.normal.Length() - 1.0) < FLT_EPSILON; }

void ST_CPlane::GetBoundingBox(tAlignedBBox<float>& out) const
{
    // The four corners suffice because the rectangle is convex. A plane square to a world axis
    // gives a box without thickness along it.
    const tVector3d x = m_Plane.xDirection * m_Plane.width, y = m_Plane.GetYDirection() * m_Plane.height;
    const tVector3d& o = m_Plane.origin;
    out.Reset();
    out.AddDoublePoint(o - x + y);
    out.AddDoublePoint(o + x + y);
    out.AddDoublePoint(o + x - y);
    out.AddDoublePoint(o - x - y);
}

void ST_CPlane::FillHandles(tVector3d* points, tVector3d* directions) const
{
    const tVector3d& o = m_Plane.origin;
    const tVector3d x = m_Plane.xDirection, y = m_Plane.GetYDirection();
    const double w = m_Plane.width, h = m_Plane.height;
    const tVector3d edges[4] = {x, -x, y, -y};
    const double reach[4] = {w, w, h, h};
    for (int i = 0; i < 4; ++i)
    {
        points[i] = o + edges[i] * reach[i];
        directions[i] = edges[i];
    }
    // Handles 4 to 7 are the corners (+,+), (+,-), (-,+) and (-,-). Their directions bisect the
    // two edge directions, so they follow the rectangle's diagonal only when it is square.
    const double sx[4] = {1, 1, -1, -1}, sy[4] = {1, -1, 1, -1};
    for (int i = 0; i < 4; ++i)
    {
        points[4 + i] = o + x * (sx[i] * w) + y * (sy[i] * h);
        directions[4 + i] = x * sx[i] + y * sy[i];
        directions[4 + i].Normalize();
    }
    points[8] = o + x * (1.25 * w);
    directions[8] = y;
}

void ST_CPlane::GetHandles(tVector3d* points, tVector3d* directions) const { FillHandles(points, directions); }

bool ST_CPlane::DragRectangleHandle(std::uint32_t index, double distance)
{
    if (index > 8)
        return false;
    tVector3d o = m_Plane.origin, x = m_Plane.xDirection;
    const tVector3d y = m_Plane.GetYDirection();
    double w = m_Plane.width, h = m_Plane.height;
    // Half the distance goes into the extent and half into the centre, which keeps the opposite
    // side still. With w = 10, handle 0 and distance 4, w becomes 12 and the centre moves by 2:
    // the near edge goes from 10 to 14, the far one stays at -10.
    const double e = distance / 2.0;
    switch (index)
    {
    case 0:
    case 1:
        w += e;
        o += x * (index == 0 ? e : -e);
        break;
    case 2:
    case 3:
        h += e;
        o += y * (index == 2 ? e : -e);
        break;
    case 8: {
        // The angle is found from the size of the drag and then given its sign. With w = 10 and
        // distance 20, e is 10 and X turns 45 degrees towards Y; -20 turns it as far the other
        // way.
        double angle = std::atan2(std::fabs(e), w);
        if (!(distance > 0.0))
            angle = -angle;
        x = x * std::cos(angle) + y * std::sin(angle);
        break;
    }
    default: {
        // These signs must match the corner order in FillHandles: 4 and 5 lie on the +X side, 4
        // and 6 on the +Y side.
        const double sx = index < 6 ? 1.0 : -1.0, sy = (index % 2 == 0) ? 1.0 : -1.0;
        w += e;
        h += e;
        o += x * (sx * e) + y * (sy * e);
        break;
    }
    }
    SetUnrounded(o, x, w, h);
    return true;
}

void ST_CPlane::DragHandle(std::uint32_t index, double distance) { DragRectangleHandle(index, distance); }

void ST_CPlane::SetUnrounded(const tVector3d& origin, const tVector3d& x, double halfWidth, double halfHeight)
{
    // The normal goes in as a copy, because Set writes to the record it is read from.
    m_Plane.Set(origin, tVector3d(m_Plane.normal), x, halfWidth, halfHeight);
}

void ST_CPlane::GetLocalFrame(tMatrix34d& out, int mode, int axis, bool flip) const
{
    if (mode == 1)
    {
        out.SetIdentity();
        out.SetTranslation(-m_Plane.origin);
        return;
    }
    if (mode != 4 || axis < 0 || axis > 2)
        return;
    tVector3f e;
    (axis == 0 ? e.x : axis == 1 ? e.y : e.z) = 1.0f;
    const tVector3f n(m_Plane.normal);
    tVector3d v;
    // When the normal already lies along the axis, either way round, these two branches decide and
    // flip has no effect.
    if (NearlySameDirection(e, -n))
        v = m_Plane.normal;
    else if (NearlySameDirection(-e, -n))
        v = -m_Plane.normal;
    else
        v = flip ? m_Plane.normal : -m_Plane.normal;
    SetRotationWithRow(out, axis, v);
    // Points of the plane satisfy n . p + d = 0, so adding n d before the rotation brings them to
    // coordinate 0. For n = (0, 0, 1) and origin (0, 0, 5), d is -5 and height 5 goes to 0.
    out.SetTranslation(out.RotateVector(m_Plane.normal * m_Plane.d));
}

void ST_CPlane::Transform(const tMatrix34d& m)
{
    tVector3d n = m.RotateVector(m_Plane.normal), x = m.RotateVector(m_Plane.xDirection);
    m_Plane.origin = m.TransformPoint(m_Plane.origin);
    // Removing the part along n keeps X in the plane; the step counts on n still having unit
    // length after the rotation.
    x -= n * x.Dot(n);
    x.Normalize();
    n.Normalize();
    m_Plane.normal = n;
    m_Plane.xDirection = x;
    // This comes last because it needs both the moved origin and the final normal.
    m_Plane.d = -m_Plane.origin.Dot(n);
}

void ST_CPlane::GetDescription(std::wstring& out) const
{
    const tVector3d& n = m_Plane.normal;
    out = DescribeWithRMS(*this, FormatLocalised(L"Normal: %.5f, %.5f, %.5f", n.x, n.y, n.z));
}

void ST_CPlane::GetTypeName(std::wstring& out) const { out = Localise(L"PLANE"); }

bool ST_CPlane::Enlarge(double f)
{
    SetOriginAndSize(m_Plane.origin, (1.0 + f) * m_Plane.width, (1.0 + f) * m_Plane.height);
    return true;
}

void ST_CPlane::GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const
{
    // The flag is inverted here and passed on as it is in GetDirectionAlong, the reverse of the
    // cylinder's pair.
    out = DirectionAcrossAxis(m_Plane.normal, v, !flag);
}

void ST_CPlane::GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const
{
    out = DirectionAcrossAxis(m_Plane.normal, v, flag);
}

void ST_CPlane::SetOriginAndSize(const tVector3d& origin, double halfWidth, double halfHeight)
{
    m_Plane.Set(origin, tVector3d(m_Plane.normal), tVector3d(m_Plane.xDirection), RoundToFloat(halfWidth),
                RoundToFloat(halfHeight));
}

void ST_CPlane::SetFromAxes(const tVector3d& origin, const tVector3d& x, double halfWidth, const tVector3d& y,
                            double halfHeight)
{
    m_Plane.Set(origin, CrossProduct(x, y), x, RoundToFloat(halfWidth), RoundToFloat(halfHeight));
}

void ST_CPlane::Set(const tVector3d& normal, const tVector3d& origin, const tVector3d& x, double halfWidth,
                    double halfHeight)
{
    m_Plane.Set(origin, normal, x, RoundToFloat(halfWidth), RoundToFloat(halfHeight));
}

bool ST_CPlane::MergeWith(cMesh& mesh, const ST_CPlane& other)
{
    tVector3d n2 = other.m_Plane.normal;
    double d2 = other.m_Plane.d;
    // A plane stays the same only if n and d change sign together. Normal (0, 0, 1) with d = -5
    // and normal (0, 0, -1) with d = 5.2 average to d = -5.1, the plane at height 5.1.
    if (m_Plane.normal.Dot(n2) < 0.0 && !IsUndefinedFloat(static_cast<float>(n2.x)))
    {
        n2 = -n2;
        d2 = -d2;
    }
    tVector3d n = m_Plane.normal + n2;
    n.Normalize();
    const double d = (m_Plane.d + d2) / 2.0;
    AppendSeedsOfNewColours(mesh, GetSeedTriangles(), other.GetSeedTriangles());
    cPlaneFit fit;
    GatherSeedRegionPoints(mesh, GetSeedTriangles(), fit);
    tVector3d centre, u, v;
    double halfWidth = 0.0, halfHeight = 0.0;
    // On failure the rectangle is untouched, but the seeds joined above stay in the list.
    if (!fit.Fit(n, d, centre, u, halfWidth, v, halfHeight, 1.0))
        return false;
    Set(n, centre, u, halfWidth, halfHeight);
    return true;
}

double ProjectPointOntoPlane(const tVector3d& p, const tVector3d& n, const tVector3d& o, tVector3d& foot)
{
    // The result is signed, positive on the side n points to: p = (1, 2, 7), o = (0, 0, 5) and n =
    // (0, 0, 1) give 2 and the foot (1, 2, 5).
    const double s = (p - o).Dot(n);
    foot = p - n * s;
    return s;
}
