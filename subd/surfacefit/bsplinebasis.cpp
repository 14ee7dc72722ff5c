#include "subd/surfacefit/bsplinebasis.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace approximatesurface
{
namespace
{
// Scratch of n zeroed doubles, on the stack for the orders the fits use; each evaluation takes one
// and cuts it into its tables.
class cScratch
{
public:
    explicit cScratch(std::size_t n)
    {
        if (n > m_Local.size())
        {
            m_Heap.assign(n, 0.0);
            m_Data = m_Heap.data();
        }
        else
        {
            m_Data = m_Local.data();
            std::fill_n(m_Data, n, 0.0);
        }
    }
    double& operator[](std::size_t i) { return m_Data[i]; }

private:
    std::array<double, 64> m_Local;
    std::vector<double> m_Heap;
    double* m_Data;
};

// Calls body with the order as a constant for the cubic fits' order 4, so that their loops unroll,
// and as a plain int otherwise; the body's operations are the same either way.
template <typename Body>
void WithOrder(int k, Body&& body)
{
    if (k == 4)
        body(std::integral_constant<int, 4>{});
    else
        body(k);
}

// Two doubles that every operation below treats lane by lane, each lane rounded as the scalar
// operation would round it.
using tPair = double __attribute__((vector_size(16)));

template <typename Value>
Value Filled(double x)
{
    if constexpr (std::is_same_v<Value, double>)
        return x;
    else
        return Value{x, x};
}

// BasisFunction's triangles for the k functions from the first on, at one parameter (Value =
// double) or two (tPair); knot(o) gives U[first + o]. Where BasisFunction skips a term of a zero
// value, both sides are formed and the one it takes is picked, which leaves every value as it was.
// N[r] is the root of function r's triangle, whose left terms BasisFunction forms differently from
// the inner ones; B[g] holds the inner values of the current degree, the same in every function's
// triangle, for the 2k - 1 functions whose degree-0 values the k triangles start from. B holds
// 2k - 1 values; the end cases are SpanEnds'.
template <typename Value, typename Order, typename Knot>
void SpanRoots(Knot knot, Order order, Value t, Value* B, Value* N)
{
    const int k = order;
    const int width = 2 * k - 1;
    const Value zero = Filled<Value>(0.0), one = Filled<Value>(1.0);
    for (int g = 0; g < width; ++g)
        if constexpr (std::is_same_v<Value, double>)
            B[g] = knot(g) <= t && t < knot(g + 1) ? one : zero;
        else
            B[g] = ((knot(g) <= t) & (t < knot(g + 1))) ? one : zero;
    std::copy_n(B, k, N);
    for (int d = 1; d < k; ++d)
    {
        for (int r = 0; r < k; ++r)
        {
            const Value saved = N[r] == zero ? zero : ((t - knot(r)) * N[r]) / (knot(r + d) - knot(r));
            const Value next = B[r + 1];
            N[r] = next == zero ? saved : saved + (knot(r + d + 1) - t) * (next / (knot(r + d + 1) - knot(r + 1)));
        }
        // The last degree's inner values are not needed; B[0] belongs to no triangle's inner part.
        if (d + 1 == k)
            break;
        Value saved = B[1] == zero ? zero : (t - knot(1)) * (B[1] / (knot(d + 1) - knot(1)));
        for (int g = 1; g < width - d; ++g)
        {
            const Value next = B[g + 1];
            const Value temp = next / (knot(g + d + 1) - knot(g + 1));
            const Value sum = saved + (knot(g + d + 1) - t) * temp;
            const Value left = (t - knot(g + 1)) * temp;
            B[g] = next == zero ? saved : sum;
            saved = next == zero ? zero : left;
        }
    }
}

struct stGaussRule
{
    int count;
    std::array<double, 12> nodes;
    std::array<double, 12> weights;
};

// Gauss-Legendre rules on [-1, 1], nodes and weights cut to five decimals (the weights of a rule
// add up to a little less than 2): positive nodes ascending, then the same negated.
constexpr std::array<stGaussRule, 7> GaussRules = {{
    {1, {0.0}, {2.0}},
    {2, {0.57735, -0.57735}, {1.0, 1.0}},
    {4, {0.33998, 0.86113, -0.33998, -0.86113}, {0.65214, 0.34785, 0.65214, 0.34785}},
    {6,
     {0.23861, 0.6612, 0.93246, -0.23861, -0.6612, -0.93246},
     {0.46791, 0.36076, 0.17132, 0.46791, 0.36076, 0.17132}},
    {8,
     {0.18343, 0.52553, 0.79666, 0.96028, -0.18343, -0.52553, -0.79666, -0.96028},
     {0.36268, 0.3137, 0.22238, 0.10122, 0.36268, 0.3137, 0.22238, 0.10122}},
    {10,
     {0.14887, 0.43339, 0.6794, 0.86506, 0.9739, -0.14887, -0.43339, -0.6794, -0.86506, -0.9739},
     {0.29552, 0.26926, 0.21908, 0.14945, 0.06667, 0.29552, 0.26926, 0.21908, 0.14945, 0.06667}},
    {12,
     {0.12523, 0.36783, 0.58731, 0.7699, 0.90411, 0.98156, -0.12523, -0.36783, -0.58731, -0.7699, -0.90411, -0.98156},
     {0.24914, 0.23349, 0.20316, 0.16007, 0.10693, 0.04717, 0.24914, 0.23349, 0.20316, 0.16007, 0.10693, 0.04717}},
}};

const stGaussRule& RuleForDegree(int degree)
{
    if (degree < 0)
        return GaussRules[0];
    const int index = std::min(1 + degree / 4, 6);
    return GaussRules[index];
}
} // namespace

BSplineBasis::BSplineBasis(int capacity)
{
    if (capacity > 0)
        m_Knots.reserve(static_cast<std::size_t>(capacity));
}

BSplineBasis::BSplineBasis(const std::vector<double>& values, const std::vector<int>& multiplicities, int order)
{
    SetKnots(values, multiplicities, order);
}

BSplineBasis::BSplineBasis(const std::vector<double>& knots, int order) : m_Knots(knots), m_Order(order) {}

double BSplineBasis::BasisFunction(int i, double t) const
{
    const int K = GetKnotCount();
    const int k = m_Order;
    const double* U = m_Knots.data();
    if (i < 0 || k < 1 || i > K - k - 1)
        return 0.0;
    if (i == 0 && t == U[0])
        return 1.0;
    if (i == K - k - 1 && t == U[K - 1])
        return 1.0;
    if (t < U[i] || t >= U[i + k])
        return 0.0;
    cScratch N(static_cast<std::size_t>(k));
    for (int j = 0; j < k; ++j)
        N[j] = (U[i + j] <= t && t < U[i + j + 1]) ? 1.0 : 0.0;
    for (int r = 1; r < k; ++r)
    {
        double saved = N[0] == 0.0 ? 0.0 : ((t - U[i]) * N[0]) / (U[i + r] - U[i]);
        for (int j = 0; j < k - r; ++j)
        {
            const double left = U[i + j + 1];
            const double right = U[i + j + r + 1];
            if (N[j + 1] == 0.0)
            {
                N[j] = saved;
                saved = 0.0;
            }
            else
            {
                const double temp = N[j + 1] / (right - left);
                N[j] = saved + (right - t) * temp;
                saved = (t - left) * temp;
            }
        }
    }
    return N[0];
}

double BSplineBasis::BasisDerivative(int i, int d, double t) const
{
    if (d == 0)
        return BasisFunction(i, t);
    const int K = GetKnotCount();
    const int k = m_Order;
    const double* U = m_Knots.data();
    if (d >= k || d < 0 || i < 0 || i > K - k - 1)
        return 0.0;
    if (t < U[i] || t >= U[i + k])
        return 0.0;
    const std::size_t kk = static_cast<std::size_t>(k);
    cScratch scratch(kk * kk + static_cast<std::size_t>(d) + 1);
    double* N = &scratch[0]; // N[j * k + r]: degree-r function j
    for (int j = 0; j < k; ++j)
        N[j * kk] = (U[i + j] <= t && t < U[i + j + 1]) ? 1.0 : 0.0;
    for (int r = 1; r < k; ++r)
    {
        double saved = N[r - 1] == 0.0 ? 0.0 : ((t - U[i]) * N[r - 1]) / (U[i + r] - U[i]);
        for (int j = 0; j < k - r; ++j)
        {
            const double left = U[i + j + 1];
            const double right = U[i + j + r + 1];
            const double next = N[(j + 1) * kk + r - 1];
            if (next == 0.0)
            {
                N[j * kk + r] = saved;
                saved = 0.0;
            }
            else
            {
                const double temp = next / (right - left);
                N[j * kk + r] = saved + (right - t) * temp;
                saved = (t - left) * temp;
            }
        }
    }
    double* ND = N + kk * kk;
    for (int j = 0; j <= d; ++j)
        ND[j] = N[j * kk + (k - 1 - d)];
    for (int jj = 1; jj <= d; ++jj)
    {
        double saved = ND[0] == 0.0 ? 0.0 : ND[0] / (U[i + k - 1 - d + jj] - U[i]);
        for (int j = 0; j <= d - jj; ++j)
        {
            const double left = U[i + j + 1];
            const double right = U[i + j + k - d + jj];
            const double factor = static_cast<double>(k - 1 - d + jj);
            if (ND[j + 1] == 0.0)
            {
                ND[j] = factor * saved;
                saved = 0.0;
            }
            else
            {
                const double temp = ND[j + 1] / (right - left);
                ND[j] = factor * (saved - temp);
                saved = temp;
            }
        }
    }
    return ND[0];
}

void BSplineBasis::SetKnots(const std::vector<double>& values, const std::vector<int>& multiplicities, int order)
{
    const std::size_t count = std::min(values.size(), multiplicities.size());
    for (std::size_t j = 0; j < count; ++j)
        for (int m = 0; m < multiplicities[j]; ++m)
            m_Knots.push_back(values[j]);
    m_Order = order;
}

void BSplineBasis::ReplaceKnots(const std::vector<double>& knots, int order)
{
    if (knots.size() != m_Knots.size())
        return;
    m_Knots = knots;
    m_Order = order;
}

int BSplineBasis::FindSpan(double t) const
{
    const int n = GetFunctionCount();
    const int k = m_Order;
    if (n < 1 || k < 1)
        return 0;
    const double* U = m_Knots.data();
    t = std::clamp(t, U[k - 1], U[n]);
    if (t == U[n])
        return n - 1;
    int low = k - 1;
    int high = n;
    int mid = (low + high) / 2;
    while (t < U[mid] || t >= U[mid + 1])
    {
        if (t < U[mid])
            high = mid;
        else
            low = mid;
        mid = (low + high) / 2;
    }
    return mid;
}

double BSplineBasis::IntegrateProduct(int i, int j, int a, int b) const
{
    const int K = GetKnotCount();
    const int k = m_Order;
    const int lo = std::max(i, j);
    int hi = std::min(i, j) + k;
    if (hi == K - 1)
        --hi;
    hi = std::min(hi, K - 1);
    if (lo >= hi || lo < 0)
        return 0.0;
    const stGaussRule& rule = RuleForDegree(2 * k - a - b - 2);
    const double* U = m_Knots.data();
    double sum = 0.0;
    for (int s = lo; s < hi; ++s)
    {
        const double h = U[s + 1] - U[s];
        if (h == 0.0)
            continue;
        for (int q = 0; q < rule.count; ++q)
        {
            const double t = (rule.nodes[q] + 1.0) * 0.5 * h + U[s];
            sum += BasisDerivative(j, b, t) * (BasisDerivative(i, a, t) * (h * 0.5 * rule.weights[q]));
        }
    }
    return sum;
}

void BSplineBasis::BasisFunctionsOfSpan(int span, double t, double* out) const
{
    const int first = span - m_Order + 1;
    if (m_Order < 1 || first < 0 || span >= GetFunctionCount())
    {
        for (int r = 0; r < m_Order; ++r)
            out[r] = BasisFunction(first + r, t);
        return;
    }
    const double* U = m_Knots.data() + first;
    const auto knot = [U](int o) { return U[o]; };
    WithOrder(m_Order, [&](auto order) {
        cScratch scratch(std::size_t(2 * m_Order - 1));
        SpanRoots(knot, order, t, &scratch[0], out);
        SpanEnds(first, t, out);
    });
}

void BSplineBasis::BasisFunctionsOfSpanPair(const int span[2], const double t[2], double* out0, double* out1) const
{
    constexpr int k = 4;
    const int first0 = span[0] - k + 1, first1 = span[1] - k + 1;
    const int n = GetFunctionCount();
    if (m_Order != k || first0 < 0 || first1 < 0 || span[0] >= n || span[1] >= n)
    {
        BasisFunctionsOfSpan(span[0], t[0], out0);
        BasisFunctionsOfSpan(span[1], t[1], out1);
        return;
    }
    const double* U0 = m_Knots.data() + first0;
    const double* U1 = m_Knots.data() + first1;
    const auto knot = [U0, U1](int o) { return tPair{U0[o], U1[o]}; };
    std::array<tPair, 2 * k - 1> scratch;
    std::array<tPair, k> roots;
    SpanRoots(knot, std::integral_constant<int, k>{}, tPair{t[0], t[1]}, scratch.data(), roots.data());
    for (int r = 0; r < k; ++r)
    {
        out0[r] = roots[r][0];
        out1[r] = roots[r][1];
    }
    SpanEnds(first0, t[0], out0);
    SpanEnds(first1, t[1], out1);
}

void BSplineBasis::SpanEnds(int first, double t, double* out) const
{
    // BasisFunction's end cases and support test, function by function.
    const int K = GetKnotCount();
    const int k = m_Order;
    const double* W = m_Knots.data();
    for (int r = 0; r < k; ++r)
    {
        const int i = first + r;
        if ((i == 0 && t == W[0]) || (i == K - k - 1 && t == W[K - 1]))
            out[r] = 1.0;
        else if (t < W[i] || t >= W[i + k])
            out[r] = 0.0;
    }
}

namespace
{
// EvaluateNonZero for the order k, on one parameter (Value = double) or two at once (tPair);
// knot(o) gives U[span + o] of each parameter's span. scratch holds k * k + 4 k zeroed values.
template <typename Value, typename Order, typename Knot>
void NonZeroWithDerivatives(Knot knot, Order order, Value t, int derivatives, Value* scratch, Value* out)
{
    const int k = order;
    const int p = k - 1;
    const std::size_t kk = static_cast<std::size_t>(k);
    // Triangular table of the lower-degree functions (upper part) and knot differences (lower).
    Value* ndu = scratch;
    Value* left = ndu + kk * kk;
    Value* right = left + kk;
    ndu[0] = Filled<Value>(1.0);
    for (int j = 1; j <= p; ++j)
    {
        left[j] = t - knot(1 - j);
        right[j] = knot(j) - t;
        Value saved = Filled<Value>(0.0);
        for (int r = 0; r < j; ++r)
        {
            ndu[j * kk + r] = right[r + 1] + left[j - r];
            const Value temp = ndu[r * kk + j - 1] / ndu[j * kk + r];
            ndu[r * kk + j] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        ndu[j * kk + j] = saved;
    }
    for (int r = 0; r <= p; ++r)
        out[r] = ndu[r * kk + p];
    for (int d = 1; d <= derivatives; ++d)
        std::fill_n(out + d * k, k, Filled<Value>(0.0));
    const int top = std::min(derivatives, p);
    Value* a = right + kk;
    for (int r = 0; r <= p; ++r)
    {
        int s1 = 0;
        int s2 = 1;
        a[0] = Filled<Value>(1.0);
        for (int d = 1; d <= top; ++d)
        {
            Value value = Filled<Value>(0.0);
            const int rk = r - d;
            const int pk = p - d;
            if (r >= d)
            {
                a[s2 * kk] = a[s1 * kk] / ndu[(pk + 1) * kk + rk];
                value = a[s2 * kk] * ndu[rk * kk + pk];
            }
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = (r - 1 <= pk) ? d - 1 : p - r;
            for (int j = j1; j <= j2; ++j)
            {
                a[s2 * kk + j] = (a[s1 * kk + j] - a[s1 * kk + j - 1]) / ndu[(pk + 1) * kk + rk + j];
                value += a[s2 * kk + j] * ndu[(rk + j) * kk + pk];
            }
            if (r <= pk)
            {
                a[s2 * kk + d] = -a[s1 * kk + d - 1] / ndu[(pk + 1) * kk + r];
                value += a[s2 * kk + d] * ndu[r * kk + pk];
            }
            out[d * k + r] = value;
            std::swap(s1, s2);
        }
    }
    double factor = p;
    for (int d = 1; d <= top; ++d)
    {
        for (int r = 0; r <= p; ++r)
            out[d * k + r] *= factor;
        factor *= p - d;
    }
}
} // namespace

void BSplineBasis::EvaluateNonZero(int span, double t, int derivatives, double* out) const
{
    const double* U = m_Knots.data() + span;
    const auto knot = [U](int o) { return U[o]; };
    WithOrder(m_Order, [&](auto order) {
        const std::size_t kk = static_cast<std::size_t>(m_Order);
        cScratch scratch(kk * kk + 4 * kk);
        NonZeroWithDerivatives(knot, order, t, derivatives, &scratch[0], out);
    });
}

void BSplineBasis::EvaluateNonZeroPair(const int span[2], const double t[2], int derivatives, double* out0,
                                       double* out1) const
{
    constexpr int k = 4;
    if (m_Order != k || derivatives < 0 || derivatives > 3)
    {
        EvaluateNonZero(span[0], t[0], derivatives, out0);
        EvaluateNonZero(span[1], t[1], derivatives, out1);
        return;
    }
    const double* U0 = m_Knots.data() + span[0];
    const double* U1 = m_Knots.data() + span[1];
    const auto knot = [U0, U1](int o) { return tPair{U0[o], U1[o]}; };
    std::array<tPair, k * k + 4 * k> scratch{};
    std::array<tPair, 4 * k> out{};
    NonZeroWithDerivatives(knot, std::integral_constant<int, k>{}, tPair{t[0], t[1]}, derivatives, scratch.data(),
                           out.data());
    for (int i = 0; i < (derivatives + 1) * k; ++i)
    {
        out0[i] = out[i][0];
        out1[i] = out[i][1];
    }
}
} // namespace approximatesurface
