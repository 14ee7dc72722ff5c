// The session's actions on the active part's geometry: bodies made by the modeller, reference
// planes, axes and points, sketches and revolves, and STEP files written and read.
#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "platform/host/geometry/step/stepsummary.h"
#include "platform/host/script/chostsession.h"
#include "platform/host/script/scriptvalues.h"
#include "platform/win32/textconvert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

// Two 32-bit integers packed in one double, as the add-in passes B-spline properties.
double Packed(std::int32_t first, std::int32_t second)
{
    // Eight bytes in all, the size of a double, with the first number in the lower half on a
    // little-endian machine.
    const std::int32_t pair[2] = {first, second};
    double packed;
    // Copies the bytes, since reading the integers through a double pointer would break the
    // aliasing rules. The result is only a carrier for bits and must not be used in arithmetic.
    std::memcpy(&packed, pair, sizeof packed);
    return packed;
}

// A bicubic patch of 4 x 4 control points over a square of side `size`, its four inner points
// raised by `bump`: made as the add-in makes its surfaces, through the modeller.
CComPtr<IDispatch> MakeBSplinePatch(IModeler& modeler, double size, double bump)
{
    // Three coordinates a point, u running fastest, which makes 48 values.
    std::vector<double> points;
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
        {
            // Only the points with both indices 1 or 2 are raised, so the border stays flat. With
            // a size of 3, the point u = 1, v = 2 lies at (1, 2, bump).
            const bool inner = (u == 1 || u == 2) && (v == 1 || v == 2);
            points.insert(points.end(), {u * size / 3, v * size / 3, inner ? bump : 0.0});
        }
    const CComVariant properties = Owned(MakeDoubleArray({Packed(4, 4), Packed(4, 4), Packed(0, 0), Packed(3, 0)}));
    // Four control points of degree 3 need 4 + 3 + 1 = 8 knots. Repeating each end four times
    // makes the patch start and end on its outer control points; the same knots serve both
    // directions.
    const CComVariant knots = Owned(MakeDoubleArray({0, 0, 0, 0, 1, 1, 1, 1}));
    const CComVariant controlPoints = Owned(MakeDoubleArray(points));
    // The parameters run from 0 to 1 both ways, as the knots do, so the sheet covers the whole
    // patch.
    const CComVariant range = Owned(MakeDoubleArray({0, 1, 0, 1}));
    CComPtr<IDispatch> surface, sheet;
    // If the surface can't be made, sheet stays null and the caller reports that no body was made.
    if (SUCCEEDED(modeler.CreateBsplineSurface(properties, knots, knots, controlPoints, &surface)) && surface)
        modeler.CreateSheetFromSurface(surface, range, &sheet);
    return sheet;
}

const char* BodyTypeName(long type)
{
    return type == swSolidBody ? "solid" : type == swSheetBody ? "sheet" : type == swWireBody ? "wire" : "other";
}

// Bodies are numbered from 1 in the output. One that isn't the host's own cBody is printed as
// "other" with 0 faces.
void PrintBody(std::ostream& out, const CComPtr<IBody2>& body, std::size_t index)
{
    const cBody* own = cBody::FromInterface(body);
    out << "body: " << index << "\ntype: " << BodyTypeName(own ? own->Type() : -1)
        << "\nfaces: " << (own ? own->FaceCount() : 0) << "\n";
}

// The body the modeller made, added to the part and printed as its last.
bool AddBody(std::ostream& out, cPartGeometry& part, const CComPtr<IDispatch>& made, const std::string& action,
             std::string& error)
{
    // The modeller's failures show up here as a null or as an object that isn't a body, so the
    // callers needn't check its result themselves.
    CComQIPtr<IBody2> body(made);
    if (!body)
        return Fail(error, action + " made no body");
    part.AddBody(CComPtr<IBody2>(body));
    // Printed after adding, so the number of bodies is also the new one's number, counted from 1.
    PrintBody(out, CComPtr<IBody2>(body), part.Bodies().size());
    return true;
}

// `count` finite numbers from the word at `from` on.
bool Numbers(const std::vector<std::string>& w, std::size_t from, std::size_t count, double* values)
{
    // Running out of words is a failure like a bad number. Values are written as they are read, so
    // after a failure the first ones may have been changed and the caller should not use them.
    for (std::size_t i = 0; i < count; ++i)
        if (from + i >= w.size() || !Number(w[from + i], values[i]) || !std::isfinite(values[i]))
            return false;
    return true;
}

// The modeller comes as a bare IDispatch and is queried for the interface; the pointer returned
// holds its own reference.
CComQIPtr<IModeler> ModelerOf(cSldWorks& application)
{
    CComPtr<IDispatch> modeler;
    application.GetModeler(&modeler);
    return CComQIPtr<IModeler>(modeler);
}

} // namespace

// The common start of the commands that work on a part. Null means that there is no active
// document or that it isn't a part, and error tells which.
cPartGeometry* cHostSession::ActivePart(const std::string& action, std::string& error) const
{
    cModelDoc* document = Active(error);
    if (!document)
        return nullptr;
    cPartGeometry* part = cPartGeometry::Of(*document);
    if (!part)
        Fail(error, action + " works on a part");
    return part;
}

// The actions on the part check their words once the part is there.

bool cHostSession::Cylinder(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    const std::size_t n = w.size();
    if (n != 3 && n != 6)
        return WrongArguments(error, w[0]);
    // Radius, height, then the base centre, which stays at the origin when only two numbers are
    // given.
    double v[5] = {0, 0, 0, 0, 0};
    // The centre is read into v + 2, behind radius and height. The numbers are tested before the
    // comparisons, so these never see a value that failed to parse.
    if (!Numbers(w, 1, 2, v) || (n == 6 && !Numbers(w, 3, 3, v + 2)) || v[0] <= 0 || v[1] <= 0)
        return Fail(error, "cylinder takes a radius and a height above zero, then optionally a base centre");
    // The modeller's order differs from the command's: base centre, axis direction, radius,
    // height. Radius 0.01 and height 0.05 give {0, 0, 0, 0, 0, 1, 0.01, 0.05}, a cylinder standing
    // along Z.
    const CComVariant dimensions = Owned(MakeDoubleArray({v[2], v[3], v[4], 0, 0, 1, v[0], v[1]}));
    CComPtr<IDispatch> body;
    ModelerOf(*m_Application)->CreateBodyFromCyl(dimensions, &body);
    return AddBody(m_Out, *part, body, w[0], error);
}

bool cHostSession::BSplinePatch(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    double v[2];
    // Only the side has to be above zero. A bump of 0 gives a flat patch and a negative one a
    // hollow.
    if (!Numbers(w, 1, 2, v) || v[0] <= 0)
        return Fail(error, "bspline-patch takes a side above zero and a bump height");
    // The temporary pointer from ModelerOf lives until the end of this statement, so the reference
    // passed on stays valid throughout the call.
    return AddBody(m_Out, *part, MakeBSplinePatch(*ModelerOf(*m_Application), v[0], v[1]), w[0], error);
}

bool cHostSession::Plane(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    const std::size_t n = w.size();
    // The fourth word is looked at only when there are exactly four, so it can't be read past the
    // end. From here on, n == 4 means flip.
    if (n != 3 && (n != 4 || w[3] != "flip"))
        return WrongArguments(error, w[0]);
    const cRefPlane* base = part->Plane(Utf8ToWide(w[1]));
    double distance = 0;
    // The base plane is reported before the distance is read, so with both wrong the user hears
    // about the plane.
    if (!base)
        return Fail(error, "no reference plane " + w[1]);
    if (!Numbers(w, 2, 1, &distance))
        return Fail(error, "plane takes a base plane, a distance and optionally flip");
    // Offset only makes the plane, or gives null; it becomes part of the tree with AddPlane below.
    const CComPtr<cRefPlane> plane = cRefPlane::Offset(*base, distance, n == 4);
    if (!plane)
        return Fail(error, "the plane was refused");
    const cFeature* feature = part->AddPlane(plane);
    const gp_Pnt& o = plane->Frame().Location();
    m_Out << "feature: " << WideToUtf8(feature->Name()) << " (RefPlane)\norigin: " << o.X() << " " << o.Y() << " "
          << o.Z() << "\n";
    return true;
}

// Makes the axis in which two reference planes of the part meet.
bool cHostSession::Axis(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    const cRefPlane* a = part->Plane(Utf8ToWide(w[1]));
    const cRefPlane* b = part->Plane(Utf8ToWide(w[2]));
    // With both planes unknown, the first is the one named.
    if (!a || !b)
        return Fail(error, "no reference plane " + (a ? w[2] : w[1]));
    const CComPtr<cRefAxis> axis = cRefAxis::WherePlanesMeet(*a, *b);
    // Parallel planes have no line in common, so there is no axis to add.
    if (!axis)
        return Fail(error, "the planes " + w[1] + " and " + w[2] + " do not meet");
    const cFeature* feature = part->AddAxis(axis);
    const gp_Pnt &from = axis->Start(), &to = axis->End();
    m_Out << "feature: " << WideToUtf8(feature->Name()) << " (RefAxis)\nfrom: " << from.X() << " " << from.Y() << " "
          << from.Z() << "\nto: " << to.X() << " " << to.Y() << " " << to.Z() << "\n";
    return true;
}

// Makes the point in which a reference axis goes through a reference plane.
bool cHostSession::Point(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 3)
        return WrongArguments(error, w[0]);
    const cRefAxis* axis = part->Axis(Utf8ToWide(w[1]));
    const cRefPlane* plane = part->Plane(Utf8ToWide(w[2]));
    if (!axis || !plane)
        return Fail(error, !axis ? "no reference axis " + w[1] : "no reference plane " + w[2]);
    // Null when the two don't meet, as for an axis running parallel to the plane. Nothing has been
    // added to the part at that stage.
    const CComPtr<cRefPoint> point = cRefPoint::WhereAxisMeetsPlane(*axis, *plane);
    if (!point)
        return Fail(error, "the axis " + w[1] + " does not meet the plane " + w[2]);
    const cFeature* feature = part->AddPoint(point);
    const gp_Pnt& at = point->Point();
    m_Out << "feature: " << WideToUtf8(feature->Name()) << " (RefPoint)\nat: " << at.X() << " " << at.Y() << " "
          << at.Z() << "\n";
    return true;
}

// Opens a sketch on the named plane or reports why not; Line draws in it and ExitSketch closes it.
bool cHostSession::Sketch(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    if (!part->OpenSketch(Utf8ToWide(w[1]), error))
        return false;
    // OpenSketch has succeeded, so there is an active sketch to take the name from.
    m_Out << "sketch: " << WideToUtf8(part->Sketches().Active()->Name()) << "\n";
    return true;
}

// Serves "line" and the centreline action, which differ only in the call that makes the segment.
bool cHostSession::Line(const tWords& w, std::string& error)
{
    const std::string& action = w[0];
    cPartGeometry* part = ActivePart(action, error);
    if (!part)
        return false;
    if (w.size() != 5)
        return WrongArguments(error, action);
    double v[4];
    if (!Numbers(w, 1, 4, v))
        return Fail(error, action + " takes two points of the sketch: x1 y1 x2 y2");
    CComPtr<ISketchSegment> segment;
    // The two points are given in the sketch's own plane, hence the zero for each third
    // coordinate.
    const HRESULT hr = action == "line" ? part->Sketches().CreateLine(v[0], v[1], 0, v[2], v[3], 0, &segment)
                                        : part->Sketches().CreateCenterLine(v[0], v[1], 0, v[2], v[3], 0, &segment);
    // E_FAIL is taken to mean that no sketch is open; any other failure concerns the line itself.
    if (FAILED(hr))
        return Fail(error, hr == E_FAIL ? "no sketch is open" : "the line was refused");
    m_Out << "segments: " << part->Sketches().Active()->Segments().size() << "\n";
    return true;
}

// Closes the open sketch, then finds out what became of it by looking for it in the feature tree.
bool cHostSession::ExitSketch(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    // A counted reference, because closing an empty sketch drops it from the part, and its name is
    // still needed below.
    const CComPtr<cSketch> open = part->Sketches().Active();
    if (!open)
        return Fail(error, "no sketch is open");
    part->Sketches().InsertSketch(VARIANT_TRUE);
    // The sketch is matched by identity, not by name. Finding it in the tree means it was kept;
    // getting through the loop means it was removed.
    for (const CComPtr<cFeature>& feature : Active(error)->Features().All())
        if (cSketch::FromInterface(feature->Specific()) == open.p)
        {
            m_Out << "feature: " << WideToUtf8(feature->Name()) << " (" << WideToUtf8(feature->TypeName()) << ")\n";
            return true;
        }
    m_Out << "deleted: " << WideToUtf8(open->Name()) << " (nothing in it)\n";
    return true;
}

bool cHostSession::Revolve(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    const std::size_t n = w.size();
    if (n != 2 && n != 3)
        return WrongArguments(error, w[0]);
    // Without an angle the revolve is a full turn.
    double degrees = 360;
    if (n == 3 && !Numbers(w, 2, 1, &degrees))
        return Fail(error, "revolve takes a sketch and optionally an angle in degrees");
    // The part takes radians: 90 degrees go in as about 1.5708.
    const cFeature* feature = part->AddRevolve(Utf8ToWide(w[1]), degrees * std::numbers::pi / 180, error);
    if (!feature)
        return false;
    m_Out << "feature: " << WideToUtf8(feature->Name()) << " (Revolve)\n";
    // Fetched after the revolve was added, so the new body is in the list.
    const std::vector<CComPtr<IBody2>> bodies = part->AllBodies();
    const CComQIPtr<IBody2> made(feature->Bodies().front());
    // The body's place in the list plus one, to match the numbers printed by Bodies: the third
    // body, at offset 2, is printed as 3.
    PrintBody(m_Out, made, std::size_t(std::find(bodies.begin(), bodies.end(), made) - bodies.begin()) + 1);
    return true;
}

bool cHostSession::Bodies(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 1)
        return WrongArguments(error, w[0]);
    const std::vector<CComPtr<IBody2>> bodies = part->AllBodies();
    m_Out << "bodies: " << bodies.size() << "\n";
    for (std::size_t i = 0; i < bodies.size(); ++i)
        PrintBody(m_Out, bodies[i], i + 1);
    return true;
}

// Writes the active part's geometry to a STEP file; when that fails, the reason comes from the
// writer.
bool cHostSession::SaveStep(const tWords& w, std::string& error)
{
    cPartGeometry* part = ActivePart(w[0], error);
    if (!part)
        return false;
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    const std::wstring path = PathOf(w[1]);
    if (!WriteStepFile(std::filesystem::path(path), part->StepContents(), &error))
        return false;
    m_Out << "step: " << WideToUtf8(path) << "\n";
    return true;
}

// Works on the file alone, so unlike the commands above it needs no open part, and it can check
// what SaveStep has written.
bool cHostSession::StepInfo(const tWords& w, std::string& error)
{
    if (w.size() != 2)
        return WrongArguments(error, w[0]);
    const std::optional<stStepSummary> summary = ReadStepSummary(PathOf(w[1]), error);
    if (!summary)
        return false;
    m_Out << "step: " << WideToUtf8(PathOf(w[1])) << "\nsolids: " << summary->solids << "\nshells: " << summary->shells
          << "\nfaces: " << summary->faces << "\n";
    for (const auto& [type, count] : summary->surfaceTypes)
        m_Out << "surface: " << type << " " << count << "\n";
    for (const stStepCylinder& c : summary->cylinders)
        m_Out << "cylinder: radius " << c.radius << " point " << c.point[0] << " " << c.point[1] << " " << c.point[2]
              << " direction " << c.direction[0] << " " << c.direction[1] << " " << c.direction[2] << "\n";
    for (const stStepCone& c : summary->cones)
        m_Out << "cone: half angle " << c.halfAngleDegrees << " apex " << c.apex[0] << " " << c.apex[1] << " "
              << c.apex[2] << " direction " << c.direction[0] << " " << c.direction[1] << " " << c.direction[2] << "\n";
    for (const stStepSphere& c : summary->spheres)
        m_Out << "sphere: radius " << c.radius << " centre " << c.centre[0] << " " << c.centre[1] << " " << c.centre[2]
              << "\n";
    // The wire counts are printed only when there are any, so a file of solids and shells gives no
    // lines about wires.
    if (!summary->wireEdges.empty())
        m_Out << "wire edges: " << summary->wireEdges.size() << "\n";
    for (const stStepWireEdge& e : summary->wireEdges)
        m_Out << "wire edge: " << e.curveType << " from " << e.start[0] << " " << e.start[1] << " " << e.start[2]
              << " to " << e.end[0] << " " << e.end[1] << " " << e.end[2] << "\n";
    if (!summary->wireVertices.empty())
        m_Out << "wire vertices: " << summary->wireVertices.size() << "\n";
    for (const std::array<double, 3>& p : summary->wireVertices)
        m_Out << "wire vertex: " << p[0] << " " << p[1] << " " << p[2] << "\n";
    return true;
}

// Measures from a point to the geometry in a STEP file, again without an open part. The sixth
// word, when given, is the surface type to measure to.
bool cHostSession::StepDistance(const tWords& w, std::string& error)
{
    const std::size_t n = w.size();
    if (n != 5 && n != 6)
        return WrongArguments(error, w[0]);
    double point[3];
    for (int i = 0; i < 3; ++i)
        if (!Number(w[std::size_t(i) + 2], point[i]))
            return Fail(error, "step-distance takes a file, a point's three coordinates (metres) and a "
                               "surface type");
    const std::optional<double> distance = StepDistanceTo(PathOf(w[1]), point, n == 6 ? w[5] : "", error);
    // An empty result is kept apart from a distance of 0, which is a valid answer for a point
    // lying on the surface.
    if (!distance)
        return false;
    m_Out << "distance: " << *distance << "\n";
    return true;
}
