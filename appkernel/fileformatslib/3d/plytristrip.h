#pragma once

#include <cstddef>
#include <cstdint>

class cMesh;
class IProcProgress;

// The strip entry that restarts a triangle strip (-1 as a 32-bit index).
inline constexpr std::uint32_t PlyStripRestart = 0xFFFFFFFFu;

// Adds the triangles of one PLY triangle strip to the mesh, by vertex index: for k = 2 .. n-1 the
// triangle (e[k-2], e[k-1], e[k]), with the last two corners swapped on every second triangle so
// that all keep the strip's orientation. A restart entry at k moves on to the triangle
// (e[k+1], e[k+2], e[k+3]), again unswapped. Triangles naming a vertex that does not exist, or
// repeating one, are left out. With a progress, reports the entry index every max(1, n / 20)
// entries and polls: false when the user cancelled.
bool AddTriStrip(cMesh& mesh, const std::uint32_t* entries, size_t n, IProcProgress* progress);
