#include "platform/host/geometry/sketches/csketch.h"

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/math/cmathtransform.h"

#include <Precision.hxx>

#include <set>

namespace
{
std::vector<cSketchPoint*> PointsOf(const std::vector<IDispatch*>& entities)
{
    std::vector<cSketchPoint*> points;
    for (IDispatch* e : entities)
        if (cSketchPoint* p = cSketchPoint::FromInterface(e))
            points.push_back(p);
    return points.size() == entities.size() ? points : std::vector<cSketchPoint*>();
}

std::vector<cSketchSegment*> SegmentsOf(const std::vector<IDispatch*>& entities)
{
    std::vector<cSketchSegment*> segments;
    for (IDispatch* e : entities)
        if (cSketchSegment* s = cSketchSegment::FromInterface(e))
            segments.push_back(s);
    return segments.size() == entities.size() ? segments : std::vector<cSketchSegment*>();
}

gp_XYZ Direction(const cSketchSegment& line)
{
    return line.EndPoint()->Position().XYZ() - line.StartPoint()->Position().XYZ();
}

bool IsArcLike(const cSketchSegment* s)
{
    return s->Kind() == eSketchSegmentKind::Arc || s->Kind() == eSketchSegmentKind::Circle;
}
} // namespace

cSketch::cSketch(std::wstring name, const gp_Ax3& frame, bool is3D)
    : m_Name(std::move(name)), m_Frame(frame), m_3D(is3D)
{
}

cSketch* cSketch::FromInterface(IUnknown* object)
{
    CComPtr<ISketch> sketch;
    if (!object || FAILED(object->QueryInterface(&sketch)))
        return nullptr;
    return dynamic_cast<cSketch*>(sketch.p);
}

gp_Trsf cSketch::ToModel() const
{
    gp_Trsf trsf;
    trsf.SetTransformation(m_Frame, gp_Ax3());
    return trsf;
}

cSketch::~cSketch()
{
    for (const CComPtr<cSketchPoint>& point : m_Points)
        point->SetSketch(nullptr);
}

CComPtr<cSketchPoint> cSketch::AddPoint(const gp_Pnt& position, bool snap)
{
    const gp_Pnt at = m_3D ? position : gp_Pnt(position.X(), position.Y(), 0.0);
    const int index = static_cast<int>(m_Points.size());
    m_Points.push_back(MakeHostObject<cSketchPoint>(index, at));
    m_Points.back()->SetSketch(this);
    m_Parent.push_back(index);
    if (snap)
        for (int i = 0; i < index; ++i)
            if (m_Points[i]->Position().Distance(at) < SnapDistance)
            {
                Join(*m_Points[i], *m_Points[index]);
                break;
            }
    return m_Points.back();
}

CComPtr<cSketchSegment> cSketch::AddSegment(eSketchSegmentKind kind, std::vector<CComPtr<cSketchPoint>> points,
                                            const gp_Dir& axis)
{
    std::wstring name;
    switch (kind)
    {
    case eSketchSegmentKind::Line:
    case eSketchSegmentKind::CentreLine:
        name = L"Line" + std::to_wstring(++m_Lines);
        break;
    case eSketchSegmentKind::Arc:
    case eSketchSegmentKind::Circle:
        name = L"Arc" + std::to_wstring(++m_Arcs);
        break;
    case eSketchSegmentKind::Ellipse:
        name = L"Ellipse" + std::to_wstring(++m_Ellipses);
        break;
    case eSketchSegmentKind::Spline:
        name = L"Spline" + std::to_wstring(++m_Splines);
        break;
    }
    m_Segments.push_back(MakeHostObject<cSketchSegment>(kind, std::move(name), std::move(points), ToModel(), axis));
    return m_Segments.back();
}

int cSketch::Root(int index) const
{
    while (m_Parent[index] != index)
        index = m_Parent[index];
    return index;
}

int cSketch::Group(const cSketchPoint& point) const { return Root(point.Index()); }

bool cSketch::GroupIsFixed(int index) const
{
    const int root = Root(index);
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        if (Root(static_cast<int>(i)) == root && m_Points[i]->IsFixed())
            return true;
    return false;
}

bool cSketch::MoveGroup(const cSketchPoint& point, const gp_Pnt& target)
{
    if (GroupIsFixed(point.Index()))
        return false;
    const gp_XYZ step = target.XYZ() - point.Position().XYZ();
    const int root = Group(point);
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        if (Root(static_cast<int>(i)) == root)
            m_Points[i]->MoveTo(gp_Pnt(m_Points[i]->Position().XYZ() + step));
    return true;
}

bool cSketch::Join(const cSketchPoint& a, const cSketchPoint& b)
{
    const int ra = Group(a), rb = Group(b);
    if (ra == rb)
        return true;
    // The later group comes to the earlier one, unless only the earlier one may move.
    if (!MoveGroup(b, a.Position()) && !MoveGroup(a, b.Position()))
        return false;
    m_Parent[std::max(ra, rb)] = std::min(ra, rb);
    return true;
}

bool cSketch::TurnLine(const cSketchSegment& line, const gp_XYZ& direction)
{
    const double length = Direction(line).Modulus();
    if (direction.Modulus() <= Precision::Confusion() || length <= Precision::Confusion())
        return false;
    const gp_XYZ d = direction.Normalized() * length;
    cSketchPoint& start = *line.StartPoint();
    cSketchPoint& end = *line.EndPoint();
    return MoveGroup(end, gp_Pnt(start.Position().XYZ() + d)) || MoveGroup(start, gp_Pnt(end.Position().XYZ() - d));
}

bool cSketch::Apply(long type, const std::vector<IDispatch*>& entities)
{
    const std::vector<cSketchPoint*> points = PointsOf(entities);
    const std::vector<cSketchSegment*> segments = SegmentsOf(entities);
    switch (type)
    {
    case swConstraintType_COINCIDENT:
        return points.size() == 2 && Join(*points[0], *points[1]);
    case swConstraintType_FIXED:
        if (entities.empty())
            return false;
        for (IDispatch* e : entities)
        {
            if (cSketchPoint* p = cSketchPoint::FromInterface(e))
                p->SetFixed();
            else if (cSketchSegment* s = cSketchSegment::FromInterface(e))
                for (const CComPtr<cSketchPoint>& p : s->Points())
                    p->SetFixed();
            else
                return false;
        }
        return true;
    case swConstraintType_HORIZONTAL:
    case swConstraintType_VERTICAL: {
        if (m_3D || segments.size() != 1 || !segments[0]->IsLine())
            return false;
        const gp_XYZ d = Direction(*segments[0]);
        const double length = d.Modulus();
        const double sign = (type == swConstraintType_HORIZONTAL ? d.X() : d.Y()) < 0 ? -1.0 : 1.0;
        return TurnLine(*segments[0], type == swConstraintType_HORIZONTAL ? gp_XYZ(sign * length, 0, 0)
                                                                          : gp_XYZ(0, sign * length, 0));
    }
    case swConstraintType_PARALLEL:
    case swConstraintType_PERPENDICULAR: {
        if (segments.size() != 2 || !segments[0]->IsLine() || !segments[1]->IsLine())
            return false;
        const gp_XYZ first = Direction(*segments[0]), second = Direction(*segments[1]);
        if (first.Modulus() <= Precision::Confusion())
            return false;
        const gp_XYZ unit = first.Normalized();
        gp_XYZ wanted;
        if (type == swConstraintType_PARALLEL)
            wanted = unit * (second.Dot(unit) < 0 ? -1.0 : 1.0);
        else
        {
            // The part of the second line across the first; in a 2D sketch the in-plane normal
            // when the lines are parallel now.
            wanted = second - unit * second.Dot(unit);
            if (wanted.Modulus() <= Precision::Confusion() * second.Modulus())
                wanted = gp_XYZ(0, 0, 1).Crossed(unit);
        }
        return TurnLine(*segments[1], wanted);
    }
    case swConstraintType_CONCENTRIC: {
        if (segments.size() != 2 || !IsArcLike(segments[0]) || !IsArcLike(segments[1]))
            return false;
        // The whole second arc moves, so its radius stays.
        const gp_XYZ step = segments[0]->Points()[0]->Position().XYZ() - segments[1]->Points()[0]->Position().XYZ();
        std::set<int> groups;
        for (const CComPtr<cSketchPoint>& p : segments[1]->Points())
            if (GroupIsFixed(p->Index()))
                return step.Modulus() <= Precision::Confusion();
        for (const CComPtr<cSketchPoint>& p : segments[1]->Points())
            if (groups.insert(Group(*p)).second)
                MoveGroup(*p, gp_Pnt(p->Position().XYZ() + step));
        return true;
    }
    case swConstraintType_TANGENT:
        return segments.size() == 2;
    default:
        return false;
    }
}

HRESULT cSketch::Is3D(VARIANT_BOOL* is3D)
{
    if (!is3D)
        return E_POINTER;
    *is3D = m_3D ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT cSketch::get_ModelToSketchTransform(IMathTransform** transform)
{
    return HandOut(MakeHostTransform(ToModel().Inverted()), transform);
}

HRESULT cSketch::GetSketchSegments(VARIANT* segments)
{
    if (!segments)
        return E_POINTER;
    std::vector<IDispatch*> list;
    for (const CComPtr<cSketchSegment>& s : m_Segments)
        list.push_back(static_cast<ISketchSegment*>(s.p));
    *segments = MakeDispatchArray(list);
    return S_OK;
}

HRESULT cSketch::GetSketchPoints2(VARIANT* points)
{
    if (!points)
        return E_POINTER;
    *points = MakeDispatchArray(std::vector<IDispatch*>(m_Points.begin(), m_Points.end()));
    return S_OK;
}

HRESULT cSketch::IEnumSketchPoints(::IEnumSketchPoints** points)
{
    return HandOut(
        MakeHostObject<cEnumSketchPoints>(std::vector<CComPtr<ISketchPoint>>(m_Points.begin(), m_Points.end())),
        points);
}

HRESULT cSketch::get_RelationManager(ISketchRelationManager** manager)
{
    if (!manager)
        return E_POINTER;
    *manager = this;
    AddRef();
    return S_OK;
}

HRESULT cSketch::AddRelation(VARIANT entities, long type, ISketchRelation** relation)
{
    if (relation)
        *relation = nullptr;
    std::vector<CComPtr<IDispatch>> given;
    if (!ReadDispatchArray(entities, given))
        return E_INVALIDARG;
    // Only entities of this sketch take part.
    bool own = !given.empty();
    for (IDispatch* e : given)
    {
        const cSketchPoint* p = cSketchPoint::FromInterface(e);
        const cSketchSegment* s = cSketchSegment::FromInterface(e);
        own = own && ((p && p->Index() < int(m_Points.size()) && m_Points[p->Index()].p == p) ||
                      (s && std::find(m_Segments.begin(), m_Segments.end(), s) != m_Segments.end()));
    }
    if (!own || !Apply(type, std::vector<IDispatch*>(given.begin(), given.end())))
        return E_INVALIDARG;
    m_Relations.push_back(MakeHostObject<cSketchRelation>(type, std::move(given)));
    return relation ? HandOut(m_Relations.back(), relation) : S_OK;
}

HRESULT cSketch::GetRelationsCount(long* count)
{
    if (!count)
        return E_POINTER;
    *count = static_cast<long>(m_Relations.size());
    return S_OK;
}
