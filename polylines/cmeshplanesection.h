#pragma once
// Cuts a triangle mesh with a plane into section polylines. The plane is local z = 0 of a rigid
// frame (world = R local + t); the output polylines hold world points and carry that frame, so
// R^T (p - t) gives a point's plane coordinates. A cut runs in four stages: the vertices go into
// plane coordinates; every triangle that straddles the plane gives at most one segment, running
// along (plane normal x triangle normal); the segment ends are welded within 1e-5 and the segments
// kept as directed edges; the edges are chained and the chains joined.
//
// Tolerances are absolute model lengths: a vertex within 1e-5 of the plane lies on it, cut points
// weld at 1e-5, and a segment shorter than 1e-5 is dropped. One sectioner serves one cut at a
// time and can be reused; between cuts it keeps only its settings.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cedgecollection.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "polylines/joinsectionpolylines.h"

class cMeshPlaneSection
{
public:
    cMeshPlaneSection() = default;
    cMeshPlaneSection(const cMeshPlaneSection&) = delete;
    cMeshPlaneSection& operator=(const cMeshPlaneSection&) = delete;

    // Appends the section of the mesh by the plane of the frame to the output and then joins the
    // whole output collection (join tolerance at least 1e-5; angle limit in radians, 0 = any).
    // Only visible triangles are cut, and with a non-zero mask only those with one of its flag
    // bits. The window (plane coordinates u = local x, v = local y) clips whole segments. The
    // mesh's index words must be the vertices' positions; triangles whose corners say otherwise
    // are not cut.
    void Compute(bool parallel, cMesh* mesh, const tMatrix34d& frame, tSectionPolylineCollection* output,
                 std::uint8_t triangleMask, float joinTolerance, double joinAngle, float umin = -FLT_MAX,
                 float umax = FLT_MAX, float vmin = -FLT_MAX, float vmax = FLT_MAX);

    // The outline of the mesh seen along the frame's z axis: the visible parts of the edges where
    // the marked (flag 4), not hidden surface ends or folds over, as world polylines carrying the
    // frame, appended to output. With the outline join flag set, pieces are joined and polylines
    // of fewer than minimumPointCount points are left out. bucketCount (at least 1 is used) is the
    // number of parallel tasks; the result does not depend on it. The mesh is only
    // read. Answers the number of polylines appended (0 for an empty outline).
    std::uint32_t ComputeOutline(
        const cMesh& mesh, const tMatrix34d& frame,
        tGeomCollection<tFramePolyline<tVertex<float>>, std::vector<tFramePolyline<tVertex<float>>>>& output,
        std::int32_t minimumPointCount, std::int32_t bucketCount);

    // The stages, for the outline code that shares this object's state.
    void CutSequential(std::uint8_t triangleMask);
    void CutParallel(std::uint8_t triangleMask);
    // The segment of one triangle: A and B both set, or both left unset (x = FLT_MAX).
    void CutTriangle(std::uint32_t triangle, std::uint8_t triangleMask, tVector3f& a, tVector3f& b) const;
    // World point where the local segment p-q crosses the plane; false outside the window.
    bool IntersectEdge(const tVector3f& p, const tVector3f& q, tVector3f& out) const;
    void ExtractPolylines(tSectionPolylineCollection* output, float joinTolerance, double joinAngle,
                          const tMatrix34d& chainFrame);

    float GetScale() const { return m_Scale; }
    void SetScale(float scale) { m_Scale = scale; }
    bool GetOutlineJoin() const { return m_OutlineJoin != 0; }
    void SetOutlineJoin(bool on) { m_OutlineJoin = on ? 1 : 0; }
    const tMatrix34d& GetFrame() const { return m_Frame; }
    cMesh* GetMesh() const { return m_Mesh; }
    std::vector<tVector3f>& GetLocalPoints() { return m_LocalPoints; }
    cPointCloud& GetCutPoints() { return m_CutPoints; }
    cEdgeCollection& GetCutEdges() { return m_CutEdges; }

    static constexpr float OnPlaneTolerance = 1e-5f;
    static constexpr float WeldTolerance = 1e-5f;
    static constexpr float MinSegmentLengthSquared = 1e-10f;

private:
    void BuildLocalPoints(bool parallel);
    void CutTriangleRecord(const cMeshTriangle& t, std::uint8_t triangleMask, tVector3f& a, tVector3f& b) const;
    // Welds the two ends and stores the edge between them when they differ.
    void AddSegment(const tVector3f& a, const tVector3f& b);

    float m_Scale = 1.0f;
    std::uint8_t m_OutlineJoin = 1;
    std::vector<tVector3f> m_LocalPoints;
    float m_UMin = -FLT_MAX;
    float m_UMax = FLT_MAX;
    float m_VMin = -FLT_MAX;
    float m_VMax = FLT_MAX;
    tMatrix34d m_Frame;
    cMesh* m_Mesh = nullptr;
    cPointCloud m_CutPoints;
    cEdgeCollection m_CutEdges;
};
