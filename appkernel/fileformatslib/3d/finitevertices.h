// What a mesh reader keeps of the positions it read: a vertex with a NaN or infinite coordinate
// cannot be placed, drawn or centred, so it goes with every triangle that uses it, and the rest of
// the file is kept.
#pragma once

class cMesh;

// Drops the non-finite vertices of a mesh just read (before FinishMesh) and the triangles over
// them. False when that leaves nothing of what the file held: no vertex, or no triangle where it
// held triangles.
bool KeepFiniteVertices(cMesh& mesh);

// How a reader that reports its reasons says KeepFiniteVertices left nothing: no vertex at all, or
// vertices without a triangle over them.
inline constexpr const char* kNothingFinite = "no vertex of the file has finite coordinates";
inline constexpr const char* kNoFiniteFace = "every face of the file rests on a vertex without finite coordinates";
// Of the two, the one that fits the mesh KeepFiniteVertices left.
const char* NothingFiniteReason(const cMesh& mesh);
