/*
 * Holds the points that the fits work on, either its own or a borrowed deque, and all access goes
 * through m_points, so the methods need not know which. Active flags select the points of a fit,
 * while the centroid of all points is cached behind a stale flag. Some measures here use all
 * points and others the active ones, so check which before combining them.
 */
#include "fitting/cfitcontainer.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/math/cdensematrix.h"

cFitContainer::cFitContainer() : m_points(&m_ownPoints) {}

// The points are copied, and the flags and values they arrive with are discarded.
cFitContainer::cFitContainer(const std::deque<tFitPoint>& points) : m_points(&m_ownPoints), m_ownPoints(points)
{
    for (tFitPoint& p : m_ownPoints)
    {
        p.active = true;
        p.value = 0.0;
    }
    m_activeCount = m_ownPoints.size();
}

cFitContainer::~cFitContainer() = default;

void cFitContainer::Reset()
{
    m_points = &m_ownPoints;
    // Swapping with an empty deque gives up the storage as well as the elements. A borrowed deque
    // is merely let go, with its points untouched.
    std::deque<tFitPoint>().swap(m_ownPoints);
    m_activeCount = 0;
    m_centroid = Zero3d;
    m_centroidStale = true;
}

void cFitContainer::AddPoint(double x, double y, double z, double nx, double ny, double nz)
{
    // While a deque is borrowed, the new point is appended to the caller's deque.
    m_points->push_back(tFitPoint{{x, y, z}, {nx, ny, nz}, true, FLT_MAX});
    ++m_activeCount;
    m_centroidStale = true;
}

void cFitContainer::AddPoint(const tVertex<float>& vertex)
{
    AddPoint(vertex.x, vertex.y, vertex.z, vertex.nx, vertex.ny, vertex.nz);
}

void cFitContainer::AddPoint(const tFitPoint& point)
{
    AddPoint(point.position.x, point.position.y, point.position.z, point.normal.x, point.normal.y, point.normal.z);
}

// The deque is not copied: it must outlive its use here, and its active flags and values are
// overwritten at once.
void cFitContainer::BorrowPoints(std::deque<tFitPoint>& points)
{
    m_points = &points;
    m_centroidStale = true;
    ActivateAllPoints();
}

void cFitContainer::ReturnPoints()
{
    m_points = &m_ownPoints;
    m_centroidStale = true;
    ActivateAllPoints();
}

void cFitContainer::ActivateAllPoints()
{
    m_activeCount = m_points->size();
    for (tFitPoint& p : *m_points)
    {
        p.active = true;
        p.value = 0.0;
    }
}

// Counts the flags themselves, so it stays right where flags were changed without updating
// m_activeCount.
uint64_t cFitContainer::CountActive() const
{
    uint64_t count = 0;
    for (const tFitPoint& p : *m_points)
        count += p.active ? 1 : 0;
    return count;
}

tVector3d cFitContainer::GetCentroid()
{
    // The cache covers all points, active or not. Code that moves points directly does not mark it
    // stale.
    if (!m_centroidStale)
        return m_centroid;
    tVector3d sum;
    for (const tFitPoint& p : *m_points)
        sum += p.position;
    if (!m_points->empty())
        sum *= 1.0 / static_cast<double>(m_points->size());
    m_centroid = sum;
    m_centroidStale = false;
    return m_centroid;
}

// Recomputed on each call, since flags can change without any notice to the container.
tVector3d cFitContainer::GetActiveCentroid() const
{
    tVector3d sum;
    uint64_t count = 0;
    for (const tFitPoint& p : *m_points)
        if (p.active)
        {
            sum += p.position;
            ++count;
        }
    if (count)
        sum *= 1.0 / static_cast<double>(count);
    return sum;
}

tVector3d cFitContainer::GetMeanNormal() const
{
    tVector3d sum;
    for (const tFitPoint& p : *m_points)
        sum += p.normal;
    if (!m_points->empty())
        sum.Normalize();
    return sum;
}

void cFitContainer::ShiftByCentroid(bool toOrigin)
{
    // The shift leaves the cached centroid as it was, which lets a second call with false undo the
    // first. With centroid x = 10, a point at 12 goes to 2 and back to 12; a centroid recomputed
    // in between would be 0 and move nothing.
    const tVector3d c = GetCentroid();
    const tVector3d shift = toOrigin ? -c : c;
    for (tFitPoint& p : *m_points)
        p.position += shift;
}

void cFitContainer::GetPrincipalAxes(tVector3d& centroid, tVector3d& axisA, tVector3d& axisB)
{
    centroid = Zero3d;
    // Without points the centroid is zero and both axes keep the caller's values.
    if (m_points->empty())
        return;
    axisA = Zero3d;
    axisB = Zero3d;
    const tVector3d c = GetCentroid();
    cDenseMatrix S(3);
    for (const tFitPoint& p : *m_points)
    {
        // The sign of the difference cancels in the products, and leaving out the division by the
        // count scales the eigenvalues but not the directions.
        const double d[3] = {c.x - p.position.x, c.y - p.position.y, c.z - p.position.z};
        for (uint32_t i = 0; i < 3; ++i)
            for (uint32_t j = 0; j < 3; ++j)
                S(i, j) += d[i] * d[j];
    }
    cDenseMatrix E(3);
    cDenseVector values(3);
    // The Jacobi method is the fallback when the first decomposition reports failure.
    if (!cDenseMatrix::EigenDecompose(S, E, values, true))
        cDenseMatrix::EigenDecomposeJacobi(S, E, values, true);
    axisA.Set(E(0, 2), E(1, 2), E(2, 2));
    axisB.Set(E(0, 1), E(1, 1), E(2, 1));
    axisA.Normalize();
    axisB.Normalize();
    centroid = c;
}

void cFitContainer::GetPlaneDistanceRange(const tVector3d& n, double d, double& minimum, double& maximum) const
{
    minimum = FLT_MAX;
    maximum = -FLT_MAX;
    for (const tFitPoint& p : *m_points)
    {
        // A signed distance when n has unit length. Both bounds are tested separately, so a single
        // point at 3 sets both to 3.
        const double distance = n.Dot(p.position) + d;
        if (distance < minimum)
            minimum = distance;
        if (distance > maximum)
            maximum = distance;
    }
}

bool cFitContainer::IsExactFit(double meanAbsoluteResidual) const
{
    const tVector3d c = GetActiveCentroid();
    double sum = 0.0;
    uint64_t count = 0;
    for (const tFitPoint& p : *m_points)
        if (p.active)
        {
            sum += (p.position - c).LengthSquared();
            ++count;
        }
    if (count == 0)
        return false;
    const double spread = std::sqrt(sum / static_cast<double>(count));
    // The limit scales with the RMS distance from the active centroid: a spread of 100 allows
    // 1e-10. Equality counts, so coincident points with zero residual are exact.
    return meanAbsoluteResidual <= 1e-12 * spread;
}
