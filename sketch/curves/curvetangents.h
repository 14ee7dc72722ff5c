#pragma once
// The local tangents at the two ends of a curve, as the section code asks for them: the curve's
// own direction of travel where it computes one, else its edge's tangent. A curve without a valid
// edge has none and answers NoCurveTangent.

#include "appkernel/core/math/tvector3.h"

class ST_ICurve;

// The answer for a curve without a valid edge: the zero vector, which callers read as "no
// tangent" (it extends nothing and normalises to itself).
inline constexpr tVector3d NoCurveTangent{0.0, 0.0, 0.0};

tVector3d GetCurveStartTangent(const ST_ICurve& curve);
tVector3d GetCurveEndTangent(const ST_ICurve& curve);
