#pragma once
// The face the freeform editing page is about to create, drawn over everything: from up to four
// picked points, or from a rectangle dragged on the screen and laid on the view plane. The fill is
// lit blue, the outline and the corner spheres dark blue. Both leave the GL state as they found
// it.
#include <cstdint>

#include "appservices/gditypes.h"

class cZDWTransformation;

// The picked corners of the new face; a corner whose x is FLT_MAX or NaN is not set. count is the
// index of the last corner picked.
struct stNewFacePoints
{
    float points[4][3];
    std::int32_t count;
};

// Nothing for a null record. From count 2 on a filled triangle (count 3: a quad), from count 1 on
// the outline; a sphere of sphereRadius at every set corner. The colour is not used.
void DrawNewFacePolygonGL(const stNewFacePoints* face, COLORREF colour, float sphereRadius);
// The rectangle's corners unprojected onto the view plane: filled facing the viewer, outlined and
// with corner spheres. The colour is not used.
void DrawScreenRectangleFaceGL(const RECT& rectangle, COLORREF colour, float sphereRadius,
                               const cZDWTransformation& view);
