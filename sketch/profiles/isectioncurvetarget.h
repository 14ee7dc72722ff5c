#pragma once
// What the section profile builders hand their results to: an object that builds a line, arc,
// circle or spline from a stack or fan of section polylines and keeps the settings it was built
// with. The system offers the builders; the target is whoever uses them.

#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "platform/win32/windows.h"
#include "sketch/curves/st_icurve.h"

// The builders' input. Stacked sections read direction and point as the stacking normal and a
// point of the first plane; revolved sections as the axis and a point on it (the angle fields
// are not used there).
struct tSectionProfileParams
{
    tVector3d direction;
    tVector3d point;
    std::uint8_t directionGiven = 0; // 0: fit the direction from the points
    std::uint8_t pointGiven = 0;     // 0: fit the point from the points
    std::uint32_t sectionCount = 1;  // stacked sections when the angle mode is 0; half-planes - 1
    std::int32_t curveType = 0;      // a SectionCurveType value
    std::uint32_t angleMode = 0;     // 0 none, 1 measure from the scan, other: the given angle
    double angle = 0.0;              // radians
};

// The curve the target builds. Automatic chooses a line or an arc by the sections' fit; Keep
// copies the target's current curve.
enum SectionCurveType : std::int32_t
{
    SectionCurveAutomatic = 0,
    SectionCurveLine = 1,
    SectionCurveArcOrCircle = 2, // an arc for stacked sections, a circle for revolved ones
    SectionCurveArc = 3,
    SectionCurveSpline = 4,
    SectionCurveNone = 5,
    SectionCurveKeep = 6
};

struct tSectionCurveSettings
{
    double extent = 0.0;
    std::uint32_t angleMode = 0;
    double angle = 0.0;
};

class ISectionCurveTarget
{
public:
    virtual ~ISectionCurveTarget() = default;

    // Rebuilds the target from its settings and curve.
    virtual void Update() = 0;
    // Builds a curve of the class of curveType from the sections (world points, each polyline
    // carrying the frame given); the last five arguments tune the build per curve class.
    virtual bool CreateCurveFromSections(const GUID& curveType, const tMatrix34d& frame, std::int32_t sectionCount,
                                         const tSectionPolylines& sections, float weight, std::uint8_t flagB,
                                         std::uint32_t kind, std::uint8_t flagD, float smoothing) = 0;
    // Takes over a copy of the curve; the caller deletes its own.
    virtual void AdoptCurveCopy(const ST_ICurve& curve, std::int32_t reserved) = 0;
    virtual ST_ICurve* GetCurve() = 0;
    virtual tVector3d GetReferenceDirection() = 0;
    virtual void SetSettings(const tSectionCurveSettings& settings) = 0;
    virtual const tSectionCurveSettings& GetSettings() = 0;
};
