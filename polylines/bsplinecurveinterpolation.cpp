/*
 * Finds the control points of a clamped B-spline through given points by solving one dense linear
 * system, with a row for each point and derivative rows for the ends. The polyline functions
 * gather vertices into a request, InsertMidpointsForDegree adds points until the system is large
 * enough for the degree, and InterpolateBSplineCurve writes parameters, knots and control points
 * back into that request. Midpoints must come first, since knots and rows are sized from the final
 * point count. Evaluation uses the same recursive basis functions that filled the matrix, so a
 * change to them affects both the solve and the evaluated curve.
 */
#include "polylines/bsplinecurveinterpolation.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "polylines/polylineoperations.h"

namespace
{
constexpr double Tiny = 1e-14;
// Plain recursion costs 2^p per basis value; this keeps it bounded.
constexpr int MaxDegree = 15;
constexpr std::size_t MaxUnknowns = (1u << 15) - 1;

// p / d1 * lower(i) - p / d2 * lower(i + 1), each term only over a non-empty knot interval.
template <typename Lower>
double DifferenceOfLower(int i, int degree, const std::vector<double>& knots, Lower lower)
{
    // Clamped knots repeat, so a difference can be zero; dropping that term is the usual reading
    // of 0/0 as 0. With knots 0, 0, 0, 0, 1/3, degree 3 and i = 0, d1 is 0 and d2 is 1/3, leaving
    // -9 * lower(1).
    double value = 0.0;
    const double d1 = knots[i + degree] - knots[i];
    const double d2 = knots[i + degree + 1] - knots[i + 1];
    if (d1 > Tiny)
        value += degree / d1 * lower(i);
    if (d2 > Tiny)
        value -= degree / d2 * lower(i + 1);
    return value;
}

// At a clamped end the first derivative is degree / span times the step between the two outermost
// control points. Scaling the unit tangent by degree * tangentLength / span therefore fixes that
// step at tangentLength: degree 3, length 2 and span 1/3 give a scale of 18.
bool FirstDerivativeValue(const BSplineEndCondition& condition, int degree, double span, tVector3d& value,
                          tVector3d& unitTangent, double& scale)
{
    // The squared length is tested, so a tangent shorter than about 1e-7 counts as zero and is
    // refused before the division.
    if (condition.tangent.Dot(condition.tangent) < Tiny)
        return false;
    unitTangent = condition.tangent * (1.0 / condition.tangent.Length());
    scale = degree * condition.tangentLength / span;
    value = unitTangent * scale;
    return true;
}

bool SecondDerivativeValue(const BSplineEndCondition& condition, int degree, double span, tVector3d& value)
{
    tVector3d unitTangent, first;
    double scale = 0.0;
    if (!FirstDerivativeValue(condition, degree, span, first, unitTangent, scale))
        return false;
    // Only the part of the direction across the tangent can bend the curve; a parallel direction
    // leaves nothing to normalise and fails the next test.
    const tVector3d k = condition.curvatureDirection - unitTangent * condition.curvatureDirection.Dot(unitTangent);
    if (k.Dot(k) < Tiny)
        return false;
    const tVector3d normal = k * (1.0 / k.Length());
    // Curvature is the normal second derivative over the squared speed, so it is multiplied back
    // here: curvature 0.5 at scale 18 gives 162.
    const double kappa = condition.curvature * scale * scale;
    // The part along the tangent leaves the curvature as it is. Taking the larger of the two
    // magnitudes lets tangentialFactor act even where kappa is zero.
    value = normal * kappa + unitTangent * (condition.tangentialFactor * std::max(std::fabs(kappa), scale * scale));
    return true;
}

// Gaussian elimination with partial pivoting on the rows of a (n x n, row-major) and b.
void SolveDense(std::vector<double>& a, std::vector<tVector3d>& b)
{
    // Each b entry holds three coordinates, so one elimination solves x, y and z together. Both
    // arguments are overwritten, and b ends up as the solution.
    const std::size_t n = b.size();
    auto at = [&](std::size_t r, std::size_t c) -> double& { return a[r * n + c]; };
    for (std::size_t k = 0; k < n; ++k)
    {
        // Moving the largest entry of the column to the diagonal keeps factor between -1 and 1,
        // which limits the growth of rounding errors.
        std::size_t pivot = k;
        for (std::size_t r = k + 1; r < n; ++r)
            if (std::fabs(at(r, k)) > std::fabs(at(pivot, k)))
                pivot = r;
        if (pivot != k)
        {
            std::swap_ranges(a.begin() + pivot * n, a.begin() + (pivot + 1) * n, a.begin() + k * n);
            std::swap(b[pivot], b[k]);
        }
        // Two neighbouring points with the same parameter produce equal rows, which cancel to a
        // zero row and end up here.
        if (std::fabs(at(k, k)) < Tiny)
            throw std::runtime_error("Singular matrix – degenerate configuration.");
        for (std::size_t r = k + 1; r < n; ++r)
        {
            const double factor = at(r, k) / at(k, k);
            if (factor == 0.0)
                continue;
            for (std::size_t c = k; c < n; ++c)
                at(r, c) -= factor * at(k, c);
            b[r] -= b[k] * factor;
        }
    }
    // Each row needs the solved values to its right, so the loop runs upwards from the last. The
    // decrement sits in the test because i is unsigned.
    for (std::size_t i = n; i-- > 0;)
    {
        tVector3d sum = b[i];
        for (std::size_t j = i + 1; j < n; ++j)
            sum -= b[j] * at(i, j);
        b[i] = sum * (1.0 / at(i, i));
    }
}
} // namespace

// An inserted midpoint is a real point that the curve must pass through. Three points with natural
// ends give 3 + 2 = 5 equations, but degree 5 needs 6, so one is added. insertedCount is
// increased, not reset.
void InsertMidpointsForDegree(BSplineInterpolation& request)
{
    auto& points = request.points;
    if (points.size() < 2)
        return;
    const std::size_t equations = request.start.EquationCount() + request.end.EquationCount();
    while (points.size() + equations < static_cast<std::size_t>(std::max(request.degree, 0)) + 1)
    {
        // The search starts again after each insertion, because halving a segment can make another
        // one the longest.
        std::size_t longest = 0;
        double best = -1.0;
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
        {
            const tVector3d d = points[i + 1] - points[i];
            if (d.Dot(d) > best)
            {
                best = d.Dot(d);
                longest = i;
            }
        }
        const tVector3d middle = (points[longest] + points[longest + 1]) * 0.5;
        points.insert(points.begin() + static_cast<std::ptrdiff_t>(longest) + 1, middle);
        ++request.insertedCount;
    }
}

// Blends two functions of the next lower degree, down to degree 0, where each is 1 on its own
// half-open knot interval. The index i + degree + 1 must exist in knots.
double EvaluateBasis(int i, int degree, double u, const std::vector<double>& knots)
{
    if (degree == 0)
    {
        const int m = static_cast<int>(knots.size());
        // Half-open intervals would leave the last knot in none, and the curve would fall to zero
        // there. The last non-empty interval takes it instead: in 0, 0, 0, 0, 1/3, 2/3, 1, 1, 1, 1
        // k walks from 8 down to 5.
        if (std::fabs(u - knots[m - 1]) < Tiny)
        {
            int k = m - 2;
            while (k > 0 && knots[k] >= knots[k + 1])
                --k;
            return i == k ? 1.0 : 0.0;
        }
        return knots[i] <= u && u < knots[i + 1] ? 1.0 : 0.0;
    }
    double value = 0.0;
    const double d1 = knots[i + degree] - knots[i];
    const double d2 = knots[i + degree + 1] - knots[i + 1];
    if (d1 > Tiny)
        value += (u - knots[i]) / d1 * EvaluateBasis(i, degree - 1, u, knots);
    if (d2 > Tiny)
        value += (knots[i + degree + 1] - u) / d2 * EvaluateBasis(i + 1, degree - 1, u, knots);
    return value;
}

double EvaluateBasisDerivative(int i, int degree, double u, const std::vector<double>& knots)
{
    if (degree == 0)
        return 0.0;
    auto lower = [&](int j) { return EvaluateBasis(j, degree - 1, u, knots); };
    return DifferenceOfLower(i, degree, knots, lower);
}

double EvaluateBasisSecondDerivative(int i, int degree, double u, const std::vector<double>& knots)
{
    if (degree == 0)
        return 0.0;
    // The lower function is itself a derivative, so the degree drops twice and degree 1 gives zero
    // everywhere.
    auto lower = [&](int j) { return EvaluateBasisDerivative(j, degree - 1, u, knots); };
    return DifferenceOfLower(i, degree, knots, lower);
}

// A false return or an exception can leave new parameters and knots in the request, while
// controlPoints is replaced only after a successful solve. Call InsertMidpointsForDegree first so
// that there are at least degree + 1 unknowns.
bool InterpolateBSplineCurve(BSplineInterpolation& request)
{
    const int p = request.degree;
    const auto& points = request.points;
    // Limited before narrowing to int; an oversized input is still refused below, where the test
    // uses points.size() itself.
    const int n = static_cast<int>(std::min<std::size_t>(points.size(), MaxUnknowns));
    const BSplineEndCondition& start = request.start;
    const BSplineEndCondition& end = request.end;
    if (points.size() < 2 || p < 1 || p > MaxDegree)
        return false;
    // Second derivatives of a degree 1 basis are all zero, so such a row would make the matrix
    // singular.
    if (p < 2 && (start.kind == 0 || start.kind == 2 || end.kind == 0 || end.kind == 2))
        return false;
    const int es = start.EquationCount();
    const int ee = end.EquationCount();
    if (points.size() + es + ee > MaxUnknowns)
        return false;
    const int count = n + es + ee;

    std::vector<double>& t = request.parameters;
    t.assign(n, 0.0);
    for (int i = 1; i < n; ++i)
    {
        const double d = (points[i] - points[i - 1]).Length();
        // For segments of length 1 and 4, chord length puts the middle parameter at 1/5, while the
        // square root gives steps 1 and 2 and puts it at 1/3.
        const double step = request.parametrisation == 0   ? 1.0
                            : request.parametrisation == 1 ? d
                            : request.parametrisation == 2 ? std::sqrt(d)
                            : request.parametrisation == 3 ? std::pow(d, 0.8)
                                                           : 0.0;
        t[i] = t[i - 1] + step;
    }
    const double total = t[n - 1];
    // The negated comparison also catches a NaN total. Dividing by total then makes the last
    // parameter exactly 1, where EvaluateBasis takes its branch for the last knot.
    if (!(total >= Tiny))
        throw std::runtime_error("Coincident input points.");
    for (double& value : t)
        value /= total;

    std::vector<double>& u = request.knots;
    u.assign(static_cast<std::size_t>(count + p + 1), 0.0);
    std::fill(u.end() - (p + 1), u.end(), 1.0);
    // Each inner knot is the mean of p neighbouring parameters, shifted by the start equations and
    // clamped at both ends. Four points at 0, 1/3, 2/3, 1 with p = 3 and natural ends give count 6
    // and inner knots 1/3 and 2/3.
    for (int j = 1; j <= count - p - 1; ++j)
    {
        double sum = 0.0;
        for (int i = j; i < j + p; ++i)
            sum += t[std::clamp(i - es, 0, n - 1)];
        u[p + j] = sum / p;
    }
    const double startSpan = u[p + 1] - u[p];
    const double endSpan = u[count] - u[count - 1];

    std::vector<double> a(static_cast<std::size_t>(count) * count, 0.0);
    std::vector<tVector3d> b(count, tVector3d(0, 0, 0));
    int row = 0;
    // Writes the whole current row, one column per control point; row is captured by reference, so
    // callers advance it once the row is complete.
    auto fill = [&](auto basis, double at) {
        for (int j = 0; j < count; ++j)
            a[static_cast<std::size_t>(row) * count + j] = basis(j, p, at, u);
    };
    auto endRows = [&](const BSplineEndCondition& condition, double at, double span) {
        if (condition.kind < 0)
        {
            ++row; // its equation is counted but left empty
            return true;
        }
        // A natural end sets only the matrix row, as its right side is already zero in b.
        if (condition.kind == 0)
            fill(EvaluateBasisSecondDerivative, at);
        else
        {
            tVector3d unit;
            double scale = 0.0;
            fill(EvaluateBasisDerivative, at);
            if (!FirstDerivativeValue(condition, p, span, b[row], unit, scale))
                return false;
        }
        ++row;
        if (condition.kind == 2)
        {
            fill(EvaluateBasisSecondDerivative, at);
            if (!SecondDerivativeValue(condition, p, span, b[row]))
                return false;
            ++row;
        }
        return true;
    };
    if (!endRows(start, t[0], startSpan))
        return false;
    // Point rows lie between the start and end equations, matching the shift by es in the knot
    // averages.
    for (int i = 0; i < n; ++i, ++row)
    {
        fill(EvaluateBasis, t[i]);
        b[row] = points[i];
    }
    if (!endRows(end, t[n - 1], endSpan))
        return false;
    SolveDense(a, b);
    request.controlPoints = std::move(b);
    return true;
}

tVector3d EvaluateInterpolatedCurve(const BSplineInterpolation& request, double u, int order)
{
    tVector3d sum(0, 0, 0);
    const int p = request.degree;
    const auto& control = request.controlPoints;
    // The knot count must fit the control points and the degree, otherwise the basis functions
    // would index past the knots.
    if (control.empty() || request.knots.size() != control.size() + p + 1)
        return sum;
    u = std::clamp(u, 0.0, 1.0);
    for (std::size_t j = 0; j < control.size(); ++j)
    {
        const int i = static_cast<int>(j);
        const double w = order == 0   ? EvaluateBasis(i, p, u, request.knots)
                         : order == 1 ? EvaluateBasisDerivative(i, p, u, request.knots)
                                      : EvaluateBasisSecondDerivative(i, p, u, request.knots);
        sum += control[j] * w;
    }
    return sum;
}

namespace
{
// The shared driver: the positions of data with the given degree, ends and method (the curve
// model's numbering, others mean 2), midpoints inserted for the degree, control points appended.
bool InterpolateThroughPolyline(const tDoublePolyline& data, int degree, const BSplineEndCondition& start,
                                const BSplineEndCondition& end, uint32_t method, tDoublePolyline& control,
                                std::vector<double>& knots)
{
    stCurveInterpolation request;
    request.degree = degree;
    request.parametrisation = method <= 3 ? static_cast<std::int32_t>(method) : 2;
    request.start = start;
    request.end = end;
    for (const tVertex<double>& v : data.vertices)
        request.points.push_back(v.GetPosition());
    InsertMidpointsForDegree(request);
    // Coincident points and a singular matrix are reported by exceptions, which become false here.
    // control and knots are written only after success.
    try
    {
        if (!InterpolateBSplineCurve(request))
            return false;
    }
    catch (const std::exception&)
    {
        return false;
    }
    for (const tVector3d& p : request.GetControlPoints())
        AddPoint(control, p);
    knots = request.GetKnots();
    return true;
}
} // namespace

bool InterpolatePolylineWithEndRecords(const tDoublePolyline& data, const BSplineEndCondition& start,
                                       const BSplineEndCondition& end, uint32_t method, tDoublePolyline& control,
                                       std::vector<double>& knots)
{
    if (data.GetCount() < 2)
        return false;
    return InterpolateThroughPolyline(data, 3, start, end, method, control, knots);
}

bool InterpolatePolylineBSpline(const tDoublePolyline& data, int degree, uint32_t method, tDoublePolyline& control,
                                std::vector<double>& knots)
{
    // The outputs are emptied before data is read, so control must be a different object from
    // data.
    ClearPolyline(control);
    knots.clear();
    if (data.GetCount() < 3)
        return false;
    // A default record has kind 0, so each end adds one equation and the control points number two
    // more than the points.
    const BSplineEndCondition natural;
    return InterpolateThroughPolyline(data, degree, natural, natural, method, control, knots);
}
