#include "platform/host/geometry/bodies/bodydisplaymesh.h"

#include "platform/host/geometry/bodies/facetessellation.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

namespace
{
// An edge's polyline turns by at most this much (radians) between points.
constexpr double kEdgeTurn = 0.1;
// The edge where a closed face meets itself (a cylinder's seam) is no edge a user sees.
bool IsSeam(const TopoDS_Edge& edge, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdges)
{
    const int at = facesOfEdges.FindIndex(edge);
    if (at == 0)
        return false;
    for (const TopoDS_Shape& face : facesOfEdges.FindFromIndex(at))
        if (BRep_Tool::IsClosed(edge, TopoDS::Face(face)))
            return true;
    return false;
}
} // namespace

stBodyDisplayMesh MakeBodyDisplayMesh(const TopoDS_Shape& shape, double chord)
{
    stBodyDisplayMesh mesh;
    if (shape.IsNull())
        return mesh;
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
    mesh.faceStarts.push_back(0);
    for (int i = 1; i <= faces.Extent(); ++i)
    {
        const stFaceTessellation face = ReadFaceTessellation(TopoDS::Face(faces.FindKey(i)));
        mesh.corners.insert(mesh.corners.end(), face.corners.begin(), face.corners.end());
        mesh.normals.insert(mesh.normals.end(), face.normals.begin(), face.normals.end());
        mesh.faceStarts.push_back(mesh.corners.size() / 9);
    }
    for (int i = 1; i <= edges.Extent(); ++i)
    {
        const TopoDS_Edge& edge = TopoDS::Edge(edges.FindKey(i));
        if (BRep_Tool::Degenerated(edge) || IsSeam(edge, facesOfEdges))
            continue;
        try
        {
            const BRepAdaptor_Curve curve(edge);
            const GCPnts_TangentialDeflection points(curve, kEdgeTurn, chord, 2);
            std::vector<float> line;
            line.reserve(3 * std::size_t(points.NbPoints()));
            for (int k = 1; k <= points.NbPoints(); ++k)
            {
                const gp_Pnt p = points.Value(k);
                line.insert(line.end(), {float(p.X()), float(p.Y()), float(p.Z())});
            }
            if (line.size() >= 6)
                mesh.edges.push_back(std::move(line));
        }
        catch (const Standard_Failure&)
        {
            // An edge without a usable curve is left out of the picture.
        }
    }
    return mesh;
}
