#pragma once
// The pick images of the freeform editing page: the cage faces (their display grids), and the
// cage edges (their curves on the surface, 20 pixels wide) and vertices (cubes at their limit
// positions), each element in the pick colour of its range's base id + its position in its list.
// With the cage drawn on top, a second pass draws the control cage over everything (edge lines
// between the control positions, cubes there), counting on after the last element of the first
// pass: an id in [base + count, base + 2 count) means the on-top pass. The caller clears the
// colour and depth buffers to black first and keeps the ranges apart. Both routines leave the GL
// state as they found it.
#include <cstdint>

class ST_CSubDSurface;

// The width, in pixels, of the edges' pick lines.
inline constexpr float kSubDPickLineWidth = 20.0f;

// Faces with a display patch take one id each, in list order; hidden faces and, with
// skipSelected, faces with either selection bit use theirs without drawing. The first grid of the
// patch is drawn when it has points, else the second. The faces are pulled towards the viewer by
// a polygon offset so they win against coplanar drawing.
void DrawSubDFacePickGL(const ST_CSubDSurface& surface, std::uint32_t baseId, bool skipSelected);
// Every edge and vertex takes an id; one that is hidden, selected (with skipSelected) or mirrored
// (without includeMirrored; an edge with a mirrored end counts as mirrored) draws nothing, and so
// does a fixed vertex.
void DrawSubDEdgeVertexPickGL(const ST_CSubDSurface& surface, bool cageOnTop, bool includeMirrored,
                              std::uint32_t vertexBaseId, std::uint32_t edgeBaseId, bool skipSelected, float cubeSize);
