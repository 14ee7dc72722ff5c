#pragma once
// A page's preview mesh drawn in one colour (packed 0x00BBGGRR): opaque, or see-through by a
// polygon stipple of 40 percent with its open boundary outlined, so that a coloured scan under it
// stays visible. Hidden triangles are left out; the OpenGL state is restored afterwards.
#include <cstdint>

class cMesh;

void DrawFitSurfacePreviewGL(cMesh& mesh, std::uint32_t colour);
// With boundary, every triangle edge without a neighbour is then drawn as a 3-pixel line in
// 0x1E1E1E.
void DrawMeshTransparentGL(cMesh& mesh, std::uint32_t colour, bool boundary);
