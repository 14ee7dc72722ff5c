#pragma once
// The selection tools that act on what the view shows: the brush, the rectangle and the lasso.
// Without select through they read the triangle-number pick image under their area (pixel value
// triangle index + 1, 0 background) and then grow over neighbouring triangles that face the
// viewer and whose centroid projects into the area, which catches triangles too small to own a
// pixel; they end by closing one-triangle gaps. With select through they project the vertices of
// every visible triangle instead, so that triangles behind others are taken too.
//
// Ids of 0 or not below the mesh's triangle count are ignored, so a stale image can only miss
// triangles, never name records that do not exist. Pixels are read only inside the image. Each
// answers whether a visible triangle was under the area; only flag bits change.

#include <cstdint>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/records/tpolyline.h"
#include "appkernel/core/records/tvertex.h"
#include "pagegeometry/selection/cselectionmask.h"
#include "render/pick/pickpixels.h"
#include "render/view/czdwtransformation.h"

class cMesh;
class cVectorPointCloud;

// Where the working mesh lies on the view: its placement (object to world), the view's
// transformation (world to pixels) and the triangle-number image of the view.
struct stSelectionView
{
    tMatrix34d placement;
    cZDWTransformation view;
    stPickPixels pick;
};

// The triangles under the mask take the selection state (their corners too).
bool SelectUnderMask(cMesh& mesh, const cSelectionMask& mask, bool select, const stSelectionView& where);

// The visible points of the cloud whose pixel lies in the mask take the selection state; answers
// whether any point's state changed, so a stroke over points already in that state asks for no
// recount. A cloud has no number image, so every point under the area is taken, front or back.
// placement maps the cloud's records to world (its owner's placement times its own).
bool SelectCloudUnderMask(cVectorPointCloud& cloud, const cSelectionMask& mask, bool select,
                          const tMatrix34d& placement, const cZDWTransformation& view);

// The rectangle between two corners (both bounds included). Without select through the image rows
// y0 to y1 - 1 are read, so a click without a drag reads nothing.
bool SelectInRectangle(cMesh& mesh, stScreenPoint corner1, stScreenPoint corner2, bool select, bool selectThrough,
                       const stSelectionView& where);

// The closed lasso through the points (fewer than 3: false, nothing changes). Without select
// through the even-odd fill is taken, so areas the path covers twice are left out; with select
// through the triangles with a vertex inside the path (by PointInPolygon) are taken.
bool SelectInLasso(cMesh& mesh, const std::vector<stScreenPoint>& points, bool select, bool selectThrough,
                   const stSelectionView& where);

// Whether (x, y) lies inside the closed polygon (a last point repeating the first is dropped):
// inside when an odd number of edges right of the point cross its row, or when those crossings
// do not go up and down equally often, so that an area a self-crossing path winds around twice
// counts as inside. tol widens the test around the point.
bool PointInPolygon(const tPolyline<tVertex<float>>& polygon, double x, double y, double tol);
