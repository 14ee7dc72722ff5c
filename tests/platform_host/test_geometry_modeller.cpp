// The modeller on OCCT: B-spline surfaces as the add-in passes them, sheets, sewing, analytic
// bodies and curves.
#include "platform/host/geometry/bodies/bodydisplaymesh.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/interfaces/icurve.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "polylines/bsplinesurface.h"
#include "tests/platform_host/hostarrays.h"

#include <BRep_Tool.hxx>
#include <Geom_Surface.hxx>
#include <Poly_Triangulation.hxx>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace
{
// The result of the creating call is not returned, so a refused patch shows only as a null
// surface. The packed arrays are locals and last until the call is over.
CComPtr<ISurface> MakeSurface(IModeler* modeler, const stPatch& patch)
{
    stOwnedVariant props(patch.Properties()), uk(patch.uKnots), vk(patch.vKnots), cps(patch.points);
    CComPtr<IDispatch> surface;
    modeler->CreateBsplineSurface(props.v, uk.v, vk.v, cps.v, &surface);
    return Query<ISurface>(surface);
}

// A bicubic patch over [0, 1]^2 whose net bulges, so that every basis function matters.
stPatch BicubicPatch(double x0 = 0.0)
{
    // Order 4 with 4 points needs 4 + 4 = 8 knots each way. Points are stored row by row with u
    // running fastest, three numbers each, 48 in all. Since x is spaced evenly at u / 3, the
    // surface has x = x0 + u exactly, which the range test relies on.
    stPatch p{4, 4, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 0, 0, 1, 1, 1, 1}, {}};
    for (int v = 0; v < 4; ++v)
        for (int u = 0; u < 4; ++u)
            p.points.insert(p.points.end(), {x0 + u / 3.0, v / 3.0, 0.1 * std::sin(1.0 + u * v) + 0.05 * u});
    return p;
}

// A flat bilinear sheet over [x0, x1] x [0, 1].
stPatch FlatPatch(double x0, double x1)
{
    // The corners come as (x0, 0), (x1, 0), (x0, 1), (x1, 1): u fastest, zigzag and not round the
    // edge. Listing them round the edge would twist the sheet.
    return {2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, {x0, 0, 0, x1, 0, 0, x0, 1, 0, x1, 1, 0}};
}

// Passes the surface's own parameter range back to the modeller, so the sheet covers the whole
// surface. A surface without finite bounds is not meant for this helper.
CComPtr<IBody2> SheetOf(IModeler* modeler, ISurface* surface)
{
    stOwnedVariant range;
    surface->Parameterization(&range.v);
    CComPtr<IBody2> sheet;
    modeler->ICreateSheetFromSurface(surface, range.Doubles().data(), &sheet);
    return sheet;
}

struct stEvaluatorCase
{
    // Becomes part of the test's name, where googletest takes only letters, digits and
    // underscores.
    const char* name;
    stPatch patch;
};

class ModellerBSplineEvaluation : public testing::TestWithParam<stEvaluatorCase>
{
};
} // namespace

// The face made from the add-in's arrays evaluates as the add-in's own B-spline evaluator does.
TEST_P(ModellerBSplineEvaluation, FaceMatchesTheSystemEvaluatorOnANineByNineGrid)
{
    const stPatch& patch = GetParam().patch;
    const CComPtr<IModeler> modeler(new cModeler);
    const CComPtr<ISurface> surface = MakeSurface(modeler, patch);
    ASSERT_TRUE(surface);
    // The evaluation goes through sheet and face instead of the surface just made, so a change of
    // parameters on the way into the body would show too.
    const CComPtr<IBody2> sheet = SheetOf(modeler, surface);
    ASSERT_TRUE(sheet);
    CComPtr<IFace2> face;
    ASSERT_EQ(sheet->GetFirstFace(&face), S_OK);
    CComPtr<IDispatch> faceSurfaceDispatch;
    face->GetSurface(&faceSurfaceDispatch);
    const CComPtr<ISurface> faceSurface = Query<ISurface>(faceSurfaceDispatch);
    ASSERT_TRUE(faceSurface);

    cPointImage net;
    ASSERT_TRUE(net.Allocate(patch.nU, patch.nV, 0));
    // Fills the evaluator's net, u across and v down, from the flat array. For the 5 by 3 patch, u
    // = 2 and v = 1 start at 3 * (1 * 5 + 2) = 21, the point (0.5, 0.5, 0.6).
    for (int v = 0; v < patch.nV; ++v)
        for (int u = 0; u < patch.nU; ++u)
            for (int k = 0; k < 3; ++k)
                net.GetPixel(u, v)[k] = patch.points[3 * (v * patch.nU + u) + k];

    for (int i = 0; i < 9; ++i)
        for (int j = 0; j < 9; ++j)
        {
            // Steps of 1/8 reach both clamped ends, 0 and 1, and at j = 4 hit u = 0.5, the inner
            // knot of the second patch.
            const double u = j / 8.0, v = i / 8.0;
            tVector3d expected;
            // The evaluator wants degrees while the patch holds orders, which are one higher.
            EvaluateSurfacePoint(expected, patch.UOrder() - 1, patch.VOrder() - 1, patch.uKnots, patch.vKnots, net, u,
                                 v);
            double got[6];
            ASSERT_EQ(faceSurface->IEvaluate(u, v, 0, 0, got), S_OK);
            EXPECT_NEAR(got[0], expected.x, 1e-9) << "u " << u << " v " << v;
            EXPECT_NEAR(got[1], expected.y, 1e-9) << "u " << u << " v " << v;
            EXPECT_NEAR(got[2], expected.z, 1e-9) << "u " << u << " v " << v;
        }
}

// Each knot vector holds the point count plus the order: in the second patch 5 + 4 = 9 knots in U
// and 3 + 3 = 6 in V.
INSTANTIATE_TEST_SUITE_P(
    Patches, ModellerBSplineEvaluation,
    testing::Values(stEvaluatorCase{"bicubic4x4", BicubicPatch()},
                    // 5 x 3 points, an inner U knot and V of order 3: the row order and the
                    // (V count, U count) element are what a swap would get wrong.
                    stEvaluatorCase{"cubicByQuadratic5x3",
                                    {5,
                                     3,
                                     {0, 0, 0, 0, 0.5, 1, 1, 1, 1},
                                     {0, 0, 0, 1, 1, 1},
                                     {0, 0,   0,   0.25, 0,   0.1, 0.5, 0,   0.3, 0.75, 0,   0.1, 1, 0,   0,
                                      0, 0.5, 0.2, 0.25, 0.5, 0.4, 0.5, 0.5, 0.6, 0.75, 0.5, 0.3, 1, 0.5, 0.2,
                                      0, 1,   0,   0.25, 1,   0.1, 0.5, 1,   0.2, 0.75, 1,   0.1, 1, 1,   0}}}),
    [](const testing::TestParamInfo<stEvaluatorCase>& info) { return info.param.name; });

TEST(ModellerBSpline, DerivativesComeInGroupsWithTheUOrderRunningFastest)
{
    const CComPtr<IModeler> modeler(new cModeler);
    // x = u, y = v, z = u^2 v (degree 2 in u, 1 in v): every derivative is known.
    stPatch p{3, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 1, 1}, {0, 0, 0, 0.5, 0, 0, 1, 0, 0, 0, 1, 0, 0.5, 1, 0, 1, 1, 1}};
    // In the quadratic Bernstein basis u^2 has the coefficients 0, 0, 1, so only the last point of
    // the v = 1 row is raised.
    const CComPtr<ISurface> surface = MakeSurface(modeler, p);
    ASSERT_TRUE(surface);
    double out[500];
    ASSERT_EQ(surface->IEvaluate(0.5, 0.5, 2, 2, out), S_OK);
    const double u = 0.5, v = 0.5;
    // The group number is 3 * (V order) + (U order). Group 5 is therefore twice in u and once in
    // v, which for z = u^2 v gives 2; the three groups with two derivatives in v are zero, since v
    // is linear.
    const double expected[9][3] = {{u, v, u * u * v}, {1, 0, 2 * u * v}, {0, 0, 2 * v}, {0, 1, u * u}, {0, 0, 2 * u},
                                   {0, 0, 2},         {0, 0, 0},         {0, 0, 0},     {0, 0, 0}};
    for (int g = 0; g < 9; ++g)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(out[3 * g + k], expected[g][k], 1e-12) << "group " << g;
    // Two is the highest order accepted in u; a third is refused as a bad argument and not
    // answered with zeros.
    EXPECT_EQ(surface->IEvaluate(0.5, 0.5, 3, 0, out), E_INVALIDARG);
}

TEST(ModellerBSpline, RefusedArraysMakeNoSurface)
{
    const CComPtr<IModeler> modeler(new cModeler);
    struct stCase
    {
        // Printed with a failed check, since all cases run in one loop.
        const char* what;
        stPatch patch;
        std::vector<double> props; // empty: the patch's own
    };
    stPatch shortPoints = BicubicPatch();
    // Takes off three numbers, one whole point, so 45 are left where the counts in the properties
    // call for 48.
    shortPoints.points.resize(shortPoints.points.size() - 3);
    stPatch decreasing = BicubicPatch();
    // Still eight knots, so the count is right and only the step from 1 down to 0.5 is wrong.
    decreasing.uKnots = {0, 0, 0, 0, 1, 1, 0.5, 1};
    stPatch notFinite = BicubicPatch();
    // Index 7 is the y of the third point; one bad number among 48 has to be enough.
    notFinite.points[7] = std::numeric_limits<double>::quiet_NaN();
    const stPatch good = BicubicPatch();
    // The properties are four packed pairs: (U order, V order), (V count, U count), the periodic
    // flags, and the numbers per point with 0. Cases with their own properties keep good arrays,
    // and the others keep good properties, so each fails for one reason. The count of 400000 each
    // way would mean 1.6e11 points, more than a 32-bit product can hold.
    const stCase cases[] = {
        {"one point short", shortPoints, {}},
        {"decreasing knots", decreasing, {}},
        {"a coordinate not finite", notFinite, {}},
        {"order 1", good, {PackedPair(1, 4), PackedPair(4, 4), PackedPair(0, 0), PackedPair(3, 0)}},
        {"counts beyond the knots",
         good,
         {PackedPair(4, 4), PackedPair(400000, 400000), PackedPair(0, 0), PackedPair(3, 0)}},
        {"negative counts", good, {PackedPair(4, 4), PackedPair(-4, -4), PackedPair(0, 0), PackedPair(3, 0)}},
        {"periodic", good, {PackedPair(4, 4), PackedPair(4, 4), PackedPair(1, 0), PackedPair(3, 0)}},
        {"five coordinates", good, {PackedPair(4, 4), PackedPair(4, 4), PackedPair(0, 0), PackedPair(5, 0)}},
        {"properties missing", good, {PackedPair(4, 4)}},
    };
    for (const stCase& c : cases)
    {
        stOwnedVariant props(c.props.empty() ? c.patch.Properties() : c.props), uk(c.patch.uKnots), vk(c.patch.vKnots),
            cps(c.patch.points);
        CComPtr<IDispatch> surface;
        // Both signs of refusal are required, a failing result and an object left empty.
        EXPECT_TRUE(FAILED(modeler->CreateBsplineSurface(props.v, uk.v, vk.v, cps.v, &surface))) << c.what;
        EXPECT_FALSE(surface) << c.what;
    }
}

TEST(ModellerBSpline, WeightsMakeARationalSurface)
{
    const CComPtr<IModeler> modeler(new cModeler);
    // A quarter circle in u (weights 1, 1/sqrt 2, 1) swept along v.
    const double w = std::sqrt(0.5);
    // Each point is x, y, z and weight, with the coordinates not multiplied by the weight: the
    // middle one is (1, 1, 0, w). At u = 0.5 this gives x = (0.25 + 0.5 w) / (0.5 + 0.5 w) =
    // 0.7071 and the same y, a point on the unit circle.
    const std::vector<double> points = {1, 0, 0, 1, 1, 1, 0, w, 0, 1, 0, 1, 1, 0, 1, 1, 1, 1, 1, w, 0, 1, 1, 1};
    stOwnedVariant props({PackedPair(3, 2), PackedPair(2, 3), PackedPair(0, 0), PackedPair(4, 0)}),
        uk({0, 0, 0, 1, 1, 1}), vk({0, 0, 1, 1}), cps(points);
    CComPtr<IDispatch> d;
    ASSERT_EQ(modeler->CreateBsplineSurface(props.v, uk.v, vk.v, cps.v, &d), S_OK);
    const CComPtr<ISurface> surface = Query<ISurface>(d);
    for (double u : {0.0, 0.3, 0.5, 0.9})
    {
        double p[6];
        surface->IEvaluate(u, 0.5, 0, 0, p);
        // Holds between the knots as well as at the ends only if the weights are used; a plain
        // quadratic through the same net would leave the circle.
        EXPECT_NEAR(std::hypot(p[0], p[1]), 1.0, 1e-12);
    }
    stOwnedVariant zeroWeight({PackedPair(3, 2), PackedPair(2, 3), PackedPair(0, 0), PackedPair(4, 0)});
    std::vector<double> bad = points;
    // With four numbers to a point, index 7 is the weight of the second point. The properties are
    // the same as in the accepted case, so the zero weight alone causes the refusal.
    bad[7] = 0.0;
    stOwnedVariant badPoints(bad);
    CComPtr<IDispatch> none;
    EXPECT_TRUE(FAILED(modeler->CreateBsplineSurface(zeroWeight.v, uk.v, vk.v, badPoints.v, &none)));
}

TEST(ModellerSheets, RangeIsClippedToTheSurfaceAndAnEmptyRangeMakesNoSheet)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const CComPtr<ISurface> surface = MakeSurface(modeler, BicubicPatch());
    // The order is u from, u to, v from, v to. The first range goes far past the surface's [0, 1];
    // the second has no width in u.
    const double wide[4] = {-5, 5, -5, 5}, empty[4] = {0.5, 0.5, 0, 1};
    CComPtr<IBody2> sheet, none;
    ASSERT_EQ(modeler->ICreateSheetFromSurface(surface, wide, &sheet), S_OK);
    long type = -1;
    sheet->GetType(&type);
    EXPECT_EQ(type, swSheetBody);
    stOwnedVariant box;
    sheet->GetBodyBox(&box.v);
    const std::vector<double> b = box.Doubles();
    // The box gives the least x, y, z and then the greatest. As x equals u on this patch, 0 and 1
    // at b[0] and b[3] show that the range was cut back from -5 and 5.
    EXPECT_NEAR(b[0], 0.0, 1e-6); // the modelling tolerance
    EXPECT_NEAR(b[3], 1.0, 1e-6);
    EXPECT_TRUE(FAILED(modeler->ICreateSheetFromSurface(surface, empty, &none)));
    EXPECT_FALSE(none);
}

TEST(ModellerSewing, AdjacentPatchesSewIntoOneSheetAndAGapGivesTheSheetsBackUnsewn)
{
    const CComPtr<IModeler> modeler(new cModeler);
    // The second gap is a thousand times the sewing tolerance of 1e-6, so the two edges cannot be
    // taken for one.
    for (const double gap : {0.0, 1e-3})
    {
        const CComPtr<IBody2> left = SheetOf(modeler, MakeSurface(modeler, FlatPatch(0, 1)));
        const CComPtr<IBody2> right = SheetOf(modeler, MakeSurface(modeler, FlatPatch(1 + gap, 2)));
        stOwnedVariant sheets(MakeDispatchArray({left.p, right.p})), bodies;
        long error = -1;
        // The call succeeds in both passes; whether the sheets were joined is told only by the
        // error value and by the bodies returned.
        ASSERT_EQ(modeler->CreateBodiesFromSheets2(sheets.v, 2, 1e-6, &error, &bodies.v), S_OK);
        const auto result = Elements<IBody2>(bodies.v);
        if (gap == 0.0)
        {
            EXPECT_EQ(error, 0);
            ASSERT_EQ(result.size(), 1u);
            long faces = 0, type = -1;
            result[0]->GetFaceCount(&faces);
            result[0]->GetType(&type);
            EXPECT_EQ(faces, 2);
            EXPECT_EQ(type, swSheetBody);
            // The shared edge is one edge now: 4 + 4 - 1.
            long edges = 0;
            result[0]->GetEdgeCount(&edges);
            EXPECT_EQ(edges, 7);
        }
        else
        {
            EXPECT_NE(error, 0);
            ASSERT_EQ(result.size(), 2u);
            // Compares COM identity, so the very objects passed in must come back, in their order,
            // and not copies of them.
            EXPECT_TRUE(result[0].IsEqualObject(left));
            EXPECT_TRUE(result[1].IsEqualObject(right));
        }
    }
}

TEST(ModellerSewing, SixFacesOfACubeSewIntoASolidAndNonSheetsAreRefused)
{
    const CComPtr<IModeler> modeler(new cModeler);
    // A corner's index is x + 2y + 4z: corner 5 is (1, 0, 1). Each quad lists its corners in the
    // order a bilinear patch wants, u fastest.
    const double c[8][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
    // The faces are not wound alike: the normals at z = 0 and z = 1 both point to +Z, one into the
    // cube and one out of it. Sewing has to turn faces round to make a proper solid.
    const int quads[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 4, 5}, {2, 3, 6, 7}, {0, 2, 4, 6}, {1, 3, 5, 7}};
    std::vector<CComPtr<IBody2>> sides;
    for (const auto& q : quads)
    {
        stPatch p{2, 2, {0, 0, 1, 1}, {0, 0, 1, 1}, {}};
        for (int k : q)
            p.points.insert(p.points.end(), {c[k][0], c[k][1], c[k][2]});
        sides.push_back(SheetOf(modeler, MakeSurface(modeler, p)));
    }
    // Plain pointers without references of their own; sides keeps the sheets alive, also for the
    // mixed array further down.
    std::vector<IDispatch*> raw(sides.begin(), sides.end());
    stOwnedVariant sheets(MakeDispatchArray(raw)), bodies;
    long error = -1;
    modeler->CreateBodiesFromSheets2(sheets.v, 2, 1e-6, &error, &bodies.v);
    ASSERT_EQ(error, 0);
    const auto result = Elements<IBody2>(bodies.v);
    ASSERT_EQ(result.size(), 1u);
    long type = -1;
    result[0]->GetType(&type);
    EXPECT_EQ(type, swSolidBody);
    stOwnedVariant mass;
    result[0]->GetMassProperties(1.0, &mass.v);
    // Index 3 is the volume, 1 for the unit cube. A solid turned inside out would not give a
    // positive 1.
    EXPECT_NEAR(mass.Doubles()[3], 1.0, 1e-9);

    // A solid among the sheets: nothing is sewn.
    stOwnedVariant mixed(MakeDispatchArray({raw[0], result[0].p})), none;
    modeler->CreateBodiesFromSheets2(mixed.v, 2, 1e-6, &error, &none.v);
    // Differs from the gap above: here the input itself is refused, so the result stays empty and
    // the sheets are not handed back.
    EXPECT_EQ(error, 2);
    EXPECT_EQ(none.v.vt, VT_EMPTY);
}

TEST(ModellerBodies, CylinderTessellationLiesOnTheCylinderWoundOutward)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const double r = 0.025, length = 0.08;
    // The point is the centre of the base, not the middle of the body: with length 0.08 along Z
    // the body runs from 0.03 to 0.11.
    stOwnedVariant dims({0.01, 0.02, 0.03, 0, 0, 1, r, length});
    CComPtr<IDispatch> d;
    ASSERT_EQ(modeler->CreateBodyFromCyl(dims.v, &d), S_OK);
    const CComPtr<IBody2> body = Query<IBody2>(d);
    // The cast holds because this modeller makes its bodies as cBody in the same process; the
    // tolerance is read through the class, not the interface.
    const double tolerance = static_cast<cBody*>(body.p)->TessellationTolerance();
    ASSERT_GT(tolerance, 0.0);
    int cylinderFaces = 0;
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    while (face)
    {
        CComPtr<IDispatch> sd;
        face->GetSurface(&sd);
        VARIANT_BOOL isCylinder = VARIANT_FALSE;
        Query<ISurface>(sd)->IsCylinder(&isCylinder);
        stOwnedVariant triangles, normals;
        face->GetTessTriangles(VARIANT_TRUE, &triangles.v);
        face->GetTessNorms(&normals.v);
        // Corners come as 32-bit floats, which is why the radius below is checked to 1e-7 and not
        // tighter.
        ASSERT_EQ(triangles.v.vt, VT_ARRAY | VT_R4);
        const std::vector<double> t = triangles.Doubles(), n = normals.Doubles();
        ASSERT_FALSE(t.empty());
        // Nine numbers make a triangle, three corners of x, y, z. Normals are given for each
        // corner in the same layout, so one index serves both arrays.
        ASSERT_EQ(t.size() % 9, 0u);
        ASSERT_EQ(n.size(), t.size());
        for (std::size_t i = 0; i < t.size(); i += 9)
        {
            // The middle of a flat triangle lies inside the round side, so the radius minus its
            // distance from the axis measures how far the facet sags.
            double centroid[3] = {0, 0, 0};
            for (int k = 0; k < 3; ++k)
                centroid[k] = (t[i + k] + t[i + 3 + k] + t[i + 6 + k]) / 3.0;
            if (isCylinder)
            {
                for (int corner = 0; corner < 3; ++corner)
                    EXPECT_NEAR(std::hypot(t[i + 3 * corner] - 0.01, t[i + 3 * corner + 1] - 0.02), r, 1e-7);
                // The chord error: the flat triangle stays within the tolerance of the surface.
                EXPECT_LE(r - std::hypot(centroid[0] - 0.01, centroid[1] - 0.02), tolerance + 1e-9);
                // Outward: the facet normal points away from the axis.
                EXPECT_GT(n[i] * (centroid[0] - 0.01) + n[i + 1] * (centroid[1] - 0.02), 0.0);
            }
            else // a cap: its normal points out of the body along the axis
                EXPECT_GT(n[i + 2] * (centroid[2] - (0.03 + length / 2)), 0.0);
        }
        cylinderFaces += isCylinder ? 1 : 0;
        // The next face goes into a fresh pointer, because the address-of operator expects an
        // empty one; the assignment then releases the face just done. After the last face the
        // pointer is null and ends the loop.
        CComPtr<IFace2> next;
        face->GetNextFace(&next);
        face = next;
    }
    EXPECT_EQ(cylinderFaces, 1);
}

// A freeform sheet is drawn shaded before anyone inspects it, and its inspection mesh holds the
// micrometre chord inside its facets (in the middle of each triangle, where a facet sags most),
// its facets wound along the surface's normal.
TEST(ModellerBodies, FreeformSheetIsDrawnAtOnceAndInspectedWithinTheChordInsideItsFacets)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const CComPtr<IBody2> sheet = SheetOf(modeler, MakeSurface(modeler, BicubicPatch()));
    ASSERT_TRUE(sheet);
    cBody& body = *static_cast<cBody*>(sheet.p);
    // Has to come before EnsureTessellated: it shows that the display mesh exists without the
    // inspection mesh having been asked for.
    EXPECT_GT(body.DisplayMesh().corners.size(), 0u);
    const double tolerance = body.TessellationTolerance();
    EXPECT_LE(tolerance, 1e-6);
    // The triangulation is read straight from the OCCT face below, so the inspection mesh must
    // have been built by then.
    body.EnsureTessellated();
    const TopoDS_Face face = body.Face(0);
    TopLoc_Location location;
    const Handle(Poly_Triangulation) mesh = BRep_Tool::Triangulation(face, location);
    ASSERT_FALSE(mesh.IsNull());
    ASSERT_TRUE(mesh->HasUVNodes());
    ASSERT_GT(mesh->NbTriangles(), 100);
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    double worst = 0.0;
    int against = 0;
    // OCCT numbers triangles and nodes from 1, so the loop includes NbTriangles().
    for (int t = 1; t <= mesh->NbTriangles(); ++t)
    {
        int a, b, c;
        mesh->Triangle(t).Get(a, b, c);
        const gp_XYZ pa = mesh->Node(a).XYZ(), pb = mesh->Node(b).XYZ(), pc = mesh->Node(c).XYZ();
        const gp_XYZ normal = (pb - pa).Crossed(pc - pa);
        // A triangle without area has no direction to normalise, and OCCT raises an error when
        // asked to.
        if (normal.SquareModulus() == 0.0)
            continue;
        // The mean of the corners' parameters gives a surface point near the middle of the
        // triangle, without a projection.
        const gp_XY uv = (mesh->UVNode(a).XY() + mesh->UVNode(b).XY() + mesh->UVNode(c).XY()) / 3.0;
        gp_Pnt p;
        gp_Vec du, dv;
        surface->D1(uv.X(), uv.Y(), p, du, dv);
        // The distance from that surface point to the facet's plane, taken along the unit normal.
        // Any corner would do as the base point, as all three lie in the plane.
        worst = std::max(worst, std::abs((p.XYZ() - pa).Dot(normal.Normalized())));
        // Adds one when the facet's normal and the surface's normal du x dv point to opposite
        // sides.
        against += du.Crossed(dv).XYZ().Dot(normal) < 0.0;
    }
    // The factor leaves room above the set tolerance; with at most 1e-6 there, the sag stays
    // within 1.5e-6.
    EXPECT_LE(worst, 1.5 * tolerance);
    EXPECT_EQ(against, 0);
}

TEST(ModellerBodies, AnalyticBodiesHaveTheirVolumesAndBadDimensionsMakeNone)
{
    const CComPtr<IModeler> modeler(new cModeler);
    const double pi = std::numbers::pi;
    struct stCase
    {
        bool cone;
        std::vector<double> dims;
        double volume; // 0: refused
    };
    // Cylinders take eight values: base point, axis, radius, length. Cones take nine, with two
    // radii, and their volume is pi / 3 * length * (r1^2 + r1 r2 + r2^2). The first axis has
    // length 2 on purpose: the volume counts the length of 2 once, so the axis gives a direction
    // only.
    const stCase cases[] = {
        {false, {0, 0, 0, 0, 0, 2, 0.5, 2}, pi * 0.25 * 2},
        {true, {0, 0, 0, 1, 0, 0, 0.5, 0.25, 1}, pi / 3 * (0.25 + 0.125 + 0.0625)},
        {true, {0, 0, 0, 1, 0, 0, 0.5, 0.0, 1}, pi / 3 * 0.25}, // a pointed cone
        {false, {0, 0, 0, 0, 0, 1, 0.5, 0}, 0},                 // length 0
        {false, {0, 0, 0, 0, 0, 0, 0.5, 1}, 0},                 // no axis
        {false, {0, 0, 0, 0, 0, 1, 0.5}, 0},                    // seven values
        {true, {0, 0, 0, 0, 0, 1, 0.5, 0.5, 1}, 0},             // equal radii
    };
    for (const stCase& c : cases)
    {
        stOwnedVariant dims(c.dims);
        CComPtr<IDispatch> d;
        const HRESULT hr = c.cone ? modeler->CreateBodyFromCone(dims.v, &d) : modeler->CreateBodyFromCyl(dims.v, &d);
        // An exact comparison is right here, as refused cases hold a literal zero and not a
        // computed one.
        if (c.volume == 0)
        {
            EXPECT_TRUE(FAILED(hr));
            EXPECT_FALSE(d);
            continue;
        }
        ASSERT_EQ(hr, S_OK);
        stOwnedVariant mass;
        Query<IBody2>(d)->GetMassProperties(1.0, &mass.v);
        EXPECT_NEAR(mass.Doubles()[3], c.volume, 1e-9);
    }
}

TEST(ModellerBodies, SphereSheetAnswersItsKindAndClosestPoint)
{
    const CComPtr<IModeler> modeler(new cModeler);
    stOwnedVariant centre({1, 2, 3}), axis({0, 0, 1}), reference({1, 0, 0});
    CComPtr<IDispatch> d;
    ASSERT_EQ(modeler->CreateSphericalSurface2(centre.v, axis.v, reference.v, 0.5, &d), S_OK);
    const CComPtr<ISurface> sphere = Query<ISurface>(d);
    stOwnedVariant params;
    sphere->get_SphereParams(&params.v);
    EXPECT_EQ(params.Doubles(), (std::vector<double>{1, 2, 3, 0.5}));
    // Left empty: with no trimming curves the sheet takes the surface's natural bounds, here the
    // whole sphere.
    stOwnedVariant noCurves;
    CComPtr<IDispatch> sheet;
    ASSERT_EQ(sphere->CreateTrimmedSheet4(noCurves.v, VARIANT_FALSE, &sheet), S_OK);
    stOwnedVariant closest;
    ASSERT_EQ(Query<IBody2>(sheet)->GetClosestPointOn(3, 2, 3, &closest.v), S_OK);
    const std::vector<double> c = closest.Doubles();
    // The point (3, 2, 3) is 2 away from the centre along X, so the nearest point has x = 1 + 0.5
    // = 1.5. The distance between them, at index 3, is 3 - 1.5 and so happens to be 1.5 as well.
    EXPECT_NEAR(c[0], 1.5, 1e-7);
    EXPECT_NEAR(c[3], 1.5, 1e-7);

    // An unbounded plane has no natural sheet.
    CComPtr<IDispatch> plane, none;
    modeler->CreatePlanarSurface2(centre.v, axis.v, reference.v, &plane);
    EXPECT_TRUE(FAILED(Query<ISurface>(plane)->CreateTrimmedSheet4(noCurves.v, VARIANT_FALSE, &none)));
    EXPECT_FALSE(none);
}

TEST(ModellerCurves, CubicCurveTrimmedBetweenItsEndsBecomesAWireBody)
{
    // The add-in's fixed 3D-sketch curve: properties 3, 4, 4, 0 and a clamped knot vector.
    const CComPtr<IModeler> modeler(new cModeler);
    const double d = 0.01;
    // Curve properties are plain 32-bit integers, unlike the packed doubles of surfaces, so this
    // array is built by hand.
    VARIANT props;
    VariantInit(&props);
    props.vt = VT_ARRAY | VT_I4;
    props.parray = SafeArrayCreateVector(VT_I4, 0, 4);
    const LONG values[4] = {3, 4, 4, 0};
    for (LONG i = 0; i < 4; ++i)
        SafeArrayPutElement(props.parray, &i, const_cast<LONG*>(&values[i]));
    stOwnedVariant ownedProps(props), knots({0, 0, 0, 0, 1, 1, 1, 1}), cps({d, 0, 0, 0, 0, 0, 0, d, 0, 0, 2 * d, d});
    CComPtr<IDispatch> c;
    ASSERT_EQ(modeler->CreateBsplineCurve(ownedProps.v, knots.v, cps.v, &c), S_OK);
    const CComPtr<ICurve> curve = Query<ICurve>(c);
    CComPtr<ICurve> trimmed;
    // With clamped knots the curve starts at its first control point and ends at its last, (0.01,
    // 0, 0) and (0, 0.02, 0.01). The trim is asked for at exactly these points, so it keeps the
    // whole curve.
    ASSERT_EQ(curve->CreateTrimmedCurve2(d, 0, 0, 0, 2 * d, d, &trimmed), S_OK);
    CComPtr<IBody2> wire;
    ASSERT_EQ(trimmed->CreateWireBody(&wire), S_OK);
    long type = -1, edges = 0;
    wire->GetType(&type);
    wire->GetEdgeCount(&edges);
    EXPECT_EQ(type, swWireBody);
    EXPECT_EQ(edges, 1);
    stOwnedVariant ends;
    // The inner function lets the variant go as soon as the edges are taken from it; the returned
    // pointers hold their own references.
    const auto edgeList = [&] {
        stOwnedVariant list;
        wire->GetEdges(&list.v);
        return Elements<IEdge>(list.v);
    }();
    edgeList[0]->GetEndPoints(&ends.v);
    const std::vector<double> e = ends.Doubles();
    // Six numbers, the start point and then the end point: e[0] is the start's x and e[4] the
    // end's y.
    EXPECT_NEAR(e[0], d, 1e-12);
    EXPECT_NEAR(e[4], 2 * d, 1e-12);

    // A line has no wire body until it is trimmed.
    stOwnedVariant root({0, 0, 0}), dir({1, 0, 0});
    CComPtr<IDispatch> line;
    modeler->CreateLine(root.v, dir.v, &line);
    CComPtr<IBody2> none;
    EXPECT_TRUE(FAILED(Query<ICurve>(line)->CreateWireBody(&none)));
}

TEST(ModellerCurves, ArcRunsCounterClockwiseFromStartToEnd)
{
    const CComPtr<IModeler> modeler(new cModeler);
    stOwnedVariant centre({0, 0, 0}), axis({0, 0, 1}), start({1, 0, 0}), end({0, 1, 0});
    for (const bool reversed : {false, true})
    {
        // The end points stay the same and only the axis turns over. Counter-clockwise about +Z
        // the arc from (1, 0, 0) to (0, 1, 0) is a quarter turn; about -Z it goes the other way
        // round, three quarters.
        stOwnedVariant a(reversed ? std::vector<double>{0, 0, -1} : std::vector<double>{0, 0, 1});
        CComPtr<IDispatch> arc;
        ASSERT_EQ(modeler->CreateArc(centre.v, a.v, 1.0, start.v, end.v, &arc), S_OK);
        double length = 0;
        Query<ICurve>(arc)->GetLength(&length);
        EXPECT_NEAR(length, reversed ? 1.5 * std::numbers::pi : 0.5 * std::numbers::pi, 1e-9);
    }
}

// The tessellation of a quarter circle between its end points: both ends, every chord within the
// tolerance of the circle; the size and the points agree; an unbounded line has none.
TEST(ModellerCurves, TessellationBetweenTwoPointsKeepsItsChordsWithinTheTolerance)
{
    const CComPtr<IModeler> modeler(new cModeler);
    stOwnedVariant centre({0, 0, 0}), axis({0, 0, 1}), start({0.1, 0, 0}), end({0, 0.1, 0});
    CComPtr<IDispatch> arc;
    ASSERT_EQ(modeler->CreateArc(centre.v, axis.v, 0.1, start.v, end.v, &arc), S_OK);
    const CComPtr<ICurve> curve = Query<ICurve>(arc);
    const double from[3] = {0.1, 0, 0}, to[3] = {0, 0.1, 0};
    constexpr double chord = 1e-6;
    long size = 0;
    // The size counts doubles, not points, so it must divide by 3. For radius 0.1 and a sag of
    // 1e-6 a chord may span about 0.0089 radians, which takes some 176 chords for the quarter
    // circle; more than 30 is a loose lower bound.
    ASSERT_EQ(curve->IGetTessPtsSize(chord, 1e-6, from, to, &size), S_OK);
    ASSERT_GT(size, 30);
    ASSERT_EQ(size % 3, 0);
    std::vector<double> points(static_cast<std::size_t>(size));
    // Takes the same tolerances and end points as the size call, since the buffer has room for
    // exactly that many numbers.
    ASSERT_EQ(curve->IGetTessPts(chord, 1e-6, from, to, points.data()), S_OK);
    EXPECT_NEAR(points[0], 0.1, 1e-12);
    // Second from the end is the y of the last point, which must be the arc's end (0, 0.1, 0).
    EXPECT_NEAR(points[static_cast<std::size_t>(size) - 2], 0.1, 1e-12);
    // Steps from point to point; i + 5 is the last number read for a pair, so the loop stops
    // before the final point, which begins no chord.
    for (std::size_t i = 0; i + 5 < points.size(); i += 3)
    {
        // A chord is farthest from its circle in the middle, so checking the midpoint covers the
        // whole chord.
        const double mx = 0.5 * (points[i] + points[i + 3]), my = 0.5 * (points[i + 1] + points[i + 4]);
        EXPECT_LE(0.1 - std::hypot(mx, my), chord * 1.01);
    }

    stOwnedVariant root({0, 0, 0}), dir({1, 0, 0});
    CComPtr<IDispatch> line;
    modeler->CreateLine(root.v, dir.v, &line);
    EXPECT_TRUE(FAILED(Query<ICurve>(line)->IGetTessPtsSize(chord, 1e-6, from, to, &size)));
    // The size still held the arc's count, so zero here means that the failing call wrote it.
    EXPECT_EQ(size, 0);
}

namespace
{
// A temporary display lasts as long as the body: releasing the last reference takes it away.
TEST(ModellerBodies, TemporaryDisplayEndsWithTheBodyAndHidingIsKept)
{
    // The count is shared by all bodies in the process, so the test compares against its value at
    // the start and not against zero.
    const long before = cBody::DisplayedTemporaryBodies();
    {
        CComPtr<cBody> body = MakeHostObject<cBody>();
        CComPtr<cBody> document = MakeHostObject<cBody>();
        long done = -1;
        // Without a document to show it in, the body is refused: done is written as 0 over the -1,
        // and the colour stays -1, as for a body not displayed.
        EXPECT_EQ(body->Display3(nullptr, 0x123456, 0, &done), E_INVALIDARG);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(body->DisplayColour(), -1);
        ASSERT_EQ(body->Display3(document, 0x123456, 0, &done), S_OK);
        EXPECT_EQ(done, 1);
        ASSERT_EQ(body->Display3(document, 0x00FF00, 0, &done), S_OK);
        EXPECT_EQ(body->DisplayColour(), 0x00FF00) << "shown again in the new colour";
        EXPECT_EQ(cBody::DisplayedTemporaryBodies(), before + 1) << "one display per body";
        EXPECT_FALSE(body->IsHidden());
        // Hiding changes only the hidden state, which can be set and taken back while the body
        // stays displayed.
        body->HideBody(VARIANT_TRUE);
        EXPECT_TRUE(body->IsHidden());
        body->HideBody(VARIANT_FALSE);
        EXPECT_FALSE(body->IsHidden());
    }
    // Both pointers have left their block by now, so the body's last reference is gone without any
    // call to end the display.
    EXPECT_EQ(cBody::DisplayedTemporaryBodies(), before);
}
} // namespace
