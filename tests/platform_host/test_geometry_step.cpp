// STEP output read back by OCCT's own reader, and the part file's body bytes.
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/geometry/reference/crefaxis.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "platform/host/geometry/step/bodyserializer.h"
#include "platform/host/geometry/step/stepsession.h"
#include "platform/host/geometry/step/stepsummary.h"
#include "platform/host/geometry/step/stepwriter.h"
#include "tests/platform_host/hostbodies.h"
#include "tests/support/scratchfolder.h"

#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <Bnd_Box.hxx>
#include <STEPControl_Reader.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include <fstream>
#include <map>

namespace
{
// Face counts by surface type, as OCCT reads the file back.
std::map<GeomAbs_SurfaceType, int> ReadFaceTypes(const std::filesystem::path& file, Bnd_Box& box)
{
    // Stays in scope until the function returns, so that the read and the transfer both run under
    // it. The tests compare the lengths read back in metres.
    const cStepSession metres;
    STEPControl_Reader reader;
    EXPECT_EQ(reader.ReadFile(file.string().c_str()), IFSelect_RetDone);
    // ReadFile only loads the file's entities. Without the transfer OneShape would have no shape
    // to return.
    reader.TransferRoots();
    const TopoDS_Shape shape = reader.OneShape();
    std::map<GeomAbs_SurfaceType, int> types;
    for (TopExp_Explorer e(shape, TopAbs_FACE); e.More(); e.Next())
        ++types[BRepAdaptor_Surface(TopoDS::Face(e.Current())).GetType()];
    // Add enlarges the caller's box rather than replacing it, so it should come in empty.
    BRepBndLib::Add(shape, box);
    return types;
}

double Volume(IBody2* body)
{
    stOwnedVariant mass;
    body->GetMassProperties(1.0, &mass.v);
    return mass.Doubles()[3];
}
} // namespace

TEST(StepOutput, FittedCylinderAndBSplineSurfaceReadBackWithTheirFacesAndSurfaceTypes)
{
    cScratchFolder scratch;
    const CComPtr<IModeler> modeler(new cModeler);
    stStepContents part;
    part.bodies = {FittedCylinder(modeler), BSplineSheet(modeler)};
    const std::filesystem::path file = scratch.Folder() / "part.step";
    std::string error;
    ASSERT_TRUE(WriteStepFile(file, part, &error)) << error;
    Bnd_Box box;
    const auto types = ReadFaceTypes(file, box);
    // The cylinder body gives two plane caps and one cylindrical side, the sheet one B-spline
    // face. A cylinder written as a spline surface would change these counts.
    EXPECT_EQ(types, (std::map<GeomAbs_SurfaceType, int>{
                         {GeomAbs_Plane, 2}, {GeomAbs_Cylinder, 1}, {GeomAbs_BSplineSurface, 1}}));
    // Lengths stay in metres: the cylinder reaches x = 0.12.
    double x0, y0, z0, x1, y1, z1;
    box.Get(x0, y0, z0, x1, y1, z1);
    // The tolerance is loose because a bounding box is widened by the tolerances of the shape it
    // encloses.
    EXPECT_NEAR(x1, 0.12, 1e-4);
    // Once the write has succeeded, no temporary file named after the process id may remain beside
    // the result.
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".tmp" + std::to_string(::getpid())));
}

TEST(StepOutput, ReferenceGeometryAndLooseSurfacesJoinTheBodies)
{
    cScratchFolder scratch;
    const CComPtr<IModeler> modeler(new cModeler);
    stStepContents part;
    const auto planes = MakeStandardPlanes();
    part.planes = {planes[0].plane.p, planes[1].plane.p};
    // Front and Top meet in the model's x axis.
    part.axes = {cRefAxis::WherePlanesMeet(*planes[0].plane, *planes[1].plane).p};
    stOwnedVariant centre({0, 0, 0}), axis({0, 0, 1}), reference({1, 0, 0});
    CComPtr<IDispatch> sphere, plane;
    modeler->CreateSphericalSurface2(centre.v, axis.v, reference.v, 0.01, &sphere);
    modeler->CreatePlanarSurface2(centre.v, axis.v, reference.v, &plane); // unbounded: left out
    part.surfaces = {Query<ISurface>(sphere), Query<ISurface>(plane)};
    const std::filesystem::path file = scratch.Folder() / "reference.stp";
    ASSERT_TRUE(WriteStepFile(file, part));
    Bnd_Box box;
    // The two planes are the reference planes, written as faces, and the sphere is the loose
    // surface. The axis adds no face, and a third plane here would mean that the unbounded surface
    // had been written.
    EXPECT_EQ(ReadFaceTypes(file, box), (std::map<GeomAbs_SurfaceType, int>{{GeomAbs_Plane, 2}, {GeomAbs_Sphere, 1}}));
}

void ExpectPoint(const double got[3], const gp_Pnt& want, const char* what)
{
    EXPECT_NEAR(got[0], want.X(), 1e-9) << what;
    EXPECT_NEAR(got[1], want.Y(), 1e-9) << what;
    EXPECT_NEAR(got[2], want.Z(), 1e-9) << what;
}

TEST(StepOutput, SketchCurvesAndLonePointsAreWrittenAsWireframeInModelCoordinates)
{
    // A 2D sketch on a plane 0.01 above the XY plane, turned a quarter about Z: sketch x is model y.
    const CComPtr<cSketch> flat =
        MakeHostObject<cSketch>(L"Sketch1", gp_Ax3(gp_Pnt(0, 0, 0.01), gp_Dir(0, 0, 1), gp_Dir(0, 1, 0)), false);
    // Adds with snapping asked for, so repeated coordinates join up: the line's end and the arc's
    // centre, both at (0.02, 0), become one with each other.
    const auto p = [&](cSketch& sketch, double x, double y, double z) {
        return sketch.AddPoint(gp_Pnt(x, y, z), true);
    };
    flat->AddSegment(eSketchSegmentKind::Line, {p(*flat, 0, 0, 0), p(*flat, 0.02, 0, 0)});
    flat->AddSegment(eSketchSegmentKind::CentreLine, {p(*flat, 0, 0, 0), p(*flat, 0, 0.05, 0)});
    // A quarter arc about the line's far end, from that end's neighbour on x to one on y.
    flat->AddSegment(eSketchSegmentKind::Arc, {p(*flat, 0.02, 0, 0), p(*flat, 0.03, 0, 0), p(*flat, 0.02, 0.01, 0)});
    p(*flat, 0.02, 0, 0); // snapped onto the line's end: no lone point
    // Used by no segment and away from all the others, so it counts as a lone point.
    p(*flat, -0.01, -0.01, 0);
    const CComPtr<cSketch> spatial = MakeHostObject<cSketch>(L"3DSketch1", gp_Ax3(), true);
    spatial->AddSegment(eSketchSegmentKind::Spline,
                        {p(*spatial, 0, 0, 0), p(*spatial, 0.01, 0.005, 0.002), p(*spatial, 0.02, 0, 0.004)});
    stStepContents part;
    part.sketches = {static_cast<ISketch*>(flat.p), static_cast<ISketch*>(spatial.p)};
    cScratchFolder scratch;
    const std::filesystem::path file = scratch.Folder() / "sketches.step";
    std::string error;
    ASSERT_TRUE(WriteStepFile(file, part, &error)) << error;
    const std::optional<stStepSummary> summary = ReadStepSummary(file, error);
    ASSERT_TRUE(summary) << error;
    // Sketches are written as bare curves and points, without faces.
    EXPECT_EQ(summary->faces, 0);
    // The centre line is construction geometry and stays out.
    ASSERT_EQ(summary->wireEdges.size(), 3u);
    // The map holds pointers into the summary's own list, so the summary has to outlive it.
    std::map<std::string, const stStepWireEdge*> byType;
    for (const stStepWireEdge& e : summary->wireEdges)
        byType[e.curveType] = &e;
    // A repeated type would overwrite its earlier entry, so three keys for three edges prove that
    // each type occurs once.
    ASSERT_EQ(byType.size(), 3u);
    ASSERT_TRUE(byType.count("line") && byType.count("circle") && byType.count("bspline"));
    // The flat sketch's frame sends (x, y) to (-y, x, 0.01). The line's end (0.02, 0) thus becomes
    // (0, 0.02, 0.01), and the arc's end (0.02, 0.01) becomes (-0.01, 0.02, 0.01).
    ExpectPoint(byType["line"]->start, gp_Pnt(0, 0, 0.01), "line start");
    ExpectPoint(byType["line"]->end, gp_Pnt(0, 0.02, 0.01), "line end");
    ExpectPoint(byType["circle"]->start, gp_Pnt(0, 0.03, 0.01), "arc start");
    ExpectPoint(byType["circle"]->end, gp_Pnt(-0.01, 0.02, 0.01), "arc end");
    // The 3D sketch has the default frame, so its coordinates come through unchanged.
    ExpectPoint(byType["bspline"]->start, gp_Pnt(0, 0, 0), "spline start");
    ExpectPoint(byType["bspline"]->end, gp_Pnt(0.02, 0, 0.004), "spline end");
    ASSERT_EQ(summary->wireVertices.size(), 1u);
    // Sketch (-0.01, -0.01) under the same mapping. Finding a single vertex also shows that the
    // point snapped onto the line's end was not written.
    ExpectPoint(summary->wireVertices[0].data(), gp_Pnt(0.01, -0.01, 0.01), "lone point");
}

TEST(StepOutput, NothingToWriteOrAnUnwritablePlaceFailsAndLeavesTheOldFile)
{
    cScratchFolder scratch;
    const std::filesystem::path file = scratch.Folder() / "kept.step";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the write is tried.
    std::ofstream(file) << "what the user had";
    std::string error;
    // Aimed at the existing file with nothing to write: it has to fail before that file is
    // touched.
    EXPECT_FALSE(WriteStepFile(file, stStepContents{}, &error));
    EXPECT_EQ(error, "no geometry to write");
    const CComPtr<IModeler> modeler(new cModeler);
    stStepContents part;
    part.bodies = {FittedCylinder(modeler)};
    // The folder "missing" is never created, so real geometry has nowhere to go.
    EXPECT_FALSE(WriteStepFile(scratch.Folder() / "missing" / "part.step", part, &error));
    EXPECT_FALSE(error.empty());
    std::ifstream in(file);
    std::string kept;
    std::getline(in, kept);
    EXPECT_EQ(kept, "what the user had");
}

TEST(BodyBytes, BodiesComeBackExactly)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const std::vector<CComPtr<IBody2>> bodies = {FittedCylinder(modeler), BSplineSheet(modeler)};
    const std::vector<std::uint8_t> bytes = SerializeBodies(bodies);
    std::vector<CComPtr<IBody2>> back;
    std::string error;
    ASSERT_TRUE(DeserializeBodies(bytes.data(), bytes.size(), back, &error)) << error;
    // The count must match before the loop below indexes both lists, which also relies on the
    // bodies coming back in their original order.
    ASSERT_EQ(back.size(), 2u);
    // Compared to within a few units in the last place, not to a chosen tolerance: the bytes must
    // carry the geometry without rounding.
    EXPECT_DOUBLE_EQ(Volume(back[0]), Volume(bodies[0]));
    for (std::size_t i = 0; i < 2; ++i)
    {
        long a = 0, b = 0;
        bodies[i]->GetFaceCount(&a);
        back[i]->GetFaceCount(&b);
        EXPECT_EQ(a, b);
        stOwnedVariant boxA, boxB;
        bodies[i]->GetBodyBox(&boxA.v);
        back[i]->GetBodyBox(&boxB.v);
        // Plain equality of the numbers, with no tolerance at all.
        EXPECT_EQ(boxA.Doubles(), boxB.Doubles());
    }
}

TEST(BodyBytes, DamagedBytesAreRefusedWithAReason)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const std::vector<std::uint8_t> good = SerializeBodies({FittedCylinder(modeler)});
    struct stCase
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<stCase> cases;
    // The cuts fall at places where a reader could run out: nothing at all, 7 just short of the
    // version at byte 8, 15 inside the body count at bytes 12 to 15, 16 right after it, 27 a
    // little into the first body, then halfway and one byte from the end.
    for (std::size_t cut : {std::size_t(0), std::size_t(7), std::size_t(15), std::size_t(16), std::size_t(27),
                            good.size() / 2, good.size() - 1})
        cases.push_back({"cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + cut)});
    std::vector<std::uint8_t> flipped = good;
    // Inverts one bit in the middle and leaves the total size as it was, so the size alone cannot
    // give the damage away.
    flipped[good.size() / 2] ^= 0x40;
    cases.push_back({"a byte changed", flipped});
    std::vector<std::uint8_t> manyBodies = good;
    // All four bytes of the count become 0xFF, that is 4294967295 bodies, far more than the stream
    // could hold.
    manyBodies[12] = manyBodies[13] = manyBodies[14] = manyBodies[15] = 0xFF;
    cases.push_back({"a body count of four thousand million", manyBodies});
    std::vector<std::uint8_t> longBody = good;
    // The first body's length starts at byte 16, and this sets its eighth byte. In little-endian
    // order that is the highest one, which makes the length more than 9e18 yet still positive if
    // read as signed.
    longBody[16 + 7] = 0x7F;
    cases.push_back({"a body length beyond the stream", longBody});
    std::vector<std::uint8_t> trailing = good;
    // The bodies themselves are intact here, so the reader has to notice that input is left over
    // once it is done.
    trailing.push_back(0);
    cases.push_back({"a byte after the end", trailing});
    std::vector<std::uint8_t> version = good;
    version[8] = 2;
    cases.push_back({"another version", version});
    for (const stCase& c : cases)
    {
        // Fresh for each case, so neither a body nor a message from the case before can affect the
        // checks.
        std::vector<CComPtr<IBody2>> back;
        std::string error;
        EXPECT_FALSE(DeserializeBodies(c.bytes.data(), c.bytes.size(), back, &error)) << c.what;
        // A refusal must not hand over part of the bodies, even if some were read before the
        // damage was met.
        EXPECT_TRUE(back.empty()) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
}
