// A sketch's block in the part file. Layout, version 1, little-endian:
//   u32 version (1), u8 3D, the frame as 9 f64 (origin, normal, x direction) and u8 right-handed,
//   u32 the numbers given to lines, arcs, ellipses and splines so far,
//   u32 point count, each: 3 f64 position (sketch coordinates), u8 fixed, u32 parent of its
//   coincident group (itself or an earlier point),
//   u32 segment count, each: u8 kind, text name (u32 UTF-16 units, the units), u8 construction,
//   3 f64 axis, u32 point count and each point's index,
//   u32 relation count, each: i32 type, u32 entity count, each entity u8 (0 point, 1 segment) and
//   u32 index.
#include "platform/host/documents/cbytereader.h"
#include "platform/host/documents/cbytewriter.h"
#include "platform/host/geometry/sketches/csketch.h"

#include <Standard_Failure.hxx>

#include <algorithm>
#include <cmath>

namespace
{

constexpr std::uint32_t kSketchBlockVersion = 1;

void WriteXYZ(cByteWriter& out, const gp_XYZ& v)
{
    out.F64(v.X());
    out.F64(v.Y());
    out.F64(v.Z());
}

// The sketch block's coordinates must be finite numbers.
gp_XYZ ReadXYZ(cByteReader& in)
{
    const double x = in.FiniteF64(), y = in.FiniteF64(), z = in.FiniteF64();
    return gp_XYZ(x, y, z);
}

// Whether a segment of that kind runs through that many points.
bool HoldsPoints(eSketchSegmentKind kind, std::size_t points)
{
    switch (kind)
    {
    case eSketchSegmentKind::Line:
    case eSketchSegmentKind::CentreLine:
    case eSketchSegmentKind::Circle:
        return points == 2;
    case eSketchSegmentKind::Arc:
    case eSketchSegmentKind::Ellipse:
        return points == 3;
    case eSketchSegmentKind::Spline:
        return points >= 2;
    }
    return false;
}

} // namespace

std::vector<std::uint8_t> cSketch::ToBlock() const
{
    cByteWriter out;
    out.U32(kSketchBlockVersion);
    out.U8(m_3D ? 1 : 0);
    WriteXYZ(out, m_Frame.Location().XYZ());
    WriteXYZ(out, m_Frame.Direction().XYZ());
    WriteXYZ(out, m_Frame.XDirection().XYZ());
    out.U8(m_Frame.Direct() ? 1 : 0);
    for (int count : {m_Lines, m_Arcs, m_Ellipses, m_Splines})
        out.U32(static_cast<std::uint32_t>(count));
    out.U32(static_cast<std::uint32_t>(m_Points.size()));
    for (std::size_t i = 0; i < m_Points.size(); ++i)
    {
        WriteXYZ(out, m_Points[i]->Position().XYZ());
        out.U8(m_Points[i]->IsFixed() ? 1 : 0);
        out.U32(static_cast<std::uint32_t>(m_Parent[i]));
    }
    out.U32(static_cast<std::uint32_t>(m_Segments.size()));
    for (const CComPtr<cSketchSegment>& segment : m_Segments)
    {
        out.U8(static_cast<std::uint8_t>(segment->Kind()));
        out.Text(segment->Name());
        out.U8(segment->IsConstruction() ? 1 : 0);
        WriteXYZ(out, segment->Axis().XYZ());
        out.U32(static_cast<std::uint32_t>(segment->Points().size()));
        for (const CComPtr<cSketchPoint>& point : segment->Points())
            out.U32(static_cast<std::uint32_t>(point->Index()));
    }
    out.U32(static_cast<std::uint32_t>(m_Relations.size()));
    for (const CComPtr<cSketchRelation>& relation : m_Relations)
    {
        out.U32(static_cast<std::uint32_t>(relation->Type()));
        out.U32(static_cast<std::uint32_t>(relation->Entities().size()));
        for (IDispatch* entity : relation->Entities())
        {
            if (const cSketchPoint* point = cSketchPoint::FromInterface(entity))
            {
                out.U8(0);
                out.U32(static_cast<std::uint32_t>(point->Index()));
                continue;
            }
            const auto at = std::find_if(m_Segments.begin(), m_Segments.end(), [entity](const auto& segment) {
                return cSketchSegment::FromInterface(entity) == segment.p;
            });
            out.U8(1);
            out.U32(static_cast<std::uint32_t>(at - m_Segments.begin()));
        }
    }
    return std::move(out.Bytes());
}

CComPtr<cSketch> cSketch::FromBlock(std::wstring name, const std::vector<std::uint8_t>& block, std::string& error)
{
    cByteReader in(block);
    if (in.U32() != kSketchBlockVersion)
        return error = in.Failed() ? "the sketch block is too short" : "the sketch block has an unknown version",
               nullptr;
    const std::uint8_t is3D = in.U8();
    const gp_XYZ origin = ReadXYZ(in), normal = ReadXYZ(in), xDirection = ReadXYZ(in);
    const std::uint8_t direct = in.U8();
    if (in.Failed() || is3D > 1 || direct > 1)
        return error = "the sketch's frame is damaged", nullptr;
    gp_Ax3 frame;
    try
    {
        frame = gp_Ax3(gp_Pnt(origin), gp_Dir(normal), gp_Dir(xDirection));
    }
    catch (const Standard_Failure&)
    {
        return error = "the sketch's frame has no or parallel directions", nullptr;
    }
    if (!direct)
        frame.YReverse();
    CComPtr<cSketch> sketch = MakeHostObject<cSketch>(std::move(name), frame, is3D == 1);
    for (int* count : {&sketch->m_Lines, &sketch->m_Arcs, &sketch->m_Ellipses, &sketch->m_Splines})
        *count = static_cast<int>(std::min<std::uint32_t>(in.U32(), 1u << 30));

    // The smallest point is 3 f64, a flag and a parent.
    const std::uint32_t points = in.Count(3 * 8 + 1 + 4);
    for (std::uint32_t i = 0; i < points && !in.Failed(); ++i)
    {
        const gp_XYZ position = ReadXYZ(in);
        const std::uint8_t fixed = in.U8();
        const std::uint32_t parent = in.U32();
        // A parent before the point keeps every group's chain finite.
        if (in.Failed() || fixed > 1 || parent > i)
            return error = "the sketch's points are damaged", nullptr;
        sketch->AddPoint(gp_Pnt(position), false);
        if (fixed)
            sketch->m_Points.back()->SetFixed();
        sketch->m_Parent.back() = static_cast<int>(parent);
    }
    // The smallest segment: kind, empty name, flag, axis and no points.
    const std::uint32_t segments = in.Count(1 + 4 + 1 + 3 * 8 + 4);
    for (std::uint32_t i = 0; i < segments && !in.Failed(); ++i)
    {
        const std::uint8_t kind = in.U8();
        std::wstring segmentName = in.Text();
        const std::uint8_t construction = in.U8();
        const gp_XYZ axis = ReadXYZ(in);
        const std::uint32_t count = in.Count(4);
        std::vector<CComPtr<cSketchPoint>> through;
        for (std::uint32_t k = 0; k < count && !in.Failed(); ++k)
        {
            const std::uint32_t index = in.U32();
            if (index >= sketch->m_Points.size())
                in.Fail();
            else
                through.push_back(sketch->m_Points[index]);
        }
        if (in.Failed() || kind > static_cast<std::uint8_t>(eSketchSegmentKind::Spline) || construction > 1 ||
            axis.Modulus() <= gp::Resolution() || !HoldsPoints(static_cast<eSketchSegmentKind>(kind), through.size()))
            return error = "the sketch's segments are damaged", nullptr;
        CComPtr<cSketchSegment> segment =
            MakeHostObject<cSketchSegment>(static_cast<eSketchSegmentKind>(kind), std::move(segmentName),
                                           std::move(through), sketch->ToModel(), gp_Dir(axis));
        segment->put_ConstructionGeometry(construction ? VARIANT_TRUE : VARIANT_FALSE);
        sketch->m_Segments.push_back(segment);
    }
    // The smallest relation: a type and no entities.
    const std::uint32_t relations = in.Count(8);
    for (std::uint32_t i = 0; i < relations && !in.Failed(); ++i)
    {
        const auto type = static_cast<long>(static_cast<std::int32_t>(in.U32()));
        const std::uint32_t count = in.Count(5);
        std::vector<CComPtr<IDispatch>> entities;
        for (std::uint32_t k = 0; k < count && !in.Failed(); ++k)
        {
            const std::uint8_t kind = in.U8();
            const std::uint32_t index = in.U32();
            if (kind == 0 && index < sketch->m_Points.size())
                entities.emplace_back(static_cast<ISketchPoint*>(sketch->m_Points[index].p));
            else if (kind == 1 && index < sketch->m_Segments.size())
                entities.emplace_back(static_cast<ISketchSegment*>(sketch->m_Segments[index].p));
            else
                in.Fail();
        }
        if (in.Failed())
            break;
        sketch->m_Relations.push_back(MakeHostObject<cSketchRelation>(type, std::move(entities)));
    }
    if (in.Failed())
        return error = "the sketch block is truncated or a count is too large", nullptr;
    if (in.Left() != 0)
        return error = "the sketch block has bytes after its last record", nullptr;
    return sketch;
}

bool cSketch::RestoreBlock(const std::vector<std::uint8_t>& block)
{
    std::string error;
    const CComPtr<cSketch> kept = FromBlock(m_Name, block, error);
    if (!kept || kept->m_3D != m_3D)
        return false;
    // The old entities go with the read sketch, which lets go of them.
    std::swap(m_Points, kept->m_Points);
    std::swap(m_Parent, kept->m_Parent);
    std::swap(m_Segments, kept->m_Segments);
    std::swap(m_Relations, kept->m_Relations);
    std::swap(m_Lines, kept->m_Lines);
    std::swap(m_Arcs, kept->m_Arcs);
    std::swap(m_Ellipses, kept->m_Ellipses);
    std::swap(m_Splines, kept->m_Splines);
    for (const CComPtr<cSketchPoint>& point : m_Points)
        point->SetSketch(this);
    return true;
}
