#pragma once
// The small solid shapes the overlays are made of, drawn with the fixed pipeline in the current
// model-view: spheres, arrow handles, quads, cubes, grid strips and lines. Each restores what it
// switches except where noted.
#include <cstdint>
#include <vector>

#include "appkernel/core/math/tvector3.h"
#include "appkernel/core/records/tvertex.h"
#include "appservices/gditypes.h"

class cDrawOptions;

// A flat-coloured sphere under the standard lighting, culled, optionally see-through (stipple
// level of 40 percent) and depth tested. The stipple pattern stays set.
void DrawGLSphere(const tVector3d& centre, double radius, COLORREF colour, bool seeThrough, bool depthTest);
// The sphere's geometry only (30 x 30, smooth normals); no state is changed.
void DrawUnitSphereAtGL(const tVector3d& centre, double radius);
// Shaft, cone and cap along direction from base, size long; drawn over everything.
void DrawArrowHandleGL(const tVector3f& base, const tVector3f& direction, float size);
// The quad in the front colour (blended when its alpha is not 1), with an outline of the line
// width when that is above 0. The polygon mode stays fill.
void DrawQuadGL(const tVector3f& a, const tVector3f& b, const tVector3f& c, const tVector3f& d, const tVector3f& normal,
                const cDrawOptions& options);
// The axis-aligned cube, faces without normals.
void DrawCubeGL(const tVector3f& centre, float edge);
// Row-major grid (row j, column i is element j x columns + i) as one triangle strip per row
// pair, positions only. Nothing for fewer than two rows or columns or too few vertices.
void DrawGridStripsGL(std::uint32_t columns, std::uint32_t rows, const std::vector<tVertex<float>>& grid);
// One unlit segment drawn over everything.
void DrawLineGL(const tVector3d& a, const tVector3d& b, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                float width);
