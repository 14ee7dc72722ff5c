#pragma once

#include <cstdint>

#include "appkernel/core/math/cdensematrix.h"
#include "appkernel/core/math/cdensevector.h"

// The system A x = b in n variables, filled as least-squares normal equations: every observation
// row x with right-hand value w adds x x^T to A and w x to b, so A stays symmetric.
class cLinearSystem
{
public:
    explicit cLinearSystem(uint32_t n = 0) : A(static_cast<int>(n)), b(n) {}

    uint32_t GetSize() const { return A.GetSize(); }
    // A has data and b holds at least one element.
    bool IsValid() const { return A.IsValid() && b.IsValid(); }
    void SetRightHandSide(const cDenseVector& rhs)
    {
        if (&rhs != &b)
            b = rhs;
    }

    // A += x x^T and b += w x for the observation row x of n doubles.
    void AddRow(const double* x, double w);

    // Writes the n solution values to x: a copy of A is equilibrated column by column (each column
    // divided by its largest magnitude; fails when that is at most DBL_EPSILON), LU-decomposed at the
    // tolerance and solved for b; the column scale is then undone. A and b are left unchanged;
    // x is written only on success. Fails for n = 0 and when b does not have n values.
    bool Solve(double* x, double tolerance) const;

    cDenseMatrix A;
    cDenseVector b;
};

// The name the fitters know the normal-equation system by.
using stNormalEquations = cLinearSystem;
