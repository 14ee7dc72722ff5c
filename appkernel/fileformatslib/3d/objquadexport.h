#pragma once
// A quad mesh held as plain arrays, written as a Wavefront OBJ file: "v" records, "vt" and "vn"
// records when present (one per position; a corner uses its vertex index for all three), an
// empty line and one four-cornered "f" record per quad, numbers with twelve decimals.

#include <array>
#include <cstdint>
#include <vector>

struct stQuadMesh
{
    std::vector<std::array<double, 3>> positions;
    // Empty, or one per position.
    std::vector<std::array<double, 3>> normals;
    // Empty, or one per position; u and v are the first two.
    std::vector<std::array<double, 3>> texCoords;
    // Zero-based vertex indices of the four corners.
    std::vector<std::array<std::uint32_t, 4>> quads;
};

// False when the file cannot be created or written, an optional array's length differs from the
// positions' or a quad names a vertex that does not exist; the target is then left as it was.
bool WriteOBJ(const stQuadMesh& mesh, const wchar_t* path);
