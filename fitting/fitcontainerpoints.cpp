#include "fitting/fitcontainerpoints.h"

#include <cfloat>
#include <cmath>

void AddFitPoint(cFitContainer& container, double x, double y, double z) { container.AddPoint(x, y, z, 1.0, 0.0, 0.0); }

void AddFitPoint(cFitContainer& container, const tVector3d& position)
{
    AddFitPoint(container, position.x, position.y, position.z);
}

void AddFitPoint(cFitContainer& container, const tVector3f& position, const tVector3f& normal)
{
    container.AddPoint(position.x, position.y, position.z, normal.x, normal.y, normal.z);
}

double GetMeanPlaneDistance(const cFitContainer& container, const tVector3d& n, double d)
{
    double sum = 0.0;
    uint64_t count = 0;
    for (const tFitPoint& p : container.GetPoints())
        if (p.active)
        {
            sum += std::fabs(n.Dot(p.position) + d);
            ++count;
        }
    return count ? sum / static_cast<double>(count) : FLT_MAX;
}
