#pragma once
// A revolve: the profile of a sketch turned about a line of the same sketch (usually a centre
// line). A solid revolve turns the region the closed loops bound; a surface revolve turns the
// profile's edges, open or closed. A solid's profile may stop at the axis: its two free ends on
// the axis are closed along it, as a half section drawn against a centre line is. The document's revolve feature keeps one and rebuilds its body
// from it.
//
// The profile must stay on one side of the axis (touching it is allowed); otherwise the body
// would pass through itself and none is made.
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/sketches/csketch.h"

#include <numbers>

struct stRevolveParameters
{
    bool singleDirection = true;
    bool solid = true;
    bool reverseDirection = false;
    // Radians; the second only when revolving in both directions. A full turn is 2 pi.
    double angle1 = 2 * std::numbers::pi;
    double angle2 = 0.0;
};

class cRevolve
{
public:
    cRevolve(CComPtr<cSketch> sketch, CComPtr<cSketchSegment> axis, const stRevolveParameters& parameters)
        : m_Sketch(std::move(sketch)), m_Axis(std::move(axis)), m_Parameters(parameters)
    {
    }

    const stRevolveParameters& Parameters() const { return m_Parameters; }

    // The body; null when the axis is no line of the sketch, the angles are not above zero and at
    // most a full turn in all, a solid is asked of a profile without closed loops, or the profile
    // crosses the axis.
    CComPtr<cBody> Build() const;

private:
    CComPtr<cSketch> m_Sketch;
    CComPtr<cSketchSegment> m_Axis;
    stRevolveParameters m_Parameters;
};
