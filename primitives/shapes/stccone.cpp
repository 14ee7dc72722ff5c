/*
 * Presents a cone record as a geometry that can be queried, dragged, moved and trimmed. Start
 * offset and length are measured along the direction from the apex, which DragHandle and
 * TrimToPoints rely on: both work on copies and store the result through one m_Cone.Set, so a
 * refused edit leaves the cone as it was. Boxes, frames and texts come from the shared shape
 * helpers.
 */
#include "primitives/shapes/stccone.h"

#include <algorithm>
#include <cmath>

#include "appservices/localise.h"
#include "primitives/shapes/shaperecords.h"

void* ST_CCone::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == ST_IGeometry::ClassId)
        return static_cast<ST_IGeometry*>(this);
    // The cast may shift the address, so the caller must convert the result back to exactly the
    // type it asked for.
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* ST_CCone::QueryInterface1(const GUID& identifier) const
{
    return const_cast<ST_CCone*>(this)->QueryInterface0(identifier);
}

bool ST_CCone::IsValid() const
{
    // A NaN in any of these fails its comparison, so such a cone is invalid.
    return m_Cone.halfAngle > FLT_EPSILON && m_Cone.length > FLT_EPSILON &&
           std::fabs(m_Cone.direction.Length() - 1.0) < FLT_EPSILON;
}

void ST_CCone::GetBoundingBox(tAlignedBBox<float>& out) const { out = GetRecordBox(m_Cone); }

// Both arrays need room for three entries; their order is the index DragHandle expects.
void ST_CCone::GetHandles(tVector3d* points, tVector3d* directions) const
{
    points[0] = m_Cone.GetNearCentre();
    points[1] = m_Cone.GetFarCentre();
    points[2] = m_Cone.apex;
    for (int i = 0; i < 3; ++i)
        directions[i] = m_Cone.direction;
}

void ST_CCone::DragHandle(std::uint32_t index, double distance)
{
    tVector3d apex = m_Cone.apex;
    double offset = m_Cone.startOffset, length = m_Cone.length;
    const double farEnd = offset + length;
    switch (index)
    {
    case 0:
        // The far end stays put and the near end stops at the apex. With offset 2 and length 5,
        // dragging by 3 gives 5 and 2, by -4 gives 0 and 7, and by 9 stops just short of 7.
        offset = std::max(0.0, offset + distance);
        if (!(farEnd - FLT_EPSILON > offset))
            offset = farEnd - FLT_EPSILON;
        length = farEnd - offset;
        break;
    case 1:
        length = std::max(double(FLT_EPSILON), length + distance);
        break;
    case 2:
        // Offset and length are relative to the apex, so the whole cone slides along its axis.
        apex += m_Cone.direction * distance;
        break;
    default:
        return;
    }
    m_Cone.Set(apex, m_Cone.direction, m_Cone.halfAngle, offset, length);
}

void ST_CCone::GetLocalFrame(tMatrix34d& out, int, int axis, bool flip) const
{
    SetAxisFrame(out, m_Cone.direction, m_Cone.apex, axis, flip, false);
}

void ST_CCone::Transform(const tMatrix34d& m) { TransformRecord(m_Cone, m); }

void ST_CCone::GetDescription(std::wstring& out) const
{
    const tVector3d& d = m_Cone.direction;
    out = DescribeWithRMS(*this, FormatLocalised(L"Direction: %.5f, %.5f, %.5f", d.x, d.y, d.z));
}

void ST_CCone::GetTypeName(std::wstring& out) const { out = Localise(L"CONE"); }

void ST_CCone::GetDirectionAcross(tVector3d& out, const tVector3d& v, bool flag) const
{
    out = DirectionAcrossAxis(m_Cone.direction, v, flag);
}

void ST_CCone::GetDirectionAlong(tVector3d& out, const tVector3d& v, bool flag) const
{
    // The flag is inverted, so for one flag value this and GetDirectionAcross give the two
    // different answers.
    out = DirectionAcrossAxis(m_Cone.direction, v, !flag);
}

bool ST_CCone::TrimToPoints(const std::vector<tVector3d>& points, bool farEnd)
{
    if (points.empty())
        return false;
    double sum = 0.0;
    for (const tVector3d& q : points)
        sum += (q - m_Cone.apex).Dot(m_Cone.direction);
    // Mean distance of the points from the apex along the axis; a negative one lies behind the
    // apex and is refused.
    const double m = sum / double(points.size());
    if (m < 0.0)
        return false;
    double offset = m_Cone.startOffset, length = m_Cone.length;
    if (farEnd)
    {
        if (offset >= m)
            return false;
        // With offset 2 and a mean of 6 the new length is 4.
        length = m - offset;
    }
    else
    {
        // The length is changed first because it needs the old offset; with offset 2, length 5 and
        // a mean of 3 it becomes 4, and the far end stays at 7.
        length -= m - offset;
        offset = m;
    }
    m_Cone.Set(m_Cone.apex, m_Cone.direction, m_Cone.halfAngle, offset, length);
    return true;
}
