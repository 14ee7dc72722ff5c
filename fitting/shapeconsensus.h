#pragma once
// The dominant plane, cylinder, cone or sphere of a brushed scan region. A brush across a face's edge
// also takes triangles of the faces beside it - a hole's wall seen edge-on under a countersink,
// a boss's end plane, the dome on top of it - often more than the face's own, so that no
// least-squares fit over all points, nor a rejection by its residuals, finds the face. A
// consensus over the points' positions and normals does: the region is taken apart into planes,
// spheres, cylinders and cones, each built from seeded random minimal samples of oriented points
// and taken out with the points that lie on it (near it, their normal along its own), biggest
// first; the first face of the kind asked for is the shape.
#include <cstdint>
#include <functional>
#include <optional>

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

// The kinds of face a region is taken apart into, simplest first.
enum class eConsensusKind
{
    Plane,
    Sphere,
    Cylinder,
    Cone
};

// What a search for the dominant shape found.
enum class eConsensusResult
{
    Found,
    // Too few points carry normals to find any shape in.
    TooFewPoints,
    // No single shape of the kind holds enough of the region.
    NoDominantShape
};

// The dominant shape of the kind in `all`, built from seeded random minimal samples of oriented
// points (the same points give the same shape), scored on an even choice of at most a few
// thousand of them within the tolerance narrowed to the scan's noise, and refitted by least
// squares to the points on it. The faces of the region are taken out one by one, the one that
// holds the most points left first, a simpler one where it holds nearly as many as closely (a
// plane before a cylinder of a huge radius on it). The shape is the first face of the kind; it
// must hold a fifth of the region and more points than are left on no face. `region` gets the
// points on the shape (by `tolerance`) and those on no other face; it is unspecified when nothing
// is found. The shape answered is for the caller to refine by its own fit.
// Where no shape of the kind is found, `prevailing` (when given) gets the kind of the largest face
// the region was taken apart into when that face is curved, of another kind and holds half of the
// region (the points lie on a face of that kind), and nothing otherwise.
// `goOn`, when given, is asked every few dozen samples with the share of the search done (at
// most); where it answers false the search stops, answering NoDominantShape.
using tConsensusGoOn = std::function<bool(double share)>;
eConsensusResult FindDominantCylinder(const cFitContainer& all, const stConsensusTolerance& tolerance,
                                      tCylinder<double>& cylinder, cFitContainer& region,
                                      std::optional<eConsensusKind>* prevailing = nullptr,
                                      const tConsensusGoOn& goOn = nullptr);
eConsensusResult FindDominantCone(const cFitContainer& all, const stConsensusTolerance& tolerance, tCone<double>& cone,
                                  cFitContainer& region, std::optional<eConsensusKind>* prevailing = nullptr,
                                  const tConsensusGoOn& goOn = nullptr);
eConsensusResult FindDominantSphere(const cFitContainer& all, const stConsensusTolerance& tolerance,
                                    tSphere<double>& sphere, cFitContainer& region,
                                    std::optional<eConsensusKind>* prevailing = nullptr,
                                    const tConsensusGoOn& goOn = nullptr);
// The plane n . p + d = 0 (n unit length).
eConsensusResult FindDominantPlane(const cFitContainer& all, const stConsensusTolerance& tolerance, tVector3d& normal,
                                   double& offset, cFitContainer& region, const tConsensusGoOn& goOn = nullptr);

// Whether the point lies on the shape by the tolerance (a plane as its normal and offset).
bool LiesOnPlane(const tVector3d& normal, double offset, const tFitPoint& point, const stConsensusTolerance& tolerance);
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
            on.AddPoint(point);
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
