#pragma once
// The section polylines of the Cross Section page: the page's meshes cut by its slicing frame in
// one of four ways, into collections of frame polylines. The builders call no host interface.
//
// The slicing frame's columns X, Y and Z are the section plane's in-plane axes and its normal, its
// translation the plane's origin: the plane is local z = 0, with plane coordinates u along X and
// v along Y. Sections around an axis turn about the frame's Y axis through its origin; their
// half-plane is u >= 0. Each section polyline holds world points and carries the frame of the
// plane that cut it.
//
// Every builder first clears its outputs and marks the triangles it considers (triangle flag 4):
// a triangle that is visible and, with selectionOnly, selected. The marks (and vertex flag 4, see
// each builder) stay on the meshes; the mesh geometry is never changed. Cuts run in mesh order,
// and each cut joins the whole collection it appends to, so pieces of different meshes that meet
// are joined. Parallel builders write each plane's result into its own slot, so the order of the
// outputs never depends on which worker finishes first.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"

class cMeshObject;

using tCrossSectionPolylines = tPolylineCollection<tFramePolyline<tVertex<float>>>;

// The page's "Direction" list for multiple sections.
enum eSectionDirection : std::int32_t
{
    SectionDirectionBoth = 0,
    SectionDirectionForward = 1,
    SectionDirectionBackward = 2
};

// Which vertices MarkConsideredTriangles marks: the corners of every triangle, or of the
// considered ones only.
enum class eVertexMarks
{
    CornersOfEveryTriangle,
    CornersOfConsideredTriangles
};

// Marks the considered triangles of every mesh (visible, and with selectionOnly selected; the
// others lose the mark), clears every vertex mark and marks the corners asked for. With a box,
// the considered triangles' corners mapped by globalToLocal are added to it. Numbers the vertices
// by position as well, which the sectioner and the boundary tracer rely on.
void MarkConsideredTriangles(const std::vector<cMeshObject*>& meshes, bool selectionOnly, eVertexMarks vertexMarks,
                             const tMatrix34d* globalToLocal = nullptr, tAlignedBBox<float>* localExtents = nullptr);

// The section's plane coordinates placed by the target frame instead of its own (in-plane
// coordinates kept, the offset from its plane becoming the offset from the target's), carrying
// the target frame.
tFramePolyline<tVertex<float>> CarryInto(const tFramePolyline<tVertex<float>>& section, const tMatrix34d& target);

// One section in the slicing plane; aroundAxis keeps only its half u >= 0. Marks the corners of
// every triangle. threadCount is not used: the cut runs in parallel inside the sectioner.
void SectionsToSketchByOffset(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, bool aroundAxis,
                              bool selectionOnly, std::int32_t threadCount, tCrossSectionPolylines& out);

// A stack of sections. Linear: planes parallel to the slicing plane at offsets start, start + step,
// ... up to end (step (end - start) / count, so count + 1 planes from start to end inclusive; one
// plane when end equals start, none when end lies below it). Around the axis: count - 1
// half-planes turned by i 2 pi / count, i = 1 .. count - 1 (the slicing plane itself not among
// them). Plane k is cut by worker k mod threadCount, in that worker's order, so both outputs list
// the planes of worker 0 first, then those of worker 1, and so on. outSections holds every
// section where it was cut, outCarried the same sections carried into the slicing plane (the
// projection of parallel planes, the fan turned back). Marks the corners of every triangle.
// A threadCount below 1 is taken as 1.
void SectionStackToSketches(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, std::int32_t count,
                            double start, double end, bool selectionOnly, bool aroundAxis, std::int32_t threadCount,
                            tCrossSectionPolylines& outCarried, tCrossSectionPolylines& outSections);

// The section in the slicing plane and one at every whole multiple of spacing forward (+z),
// backward or both ways, as far as the considered triangles reach along the frame's z; ordered
// main, +1, +2, ..., then -1, -2, .... outPerSection gets one collection per section that found
// something (the main one always), out all of them in one. Nothing at all without a considered
// triangle; the main section only for a spacing below DBL_EPSILON. Marks the corners of the
// considered triangles. threadCount is not used (one task per section).
void MultipleSectionsToSketches(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame, double spacing,
                                std::int32_t direction, bool selectionOnly, std::int32_t threadCount,
                                std::vector<tCrossSectionPolylines>& outPerSection, tCrossSectionPolylines& out);

// The outline of the considered triangles seen along the frame's z, in the slicing plane; with
// aroundAxis, of the mesh with every vertex first turned about the axis into the half-plane. The
// outline is traced on a scratch copy of each mesh at 1000 times its scale, so the meshes keep
// their positions and normals to the bit. The sectioner's outline join, and with it its filter of
// polylines shorter than minimumPointCount, is switched off, so every traced piece is kept; the
// tolerance is not used: the outline tracer fixes its own tolerances at that scale. threadCount is
// the number of the tracer's tasks; the outline does not depend on it. Marks the corners of the
// considered triangles.
void SectionToSketchInSlicingFrame(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame,
                                   tCrossSectionPolylines& out, std::uint32_t minimumPointCount,
                                   std::uint32_t threadCount, float tolerance, bool aroundAxis, bool selectionOnly);
