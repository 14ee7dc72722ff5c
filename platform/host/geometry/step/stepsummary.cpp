/*
 * Reads a STEP file and reports on its geometry, either as a summary or as a distance from a
 * point. Both public functions hand a callback to one reader helper, which checks the file, sets
 * up units and message handling, transfers the shape and runs the callback while that setup is
 * still in force. An empty optional means failure, with the reason in the error string. The small
 * converters turn OCCT's geometry into plain records of numbers and type names.
 */
#include "platform/host/geometry/step/stepsummary.h"

#include "platform/host/geometry/step/stepsession.h"

#include <cmath>
#include <numbers>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRepExtrema_DistShapeShape.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPControl_Reader.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopTools_IndexedDataMapOfShapeListOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>

namespace
{
// These words are both the keys of the summary's surfaceTypes and the filter StepDistanceTo
// compares with, so renaming one changes both. "other" works as a filter too.
const char* SurfaceTypeName(GeomAbs_SurfaceType type)
{
    switch (type)
    {
    case GeomAbs_Plane:
        return "plane";
    case GeomAbs_Cylinder:
        return "cylinder";
    case GeomAbs_Cone:
        return "cone";
    case GeomAbs_Sphere:
        return "sphere";
    case GeomAbs_Torus:
        return "torus";
    case GeomAbs_BezierSurface:
        return "bezier";
    case GeomAbs_BSplineSurface:
        return "bspline";
    case GeomAbs_SurfaceOfRevolution:
        return "revolution";
    case GeomAbs_SurfaceOfExtrusion:
        return "extrusion";
    case GeomAbs_OffsetSurface:
        return "offset";
    default:
        return "other";
    }
}

// Hyperbolas, parabolas and offset curves have no case of their own and come out as "other".
const char* CurveTypeName(GeomAbs_CurveType type)
{
    switch (type)
    {
    case GeomAbs_Line:
        return "line";
    case GeomAbs_Circle:
        return "circle";
    case GeomAbs_Ellipse:
        return "ellipse";
    case GeomAbs_BezierCurve:
        return "bezier";
    case GeomAbs_BSplineCurve:
        return "bspline";
    default:
        return "other";
    }
}

// out must have room for three doubles.
void Copy(const gp_Pnt& p, double out[3])
{
    out[0] = p.X();
    out[1] = p.Y();
    out[2] = p.Z();
}

// The edges that bound no face and the vertices that end no edge.
void AddWireframe(const TopoDS_Shape& shape, stStepSummary& summary)
{
    // The map holds each edge once, with the list of faces that use it. An edge that belongs to no
    // face is still a key, with an empty list, and that is what the loop looks for.
    TopTools_IndexedDataMapOfShapeListOfShape faceOfEdge;
    TopExp::MapShapesAndAncestors(shape, TopAbs_EDGE, TopAbs_FACE, faceOfEdge);
    // OCCT's indexed maps count from 1 to Extent() inclusive.
    for (int i = 1; i <= faceOfEdge.Extent(); ++i)
    {
        const TopoDS_Edge& edge = TopoDS::Edge(faceOfEdge.FindKey(i));
        // A degenerated edge, such as the one at a sphere's pole, has no 3D curve to evaluate.
        if (!faceOfEdge(i).IsEmpty() || BRep_Tool::Degenerated(edge))
            continue;
        const BRepAdaptor_Curve curve(edge);
        stStepWireEdge wire;
        wire.curveType = CurveTypeName(curve.GetType());
        // The ends come from the curve's parameter range, so start is the point at the lower
        // parameter.
        Copy(curve.Value(curve.FirstParameter()), wire.start);
        Copy(curve.Value(curve.LastParameter()), wire.end);
        summary.wireEdges.push_back(wire);
    }
    // The third argument makes the explorer pass over vertices that lie inside an edge, which
    // leaves the loose ones.
    for (TopExp_Explorer e(shape, TopAbs_VERTEX, TopAbs_EDGE); e.More(); e.Next())
    {
        std::array<double, 3> p;
        Copy(BRep_Tool::Pnt(TopoDS::Vertex(e.Current())), p.data());
        summary.wireVertices.push_back(p);
    }
}

// OCCT's parser reports a bad file on standard output, which belongs to the session's answers;
// while one of these lives its messages are dropped (the reader's failure is reported instead).
class cMutedMessages
{
public:
    // The printers are copied before the list is cleared; the copy is what the destructor puts
    // back.
    cMutedMessages() : m_Printers(Message::DefaultMessenger()->Printers())
    {
        Message::DefaultMessenger()->ChangePrinters().Clear();
    }
    ~cMutedMessages() { Message::DefaultMessenger()->ChangePrinters() = m_Printers; }
    cMutedMessages(const cMutedMessages&) = delete;
    cMutedMessages& operator=(const cMutedMessages&) = delete;

private:
    Message_SequenceOfPrinters m_Printers;
};

// A STEP file may place the axis's location anywhere along it. Taking away the part of p along the
// unit direction d gives the point nearest the origin: p = (1, 2, 5) with d = (0, 0, 1) has a dot
// product of 5 and yields (1, 2, 0). Cylinders on one axis thus report the same point, up to
// rounding.
stStepCylinder CylinderOf(const gp_Cylinder& cylinder)
{
    const gp_Ax1 axis = cylinder.Axis();
    const gp_XYZ d = axis.Direction().XYZ(), p = axis.Location().XYZ();
    const gp_XYZ foot = p - d * p.Dot(d);
    return {cylinder.Radius(), {foot.X(), foot.Y(), foot.Z()}, {d.X(), d.Y(), d.Z()}};
}

stStepCone ConeOf(const gp_Cone& cone)
{
    // OCCT's axis runs from the apex side through the reference circle when the semi-angle is
    // positive; the record's axis points into the cone either way.
    const double semiAngle = cone.SemiAngle();
    const gp_XYZ apex = cone.Apex().XYZ();
    gp_XYZ d = cone.Axis().Direction().XYZ();
    // A semi-angle of -pi/6 is reported as 30 degrees with the axis reversed, so halfAngleDegrees
    // is never negative.
    if (semiAngle < 0)
        d.Reverse();
    return {std::fabs(semiAngle) * 180.0 / std::numbers::pi, {apex.X(), apex.Y(), apex.Z()}, {d.X(), d.Y(), d.Z()}};
}

stStepSphere SphereOf(const gp_Sphere& sphere)
{
    const gp_XYZ centre = sphere.Location().XYZ();
    return {sphere.Radius(), {centre.X(), centre.Y(), centre.Z()}};
}

// Counts occurrences: a subshape shared by two parents is visited once under each.
int Count(const TopoDS_Shape& shape, TopAbs_ShapeEnum type)
{
    int n = 0;
    for (TopExp_Explorer e(shape, type); e.More(); e.Next())
        ++n;
    return n;
}
// Reads the file's shape in metres and answers what use makes of it; nothing, with the reason,
// for a file OCCT cannot read or that holds no shape.
template <typename Result, typename Use>
std::optional<Result> WithStepShape(const std::filesystem::path& path, std::string& error, Use use)
{
    // The error string is written only on failure. Each failing return uses the comma operator to
    // set it and then answer nullopt.
    if (!std::filesystem::is_regular_file(path))
        return error = "no file " + path.string(), std::nullopt;
    try
    {
        // Order matters: destruction runs backwards, so the muted printers are back in the
        // messenger before the session restores their trace levels by position.
        const cStepSession metres;
        const cMutedMessages muted;
        STEPControl_Reader reader;
        if (reader.ReadFile(path.string().c_str()) != IFSelect_RetDone)
            return error = path.string() + " is not a readable STEP file", std::nullopt;
        // Reading only parses the file; this step builds the shapes. OneShape then gives a single
        // shape, a compound when there are several results, or a null one when there are none.
        reader.TransferRoots();
        const TopoDS_Shape shape = reader.OneShape();
        if (shape.IsNull())
            return error = path.string() + " holds no shape", std::nullopt;
        // The callback runs inside the try block, so an OCCT failure while measuring or
        // summarising also becomes an error text.
        return use(shape);
    }
    catch (const Standard_Failure& failure)
    {
        return error = path.string() + ": " + failure.GetMessageString(), std::nullopt;
    }
}
} // namespace

std::optional<stStepSummary> ReadStepSummary(const std::filesystem::path& path, std::string& error)
{
    return WithStepShape<stStepSummary>(path, error, [](const TopoDS_Shape& shape) {
        stStepSummary summary;
        summary.solids = Count(shape, TopAbs_SOLID);
        summary.shells = Count(shape, TopAbs_SHELL);
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        {
            ++summary.faces;
            const BRepAdaptor_Surface surface(TopoDS::Face(e.Current()));
            // A type seen for the first time starts from zero in the map. Cylinders, cones and
            // spheres also get a record of their own below; other types are only counted.
            ++summary.surfaceTypes[SurfaceTypeName(surface.GetType())];
            if (surface.GetType() == GeomAbs_Cylinder)
                summary.cylinders.push_back(CylinderOf(surface.Cylinder()));
            else if (surface.GetType() == GeomAbs_Cone)
                summary.cones.push_back(ConeOf(surface.Cone()));
            else if (surface.GetType() == GeomAbs_Sphere)
                summary.spheres.push_back(SphereOf(surface.Sphere()));
        }
        AddWireframe(shape, summary);
        return summary;
    });
}

// Gathers the matching faces in one compound and lets OCCT find the minimum over all of them. As
// only faces go in, a point inside a solid is measured to its skin: the centre of a 0.1 m cube
// gives 0.05, not 0.
std::optional<double> StepDistanceTo(const std::filesystem::path& path, const double point[3],
                                     const std::string& surfaceType, std::string& error)
{
    const gp_Pnt p(point[0], point[1], point[2]);
    std::optional<double> distance = WithStepShape<double>(path, error, [&](const TopoDS_Shape& shape) {
        TopoDS_Compound faces;
        BRep_Builder builder;
        builder.MakeCompound(faces);
        bool any = false;
        for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
            if (surfaceType.empty() ||
                SurfaceTypeName(BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType()) == surfaceType)
            {
                builder.Add(faces, e.Current());
                any = true;
            }
        // No distance is negative, so -1 can carry "no answer" out of the callback. Zero stays a
        // valid result for a point on a face.
        if (!any)
            return -1.0;
        const BRepExtrema_DistShapeShape extrema(BRepBuilderAPI_MakeVertex(p).Vertex(), faces);
        return extrema.IsDone() && extrema.NbSolution() > 0 ? extrema.Value() : -1.0;
    });
    // Covers both an empty selection and an extrema calculation without a solution; a file that
    // could not be read has already left its own reason in error.
    if (distance && *distance < 0)
        return error = path.string() + ": no face to measure to", std::nullopt;
    return distance;
}
