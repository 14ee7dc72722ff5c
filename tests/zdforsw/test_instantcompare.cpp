// The instant compare: a part's shown scan meshes coloured by their deviation from its visible
// bodies while the compare is on, again after each rebuild, and their own colours back when it
// ends.

#include "tests/zdforsw/addintest.h"
#include "tests/zdforsw/evaluatedtriangle.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <set>

#include "appkernel/core/system/processorcount.h"
#include "fitting/evaluation/cpointevaluator.h"
#include "pagegeometry/deviation/deviationrange.h"
#include "pagegeometry/deviation/fitteddeviation.h"
#include "platform/host/application/cuserpreferences.h"
#include "platform/host/events/hostevents.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/imodeler.h"
#include "primitives/colour/brightenchannel.h"
#include "primitives/shapes/zdsphere.h"
#include "scene/cmeshobject.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/swdocument/instantcompare.h"
#include "zdforsw/swdocument/primitivesurfaces.h"

namespace
{

constexpr double kRadius = 0.05;
constexpr double kTolerance = 0.002;
constexpr std::array<std::uint8_t, 4> kOwnColour = {10, 20, 30, 200};

using tRGB = std::array<std::uint8_t, 3>;

// A sphere of scan vertices of the radius about the origin (6 rings of 12, no poles), in the
// scan's own colour.
cMeshObject* MakeScanSphere(double radius)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    constexpr unsigned rings = 6, segments = 12;
    for (unsigned r = 0; r < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            const double t = std::numbers::pi * (r + 1) / (rings + 1), p = 2 * std::numbers::pi * s / segments;
            tVertex<float>* v =
                mesh.AddVertex(float(radius * std::sin(t) * std::cos(p)), float(radius * std::sin(t) * std::sin(p)),
                               float(radius * std::cos(t)), false, 1e-9f);
            v->red = kOwnColour[0];
            v->green = kOwnColour[1];
            v->blue = kOwnColour[2];
            v->alpha = kOwnColour[3];
        }
    for (unsigned r = 0; r + 1 < rings; ++r)
        for (unsigned s = 0; s < segments; ++s)
        {
            const unsigned a = r * segments + s, b = r * segments + (s + 1) % segments;
            mesh.AddTriangle(a, a + segments, b);
            mesh.AddTriangle(b, a + segments, b + segments);
        }
    mesh.FinishMesh(true);
    return object;
}

std::vector<std::array<std::uint8_t, 4>> Colours(cMeshObject* object)
{
    std::vector<std::array<std::uint8_t, 4>> colours;
    const cMesh& mesh = *object->GetMesh();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        colours.push_back({v.red, v.green, v.blue, v.alpha});
    }
    return colours;
}

// The scale's colour of the deviation at the compare's tolerance, brightened as Compare does.
tRGB Expected(float deviation)
{
    std::uint8_t r = 0, g = 0, b = 0;
    theApp.m_ColourScheme.GetDeviationColour(deviation, kTolerance, 5 * kTolerance, r, g, b);
    const auto brighten = [](std::uint8_t c) { return BrightenChannel(c, stCompareChunk::Brightness); };
    return {brighten(r), brighten(g), brighten(b)};
}

void ExpectEveryVertex(cMeshObject* object, const tRGB& rgb, const char* what)
{
    for (const auto& c : Colours(object))
    {
        EXPECT_EQ((tRGB{c[0], c[1], c[2]}), rgb) << what;
        EXPECT_EQ(c[3], kOwnColour[3]) << what;
    }
}

int SquaredDistance(const std::array<std::uint8_t, 4>& c, const tRGB& rgb)
{
    int sum = 0;
    for (int i = 0; i < 3; ++i)
        sum += (int(c[i]) - int(rgb[i])) * (int(c[i]) - int(rgb[i]));
    return sum;
}

// Every vertex's colour is nearer to `nearer` than to `farther` (the colours of two deviations).
void ExpectEveryVertexNearer(cMeshObject* object, const tRGB& nearer, const tRGB& farther, const char* what)
{
    for (const auto& c : Colours(object))
        EXPECT_LT(SquaredDistance(c, nearer), SquaredDistance(c, farther)) << what;
}

class InstantCompareTest : public cGeometryPartTest
{
protected:
    void AddCadSphere()
    {
        CComPtr<IDispatch> modeler;
        m_App->GetModeler(&modeler);
        CComQIPtr<IModeler> modelerInterface(modeler);
        ZD_Sphere sphere;
        sphere.Set(tVector3d(0, 0, 0), kRadius);
        std::vector<CComPtr<IBody2>> bodies;
        ASSERT_TRUE(CreateHostSphereSurface(&sphere, modelerInterface, bodies));
        cPartGeometry::Of(*m_Part)->AddBody(bodies.front());
    }
    cMeshObject* AddScan(double radius, bool shown = true)
    {
        cMeshObject* scan = MakeScanSphere(radius);
        EXPECT_TRUE(m_Document->GetScene().AddObject(scan));
        scan->SetVisible(shown);
        return scan;
    }
};

TEST_F(InstantCompareTest, ScanVerticesTakeTheirDeviationColourAndGetTheirOwnBackWhenTheCompareEnds)
{
    AddCadSphere();
    cMeshObject* onSurface = AddScan(kRadius);
    cMeshObject* outside = AddScan(kRadius + 2 * kTolerance);
    cMeshObject* inside = AddScan(kRadius - 2 * kTolerance);
    cMeshObject* far = AddScan(kRadius + 5.5 * kTolerance);
    cMeshObject* hiddenScan = AddScan(kRadius, false);
    // Hidden triangles of a shown scan do not keep its vertices from being coloured.
    SetTriangleEnabled(onSurface->GetMesh()->GetTriangle(0), false);
    const auto own = Colours(onSurface);

    EXPECT_FALSE(m_Document->InstantCompare());
    EXPECT_EQ(Colours(onSurface), own);

    m_Document->SetInstantCompare(true);
    m_Document->SetInstantCompareTolerance(kTolerance);
    ASSERT_TRUE(m_Document->InstantCompare());
    ExpectEveryVertex(onSurface, Expected(0.0f), "on the surface");
    // The body's triangles are read with their corners swapped, so their faces point into the
    // sphere: a point outside lies behind them, its deviation positive. The facets lie inside the
    // true sphere, so the deviations are near 2 tolerances, not exactly that.
    ExpectEveryVertexNearer(outside, Expected(float(2 * kTolerance)), Expected(float(-2 * kTolerance)), "outside");
    ExpectEveryVertexNearer(inside, Expected(float(-2 * kTolerance)), Expected(float(2 * kTolerance)), "inside");
    ExpectEveryVertex(far, {70, 70, 70}, "beyond five tolerances");
    EXPECT_EQ(Colours(hiddenScan), own);
    EXPECT_NE(Expected(float(-2 * kTolerance)), Expected(float(2 * kTolerance)));

    const auto first = Colours(outside);
    ASSERT_TRUE(m_Document->InstantCompare());
    EXPECT_EQ(Colours(outside), first);

    // A rebuild runs it again: colours painted over meanwhile come back.
    outside->GetMesh()->GetVertex(0)->red = 1;
    m_Part->Fire(DocEvent::RegenPostNotify2, {EventObject(nullptr)});
    EXPECT_EQ(Colours(outside), first);

    m_Document->SetInstantCompare(false);
    for (cMeshObject* scan : {onSurface, outside, inside, far, hiddenScan})
        EXPECT_EQ(Colours(scan), own);
    // Off, a rebuild changes nothing.
    m_Part->Fire(DocEvent::RegenPostNotify2, {EventObject(nullptr)});
    EXPECT_EQ(Colours(outside), own);
}

TEST_F(InstantCompareTest, APartWithoutBodiesKeepsItsColoursAndAnAssemblyIsNotCompared)
{
    cMeshObject* scan = AddScan(kRadius);
    const auto own = Colours(scan);
    m_Document->SetInstantCompare(true);
    EXPECT_TRUE(m_Document->InstantCompare());
    EXPECT_EQ(Colours(scan), own);

    std::string error;
    cModelDoc* assembly = m_App->NewDocument(kAssemblyTemplate, error);
    ASSERT_NE(assembly, nullptr) << error;
    CSwDocument* controller = m_Addin->FindDocument(static_cast<IModelDoc2*>(assembly));
    ASSERT_NE(controller, nullptr);
    controller->SetInstantCompare(true);
    EXPECT_FALSE(controller->InstantCompare());
}

TEST(InstantCompareColourTest, TheGreyAndEveryChannelValueAreBrightenedAsComparePageBrightensThem)
{
    cInspectionColouring scale;
    std::uint8_t r = 0, g = 0, b = 0;
    InstantCompareColour(false, 0.0f, 0.001, scale, r, g, b);
    EXPECT_EQ((tRGB{r, g, b}), (tRGB{70, 70, 70}));
    // The within-tolerance colour stepped through every channel value, each brightened as the
    // Compare page's float brightening does (45 gives 63 there, not 62).
    std::vector<bool> seen(256, false);
    for (int c = 0; c < 256; ++c)
    {
        const float level = c / 255.0f;
        scale.SetColour(3, ColorRGBA(level, level, 1.0f - level, 1.0f));
        std::uint8_t sr = 0, sg = 0, sb = 0;
        scale.GetDeviationColour(0.0f, 0.001, 0.005, sr, sg, sb);
        seen[sr] = true;
        InstantCompareColour(true, 0.0f, 0.001, scale, r, g, b);
        EXPECT_EQ((tRGB{r, g, b}), (tRGB{BrightenChannel(sr, stCompareChunk::Brightness),
                                         BrightenChannel(sg, stCompareChunk::Brightness),
                                         BrightenChannel(sb, stCompareChunk::Brightness)}))
            << "channel " << int(sr);
        if (sr == 45)
        {
            EXPECT_EQ(r, 63);
        }
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 256);
}

} // namespace

// Compare's map, Edit Model's deviation (its fitted job at 1.4) and the instant compare colour the
// same scan points against the same triangle in one colour, the misses in one grey included.
TEST(DeviationColouringTest, CompareEditModelAndInstantCompareGiveOneColourForOneDeviation)
{
    cMeshObject reference(ProcessorCount);
    cPointEvaluator* evaluator = EvaluateOneTriangle(reference);
    ASSERT_NE(evaluator, nullptr);

    constexpr double tolerance = 0.001, range = kDeviationRangeFactor * tolerance;
    std::vector<tVector3f> points;
    std::vector<tVertex<float>> vertices;
    for (double steps : {-7.0, -5.0, -4.99, -3.0, -1.2, -1.0, -0.4, 0.0, 0.3, 0.999, 1.0, 1.5, 2.5, 4.0, 4.99, 6.0})
    {
        const tVector3f p(0.01f * float(points.size() % 5), -0.2f, static_cast<float>(steps * tolerance));
        points.push_back(p);
        tVertex<float> v;
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        vertices.push_back(v);
    }
    cCompareDeviations deviations;
    std::vector<stCompareChunk> chunks;
    deviations.Search(1, points, *evaluator, range, chunks, 2);
    std::vector<stCompareColour> compare;
    deviations.Colour(tolerance, range, theApp.m_ColourScheme, compare);

    std::vector<tVertex<float>> editModel = vertices;
    const cMeshDeviationReference scan(evaluator->GetTree());
    const cReversedDeviationReference flipped(scan);
    stFittedDeviationJob job;
    job.reference = &flipped;
    job.colouring = &theApp.m_ColourScheme;
    job.brightness = 1.4f;
    job.tolerance = tolerance;
    job.range = range;
    job.chunks.resize(1);
    for (tVertex<float>& v : editModel)
        job.chunks[0].vertices.push_back(&v);
    ColourDeviationChunk(job, 0);

    std::vector<tVertex<float>> instant = vertices;
    ColourPointsByInstantCompare(*evaluator, theApp.m_ColourScheme, tolerance, instant, 2);

    std::set<tRGB> distinct;
    for (std::size_t i = 0; i < points.size(); ++i)
    {
        const tRGB expected{compare[i].red, compare[i].green, compare[i].blue};
        EXPECT_EQ((tRGB{editModel[i].red, editModel[i].green, editModel[i].blue}), expected) << "point " << i;
        EXPECT_EQ((tRGB{instant[i].red, instant[i].green, instant[i].blue}), expected) << "point " << i;
        distinct.insert(expected);
    }
    EXPECT_TRUE(distinct.count(tRGB{70, 70, 70})) << "the misses beyond the range are grey";
    EXPECT_GE(distinct.size(), 8u) << "the table spans the scale";
}
