/*
 * Flattens the triangulation stored on a face into float coordinates, with the face's placement
 * applied. It makes no mesh itself, so the face has to be tessellated beforehand.
 */
#include "platform/host/geometry/bodies/facetessellation.h"

#include <BRep_Tool.hxx>
#include <Poly_Triangulation.hxx>
#include <TopLoc_Location.hxx>

stFaceTessellation ReadFaceTessellation(const TopoDS_Face& face)
{
    stFaceTessellation out;
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
    if (mesh.IsNull())
        return out;
    const gp_Trsf placement = location.Transformation();
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    const int count = mesh->NbTriangles();
    out.corners.reserve(9 * std::size_t(count));
    out.normals.reserve(9 * std::size_t(count));
    for (int t = 1; t <= count; ++t)
    {
        int a, b, c;
        mesh->Triangle(t).Get(a, b, c);
        // Swapping two corners turns the winding, and the cross product below then points outward
        // without a separate sign change.
        if (reversed)
            std::swap(b, c);
        const gp_Pnt p[3] = {mesh->Node(a).Transformed(placement), mesh->Node(b).Transformed(placement),
                             mesh->Node(c).Transformed(placement)};
        gp_XYZ n = (p[1].XYZ() - p[0].XYZ()).Crossed(p[2].XYZ() - p[0].XYZ());
        const double length = n.Modulus();
        // A triangle without area keeps a zero normal instead of dividing by zero. Its values are
        // still written, so corners and normals stay index for index.
        if (length > 0.0)
            n /= length;
        for (const gp_Pnt& corner : p)
        {
            out.corners.insert(out.corners.end(), {float(corner.X()), float(corner.Y()), float(corner.Z())});
            out.normals.insert(out.normals.end(), {float(n.X()), float(n.Y()), float(n.Z())});
        }
    }
    return out;
}
