/*
 * Cuts meshes with one plane, a stack or planes at a spacing, and traces their outline on a plane.
 * The builders first let MarkConsideredTriangles flag the triangles that take part; CutMeshes then
 * cuts flagged triangles alone. Runs over several planes lay out their frames first, cut them in
 * parallel with one result slot per plane, and merge serially at the end. CarryInto moves a
 * section from its own plane to another one, which the stack uses to bring its sections onto one
 * frame.
 */
#include "pagegeometry/section/crosssectionpolylines.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>

#include "appkernel/core/containers/trecordview.h"
#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/system/parallelfor.h"
#include "polylines/cmeshplanesection.h"
#include "scene/cmeshobject.h"

namespace
{
// The join tolerance of every cut; the sectioner joins at no less than 1e-5 anyway.
constexpr float kSewTolerance = 1e-7f;
// The two factors must stay reciprocal: the mesh copy is enlarged by the first and the traced
// outline brought back by the second.
constexpr float kOutlineScale = 1000.0f;
constexpr float kOutlineUnscale = 0.001f;

// The frames one worker of a stack cuts, its results in the same order, and its window in u.
struct stStackSectionBucket
{
    std::vector<tMatrix34d> frames;
    std::vector<tCrossSectionPolylines> results;
    float umin = -FLT_MAX;
    float umax = FLT_MAX;
};

// One plane of a spacing run with its own result, so that workers never share a collection.
struct stSectionRecord
{
    tMatrix34d frame;
    tCrossSectionPolylines sections;
};

cMesh* MeshOf(cMeshObject* object) { return object ? object->GetMesh() : nullptr; }

// Cuts every mesh with the frame into the collection, considered triangles only.
void CutMeshes(cMeshPlaneSection& sectioner, bool parallel, const std::vector<cMeshObject*>& meshes,
               const tMatrix34d& frame, tCrossSectionPolylines& into, float umin = -FLT_MAX, float umax = FLT_MAX)
{
    // Sections of several meshes gather in the same collection. The flag filter reads the marks on
    // the triangles, so MarkConsideredTriangles has to run before this. Workers pass parallel as
    // false, since they already run inside a parallel loop.
    for (cMeshObject* object : meshes)
        if (cMesh* mesh = MeshOf(object))
            sectioner.Compute(parallel, mesh, frame, &into, cMeshTriangle::FlagMark, kSewTolerance, 0.0, umin, umax);
}

// The frame with its axes unchanged and its origin at local (0, 0, offset).
tMatrix34d OffsetFrame(const tMatrix34d& frame, double offset)
{
    tMatrix34d moved = frame;
    moved.SetTranslation(frame.TransformPoint(tVector3d(0.0, 0.0, offset)));
    return moved;
}

// The frame turned about its own Y axis by angle a; origin unchanged.
tMatrix34d TurnedFrame(const tMatrix34d& frame, double a)
{
    // Both axes are copied first, as each new axis needs both old ones. A quarter turn makes X the
    // old -Z and Z the old X.
    const tVector3d x = frame.GetAxisX(), z = frame.GetAxisZ();
    const double c = std::cos(a), s = std::sin(a);
    tMatrix34d turned = frame;
    turned.SetAxis(0, x * c - z * s);
    turned.SetAxis(2, x * s + z * c);
    return turned;
}

} // namespace

void MarkConsideredTriangles(const std::vector<cMeshObject*>& meshes, bool selectionOnly, eVertexMarks vertexMarks,
                             const tMatrix34d* globalToLocal, tAlignedBBox<float>* localExtents)
{
    for (cMeshObject* object : meshes)
    {
        cMesh* mesh = MeshOf(object);
        if (!mesh)
            continue;
        mesh->IndexVertices();
        const cVertexChunkView vertices(*mesh->GetVertexContainer());
        // The triangle loop below sets vertex marks but never clears them, so old ones go first. A
        // vertex shared by a considered and a skipped triangle thus ends up marked, whichever
        // comes first.
        for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
            vertices[i].flags &= ~tVertex<float>::FlagMark;
        for (unsigned i = 0, n = mesh->GetTriangleCount(); i < n; ++i)
        {
            cMeshTriangle& t = *mesh->GetTriangle(i);
            const bool considered = (t.flags & cMeshTriangle::FlagHidden) == 0 &&
                                    (!selectionOnly || (t.flags & cMeshTriangle::FlagSelected) != 0);
            if (considered)
                t.flags |= cMeshTriangle::FlagMark;
            else
                t.flags &= ~cMeshTriangle::FlagMark;
            // In the other mode the corners of hidden or unselected triangles are marked too, yet
            // they stay out of the extents.
            if (!considered && vertexMarks == eVertexMarks::CornersOfConsideredTriangles)
                continue;
            for (tVertex<float>* corner : t.corners)
            {
                corner->flags |= tVertex<float>::FlagMark;
                // globalToLocal is read when localExtents is given, so the two must be passed
                // together. The box is extended, not reset, so the caller starts with an empty
                // one.
                if (considered && localExtents)
                    localExtents->AddPoint(globalToLocal->TransformPoint(corner->GetPosition()));
            }
        }
    }
}

tFramePolyline<tVertex<float>> CarryInto(const tFramePolyline<tVertex<float>>& section, const tMatrix34d& target)
{
    tMatrix34d toLocal = section.frame;
    toLocal.Invert();
    // Keeps the local coordinates and swaps the plane under them. For two frames with world axes,
    // one at z 5 and the target at z 0, the point (1, 2, 5) goes to (1, 2, 0).
    const tMatrix34d carry = target * toLocal;
    tFramePolyline<tVertex<float>> carried;
    carried.SetFrame(target);
    for (const tVertex<float>& v : section.vertices)
        carried.AddPoint3f(carry.TransformPoint(v.GetPosition()));
    return carried;
}

void SectionsToSketchByOffset(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, bool aroundAxis,
                              bool selectionOnly, std::int32_t, tCrossSectionPolylines& out)
{
    out.Clear();
    MarkConsideredTriangles(meshes, selectionOnly, eVertexMarks::CornersOfEveryTriangle);
    cMeshPlaneSection sectioner;
    // Around an axis the window starts at u 0, so the section on one side of the axis is kept and
    // the opposite half dropped.
    CutMeshes(sectioner, true, meshes, frame, out, aroundAxis ? 0.0f : -FLT_MAX);
}

void SectionStackToSketches(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, std::int32_t count,
                            double start, double end, bool selectionOnly, bool aroundAxis, std::int32_t threadCount,
                            tCrossSectionPolylines& outCarried, tCrossSectionPolylines& outSections)
{
    outCarried.Clear();
    outSections.Clear();
    MarkConsideredTriangles(meshes, selectionOnly, eVertexMarks::CornersOfEveryTriangle);
    const float umin = aroundAxis ? 0.0f : -FLT_MAX;
    if (count == 1)
    {
        cMeshPlaneSection sectioner;
        CutMeshes(sectioner, true, meshes, frame, outCarried, umin);
    }
    // A section cut in frame itself needs no carrying, so both collections start out equal; for
    // other counts both are still empty.
    outSections = outCarried;

    const std::uint32_t bucketCount = threadCount > 1 ? static_cast<std::uint32_t>(threadCount) : 1u;
    std::vector<stStackSectionBucket> TPLData(bucketCount);
    std::uint32_t k = 0;
    // Deals the frames out in turn: with 3 buckets, frames 0 to 6 put 0, 3 and 6 into the first.
    // The window is the same for every frame of a run, so one per bucket is enough.
    const auto deal = [&](const tMatrix34d& f, float windowMin) {
        stStackSectionBucket& bucket = TPLData[k++ % bucketCount];
        bucket.frames.push_back(f);
        bucket.umin = windowMin;
        bucket.umax = FLT_MAX;
    };
    if (aroundAxis)
    {
        const double step = 2.0 * std::numbers::pi / count;
        for (std::int32_t i = 1; i < count; ++i)
            deal(TurnedFrame(frame, i * step), 0.0f);
    }
    else
    {
        // The count divides the span into steps: start 0, end 10 and count 5 give step 2 and
        // planes at 0, 2, 4, 6, 8 and 10. The small allowance keeps the last plane when the added
        // steps land just above end. With start equal to end one plane is cut.
        const double step = (end - start) / count;
        for (double offset = start; offset <= end + FLT_EPSILON; offset += step)
        {
            deal(OffsetFrame(frame, offset), -FLT_MAX);
            // Also ends a step that is not a number, and one too small to move the offset on.
            if (!(step >= DBL_EPSILON) || offset + step == offset)
                break;
        }
    }

    ParallelForRanges(bucketCount, bucketCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t finish) {
        for (std::uint32_t b = begin; b < finish; ++b)
        {
            stStackSectionBucket& bucket = TPLData[b];
            bucket.results.reserve(bucket.frames.size());
            for (const tMatrix34d& f : bucket.frames)
            {
                // The sectioner is local, so no two workers share one, and emplace_back keeps the
                // results in the order of the bucket's frames.
                cMeshPlaneSection OSLocal;
                CutMeshes(OSLocal, false, meshes, f, bucket.results.emplace_back(), bucket.umin, bucket.umax);
            }
        }
    });

    // The output runs bucket by bucket: with 2 buckets, frames 0 to 4 come out as 0, 2, 4, 1, 3.
    // The order of the polylines therefore depends on the thread count.
    for (const stStackSectionBucket& bucket : TPLData)
        for (const tCrossSectionPolylines& sections : bucket.results)
            for (const tFramePolyline<tVertex<float>>& section : sections)
            {
                tFramePolyline<tVertex<float>> carried = CarryInto(section, frame);
                if (carried.GetCount() > 0)
                    outCarried.Add(carried);
                outSections.Add(section);
            }
}

void MultipleSectionsToSketches(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, double spacing,
                                std::int32_t direction, bool selectionOnly, std::int32_t,
                                std::vector<tCrossSectionPolylines>& outPerSection, tCrossSectionPolylines& out)
{
    outPerSection.clear();
    out.Clear();
    tMatrix34d globalToLocal = frame;
    globalToLocal.Invert();
    tAlignedBBox<float> localextents;
    MarkConsideredTriangles(meshes, selectionOnly, eVertexMarks::CornersOfConsideredTriangles, &globalToLocal,
                            &localextents);
    // Without a considered triangle both outputs stay empty. Past this point the plane itself is
    // the first group, even if its cut found nothing.
    if (!localextents.IsValid())
        return;

    tCrossSectionPolylines MainSection;
    cMeshPlaneSection sectioner;
    CutMeshes(sectioner, true, meshes, frame, MainSection);
    outPerSection.push_back(MainSection);
    out = MainSection;
    if (!(spacing >= DBL_EPSILON))
        return;

    const bool backward = direction == SectionDirectionBoth || direction == SectionDirectionBackward;
    const bool forward = direction == SectionDirectionBoth || direction == SectionDirectionForward;
    // A side that is switched off gets limit 0, which the first step already passes, so its count
    // stays 0.
    const float minZ = backward ? localextents.min.z : 0.0f;
    const float maxZ = forward ? localextents.max.z : 0.0f;
    const float s = static_cast<float>(std::fabs(spacing));
    // Counted in floats as the offsets step; a spacing too small to move t any more ends the count
    // where t stops growing, so the count cannot run forever.
    std::uint32_t nForward = 0, nBackward = 0;
    for (float t = s; t <= maxZ; ++nForward)
    {
        const float next = t + s;
        if (next == t)
            break;
        t = next;
    }
    for (float t = -s; t >= minZ; ++nBackward)
    {
        const float next = t - s;
        if (next == t)
            break;
        t = next;
    }
    if (nForward == 0 && nBackward == 0)
        return;

    std::vector<stSectionRecord> records;
    records.reserve(std::size_t(nForward) + nBackward);
    // Each offset is a product and not a running sum, so rounding does not build up over many
    // planes. The forward planes come first, then the backward ones, both from the nearest
    // outward.
    for (std::uint32_t i = 1; i <= nForward; ++i)
        records.push_back({OffsetFrame(frame, double(i) * double(s)), {}});
    for (std::uint32_t i = 1; i <= nBackward; ++i)
        records.push_back({OffsetFrame(frame, -double(i) * double(s)), {}});

    const auto recordCount = static_cast<std::uint32_t>(records.size());
    ParallelForRanges(recordCount, recordCount, [&](std::uint32_t, std::uint32_t begin, std::uint32_t finish) {
        for (std::uint32_t r = begin; r < finish; ++r)
        {
            cMeshPlaneSection OSLocal;
            CutMeshes(OSLocal, false, meshes, records[r].frame, records[r].sections);
        }
    });

    // Merged serially in record order, so the result does not depend on which worker finished
    // first. Planes that cut nothing get no group, hence a group's index does not tell its
    // distance.
    for (const stSectionRecord& record : records)
    {
        if (record.sections.GetSize() == 0)
            continue;
        for (const tFramePolyline<tVertex<float>>& section : record.sections)
            out.Add(section);
        outPerSection.push_back(record.sections);
    }
}

void SectionToSketchInSlicingFrame(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame,
                                   tCrossSectionPolylines& out, std::uint32_t minimumPointCount,
                                   std::uint32_t threadCount, float, bool aroundAxis, bool selectionOnly)
{
    out.Clear();
    MarkConsideredTriangles(meshes, selectionOnly, eVertexMarks::CornersOfConsideredTriangles);
    cMeshPlaneSection OS;
    OS.SetScale(1.0f);
    // Every piece of the outline is kept: no join, so the minimum point count drops nothing.
    OS.SetOutlineJoin(false);
    tMatrix34d actualSlicingFrameInMM = frame;
    // The axes keep their length and the origin alone is scaled, so the plane meets the enlarged
    // copy where it met the mesh: an origin at 0.05 goes to 50.
    actualSlicingFrameInMM.SetTranslation(frame.GetTranslation() * double(kOutlineScale));
    tMatrix34d toLocal = actualSlicingFrameInMM;
    toLocal.Invert();
    const auto tasks = static_cast<std::int32_t>(std::min<std::uint32_t>(threadCount, INT32_MAX));

    for (cMeshObject* object : meshes)
    {
        const cMesh* mesh = MeshOf(object);
        if (!mesh || mesh->GetVertexCount() == 0 || mesh->GetTriangleCount() == 0)
            continue;
        // The tracer works on a copy in millimetres (with its marks), so the scan keeps its data.
        cMesh scratch(*mesh);
        scratch.Scale(kOutlineScale);
        if (aroundAxis)
        {
            const cVertexChunkView vertices(*scratch.GetVertexContainer());
            for (unsigned i = 0, n = vertices.GetCount(); i < n; ++i)
            {
                tVertex<float>& v = vertices[i];
                // Swings each vertex about the local Y axis into the half-plane with x at or above
                // 0: local (3, 7, 4) becomes (5, 7, 0). The outline is then the profile of the
                // shape turned about the axis. Normals are computed anew afterwards because the
                // positions have changed.
                const tVector3d q = toLocal.TransformPoint(tVector3d(v.GetPosition()));
                const tVector3f p =
                    tVector3f(actualSlicingFrameInMM.TransformPoint(tVector3d(std::hypot(q.x, q.z), q.y, 0.0)));
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
            }
            scratch.ComputeVertexNormals(true);
        }
        OS.ComputeOutline(scratch, actualSlicingFrameInMM, out,
                          static_cast<std::int32_t>(std::min<std::uint32_t>(minimumPointCount, INT32_MAX)), tasks);
    }

    // Runs once, after the last mesh, because out gathers the outlines of all meshes; inside the
    // loop above, earlier polylines would be shrunk again with each further mesh.
    for (tFramePolyline<tVertex<float>>& polyline : out)
    {
        // The tracer was given the frame with the scaled origin, so the caller's frame is put back
        // along with the unscaled points.
        polyline.SetFrame(frame);
        for (tVertex<float>& v : polyline.vertices)
        {
            v.x *= kOutlineUnscale;
            v.y *= kOutlineUnscale;
            v.z *= kOutlineUnscale;
        }
        // The points were changed in place, so a box computed from the scaled ones must not be
        // used any more.
        polyline.boxValid = 0;
    }
}
