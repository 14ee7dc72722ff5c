#pragma once
// The element policy of the octree of inspection faces: one face record per mesh triangle, with
// the triangle's box, corners and face normal as they were when the record was made (they are not
// updated when vertices or normals change; the tree is rebuilt instead), the exact face-cell
// overlap test that files faces into cells, and the signed point-to-triangle distance the
// closest-point search measures with. The search measures the record's own copy, so it never
// leaves the record for the triangle's vertices; only the hidden test reads the triangle.

#include <array>
#include <cstdint>

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/mesh/cmeshtriangle.h"
#include "appkernel/core/spatial/cunitvoxel.h"

class PointToTriangleComparator
{
public:
    struct cInspectionFace
    {
        cMeshTriangle* triangle = nullptr;
        tAlignedBBox<float> box;
        tVector3f corners[3];
        tVector3f normal;

        cInspectionFace() = default;
        explicit cInspectionFace(cMeshTriangle* t) : triangle(t), normal(t->normal)
        {
            for (int i = 0; i < 3; ++i)
            {
                corners[i] = t->corners[i]->GetPosition();
                box.AddPoint(corners[i]);
            }
        }
    };

    // Edge bits of a closest point: on the edge from corner 0 to 1, 1 to 2, 2 to 0 (two bits at a
    // corner, none inside the face).
    static constexpr std::uint8_t EdgeAB = 1;
    static constexpr std::uint8_t EdgeBC = 2;
    static constexpr std::uint8_t EdgeCA = 4;

    // The face's box against the cell first, then the exact triangle-cube test.
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionFace& face);
    // Bit i: IntersectsCell(octants[i], face), for the eight octants of a cell in octant order,
    // with the box tests shared between octants.
    static std::uint8_t IntersectsOctants(const std::array<cUnitVoxel, 8>& octants, const cInspectionFace& face);

    // The signed distance of p from the plane through a with face normal n, in float: the first
    // test of Distance, which answers FLT_MAX where its magnitude exceeds the maximum distance.
    static float PlaneDistance(const tVector3f& p, const tVector3f& a, const tVector3f& n)
    {
        const tVector3f w = p - a;
        return n.x * w.x + n.y * w.y + n.z * w.z;
    }

    // The distance from p to the triangle abc with face normal n, negative behind the face;
    // FLT_MAX (closest untouched) when the triangle's plane lies farther than maximumDistance.
    // region receives the case of the clamping (0 inside, 1 edge ab, 2 edge bc, 4 edge ca, 3, 5
    // and 6 near corners b, a and c); edgeBits, when given, where the closest point lies.
    static double Distance(const tVector3f& p, const tVector3f& a, const tVector3f& b, const tVector3f& c,
                           const tVector3f& n, double maximumDistance, std::uint8_t& region, tVector3d& closest,
                           std::uint8_t* edgeBits = nullptr);
};
