#pragma once
// Host bodies read into meshes: the host tessellates every face of a body into triangles, and
// these readers add those triangles to a cMesh. They differ in where they start, how a point is
// placed and which way a triangle faces:
//
//   reader                       starts at              each point                corners
//   AddBodyTessellationToMesh    the body's first face  scaled                    1, 2, 3
//   AddBodyFacesToMesh           the body's first face  scaled, then placed       1, 3, 2
//   AddFaceChainToMesh           the given face         scaled                    1, 3, 2
//
// A face's tessellation is a one-dimensional VT_R4 or VT_R8 array of x, y, z per corner, three
// corners per triangle, in metres; the scale multiplies every coordinate (1000 gives millimetres).
// With a weld tolerance above 0 a corner within the tolerance of a vertex already in the mesh
// reuses it; at 0 or below every corner becomes a new vertex. Callers that weld bracket the call
// with cPointCloud::BeginVertexMerging and EndVertexMerging, so that each weld is a lookup in
// the mesh's position index rather than a scan of every vertex.
//
// The readers report nothing: a face without tessellation is skipped, a trailing one or two
// coordinates are ignored, corners that do not complete a triangle stay unused, and a triangle
// with two corners welded into one vertex is left out.
#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "platform/atl/atlbase.h"
#include "platform/host/geometry/interfaces/ibody2.h"

void AddBodyTessellationToMesh(CComPtr<IBody2> body, cMesh& mesh, float weldTolerance, float scale);
void AddBodyFacesToMesh(CComPtr<IBody2> body, const tMatrix34d& placement, cMesh& mesh, float weldTolerance,
                        float scale);
void AddFaceChainToMesh(CComPtr<IFace2> face, cMesh& mesh, float weldTolerance, float scale);

// Completes a mesh the add-in assembled in millimetres: running indices, box, vertex normals and
// topology, then every position scaled by 0.001 back to metres.
void FinishMillimetreMesh(cMesh& mesh);
