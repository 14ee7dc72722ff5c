#pragma once
// The mesh exchange file, by which a scan is handed to a separate application. Binary,
// little-endian: magic 0x42B812AD, version (at most 2), an unused word; from version 2 a units
// code (0 with scale 1, 1 with 25.4, 2 with 1000) and three axes of three doubles; then the scale
// (float), the vertex count n, the face count m, n float triples and m faces of four vertex
// indices (a triangle repeats its third index as the fourth).

#include <cstdint>

class cMesh;
struct tMatrix34d;

constexpr std::uint32_t MeshExchangeMagic = 0x42B812AD;

// Appends the file's triangles to the mesh (vertices scaled; quadrilaterals and faces naming a
// vertex the file does not hold are skipped) and finishes it with its topology. The placement
// gets the file's axes as rotation columns (Y made orthogonal to X, Z recomputed), identity
// before version 2 or when the axes are degenerate. False, with the mesh as it was, for a file
// that cannot be opened, a wrong magic, a newer version, or counts the file cannot hold.
bool ReadMeshExchangeFile(cMesh* mesh, const wchar_t* path, tMatrix34d* placement, unsigned* unitsCode);
// The same over bytes in memory.
bool ReadMeshExchangeData(cMesh* mesh, const std::uint8_t* data, std::uint64_t size, tMatrix34d* placement,
                          unsigned* unitsCode);
