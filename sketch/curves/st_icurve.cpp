/*
 * Holds the behaviour shared by the curve classes: the life of the kernel edge, copying, rigid
 * movement, and the choice of who answers a geometric question. Points and directions are kept in
 * the curve's frame, and the world versions of the queries convert through m_Frame before or after
 * the local work. End directions and distances are asked of the class first, through the Compute
 * hooks, and of the edge when the hook returns false. The edge may be null when there was no
 * kernel at construction, so the methods test it before use.
 */
#include "sketch/curves/st_icurve.h"

#include <cmath>

#include "polylines/polylineoperations.h"
#include "sketch/kernel/icadkernel.h"
#include "sketch/kernel/st_sketchwire.h"

ST_ICurve::ST_ICurve()
{
    if (ICADKernel* kernel = GetCADKernel())
        m_pEdge = kernel->CreateEdge();
}

// The edge goes back to the kernel that hands edges out; it is deleted directly only when the
// kernel is already gone.
ST_ICurve::~ST_ICurve()
{
    if (!m_pEdge)
        return;
    if (ICADKernel* kernel = GetCADKernel())
        kernel->DeleteEdge(m_pEdge);
    else
        delete m_pEdge;
}

// The ids and numbers are copied too, so the copy carries the same id as its source until the
// caller renumbers it. The edge's record is copied into this curve's own edge; the pointers are
// never shared.
ST_ICurve& ST_ICurve::Assign(const ST_ICurve& source)
{
    if (&source == this)
        return *this;
    m_UserWord = source.m_UserWord;
    m_SectionPolylines = source.m_SectionPolylines;
    m_Frame = source.m_Frame;
    m_Start = source.m_Start;
    m_End = source.m_End;
    m_Mid = source.m_Mid;
    m_Attribute = source.m_Attribute;
    m_bExcluded = source.m_bExcluded;
    m_bSplineFlag = source.m_bSplineFlag;
    m_bSectionSketch = source.m_bSectionSketch;
    m_bDisplayValid = source.m_bDisplayValid;
    m_FirstDisplay = source.m_FirstDisplay;
    m_SecondDisplay = source.m_SecondDisplay;
    m_Id = source.m_Id;
    m_Number = source.m_Number;
    m_GroupIndex = source.m_GroupIndex;
    if (ICADKernel* kernel = GetCADKernel(); kernel && source.m_pEdge && m_pEdge)
        kernel->CopyEdge(source.m_pEdge, m_pEdge);
    CopyFrom(source);
    return *this;
}

void ST_ICurve::Reset()
{
    m_SectionPolylines.Clear();
    m_Frame.SetIdentity();
    // The edge object itself is kept and only emptied, so m_pEdge stays the same for the curve's
    // whole life.
    m_Start = m_Mid = m_End = Zero3d;
    if (m_pEdge)
        m_pEdge->Clear();
}

bool ST_ICurve::IsValid() const
{
    const ST_IEdge* edge = GetEdge();
    return edge && edge->IsValid();
}

// The section polylines hold world coordinates and must be moved vertex by vertex, while the local
// points follow through the frame alone. With a frame shifted by 1 along x and t shifting by 2,
// the local origin ends at x = 3.
void ST_ICurve::Transform(const tMatrix34d& t)
{
    for (tSectionPolyline& polyline : m_SectionPolylines)
    {
        for (tVertex<float>& v : polyline.vertices)
        {
            v.SetPosition(t.TransformPoint(v.GetPosition()));
            // Normals are directions, so they take the rotation without the translation.
            v.SetNormal(tVector3f(t.RotateVector(tVector3d(v.GetNormal()))));
        }
        // The cached box was measured around the old positions.
        polyline.boxValid = 0;
        polyline.frame = t * polyline.frame;
    }
    m_Frame = t * m_Frame;
}

tVertex<double>& ST_ICurve::GetKeyVertex(std::uint32_t index)
{
    tCurvePolyline& key = GetKeyPolyline();
    if (index >= key.GetCount())
        return GetLastVertex(key);
    return *key[index];
}

bool ST_ICurve::HasDefaultWire() const
{
    const ST_IEdge* edge = GetEdge();
    GUID type;
    return edge && edge->GetTypeGUID(type) == ST_SketchWire::TypeGUID;
}

double ST_ICurve::DistanceToPoint(const tVector3f& point) const
{
    if (!GetEdge())
        return -FLT_MAX;
    tVector3f local;
    m_Frame.InverseTransformPoint(local, point);
    return DistanceToLocalPoint(local);
}

double ST_ICurve::DistanceToLocalPoint(const tVector3f& point) const
{
    const ST_IEdge* edge = GetEdge();
    if (!edge)
        return -FLT_MAX;
    // This comes before the class's own distance, so ComputeLocalDistance is not consulted while
    // the edge is the default sketch wire.
    if (HasDefaultWire())
        return FLT_MAX;
    const tVector3d q(point);
    double distance;
    if (ComputeLocalDistance(q, distance))
        return distance;
    return edge->DistanceToPoint(q);
}

bool ST_ICurve::Evaluate(double t, tVector3d& point, tVector3d& tangent, tVector3d& normal) const
{
    const ST_IEdge* edge = GetEdge();
    if (!edge)
        return false;
    // Needs only the frame, so the normal is set even when the edge then fails to evaluate and the
    // result is false.
    normal = m_Frame.RotateVector(AxisZ3d);
    tVector3d p, d;
    if (!edge->Evaluate(t, p, d))
        return false;
    point = m_Frame.TransformPoint(p);
    tangent = m_Frame.RotateVector(d);
    return true;
}

void ST_ICurve::InvalidateDisplay()
{
    m_bDisplayValid = 0;
    // The loop runs over pointers so that the member polylines are emptied, not copies of them.
    for (tPolyline<tVertex<float>>* polyline : {&m_FirstDisplay, &m_SecondDisplay})
    {
        ClearPolyline(*polyline);
        polyline->flag = 0;
    }
}

void ST_ICurve::ClearSelection()
{
    for (tVertex<float>& v : m_SecondDisplay.vertices)
        v.Deselect();
}

bool ST_ICurve::ComputeLocalDirection(bool, tVector3d&) const { return false; }

bool ST_ICurve::ComputeLocalDistance(const tVector3d&, double&) const { return false; }

// The default sketch wire stops only the tangent query; a direction query goes on to the class's
// own answer. That is why the same curve can have a direction but a zero tangent.
tVector3d ST_ICurve::EndVector(bool atEnd, bool tangent) const
{
    const ST_IEdge* edge = GetEdge();
    tVector3d v;
    if (!edge || !edge->IsValid() || (tangent && HasDefaultWire()))
        return v;
    if (ComputeLocalDirection(atEnd, v))
        return v;
    if (tangent)
        return atEnd ? edge->GetEndTangent(v) : edge->GetStartTangent(v);
    return atEnd ? edge->GetEndDirection(v) : edge->GetStartDirection(v);
}

tVector3d ST_ICurve::GetStartTangent() const { return m_Frame.RotateVector(GetLocalTangent(false)); }

tVector3d ST_ICurve::GetEndTangent() const { return m_Frame.RotateVector(GetLocalTangent(true)); }

void ST_ICurve::ExtendStart(double d)
{
    if (std::fabs(d) < FLT_EPSILON)
        return;
    // An invalid edge gives the zero vector, which stays zero when normalised, so the point does
    // not move. With start (0, 0), direction (1, 0) and d = 2 the start becomes (-2, 0); a
    // negative d shortens.
    tVector3d t = GetLocalDirection(false);
    t.Normalize();
    m_Start -= t * d;
}

void ST_ICurve::ExtendEnd(double d)
{
    if (std::fabs(d) < FLT_EPSILON)
        return;
    tVector3d t = GetLocalDirection(true);
    t.Normalize();
    m_End += t * d;
}

void ST_ICurve::SetFrame(const double m[12])
{
    for (int i = 0; i < 12; ++i)
        m_Frame.e[i] = m[i];
}

void ST_ICurve::SetDisplayPolylines(const tPolyline<tVertex<float>>& first, const tPolyline<tVertex<float>>& second)
{
    m_FirstDisplay = first;
    m_SecondDisplay = second;
    m_bDisplayValid = 1;
}

// A curve without an edge matches nothing, not even another curve without one.
bool IsSameCurveType(const ST_ICurve& a, const ST_ICurve& b)
{
    const ST_IEdge* ea = a.GetEdge();
    const ST_IEdge* eb = b.GetEdge();
    if (!ea || !ea->IsSameType(eb))
        return false;
    GUID ga, gb;
    return a.GetTypeGUID(ga) == b.GetTypeGUID(gb);
}
