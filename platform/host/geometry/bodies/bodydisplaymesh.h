#pragma once
// What a view draws of a body: the triangles of its faces' tessellation (corners and facet
// normals in model coordinates, wound outward) and its edges as polylines, each with the faces it
// bounds, so that a view can draw an edge at the depth of the faces beside it.
#include <TopoDS_Shape.hxx>

#include <vector>

// A face along an edge: at each of the edge's points, three floats each, the face's outward
// normal and the direction square to the edge in which the face lies (both of unit length).
struct stEdgeFaceSide
{
    std::vector<float> normals;
    std::vector<float> inwards;
};

struct stDisplayEdge
{
    std::vector<float> points; // three floats per point
    // None for an edge of a wire body; at most two (a face met on more sides than two adds nothing).
    std::vector<stEdgeFaceSide> faces;
    // The faces bound a solid, so their backs never show.
    bool solid = false;
};

struct stBodyDisplayMesh
{
    std::vector<float> corners; // nine per triangle
    std::vector<float> normals; // nine per triangle
    std::vector<stDisplayEdge> edges;
    // Which faces the triangles come from: face i's triangles are faceStarts[i] to faceStarts[i + 1].
    std::vector<std::size_t> faceStarts;
};

// The shape must already be tessellated; edges are followed within `chord` of their curves.
stBodyDisplayMesh MakeBodyDisplayMesh(const TopoDS_Shape& shape, double chord);
