#pragma once
// The dominant cylinder, cone or sphere of a brushed scan region. A brush across a face's edge
// also takes triangles of the faces beside it - a hole's wall seen edge-on under a countersink,
// a boss's end plane - often as many as the face's own, so that no least-squares fit over all
// points, nor a rejection by its residuals, finds the face. A consensus over the points'
// positions and normals does: shapes are built from seeded random minimal samples of oriented
// points and the one that the most points lie on (near it, their normal along its own) is kept.
// Only proper shapes of the kind count (no cone within half a degree of a cylinder or a plane, no
// cylinder or sphere of a radius above twenty times the region's size), and the simpler faces
// beside the shape are found the same way and left out.
#include <cstdint>

#include "fitting/cfitcontainer.h"
#include "fitting/tcone.h"
#include "fitting/tcylinder.h"
#include "fitting/tsphere.h"

// How near a point must lie to a shape to count as on it.
struct stConsensusTolerance
{
    // Largest distance from the surface, in the points' units.
    double distance = 0;
    // Smallest cosine between the point's normal and the surface's (either orientation counts, as
    // scans come with their normals either way). A point without a normal passes.
    double normalCosine = 0;
};

// The tolerance a region's consensus takes: a share of the diagonal of the points' bounding box
// (a scan's noise grows with what it covers), and 20 degrees between the normals, which takes in
// the noise of a scan's vertex normals but none of a face meeting the shape at an edge.
stConsensusTolerance ConsensusToleranceOf(const cFitContainer& points);

// The dominant shape of the kind in `all`, built from seeded random minimal samples of oriented
// points (the same points give the same shape), scored on an even choice of at most a few
// thousand of them and refitted by least squares to the points on it. Neighbouring simpler faces
// - a plane beside any of the three, a cylinder beside a cone or a sphere - are left out of the
// region one at a time, the shape looked for again after each: a face that four fifths of the
// shape's points lie on takes all of its points (the shape was that face in disguise, as a cone
// of almost no angle on a band of a hole's wall); otherwise a face that holds a tenth of the region and 40 %
// of the points off the shape takes those, or all of its points when it holds more than the
// shape. `region` gets the points that stay. False, with `region` unspecified, when no proper
// shape of the kind holds most of the points of the region (or the points carry no normals): the
// brush was not on such a face. The shape answered is for the caller to refine by its own fit.
bool FindDominantCylinder(const cFitContainer& all, const stConsensusTolerance& tolerance, tCylinder<double>& cylinder,
                          cFitContainer& region);
bool FindDominantCone(const cFitContainer& all, const stConsensusTolerance& tolerance, tCone<double>& cone,
                      cFitContainer& region);
bool FindDominantSphere(const cFitContainer& all, const stConsensusTolerance& tolerance, tSphere<double>& sphere,
                        cFitContainer& region);

// Whether the point lies on the shape by the tolerance.
bool LiesOn(const tCylinder<double>& cylinder, const tFitPoint& point, const stConsensusTolerance& tolerance);
bool LiesOn(const tCone<double>& cone, const tFitPoint& point, const stConsensusTolerance& tolerance);
bool LiesOn(const tSphere<double>& sphere, const tFitPoint& point, const stConsensusTolerance& tolerance);

// Adds the points of `all` that lie on the shape to `on` (positions and normals); answers how many.
template <typename TShape>
std::uint64_t CollectPointsOn(const TShape& shape, const cFitContainer& all, const stConsensusTolerance& tolerance,
                              cFitContainer& on)
{
    std::uint64_t count = 0;
    for (const tFitPoint& point : all.GetPoints())
        if (LiesOn(shape, point, tolerance))
        {
            on.AddPoint(point.position.x, point.position.y, point.position.z, point.normal.x, point.normal.y,
                        point.normal.z);
            ++count;
        }
    return count;
}

// How many points of `all` lie on the shape.
template <typename TShape>
std::uint64_t CountPointsOn(const TShape& shape, const cFitContainer& all, const stConsensusTolerance& tolerance)
{
    std::uint64_t count = 0;
    for (const tFitPoint& point : all.GetPoints())
        count += LiesOn(shape, point, tolerance) ? 1 : 0;
    return count;
}
