#pragma once

#include <ostream>
#include <utility>
#include <vector>

// Result of FitEllipseDirect: centre, semi-major a, semi-minor b and the angle of the major axis
// counterclockwise from +x in degrees, in [0, 180).
struct EllipseParameters
{
    double cx = 0.0;
    double cy = 0.0;
    double a = 0.0;
    double b = 0.0;
    double angle = 0.0;
};

// Direct least-squares ellipse fit (Halir and Flusser) of 2D points. Throws std::runtime_error
// with fewer than 5 points, degenerate points, or when no ellipse results.
EllipseParameters FitEllipseDirect(const std::vector<std::pair<double, double>>& points);

// "Center    : (cx, cy)", "Semi-axes : a=..  b=..", "Angle     : .. deg (major axis CCW from +X)",
// one line each, in the stream's number format.
std::ostream& operator<<(std::ostream& stream, const EllipseParameters& ellipse);
