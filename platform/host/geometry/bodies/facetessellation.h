#pragma once
// The triangles of a tessellated face in model coordinates, wound counter-clockwise about the
// face's outward normal (a reversed face has its triangles turned), each with its facet normal.
#include <TopoDS_Face.hxx>

#include <vector>

struct stFaceTessellation
{
    std::vector<float> corners; // nine per triangle
    std::vector<float> normals; // nine per triangle: the facet normal at each corner
};

// Empty for a face without a triangulation.
stFaceTessellation ReadFaceTessellation(const TopoDS_Face& face);
