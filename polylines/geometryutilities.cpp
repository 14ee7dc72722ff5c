/*
 * Geometric helpers for frames, lines, circles, segments, planes and angles, working only on their
 * arguments. Degenerate input is mostly caught by fixed absolute thresholds, often on squared
 * lengths, so model scale matters. Directions and normals are not normalised here, and the
 * projections onto a line or plane need unit vectors. Frame elements are stored row by row, with
 * the translation in e[3], e[7] and e[11].
 */
#include "polylines/geometryutilities.h"

#include <cfloat>
#include <cmath>

void BuildLocalFrame(tMatrix34d& frame, const tVector3d& origin, const tVector3d& z, const tVector3d& yHint)
{
    tVector3d t = yHint;
    // For unit vectors this means a sine of at most 0.01, about 0.57 degrees between hint and z.
    // The axis on which z has its smallest component then replaces the hint, as it cannot be
    // parallel to z.
    if (CrossProduct(yHint, z).LengthSquared() <= 0.0001)
    {
        t = tVector3d();
        switch (z.MinAbsComponentIndex())
        {
        case 0:
            t.x = 1.0;
            break;
        case 1:
            t.y = 1.0;
            break;
        default:
            t.z = 1.0;
            break;
        }
    }
    // This order gives a right-handed frame, x cross y = z. z is stored as passed, so it must have
    // unit length.
    tVector3d x = CrossProduct(t, z);
    tVector3d y = CrossProduct(z, x);
    x.Normalize();
    y.Normalize();
    frame.SetAxis(0, x);
    frame.SetAxis(1, y);
    frame.SetAxis(2, z);
    frame.SetTranslation(origin);
    // Axes that span no volume are replaced by the rotation of a default matrix.
    if (frame.Determinant() <= DBL_EPSILON)
    {
        const tMatrix34d identity;
        identity.CopyRotation(frame);
    }
}

double ProjectPointToLine(const tVector3d& p, const tVector3d& origin, const tVector3d& direction, tVector3d& foot)
{
    const double s = p.Subtract(origin).Dot(direction);
    foot = origin.Add(direction.Scale(s));
    return foot.Subtract(p).Length();
}

bool ClosestPointsOfTwoLines(const tVector3d& p1, const tVector3d& d1, const tVector3d& p2, const tVector3d& d2,
                             tVector3d& q1, tVector3d& q2, double tolerance)
{
    const double a = d1.Dot(d1), b = d1.Dot(d2), c = d2.Dot(d2);
    // This is the squared length of d1 x d2, near 0 for parallel lines; q1 and q2 then stay unset.
    const double det = a * c - b * b;
    if (std::fabs(det) <= tolerance)
        return false;
    const tVector3d w = p2.Subtract(p1);
    const double e = w.Dot(d1), f = w.Dot(d2);
    // Solves s a - t b = e and s b - t c = f. With p1 = 0, d1 = x, p2 = (3, 4, 5), d2 = y: s = 3,
    // t = -4, so the points are (3, 0, 0) and (3, 0, 5).
    const double s = (e * c - f * b) / det;
    const double t = (e * b - f * a) / det;
    q1 = p1.Add(d1.Scale(s));
    q2 = p2.Add(d2.Scale(t));
    return true;
}

// The line through a and b is unbounded, so hits may lie outside the two points. z is ignored on
// input and taken from the centre on output.
int IntersectLineCircle2D(const tVector3d& a, const tVector3d& b, const tVector3d& centre, double radius,
                          tVector3d& first, tVector3d& second)
{
    first = tVector3d();
    second = tVector3d();
    if (radius < FLT_EPSILON)
        return 0;
    const double ax = a.x - centre.x, ay = a.y - centre.y;
    const double bx = b.x - centre.x, by = b.y - centre.y;
    const double dx = bx - ax, dy = by - ay;
    const double l = dx * dx + dy * dy;
    if (std::fabs(l) <= DBL_EPSILON)
        return 0;
    const double d = ax * by - bx * ay;
    // Positive when the line passes nearer than the radius. Radius 5 about 0 and the line (0,
    // 3)-(1, 3) give d = -3 and disc = 16, hence (4, 3) and (-4, 3).
    const double disc = radius * radius * l - d * d;
    if (std::fabs(disc) <= DBL_EPSILON)
    {
        first = tVector3d(d * dy / l + centre.x, -d * dx / l + centre.y, centre.z);
        second = first;
        return 1;
    }
    if (disc < 0.0)
        return 0;
    const double s = std::sqrt(disc);
    // Makes first the hit with the larger y, whichever way a and b run, unless the line is
    // horizontal.
    const double sgn = dy < 0.0 ? -1.0 : 1.0;
    first = tVector3d((d * dy + sgn * dx * s) / l + centre.x, (-d * dx + std::fabs(dy) * s) / l + centre.y, centre.z);
    second = tVector3d((d * dy - sgn * dx * s) / l + centre.x, (-d * dx - std::fabs(dy) * s) / l + centre.y, centre.z);
    return 2;
}

// The answer is the unclamped parameter, while closest is clamped: a = 0, b = (2, 0, 0), p = (5,
// 4, 0) give 2.5, closest b and distance 5. A segment no longer than about 0.001 counts as the
// point a.
double ClosestPointOnSegment3d(const tVector3d& p, const tVector3d& a, const tVector3d& b, tVector3d& closest,
                               double& distance)
{
    const tVector3d ab = b.Subtract(a);
    const double l = ab.LengthSquared();
    const double t = l > static_cast<double>(1e-6f) ? ab.Dot(p.Subtract(a)) / l : 0.0;
    if (t <= 0.0)
        closest = a;
    else if (t > 1.0)
        closest = b;
    else
        closest = a.Add(ab.Scale(t));
    distance = p.Subtract(closest).Length();
    return t;
}

double ProjectPointToPlane(const tVector3d& p, const tVector3d& normal, double d, tVector3d& foot)
{
    const double s = normal.Dot(p) + d;
    foot = p.Subtract(normal.Scale(s));
    return s;
}

// Sine and cosine carry the same factor |a||b|, so a and b need no unit length. From x to y about
// -z gives -pi/2; opposite vectors give +pi.
double SignedAngleAboutAxis(const tVector3d& a, const tVector3d& b, const tVector3d& axis)
{
    const tVector3d c = CrossProduct(a, b);
    const double sine = c.Length();
    return std::atan2(c.Dot(axis) >= 0.0 ? sine : -sine, a.Dot(b));
}

double DistancePointToSegment(const tVector3d& p, const tVector3f& a, const tVector3f& b)
{
    const tVector3d da(a), db(b);
    const tVector3d ab = db.Subtract(da);
    const double l = ab.LengthSquared();
    if (l > 1e-9)
    {
        const double t = ab.Dot(p.Subtract(da)) / l;
        if (t > 0.0 && t <= 1.0)
            return p.Subtract(da.Add(ab.Scale(t))).Length();
        if (t > 1.0)
            return p.Subtract(db).Length();
    }
    // Reached for t <= 0 and for a segment too short to divide by.
    return p.Subtract(da).Length();
}

// a must not be 0, as it divides. For 1, -3, 2 the roots are x1 = 2 and x2 = 1; x1 is the larger
// only when a > 0.
bool SolveQuadratic(double a, double b, double c, double& x1, double& x2)
{
    const double bb = b * b, ac4 = 4.0 * a * c;
    double disc = bb - ac4;
    if (disc < 0.0)
    {
        // Rounding of b^2 - 4ac is relative to the size of its terms.
        if (-disc > 8.0 * DBL_EPSILON * (bb + std::fabs(ac4)))
            return false;
        disc = 0.0;
    }
    const double root = std::sqrt(disc);
    x1 = (root - b) / (2.0 * a);
    x2 = (-b - root) / (2.0 * a);
    return true;
}

void PreRotateAboutY(tMatrix34d& frame, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The fourth column turns too, so the origin swings about the y axis: a quarter turn takes (1,
    // 0, 0) to (0, 0, -1).
    for (int k = 0; k < 4; ++k)
    {
        const double r0 = frame.e[k], r2 = frame.e[8 + k];
        frame.e[k] = c * r0 + s * r2;
        frame.e[8 + k] = c * r2 - s * r0;
    }
}

void WorldToLocalPoint(const tMatrix34d& frame, tVector3f& p) { frame.InverseTransformPoint(p, p); }

// Multiplies by the transposed rotation, which is the inverse only for a rigid frame; the
// translation plays no part.
void WorldToLocalDirection(const tMatrix34d& frame, tVector3f& v)
{
    const double x = v.x, y = v.y, z = v.z;
    v.Set(frame.e[0] * x + frame.e[4] * y + frame.e[8] * z, frame.e[1] * x + frame.e[5] * y + frame.e[9] * z,
          frame.e[2] * x + frame.e[6] * y + frame.e[10] * z);
}

void SetWorldToLocalAt(tMatrix34d& frame, const tVector3d& p, const tVector3d& zDirection, const tVector3d& xDirection)
{
    frame.SetAxesFromTwo(zDirection, 2, xDirection, 0);
    double t[3];
    for (int r = 0; r < 3; ++r)
        t[r] = frame.e[r * 4] * p.x + frame.e[r * 4 + 1] * p.y + frame.e[r * 4 + 2] * p.z + frame.e[r * 4 + 3];
    // The first component decides for all three: if it is NaN or FLT_MAX, they are stored without
    // the sign change.
    const bool undefined = std::isnan(t[0]) || std::fabs(t[0] - FLT_MAX) < FLT_EPSILON;
    for (int r = 0; r < 3; ++r)
        frame.e[r * 4 + 3] = undefined ? t[r] : -t[r];
}
