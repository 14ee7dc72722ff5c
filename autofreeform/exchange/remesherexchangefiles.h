#pragma once
// The files exchanged with the instant-meshes remesher: the scan region written as a binary PLY
// ("hvn_im_input_%d.ply"), the remesher's OBJ quad result read into a cage, and the search for a
// result name that can be created. Paths are folder + name, the folder ending in a separator.
//
// The exported region is the selected triangles (selectedOnly) or every triangle that is not
// hidden, leaving out triangles with a deleted corner (vertex flag 1): such a corner has no number
// in the file. The region has an open boundary when one of its triangles has a missing neighbour
// or a neighbour outside the region.

#include <string>

class cMesh;
class ST_CSubDSurface;

// Writes the region under the first "hvn_im_input_%d.ply" (n below 1000) of folder that opens,
// vertex positions multiplied by scale. path receives the file's path; openBoundary whether the
// region has an open boundary. The scan's vertices of the region keep flag 4 (mark), and their
// index words are renumbered 0, 1, 2, ... afterwards. False when no name can be created or a write
// fails.
bool WriteRemesherInputPly(const std::wstring& folder, std::wstring& path, cMesh& mesh, bool selectedOnly, float scale,
                           bool& openBoundary);

// Empties the cage and reads the OBJ result into it: "v" records (three numbers, divided by
// scale) and "f" records of four corners (1-based vertex numbers before any "/"), case-insensitive,
// "#" starting a comment. Other records, faces of other corner counts and faces naming no vertex
// read so far add nothing. False when the file cannot be opened, a "v" record lacks a finite third
// number (what was read stays) or no face was made or left after the repair of non-manifold
// vertices; on success the cage is brought up to date without its display.
bool ReadRemesherResultObj(const std::wstring& path, ST_CSubDSurface& cage, float scale);

// Keeps name when folder + name can be created (empty) for writing, else takes the first
// "hvn_im_result_%d.<extension>" (n below 1000) that can; with none, name is the one for 999.
void MakeUniqueResultName(const std::wstring& folder, std::wstring& name, const std::wstring& extension);
