/*
 * Gathers what a view draws of a body: the triangles its faces already carry, copied face by face,
 * then its edges as polylines with the lie of up to two neighbouring faces. MakeBodyDisplayMesh
 * leads and does no meshing itself, so the faces must be tessellated first. The helpers sort out
 * seams and work out each face's normal and inward direction at exactly the points of the edge's
 * polyline. OCCT failures stay local, costing one face side or one edge and not the whole picture.
 */
#include "platform/host/geometry/bodies/bodydisplaymesh.h"

#include "platform/host/geometry/bodies/facetessellation.h"

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRep_Tool.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Geom2d_Curve.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopTools_ListOfShape.hxx>
#include <TopoDS.hxx>

#include <optional>

namespace
{
// An edge's polyline turns by at most this much (radians) between points.
constexpr double kEdgeTurn = 0.1;
// The edge where a closed face meets itself (a cylinder's seam) is no edge a user sees.
bool IsSeam(const TopoDS_Edge& edge, const TopTools_IndexedDataMapOfShapeListOfShape& facesOfEdges)
{
    // Index 0 means the map lacks the edge: it belongs to no face, as in a wire body, and so is no
    // seam.
    const int at = facesOfEdges.FindIndex(edge);
    if (at == 0)
        return false;
    for (const TopoDS_Shape& face : facesOfEdges.FindFromIndex(at))
        if (BRep_Tool::IsClosed(edge, TopoDS::Face(face)))
            return true;
    return false;
}

// The face's normal and inward direction at the edge's points (their parameters on the edge), or
// nothing where the face has no curve for the edge or no normal at a point. The face's material
// lies to the left of the edge as the face runs it, seen from the face's outward side.
std::optional<stEdgeFaceSide> FaceSideOrThrow(const TopoDS_Edge& edge, const TopoDS_Face& face,
                                              const BRepAdaptor_Curve& curve, const std::vector<double>& parameters)
{
    // The edge is sought again within the face because its orientation there tells which way the
    // face runs it; the edge passed in comes from a map that ignores orientation.
    TopoDS_Edge run;
    for (TopExp_Explorer it(face, TopAbs_EDGE); it.More() && run.IsNull(); it.Next())
        if (it.Current().IsSame(edge))
            run = TopoDS::Edge(it.Current());
    if (run.IsNull())
        return std::nullopt;
    double first = 0, last = 0;
    const Handle(Geom2d_Curve) onFace = BRep_Tool::CurveOnSurface(run, face, first, last);
    if (onFace.IsNull())
        return std::nullopt;
    const BRepAdaptor_Surface surface(face);
    const bool outwardReversed = face.Orientation() == TopAbs_REVERSED;
    const bool runReversed = run.Orientation() == TopAbs_REVERSED;
    stEdgeFaceSide side;
    side.normals.reserve(3 * parameters.size());
    side.inwards.reserve(3 * parameters.size());
    for (const double t : parameters)
    {
        const gp_Pnt2d uv = onFace->Value(t);
        // The surface's own normal takes no account of the face's orientation, hence the reversal
        // below.
        BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, 1e-9);
        if (!props.IsNormalDefined())
            return std::nullopt;
        gp_Dir normal = props.Normal();
        if (outwardReversed)
            normal.Reverse();
        gp_Pnt p;
        gp_Vec along;
        curve.D1(t, p, along);
        if (runReversed)
            along.Reverse();
        // Normal cross direction of travel points to the left. With the normal along +Z and the
        // edge running along +X, Z x X gives +Y, the side where the material lies.
        const gp_Vec inward = gp_Vec(normal).Crossed(along);
        // A vanishing tangent gives no direction, and gp_Dir would throw on it. The whole side is
        // dropped, so a side that is returned has one entry for each point.
        if (inward.Magnitude() < 1e-12)
            return std::nullopt;
        const gp_Dir in(inward);
        side.normals.insert(side.normals.end(), {float(normal.X()), float(normal.Y()), float(normal.Z())});
        side.inwards.insert(side.inwards.end(), {float(in.X()), float(in.Y()), float(in.Z())});
    }
    return side;
}

// Catches OCCT's exceptions here so that a bad face costs the edge only that side; caught in
// MakeBodyDisplayMesh instead, it would lose the edge as well.
std::optional<stEdgeFaceSide> FaceSide(const TopoDS_Edge& edge, const TopoDS_Face& face, const BRepAdaptor_Curve& curve,
                                       const std::vector<double>& parameters)
{
    try
    {
        return FaceSideOrThrow(edge, face, curve, parameters);
    }
    catch (const Standard_Failure&)
    {
        return std::nullopt;
    }
}
} // namespace

stBodyDisplayMesh MakeBodyDisplayMesh(const TopoDS_Shape& shape, double chord)
{
    stBodyDisplayMesh mesh;
    if (shape.IsNull())
        return mesh;
    // These maps hold a shared edge or face once, whatever its orientation, so an edge between two
    // faces is drawn once.
    TopTools_IndexedMapOfShape faces, edges;
    TopExp::MapShapes(shape, TopAbs_FACE, faces);
    TopExp::MapShapes(shape, TopAbs_EDGE, edges);
    TopTools_IndexedDataMapOfShapeListOfShape facesOfEdges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, facesOfEdges);
    TopTools_IndexedDataMapOfShapeListOfShape solidsOfEdges;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_SOLID, solidsOfEdges);
    mesh.faceStarts.push_back(0);
    for (int i = 1; i <= faces.Extent(); ++i)
    {
        const stFaceTessellation face = ReadFaceTessellation(TopoDS::Face(faces.FindKey(i)));
        mesh.corners.insert(mesh.corners.end(), face.corners.begin(), face.corners.end());
        mesh.normals.insert(mesh.normals.end(), face.normals.begin(), face.normals.end());
        // Nine floats make a triangle: faces of 12 and 4 triangles give starts 0, 12, 16. A face
        // without triangles repeats the last start, which keeps the later faces' indexes right.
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
            // Points are set by both turn and chord, with at least two asked for, so straight
            // edges stay short lists.
            const GCPnts_TangentialDeflection points(curve, kEdgeTurn, chord, 2);
            stDisplayEdge line;
            std::vector<double> parameters;
            line.points.reserve(3 * std::size_t(points.NbPoints()));
            for (int k = 1; k <= points.NbPoints(); ++k)
            {
                const gp_Pnt p = points.Value(k);
                line.points.insert(line.points.end(), {float(p.X()), float(p.Y()), float(p.Z())});
                parameters.push_back(points.Parameter(k));
            }
            // Six floats are two points, the least that makes a line.
            if (line.points.size() < 6)
                continue;
            // A side that could not be worked out does not count towards the two, so a later face
            // may take its place.
            if (const int at = facesOfEdges.FindIndex(edge); at != 0)
                for (const TopoDS_Shape& face : facesOfEdges.FindFromIndex(at))
                    if (line.faces.size() < 2)
                        if (std::optional<stEdgeFaceSide> side = FaceSide(edge, TopoDS::Face(face), curve, parameters))
                            line.faces.push_back(std::move(*side));
            line.solid = solidsOfEdges.Contains(edge);
            mesh.edges.push_back(std::move(line));
        }
        catch (const Standard_Failure&)
        {
            // An edge without a usable curve is left out of the picture.
        }
    }
    return mesh;
}
