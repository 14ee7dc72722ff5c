// Sketches: drawing on planes, relations, point enumeration, profiles and revolves.
#include "platform/host/geometry/features/crevolve.h"
#include "platform/host/geometry/features/planarsurface.h"
#include "platform/host/geometry/interfaces/icurve.h"
#include "platform/host/geometry/math/cmathtransform.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/geometry/reference/crefplane.h"
#include "platform/host/geometry/sketches/csketchmanager.h"
#include "platform/host/geometry/sketches/sketchprofile.h"
#include "tests/platform_host/hostarrays.h"

#include <cmath>
#include <numbers>

namespace
{
// Drives a sketch manager as a client would: choose a plane, open a sketch, draw segments, relate
// their points, then turn the profile into a body and measure it. OpenOn and Line cover the
// drawing, while MergeClosePoints and AddRelation go through the sketch's own COM interfaces.
// Inserting a sketch while one is open closes it, and the handler set in SetUp collects it in
// closed. The static helpers unwrap interface pointers to read positions and volumes directly.
// Joined corners matter throughout, because a profile yields a solid or region when its ends are
// connected, by snapping while drawing or by relations afterwards.
struct SketchFixture : testing::Test
{
    CComPtr<cSketchManager> manager = MakeHostObject<cSketchManager>();
    std::vector<CComPtr<cSketch>> closed;

    void SetUp() override
    {
        manager->SetSketchClosedHandler([this](const CComPtr<cSketch>& s) { closed.push_back(s); });
    }
    // Snapping is set on each call, off unless asked for, so an earlier choice does not carry over
    // into the new sketch. No sketch may be open at this point, since InsertSketch would then
    // close it instead of starting one.
    cSketch& OpenOn(int standardPlane, bool snapping = false)
    {
        manager->SetSnapping(snapping);
        EXPECT_TRUE(manager->SetSketchPlane(MakeStandardPlanes()[standardPlane].plane.p));
        EXPECT_EQ(manager->InsertSketch(VARIANT_TRUE), S_OK);
        return *manager->Active();
    }
    CComPtr<ISketchSegment> Line(double x1, double y1, double x2, double y2)
    {
        CComPtr<ISketchSegment> s;
        EXPECT_EQ(manager->CreateLine(x1, y1, 0, x2, y2, 0, &s), S_OK);
        return s;
    }
    // What the add-in's point merging does: a relation of code 42 for every two points closer
    // than the tolerance, in enumeration order.
    int MergeClosePoints(cSketch& sketch, double tolerance)
    {
        CComPtr<IEnumSketchPoints> points;
        sketch.IEnumSketchPoints(&points);
        std::vector<CComPtr<ISketchPoint>> all;
        ISketchPoint* p = nullptr;
        ULONG fetched = 0;
        while (points->Next(1, &p, &fetched) == S_OK)
        {
            // The vector's smart pointer takes its own reference, so the one handed out by Next is
            // released straight after. Without the Release each point would leak.
            all.push_back(p);
            p->Release();
        }
        int added = 0;
        // Starting j after i visits a pair once and never pairs a point with itself.
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
            {
                // Positions are read again for each pair because a relation added earlier in the
                // loop may have moved a point.
                double a[3], b[3];
                all[i]->get_X(&a[0]), all[i]->get_Y(&a[1]), all[i]->get_Z(&a[2]);
                all[j]->get_X(&b[0]), all[j]->get_Y(&b[1]), all[j]->get_Z(&b[2]);
                if (std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]) < tolerance)
                    added += AddRelation(sketch, {all[i].p, all[j].p}, swConstraintType_COINCIDENT) ? 1 : 0;
            }
        return added;
    }
    // True needs both a success code and a returned relation, so a call that succeeds but hands
    // back nothing counts as a refusal. The raw entity pointers are borrowed from the caller, and
    // their order matters to relations that move one entity to suit another.
    static bool AddRelation(cSketch& sketch, const std::vector<IDispatch*>& entities, long type)
    {
        stOwnedVariant list(MakeDispatchArray(entities));
        CComPtr<ISketchRelationManager> relations;
        sketch.get_RelationManager(&relations);
        CComPtr<ISketchRelation> relation;
        return SUCCEEDED(relations->AddRelation(list.v, type, &relation)) && relation;
    }
    static gp_Pnt Position(IDispatch* point) { return cSketchPoint::FromInterface(point)->Position(); }
    static gp_Pnt Start(ISketchSegment* s) { return cSketchSegment::FromInterface(s)->StartPoint()->Position(); }
    static gp_Pnt End(ISketchSegment* s) { return cSketchSegment::FromInterface(s)->EndPoint()->Position(); }
    // Element 3 of the mass properties is the volume; the ring test below reads the area from
    // element 4.
    static double Volume(cBody* body)
    {
        stOwnedVariant mass;
        body->GetMassProperties(1.0, &mass.v);
        return mass.Doubles()[3];
    }
};
} // namespace

TEST_F(SketchFixture, FourLinesWithFourCoincidencesCloseIntoAProfileThatRevolvesIntoASolid)
{
    cSketch& sketch = OpenOn(0);
    // A rectangle r 0.01..0.03, h 0..0.05 beside a centre line on the sketch's y axis, its corners
    // a hair apart as scan-fitted corners are.
    CComPtr<ISketchSegment> axis;
    manager->CreateCenterLine(0, 0, 0, 0, 0.05, 0, &axis);
    Line(0.01, 0, 0.03, 0);
    Line(0.03, 0, 0.03, 0.05);
    // The corner at (0.01, 0.05) is left open by 4e-10 and the one at (0.01, 0) by 3e-10, far
    // below the 1e-6 used for merging.
    Line(0.03, 0.05, 0.0100000004, 0.05);
    Line(0.01, 0.05, 0.01, 0.0000000003);
    // Five segments with two ends each make ten points; the centre line counts too.
    ASSERT_EQ(sketch.Points().size(), 10u) << "snapping off: every end its own point";

    const stRevolveParameters full;
    // The revolve is set up before the corners are merged, and the same object succeeds further
    // down. Build therefore reads the sketch as it stands when called, not as it was at
    // construction.
    const cRevolve revolve(&sketch, cSketchSegment::FromInterface(axis), full);
    EXPECT_FALSE(revolve.Build()) << "open corners make no solid";

    // Four corners with one close pair each give four relations. The centre line's ends lie 0.01
    // from the nearest corners and join nothing.
    EXPECT_EQ(MergeClosePoints(sketch, 1e-6), 4);
    std::vector<TopoDS_Wire> loops;
    // The axis is passed in so that it is told apart from the profile; the rectangle alone makes
    // the one loop.
    ASSERT_TRUE(ClosedProfileLoops(sketch, cSketchSegment::FromInterface(axis), loops));
    EXPECT_EQ(loops.size(), 1u);
    const CComPtr<cBody> body = revolve.Build();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->Type(), swSolidBody);
    // Outer cylinder less inner, times height: pi * (0.0009 - 0.0001) * 0.05, about 1.2566e-4.
    const double expected = std::numbers::pi * (0.03 * 0.03 - 0.01 * 0.01) * 0.05;
    // Mass properties are integrated to about a millionth.
    EXPECT_NEAR(Volume(body), expected, 1e-6 * expected);

    // Half a turn in each direction is the same full turn; a quarter turn a quarter of it.
    stRevolveParameters both;
    both.singleDirection = false;
    both.angle1 = both.angle2 = std::numbers::pi;
    EXPECT_NEAR(Volume(cRevolve(&sketch, cSketchSegment::FromInterface(axis), both).Build()), expected,
                1e-6 * expected);
    // The tolerance below stays a millionth of the full volume, which is four millionths of the
    // quarter.
    stRevolveParameters quarter;
    quarter.angle1 = std::numbers::pi / 2;
    EXPECT_NEAR(Volume(cRevolve(&sketch, cSketchSegment::FromInterface(axis), quarter).Build()), expected / 4,
                1e-6 * expected);
}

TEST_F(SketchFixture, HalfSectionsDrawnUpToTheAxisAreClosedAlongIt)
{
    // The profile of a solid cylinder: a generator and two end lines, the fourth side being the
    // centre line itself; then a half disc (an arc between the poles) for a sphere.
    cSketch& cylinder = OpenOn(0, true);
    CComPtr<ISketchSegment> axis;
    manager->CreateCenterLine(0, 0, 0, 0, 0.08, 0, &axis);
    // Snapping is on here, so the ends that meet at (0.02, 0) and (0.02, 0.08) are joined as they
    // are drawn and no merging is needed. The two ends at x = 0 rest on the axis and are not
    // linked by any drawn profile segment.
    Line(0.02, 0, 0.02, 0.08);
    Line(0, 0, 0.02, 0);
    Line(0, 0.08, 0.02, 0.08);
    const CComPtr<cBody> solid = cRevolve(&cylinder, cSketchSegment::FromInterface(axis), {}).Build();
    ASSERT_TRUE(solid);
    EXPECT_NEAR(Volume(solid), std::numbers::pi * 0.02 * 0.02 * 0.08, 1e-6 * Volume(solid));
    // With solid off, the same open profile gives a sheet body instead of a solid one.
    stRevolveParameters surface;
    surface.solid = false;
    const CComPtr<cBody> sheet = cRevolve(&cylinder, cSketchSegment::FromInterface(axis), surface).Build();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->Type(), swSheetBody);
    // Closes the cylinder's sketch. OpenOn below relies on this, as InsertSketch both opens and
    // closes.
    manager->InsertSketch(VARIANT_TRUE);

    cSketch& sphere = OpenOn(0);
    CComPtr<ISketchSegment> poleAxis, arc;
    manager->CreateCenterLine(0, 0, 0, 0, 0.5, 0, &poleAxis);
    // The points are start, end and then one the arc passes through. From (0, 0.5) to (0, -0.5) by
    // way of (0.5, 0) is a half circle of radius 0.5 about the origin.
    ASSERT_EQ(manager->Create3PointArc(0, 0.5, 0, 0, -0.5, 0, 0.5, 0, 0, &arc), S_OK);
    double radius = 0;
    Query<ISketchArc>(arc)->GetRadius(&radius);
    EXPECT_NEAR(radius, 0.5, 1e-12);
    const CComPtr<cBody> ball = cRevolve(&sphere, cSketchSegment::FromInterface(poleAxis), {}).Build();
    ASSERT_TRUE(ball);
    // 4/3 * pi * 0.5^3 is about 0.5236. The arc is open by itself, so this volume also shows that
    // the pole axis closed the half disc.
    EXPECT_NEAR(Volume(ball), 4.0 / 3.0 * std::numbers::pi * 0.125, 1e-9);
}

TEST_F(SketchFixture, ProfilesThatCrossTheAxisOrBranchMakeNoBody)
{
    cSketch& sketch = OpenOn(0, true);
    CComPtr<ISketchSegment> axis;
    manager->CreateCenterLine(0, -1, 0, 0, 1, 0, &axis);
    // The rectangle spans x from -0.5 to 0.5, so the centre line at x = 0 cuts through it.
    Line(-0.5, 0, 0.5, 0);
    Line(0.5, 0, 0.5, 0.5);
    Line(0.5, 0.5, -0.5, 0.5);
    Line(-0.5, 0.5, -0.5, 0);
    // Asked while the rectangle is still a simple closed loop, so the branch added next plays no
    // part in this refusal.
    EXPECT_FALSE(cRevolve(&sketch, cSketchSegment::FromInterface(axis), {}).Build()) << "crosses the axis";
    Line(0.5, 0.5, 1, 1); // three segments at one corner
    std::vector<TopoDS_Wire> loops;
    // Three segments at (0.5, 0.5) leave no single way to walk on from that corner, so no loop can
    // be traced.
    EXPECT_FALSE(ClosedProfileLoops(sketch, nullptr, loops));
    stRevolveParameters tooFar;
    tooFar.angle1 = 7.0;
    EXPECT_FALSE(cRevolve(&sketch, cSketchSegment::FromInterface(axis), tooFar).Build());
}

TEST_F(SketchFixture, ARingOfTwoCirclesIsOneRegionWithAHole)
{
    cSketch& sketch = OpenOn(0);
    manager->CreateCircleByRadius(0, 0, 0, 2, nullptr);
    // The inner circle is off centre but reaches only x = 1.5, so it lies wholly inside the outer
    // one of radius 2.
    manager->CreateCircleByRadius(0.5, 0, 0, 1, nullptr);
    const TopoDS_Shape region = ProfileRegion(sketch, nullptr);
    ASSERT_FALSE(region.IsNull());
    // The region is wrapped in a body to get at the mass properties.
    const CComPtr<cBody> body = MakeHostObject<cBody>(region);
    stOwnedVariant mass;
    body->GetMassProperties(1.0, &mass.v);
    // Element 4 is the area: 4 pi for the outer disc less pi for the hole, about 9.42. Two
    // separate discs would add up to 5 pi instead.
    EXPECT_NEAR(mass.Doubles()[4], std::numbers::pi * (4 - 1), 1e-9);
}

TEST_F(SketchFixture, SegmentsOfASketchOnTheTopPlaneLieInModelCoordinates)
{
    OpenOn(1);
    const CComPtr<ISketchSegment> line = Line(0, 0, 0, 1);
    CComPtr<IDispatch> curve;
    ASSERT_EQ(line->GetCurve(&curve), S_OK);
    stOwnedVariant end;
    // The line is one unit long, and 1.0 on its curve is its far end, sketch point (0, 1).
    Query<ICurve>(curve)->Evaluate(1.0, &end.v);
    const std::vector<double> e = end.Doubles();
    // The Top plane's sketch y runs along the model's -Z.
    EXPECT_NEAR(e[0], 0, 1e-12);
    EXPECT_NEAR(e[1], 0, 1e-12);
    EXPECT_NEAR(e[2], -1, 1e-12);
    BSTR name = nullptr;
    line->GetName(&name);
    EXPECT_STREQ(name, L"Line1");
    // The name is a BSTR owned by the caller, who has to free it.
    SysFreeString(name);
    CComPtr<ISketch> active;
    manager->get_ActiveSketch(&active);
    // This transform runs from model to sketch, the opposite way to a reference plane's own
    // transform, so model (0, 0, -1) must come back as sketch y = 1.
    CComPtr<IMathTransform> toSketch;
    active->get_ModelToSketchTransform(&toSketch);
    gp_Trsf trsf;
    ASSERT_TRUE(TrsfFromHostTransform(toSketch, trsf));
    const gp_Pnt local = gp_Pnt(0, 0, -1).Transformed(trsf);
    EXPECT_NEAR(local.Y(), 1, 1e-12);

    // With a sketch open this call closes it, and the handler receives it once.
    manager->InsertSketch(VARIANT_TRUE);
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0]->Name(), L"Sketch1");
    CComPtr<ISketchSegment> none;
    EXPECT_TRUE(FAILED(manager->CreateLine(0, 0, 0, 1, 1, 0, &none))) << "no sketch is active";
    // Closing also drops the chosen plane, so a new one must be set before the next sketch.
    // S_FALSE is a success code, which SUCCEEDED would not tell from S_OK, hence the exact
    // comparison.
    EXPECT_EQ(manager->InsertSketch(VARIANT_TRUE), S_FALSE) << "no plane chosen for a new sketch";
}

TEST_F(SketchFixture, RelationsMoveTheGeometryTheyConstrain)
{
    cSketch& sketch = OpenOn(0);
    const CComPtr<ISketchSegment> a = Line(0, 0, 2, 0.1), b = Line(5, 5, 5.1, 7), c = Line(0, 3, 1, 4);
    // The line turns about its start at (0, 0) rather than having its end dropped onto y = 0, so
    // the end lands at x = sqrt(4.01), about 2.0025, and not at 2.
    EXPECT_TRUE(AddRelation(sketch, {a.p}, swConstraintType_HORIZONTAL));
    EXPECT_NEAR(End(a).Y(), 0.0, 1e-12);
    EXPECT_NEAR(End(a).X(), std::hypot(2, 0.1), 1e-12) << "the length is kept";
    EXPECT_TRUE(AddRelation(sketch, {b.p}, swConstraintType_VERTICAL));
    EXPECT_NEAR(End(b).X(), 5.0, 1e-12);
    // The first entity is the reference and the second one turns: c swings about its start (0, 3)
    // until its end is at y = 3 too.
    EXPECT_TRUE(AddRelation(sketch, {a.p, c.p}, swConstraintType_PARALLEL));
    EXPECT_NEAR(End(c).Y(), 3.0, 1e-12);
    // Contradicts the parallel relation just added, yet is accepted, and the geometry follows the
    // newer one: c now stands upright with its end back at x = 0.
    EXPECT_TRUE(AddRelation(sketch, {a.p, c.p}, swConstraintType_PERPENDICULAR));
    EXPECT_NEAR(End(c).X(), 0.0, 1e-12);

    // A fixed line's ends stay; the other line's end comes to it.
    EXPECT_TRUE(AddRelation(sketch, {a.p}, swConstraintType_FIXED));
    // The free point is listed first and the fixed one second, and it is the free one that moves.
    CComPtr<IDispatch> aEnd, bStart;
    Query<ISketchLine>(a)->GetEndPoint2(&aEnd);
    Query<ISketchLine>(b)->GetStartPoint2(&bStart);
    EXPECT_TRUE(AddRelation(sketch, {bStart.p, aEnd.p}, swConstraintType_COINCIDENT));
    EXPECT_TRUE(Position(bStart).IsEqual(Position(aEnd), 1e-12));
    EXPECT_NEAR(Position(aEnd).X(), std::hypot(2, 0.1), 1e-12);

    // Two fixed points cannot be made one; an arc is no line; a point of another sketch is not ours.
    CComPtr<IDispatch> aStart;
    Query<ISketchLine>(a)->GetStartPoint2(&aStart);
    // Both ends of a are fixed and about 2.0025 apart, so neither may give way.
    EXPECT_FALSE(AddRelation(sketch, {aStart.p, aEnd.p}, swConstraintType_COINCIDENT));
    CComPtr<ISketchSegment> arc;
    manager->Create3PointArc(0, 10, 0, 2, 10, 0, 1, 11, 0, &arc);
    // An arc does not answer to the line interface, so the query yields an empty pointer.
    EXPECT_FALSE(Query<ISketchLine>(arc));
    EXPECT_FALSE(AddRelation(sketch, {arc.p}, swConstraintType_HORIZONTAL));
    // A separate sketch with a point of its own; it is used below to show that a sketch takes only
    // its own entities.
    const CComPtr<cSketch> other = MakeHostObject<cSketch>(L"Other", gp_Ax3(), false);
    const CComPtr<cSketchPoint> stranger = other->AddPoint(gp_Pnt(0, 0, 0), false);
    EXPECT_FALSE(AddRelation(sketch, {stranger.p, bStart.p}, swConstraintType_COINCIDENT));
    EXPECT_FALSE(AddRelation(sketch, {a.p, c.p}, 999));
    long count = 0;
    sketch.GetRelationsCount(&count);
    // Horizontal, vertical, parallel, perpendicular, fixed and one coincident were accepted. The
    // four refused requests must leave no trace in the count.
    EXPECT_EQ(count, 6);
}

TEST_F(SketchFixture, ConcentricArcsShareACentreAndKeepTheirRadii)
{
    cSketch& sketch = OpenOn(0);
    CComPtr<ISketchSegment> big, small;
    manager->CreateCircleByRadius(0, 0, 0, 2, &big);
    manager->CreateCircleByRadius(3, 1, 0, 0.5, &small);
    // The circle listed first keeps its place and the second moves, its centre going from (3, 1)
    // to (0, 0) while its radius stays at 0.5.
    EXPECT_TRUE(AddRelation(sketch, {big.p, small.p}, swConstraintType_CONCENTRIC));
    CComPtr<IDispatch> centre;
    Query<ISketchArc>(small)->GetCenterPoint2(&centre);
    EXPECT_TRUE(Position(centre).IsEqual(gp_Pnt(0, 0, 0), 1e-12));
    double r = 0;
    Query<ISketchArc>(small)->GetRadius(&r);
    EXPECT_NEAR(r, 0.5, 1e-12);
}

TEST_F(SketchFixture, PointsAreEnumeratedOneAtATimeUntilTheEnd)
{
    cSketch& sketch = OpenOn(0, true);
    Line(0, 0, 1, 0);
    Line(1, 0, 1, 1); // snaps to the first line's end: a point of its own, made one with it
    CComPtr<ISketchPoint> standalone;
    manager->CreatePoint(5, 5, 7, &standalone);
    // The -1 stands in when no point was returned, so the check fails instead of dereferencing an
    // empty pointer.
    EXPECT_EQ(standalone ? Position(standalone).Z() : -1, 0.0) << "a 2D sketch drops z";
    // Five points are expected: two from each line and the standalone one. The calls below take
    // them as 1, then 2, then the last 2.
    CComPtr<IEnumSketchPoints> points;
    sketch.IEnumSketchPoints(&points);
    ISketchPoint* p[3] = {nullptr, nullptr, nullptr};
    ULONG fetched = 0;
    ASSERT_EQ(points->Next(1, p, &fetched), S_OK);
    EXPECT_EQ(fetched, 1u);
    // Each pointer from Next carries a reference for the caller, and has to be released before its
    // slot in p is filled again.
    p[0]->Release();
    // These are the second and third points: the first line's end and the second line's start,
    // both at (1, 0).
    ASSERT_EQ(points->Next(2, p, &fetched), S_OK);
    EXPECT_EQ(sketch.Group(*cSketchPoint::FromInterface(p[0])), sketch.Group(*cSketchPoint::FromInterface(p[1])))
        << "the snapped ends are one group";
    p[0]->Release(), p[1]->Release();
    // Three are asked for but two remain. The call still delivers them and signals the shortfall
    // with S_FALSE, so a caller has to look at fetched, not just at the result.
    EXPECT_EQ(points->Next(3, p, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 2u);
    p[0]->Release(), p[1]->Release();
    EXPECT_EQ(points->Next(1, p, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
}

TEST_F(SketchFixture, ThreeDSketchesKeepModelCoordinatesAndSplinesPassThroughTheirPoints)
{
    // A 3D sketch needs no plane, so it is opened directly and not through OpenOn.
    ASSERT_EQ(manager->Insert3DSketch(VARIANT_TRUE), S_OK);
    cSketch& sketch = *manager->Active();
    VARIANT_BOOL is3D = VARIANT_FALSE;
    sketch.Is3D(&is3D);
    EXPECT_EQ(is3D, VARIANT_TRUE);
    // Twelve numbers, read as four points of x, y, z.
    stOwnedVariant through({0, 0, 0, 1, 1, 1, 2, 0, 3, 3, 1, 2});
    CComPtr<ISketchSegment> spline;
    ASSERT_EQ(manager->CreateSpline2(through.v, VARIANT_TRUE, &spline), S_OK);
    CComPtr<IDispatch> curve;
    spline->GetCurve(&curve);
    // The two inner points are the telling ones: a curve that merely used them as control points
    // would pass beside them.
    for (const auto& p : {gp_Pnt(1, 1, 1), gp_Pnt(2, 0, 3)})
    {
        stOwnedVariant closest;
        Query<ICurve>(curve)->GetClosestPointOn(p.X(), p.Y(), p.Z(), &closest.v);
        const std::vector<double> c = closest.Doubles();
        EXPECT_NEAR(gp_Pnt(c[0], c[1], c[2]).Distance(p), 0.0, 1e-9);
    }
    // One point defines no curve, so the spline is refused.
    stOwnedVariant onePoint({1, 2, 3});
    CComPtr<ISketchSegment> none;
    EXPECT_TRUE(FAILED(manager->CreateSpline2(onePoint.v, VARIANT_TRUE, &none)));
    manager->Insert3DSketch(VARIANT_TRUE);
    ASSERT_EQ(closed.size(), 1u);
    // 3D sketches are named with a prefix of their own.
    EXPECT_EQ(closed[0]->Name(), L"3DSketch1");
}

TEST_F(SketchFixture, ASketchOnAPlanarFaceFacesOutOfTheBodyAndItsRectangleMakesAPlanarSurface)
{
    // The caps of a cylinder from z = 0 to z = 2: a sketch on either looks out of the body.
    const CComPtr<IModeler> modeler(new cModeler);
    // Base centre (0, 0, 0), axis (0, 0, 1), radius 1, height 2.
    stOwnedVariant dims({0, 0, 0, 0, 0, 1, 1, 2});
    CComPtr<IDispatch> d;
    modeler->CreateBodyFromCyl(dims.v, &d);
    const CComPtr<IBody2> body = Query<IBody2>(d);
    stOwnedVariant faces;
    body->GetFaces(&faces.v);
    int caps = 0;
    for (const CComPtr<IFace2>& face : Elements<IFace2>(faces.v))
    {
        if (!manager->SetSketchPlane(face.p))
            continue; // the cylindrical face is no plane
        ++caps;
        ASSERT_EQ(manager->InsertSketch(VARIANT_TRUE), S_OK);
        // The frame is a reference into the active sketch, so it is used while that sketch is
        // still open.
        const gp_Ax3& frame = manager->Active()->Frame();
        const double z = frame.Location().Z();
        // The z > 1 test picks the cap: the one at z = 2 must face up and the one at z = 0 down. A
        // plane normal taken without regard to the face's orientation could point into the body on
        // one of them.
        EXPECT_TRUE(frame.Direction().IsEqual(gp_Dir(0, 0, z > 1 ? 1 : -1), 1e-12)) << "cap at z = " << z;
        Line(0, 0, 1, 0);
        Line(1, 0, 1, 1);
        Line(1, 1, 0, 1);
        Line(0, 1, 0, 0);
        cSketch& sketch = *manager->Active();
        // This test never sets snapping itself, so the corners are joined explicitly before the
        // surface is made.
        MergeClosePoints(sketch, 1e-6);
        const CComPtr<cBody> surface = PlanarSurfaceFromSketch(sketch);
        ASSERT_TRUE(surface);
        EXPECT_EQ(surface->Type(), swSheetBody);
        stOwnedVariant box;
        surface->GetBodyBox(&box.v);
        // Element 2 of the box is its lowest z, which for a flat sheet on the cap is the cap's own
        // height.
        EXPECT_NEAR(box.Doubles()[2], z, 1e-6);
        // Closes this face's sketch so that the next pass opens a new one.
        manager->InsertSketch(VARIANT_TRUE);
    }
    // Guards the loop itself: were every face skipped, none of the checks inside it would have
    // run.
    EXPECT_EQ(caps, 2);
    EXPECT_FALSE(manager->SetSketchPlane(body.p)) << "a body is no plane";
}

// While the manager adds entities as given, a point drawn on another is not made one with it even
// with snapping on; switched back, snapping joins them again.
TEST_F(SketchFixture, EntitiesAddedAsGivenAreNotSnapped)
{
    manager->SetSnapping(true);
    ASSERT_EQ(manager->Insert3DSketch(VARIANT_TRUE), S_OK);
    cSketch& sketch = *manager->Active();
    CComPtr<ISketchPoint> first, second, third;
    // Takes precedence over the snapping switched on above, which is left as it was.
    ASSERT_EQ(manager->put_AddToDB(VARIANT_TRUE), S_OK);
    VARIANT_BOOL on = VARIANT_FALSE;
    manager->get_AddToDB(&on);
    EXPECT_EQ(on, VARIANT_TRUE);
    manager->CreatePoint(0.01, 0.02, 0.03, &first);
    manager->CreatePoint(0.01, 0.02, 0.03, &second);
    // Points made one share a group, so comparing groups shows a join where comparing positions
    // could not: all three points lie at the same place.
    const auto group = [&](ISketchPoint* p) { return sketch.Group(*cSketchPoint::FromInterface(p)); };
    EXPECT_NE(group(second), group(first));
    manager->put_AddToDB(VARIANT_FALSE);
    manager->CreatePoint(0.01, 0.02, 0.03, &third);
    // The first two points remain separate groups at one spot, so the third may join either of
    // them.
    EXPECT_TRUE(group(third) == group(first) || group(third) == group(second));
    EXPECT_EQ(manager->get_AddToDB(nullptr), E_POINTER);
}

TEST_F(SketchFixture, ArcAboutACentreRunsTheWayItsDirectionSays)
{
    OpenOn(0);
    // From (0.02, 0) to the +y axis, direction 1 runs counterclockwise through a quarter turn,
    // length about 0.0314. Direction -1 goes the long way round, three quarters, about 0.0942.
    const struct
    {
        short direction;
        double turns;
    } cases[] = {{1, 0.25}, {-1, 0.75}};
    for (const auto& c : cases)
    {
        CComPtr<ISketchSegment> arc;
        // The end (0, 0.03) deliberately lies off the circle: it gives only the angle at which to
        // stop, while the start sets the radius.
        ASSERT_EQ(manager->CreateArc(0, 0, 0, 0.02, 0, 0, 0, 0.03, 0, c.direction, &arc), S_OK);
        double radius = 0, length = 0;
        Query<ISketchArc>(arc)->GetRadius(&radius);
        arc->GetLength(&length);
        EXPECT_NEAR(radius, 0.02, 1e-12) << "the end is taken at the start's radius";
        EXPECT_NEAR(length, 2.0 * std::numbers::pi * 0.02 * c.turns, 1e-9);
    }
    CComPtr<ISketchSegment> refused;
    // Zero names neither way round and is refused.
    EXPECT_EQ(manager->CreateArc(0, 0, 0, 0.02, 0, 0, 0, 0.02, 0, 0, &refused), E_INVALIDARG);
    // The start coincides with the centre, which would make a radius of zero.
    EXPECT_EQ(manager->CreateArc(0, 0, 0, 0, 0, 0, 0, 0.02, 0, 1, &refused), E_INVALIDARG);
    manager->InsertSketch(VARIANT_TRUE);
}
