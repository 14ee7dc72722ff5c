// Patch records and primitives into the host's modeller: the exact arrays a record becomes, the
// bodies the host makes of them, freeform transfers with their mirror images, and the preview
// mesh sampled through the host.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "appkernel/core/interfaces/iprocprogress.h"
#include "appkernel/core/mesh/cmesh.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/interfaces/isurface.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "primitives/shapes/zdcone.h"
#include "primitives/shapes/zdcylinder.h"
#include "primitives/shapes/zdplane.h"
#include "primitives/shapes/zdsphere.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "subd/stream/zdnurbsfile.h"
#include "subd/surfacefit/zdpatch.h"
#include "tests/platform_host/hostarrays.h"
#include "tests/subd/zdnurbsbytes.h"
#include "zdforsw/swdocument/hostbsplinesurfaces.h"
#include "zdforsw/swdocument/primitivesurfaces.h"

namespace
{

constexpr double kPi = std::numbers::pi;

// nU x nV points over [0, 1] x [0, 2] (z a bump), clamped uniform knots of the given orders.
cImageMem GridPatch(unsigned nU, unsigned nV, unsigned uOrder, unsigned vOrder, double x0 = 0.0)
{
    // Both counts must be at least 2, because the coordinates divide by nU - 1 and nV - 1. In z
    // the product u * v wraps nothing at these sizes and makes the bump differ along both
    // directions.
    cImageMem patch;
    EXPECT_TRUE(patch.GetGrid().Allocate(nU, nV, 0));
    for (unsigned v = 0; v < nV; ++v)
        for (unsigned u = 0; u < nU; ++u)
        {
            double* p = patch.GetGrid().GetPixel(u, v);
            p[0] = x0 + double(u) / (nU - 1);
            p[1] = 2.0 * v / (nV - 1);
            p[2] = 0.1 * std::sin(1.0 + u * v);
        }
    // A clamped vector is order zeros, n - order inner knots and order ones, n + order in all. For
    // n = 5 and order 3 the loop adds 1/3 and 2/3, giving 0 0 0 1/3 2/3 1 1 1. n must not be
    // smaller than order.
    const auto knots = [](unsigned n, unsigned order) {
        std::vector<double> k(order, 0.0);
        for (unsigned i = 1; i + order <= n; ++i)
            k.push_back(double(i) / (n - order + 1));
        k.insert(k.end(), order, 1.0);
        return k;
    };
    // The record is given knots but no order, so an order can only be told from it as knots minus
    // points, here 8 - 4 = 4 for a bicubic patch.
    patch.m_knotsU = knots(nU, uOrder);
    patch.m_knotsV = knots(nV, vOrder);
    return patch;
}

// Unpacks integers that travel two to a double. A failed read is recorded as a test failure but
// does not stop the test, so callers still get a vector back.
std::vector<std::int32_t> Integers(const VARIANT& packed)
{
    std::vector<std::int32_t> out;
    EXPECT_TRUE(ReadPackedIntegers(packed, out));
    return out;
}

std::vector<double> Doubles(const VARIANT& value)
{
    std::vector<double> out;
    EXPECT_TRUE(ReadDoubleArray(value, out));
    return out;
}

// The point of a body's first face's surface at (u, v).
tVector3d SurfacePoint(IBody2* body, double u, double v)
{
    CComPtr<IFace2> face;
    body->GetFirstFace(&face);
    CComPtr<IDispatch> surfaceObject;
    face->GetSurface(&surfaceObject);
    CComQIPtr<ISurface> surface(surfaceObject);
    // No derivatives are asked for (the two zeros), and only the first three values, the point,
    // are used.
    double out[6] = {};
    surface->IEvaluate(u, v, 0, 0, out);
    return {out[0], out[1], out[2]};
}

// GoogleTest builds a new fixture for each test, so m_Bodies starts empty. The size checks below
// count on that, since the create functions append to the list.
class HostSurfaceTest : public ::testing::Test
{
protected:
    CComPtr<cModeler> m_Modeler = MakeHostObject<cModeler>();
    std::vector<CComPtr<IBody2>> m_Bodies;
};

TEST(HostBSplineArrays, ABicubicPatchGivesTheHostsPropertiesAndTheFullKnotRange)
{
    stHostBSplineArrays arrays;
    ASSERT_TRUE(BuildHostBSplineArrays(GridPatch(4, 4, 4, 4), tMatrix34d(), arrays));
    // With orders and counts all 4, the first four entries cannot show which is which; the 5 x 3
    // patch in the next test tells the two counts apart.
    EXPECT_EQ(Integers(arrays.properties), (std::vector<std::int32_t>{4, 4, 4, 4, 0, 0, 3, 0}));
    EXPECT_EQ(Doubles(arrays.uKnots), (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(arrays.range, (std::array<double, 4>{0, 1, 0, 1}));
    // The first integer of a pair sits in the element's low four bytes.
    std::vector<double> raw = Doubles(arrays.properties);
    std::uint8_t bytes[8];
    // The packed double has no meaning as a number, so its bytes are copied out and compared
    // instead of its value.
    std::memcpy(bytes, &raw[0], 8);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 8), (std::vector<std::uint8_t>{4, 0, 0, 0, 4, 0, 0, 0}));
}

TEST(HostBSplineArrays, ControlPointsGoRowByRowAndThroughThePlacement)
{
    // Unequal counts and orders make a swap of U and V visible: entry 2 must be the 3 points along
    // V and entry 3 the 5 along U.
    const cImageMem patch = GridPatch(5, 3, 4, 3);
    tMatrix34d placement;
    placement.SetTranslation(tVector3d(10, 20, 30));
    stHostBSplineArrays arrays;
    ASSERT_TRUE(BuildHostBSplineArrays(patch, placement, arrays));
    EXPECT_EQ(Integers(arrays.properties)[2], 3);
    EXPECT_EQ(Integers(arrays.properties)[3], 5);
    const std::vector<double> points = Doubles(arrays.controlPoints);
    // 15 points of three coordinates make 45 doubles. This has to be an ASSERT, as the loop below
    // indexes up to the last of them.
    ASSERT_EQ(points.size(), 5u * 3u * 3u);
    for (unsigned v = 0; v < 3; ++v)
        for (unsigned u = 0; u < 5; ++u)
        {
            const double* p = patch.GetGrid().GetPixel(u, v);
            // U runs fastest. The point u = 2, v = 1 starts at 3 * (1 * 5 + 2) = 21.
            const std::size_t at = 3 * (v * 5 + u);
            EXPECT_EQ(points[at], p[0] + 10);
            EXPECT_EQ(points[at + 1], p[1] + 20);
            EXPECT_EQ(points[at + 2], p[2] + 30);
        }
}

TEST(HostBSplineArrays, ARecordWithoutPointsOrWithTooFewKnotsGivesNoArrays)
{
    stHostBSplineArrays arrays;
    EXPECT_FALSE(BuildHostBSplineArrays(cImageMem(), tMatrix34d(), arrays));
    cImageMem patch = GridPatch(4, 4, 4, 4);
    // Four points along V at order 4 need eight knots. With four left, knots minus points is 0 and
    // no order remains.
    patch.m_knotsV.resize(4);
    EXPECT_FALSE(BuildHostBSplineArrays(patch, tMatrix34d(), arrays));
}

TEST_F(HostSurfaceTest, APatchBecomesASheetOrAFaceOfABodyThatFollowsItsControlNet)
{
    const cImageMem patch = GridPatch(4, 4, 4, 4);
    const CComPtr<IBody2> sheet = CreateSheetBodyFromPatch(m_Modeler, patch, tMatrix34d());
    ASSERT_TRUE(sheet);
    // Starts at a value that is no body type, so a call that wrote nothing would fail the check.
    long type = -1;
    sheet->GetType(&type);
    EXPECT_EQ(type, swSheetBody);
    // A clamped patch passes through its corner points.
    const double* last = patch.GetGrid().GetPixel(3, 3);
    // The corner (3, 3) of the grid is the point (1, 2, 0.1 sin 10), which the surface must reach
    // at u = v = 1.
    EXPECT_NEAR((SurfacePoint(sheet, 1, 1) - tVector3d(last[0], last[1], last[2])).Length(), 0.0, 1e-12);

    // Surfaces are first added to an empty body and only then turned into faces by
    // CreateBoundaryRep. AddPatchSurfaceToBody returns 1 for a surface taken and 0 for one
    // refused.
    CComPtr<cBody> body = MakeHostObject<cBody>();
    EXPECT_EQ(AddPatchSurfaceToBody(body, patch, tMatrix34d()), 1);
    cImageMem broken = patch;
    // Eight zeros keep the knot count right, so the record still passes a check of counts and it
    // is the missing span that is refused.
    broken.m_knotsU.assign(8, 0.0); // a knot vector without span: the host refuses the surface
    EXPECT_EQ(AddPatchSurfaceToBody(body, broken, tMatrix34d()), 0);
    VARIANT_BOOL done = VARIANT_FALSE;
    body->CreateBoundaryRep(&done);
    EXPECT_TRUE(done);
    long faces = 0;
    body->GetFaceCount(&faces);
    // The refused surface neither spoils the body nor leaves a face in it.
    EXPECT_EQ(faces, 1);
}

TEST_F(HostSurfaceTest, ThePreviewMeshSamplesTheHostSurfaceOverItsRange)
{
    ZD_Patch patch;
    patch.surface = GridPatch(4, 4, 4, 4);
    cMesh mesh;
    // The last argument is the number of samples per side: n gives n * n vertices and 2 * (n - 1)
    // * (n - 1) triangles, so 2 gives 4 and 2.
    ASSERT_TRUE(BuildPatchPreviewMesh(patch, m_Modeler, mesh, 2));
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    EXPECT_EQ(mesh.GetTriangleCount(), 2u);
    const cPointImage& grid = patch.surface.GetGrid();
    // Vertex i * n + j: row i along V, column j along U; corners of a clamped patch.
    const unsigned corners[4][2] = {{0, 0}, {3, 0}, {0, 3}, {3, 3}};
    for (unsigned k = 0; k < 4; ++k)
    {
        const double* p = grid.GetPixel(corners[k][0], corners[k][1]);
        const tVertex<float>& v = *mesh.GetVertex(k);
        // The mesh stores floats, hence a wider tolerance than the 1e-12 used on the host's
        // doubles.
        EXPECT_NEAR(v.x, p[0], 1e-6);
        EXPECT_NEAR(v.y, p[1], 1e-6);
        EXPECT_NEAR(v.z, p[2], 1e-6);
    }
    // The same mesh is filled again. 25 vertices and 2 * 4 * 4 = 32 triangles show that the
    // earlier content is replaced, not added to.
    ASSERT_TRUE(BuildPatchPreviewMesh(patch, m_Modeler, mesh, 5));
    EXPECT_EQ(mesh.GetVertexCount(), 25u);
    EXPECT_EQ(mesh.GetTriangleCount(), 32u);
    // Too few samples, or a record the host refuses, leave the mesh as it was.
    EXPECT_FALSE(BuildPatchPreviewMesh(patch, m_Modeler, mesh, 1));
    patch.surface.m_knotsU.assign(8, 0.0);
    EXPECT_FALSE(BuildPatchPreviewMesh(patch, m_Modeler, mesh, 3));
    // Both failures happen without clearing the mesh, so the 25 vertices of the last good call
    // remain.
    EXPECT_EQ(mesh.GetVertexCount(), 25u);
}

// Counts the messages and positions a transfer reports.
class cCountingProgress final : public cProcProgressNull
{
public:
    // Ignores the format and reads the first variable argument as a wide string. That holds only
    // while the caller passes a const wchar_t* there; a message with another first argument would
    // be undefined behaviour. The text is copied at once, so the caller's buffer may go away.
    void SetMessage(unsigned, const wchar_t* format, ...) override
    {
        va_list args;
        va_start(args, format);
        messages.push_back(va_arg(args, const wchar_t*));
        va_end(args);
    }
    void SetPosition(double position) override { positions.push_back(position); }
    // Keeps the upper bound only; -1 in range means that no range was ever set.
    void SetRange(double, double maximum) override { range = maximum; }
    std::vector<std::wstring> messages;
    std::vector<double> positions;
    double range = -1;
};

TEST_F(HostSurfaceTest, ASymmetricFreeformGivesEachPatchAndItsMirrorImage)
{
    ZD_SubDSurface surface;
    // Two 2 x 2 blocks of quads side by side; the patches are laid out by the surface itself.
    for (int block = 0; block < 2; ++block)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
            {
                // Block 0 covers x from 0 to 0.02 and block 1 from 0.03 to 0.05, so a gap of 0.01
                // keeps the two apart.
                const float x = 0.01f * (i + 3 * block), y = 0.01f * j;
                surface.AddQuad(tVertex<float>(x + 0.01f, y, 0.0f), tVertex<float>(x + 0.01f, y + 0.01f, 0.0f),
                                tVertex<float>(x, y + 0.01f, 0.0f), tVertex<float>(x, y, 0.0f), 1e-6f);
            }
    // The surface is updated before its patches are built, and the count is read after that. The
    // number is left to the surface, so all later checks are relative to it.
    surface.Update(2, true, true, true);
    surface.BuildPatches();
    const std::uint32_t patches = surface.GetPatches().GetCount();
    // Stops here on zero patches, because the calls to back() below need at least one message and
    // position.
    ASSERT_GT(patches, 0u);

    cCountingProgress progress;
    EXPECT_TRUE(TransferPatchesToHostSurfaces(surface, m_Modeler, m_Bodies, &progress));
    EXPECT_EQ(m_Bodies.size(), patches);
    EXPECT_EQ(progress.range, patches);
    ASSERT_EQ(progress.messages.size(), patches);
    // Messages count from 1, so the last one names the patch count twice.
    EXPECT_EQ(progress.messages.back(),
              L"Transferring patch " + std::to_wstring(patches) + L" of " + std::to_wstring(patches));
    // The last reported position is one past the patch count: for 4 patches the range is 4 and the
    // final position 5.
    EXPECT_EQ(progress.positions.back(), patches + 1);

    // Mirrored through x = -0.005: every patch twice, the images on the other side.
    cPlane mirror;
    // The point on the plane comes first here and the normal second, while ZD_Plane::Set in the
    // plane test takes the normal first.
    mirror.Set(tVector3d(-0.005, 0, 0), tVector3d(1, 0, 0), tVector3d(0, 1, 0), 1, 1);
    surface.SetSymmetryPlane(mirror);
    std::vector<CComPtr<IBody2>> both;
    // A null progress is accepted; the transfer then runs without reports.
    EXPECT_TRUE(TransferPatchesToHostSurfaces(surface, m_Modeler, both, nullptr));
    ASSERT_EQ(both.size(), 2u * patches);
    // Each original is directly followed by its image, so pairs start at even indices.
    for (std::size_t i = 0; i < both.size(); i += 2)
    {
        // Sampled in the middle, where the parameter stays 0.5 even if an image ran backwards
        // along U or V.
        const tVector3d original = SurfacePoint(both[i], 0.5, 0.5), image = SurfacePoint(both[i + 1], 0.5, 0.5);
        EXPECT_GT(original.x, -0.005);
        // Reflection through x = -0.005 gives 2 * (-0.005) - x: a point at 0.01 lands at -0.02.
        EXPECT_NEAR(image.x, -0.01 - original.x, 1e-6);
        EXPECT_NEAR(image.y, original.y, 1e-6);
    }
    ZD_SubDSurface empty;
    // A surface without patches counts as a failure, not as an empty success.
    EXPECT_FALSE(TransferPatchesToHostSurfaces(empty, m_Modeler, m_Bodies, &progress));
    EXPECT_FALSE(TransferAutoSurfacePatches(empty, nullptr, &progress));
}

TEST_F(HostSurfaceTest, APlaneBecomesABilinearSheetOverTwiceItsExtents)
{
    ZD_Plane plane;
    // The extents 10 and 5 are measured from the centre, so the sheet is 20 by 10. U follows the
    // given axis (1, 0, 0), and V is normal x axis = (0, 1, 0).
    plane.Set(tVector3d(0, 0, 1), tVector3d(0, 0, 0), tVector3d(1, 0, 0), 10, 5);
    ASSERT_TRUE(CreateHostPlaneSurface(&plane, m_Modeler, m_Bodies));
    ASSERT_EQ(m_Bodies.size(), 1u);
    const struct
    {
        double u, v;
        tVector3d corner;
    } corners[] = {{0, 0, {-10, -5, 0}}, {1, 0, {10, -5, 0}}, {0, 1, {-10, 5, 0}}, {1, 1, {10, 5, 0}}};
    for (const auto& c : corners)
        EXPECT_NEAR((SurfacePoint(m_Bodies[0], c.u, c.v) - c.corner).Length(), 0.0, 1e-12);
    EXPECT_FALSE(CreateHostPlaneSurface(nullptr, m_Modeler, m_Bodies));
    EXPECT_EQ(m_Bodies.size(), 1u);
}

TEST_F(HostSurfaceTest, CylinderConeAndSphereBecomeTheModellersBodiesOfTheirDimensions)
{
    ZD_Cylinder cylinder;
    // The cylinder starts at z = 0.01 and is 0.03 long, so the box must end at 0.04. The box holds
    // the three minima first, then the three maxima.
    cylinder.Set(tVector3d(0, 0, 0.01), tVector3d(0, 0, 1), 0.012, 0.03);
    ASSERT_TRUE(CreateHostCylinderSurface(&cylinder, m_Modeler, m_Bodies));
    VARIANT box;
    m_Bodies.back()->GetBodyBox(&box);
    stOwnedVariant owned(box);
    const std::vector<double> cylinderBox = owned.Doubles();
    EXPECT_NEAR(cylinderBox[0], -0.012, 1e-7);
    EXPECT_NEAR(cylinderBox[2], 0.01, 1e-9);
    EXPECT_NEAR(cylinderBox[5], 0.04, 1e-9);

    // A cone from its apex: its near disc has radius 0 and the body ends in a point there.
    ZD_Cone cone;
    // The half angle is followed by the distances from the apex at which the cone starts and ends.
    cone.Set(tVector3d(0, 0, 0), tVector3d(0, 0, 1), kPi / 4, 0.0, 0.02);
    ASSERT_TRUE(CreateHostConeSurface(&cone, m_Modeler, m_Bodies));
    VARIANT closest;
    // The query point lies on the axis 0.01 before the apex, so the fourth value must equal that
    // distance.
    m_Bodies.back()->GetClosestPointOn(0, 0, -0.01, &closest);
    stOwnedVariant nearest(closest);
    EXPECT_NEAR(nearest.Doubles()[3], 0.01, 1e-7);
    VARIANT coneBoxValue;
    m_Bodies.back()->GetBodyBox(&coneBoxValue);
    stOwnedVariant coneBox(coneBoxValue);
    EXPECT_NEAR(coneBox.Doubles()[3], 0.02, 1e-7); // base radius tan(45 degrees) x 0.02

    ZD_Sphere sphere;
    sphere.Set(tVector3d(0.1, 0, 0), 0.005);
    ASSERT_TRUE(CreateHostSphereSurface(&sphere, m_Modeler, m_Bodies));
    double area = 0;
    CComPtr<IFace2> face;
    m_Bodies.back()->GetFirstFace(&face);
    face->GetArea(&area);
    // The first face alone must have the whole sphere's area, about 3.14e-4, so the body is
    // expected to be one closed face.
    EXPECT_NEAR(area, 4 * kPi * 0.005 * 0.005, 1e-8);
    EXPECT_EQ(m_Bodies.size(), 3u);

    // A cylinder of length 0 is the host's to refuse; nothing is appended then.
    ZD_Cylinder flat;
    flat.Set(tVector3d(0, 0, 0), tVector3d(0, 0, 1), 0.01, 0.0);
    EXPECT_FALSE(CreateHostCylinderSurface(&flat, m_Modeler, m_Bodies));
    EXPECT_FALSE(CreateHostConeSurface(nullptr, m_Modeler, m_Bodies));
    EXPECT_FALSE(CreateHostSphereSurface(nullptr, m_Modeler, m_Bodies));
    EXPECT_EQ(m_Bodies.size(), 3u);
}

TEST_F(HostSurfaceTest, ANativeNurbsFileOfTwoSurfacesBecomesTwoFacesInMetres)
{
    cZDNurbsBytes file(2);
    file.Record(4, 4, 4, 4).Record(5, 3, 3, 2);
    std::vector<cImageMem> surfaces;
    // The factor 0.001 turns the file's millimetres into metres while reading.
    ASSERT_EQ(ReadZDNurbsSurfaces(file.Bytes().data(), file.Bytes().size(), 0.001, surfaces), eZDNurbsRead::Read);
    // Both surfaces go into one body, and the boundary is made once after the last is added.
    CComPtr<cBody> body = MakeHostObject<cBody>();
    for (const cImageMem& surface : surfaces)
        EXPECT_TRUE(ImportZDNurbsFile(body, surface, tMatrix34d()));
    VARIANT_BOOL done = VARIANT_FALSE;
    body->CreateBoundaryRep(&done);
    long faces = 0;
    body->GetFaceCount(&faces);
    EXPECT_EQ(faces, 2);
    // The far corner of the first surface: (30, 30, 9) mm in the file.
    CComPtr<IFace2> face;
    // Relies on the first face coming from the first surface added; its clamped knots put the far
    // corner at (1, 1).
    body->GetFirstFace(&face);
    CComPtr<IDispatch> surfaceObject;
    face->GetSurface(&surfaceObject);
    double out[6] = {};
    CComQIPtr<ISurface>(surfaceObject)->IEvaluate(1, 1, 0, 0, out);
    EXPECT_NEAR((tVector3d(out[0], out[1], out[2]) - tVector3d(0.03, 0.03, 0.009)).Length(), 0.0, 1e-12);
}

} // namespace
