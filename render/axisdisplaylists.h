#pragma once
// The renderer's display lists of simple shapes, called by number by the draw code. Lengths are
// model units for the caller to scale.
//   50 axis tripod (red x, green y, blue z arrows)   56 unit circle in x-y, a vertex every 5 degrees
//   51 open three-axis cross of lines                 57 square through (+-1, +-1)
//   52 unit sphere                                    58 cone along +z, apex at the origin
//   53 arrow along +z                                 59 the twelve edges of the unit cube
//   54 unit cube, faces without normals               60 six face squares of +-0.42 on the unit cube
//   55 unit cube, faces with inward normals           61 empty
#include <cstdint>

constexpr std::uint32_t kFirstAxisDisplayList = 50;
constexpr std::uint32_t kLastAxisDisplayList = 61;

// Compiles every list whose name is not a list yet in the current context.
void BuildAxisDisplayLists();
// Deletes the twelve lists of the current context.
void DeleteAxisDisplayLists();
