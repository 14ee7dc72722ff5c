#pragma once
// The figures the fitters report of their residuals, and the loops over the active points that
// gather them, so that every fitter measures the same way.

#include <cfloat>
#include <cmath>
#include <cstdint>

// The fitters' figures from a sum of squared residuals over count points; FLT_MAX when too few points.
inline double RmsOf(double sum, uint64_t count)
{
    return count ? std::sqrt(sum / static_cast<double>(count)) : FLT_MAX;
}

inline double StdDeviationOf(double sum, uint64_t count)
{
    return count > 1 ? std::sqrt(sum / static_cast<double>(count - 1)) : FLT_MAX;
}

inline double StdErrorOf(double sum, uint64_t count)
{
    return count > 1 ? std::sqrt(sum / static_cast<double>(count - 1)) / std::sqrt(static_cast<double>(count))
                     : FLT_MAX;
}

// The squared residuals of the active points of a fit: their sum and how many points took part.
struct tResidualSum
{
    double sum = 0.0;
    uint64_t count = 0;
};

inline double RmsOf(const tResidualSum& s) { return RmsOf(s.sum, s.count); }
inline double StdDeviationOf(const tResidualSum& s) { return StdDeviationOf(s.sum, s.count); }
inline double StdErrorOf(const tResidualSum& s) { return StdErrorOf(s.sum, s.count); }

// The sum, its count given to count when asked for: the form of the fitters' GetSquaredResidualSum.
inline double SumWithCount(const tResidualSum& s, uint64_t* count)
{
    if (count)
        *count = s.count;
    return s.sum;
}

// The loops every fitter runs over its points (tFitPoint: position, active, value), residual(p)
// being the signed distance of position p from the candidate shape.
template <typename Points, typename Residual>
tResidualSum SumSquaredResiduals(const Points& points, Residual&& residual)
{
    tResidualSum s;
    for (const auto& p : points)
        if (p.active)
        {
            const double r = residual(p.position);
            s.sum += r * r;
            ++s.count;
        }
    return s;
}

// The same, storing every point's squared residual (active or not) in its value on the way.
template <typename Points, typename Residual>
tResidualSum StoreSquaredResiduals(Points& points, Residual&& residual)
{
    tResidualSum s;
    for (auto& p : points)
    {
        const double r = residual(p.position);
        p.value = r * r;
        if (p.active)
        {
            s.sum += p.value;
            ++s.count;
        }
    }
    return s;
}

// Mean |value(p)| over the active points p; none (FLT_MAX unless said) when none is active.
template <typename Points, typename Value>
double MeanAbsOverActive(const Points& points, Value&& value, double none = FLT_MAX)
{
    double sum = 0.0;
    uint64_t count = 0;
    for (const auto& p : points)
        if (p.active)
        {
            sum += std::fabs(value(p));
            ++count;
        }
    return count ? sum / static_cast<double>(count) : none;
}

template <typename Points, typename Residual>
double MeanAbsResidual(const Points& points, Residual&& residual, double none = FLT_MAX)
{
    return MeanAbsOverActive(
        points, [&](const auto& p) { return residual(p.position); }, none);
}

// The same, after storing every point's residual (active or not) in its value.
template <typename Points, typename Residual>
double StoreResidualsMeanAbs(Points& points, Residual&& residual)
{
    for (auto& p : points)
        p.value = residual(p.position);
    return MeanAbsOverActive(points, [](const auto& p) { return p.value; });
}

// The figures a fitter reports for a candidate shape given by Params, read from the fitter's
// SquaredResiduals(Params...). A fitter derives from it with its own class and parameter types.
template <typename Fitter, typename... Params>
class tResidualFigures
{
public:
    // sqrt(SSE / k); FLT_MAX without active points.
    double GetRMS(Params... params) const { return RmsOf(Squares(params...)); }
    // sqrt(SSE / (k - 1)) and that over sqrt(k); FLT_MAX below two active points.
    double GetStdDeviation(Params... params) const { return StdDeviationOf(Squares(params...)); }
    double GetStdError(Params... params) const { return StdErrorOf(Squares(params...)); }

private:
    tResidualSum Squares(Params... params) const
    {
        return static_cast<const Fitter&>(*this).SquaredResiduals(params...);
    }
};
