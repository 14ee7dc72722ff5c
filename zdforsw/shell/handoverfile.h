#pragma once
// The hand-over file that passes one scan mesh to the maker's stand-alone application, little-
// endian: u32 0x42B812AD, 2, 0, unit code 0; the view's X, Y and Z axes (columns of the view
// rotation, each written (a, -b, -c)) as three doubles each; float 1.0; u32 vertex count V and
// triangle count T; V positions as three floats in millimetres (metres x 1000 in double); T
// triangles as four u32: the corner indices and the third again.
#include <cstdint>
#include <string>
#include <vector>

#include "appkernel/core/math/tmatrix34d.h"

class cMesh;

constexpr std::uint32_t kHandOverMagic = 0x42B812AD;

// The file's bytes; empty when a triangle names a vertex outside the mesh.
std::vector<std::uint8_t> BuildHandOverFile(const cMesh& mesh, const tMatrix34d& view);
// Writes them (replacing the file only when complete); false when they cannot be written.
bool WriteHandOverFile(const std::wstring& path, const cMesh& mesh, const tMatrix34d& view);
