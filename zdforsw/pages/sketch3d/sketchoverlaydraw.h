#pragma once
// How the 3D Sketch on Scan page draws its sketch over the view with the fixed pipeline: point
// entities as spheres (larger when selected), splines as thick line strips through their curves
// with a sphere at each of their points, and the pick image of the splines, each drawn in the
// colour of its pick identifier. With deviation colours on, entries show the colours their
// deviation from the scan gave them (a spline's point spheres at 80 % of theirs).
//
// Each call sets the GL state it needs and restores it; spheres are drawn in world lengths that
// the page derives from pixels for the current view. Colours are COLORREFs (0x00BBGGRR).

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appservices/gditypes.h"
#include "pagegeometry/sketch/cprimitive.h"

inline constexpr COLORREF kSketchSelectionColour = 0x00E6E6;
inline constexpr COLORREF kSketchPlacingColour = 0x1E1E1E;
inline constexpr COLORREF kSketchSnapColour = 0x1EE6E6;
// Without a document the sketch is drawn in blue.
inline constexpr COLORREF kSketchDefaultColour = 0xFF0000;

struct stSketchDrawStyle
{
    COLORREF normal = kSketchDefaultColour;
    COLORREF selection = kSketchSelectionColour;
    bool deviationColours = false;
    // Point entities are drawn through it.
    tMatrix34d frame;
    // 5 and 7 pixels as world lengths in the current view.
    double small = 0.0;
    double large = 0.0;
};

// Every entry in order: a point entity as a sphere of 1.5 x (selected: large, else small), a spline
// as DrawSketchSpline in the normal colour.
void DrawSketchEntries(const std::vector<cPrimitive>& sketch, const stSketchDrawStyle& style);
// The spline's curve in colour (or, with deviation colours, each vertex in its own), 3.5 pixels
// wide, and a sphere of the small radius at each of its points.
void DrawSketchSpline(const cPrimitive& spline, const stSketchDrawStyle& style, COLORREF colour);
// One sphere in the sketch's drawing state.
void DrawSketchMarker(const tVector3d& centre, double radius, COLORREF colour);
// Spheres in one such state, all in the colour.
struct stSketchMarker
{
    tVector3d centre;
    double radius = 0.0;
};
void DrawSketchMarkers(const std::vector<stSketchMarker>& markers, COLORREF colour);
// Into the current (off-screen) context: cleared to black, then the n-th spline's curve (counting
// only splines) 20 pixels wide in the colour of firstId + n, with no depth test, so that a later
// spline covers an earlier one.
void DrawSplinePickImage(const std::vector<cPrimitive>& sketch, std::uint32_t firstId);
