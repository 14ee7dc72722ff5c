/*
 * Turns brushed section points in millimetres into sketch entities in metres. FitSketchEntities
 * turns away selections that are too small, then hands the points to one routine per mode. Each
 * routine computes a shape, scales it to metres and wraps the finished entities in an outcome that
 * also says whether the points stay selected. The line and arc modes fit the polylines as they
 * come, while the rectangle, slot and hexagon modes first merge them into one list. No state is
 * kept between calls, so a result depends only on its arguments.
 */
#include "pagegeometry/sketchfit/sketchentityfits.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "fitting/sections/rectanglefitting.h"
#include "pagegeometry/sketchfit/fittedentityends.h"

namespace
{
// In metres, so SnapLineToAxes must see ends that are already scaled; FitLine scales them before
// anyone snaps.
constexpr double kShortestLine = 1e-6;
constexpr double kToMetres = 0.001;
// The rectangle, slot and hexagon fitters are handed the snap angle in degrees, while the settings
// hold radians: the default 0.01745 becomes 1.0.
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kNoiseBandPerRms = 4.0;
const tVector3d kUp{0.0, 0.0, 1.0};

std::uint64_t CountPoints(const tFloatSectionCollection& points)
{
    std::uint64_t count = 0;
    for (const auto& polyline : points)
        count += polyline.GetCount();
    return count;
}

stSketchFitResult Added(std::vector<cPrimitive> entities) { return {eSketchFitOutcome::Added, std::move(entities)}; }
stSketchFitResult NothingAdded() { return {eSketchFitOutcome::NothingAdded, {}}; }
stSketchFitResult KeepPoints() { return {eSketchFitOutcome::KeepPoints, {}}; }

// A fitted line with its ends in metres. The rms stays in the fitter's own unit, and FLT_MAX there
// means that no line was found.
struct stLineCandidate
{
    tVector3d start, end;
    double rms = FLT_MAX;
};

stLineCandidate FitLine(const tFloatSectionCollection& points, bool flatten)
{
    stLineCandidate line;
    line.rms = FitLineToPoints(points, line.start, line.end, false, flatten);
    line.start *= kToMetres;
    line.end *= kToMetres;
    return line;
}

struct stArcCandidate
{
    tVector3d centre, start, end, middle;
    double radius = -1.0;
    double rms = FLT_MAX;
};

// The radius alone tells whether the fit worked: a failed one is forced to -1, so callers test
// only for a positive radius. As with FitLine, the rms is left unscaled, which keeps the two
// comparable in FitAuto.
stArcCandidate FitArc(const tFloatSectionCollection& points)
{
    stArcCandidate arc;
    arc.rms = FitArcToPoints(points, arc.centre, arc.radius, arc.start, arc.end, arc.middle, false);
    if (arc.rms == FLT_MAX)
        arc.radius = -1.0;
    arc.centre *= kToMetres;
    arc.start *= kToMetres;
    arc.end *= kToMetres;
    arc.middle *= kToMetres;
    if (arc.radius > 0.0)
        arc.radius *= kToMetres;
    return arc;
}

// A closed ring (no chord) or an arc bowed enough to be told from a line.
bool IsAcceptedArc(const stArcCandidate& arc, double acceptRatio)
{
    // Written as a negation so that a NaN radius is turned away too.
    if (!(arc.radius > 0.0))
        return false;
    const tVector3d chord = arc.end - arc.start;
    const double length = chord.Length();
    // Also keeps the division below from a zero chord.
    if (length <= FLT_EPSILON)
        return true;
    const tVector3d along = chord * (1.0 / length);
    // The foot of the middle point on the chord; its distance from the middle is the sagitta. With
    // a chord of 0.1 m and a sagitta of 0.004 m the ratio is 0.04 and fails the default 0.05,
    // while 0.006 m gives 0.06 and passes.
    const tVector3d foot = arc.start + along * (arc.middle - arc.start).Dot(along);
    return (arc.middle - foot).Length() / length >= acceptRatio;
}

// Lets a line and an arc compete on their rms. A candidate that fails its own check enters with
// FLT_MAX, so it loses to a usable one, and when both fail neither comparison holds and the last
// line decides.
stSketchFitResult FitAuto(const tFloatSectionCollection& points, const stSketchFitSettings& settings)
{
    stLineCandidate line = FitLine(points, true);
    const bool lineFitted = line.rms != FLT_MAX;
    // Snapping moves the ends in place, so the line added below is the snapped one, although its
    // rms was measured before. It is skipped when there was no fit, as the ends then mean nothing.
    const bool lineValid = lineFitted && SnapLineToAxes(line.start, line.end, settings.snapAngle);
    const double lineRms = lineValid ? line.rms : FLT_MAX;
    const stArcCandidate arc = FitArc(points);
    const double arcRms = IsAcceptedArc(arc, settings.acceptArcRatio) ? arc.rms : FLT_MAX;
    if (arcRms > lineRms)
        return Added({MakeLineEntity(line.start, line.end)});
    // A winning arc is added as a full circle; its start, end and middle served only the
    // acceptance test.
    if (lineRms > arcRms)
        return Added({MakeCircleEntity(arc.centre, arc.radius)});
    // A line that came out too short asks for more points; no fit at all lets the points go.
    return lineFitted && !lineValid ? KeepPoints() : NothingAdded();
}

stSketchFitResult FitLineMode(const tFloatSectionCollection& points, const stSketchFitSettings& settings)
{
    stLineCandidate line = FitLine(points, false);
    if (line.rms == FLT_MAX || !SnapLineToAxes(line.start, line.end, settings.snapAngle))
        return KeepPoints();
    return Added({MakeLineEntity(line.start, line.end)});
}

// Unlike FitAuto this applies no sagitta test: the user asked for an arc, so a positive radius is
// enough.
stSketchFitResult FitArcMode(const tFloatSectionCollection& points, bool circle)
{
    stArcCandidate arc = FitArc(points);
    if (!(arc.radius > 0.0))
        return KeepPoints();
    if (circle)
        return Added({MakeCircleEntity(arc.centre, arc.radius)});
    // Arc entities run counter-clockwise, so a clockwise fit has its ends swapped while the middle
    // stays. About the origin, start (1, 0) and middle (0, -1) give z = -1, so an end at (-1, 0)
    // becomes the start.
    if (CrossProduct(arc.start - arc.centre, arc.middle - arc.centre).z < 0.0)
        std::swap(arc.start, arc.end);
    return Added({MakeArcEntity(arc.start, arc.middle, arc.end, arc.centre, arc.radius)});
}

// The point is the mean of all vertices. The division needs at least one, which the minimum of 1
// in MinimumFitPoints ensures before this is called.
stSketchFitResult FitPointMode(const tFloatSectionCollection& points)
{
    tVector3d sum;
    std::uint64_t count = 0;
    for (const auto& polyline : points)
        for (const auto& v : polyline.vertices)
        {
            sum.AddFloatPoint(v.GetPosition());
            ++count;
        }
    return Added({MakePointEntity(sum * (kToMetres / static_cast<double>(count)))});
}

// Joins the polylines into one list, still in millimetres. The breaks between them are not marked,
// so the result serves as a set of points and not as a path.
tDoublePolyline MergedPoints(const tFloatSectionCollection& points)
{
    tDoublePolyline merged;
    for (const auto& polyline : points)
        for (const auto& v : polyline.vertices)
        {
            tVertex<double> copy;
            copy.SetPosition(tVector3d(v.GetPosition()));
            copy.flags = v.flags;
            merged.AddVertex(copy);
        }
    return merged;
}

// Index of the smallest of four distances; on a tie the higher index wins.
int IndexOfSmallest4(const std::array<double, 4>& values)
{
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (values[i] <= values[best])
            best = i;
    return best;
}

// Which of the sides a -> b (in the order given) the points cover: a side stays when at least 4 of
// the 20 bins over its middle 90 % hold a point that lies nearest to it. Points within 5 % of a
// side's ends count for no side.
std::array<bool, 4> CoveredSides(const tDoublePolyline& points, const std::array<tVector3d, 4>& from,
                                 const std::array<tVector3d, 4>& to)
{
    constexpr int kBins = 20;
    // The bins fill the middle range exactly: 20 * 0.045 = 0.95 - 0.05. A point at t = 0.3 falls
    // in bin 5, since 0.25 / 0.045 is about 5.6.
    constexpr double kLow = 0.05, kHigh = 0.95, kBinWidth = 0.045;
    std::array<std::array<bool, kBins>, 4> hit{};
    for (const auto& v : points.vertices)
    {
        const tVector3d p = v.GetPosition();
        std::array<double, 4> distance{};
        std::array<double, 4> parameter{};
        for (int side = 0; side < 4; ++side)
        {
            const tVector3d ab = to[side] - from[side];
            const double lengthSquared = ab.LengthSquared();
            // A side no longer than 0.001 mm gets t = 0, which avoids dividing by almost nothing
            // and lets the range test below pass it over.
            const double t = lengthSquared <= 1e-6 ? 0.0 : (p - from[side]).Dot(ab) / lengthSquared;
            parameter[side] = t;
            if (t <= kLow || t >= kHigh)
            {
                distance[side] = FLT_MAX;
                continue;
            }
            distance[side] = (p - (from[side] + ab * t)).Length();
        }
        const int side = IndexOfSmallest4(distance);
        const double t = parameter[side];
        // Needed because a point that every side passed over still gets an index, that of the last
        // side, and its t must not mark a bin. The clamp to the last bin catches rounding near t =
        // 0.95.
        if (t >= kLow && t <= kHigh)
            hit[side][std::min(kBins - 1, static_cast<int>((t - kLow) / kBinWidth))] = true;
    }
    std::array<bool, 4> covered{};
    for (int side = 0; side < 4; ++side)
    {
        int bins = 0;
        for (bool b : hit[side])
            bins += b ? 1 : 0;
        covered[side] = bins >= 4;
    }
    return covered;
}

// The root mean square distance of the points to the nearest of the sides a -> b.
double RmsDistanceToSides(const tDoublePolyline& points, const std::array<tVector3d, 4>& from,
                          const std::array<tVector3d, 4>& to)
{
    double sum = 0.0;
    for (const auto& v : points.vertices)
    {
        const tVector3d p = v.GetPosition();
        double nearest = DBL_MAX;
        for (int side = 0; side < 4; ++side)
        {
            const tVector3d ab = to[side] - from[side];
            const double lengthSquared = ab.LengthSquared();
            // Clamping measures a point beyond a corner to the corner itself. Here each point
            // counts, including those near the corners that CoveredSides leaves out.
            const double t =
                lengthSquared <= 1e-12 ? 0.0 : std::clamp((p - from[side]).Dot(ab) / lengthSquared, 0.0, 1.0);
            nearest = std::min(nearest, (p - (from[side] + ab * t)).Length());
        }
        sum += nearest * nearest;
    }
    return points.vertices.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(points.vertices.size()));
}

stSketchFitResult FitRectangleMode(const tFloatSectionCollection& points, const stSketchFitSettings& settings)
{
    const tDoublePolyline merged = MergedPoints(points);
    tVector3d c, w;
    double halfWidth = 0.0, halfHeight = 0.0;
    if (!FitRectangleToPoints(merged, std::fabs(settings.snapAngle) * kDegreesPerRadian, c, w, halfWidth, halfHeight))
        return NothingAdded();
    // The width direction turned a quarter turn counter-clockwise: w = (1, 0, 0) gives h = (0, 1,
    // 0).
    const tVector3d h = CrossProduct(kUp, w);
    const tVector3d tr = c + h * halfHeight + w * halfWidth, tl = c + h * halfHeight - w * halfWidth;
    const tVector3d br = c - h * halfHeight + w * halfWidth, bl = c - h * halfHeight - w * halfWidth;
    // The sides run counter-clockwise from the right one, each starting where the one before ends.
    const std::array<tVector3d, 4> from{br, tr, tl, bl}, to{tr, tl, bl, br};
    const std::array<bool, 4> covered = CoveredSides(merged, from, to);
    // Points brushed along one side of a section give a box as thin as their noise: a box whose
    // short side would fit inside the noise band about one line (some four times the RMS), or,
    // with a single covered side, is under a tenth of its long side, is no rectangle.
    const double shortSide = 2.0 * std::min(halfWidth, halfHeight), longSide = 2.0 * std::max(halfWidth, halfHeight);
    const int coveredCount = static_cast<int>(std::count(covered.begin(), covered.end(), true));
    // A box of 20 by 1 mm with a single covered side fails, as 1 < 0.1 * 20. With an rms of 0.3 mm
    // it fails whatever is covered, as 1 < 4 * 0.3.
    if (shortSide < kNoiseBandPerRms * RmsDistanceToSides(merged, from, to) ||
        (coveredCount == 1 && shortSide < 0.1 * longSide))
        return NothingAdded();
    std::vector<cPrimitive> sides;
    // A covered side is drawn from corner to corner, not trimmed to the stretch the points reach.
    for (int side = 0; side < 4; ++side)
        if (covered[side])
            sides.push_back(MakeLineEntity(from[side] * kToMetres, to[side] * kToMetres));
    return Added(std::move(sides));
}

stSketchFitResult FitSlotMode(const tFloatSectionCollection& points, const stSketchFitSettings& settings)
{
    tVector3d c, w;
    double halfWidth = 0.0, halfLength = 0.0;
    std::vector<tVertex<double>> zoned;
    if (!FitSlotToPoints(MergedPoints(points), std::fabs(settings.snapAngle) * kDegreesPerRadian, c, w, halfWidth,
                         halfLength, zoned))
        return NothingAdded();
    // A slot no longer than it is wide would have straight sides running backwards and caps that
    // overlap: no slot.
    if (halfWidth < 0.001 || halfLength < 0.001 || halfLength <= halfWidth)
        return NothingAdded();
    // The fitted half length includes the round cap, so the cap's centre lies one radius nearer:
    // half width 5 mm and half length 20 mm give r = 0.005 and l = 0.015. This has to stay
    // positive, hence the test above.
    const double r = halfWidth * kToMetres, l = halfLength * kToMetres - r;
    c *= kToMetres;
    const tVector3d h = CrossProduct(kUp, w);
    const tVector3d topCap = c + h * l, bottomCap = c - h * l;
    // Together the four pieces close a counter-clockwise outline: up the +w side, over the top
    // cap, down the -w side and round the bottom cap. The list itself holds both lines first, then
    // both arcs.
    return Added({MakeLineEntity(bottomCap + w * r, topCap + w * r), MakeLineEntity(topCap - w * r, bottomCap - w * r),
                  MakeArcEntity(bottomCap - w * r, c - h * (l + r), bottomCap + w * r, bottomCap, r),
                  MakeArcEntity(topCap + w * r, c + h * (l + r), topCap - w * r, topCap, r)});
}

stSketchFitResult FitHexagonMode(const tFloatSectionCollection& points, const stSketchFitSettings& settings)
{
    tVector3d c, d;
    double a = 0.0, b = 0.0;
    if (!FitHexagonToPoints(MergedPoints(points), std::fabs(settings.snapAngle) * kDegreesPerRadian, c, d, a, b))
        return NothingAdded();
    c *= kToMetres;
    a *= kToMetres;
    b *= kToMetres;
    const tVector3d across = CrossProduct(kUp, d);
    // The smaller of a and b is taken as the distance from the centre to a flat side, and u, the
    // direction it is measured in, follows from the same choice.
    const double apothem = std::min(a, b);
    const tVector3d u = b > a ? d : across;
    const tVector3d v = b > a ? across : d;
    // In a regular hexagon the side is the apothem over sin 60 degrees and equals the distance
    // from centre to corner: an apothem of 8.66 mm gives 10 mm, hence the corners at side and
    // -side on v.
    const double side = apothem / std::sin(std::numbers::pi / 3.0);
    const auto vertex = [&](double x, double y) { return c + v * x + u * y; };
    const std::array<tVector3d, 6> corners{vertex(-side / 2, apothem), vertex(side / 2, apothem),   vertex(side, 0.0),
                                           vertex(side / 2, -apothem), vertex(-side / 2, -apothem), vertex(-side, 0.0)};
    std::vector<cPrimitive> lines;
    // The modulo closes the ring by joining corner 5 back to corner 0.
    for (std::size_t i = 0; i < corners.size(); ++i)
        lines.push_back(MakeLineEntity(corners[i], corners[(i + 1) % corners.size()]));
    return Added(std::move(lines));
}
} // namespace

// The 0 doubles as the mark for values that cannot be fitted, SketchFitBrushOnly among them, and
// FitSketchEntities relies on it to stop them.
std::uint64_t MinimumFitPoints(std::int32_t mode)
{
    switch (mode)
    {
    case SketchFitPoint:
        return 1;
    case SketchFitAuto:
    case SketchFitLine:
        return 2;
    case SketchFitArc:
    case SketchFitCircle:
    case SketchFitRectangle:
    case SketchFitSlot:
    case SketchFitHexagon:
        return 3;
    default:
        return 0;
    }
}

bool SnapLineToAxes(tVector3d& start, tVector3d& end, double snapAngle)
{
    // Tested before Normalize, which needs a direction; the ends are then left as they came.
    if ((end - start).Length() < kShortestLine)
        return false;
    tVector3d d = end - start;
    d.Normalize();
    // Compares cosines instead of angles. At one degree the limit is 0.99985, so a line from (0,
    // 0) to (0.1, 0.001), with d.x = 0.99995, gets y = 0.0005 at both ends. An angle of 0 snaps
    // nothing, as the comparison is strict.
    const double limit = std::cos(std::fabs(snapAngle));
    if (std::fabs(d.x) > limit)
        start.y = end.y = 0.5 * (start.y + end.y);
    if (std::fabs(d.y) > limit)
        start.x = end.x = 0.5 * (start.x + end.x);
    // Measured again because snapping shortens the line. With an angle above 45 degrees both snaps
    // can apply and shrink it to a point.
    return (end - start).Length() >= kShortestLine;
}

stSketchFitResult FitSketchEntities(std::int32_t mode, const tFloatSectionCollection& points,
                                    const stSketchFitSettings& settings)
{
    const std::uint64_t minimum = MinimumFitPoints(mode);
    if (minimum == 0 || CountPoints(points) < minimum)
        return NothingAdded();
    switch (mode)
    {
    case SketchFitAuto:
        return FitAuto(points, settings);
    case SketchFitLine:
        return FitLineMode(points, settings);
    case SketchFitArc:
        return FitArcMode(points, false);
    case SketchFitCircle:
        return FitArcMode(points, true);
    case SketchFitPoint:
        return FitPointMode(points);
    case SketchFitRectangle:
        return FitRectangleMode(points, settings);
    case SketchFitSlot:
        return FitSlotMode(points, settings);
    // Reached only by SketchFitHexagon, since values that are no mode have returned above. A new
    // mode needs a case here as well as a minimum, or it would be fitted as a hexagon.
    default:
        return FitHexagonMode(points, settings);
    }
}
