#pragma once
// Which scan points lie inside the clipping box: a point p is inside when its coordinates in the
// box frame, q = F^-1 * P * p (F the box frame taken as a rigid transformation, P the placement of
// the scan), satisfy |q| <= the half extents on each axis, bounds included. The float coordinates
// are transformed in double precision and rounded to floats before the comparison. Both passes run
// in processor-count ranges, each range writing the flags of its own points only.
#include <cstdint>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tvertex.h"
#include "scene/stclippingbox.h"

class cMesh;
class cVectorPointCloud;

// The inside test of one box for points placed by one placement, composed once.
class cClippingBoxInside
{
public:
    cClippingBoxInside(const stClippingBox& box, const tMatrix34d& placement);
    bool Contains(const tVertex<float>& v) const;

private:
    tMatrix34d m_ToBox;
    double m_Half[3];
};

// Sets the mark flag (4) of every mesh vertex inside the box and clears it on every other vertex.
void MarkVerticesInClippingBox(cMesh& mesh, const stClippingBox& box);
// Every point gets value = inside (keepInside) or outside (!keepInside) in its mark flag (toMark)
// or its selected flag (!toMark).
void ClassifyPointsInClippingBox(cVectorPointCloud& cloud, const stClippingBox& box, bool keepInside, bool toMark);
