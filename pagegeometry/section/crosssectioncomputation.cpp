/*
 * Places a section plane relative to a reference and gathers where meshes and point clouds meet
 * it. ComputeCrossSections drives the run: it builds the base and section frames, lets
 * SectionMeshes choose one mesh builder, captures the clouds, and last moves the slicing plane
 * onto the section. The mesh and cloud passes both write results.sectionPolylines, the later one
 * replacing the earlier, while results.sketchPolylines gathers carried copies from both. Which
 * triangles and points take part travels through mark flags on the scan, so marking has to come
 * before measuring or cutting.
 */
#include "pagegeometry/section/crosssectioncomputation.h"

#include <cfloat>
#include <cmath>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/system/parallelfor.h"
#include "polylines/geometryutilities.h"
#include "polylines/meshboundaryloops.h"
#include "polylines/undefinedpoint.h"
#include "primitives/shapes/stcinteractivesectionplane.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"

namespace
{
// The outline tracer's own tolerance and minimum polyline length (both fixed by the tracer).
constexpr std::uint32_t kOutlineMinimumPoints = 5;
constexpr float kOutlineTolerance = 1e-4f;

// One plane of a spacing run and what it captured. A worker fills the sections of its own slices,
// so the parallel loop needs no lock.
struct stSectionSlice
{
    tMatrix34d frame;
    tCrossSectionPolylines sections;
};

tMatrix34d Inverse(const tMatrix34d& frame)
{
    tMatrix34d inverse = frame;
    inverse.Invert();
    return inverse;
}

// The cloud loops here skip what fails this test, so a null object, or a cloud whose tree is not
// ready, adds nothing and reports nothing.
bool IsReady(cVectorPointCloudObject* cloud) { return cloud && cloud->GetCloud() && cloud->IsTreeReady(); }

// Appends the sections carried into the target frame, those with points only; captured point sets
// keep their capture flag.
void AppendCarried(const tCrossSectionPolylines& sections, const tMatrix34d& target, bool captured,
                   tCrossSectionPolylines& out)
{
    for (const tFramePolyline<tVertex<float>>& section : sections)
    {
        tFramePolyline<tVertex<float>> carried = CarryInto(section, target);
        if (carried.GetCount() == 0)
            continue;
        // The flag goes onto the carried copy, because CarryInto takes over positions and the
        // target frame but not the flag of its source.
        if (captured)
            carried.flag = 1;
        out.Add(carried);
    }
}

// The box of the marked visible cloud points in the frame's coordinates.
tAlignedBBox<float> CloudExtents(const std::vector<cVectorPointCloudObject*>& clouds, const tMatrix34d& globalToLocal)
{
    tAlignedBBox<float> box;
    for (cVectorPointCloudObject* object : clouds)
    {
        if (!IsReady(object))
            continue;
        const cVectorPointCloud& cloud = *object->GetCloud();
        // Points are stored in the cloud's own coordinates: the placement takes them to the world,
        // then globalToLocal to the plane.
        const tMatrix34d toLocal = globalToLocal * cloud.m_matPlacement;
        for (const tVertex<float>& p : cloud.m_Points)
            if (p.IsMarked() && p.IsVisible())
                box.AddPoint(toLocal.TransformPoint(p.GetPosition()));
    }
    return box;
}

// Guards the step counts. An infinite extent would let CountSteps run on until the float sum
// stalls, and an invalid box has no extent to count in.
bool IsFiniteBox(const tAlignedBBox<float>& box)
{
    return box.IsValid() && std::isfinite(box.min.x) && std::isfinite(box.min.y) && std::isfinite(box.min.z) &&
           std::isfinite(box.max.x) && std::isfinite(box.max.y) && std::isfinite(box.max.z);
}

// The number of steps s, 2s, ... (added up in float) that stay within limit; a step too small to
// move the sum any more ends the count.
std::uint32_t CountSteps(float s, float limit)
{
    std::uint32_t n = 0;
    // With s 0.5 and limit 1.2 the sums 0.5 and 1.0 fit and 1.5 does not, so the answer is 2. A
    // limit below s, negative ones included, gives 0. The break skips the increment, so a step
    // that no longer moves the sum is not counted.
    for (float z = s; z <= limit; ++n)
    {
        const float next = z + s;
        if (next == z)
            break;
        z = next;
    }
    return n;
}

// The multiple-sections capture of the clouds: the plane itself first (kept even when empty),
// then the planes at whole spacings forward and backward that captured something.
void CaptureCloudSpacing(const std::vector<cVectorPointCloudObject*>& clouds, const stSectionSettings& settings,
                         const tMatrix34d& sectionPlane, float halfWidth, std::uint32_t threadCount,
                         stSectionResults& results)
{
    results.sectionGroups.clear();
    results.sectionPolylines.Clear();
    // Has to precede both CloudExtents, which measures marked points alone, and the captures
    // below.
    MarkCloudPoints(clouds, settings.throughSelection);
    const tAlignedBBox<float> localextents = CloudExtents(clouds, Inverse(sectionPlane));

    tCrossSectionPolylines MainSection;
    // Captured before the box is tested, so sectionGroups has the plane itself as its first entry
    // even when the clouds offer no extent.
    CaptureCloudSection(clouds, sectionPlane, halfWidth, MainSection);
    results.sectionGroups.push_back(MainSection);
    results.sectionPolylines = MainSection;
    if (!IsFiniteBox(localextents))
        return;

    // A direction other than the two one-sided values runs both ways.
    const bool backward = settings.direction != SectionDirectionForward;
    const bool forward = settings.direction != SectionDirectionBackward;
    // A side that is switched off gets limit 0. The spacing is positive here, as
    // ComputeCrossSections checks, so CountSteps then answers 0 for that side.
    const float zmin = backward ? localextents.min.z : 0.0f;
    const float zmax = forward ? localextents.max.z : 0.0f;
    const auto s = static_cast<float>(settings.spacing);
    const std::uint32_t nF = CountSteps(s, zmax);
    // The backward side is counted as a positive distance: a lowest z of -1.2 becomes limit 1.2.
    // Points lying wholly in front of the plane give a negative limit and no steps.
    const std::uint32_t nB = CountSteps(s, -zmin);
    if (nF + nB == 0)
        return;

    std::vector<stSectionSlice> TPLData;
    TPLData.reserve(std::size_t(nF) + nB);
    // Lays out the frames before the parallel loop starts, so the vector no longer grows while
    // workers write into it. The distance is added up in double from the float spacing, and the
    // axes stay those of the section plane.
    const auto addSlices = [&](std::uint32_t count, double sign) {
        double d = 0.0;
        for (std::uint32_t i = 0; i < count; ++i)
        {
            d += double(s);
            tMatrix34d frame = sectionPlane;
            frame.SetTranslation(sectionPlane.TransformPoint(tVector3d(0.0, 0.0, sign * d)));
            TPLData.push_back({frame, {}});
        }
    };
    addSlices(nF, 1.0);
    addSlices(nB, -1.0);

    const auto n = static_cast<std::uint32_t>(TPLData.size());
    // Index i writes slice i alone. The merge below then walks the slices in order, nearest
    // forward plane outward and then nearest backward plane outward, whatever the thread count.
    ParallelForRanges(n, threadCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t end) {
        for (std::uint32_t i = begin; i < end; ++i)
            CaptureCloudSection(clouds, TPLData[i].frame, halfWidth, TPLData[i].sections);
    });

    for (const stSectionSlice& slice : TPLData)
    {
        if (slice.sections.GetSize() == 0)
            continue;
        for (const tFramePolyline<tVertex<float>>& section : slice.sections)
            results.sectionPolylines.Add(section);
        results.sectionGroups.push_back(slice.sections);
    }
}

// The mesh pass; answers the collection the sketch polylines come from (null in multiple-sections
// mode, which makes none).
const tCrossSectionPolylines* SectionMeshes(const std::vector<cMeshObject*>& meshes, const stSectionSettings& settings,
                                            bool aroundAxis, const tMatrix34d& sectionPlane, std::int32_t threads,
                                            tCrossSectionPolylines& stacked, stSectionResults& results)
{
    const bool selection = settings.throughSelection;
    // The modes are tested by rank: multiple sections win over the outline, the outline over the
    // projected boundaries, and those over the stack. Settings of a lower rank are ignored, not
    // combined.
    if (!settings.singleSection)
    {
        if (settings.spacing > DBL_EPSILON)
            MultipleSectionsToSketches(meshes, sectionPlane, settings.spacing, settings.direction, selection, threads,
                                       results.sectionGroups, results.sectionPolylines);
        else
            SectionsToSketchByOffset(meshes, sectionPlane, false, selection, threads, results.sectionPolylines);
        return nullptr;
    }
    // The outline builder traces a scaled copy of each mesh, so the scan itself is never rescaled.
    if (settings.outline)
    {
        SectionToSketchInSlicingFrame(meshes, sectionPlane, results.sectionPolylines, kOutlineMinimumPoints,
                                      static_cast<std::uint32_t>(threads), kOutlineTolerance, aroundAxis, selection);
        return &results.sectionPolylines;
    }
    if (settings.projectBoundaries)
    {
        // ProjectSelectionBoundaries appends, whereas the other mesh builders clear their output
        // themselves.
        results.sectionPolylines.Clear();
        ProjectSelectionBoundaries(meshes, sectionPlane, results.sectionPolylines);
        return &results.sectionPolylines;
    }
    // The count is cut to a whole number: 2.9 gives a stack of 2, while 1.9 gives 1 and thus the
    // plain section. A NaN fails the comparison and also gives 1, and fmin keeps the cast within
    // the int32 range.
    const double count = std::trunc(settings.sectionCount);
    const auto nSections = settings.stack && count >= 2.0 ? static_cast<std::int32_t>(std::fmin(count, INT32_MAX)) : 1;
    if (nSections >= 2)
    {
        SectionStackToSketches(meshes, sectionPlane, nSections, settings.extentMin, settings.extentMax, selection,
                               aroundAxis, threads, stacked, results.sectionPolylines);
        // The stack lies in several planes. The sketch takes the copies already carried onto the
        // section plane, while results.sectionPolylines keeps the sections where they were cut.
        return &stacked;
    }
    SectionsToSketchByOffset(meshes, sectionPlane, aroundAxis, selection, threads, results.sectionPolylines);
    return &results.sectionPolylines;
}

// Around an axis: the half-plane that carries the rotated section, centred at the scan's mean
// distance from the axis and mean height along it, and as large as that distance.
void PlaceSlicingPlaneOnAxis(const std::vector<cMeshObject*>& meshes, const tMatrix34d& sectionPlane,
                             const tMatrix34d& globalToLocal, ST_CInteractiveSectionPlane& plane)
{
    // The present through point is the fallback when no mesh has a visible vertex.
    tVector3d q = globalToLocal.TransformPoint(plane.GetThroughPoint());
    double radiusSum = 0.0, heightSum = 0.0;
    std::uint64_t visited = 0;
    for (cMeshObject* object : meshes)
    {
        cMesh* mesh = object ? object->GetMesh() : nullptr;
        if (!mesh)
            continue;
        const cVertexChunkView vertices(*mesh->GetVertexContainer());
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
        {
            // Hidden vertices are left out, but selection plays no part, even when the cut itself
            // is limited to it.
            if (!vertices[i].IsVisible())
                continue;
            const tVector3f p = globalToLocal.TransformPoint(vertices[i].GetPosition());
            // The local Y axis is the rotation axis, so the distance from it is the length in x
            // and z.
            radiusSum += std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
            heightSum += p.y;
            ++visited;
        }
    }
    if (visited > 0)
        q = tVector3d(radiusSum / double(visited), heightSum / double(visited), 0.0);
    // Swings the point about the axis into the half-plane with x at or above 0. A fallback at (3,
    // 2, 4) gives rho 5 and lands at (5, 2, 0); an averaged point has z 0 and stays put.
    const double rho = std::sqrt(q.x * q.x + q.z * q.z);
    const tVector3d g = sectionPlane.TransformPoint(tVector3d(rho, q.y, 0.0));
    plane.Activate(g, rho);
    plane.MoveTo(g);
    plane.SetNormal(sectionPlane.GetAxisZ());
    plane.SetXDirection(sectionPlane.GetAxisX());
}

void PlaceSlicingPlane(const std::vector<cMeshObject*>& meshes, bool aroundAxis, const tMatrix34d& sectionPlane,
                       ST_CInteractiveSectionPlane& plane)
{
    const tMatrix34d globalToLocal = Inverse(sectionPlane);
    if (aroundAxis)
    {
        PlaceSlicingPlaneOnAxis(meshes, sectionPlane, globalToLocal, plane);
        return;
    }
    tVector3d q = globalToLocal.TransformPoint(plane.GetThroughPoint());
    // Dropping local z moves the through point straight along the normal onto the section plane,
    // so its position within the plane is kept.
    q.z = 0.0;
    plane.MoveTo(sectionPlane.TransformPoint(q));
}
} // namespace

bool stSectionReference::IsAxis() const { return IsUndefinedPoint(direction); }

tMatrix34d BuildSectionBaseFrame(const stSectionReference& reference)
{
    tVector3d z, hint;
    if (!reference.IsAxis())
    {
        z = reference.normal;
        // For normal (0, 0, 1) and direction (1, 0, 0) the hint for Y is (0, 1, 0). The direction
        // must not be parallel to the normal, or the cross product has no length to normalise.
        hint = CrossProduct(reference.normal, reference.direction);
        hint.Normalize();
    }
    else
    {
        // Crossing with the least aligned world axis keeps the product well away from zero. For
        // axis (0, 0, 1), and world X as the one chosen, h is (0, -1, 0) and z is (-1, 0, 0),
        // perpendicular to the axis that becomes Y.
        tVector3d h = CrossProduct(GetLeastAlignedAxisVector(reference.normal), reference.normal);
        h.Normalize();
        z = CrossProduct(h, reference.normal);
        z.Normalize();
        hint = reference.normal;
    }
    tMatrix34d frame;
    BuildLocalFrame(frame, reference.origin, z, hint);
    return frame;
}

tMatrix34d BuildSectionPlaneFrame(const tMatrix34d& baseFrame, bool aroundAxis, double value)
{
    tMatrix34d frame = baseFrame;
    if (aroundAxis)
        frame.RotateAroundAxisY(-value);
    else
        frame.TranslateBy(0.0, 0.0, value);
    return frame;
}

double SignedSectionValue(bool aroundAxis, const stSectionSettings& settings)
{
    const double value = aroundAxis ? settings.rotation : settings.offset;
    return settings.flip ? -value : value;
}

void ComputeCrossSections(const stSectionReference& reference, const stSectionSettings& settings,
                          const stSectionScan& scan, std::uint32_t threadCount, stSectionResults& results,
                          ST_CInteractiveSectionPlane& slicingPlane)
{
    const std::uint32_t workers = threadCount > 0 ? threadCount : 1u;
    // The mesh builders take a signed count, so it is capped before the cast; a thread count of 0
    // has become 1 by then.
    const auto threads = static_cast<std::int32_t>(std::min<std::uint32_t>(workers, INT32_MAX));
    results.sketchPolylines.Clear();
    results.sectionPolylines.Clear();

    // In multiple-sections mode an axis reference is not turned: its base frame is shifted along Z
    // by the offset like that of a plane.
    const bool aroundAxis = settings.singleSection && reference.IsAxis();
    const bool onSlicingPlane = reference.sketchLine || settings.onSlicingPlane;
    const double value = SignedSectionValue(aroundAxis, settings);
    results.baseFrame = BuildSectionBaseFrame(reference);
    const tMatrix34d SectionPlane = BuildSectionPlaneFrame(results.baseFrame, aroundAxis, value);
    results.sectionFrame = SectionPlane;
    const tMatrix34d& sketchFrame = onSlicingPlane ? SectionPlane : results.baseFrame;

    if (!scan.meshes.empty())
    {
        // Declared outside the condition because the returned pointer may refer to it and is still
        // read by AppendCarried.
        tCrossSectionPolylines stacked;
        if (const tCrossSectionPolylines* R =
                SectionMeshes(scan.meshes, settings, aroundAxis, SectionPlane, threads, stacked, results))
            AppendCarried(*R, sketchFrame, false, results.sketchPolylines);
    }

    const float halfWidth = static_cast<float>(settings.cloudCapture) * 0.5f;
    // The outline mode is built from meshes alone, so clouds are left out of it.
    if (!scan.clouds.empty() && !(settings.singleSection && settings.outline))
    {
        if (!settings.singleSection && settings.spacing > DBL_EPSILON)
            CaptureCloudSpacing(scan.clouds, settings, SectionPlane, halfWidth, workers, results);
        else
        {
            // Drops the mesh sections from this collection; their carried copies stay in
            // sketchPolylines, where the captured ones are added behind them.
            results.sectionPolylines.Clear();
            MarkCloudPoints(scan.clouds, settings.throughSelection);
            CaptureCloudSection(scan.clouds, SectionPlane, halfWidth, results.sectionPolylines);
            AppendCarried(results.sectionPolylines, sketchFrame, true, results.sketchPolylines);
        }
    }

    PlaceSlicingPlane(scan.meshes, aroundAxis, SectionPlane, slicingPlane);
}

void ProjectSelectionBoundaries(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame,
                                tCrossSectionPolylines& out)
{
    const tMatrix34d L = Inverse(frame);
    const auto project = [&](const tVector3f& p) {
        // The point goes into the frame, loses its height and comes back: 3 above the plane or 3
        // below it, it lands on the same spot.
        tVector3d q = L.TransformPoint(tVector3d(p));
        q.z = 0.0;
        return tVector3f(frame.TransformPoint(q));
    };
    for (cMeshObject* object : meshes)
    {
        cMesh* mesh = object ? object->GetMesh() : nullptr;
        if (!mesh)
            continue;
        // Sets the marks that BuildMarkedBoundaryLoops follows, so it must run first. The
        // selection limit is fixed to true here, independent of the throughSelection setting.
        MarkConsideredTriangles({object}, true, eVertexMarks::CornersOfConsideredTriangles);
        tBoundaryLoopCollection loops;
        BuildMarkedBoundaryLoops(*mesh, loops, true, AnyVertex);
        for (const tPolyline<cBoundaryVertex>& loop : loops)
        {
            // An empty loop has no front() to close the polyline with.
            if (loop.GetCount() == 0)
                continue;
            tFramePolyline<tVertex<float>> projected;
            for (const cBoundaryVertex& v : loop.vertices)
                projected.AddPoint3f(project(v.GetPosition()));
            projected.AddPoint3f(project(loop.vertices.front().GetPosition()));
            projected.SetFrame(frame);
            out.Add(projected);
        }
    }
}

void MarkCloudPoints(const std::vector<cVectorPointCloudObject*>& clouds, bool selectedOnly)
{
    for (cVectorPointCloudObject* object : clouds)
    {
        // A cloud skipped here keeps whatever marks it had.
        if (!IsReady(object))
            continue;
        if (selectedOnly)
            object->GetCloud()->MarkSelected();
        else
            object->GetCloud()->MarkAll();
    }
}

void CaptureCloudSection(const std::vector<cVectorPointCloudObject*>& clouds, const tMatrix34d& frame, float halfWidth,
                         tCrossSectionPolylines& out)
{
    for (cVectorPointCloudObject* object : clouds)
        if (IsReady(object))
            object->SectionByPlane(frame, out, halfWidth);
}

bool ComputeSectionStackExtents(const stSectionReference& reference, double value, bool throughSelection,
                                const std::vector<cMeshObject*>& meshes, double& extentMin, double& extentMax)
{
    if (reference.IsAxis())
        return false;
    tMatrix34d F = BuildSectionBaseFrame(reference);
    // The value is used as given and flip is not consulted, so it must already carry its sign, as
    // SignedSectionValue answers it.
    F.TranslateBy(0.0, 0.0, value);
    const tMatrix34d toLocal = Inverse(F);
    tAlignedBBox<float> box;
    // Measured in the moved frame, since the stack offsets count from the section plane: triangles
    // from 1 to 5 along the base normal give -1 and 3 for value 2. The call also rewrites the
    // marks on the meshes.
    MarkConsideredTriangles(meshes, throughSelection, eVertexMarks::CornersOfConsideredTriangles, &toLocal, &box);
    if (!box.IsValid())
        return false;
    extentMin = box.min.z;
    extentMax = box.max.z;
    return true;
}
