/*
 * Expands knots given as distinct values with multiplicities into full vectors, and copies control
 * grids between records with a factor on the way. Storing uses factor 1, so one kept surface can
 * be copied out again at differing factors. The factor reaches the control points only; knots are
 * parameters and stay as they are.
 */
#include "pagegeometry/fitsurface/storedbsplinesurface.h"

#include <algorithm>

namespace
{

// to takes from's shape and every point of from times factor; false when from has no points or
// the memory cannot be had.
bool CopyScaledGrid(const cPointImage& from, cPointImage& to, double factor)
{
    // The source is tested first, so to keeps its old shape when there is nothing to copy.
    if (!from.HasData() || !to.Allocate(from.GetWidth(), from.GetHeight(), 0))
        return false;
    for (unsigned j = 0; j < from.GetHeight(); ++j)
        for (unsigned i = 0; i < from.GetWidth(); ++i)
        {
            const double* p = from.GetPixel(i, j);
            double* q = to.GetPixel(i, j);
            for (int k = 0; k < 3; ++k)
                q[k] = p[k] * factor;
        }
    return true;
}

} // namespace

void ExpandKnotVector(const std::vector<double>& values, const std::vector<int>& multiplicities,
                      std::vector<double>& out)
{
    // Clearing comes before the reading, so out must not be the same vector as values.
    out.clear();
    // The shorter list ends the loop. Values 0, 0.5, 1 with multiplicities 4, 1, 4 give 0 0 0 0
    // 0.5 1 1 1 1. A negative multiplicity is raised to 0 before the cast, which would otherwise
    // make it a huge count.
    for (std::size_t i = 0; i < values.size() && i < multiplicities.size(); ++i)
        out.insert(out.end(), static_cast<std::size_t>(std::max(0, multiplicities[i])), values[i]);
}

void FillBSplineRecord(cImageMem& record, const cPointImage& grid, const std::vector<double>& uKnotValues,
                       const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                       const std::vector<int>& vMultiplicities, double factor)
{
    record.Clear();
    ExpandKnotVector(uKnotValues, uMultiplicities, record.m_knotsU);
    ExpandKnotVector(vKnotValues, vMultiplicities, record.m_knotsV);
    CopyScaledGrid(grid, record.GetGrid(), factor);
}

void cStoredBSplineSurface::Store(const cPointImage& grid, const std::vector<double>& uKnotValues,
                                  const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                                  const std::vector<int>& vMultiplicities)
{
    FillBSplineRecord(m_Record, grid, uKnotValues, vKnotValues, uMultiplicities, vMultiplicities, 1.0);
}

void cStoredBSplineSurface::CopyTo(cImageMem& target, double factor) const
{
    if (IsEmpty())
        return;
    target.Clear();
    // The knots follow only after the grid has been copied, so a grid that cannot be allocated
    // brings no knots that would pass for a surface.
    if (!CopyScaledGrid(m_Record.GetGrid(), target.GetGrid(), factor))
        return;
    target.m_knotsU = m_Record.m_knotsU;
    target.m_knotsV = m_Record.m_knotsV;
}
