/*
 * Edits one finite cylinder and answers queries about it. Dragging and trimming turn the record
 * into two end points, move one and rebuild through SetFromEndPoints, which refuses degenerate
 * results so that the old cylinder survives. Enlarging and merging pass their values to the record
 * through the virtual setters instead. Merging also needs the mesh, because the new length comes
 * from the scan points around the seed triangles of both shapes.
 */
#include "primitives/shapes/stccylinder.h"

#include <cmath>

#include "appkernel/core/mesh/cmesh.h"
#include "appservices/localise.h"
#include "fitting/cnewcylinderfit.h"
#include "primitives/shapes/cregionwalker.h"
#include "primitives/shapes/shaperecords.h"

void* ST_CCylinder::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    // The cast matters because void* drops the type: the caller must cast the result back to
    // exactly the type it asked for.
    if (identifier == ST_IGeometry::ClassId)
        return static_cast<ST_IGeometry*>(this);
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* ST_CCylinder::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ST_CCylinder*>(this)->QueryInterface0(identifier);
}

bool ST_CCylinder::IsValid() const
{
    return m_Cylinder.radius > FLT_EPSILON && m_Cylinder.length > FLT_EPSILON &&
           std::fabs(m_Cylinder.direction.Length() - 1.0) < FLT_EPSILON;
}

void ST_CCylinder::GetBoundingBox(tAlignedBBox<float>& out) const { out = GetRecordBox(m_Cylinder); }

namespace
{
// normalise(e x d), e the world axis after the one of d's largest-magnitude component.
tVector3d RadialDirection(const tVector3d& d)
{
    const double a[3] = {std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)};
    int largest = 0;
    for (int i = 1; i < 3; ++i)
        if (a[i] > a[largest])
            largest = i;
    tVector3d e;
    // The next axis cannot be parallel to d, whose largest component lies on another one, so the
    // cross product has a usable length. For d = (0, 0, 1) largest is 2, next is 0 and u becomes
    // (0, -1, 0).
    const int next = (largest + 1) % 3;
    (next == 0 ? e.x : next == 1 ? e.y : e.z) = 1.0;
    tVector3d u = CrossProduct(e, d);
    u.Normalize();
    return u;
}
} // namespace

void ST_CCylinder::GetHandles(tVector3d* points, tVector3d* directions) const
{
    const tVector3d& p = m_Cylinder.axisPoint;
    const tVector3d& d = m_Cylinder.direction;
    const tVector3d e = m_Cylinder.GetEndPoint();
    const tVector3d u = RadialDirection(d);
    points[0] = p;
    directions[0] = -d;
    points[1] = e;
    directions[1] = d;
    points[2] = (p + e) * 0.5 + u * m_Cylinder.radius;
    directions[2] = u;
}

void ST_CCylinder::DragHandle(std::uint32_t index, double distance)
{
    if (index > 2)
        return;
    // A positive distance moves either end outwards. Pushing one end past the other reverses the
    // axis, as the direction is rebuilt from start to end: at length 10, handle 0 with -15 leaves
    // length 5 facing the other way.
    tVector3d start = m_Cylinder.axisPoint, end = m_Cylinder.GetEndPoint();
    double radius = m_Cylinder.radius;
    if (index == 0)
        start -= m_Cylinder.direction * distance;
    else if (index == 1)
        end += m_Cylinder.direction * distance;
    else
    {
        // The floor lies above FLT_EPSILON, so SetFromEndPoints does not reject the radius: 2
        // dragged by -5 becomes 0.0001.
        radius += distance;
        if (radius < 0.0001)
            radius = 0.0001;
    }
    tCylinder<double> changed = m_Cylinder;
    if (SetFromEndPoints(changed, start, end, radius))
        m_Cylinder = changed;
}

void ST_CCylinder::GetLocalFrame(tMatrix34d& out, int, int axis, bool flip) const
{
    SetAxisFrame(out, m_Cylinder.direction, m_Cylinder.axisPoint, axis, flip, true);
}

void ST_CCylinder::Transform(const tMatrix34d& m) { TransformRecord(m_Cylinder, m); }

void ST_CCylinder::GetDescription(std::wstring& out) const
{
    const tVector3d& d = m_Cylinder.direction;
    out = DescribeWithRMS(*this, FormatLocalised(L"Radius: %.5f", double(float(m_Cylinder.radius))) + L"\n" +
                                     FormatLocalised(L"Direction: %.5f, %.5f, %.5f", d.x, d.y, d.z));
}

void ST_CCylinder::GetTypeName(std::wstring& out) const { out = Localise(L"CYLINDER"); }

bool ST_CCylinder::Enlarge(double f)
{
    const double length = m_Cylinder.length;
    // With length 10 and f = 0.2 the start moves back by 1 and the length becomes 12, so the end
    // also moves out by 1.
    SetPointAndLength(m_Cylinder.axisPoint - m_Cylinder.direction * (length * f / 2.0), (1.0 + f) * length);
    return true;
}

void ST_CCylinder::GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const
{
    out = DirectionAcrossAxis(m_Cylinder.direction, v, flag);
}

void ST_CCylinder::GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const
{
    out = DirectionAcrossAxis(m_Cylinder.direction, v, !flag);
}

void ST_CCylinder::SetPointAndLength(const tVector3d& point, double length)
{
    m_Cylinder.Set(point, m_Cylinder.direction, m_Cylinder.radius, length);
}

void ST_CCylinder::Set(const tVector3d& point, const tVector3d& direction, double radius, double length)
{
    m_Cylinder.Set(point, direction, radius, length);
}

bool ST_CCylinder::MergeWith(cMesh& mesh, const ST_CCylinder& other)
{
    const double radius = (m_Cylinder.radius + other.m_Cylinder.radius) / 2.0;
    tVector3d p2 = other.m_Cylinder.axisPoint, d2 = other.m_Cylinder.direction;
    // Opposite unit directions would cancel in the sum below, so the other cylinder is read
    // backwards, with its end point as its start.
    if (m_Cylinder.direction.Dot(d2) < 0.0)
    {
        p2 = other.m_Cylinder.GetEndPoint();
        if (!IsUndefinedFloat(static_cast<float>(d2.x)))
            d2 = -d2;
    }
    tVector3d d = m_Cylinder.direction + d2;
    d.Normalize();
    tVector3d p = (m_Cylinder.axisPoint + p2) * 0.5;
    // The seeds are joined first, since the gathering below starts from this shape's list.
    AppendSeedsOfNewColours(mesh, GetSeedTriangles(), other.GetSeedTriangles());
    cNewCylinderFit fit;
    const bool gathered = GatherSeedRegionPoints(mesh, GetSeedTriangles(), fit) > 0;
    // The axis point goes to the start of the widened extent, so the cylinder covers the points.
    const double length = gathered ? fit.PlaceAtExtent(p, d, 1.0) : m_Cylinder.length;
    // This also runs when nothing was gathered: a false result still leaves the averaged axis and
    // radius and the joined seeds.
    Set(p, d, radius, length);
    return gathered;
}

bool ST_CCylinder::SetFromEndPoints(tCylinder<double>& record, const tVector3d& start, const tVector3d& end,
                                    double radius)
{
    // Both tests come before the first write, so a refused record keeps its old values.
    const double distance = (end - start).Length();
    if (distance <= FLT_EPSILON || std::fabs(radius) < FLT_EPSILON)
        return false;
    record.direction = (end - start) * (1.0 / distance);
    record.axisPoint = start;
    record.radius = radius;
    record.length = distance;
    return true;
}

bool ST_CCylinder::TrimToPoints(const std::vector<tVector3d>& points, bool end)
{
    if (points.empty())
        return false;
    // The dot product drops the radial part of each point. Axial positions 2 and 4 average to 3:
    // at length 10 the end flag leaves length 3, while without it the start moves up by 3 and
    // length 7 remains.
    double sum = 0.0;
    for (const tVector3d& q : points)
        sum += (q - m_Cylinder.axisPoint).Dot(m_Cylinder.direction);
    const tVector3d moved = m_Cylinder.axisPoint + m_Cylinder.direction * (sum / double(points.size()));
    tCylinder<double> changed = m_Cylinder;
    const bool ok = end ? SetFromEndPoints(changed, m_Cylinder.axisPoint, moved, m_Cylinder.radius)
                        : SetFromEndPoints(changed, moved, m_Cylinder.GetEndPoint(), m_Cylinder.radius);
    if (ok)
        m_Cylinder = changed;
    return ok;
}
