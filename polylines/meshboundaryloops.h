#pragma once
// Boundary loops of a mesh: the open edges (or the rim of the marked triangles, or the edges
// between selected vertices) collected into an edge set and chained into polylines. Each builder
// empties its output first, rebuilds the neighbour links when they are not current, and answers
// the number of polylines it produced. The vertices' index words must be their positions
// (asserted).
//
// A boundary-vertex loop holds each vertex once (no repeated start); its records carry the triangle
// that owns the edge leaving the vertex and, in the index word, that triangle's index mod 256.

#include <cstdint>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/records/tpolylinecollection.h"
#include "polylines/cboundaryvertex.h"

using tBoundaryLoopCollection = tGeomCollection<tPolyline<cBoundaryVertex>>;
using tFloatPolylineCollection = tGeomCollection<tPolyline<tVertex<float>>>;

// Every open edge (a null neighbour link).
unsigned BuildBoundaryLoops(cMesh& mesh, tBoundaryLoopCollection& out);
// The same edges chained as float polylines; a closed loop repeats its start at the end.
unsigned BuildOpenEdgeLoops(cMesh& mesh, tFloatPolylineCollection& out);
// The rim of the marked triangles: their edges towards unmarked neighbours, and their open edges
// when asked. With a vertex index other than AnyVertex only the first loop through that vertex is
// kept.
unsigned BuildMarkedBoundaryLoops(cMesh& mesh, tBoundaryLoopCollection& out, bool includeOpenEdges,
                                  std::uint32_t vertexIndex);
// Every triangle edge whose two ends are selected vertices, whatever the links and flags.
unsigned BuildSelectedVertexChains(cMesh& mesh, tBoundaryLoopCollection& out);

inline constexpr std::uint32_t AnyVertex = 0xFFFFFFFFu;

// Removes the triangles at boundary corners whose angle exceeds the limit (radians; the angle
// between the two boundary edges turned by the vertex normal, so a straight run is pi and a
// corner whose two boundary edges belong to one triangle always counts), then the vertices no
// triangle uses. True when some corner exceeded the limit. Triangle records
// move (the last one fills each gap), so saved triangle indices no longer hold afterwards; the
// selection of vertices and triangles is left as it was.
bool TrimSharpBoundaryCorners(cMesh& mesh, double angleLimit);
