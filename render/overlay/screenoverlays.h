#pragma once
// Overlays drawn over the 3D view in window pixels (x to the right, y downwards from the top-left
// corner, as mouse events give them): the rubber-band rectangle, straight lines, the brush circle
// and its upper half, and the lasso outline. Each draws at depth 0 without depth test, in the
// colour with the line width and, where the pattern is not 0, the line stipple (repeat 1), and
// leaves the GL state as it found it.
#include <cstdint>
#include <vector>

#include "appservices/gditypes.h"
#include "render/windowpoint.h"

// The four edges of the axis-parallel rectangle with these corners.
void DrawScreenRectangle(POINT a, POINT b, COLORREF colour, float lineWidth, std::uint16_t stipple);
void DrawScreenLineGL(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, COLORREF colour,
                      float lineWidth, std::uint16_t stipple);
// The module's cached circle outline (cScreenCircle) of that radius about the centre.
void DrawScreenCircle(POINT centre, double radius, COLORREF colour, float lineWidth, std::uint16_t stipple);
// The same outline from the right-hand point over the top to 200 degrees: its first n / 2 + 2
// points.
void DrawScreenArcGL(POINT centre, double radius, COLORREF colour, float lineWidth, std::uint16_t stipple);
// The closed outline through the points; nothing for fewer than two. Stippling is on with the
// pattern whatever it is, so a pattern of 0 draws nothing.
void DrawScreenPolylineGL(const std::vector<POINT>& points, COLORREF colour, float lineWidth, std::uint16_t stipple);
