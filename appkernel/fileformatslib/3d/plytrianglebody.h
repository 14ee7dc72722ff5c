// The body of the most common binary PLY scan read straight into a mesh: little-endian float x, y,
// z vertices followed by triangles of a uchar count and int or uint indices, with nothing else in
// the file. The rows go from the file into the mesh records, without a copy of the whole body in
// between, and give the mesh the tinyply import gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ply/tinyply.h"

class cMesh;

struct stPlyTriangleLayout
{
    std::uint64_t bodyStart; // byte offset of the body in the file
    std::uint32_t vertices;
    std::uint32_t faces;
    bool unsignedIndices;
};

// The layout, when the parsed header describes exactly it and the file's bytes after bodyStart
// hold all of its rows (bytes beyond them are ignored, as the tinyply import ignores them).
std::optional<stPlyTriangleLayout> FindPlyTriangleLayout(const tinyply::PlyFile& file, std::uint64_t bodyStart,
                                                         std::uint64_t fileBytes);

enum class ePlyTriangleRead
{
    Read,
    NotTriangles, // a face has another corner count
    Unreadable    // the file can no longer be read as its size promised
};

// Appends the body's vertices and triangles to the mesh as the tinyply import with a size hint of
// three appends them (faces with an index outside the vertices or a repeated corner left out).
// Anything but Read leaves the mesh with the vertex and triangle counts it had.
ePlyTriangleRead ReadPlyTriangleBody(cMesh& mesh, const std::string& path, const stPlyTriangleLayout& layout);
