/*
 * Brings open station profiles to a shared x range by adding a point beyond the ends that fall
 * short and fitting the curves again. AlignProfileSpans works in passes: it measures all the
 * profiles, extends and refits each one, then refits each once more from its resulting polyline.
 * The first pass has to finish before the second starts, because the common range depends on every
 * profile that takes part. End directions come from a temporary refitted curve, not from the
 * profile's own edge.
 */
#include "sketch/profiles/profilespanalignment.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <vector>

#include "sketch/kernel/st_iedge.h"
#include "sketch/profiles/stationprofiles.h"

namespace
{
// Requiring two vertices also lets AlignProfileSpans use front() and back() without a check of its
// own.
bool TakesPart(const ST_ICurve* profile)
{
    return profile && profile->GetEdge() && profile->GetEdge()->IsValid() && !profile->IsClosed() &&
           profile->GetPolyline().vertices.size() > 1;
}

// Length along the tangent that carries an end by dx in x; 0 when the tangent has no x.
double ExtensionAlong(double dx, double tangentX) { return std::fabs(tangentX) < FLT_EPSILON ? 0.0 : dx / tangentX; }

tVertex<double> AddedPoint(const tVector3d& p)
{
    tVertex<double> v(p);
    v.flags = tVertex<double>::FlagMark;
    return v;
}

bool RefitInOwnFrame(ST_ICurve& profile, const tCurvePolyline& points)
{
    // Hands the fit the frame the profile already has, whereas the temporary curve in
    // GetRefittedEndTangents is fitted with the identity.
    return FitCurveToPoints(profile, profile.GetFrame(), points, true);
}
} // namespace

void GetPolylineXRange(const tCurvePolyline& polyline, double& minimum, double& maximum)
{
    // The bounds start crossed, so the first vertex sets both; x values 3, -1 and 2 end as -1 and
    // 3.
    minimum = FLT_MAX;
    maximum = -FLT_MAX;
    for (const tVertex<double>& v : polyline.vertices)
    {
        minimum = std::min(minimum, v.x);
        maximum = std::max(maximum, v.x);
    }
}

void GetRefittedEndTangents(const ST_ICurve& curve, std::int32_t n, tVector3d& start, tVector3d& end)
{
    // Cleared up front, so the early return below leaves zero vectors.
    start = end = tVector3d();
    std::unique_ptr<ST_ICurve> refitted(curve.NewInstance());
    tCurvePolyline points;
    if (const ST_IEdge* edge = curve.GetEdge())
        for (std::int32_t i = 0; i < n; ++i)
        {
            tVector3d p, tangent;
            // Points the edge cannot evaluate are left out of the fit.
            if (edge->Evaluate(n < 2 ? 0.0 : double(i) / (n - 1), p, tangent))
                points.vertices.emplace_back(p);
        }
    FitCurveToPoints(*refitted, tMatrix34d(), points, true);
    const ST_IEdge* edge = refitted->GetEdge();
    if (!edge || !edge->IsValid())
        return;
    edge->GetStartTangent(start);
    edge->GetEndTangent(end);
}

void AlignProfileSpans(IStationProfileTarget& target, double fraction)
{
    tStationProfileSettings& settings = target.GetStationSettings();
    if (settings.GetStationCount() < 2)
        return;
    // Borrows the profile from the settings and keeps the x range it had before any extension.
    struct stSpan
    {
        ST_ICurve* profile;
        double lo, hi;
    };
    std::vector<stSpan> spans;
    double gmin = DBL_MAX, gmax = -DBL_MAX;
    for (int i = 0; i < static_cast<int>(settings.GetStationCount()); ++i)
    {
        ST_ICurve* profile = settings.GetStationProfile(i);
        if (!TakesPart(profile))
            continue;
        stSpan span{profile, 0.0, 0.0};
        GetPolylineXRange(profile->GetPolyline(), span.lo, span.hi);
        gmin = std::min(gmin, span.lo);
        gmax = std::max(gmax, span.hi);
        spans.push_back(span);
    }
    // The widening applies at each end: ranges 0..8 and 2..10 with a fraction of 0.1 give delta 1
    // and a target of -1..11. If no profile takes part the value is meaningless, but the loops
    // below are then empty.
    const double delta = (gmax - gmin) * fraction;
    for (const stSpan& span : spans)
    {
        tVector3d s, e;
        GetRefittedEndTangents(*span.profile, static_cast<std::int32_t>(settings.sampleCount), s, e);
        s.Normalize();
        e.Normalize();
        tCurvePolyline& own = span.profile->GetPolyline();
        tCurvePolyline extended;
        // Turns a distance in x into a length along the unit tangent. For the range 2..10 above,
        // the start must move by 2 + 1 = 3 in x; with s.x = 0.6 that is a step of 5.
        const double a = ExtensionAlong((span.lo - gmin) + delta, s.x);
        if (a <= FLT_EPSILON)
            own.vertices.front().flags &= ~tVertex<double>::FlagMark;
        else
            extended.vertices.push_back(AddedPoint(tVector3d(own.vertices.front().GetPosition()) - s * a));
        // The added start point goes before the profile's own vertices and the added end point
        // after them, which keeps the points in curve order.
        extended.vertices.insert(extended.vertices.end(), own.vertices.begin(), own.vertices.end());
        const double b = ExtensionAlong((gmax - span.hi) + delta, e.x);
        if (b <= FLT_EPSILON)
            own.vertices.back().flags &= ~tVertex<double>::FlagMark;
        else
            extended.vertices.push_back(AddedPoint(tVector3d(own.vertices.back().GetPosition()) + e * b));
        RefitInOwnFrame(*span.profile, extended);
    }
    for (const stSpan& span : spans)
    {
        // Taken as a copy, so the points being fitted are not those of the profile the refit is
        // changing.
        const tCurvePolyline own = span.profile->GetPolyline();
        RefitInOwnFrame(*span.profile, own);
    }
}
