#pragma once
// The element policy of the octree of inspection faces: one face record per mesh triangle, with
// the triangle's box as it was when the record was made (it is not updated when vertices move;
// the tree is rebuilt instead).

#include "appkernel/core/math/talignedbbox.h"
#include "appkernel/core/mesh/cmeshtriangle.h"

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
};
