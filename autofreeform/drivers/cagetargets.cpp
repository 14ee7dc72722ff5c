/*
 * Moves the remesher's cage onto the scan by giving each cage vertex a target point and handing
 * the list to the cage's FitToScanPoints. Both entry points update the cage, wait for the scan's
 * search tree and take a search radius from the scan's size before they look up targets. The
 * Instant Meshes path works serially and can hold the cage's rim to the border of the selection;
 * the quad path spreads its lookups over threads and skips them when a symmetry is set. A vertex
 * that finds no scan point keeps its own position as its target.
 */
#include "autofreeform/drivers/cagetargets.h"

#include <cfloat>
#include <thread>
#include <vector>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/math/meshquerygeometry.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appkernel/core/system/parallelfor.h"
#include "appservices/localise.h"
#include "autofreeform/drivers/stautofreeformjob.h"
#include "subd/model/stcsubdsurface.h"

namespace
{
using cInspectionFace = PointToTriangleComparator::cInspectionFace;
using tBorderTree = tBucketOcTreeEx<cInspectionFace*, PointToTriangleComparator, 8>;

constexpr double FitTolerance = 1e-6;
constexpr float BorderCellSize = 2.0f;
constexpr float SearchBoxMargin = 0.01f;

// A missing neighbour counts as outside, so an open edge of the scan is a border just like the rim
// of the selection.
bool IsOutsideSelection(const cMeshTriangle* t) { return !t || !t->IsSelected(); }

// The selected triangles with a neighbour missing or outside the selection, in triangle order.
std::vector<cInspectionFace> CollectBorderTriangles(cMesh& mesh)
{
    std::vector<cInspectionFace> border;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        cMeshTriangle* t = mesh.GetTriangle(i);
        if (t->IsSelected() && (IsOutsideSelection(t->neighbours[0]) || IsOutsideSelection(t->neighbours[1]) ||
                                IsOutsideSelection(t->neighbours[2])))
            border.emplace_back(t);
    }
    return border;
}

bool IsOnCageBoundary(const cSubDVertex& v)
{
    for (const cSubDEdge* e : v.GetEdges())
        if (e->IsBoundary())
            return true;
    return false;
}

// The nearest point on an open edge of the nearest border triangle; false when the tree holds none.
bool SnapToBorder(const tBorderTree& tree, const tVector3f& position, tVector3f& target)
{
    // The search starts with no practical distance limit, unlike SnapToScan, so a rim vertex far
    // from the border is still drawn to it.
    double distance = FLT_MAX;
    std::uint8_t region = 0;
    tVector3d nearest;
    const auto slot = FindClosestInBucketOcTree(tree.GetRoot(), position, distance, region, nearest, false);
    if (!slot)
        return false;
    const cMeshTriangle& t = *(*slot)->triangle;
    tVector3d candidate = nearest;
    double best = FLT_MAX;
    for (int k = 0; k < 3; ++k)
    {
        // Edge k runs from corner k to the next corner, wrapping from 2 to 0, and neighbour k lies
        // across it. Edges shared with another selected triangle are inside the selection and are
        // passed over.
        if (!IsOutsideSelection(t.neighbours[k]))
            continue;
        tVector3d onEdge;
        double edgeDistance = FLT_MAX;
        // What is projected is the nearest point on the triangle, not the cage vertex itself;
        // among several open edges the one closest to that point wins.
        ProjectPointOntoSegment(nearest, t.corners[k]->GetPosition(), t.corners[(k + 1) % 3]->GetPosition(), onEdge,
                                edgeDistance);
        if (edgeDistance < best)
        {
            best = edgeDistance;
            candidate = onEdge;
        }
    }
    target = tVector3f(float(candidate.x), float(candidate.y), float(candidate.z));
    return true;
}
} // namespace

// Two percent of half the box diagonal: a half diagonal of 50 gives a radius of 1. The mesh's
// bounding box is computed here if it is not valid, so the call can change the mesh.
double GetCageSearchRadius(cMesh& mesh)
{
    if (!mesh.IsBoundingBoxValid())
        mesh.ComputeBoundingBox();
    return 0.02 * mesh.GetBoundingBox().GetHalfDiagonal();
}

// The target is written last and only on success. Callers rely on both: they pass the same vector
// as position and target, and on false it still holds the vertex's position.
bool SnapToScan(const cMeshSearchTree* tree, const tVector3f& position, double radius, tVector3f& target)
{
    if (!tree || !tree->GetOctree().GetRoot())
        return false;
    double distance = radius;
    tVector3d closest;
    if (!FindClosestPointOnMesh(*tree, tVector3d(position), distance, closest))
        return false;
    target = tVector3f(float(closest.x), float(closest.y), float(closest.z));
    return true;
}

void WaitUntilReady(const cMeshSearchTree* tree)
{
    // Blocks the calling thread, looking every 50 ms, until the tree reports ready; a null tree
    // returns at once.
    while (tree && !tree->IsReady())
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void FitInstantMeshesCageToScan(const stAutoFreeformJob& job)
{
    cMesh& mesh = *job.mesh;
    ST_CSubDSurface& cage = *job.surface;
    // Owns the faces whose addresses go into the border tree, so it must not grow or be destroyed
    // while the tree is in use. It stays empty unless the job is limited to the selection, and
    // then no vertex is snapped to a border.
    std::vector<cInspectionFace> border;
    if (job.selectedOnly)
        border = CollectBorderTriangles(mesh);
    if (!mesh.IsBoundingBoxValid())
        mesh.ComputeBoundingBox();
    // A copy is widened by the margin on each side; the mesh keeps its own box.
    tAlignedBBox<float> box = mesh.GetBoundingBox();
    box.min = tVector3f(float(double(box.min.x) - SearchBoxMargin), float(double(box.min.y) - SearchBoxMargin),
                        float(double(box.min.z) - SearchBoxMargin));
    box.max = tVector3f(float(double(box.max.x) + SearchBoxMargin), float(double(box.max.y) + SearchBoxMargin),
                        float(double(box.max.z) + SearchBoxMargin));
    tBorderTree borderTree(false);
    if (!border.empty())
    {
        borderTree.Initialise(box, BorderCellSize);
        for (cInspectionFace& face : border)
            borderTree.Insert(&face);
        borderTree.SplitAll();
    }

    cage.Update(ProcessorCount, false, true, false);
    WaitUntilReady(job.evaluator);
    const double radius = GetCageSearchRadius(mesh);
    std::vector<std::vector<stFitTarget>> targets(1);
    targets[0].reserve(cage.GetVertices().GetCount());
    for (cSubDVertex& v : cage.GetVertices())
    {
        stFitTarget record;
        record.vertex = &v;
        record.target = v.m_point.GetPosition();
        const bool snapped =
            !border.empty() && IsOnCageBoundary(v) && SnapToBorder(borderTree, record.target, record.target);
        // Inner vertices, and rim vertices without a border result, fall back to the nearest scan
        // point within the radius.
        if (!snapped)
            SnapToScan(job.evaluator, record.target, radius, record.target);
        targets[0].push_back(record);
    }
    ProgressOrNull(job.progress).SetMessage(0, L"%ls", Localise(L"Finalizing..."));
    // The remesher's vertices lie on the scan already: the five passes and no more.
    cage.FitToScanPoints(targets, std::int32_t(ProcessorCount), FitTolerance, DBL_MAX);
}

void FitQuadCageToScan(const stAutoFreeformJob& job, std::uint32_t symmetry)
{
    IProcProgress& progress = ProgressOrNull(job.progress);
    ST_CSubDSurface& cage = *job.surface;
    progress.SetMessage(0, L"%ls", Localise(L"Optimizing..."));
    cage.Update(ProcessorCount, false, true, false);
    WaitUntilReady(job.evaluator);
    const double radius = GetCageSearchRadius(*job.mesh);

    const std::uint32_t n = ProcessorCount;
    std::vector<std::vector<stFitTarget>> lists(n);
    std::uint32_t k = 0;
    for (cSubDVertex& v : cage.GetVertices())
    {
        stFitTarget record;
        record.vertex = &v;
        record.target = v.m_point.GetPosition();
        // Vertices are dealt out in turn: with 4 lists, list 0 gets vertices 0, 4, 8 and so on.
        // The records point into the cage, so its vertices must stay in place until the fit is
        // done.
        lists[k].push_back(record);
        k = (k + 1) % n;
    }
    // With any symmetry bit set the lookup is skipped, and every target remains the vertex's own
    // position after the update.
    if (symmetry == 0)
        ParallelForRanges(n, n, [&](std::uint32_t list, std::uint32_t, std::uint32_t) {
            // Each call changes only the records of its own list, so the writes need no lock; the
            // search tree is shared by all calls.
            for (stFitTarget& record : lists[list])
                SnapToScan(job.evaluator, record.target, radius, record.target);
        });
    progress.SetMessage(0, L"%ls", Localise(L"Finalizing..."));
    std::vector<std::vector<stFitTarget>> targets(1);
    targets[0].reserve(cage.GetVertices().GetCount());
    // Joined list by list, the targets are no longer in cage order: 0, 4, 8, then 1, 5, 9 with 4
    // lists. Each record carries its vertex, so the pairing survives.
    for (const std::vector<stFitTarget>& list : lists)
        targets[0].insert(targets[0].end(), list.begin(), list.end());
    cage.FitToScanPoints(targets, std::int32_t(n), FitTolerance, DBL_MAX);
}
