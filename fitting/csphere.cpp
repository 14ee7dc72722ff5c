/*
 * Answers closest-point queries on a stored sphere, refits it by lending the caller's points to a
 * cSphereFit, and hands out its interfaces by identifier.
 */
#include "fitting/csphere.h"

#include <cmath>

#include "fitting/cspherefit.h"

double cSphere::GetClosestPoint(const float p[3], double out[3]) const
{
    const tVector3d& c = m_Sphere.centre;
    tVector3d d(double(p[0]) - c.x, double(p[1]) - c.y, double(p[2]) - c.z);
    const double length = d.Length();
    const tVector3d direction = length > 0 ? d * (1.0 / length) : tVector3d(1.0, 0.0, 0.0);
    out[0] = c.x + direction.x * m_Sphere.radius;
    out[1] = c.y + direction.y * m_Sphere.radius;
    out[2] = c.z + direction.z * m_Sphere.radius;
    return length - m_Sphere.radius;
}

bool cSphere::Fit(std::deque<tFitPoint>& points, double* rms)
{
    cSphereFit fit;
    fit.BorrowPoints(points);
    tVector3d centre;
    double radius = 0;
    const bool fitted = fit.Fit(centre, radius, true, cSphereFit::ModeLeastSquares);
    if (fitted)
        m_Sphere.Set(centre, radius);
    // Measured while the fit still holds the points, so it must come before ReturnPoints; after a
    // failed fit it describes the sphere stored before. There is no early return, as the caller's
    // deque must be given back on either outcome.
    if (rms)
        *rms = fit.GetRMS(m_Sphere.centre, m_Sphere.radius);
    fit.ReturnPoints();
    return fitted;
}

void* cSphere::QueryInterface0(const GUID& identifier)
{
    if (identifier == ClassId)
        return this;
    if (identifier == IBase::ClassId)
        return static_cast<IBase*>(this);
    return nullptr;
}

const void* cSphere::QueryInterface1(const GUID& identifier) const
{
    return const_cast<cSphere*>(this)->QueryInterface0(identifier);
}
