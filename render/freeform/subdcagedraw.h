#pragma once
// The cage of a freeform surface as the freeform editing page draws it over the patches: the
// curves of the cage edges on the surface, the vertices at their limit positions, and the control
// cage itself (edges and vertex spheres at the control positions). Elements that are not visible
// are skipped. State bit 1 marks elements selected on the control cage, bit 2 those selected on
// the surface; selected elements are drawn last, thicker or as spheres, over everything. Each
// routine leaves the GL state as it found it.
class cDrawOptions;
class ST_CSubDSurface;
class ZD_SubDSurfaceObject;

// Edge curves (the edges' display polylines) in the options' edge width: symmetry-plane edges
// green and boundary edges thick, crease edges orange, others grey; edges with state bit 2 in the
// sketch-selection colour, 2 wider, without depth test.
void DrawSubDSurfaceEdgesGL(ZD_SubDSurfaceObject& object, const cDrawOptions& options, bool depthTest);
// Vertices as points of the options' point size (fixed ones darker); those with state bit 2 as
// spheres of sphereRadius in the sketch-selection colour over everything, and those the page
// marked (either marker byte) as spheres in a warning red.
void DrawSubDVertexPointsGL(const ST_CSubDSurface& surface, const cDrawOptions& options, bool depthTest,
                            float sphereRadius);
// Cage edges between the control positions in half the front colour (symmetry-plane edges green),
// edges with state bit 1 in the selection colour 2 wider; a sphere of sphereRadius at every
// vertex, in the selection colour for unfixed vertices with state bit 1.
void DrawSubDCageGL(const ST_CSubDSurface& surface, const cDrawOptions& options, bool depthTest, float sphereRadius);
