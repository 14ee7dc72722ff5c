#pragma once
// What a view draws of a body: the triangles of its faces' tessellation (corners and facet
// normals in model coordinates, wound outward) and its edges as polylines.
#include <TopoDS_Shape.hxx>

#include <vector>

struct stBodyDisplayMesh
{
    std::vector<float> corners; // nine per triangle
    std::vector<float> normals; // nine per triangle
    // Each polyline is three floats per point.
    std::vector<std::vector<float>> edges;
    // Which faces the triangles come from: face i's triangles are faceStarts[i] to faceStarts[i + 1].
    std::vector<std::size_t> faceStarts;
};

// The shape must already be tessellated; edges are followed within `chord` of their curves.
stBodyDisplayMesh MakeBodyDisplayMesh(const TopoDS_Shape& shape, double chord);
