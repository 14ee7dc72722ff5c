#pragma once
// The element policy of the octree of inspection faces: one face record per mesh triangle, with
// the triangle's box as it was when the record was made (it is not updated when vertices move;
// the tree is rebuilt instead), the exact face-cell overlap test that files faces into cells, and
// the signed point-to-triangle distance the closest-point search measures with.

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

        cInspectionFace() = default;
        explicit cInspectionFace(cMeshTriangle* t) : triangle(t)
        {
            for (const tVertex<float>* corner : t->corners)
                box.AddPoint(corner->GetPosition());
        }
    };

    // Edge bits of a closest point: on the edge from corner 0 to 1, 1 to 2, 2 to 0 (two bits at a
    // corner, none inside the face).
    static constexpr std::uint8_t EdgeAB = 1;
    static constexpr std::uint8_t EdgeBC = 2;
    static constexpr std::uint8_t EdgeCA = 4;

    // The face's box against the cell first, then the exact triangle-cube test.
    static bool IntersectsCell(const cUnitVoxel& cell, const cInspectionFace& face);

    // The distance from p to the triangle abc with face normal n, negative behind the face;
    // FLT_MAX (closest untouched) when the triangle's plane lies farther than maximumDistance.
    // region receives the case of the clamping (0 inside, 1 edge ab, 2 edge bc, 4 edge ca, 3, 5
    // and 6 near corners b, a and c); edgeBits, when given, where the closest point lies.
    static double Distance(const tVector3f& p, const tVector3f& a, const tVector3f& b, const tVector3f& c,
                           const tVector3f& n, double maximumDistance, std::uint8_t& region, tVector3d& closest,
                           std::uint8_t* edgeBits = nullptr);
};
