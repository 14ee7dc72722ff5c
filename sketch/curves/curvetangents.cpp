/*
 * Both ends go through one helper, which checks for a valid edge before it asks the curve, so the
 * guard and the fallback answer are the same for each.
 */
#include "sketch/curves/curvetangents.h"

#include "sketch/curves/st_icurve.h"
#include "sketch/kernel/st_iedge.h"

namespace
{
tVector3d CurveTangent(const ST_ICurve& curve, bool atEnd)
{
    const ST_IEdge* edge = curve.GetEdge();
    if (!edge || !edge->IsValid())
        return NoCurveTangent;
    return curve.GetLocalTangent(atEnd);
}
} // namespace

tVector3d GetCurveStartTangent(const ST_ICurve& curve) { return CurveTangent(curve, false); }

tVector3d GetCurveEndTangent(const ST_ICurve& curve) { return CurveTangent(curve, true); }
