#pragma once
// Solves A x = b for several right-hand sides with one factorisation, as cLinearSystem::Solve
// solves each: column equilibration, LU decomposition with row-scaled partial pivoting at the
// tolerance, back substitution, the column scale undone. The elimination visits only the band of
// A that holds its non-zero entries and the fill its row exchanges cause, so a banded matrix
// costs n b^2 instead of n^3 and gives the same solutions: the entries it skips are zeros that
// would have been subtracted.

#include <cstdint>

#include "appkernel/core/math/cdensematrix.h"

namespace approximatesurface
{
// rightHandSides[k] and solutions[k] (k < count) hold n values each; the solutions are written
// only when the whole solve succeeds. False for an empty matrix, a column or row that is zero to
// the tolerance, or a pivot that is not above it.
bool SolveBandedSystem(const cDenseMatrix& A, const double* const* rightHandSides, double* const* solutions,
                       unsigned count, double tolerance);
} // namespace approximatesurface
