/*
 * Builds the frame step by step: the public Add methods lead to Add, which checks the step order,
 * asks an Accepts method whether the reference fits and lets the matching Apply method change the
 * frame. The Accepts methods only read; the Apply methods write the frame, the flags and the
 * stored line and plane that the next step relies on. After a second reference that completes the
 * orientation, that line and plane can be derived geometry rather than the input, and a third
 * reference only moves the origin along the line. The geometric helpers at the top keep no state
 * and leave their outputs unwritten when they return false.
 */
#include "pagegeometry/alignment/creferencealignment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace referencegeometry
{

bool IntersectLinePlane(const tVector3d& linePoint, const tVector3d& lineDir, const tVector3d& planePoint,
                        const tVector3d& planeNormal, tVector3d& hit)
{
    const double along = planeNormal.Dot(lineDir);
    // Relative to the line's own length, so lineDir need not be a unit vector. With a unit normal
    // it refuses lines within about 0.6 degrees of the plane (cosine 0.01), and a zero direction
    // too.
    if (1e-4 * lineDir.LengthSquared() >= along * along)
        return false;
    // For a line from (0,0,5) along (0,0,-2) and the plane z = 1: along = -2, s = -4 / -2 = 2, and
    // the hit is (0,0,1).
    const double s = planeNormal.Dot(planePoint - linePoint) / along;
    hit = linePoint + lineDir * s;
    return true;
}

bool IntersectPlanes(const tVector3d& N, const tVector3d& P, const tVector3d& M, const tVector3d& Q,
                     tVector3d& linePoint, tVector3d& lineDir)
{
    tVector3d D = CrossProduct(N, M);
    // For unit normals the length of D is the sine of the angle between the planes, so this
    // refuses planes less than about 1.8 degrees apart.
    if (D.LengthSquared() < 0.001)
        return false;
    D.Normalize();
    // det below is component k of N x M. Taking the largest component keeps the division well
    // conditioned.
    const int k = DominantAxisIndex(D);
    const int i = (k + 1) % 3;
    const int j = (k + 2) % 3;
    const double n[3] = {N.x, N.y, N.z}, m[3] = {M.x, M.y, M.z};
    const double det = n[i] * m[j] - n[j] * m[i];
    if (std::fabs(det) < FLT_EPSILON)
        return false;
    const double p[3] = {P.x, P.y, P.z}, q[3] = {Q.x, Q.y, Q.z};
    // Coordinate k is free along the line; the mean of the two given points keeps the result near
    // them. For x = 2 through (2,0,0) and y = 3 through (0,3,4): k = 2, c = 2, r = 2, s = 3, and
    // the point is (2,3,2).
    const double c = (p[k] + q[k]) / 2;
    const double r = N.Dot(P) - n[k] * c;
    const double s = M.Dot(Q) - m[k] * c;
    double x[3];
    x[k] = c;
    x[i] = (r * m[j] - n[j] * s) / det;
    x[j] = (n[i] * s - m[i] * r) / det;
    linePoint.Set(x[0], x[1], x[2]);
    lineDir = D;
    return true;
}

int DominantAxisIndex(const tVector3d& v)
{
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (ax >= std::max(ay, az))
        return 0;
    return ay >= az ? 1 : 2;
}

tVector3d ProjectOntoPlane(const tVector3d& p, const tVector3d& planePoint, const tVector3d& unitNormal)
{
    // The normal must have unit length, because it enters twice: one of length 2 would subtract
    // four times the offset.
    return p - unitNormal * unitNormal.Dot(p - planePoint);
}

tVector3d ProjectOntoLine(const tVector3d& p, const tVector3d& linePoint, const tVector3d& unitDir)
{
    return linePoint + unitDir * unitDir.Dot(p - linePoint);
}

bool ClosestPointOnLine(const tVector3d& p1, const tVector3d& d1, const tVector3d& p2, const tVector3d& d2,
                        tVector3d& closest)
{
    const tVector3d w = p1 - p2;
    const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2), d = d1.Dot(w), e = d2.Dot(w);
    // This is |d1|^2 |d2|^2 times the squared sine of the angle, so it vanishes for parallel
    // lines.
    const double determinant = a * c - b * b;
    if (determinant <= DBL_EPSILON)
        return false;
    closest = p1 + d1 * ((b * e - c * d) / determinant);
    return true;
}

} // namespace referencegeometry

using namespace referencegeometry;

namespace
{

bool IsParallel(const tVector3d& a, const tVector3d& b)
{
    // The absolute value lets opposite directions count as parallel. A zero direction gives 0 and
    // is refused.
    return std::fabs(a.Dot(b)) > cReferenceAlignment::kParallelCosine;
}
bool IsDistinct(const tVector3d& a, const tVector3d& b)
{
    return CrossProduct(a, b).Length() > cReferenceAlignment::kDistinctSine;
}
tVector3d Normalised(tVector3d v)
{
    v.Normalize();
    return v;
}
bool IsTarget(int target) { return target >= 0 && target <= 2; }

} // namespace

tVector3d cReferenceAlignment::Axis(int i) const
{
    return i == 0 ? m_Frame.GetAxisX() : (i == 1 ? m_Frame.GetAxisY() : m_Frame.GetAxisZ());
}

void cReferenceAlignment::AlignAxisToDirection(const tVector3d& dir, int i)
{
    // Cyclic indices, so that axis i x axis i1 = axis i2 and the frame stays right-handed.
    const int i1 = (i + 1) % 3;
    const int i2 = (i + 2) % 3;
    const tVector3d c1 = CrossProduct(dir, Axis(i1));
    const tVector3d c2 = CrossProduct(Axis(i2), dir);
    // The longer product belongs to the axis farther from dir. That one keeps its part
    // perpendicular to dir, and the other follows from it; an axis nearly along dir would leave
    // almost nothing to normalise. With axes X, Y, Z, dir = (1,0,0) and i = 2, c1 is zero, so Y
    // stays and X becomes (0,0,-1).
    if (c1.LengthSquared() > c2.LengthSquared())
    {
        const tVector3d a1 = Normalised(CrossProduct(c1, dir));
        SetFrameAxis(i1, a1);
        SetFrameAxis(i2, Normalised(CrossProduct(dir, a1)));
    }
    else
    {
        const tVector3d a2 = Normalised(CrossProduct(dir, c2));
        SetFrameAxis(i2, a2);
        SetFrameAxis(i1, Normalised(CrossProduct(a2, dir)));
    }
    // Stored as it is, so dir must already have unit length.
    SetFrameAxis(i, dir);
}

tVector3d cReferenceAlignment::TurnAboutPrimaryAxis(const tVector3d& v, int t)
{
    // t must differ from m_FirstTarget and v must not run along A, or the products vanish; the
    // Accepts tests see to both. The two branches differ only in the order of the products, which
    // keeps the frame right-handed. With A = Z, t = 0 and v = (0.6, 0, 0.8), the new X is (1,0,0).
    const tVector3d A = Axis(m_FirstTarget);
    const int k = (m_FirstTarget + 1) % 3;
    if (t != k)
    {
        const tVector3d ak = Normalised(CrossProduct(v, A));
        SetFrameAxis(k, ak);
        SetFrameAxis(t, Normalised(CrossProduct(A, ak)));
    }
    else
    {
        const int m = (m_FirstTarget + 2) % 3;
        const tVector3d am = Normalised(CrossProduct(A, v));
        SetFrameAxis(m, am);
        SetFrameAxis(t, Normalised(CrossProduct(am, A)));
    }
    return Axis(t);
}

bool cReferenceAlignment::AddPlane(int step, const tVector3d& point, const tVector3d& normal, int target)
{
    // A target outside 0 to 2 is turned away before Add, so the current frame stays, at step 0 as
    // well.
    return IsTarget(target) && Add(step, eKind::Plane, point, normal, target);
}

bool cReferenceAlignment::AddAxis(int step, const tVector3d& point, const tVector3d& direction, int target)
{
    return IsTarget(target) && Add(step, eKind::Axis, point, direction, target);
}

bool cReferenceAlignment::AddPoint(int step, const tVector3d& point)
{
    // The zero direction and the target -1 are placeholders that the point branches do not read.
    return Add(step, eKind::Point, point, {0, 0, 0}, -1);
}

bool cReferenceAlignment::Add(int step, eKind kind, const tVector3d& point, tVector3d direction, int target)
{
    // The parallel and distinct tests and the projections compare or multiply by this direction as
    // a unit vector.
    direction.Normalize();
    switch (step)
    {
    case 0:
        Start(kind, point, direction, target);
        return true;
    case 1:
        // A reference is applied only right after its predecessor: a repeated step would mix the
        // flags of two different second references.
        if (m_Step != 0 || !AcceptsSecond(kind, direction, target))
            return false;
        if (!ApplySecond(kind, point, direction, target))
            return false;
        break;
    case 2:
        if (m_Step != 1 || !AcceptsThird(kind, direction, target))
            return false;
        if (!ApplyThird(kind, point, direction, target))
            return false;
        break;
    default:
        return false;
    }
    // Reached only after a successful Apply, so a refused step can be tried again with another
    // reference.
    m_Step = step;
    return true;
}

void cReferenceAlignment::Start(eKind kind, const tVector3d& point, const tVector3d& direction, int target)
{
    // Clears the flags and targets of the previous run, which later steps would otherwise add to.
    Reset();
    SetOrigin(point);
    switch (kind)
    {
    case eKind::Plane:
        m_PlanePoint = point;
        m_PlaneNormal = direction;
        m_FirstTarget = target;
        AlignAxisToDirection(m_PlaneNormal, target);
        m_Flags = kFirstPlane;
        break;
    case eKind::Axis:
        m_AxisPoint = point;
        m_AxisDirection = direction;
        m_FirstTarget = target;
        AlignAxisToDirection(m_AxisDirection, target);
        m_Flags = kFirstAxis;
        break;
    case eKind::Point:
        // m_FirstTarget stays -1, which equals no valid target, so a plane or axis at step 1
        // passes the same-target test.
        m_Flags = kFirstPoint;
        break;
    }
    m_Step = 0;
}

bool cReferenceAlignment::AcceptsSecond(eKind kind, const tVector3d& direction, int target) const
{
    if (kind == eKind::Point)
        return !(m_Flags & kFirstPoint);
    // The direction kind of the first reference that the new one must match or leave.
    const bool sameKind = kind == eKind::Plane ? (m_Flags & kFirstPlane) : (m_Flags & kFirstAxis);
    if (target == m_FirstTarget)
    {
        // Two planes, or two axes, for the same frame axis would have to be parallel and so give
        // no crossing to fix the origin.
        if (sameKind)
            return false;
        // A plane onto an axis's target (or an axis onto a plane's) only fixes the origin where
        // they cross, so it must run along the first one.
        return IsParallel(direction, (m_Flags & kFirstAxis) ? m_AxisDirection : m_PlaneNormal);
    }
    if (m_Flags & kFirstPlane)
        return IsDistinct(direction, m_PlaneNormal);
    if (m_Flags & kFirstAxis)
        return IsDistinct(direction, m_AxisDirection);
    // After a point no direction is known yet that the new one could clash with.
    return true;
}

bool cReferenceAlignment::ApplySecond(eKind kind, const tVector3d& point, const tVector3d& direction, int target)
{
    const bool firstPlane = m_Flags & kFirstPlane;
    const bool firstAxis = m_Flags & kFirstAxis;
    if (kind == eKind::Point)
    {
        // The point is moved onto the first reference: with the plane z = 0, (2,3,7) puts the
        // origin at (2,3,0).
        SetOrigin(firstPlane ? ProjectOntoPlane(point, m_PlanePoint, m_PlaneNormal)
                             : ProjectOntoLine(point, m_AxisPoint, m_AxisDirection));
        m_Flags |= kSecondOriginOnly;
        return true;
    }
    if (!firstPlane && !firstAxis)
    {
        // After a point: the first directional reference, the origin stays at the point.
        if (kind == eKind::Plane)
        {
            m_PlanePoint = point;
            m_PlaneNormal = direction;
            m_Flags |= kSecondPlaneKind;
        }
        else
        {
            m_AxisPoint = point;
            m_AxisDirection = direction;
            m_Flags |= kSecondLineKind;
        }
        AlignAxisToDirection(direction, target);
        m_FirstTarget = target;
        // Leaves the orientation open, so that a third reference may still turn the frame about
        // this axis.
        m_SecondTarget = -1;
        return true;
    }
    if (target == m_FirstTarget)
    {
        // Mapped onto the first reference's axis: only the crossing, the axes stay.
        tVector3d crossing;
        // Whichever of the two references is the axis is passed as the line, the other as the
        // plane.
        const bool met = firstAxis ? IntersectLinePlane(m_AxisPoint, m_AxisDirection, point, direction, crossing)
                                   : IntersectLinePlane(point, direction, m_PlanePoint, m_PlaneNormal, crossing);
        if (!met)
            return false;
        m_SecondTarget = -1;
        SetOrigin(crossing);
        m_Flags |= kSecondOriginOnly;
        return true;
    }
    // The three axis indices add up to 3: targets 2 and 0 leave 1.
    const int remaining = 3 - m_FirstTarget - target;
    if (firstAxis && kind == eKind::Plane)
    {
        tVector3d x;
        // A plane that the axis runs along has no crossing; the foot of the plane's point on the
        // axis then serves as origin.
        if (!IntersectLinePlane(m_AxisPoint, m_AxisDirection, point, direction, x))
            x = ProjectOntoLine(point, m_AxisPoint, m_AxisDirection);
        m_PlanePoint = x;
        // Stores the turned axis, not the given normal. It is perpendicular to the first axis, so
        // the stored plane contains that axis.
        m_PlaneNormal = TurnAboutPrimaryAxis(direction, target);
        SetOrigin(x);
        m_SecondTarget = target;
        m_Flags |= kSecondPlaneKind;
        return true;
    }
    if (firstAxis)
    {
        tVector3d c;
        if (!ClosestPointOnLine(m_AxisPoint, m_AxisDirection, point, direction, c))
            return false;
        // The stored plane passes through the origin on the first axis and is spanned by both axis
        // directions. Its normal is the remaining frame axis, which is why it is read only after
        // the turn.
        m_PlanePoint = c;
        SetOrigin(c);
        TurnAboutPrimaryAxis(direction, target);
        m_SecondTarget = remaining;
        m_PlaneNormal = Axis(remaining);
        m_Flags |= kSecondPlaneKind;
        return true;
    }
    if (kind == eKind::Plane)
    {
        tVector3d linePoint, lineDir;
        if (!IntersectPlanes(m_PlaneNormal, m_PlanePoint, direction, point, linePoint, lineDir))
            return false;
        // The line point from IntersectPlanes is arbitrary, so the origin is slid to the place on
        // the line nearest to the first plane's point.
        m_AxisPoint = ProjectOntoLine(m_PlanePoint, linePoint, lineDir);
        SetOrigin(m_AxisPoint);
        TurnAboutPrimaryAxis(direction, target);
        m_SecondTarget = remaining;
        m_AxisDirection = Axis(remaining);
        m_Flags |= kSecondLineKind;
        return true;
    }
    // An axis after a plane, mapped to another axis: the origin line is the axis moved into the
    // plane.
    tVector3d hit;
    const bool meets = IntersectLinePlane(point, direction, m_PlanePoint, m_PlaneNormal, hit);
    // The turned direction is perpendicular to the plane's normal and so lies in the plane. The
    // crossing above is taken with the direction as given.
    m_AxisDirection = TurnAboutPrimaryAxis(direction, target);
    if (meets)
        m_AxisPoint = hit;
    else
    {
        const tVector3d foot = ProjectOntoPlane(point, m_PlanePoint, m_PlaneNormal);
        // For the plane z = 0 through (0,0,0) and an axis through (4,1,3) along X, the foot is
        // (4,1,0) and the origin becomes (0,1,0).
        m_AxisPoint = ProjectOntoLine(m_PlanePoint, foot, m_AxisDirection);
    }
    SetOrigin(m_AxisPoint);
    m_SecondTarget = target;
    m_Flags |= kSecondLineKind;
    return true;
}

bool cReferenceAlignment::AcceptsThird(eKind kind, const tVector3d& direction, int target) const
{
    // With a point first, or a second reference that fixed only the origin, another point has
    // nothing left to decide.
    if (kind == eKind::Point)
        return !(m_Flags & (kFirstPoint | kSecondOriginOnly));
    // With all axes settled the target no longer matters; the test only asks whether the reference
    // can place the origin along the stored line.
    if (IsOrientationComplete())
        return kind == eKind::Plane ? IsParallel(direction, m_AxisDirection) || IsDistinct(direction, m_PlaneNormal)
                                    : IsDistinct(direction, m_AxisDirection) || IsParallel(direction, m_PlaneNormal);
    if (target == m_FirstTarget)
        return false;
    // Picks the direction that m_FirstTarget already follows; the third reference must leave it,
    // or it could not define a turn about it.
    const tVector3d& primary = (m_Flags & (kFirstPlane | kSecondPlaneKind)) ? m_PlaneNormal : m_AxisDirection;
    return IsDistinct(direction, primary);
}

bool cReferenceAlignment::ApplyThird(eKind kind, const tVector3d& point, const tVector3d& direction, int target)
{
    // A point does not get here: AcceptsThird admits one only after two directional references
    // with different targets, and these complete the orientation.
    if (!IsOrientationComplete())
    {
        // Only the orientation was open: the origin stays.
        TurnAboutPrimaryAxis(direction, target);
        return true;
    }
    if (kind == eKind::Point)
    {
        SetOrigin(ProjectOntoLine(ProjectOntoPlane(point, m_PlanePoint, m_PlaneNormal), m_AxisPoint, m_AxisDirection));
        return true;
    }
    if (kind == eKind::Plane)
    {
        tVector3d x;
        if (!IntersectLinePlane(m_AxisPoint, m_AxisDirection, point, direction, x))
            x = ProjectOntoLine(point, m_AxisPoint, m_AxisDirection);
        // Keeps the origin in the first plane, which takes precedence over the third reference.
        if (m_Flags & kFirstPlane)
            x = ProjectOntoPlane(x, m_PlanePoint, m_PlaneNormal);
        SetOrigin(x);
        return true;
    }
    tVector3d origin;
    // With z = 0 as first plane, the X axis as stored line and a third axis through (5,2,9) along
    // -Z, the crossing is (5,2,0) and the origin (5,0,0).
    if ((m_Flags & kFirstPlane) && IntersectLinePlane(point, direction, m_PlanePoint, m_PlaneNormal, origin))
    {
        SetOrigin(ProjectOntoLine(origin, m_AxisPoint, m_AxisDirection));
        return true;
    }
    // Otherwise the origin goes to the point of the stored line closest to the new axis; without
    // one the frame is left alone.
    if (!ClosestPointOnLine(m_AxisPoint, m_AxisDirection, point, direction, origin))
        return false;
    SetOrigin(origin);
    return true;
}
