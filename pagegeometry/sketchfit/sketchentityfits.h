#pragma once
// The fit modes of the Fit Sketch Entities page: 2D sketch entities fitted to the brushed section
// points. The points come in millimetres in the sketch's frame (one polyline per section polyline,
// every vertex taken); the entities go out in metres, as the page's list holds them.
//
// A fit either adds entities (possibly none: a rectangle with no covered side still counts as a
// change the user can undo), adds nothing (the points are to be let go), or keeps the points
// selected so that the user can paint more: a line shorter than 1e-6 m, an arc or circle fit that
// found no circle.

#include <cstdint>
#include <vector>

#include "fitting/sectionfitting.h"
#include "pagegeometry/sketch/cprimitive.h"

enum eSketchFitMode : std::int32_t
{
    SketchFitBrushOnly = -1,
    SketchFitAuto = 1,
    SketchFitLine = 2,
    SketchFitArc = 3,
    SketchFitCircle = 4,
    SketchFitPoint = 5,
    SketchFitRectangle = 6,
    SketchFitSlot = 7,
    SketchFitHexagon = 8,
};

struct stSketchFitSettings
{
    // Lines closer than this to the frame's x or y axis are made horizontal or vertical (radians;
    // the sign is ignored).
    double snapAngle = 0.017453292519943295;
    // AutoFit takes an arc only when its sagitta is at least this share of its chord.
    double acceptArcRatio = 0.05;
};

enum class eSketchFitOutcome
{
    Added,
    NothingAdded,
    KeepPoints,
};

struct stSketchFitResult
{
    eSketchFitOutcome outcome = eSketchFitOutcome::NothingAdded;
    std::vector<cPrimitive> entities;
};

// The fewest points the mode fits (1 for Point, 2 for AutoFit and Line, 3 otherwise); 0 for a value
// that is no fit mode.
std::uint64_t MinimumFitPoints(std::int32_t mode);

// Runs the mode on the points; fewer points than its minimum add nothing.
stSketchFitResult FitSketchEntities(std::int32_t mode, const tFloatSectionCollection& points,
                                    const stSketchFitSettings& settings);

// Both ends of a line onto their mean y when it runs within the angle of x, then onto their mean x
// when within it of y (metres). False when the result is shorter than 1e-6.
bool SnapLineToAxes(tVector3d& start, tVector3d& end, double snapAngle);
