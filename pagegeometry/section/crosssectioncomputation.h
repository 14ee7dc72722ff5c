#pragma once
// The cross sections of the Cross Section page, computed from the page's state without the add-in:
// the section plane placed relative to a reference (a plane with an offset, or an axis with a
// rotation), the shown meshes cut by it (one plane, a stack, planes at a spacing), or the outline
// or the selection boundaries of the meshes projected onto it, the points of the shown clouds
// captured in slabs around the planes, and the slicing plane the page shows re-placed.
//
// Frames follow polylines/geometryutilities.h: columns X, Y, Z and the origin, plane = local z 0.
// A result polyline holds world points and carries the frame of the plane it lies in. Sketch
// polylines are the sections carried into the plane of the sketch to be made: the reference
// plane, or the section plane when the sections go onto the slicing plane.
//
// Marks: the mesh builders leave triangle and vertex flag 4 set (see crosssectionpolylines.h);
// clouds get flag 4 on the points that take part. The scan's geometry is never changed. Runs on
// the calling thread apart from the parallel loops inside, which only read the scan.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/math/tvector3.h"
#include "pagegeometry/section/crosssectionpolylines.h"

class cMeshObject;
class cVectorPointCloudObject;
class ST_CInteractiveSectionPlane;

// The section reference: a plane (origin, unit normal, an in-plane direction) or an axis (origin,
// unit direction in normal, direction undefined: x NaN or FLT_MAX). A sketch line is a plane
// reference whose sections always go onto the slicing plane.
struct stSectionReference
{
    tVector3d origin;
    tVector3d normal;
    tVector3d direction;
    bool sketchLine = false;

    bool IsAxis() const;
};

// What the page's controls say.
struct stSectionSettings
{
    bool singleSection = true;
    bool flip = false;
    bool throughSelection = false;
    bool stack = false;
    bool projectBoundaries = false;
    bool outline = false;
    bool onSlicingPlane = false;
    // Offset (length) for a plane reference, rotation (radians) for an axis; flip negates it.
    double offset = 0.0;
    double rotation = 0.0;
    // The full width of the slab that captures cloud points.
    double cloudCapture = 0.1;
    double sectionCount = 10.0;
    double spacing = 0.1;
    std::int32_t direction = SectionDirectionBoth;
    // Lowest and highest local z of the stack (0 and 0 when never computed).
    double extentMin = 0.0;
    double extentMax = 0.0;
};

struct stSectionResults
{
    tMatrix34d baseFrame;
    tMatrix34d sectionFrame;
    tCrossSectionPolylines sketchPolylines;
    tCrossSectionPolylines sectionPolylines;
    // One collection per plane of a multiple-sections run with a spacing; left as it was by
    // every other run.
    std::vector<tCrossSectionPolylines> sectionGroups;
};

// The shown scan the sections are taken from.
struct stSectionScan
{
    std::vector<cMeshObject*> meshes;
    std::vector<cVectorPointCloudObject*> clouds;
};

// The reference frame: Z the plane's normal with Y along normal x direction; for an axis, Y the
// axis and Z perpendicular to it (about the world axis least aligned with the axis).
tMatrix34d BuildSectionBaseFrame(const stSectionReference& reference);
// The section plane: the base frame moved by value along its Z, or for an axis turned about its
// Y by -value (right-handed), origin kept.
tMatrix34d BuildSectionPlaneFrame(const tMatrix34d& baseFrame, bool aroundAxis, double value);
// The rotation (around an axis) or the offset the settings ask for, negated by flip.
double SignedSectionValue(bool aroundAxis, const stSectionSettings& settings);

// The whole computation. threadCount (at least 1 is used) splits the parallel loops.
void ComputeCrossSections(const stSectionReference& reference, const stSectionSettings& settings,
                          const stSectionScan& scan, std::uint32_t threadCount, stSectionResults& results,
                          ST_CInteractiveSectionPlane& slicingPlane);

// The boundaries of the selected, visible triangles of each mesh, projected orthogonally onto the
// plane of frame: one closed polyline per loop (first point repeated), carrying frame, appended.
void ProjectSelectionBoundaries(const std::vector<cMeshObject*>& meshes, const tMatrix34d& frame,
                                tCrossSectionPolylines& out);

// The capture of the clouds (ready trees only) in a slab of halfWidth around the plane of frame,
// appended; the points must be marked first (MarkCloudPoints).
void CaptureCloudSection(const std::vector<cVectorPointCloudObject*>& clouds, const tMatrix34d& frame, float halfWidth,
                         tCrossSectionPolylines& out);
// Marks every point of the clouds with a ready tree, or with selectedOnly the selected visible ones.
void MarkCloudPoints(const std::vector<cVectorPointCloudObject*>& clouds, bool selectedOnly);

// The stack extents along the normal of a plane reference: the lowest and highest local z of the
// considered triangles (visible, with throughSelection selected) relative to the section plane
// moved by value. False, nothing written, for an axis reference or without a considered triangle.
bool ComputeSectionStackExtents(const stSectionReference& reference, double value, bool throughSelection,
                                const std::vector<cMeshObject*>& meshes, double& extentMin, double& extentMax);
