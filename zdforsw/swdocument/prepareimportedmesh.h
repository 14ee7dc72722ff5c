#pragma once
// What every imported triangle mesh goes through before it enters a part's scene, and the choices
// the import remembers between files.
//
// PrepareImportedMesh: scale (file unit to millimetres; skipped when within FLT_EPSILON of 1),
// vertex normals, then in one pass centring on the centroid (taken in millimetres, summed in
// double) and millimetres to metres, then, with mapZToY, the turn from Z up to Y up of positions,
// vertex normals and face normals: (x, y, z) becomes (x, z, -y).
#include <cstdint>
#include <string>

class cMesh;

void PrepareImportedMesh(cMesh& mesh, float scale, bool mapZToY, bool centre);

// The "Map Z to Y Axis" choice of the last confirmed import dialog since the module was loaded;
// on (1) at first.
std::int32_t GetRememberedMapZToY();
void SetRememberedMapZToY(std::int32_t on);

// The extension of a path: from its last "." on, the dot included; empty without a dot.
std::wstring ImportExtension(const std::wstring& path);
// The name of an imported scan: the file name after the last separator, without the text from
// its last "." on ("part.rev2" for C:\scans\part.rev2.stl).
std::wstring ImportedScanName(const std::wstring& path);
