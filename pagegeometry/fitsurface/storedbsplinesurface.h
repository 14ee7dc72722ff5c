#pragma once
// A B-spline surface kept as a record (control grid with full knot vectors) from the form the
// surface approximation hands out: a control grid with distinct knot values and their
// multiplicities. What a surfacer keeps of the fitted surface, and the record it sends on.

#include <vector>

#include "appkernel/core/grid/cpointimage.h"
#include "subd/cage/cimagemem.h"

// out becomes each value repeated by its multiplicity, in order (a value without a positive
// multiplicity gives nothing).
void ExpandKnotVector(const std::vector<double>& values, const std::vector<int>& multiplicities,
                      std::vector<double>& out);

// record is cleared, then takes the grid's points times factor (column i, row j as in the grid)
// and both expanded knot vectors.
void FillBSplineRecord(cImageMem& record, const cPointImage& grid, const std::vector<double>& uKnotValues,
                       const std::vector<double>& vKnotValues, const std::vector<int>& uMultiplicities,
                       const std::vector<int>& vMultiplicities, double factor);

class cStoredBSplineSurface
{
public:
    void Store(const cPointImage& grid, const std::vector<double>& uKnotValues, const std::vector<double>& vKnotValues,
               const std::vector<int>& uMultiplicities, const std::vector<int>& vMultiplicities);
    // target takes the kept surface with every control point times factor; unchanged when
    // nothing was kept (no U knots).
    void CopyTo(cImageMem& target, double factor) const;
    void Clear() { m_Record.Free(); }
    bool IsEmpty() const { return m_Record.m_knotsU.empty(); }
    const cImageMem& GetRecord() const { return m_Record; }

private:
    cImageMem m_Record;
};
