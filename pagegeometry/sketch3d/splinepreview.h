#pragma once
// The displayed curve of a 3D-sketch spline: a cubic B-spline through its distinct points (chord
// lengths to the power 0.8 as parameter steps), tessellated by whoever owns the curve kernel,
// turned to run from the first point to the last and resampled every 0.2 mm so that its deviation
// from the scan can be coloured densely. Two distinct points give a straight segment, fewer give
// nothing; the spline's own point list is never changed.

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "pagegeometry/sketch/cprimitive.h"

struct stSplinePreview
{
    // Consecutive points this close (or closer) count once.
    static constexpr double DuplicateTolerance = 1e-5;
    static constexpr int Degree = 3;
    // The curve model's code of the chord length to the power 0.8.
    static constexpr std::uint32_t Parametrisation = 3;
    static constexpr double ChordTolerance = 1e-6;
    static constexpr double LengthTolerance = 1e-6;
    // Model units (metres).
    static constexpr double ResampleStep = 0.0002;
};

// A B-spline curve as the host modeller takes it: dimension 3, order, control-point count, not
// periodic; the knots; the control points as x, y, z triples.
struct stBSplineCurveArrays
{
    std::array<std::int32_t, 4> properties{3, 0, 0, 0};
    std::vector<double> knots;
    std::vector<double> controlPoints;
};

// The tessellation of the curve between its end points within the preview's chord and length
// tolerances, appended to points in curve order; false when no curve could be made.
using tCurveTessellator = std::function<bool(const stBSplineCurveArrays&, std::vector<tVector3d>&)>;

// The records in order, each dropped when it lies within tolerance of the last one kept.
void CollectDistinctPoints(const std::vector<tVertex<double>>& points, std::vector<tVertex<double>>& distinct,
                           double tolerance);

// The interpolating cubic through three or more points; false when the interpolation fails.
bool BuildSplineCurveArrays(const std::vector<tVertex<double>>& points, stBSplineCurveArrays& curve);

// Each segment at least step long is replaced by points every step from its start (by repeated
// addition, below its length), each a fresh record; a shorter one keeps a copy of its start
// record; a copy of the last record closes the polyline. Fewer than two vertices stay as they are.
void ResamplePolyline(tPolyline<tVertex<double>>& polyline, double step);

// Rebuilds the record's polyline from its point list.
void RebuildSplinePreview(cPrimitive& spline, const tCurveTessellator& tessellate);
