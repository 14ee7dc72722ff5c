/*
 * Turns data points into B-spline control points by solving one linear system per curve, once each
 * for x, y and z. Parameters are spaced along the points first, then averaged into clamped knots,
 * and only then is the matrix filled, one row of basis values per point, since each step reads the
 * one before. The end-condition variant adds two equations and two control points; the surface
 * driver runs the curve solve along the rows and then down the columns of the result. Nothing is
 * kept between calls.
 */
#include "polylines/bsplineinterpolation.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <new>

#include "appkernel/core/math/clinearsystem.h"
#include "appkernel/core/math/solvegaussjordan.h"

namespace
{
// Precision is cut to float while the type stays double: 0.1 comes back as 0.10000000149011612.
double RoundThroughFloat(double v) { return static_cast<double>(static_cast<float>(v)); }

double Coordinate(const tVertex<double>& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

double& Coordinate(tVertex<double>& v, int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Binary search for U[s] <= u < U[s + 1] between p and K - p - 1; stops at the lower bound of the
// last interval it narrowed to, so it ends on any input.
int SearchSpan(int degree, const std::vector<double>& knots, double u)
{
    // The bounds enclose the valid domain. With p = 3 and knots 0 0 0 0 0.5 1 1 1 1, low is 3 and
    // high is 5; u = 0.2 tests mid = 4, finds 0.5 > 0.2, lowers high to 4 and returns 3.
    int low = degree;
    int high = static_cast<int>(knots.size()) - degree - 1;
    while (high - low > 1)
    {
        const int mid = (low + high) / 2;
        if (knots[mid] <= u && u < knots[mid + 1])
            return mid;
        // A repeated knot makes an empty span that the test above cannot match; moving low up to
        // mid steps past it when u is at or above that knot.
        if (knots[mid] > u)
            high = mid;
        else
            low = mid;
    }
    return low;
}

// Solves A x = b for x, y and z in turn with the right-hand side of each axis, storing the solution
// rounded through float into the vertex positions.
template <typename Solve, typename RightHandSide>
bool SolveCoordinates(uint32_t n, Solve solve, RightHandSide rhs, std::vector<tVertex<double>>& vertices)
{
    std::vector<double> b, x;
    try
    {
        b.resize(n);
        x.resize(n);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // The matrix is the same for the three axes and only the right-hand side changes. A failure at
    // a later axis leaves the earlier ones already overwritten in vertices.
    for (int axis = 0; axis < 3; ++axis)
    {
        // The whole axis is read before any of it is written below, so rhs may read from the very
        // vertices being replaced.
        for (uint32_t i = 0; i < n; ++i)
            b[i] = rhs(i, axis);
        if (!solve(b, x))
            return false;
        for (uint32_t i = 0; i < n; ++i)
            Coordinate(vertices[i], axis) = RoundThroughFloat(x[i]);
    }
    return true;
}

void PutBasisRow(cDenseMatrix& A, uint32_t row, double u, int degree, const std::vector<double>& knots)
{
    // At most p + 1 basis functions are nonzero at u, so only columns span - p to span are
    // written; the rest of the row keeps what it held.
    const int span = FindKnotSpanInterpolation(u, degree, knots);
    ComputeBasisFunctions(u, degree, knots, span, A.GetRow(row) + (span - degree));
}

bool CanInterpolate(uint64_t controlCount, int degree, std::size_t knotCount)
{
    // For p = 3 and 5 control points exactly 9 knots are required. The cap of 32767 points also
    // keeps the matrix below 2^30 elements.
    return degree >= 1 && controlCount > static_cast<uint64_t>(degree) &&
           knotCount == controlCount + static_cast<uint64_t>(degree) + 1 && controlCount < (1u << 15);
}
} // namespace

void ComputePolylineParameters(const tDoublePolyline& polyline, std::vector<double>& parameters, uint32_t method,
                               const double* weights)
{
    const std::size_t n = polyline.vertices.size();
    parameters.assign(n, 0.0);
    // Must come before legs is sized: with n = 0, n - 1 would wrap to a huge count.
    if (n == 0 || method > ParameterPower08)
        return;
    std::vector<double> legs(n - 1);
    for (std::size_t i = 1; i < n; ++i)
    {
        // Weights replace the measured lengths for the chord method alone; the other methods
        // ignore them.
        if (method == ParameterChordLength && weights)
        {
            legs[i - 1] = weights[i - 1];
            continue;
        }
        const double squared = tVertex<double>::DistanceSquared(polyline.vertices[i], polyline.vertices[i - 1]);
        // The distance arrives squared, so each method applies half of its exponent: a leg of 32
        // has the square 1024, and 1024^0.4 = 16 = 32^0.8.
        if (method == ParameterChordLength)
            legs[i - 1] = std::sqrt(squared);
        else if (method == ParameterCentripetal)
            legs[i - 1] = std::sqrt(std::sqrt(squared));
        else
            legs[i - 1] = std::pow(squared, 0.4);
    }
    double total = 0.0;
    for (double leg : legs)
        total += leg;
    // Written as a negated comparison so that a NaN total also falls back to equal spacing, as an
    // infinite one does.
    const bool uniform = !(total > 0.0) || !std::isfinite(total);
    const double scale = uniform ? 1.0 / static_cast<double>(n - 1) : 1.0 / total;
    // Legs of 1 and 3 total 4 and give the parameters 0, 0.25 and 1.
    for (std::size_t i = 1; i + 1 < n; ++i)
        parameters[i] = parameters[i - 1] + (uniform ? 1.0 : legs[i - 1]) * scale;
    // Assigned rather than summed, so rounding cannot move it off the end knot. A single vertex
    // therefore gets 1, not 0.
    parameters[n - 1] = 1.0;
}

void BuildAveragedKnots(const std::vector<double>& parameters, int degree, std::vector<double>& knots)
{
    const int m = static_cast<int>(parameters.size());
    knots.assign(static_cast<std::size_t>(m + degree + 1), 0.0);
    for (int i = m; i <= m + degree; ++i)
        knots[i] = 1.0;
    // With m = 5 and p = 3 only j = 1 runs, and knot 4 becomes the mean of parameters 1, 2 and 3.
    // For m <= p + 1 there is no interior knot.
    for (int j = 1; j <= m - 1 - degree; ++j)
    {
        double sum = 0.0;
        for (int i = j; i < j + degree; ++i)
            sum += parameters[i];
        // The cap keeps rounding in the mean from lifting an interior knot above the end knots,
        // which would break their order.
        knots[j + degree] = std::min(1.0, sum / degree);
    }
}

void BuildEndConditionKnots(const std::vector<double>& parameters, int degree, std::vector<double>& knots)
{
    const int m = static_cast<int>(parameters.size());
    knots.assign(static_cast<std::size_t>(m + degree + 3), 0.0);
    for (int i = m + 2; i <= m + degree + 2; ++i)
        knots[i] = 1.0;
    // m + 2 control points leave m - p + 1 interior knots; the last averages the last p parameters.
    for (int j = 0; j <= m - degree; ++j)
    {
        // j starts at 0 here, so the first average includes parameter 0: m = 5 and p = 3 fill
        // knots 4, 5 and 6 from parameters 0 to 2, 1 to 3 and 2 to 4.
        double sum = 0.0;
        for (int i = j; i < j + degree; ++i)
            sum += parameters[i];
        knots[degree + 1 + j] = std::min(1.0, sum / degree);
    }
}

int FindKnotSpan(int degree, const std::vector<double>& knots, double u)
{
    const int count = static_cast<int>(knots.size());
    // No half-open span holds u at the upper end, so that value and anything beyond it go to the
    // last span: 9 knots with p = 3 give 4.
    if (u > knots[count - degree - 1] - FLT_EPSILON)
        return count - degree - 2;
    if (u < knots[degree] + FLT_EPSILON)
        return degree;
    return SearchSpan(degree, knots, u);
}

int FindKnotSpanInterpolation(double u, int degree, const std::vector<double>& knots)
{
    const int count = static_cast<int>(knots.size());
    if (u >= knots[count - degree - 1] - FLT_EPSILON)
        return count - degree - 2;
    return SearchSpan(degree, knots, u);
}

void ComputeBasisFunctions(double u, int degree, const std::vector<double>& knots, int span, double* basis)
{
    std::vector<double> left(degree + 1), right(degree + 1);
    basis[0] = 1.0;
    // Pass j raises the degree from j - 1 to j in place, and saved carries the share of the old
    // value that belongs to the next entry. Knots 0 0 1 1 with p = 1, span 1 and u = 0.25 give
    // 0.75 and 0.25.
    for (int j = 1; j <= degree; ++j)
    {
        left[j] = u - knots[span + 1 - j];
        right[j] = knots[span + j] - u;
        double saved = 0.0;
        for (int r = 0; r < j; ++r)
        {
            // The divisor equals U[span + r + 1] - U[span + 1 - j + r]. This difference covers the
            // chosen span, so with ordered knots it is positive whenever U[span] < U[span + 1].
            const double temp = basis[r] / (right[r + 1] + left[j - r]);
            basis[r] = saved + right[r + 1] * temp;
            saved = left[j - r] * temp;
        }
        basis[j] = saved;
    }
}

bool InterpolatePolyline(const tDoublePolyline& data, const std::vector<double>& parameters, int degree,
                         tDoublePolyline& control, const std::vector<double>& knots)
{
    // Copied before the checks, so a rejected call leaves the data points themselves in control.
    control = data;
    const uint64_t n = data.GetCount();
    if (!CanInterpolate(n, degree, knots.size()) || parameters.size() != n)
        return false;
    cLinearSystem system(static_cast<uint32_t>(n));
    if (!system.IsValid())
        return false;
    for (uint32_t i = 0; i < n; ++i)
        PutBasisRow(system.A, i, parameters[i], degree, knots);
    auto solve = [&](const std::vector<double>& b, std::vector<double>& x) {
        for (uint32_t i = 0; i < n; ++i)
            system.b[i] = b[i];
        return SolveGaussJordan(system, x.data(), 1e-10);
    };
    auto rhs = [&](uint32_t i, int axis) { return Coordinate(data.vertices[i], axis); };
    // The copied box belongs to the data points, not to the control points about to replace them.
    control.boxValid = 0;
    return SolveCoordinates(static_cast<uint32_t>(n), solve, rhs, control.vertices);
}

bool SolveEndConditionSystem(const tDoublePolyline& data, const std::vector<double>& parameters, int degree,
                             const std::vector<double>& knots, const stEndEquations& equations,
                             tDoublePolyline& control)
{
    control = data;
    const uint64_t n = data.GetCount();
    // The two end equations bring two more unknowns, so the size test uses n + 2: 5 points with p
    // = 3 need 11 knots.
    if (n < 2 || parameters.size() != n || !CanInterpolate(n + 2, degree, knots.size()))
        return false;
    const uint32_t count = static_cast<uint32_t>(n + 2);
    const uint32_t last = static_cast<uint32_t>(n);
    cLinearSystem system(count);
    if (!system.IsValid())
        return false;
    // For n = 5 the rows are point 0, start equation, points 1 to 3, end equation, point 4. The
    // rhs lambda below maps rows back to points in the same order, so the two must change
    // together.
    PutBasisRow(system.A, 0, parameters[0], degree, knots);
    for (uint32_t i = 1; i + 1 < n; ++i)
        PutBasisRow(system.A, i + 1, parameters[i], degree, knots);
    PutBasisRow(system.A, last + 1, parameters[n - 1], degree, knots);
    const int terms = equations.twoTerms ? 2 : 3;
    // With n = 5, three terms fill columns 4 to 6 and two terms fill 5 and 6, so the end equation
    // finishes at the last control point either way.
    const uint32_t endColumn = last + 2 - terms;
    for (int k = 0; k < terms; ++k)
    {
        system.A(1, k) = equations.start[k];
        system.A(last, endColumn + k) = equations.end[k];
    }
    // The vertices must grow to n + 2 while rhs still reads data, so the solve writes into a
    // separate polyline and control is replaced only afterwards.
    tDoublePolyline working = data;
    working.vertices.resize(count);
    auto solve = [&](const std::vector<double>& b, std::vector<double>& x) {
        for (uint32_t i = 0; i < count; ++i)
            system.b[i] = b[i];
        return system.Solve(x.data(), 1e-10);
    };
    auto rhs = [&](uint32_t row, int axis) {
        if (row == 1)
            return equations.startValue[axis];
        if (row == last)
            return equations.endValue[axis];
        const uint32_t point = row == 0 ? 0 : (row == last + 1 ? last - 1 : row - 1);
        return Coordinate(data.vertices[point], axis);
    };
    const bool solved = SolveCoordinates(count, solve, rhs, working.vertices);
    control = working;
    control.boxValid = 0;
    return solved;
}

bool InterpolatePolylineWithEndConditions(const tDoublePolyline& data, int degree, uint32_t method,
                                          tDoublePolyline& control, std::vector<double>& knots)
{
    control = data;
    if (data.GetCount() < 3)
        return false;
    std::vector<double> parameters;
    ComputePolylineParameters(data, parameters, method);
    BuildEndConditionKnots(parameters, degree, knots);
    // The start equation means C1 = (2 C0 + C2) / 3, a third of the way from C0 to C2: C0 = 0 and
    // C2 = 3 put C1 at 1. The end equation mirrors it.
    const stEndEquations equations{{-2.0, 3.0, -1.0}, {-1.0, 3.0, -2.0}, false, {0, 0, 0}, {0, 0, 0}};
    return SolveEndConditionSystem(data, parameters, degree, knots, equations, control);
}

bool InterpolateSurfaceThroughRows(const tDoublePolylineCollection& rows, int degree, uint32_t method,
                                   tDoublePolylineCollection& net, std::vector<double>& rowKnots,
                                   std::vector<double>& columnKnots, std::vector<double>& rowParameters,
                                   std::vector<double>& columnParameters, const double* rowWeights,
                                   const double* columnWeights)
{
    net = rows;
    const uint32_t rowCount = rows.GetSize();
    // The degree is compared with the counts only inside the solves. Three rows with p = 3 can
    // pass here, solve along the rows and then fail on the columns, leaving the row control points
    // in net.
    if (rowCount < 3 || degree < 1)
        return false;
    const uint64_t columnCount = rows[0].GetCount();
    if (columnCount < 4 || columnCount >= (1u << 15))
        return false;
    // Unequal rows would make the mean and the transposition index past the end of the shorter
    // ones.
    for (const tDoublePolyline& row : rows)
        if (row.GetCount() != columnCount)
            return false;

    // Parameters of each line, their element-wise mean and the averaged knots of that mean.
    auto parameterise = [&](const tDoublePolylineCollection& lines, const double* weights, uint64_t stride,
                            std::vector<std::vector<double>>& own, std::vector<double>& mean,
                            std::vector<double>& knots) {
        // All lines share one knot vector, as a tensor-product net requires, while each line is
        // solved at its own parameters.
        own.resize(lines.GetSize());
        mean.assign(lines[0].GetCount(), 0.0);
        for (uint32_t r = 0; r < lines.GetSize(); ++r)
        {
            ComputePolylineParameters(lines[r], own[r], method, weights ? weights + r * stride : nullptr);
            for (std::size_t k = 0; k < mean.size(); ++k)
                mean[k] += own[r][k];
        }
        for (double& value : mean)
            value /= lines.GetSize();
        BuildAveragedKnots(mean, degree, knots);
    };
    auto interpolateAll = [&](const tDoublePolylineCollection& lines, const std::vector<std::vector<double>>& own,
                              const std::vector<double>& knots, tDoublePolylineCollection& out) {
        for (uint32_t r = 0; r < lines.GetSize(); ++r)
            if (!InterpolatePolyline(lines[r], own[r], degree, out[r], knots))
                return false;
        return true;
    };
    // Vertex k of every line, in line order, as line k.
    auto transpose = [](const tDoublePolylineCollection& lines, tDoublePolylineCollection& out) {
        // Emptied before lines is read, so the two arguments must be different collections.
        out.Clear();
        for (uint32_t k = 0; k < lines[0].GetCount(); ++k)
        {
            tDoublePolyline& line = out.Add(tDoublePolyline());
            for (const tDoublePolyline& source : lines)
                line.AddVertex(source.vertices[k]);
        }
    };

    std::vector<std::vector<double>> own;
    parameterise(rows, rowWeights, columnCount - 1, own, rowParameters, rowKnots);
    if (!interpolateAll(rows, own, rowKnots, net))
        return false;
    tDoublePolylineCollection columns;
    // The second pass interpolates the control points of the rows, not the data points. Four rows
    // of 5 become 5 columns of 4, each taking 3 weights.
    transpose(net, columns);
    parameterise(columns, columnWeights, rowCount - 1, own, columnParameters, columnKnots);
    // The copy provides an existing line for each out[r] that interpolateAll writes.
    tDoublePolylineCollection solvedColumns = columns;
    if (!interpolateAll(columns, own, columnKnots, solvedColumns))
        return false;
    transpose(solvedColumns, net);
    return true;
}
