#pragma once
// The B-spline basis of one parametric direction: a non-decreasing knot vector U[0..K-1] and an
// order k (degree + 1), giving n = K - k basis functions N_0 .. N_(n-1), N_i non-zero only on
// [U[i], U[i+k]). On a clamped vector N_0(U[0]) and N_(n-1)(U[K-1]) are 1 exactly, so the
// basis is a partition of unity on the closed domain. Evaluation changes nothing in the object and
// may run on several threads at once.

#include <vector>

namespace approximatesurface
{
class BSplineBasis
{
public:
    // Empty knots with room for capacity values, order 1.
    explicit BSplineBasis(int capacity = 0);
    // Knots from distinct values and their multiplicities (SetKnots).
    BSplineBasis(const std::vector<double>& values, const std::vector<int>& multiplicities, int order);
    // The full knot vector as given.
    BSplineBasis(const std::vector<double>& knots, int order);
    virtual ~BSplineBasis() = default;
    BSplineBasis(const BSplineBasis&) = default;
    BSplineBasis& operator=(const BSplineBasis&) = default;

    // N_i(t).
    virtual double BasisFunction(int i, double t) const;
    // The d-th derivative of N_i at t (d = 0 is N_i itself, end cases included). Every derivative
    // is 0 at t = U[K-1].
    virtual double BasisDerivative(int i, int d, double t) const;
    // Appends value j multiplicities[j] times (none for a multiplicity of 0 or less), then sets
    // the order. The owner calls it on an empty basis.
    virtual void SetKnots(const std::vector<double>& values, const std::vector<int>& multiplicities, int order);
    // Replaces knots and order when the new vector has the current knot count; otherwise nothing
    // changes.
    virtual void ReplaceKnots(const std::vector<double>& knots, int order);
    // The span s with U[s] <= t < U[s+1]; n - 1 at t = U[n]. t is clamped to [U[k-1], U[n]].
    virtual int FindSpan(double t) const;

    // The integral over the whole line of N_i^(a) N_j^(b), by the Gauss-Legendre rule the degree
    // of the integrand asks for, span by span.
    double IntegrateProduct(int i, int j, int a, int b) const;

    // out[r] = BasisFunction(span - k + 1 + r, t) for r < k, equal to the bit, from one table shared
    // by the k functions instead of one per function (one at a time for a span outside
    // [k - 1, n - 1]).
    void BasisFunctionsOfSpan(int span, double t, double* out) const;
    // BasisFunctionsOfSpan at t[0] in span[0] into out0 and at t[1] in span[1] into out1, equal to
    // the bit to the two calls: for cubic order the two are computed together.
    void BasisFunctionsOfSpanPair(const int span[2], const double t[2], double* out0, double* out1) const;

    // The k non-zero functions N_(span-k+1) .. N_span at t and their derivatives up to
    // derivatives: out[d * k + r] is the d-th derivative of N_(span-k+1+r). out holds
    // (derivatives + 1) * k values. span must come from FindSpan(t). The fast path of evaluators;
    // it agrees with BasisDerivative to rounding inside the domain.
    void EvaluateNonZero(int span, double t, int derivatives, double* out) const;
    // EvaluateNonZero at t[0] in span[0] into out0 and at t[1] in span[1] into out1, equal to the
    // bit to the two calls: for cubic order the two are computed together, operation by operation.
    void EvaluateNonZeroPair(const int span[2], const double t[2], int derivatives, double* out0, double* out1) const;

    const std::vector<double>& GetKnots() const { return m_Knots; }
    int GetOrder() const { return m_Order; }
    int GetKnotCount() const { return static_cast<int>(m_Knots.size()); }
    int GetFunctionCount() const { return GetKnotCount() - m_Order; }

private:
    // BasisFunction's end cases and zeros outside the support for out[r], function first + r.
    void SpanEnds(int first, double t, double* out) const;

    std::vector<double> m_Knots;
    int m_Order = 1;
};
} // namespace approximatesurface
