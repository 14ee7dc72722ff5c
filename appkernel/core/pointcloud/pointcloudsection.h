#pragma once
// The cross-section of a point cloud by a plane: the marked, visible points within the capture
// distance of the plane, projected onto it, in world coordinates. The octree culls whole cells
// against the slab by their bounding spheres; only the buckets of cells the slab may touch are
// tested, in parallel over the cells below the root's children.

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tframepolyline.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "appkernel/core/records/tvertex.h"

class cVectorPointCloud;
class cPointCloudTree;

using tFramePolylineCollection =
    tGeomCollection<tFramePolyline<tVertex<float>>, std::vector<tFramePolyline<tVertex<float>>>>;

// frame: the plane's placement (plane to world; the plane is its local z = 0), inverted as a rigid
// transform. Appends one frame polyline (frame set, flag byte 1) holding the section, in cell order
// and bucket order, when the cloud has points; an empty one when the tree has no root or nothing
// lies in the slab. Only points with flag 4 and neither flag 1 nor 8 take part. The tree must
// match the cloud's points.
void SectionPointCloudByPlane(const cVectorPointCloud& cloud, const cPointCloudTree& tree, const tMatrix34d& frame,
                              tFramePolylineCollection& collection, float captureDistance);
