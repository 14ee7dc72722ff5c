/*
 * Forwards points in several forms to the container's one six-number append, and measures how well
 * a plane fits the points held.
 */
#include "fitting/fitcontainerpoints.h"

#include <cfloat>
#include <cmath>

#include "fitting/residualstatistics.h"

void AddFitPoint(cFitContainer& container, double x, double y, double z) { container.AddPoint(x, y, z, 1.0, 0.0, 0.0); }

void AddFitPoint(cFitContainer& container, const tVector3d& position)
{
    AddFitPoint(container, position.x, position.y, position.z);
}

void AddFitPoint(cFitContainer& container, const tVector3f& position, const tVector3f& normal)
{
    container.AddPoint(position.x, position.y, position.z, normal.x, normal.y, normal.z);
}

// The lambda gives a signed value; it is a true distance only when n has unit length.
double GetMeanPlaneDistance(const cFitContainer& container, const tVector3d& n, double d)
{
    return MeanAbsResidual(container.GetPoints(), [&](const tVector3d& p) { return n.Dot(p) + d; });
}
