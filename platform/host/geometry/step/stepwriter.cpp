/*
 * Collects a part's geometry in one compound and writes it as a STEP file. Gather picks out the
 * objects of this host's own classes and turns each into a shape, with a sketch becoming a
 * wireframe compound. WriteStepFile then translates the result under a cStepSession, writes it to
 * a temporary file and renames that over the target. Nothing is translated or written when no
 * shape was gathered.
 */
#include "platform/host/geometry/step/stepwriter.h"

#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "platform/host/geometry/reference/crefplane.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "platform/host/geometry/step/stepsession.h"
#include "platform/host/geometry/surfaces/csurface.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepBuilderAPI_MakeVertex.hxx>
#include <BRep_Builder.hxx>
#include <Geom_Plane.hxx>
#include <Precision.hxx>
#include <STEPControl_Writer.hxx>
#include <Standard_Failure.hxx>
#include <TopoDS_Compound.hxx>

#include <unistd.h>

namespace
{
// Returns false in every case, so a caller can report and leave in one statement.
bool Fail(std::string* error, const std::string& reason)
{
    if (error)
        *error = reason;
    return false;
}

// A sketch's curves and lone points; a null shape when it holds neither. The points go in a
// compound of their own: OCCT's writer, given loose vertices beside edges, adds an edge's end to
// them.
TopoDS_Shape SketchWireframe(const cSketch& sketch)
{
    BRep_Builder builder;
    TopoDS_Compound curves, points;
    builder.MakeCompound(curves);
    builder.MakeCompound(points);
    // Counted because a compound with no members is still not a null shape.
    int nCurves = 0, nPoints = 0;
    // By coincident group: a point made one with a segment's end is that end.
    std::vector<bool> used(sketch.Points().size(), false);
    for (const CComPtr<cSketchSegment>& segment : sketch.Segments())
    {
        // Done before the construction test on purpose: the ends of a construction line count as
        // used and do not turn up as lone vertices. Group numbers index the vector, so they must
        // stay below the number of points.
        for (const CComPtr<cSketchPoint>& point : segment->Points())
            used[std::size_t(sketch.Group(*point))] = true;
        if (segment->IsConstruction())
            continue;
        const Handle(Geom_Curve) curve = segment->ModelCurve();
        if (curve.IsNull())
            continue;
        BRepBuilderAPI_MakeEdge edge(curve);
        if (edge.IsDone())
        {
            builder.Add(curves, edge.Edge());
            ++nCurves;
        }
    }
    // Point positions are in sketch coordinates and need this transformation; the segments' curves
    // are added as they come.
    const gp_Trsf toModel = sketch.ToModel();
    for (const CComPtr<cSketchPoint>& point : sketch.Points())
        if (!used[std::size_t(sketch.Group(*point))])
        {
            builder.Add(points, BRepBuilderAPI_MakeVertex(point->Position().Transformed(toModel)).Vertex());
            ++nPoints;
        }
    // With one kind present its compound is returned directly, without another level around it.
    // With neither, the null shape makes Gather leave the sketch out.
    if (nCurves == 0 || nPoints == 0)
        return nCurves ? TopoDS_Shape(curves) : nPoints ? TopoDS_Shape(points) : TopoDS_Shape();
    TopoDS_Compound wireframe;
    builder.MakeCompound(wireframe);
    builder.Add(wireframe, curves);
    builder.Add(wireframe, points);
    return wireframe;
}

// The geometry of the contents that this host made; count answers how many shapes were added.
TopoDS_Compound Gather(const stStepContents& contents, int& count)
{
    TopoDS_Compound all;
    BRep_Builder builder;
    builder.MakeCompound(all);
    // Counts shapes added at the top level, so a whole sketch adds one however many edges it has.
    count = 0;
    const auto add = [&](const TopoDS_Shape& shape) {
        if (!shape.IsNull())
        {
            builder.Add(all, shape);
            ++count;
        }
    };
    // FromInterface answers null for an object that is not one of ours, and the object is then
    // skipped without an error. The loops below treat other kinds of content the same way.
    for (IBody2* b : contents.bodies)
        if (const cBody* body = cBody::FromInterface(b))
            add(body->Shape());
    for (ISurface* s : contents.surfaces)
    {
        const cSurface* surface = cSurface::FromInterface(s);
        if (!surface)
            continue;
        double u1, u2, v1, v2;
        surface->Geometry()->Bounds(u1, u2, v1, v2);
        // A face is built over the surface's natural range, which needs four finite limits. One
        // infinite limit is enough to skip the surface.
        if (Precision::IsInfinite(u1) || Precision::IsInfinite(u2) || Precision::IsInfinite(v1) ||
            Precision::IsInfinite(v2))
            continue;
        BRepBuilderAPI_MakeFace face(surface->Geometry(), Precision::Confusion());
        if (face.IsDone())
            add(face.Face());
    }
    // The default planeSize of 0.1 gives a face from -0.05 to 0.05 in both directions. A size of
    // zero or less leaves the planes out.
    const double half = contents.planeSize / 2;
    for (IRefPlane* p : contents.planes)
        if (const cRefPlane* plane = cRefPlane::FromInterface(p); plane && half > 0.0)
        {
            BRepBuilderAPI_MakeFace face(new Geom_Plane(plane->Frame()), -half, half, -half, half,
                                         Precision::Confusion());
            if (face.IsDone())
                add(face.Face());
        }
    for (IRefAxis* a : contents.axes)
        if (const cRefAxis* axis = cRefAxis::FromInterface(a))
            add(BRepBuilderAPI_MakeEdge(axis->Start(), axis->End()).Edge());
    for (IRefPoint* p : contents.points)
        if (const cRefPoint* point = dynamic_cast<cRefPoint*>(p))
            add(BRepBuilderAPI_MakeVertex(point->Point()).Vertex());
    for (ISketch* s : contents.sketches)
        if (const cSketch* sketch = cSketch::FromInterface(s))
            add(SketchWireframe(*sketch));
    return all;
}
} // namespace

bool WriteStepFile(const std::filesystem::path& path, const stStepContents& contents, std::string* error)
{
    int count = 0;
    const TopoDS_Compound all = Gather(contents, count);
    // Checked before the session is opened, so an empty request neither waits for the lock nor
    // creates a file.
    if (count == 0)
        return Fail(error, "no geometry to write");
    // Beside the target, so that the rename stays within one file system. The process id keeps two
    // processes writing the same target apart: part.step becomes part.step.tmp4321 in process
    // 4321.
    std::filesystem::path temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    try
    {
        // Must exist before Transfer, where lengths are converted to the file's unit. It ends with
        // the try block, so the lock is not held during the rename.
        const cStepSession metres;
        STEPControl_Writer writer;
        if (writer.Transfer(all, STEPControl_AsIs) != IFSelect_RetDone)
            return Fail(error, "the geometry could not be translated to STEP");
        if (writer.Write(temporary.string().c_str()) != IFSelect_RetDone)
        {
            // A failed write may leave part of a file. The result of removing it is ignored so
            // that the write error is the one reported.
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return Fail(error, "cannot write " + path.string());
        }
    }
    catch (const Standard_Failure& failure)
    {
        // The exception may come before the file exists; removing a missing file with an error
        // code does not throw.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Fail(error, std::string("STEP translation failed: ") + failure.GetMessageString());
    }
    std::error_code renamed;
    // Replaces an existing target in one step, and only once the temporary file has been written
    // in full.
    std::filesystem::rename(temporary, path, renamed);
    if (renamed)
    {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return Fail(error, "cannot write " + path.string() + ": " + renamed.message());
    }
    return true;
}
