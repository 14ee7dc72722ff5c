// Planes the system computes become reference planes of the host part: the standard or picked
// plane they lie on, an offset plane from one they are parallel to, or a plane through three
// points; with the transform into the plane's sketch frame, and on request a planar surface.

#include "tests/zdforsw/geometryoutputtest.h"

#include <BRepGProp.hxx>
#include <GProp_GProps.hxx>

#include <cmath>

#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/sketches/csketch.h"
#include "primitives/shapes/stcplane.h"
#include "zdforsw/swdocument/hostreferenceplanes.h"

namespace
{

struct stPlaneResult
{
    int result = -1;
    std::wstring name = L"untouched";
    bool system = false;
    tMatrix34d local;
};

class HostReferencePlaneTest : public cGeometryOutputTest
{
protected:
    stPlaneResult Place(const tVector3d& normal, const tVector3d& origin, const stHostPlaneRef* reference = nullptr,
                        double extent = 0.01)
    {
        cPlane plane;
        plane.Set(origin, normal, tVector3d(1, 0, 0), extent, extent);
        stPlaneResult out;
        out.result = GetOrCreateHostRefPlane(App(), CComPtr<IModelDoc2>(m_Part),
                                             CComQIPtr<IPartDoc>(static_cast<IModelDoc2*>(m_Part)).p, L"", plane,
                                             L"Plane", out.name, out.system, out.local, reference);
        return out;
    }
    std::size_t PlaneCount() { return FeaturesOfType(*m_Part, L"RefPlane").size(); }
    // The selected plane's feature name ("" when the selection is not exactly one plane).
    std::wstring SelectedPlane()
    {
        const std::vector<stSelectedItem>& items = m_Part->Selection().Items();
        CComQIPtr<IFeature> feature(items.size() == 1 ? items.front().object.p : nullptr);
        return feature ? static_cast<cFeature*>(feature.p)->Name() : L"";
    }
    // The point in the host plane's own frame, where a sketch on it has its coordinates.
    tVector3d InHostFrame(const std::wstring& plane, const tVector3d& p)
    {
        const cRefPlane* host = Geometry().Plane(plane);
        EXPECT_NE(host, nullptr) << WideToUtf8(plane);
        if (!host)
            return {};
        const gp_Ax3& f = host->Frame();
        const gp_XYZ d = gp_XYZ(p.x, p.y, p.z) - f.Location().XYZ();
        return {d.Dot(f.XDirection().XYZ()), d.Dot(f.YDirection().XYZ()), d.Dot(f.Direction().XYZ())};
    }
    void ExpectNear(const tVector3d& a, const tVector3d& b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-12);
        EXPECT_NEAR(a.y, b.y, 1e-12);
        EXPECT_NEAR(a.z, b.z, 1e-12);
    }
    std::size_t LogCount(const std::wstring& entry) { return m_App->Log().Count(entry); }
};

TEST_F(HostReferencePlaneTest, PlanesOnTheStandardPlanesReuseThemAndMapIntoTheirSketchFrames)
{
    struct stCase
    {
        tVector3d normal;
        const wchar_t* plane;
        tVector3d image; // of the model point (1, 2, 3)
    };
    for (const stCase& c : {stCase{{0, 0, 1}, L"Front Plane", {1, 2, 3}}, stCase{{0, 0, -1}, L"Front Plane", {1, 2, 3}},
                            stCase{{0, 1, 0}, L"Top Plane", {1, -3, 2}}, stCase{{0, -1, 0}, L"Top Plane", {1, -3, 2}},
                            stCase{{1, 0, 0}, L"Right Plane", {-3, 2, 1}}})
    {
        const stPlaneResult r = Place(c.normal, {0, 0, 0});
        EXPECT_EQ(r.result, 1);
        EXPECT_TRUE(r.system);
        EXPECT_EQ(r.name, c.plane);
        EXPECT_EQ(SelectedPlane(), c.plane);
        ExpectNear(r.local.TransformPoint(tVector3d(1, 2, 3)), c.image);
        ExpectNear(r.local.TransformPoint(tVector3d(1, 2, 3)), InHostFrame(c.plane, {1, 2, 3}));
    }
    EXPECT_EQ(PlaneCount(), 3u);
    EXPECT_EQ(LogCount(L"IModelDoc2::CreatePlaneFixed2"), 0u);
}

TEST_F(HostReferencePlaneTest, ParallelPlanesApartBecomeOffsetPlanesMeasuredAlongTheAxis)
{
    struct stCase
    {
        tVector3d normal, origin;
        const wchar_t* call;
    };
    for (const stCase& c : {stCase{{0, 1, 0}, {0, 0.02, 0}, L"IFeatureManager::InsertRefPlane(8, 0.02)"},
                            stCase{{0, -1, 0}, {0, 0.02, 0}, L"IFeatureManager::InsertRefPlane(8, 0.02)"},
                            stCase{{0, 1, 0}, {0.01, -0.02, 0.03}, L"IFeatureManager::InsertRefPlane(264, 0.02)"}})
    {
        m_App->Log().Clear();
        const std::size_t before = PlaneCount();
        const stPlaneResult r = Place(c.normal, c.origin);
        EXPECT_EQ(r.result, 1);
        EXPECT_FALSE(r.system);
        EXPECT_EQ(LogCount(c.call), 1u) << WideToUtf8(c.call);
        ASSERT_EQ(PlaneCount(), before + 1);
        EXPECT_EQ(SelectedPlane(), r.name);
        // The new plane lies at the requested height, and the frame is the host plane's own.
        EXPECT_NEAR(InHostFrame(r.name, c.origin).z, 0.0, 1e-12);
        ExpectNear(r.local.TransformPoint(tVector3d(0.3, -0.2, 0.1)), InHostFrame(r.name, {0.3, -0.2, 0.1}));
    }
}

TEST_F(HostReferencePlaneTest, ASmallTiltIsNotParallelAndMakesAThreePointPlane)
{
    const double s = std::sqrt(1e-15);
    const tVector3d origin(0.01, 0.02, 0.03);
    const stPlaneResult r = Place({s, 0, std::sqrt(1 - 1e-15)}, origin);
    EXPECT_EQ(r.result, 1);
    EXPECT_FALSE(r.system);
    EXPECT_EQ(LogCount(L"IModelDoc2::CreatePlaneFixed2"), 1u);
    EXPECT_EQ(r.name, L"Plane");
    EXPECT_EQ(SelectedPlane(), L"Plane");
    EXPECT_EQ(PlaneCount(), 4u);
    ExpectNear(r.local.TransformPoint(origin), {0, 0, 0});
    ExpectNear(r.local.TransformPoint(tVector3d(0.2, 0.1, -0.1)), InHostFrame(r.name, {0.2, 0.1, -0.1}));
    // The name is taken now: the next plane gets the one the host gives it.
    const stPlaneResult second = Place({0.6, 0, 0.8}, origin);
    EXPECT_EQ(second.result, 1);
    EXPECT_NE(second.name, L"Plane");
    EXPECT_NE(Geometry().Plane(second.name), nullptr);
}

TEST_F(HostReferencePlaneTest, APickedPlaneWinsWhenParallelAndTheStandardPlanesAreTriedOtherwise)
{
    gp_Ax3 shelfFrame(gp_Pnt(0, 0, 0.01), gp_Dir(0, 0, 1), gp_Dir(1, 0, 0));
    const std::wstring shelf = Geometry().AddPlane(MakeHostObject<cRefPlane>(shelfFrame), L"Shelf")->Name();
    stHostPlaneRef picked;
    picked.valid = 1;
    picked.name = shelf.c_str();
    picked.normal = tVector3d(0, 0, 1);
    picked.point = tVector3d(0.5, 0.5, 0.01);
    const stPlaneResult onShelf = Place({0, 0, -1}, {0, 0, 0.01}, &picked);
    EXPECT_EQ(onShelf.result, 1);
    EXPECT_TRUE(onShelf.system);
    EXPECT_EQ(onShelf.name, shelf);
    // The sketch frame is the picked plane's own, for it and for an offset plane from it.
    ExpectNear(onShelf.local.TransformPoint(tVector3d(0.3, 0.2, 0.1)), InHostFrame(shelf, {0.3, 0.2, 0.1}));
    // Below the picked plane: an offset against its normal.
    const stPlaneResult below = Place({0, 0, 1}, {0, 0, 0.004}, &picked);
    EXPECT_EQ(LogCount(L"IFeatureManager::InsertRefPlane(264, 0.0060000000000000001)"), 1u);
    EXPECT_NEAR(InHostFrame(below.name, {0, 0, 0.004}).z, 0.0, 1e-12);
    ExpectNear(below.local.TransformPoint(tVector3d(0.3, 0.2, 0.1)), InHostFrame(below.name, {0.3, 0.2, 0.1}));
    picked.normal = tVector3d(1, 0, 0);
    const stPlaneResult front = Place({0, 0, 1}, {0, 0, 0}, &picked);
    EXPECT_TRUE(front.system);
    EXPECT_EQ(front.name, L"Front Plane");
}

TEST_F(HostReferencePlaneTest, NoDocumentNoOffsetPlaneOrNoThreePointPlaneFails)
{
    cPlane plane;
    plane.Set(tVector3d(0, 0, 0), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 1, 1);
    stPlaneResult none;
    EXPECT_EQ(GetOrCreateHostRefPlane(App(), nullptr, CComQIPtr<IPartDoc>(static_cast<IModelDoc2*>(m_Part)).p, L"",
                                      plane, L"Plane", none.name, none.system, none.local, nullptr),
              0);
    EXPECT_EQ(none.name, L"untouched");
    // A picked plane the host does not know leaves nothing selected to offset from.
    stHostPlaneRef unknown;
    unknown.valid = 1;
    unknown.name = L"Gone";
    unknown.normal = tVector3d(0, 0, 1);
    const stPlaneResult offset = Place({0, 0, 1}, {0, 0, 0.05}, &unknown);
    EXPECT_EQ(offset.result, 0);
    // Zero extents give the host three points in one place.
    const stPlaneResult flat = Place({0.6, 0, 0.8}, {0, 0, 0}, nullptr, 0.0);
    EXPECT_EQ(flat.result, 0);
    EXPECT_EQ(PlaneCount(), 3u);
}

class HostReferencePlaneSurfaceTest : public HostReferencePlaneTest
{
protected:
    bool Create(const tVector3d& normal, const tVector3d& origin, bool surface)
    {
        ST_CPlane shape;
        shape.Set(normal, origin, tVector3d(1, 0, 0), 0.02, 0.01);
        return CreateHostReferencePlane(shape, surface, L"Plane", App(), nullptr);
    }
    static double Area(IBody2* body)
    {
        GProp_GProps properties;
        BRepGProp::SurfaceProperties(cBody::FromInterface(body)->Shape(), properties);
        return properties.Mass();
    }
    void ExpectRectangleSurface(cModelDoc& part)
    {
        const std::vector<cFeature*> sketches = FeaturesOfType(part, L"ProfileFeature");
        ASSERT_EQ(sketches.size(), 1u);
        const cSketch* sketch = cSketch::FromInterface(sketches.front()->Specific());
        ASSERT_NE(sketch, nullptr);
        EXPECT_EQ(sketch->Segments().size(), 4u);
        EXPECT_EQ(sketch->RelationCount(), 4u);
        ASSERT_EQ(Geometry(&part).AllBodies().size(), 1u);
        // The shape keeps its extents in float precision.
        EXPECT_NEAR(Area(Geometry(&part).AllBodies().front()), 0.04 * 0.02, 1e-9);
        EXPECT_EQ(part.Features().AtReverse(0)->Name(), L"SurfacePlane");
    }
};

TEST_F(HostReferencePlaneSurfaceTest, WithoutASurfaceOnlyThePlaneIsMadeAndLeftSelected)
{
    EXPECT_TRUE(Create({0, 1, 0}, {0, -0.02, 0}, false));
    EXPECT_EQ(PlaneCount(), 4u);
    EXPECT_EQ(m_Part->Features().Count(), 5u);
    EXPECT_EQ(SelectedPlane(), L"Plane");
}

TEST_F(HostReferencePlaneSurfaceTest, ARectangleSurfaceCoversThePlaneAndTheSnappingPreferenceIsRestored)
{
    for (const bool snapping : {true, false})
    {
        m_App->SetUserPreferenceToggle(swSketchInference, snapping ? VARIANT_TRUE : VARIANT_FALSE);
        ASSERT_TRUE(Create({0, 0, 1}, {0.005, 0.004, 0}, true));
        VARIANT_BOOL after = VARIANT_FALSE;
        m_App->GetUserPreferenceToggle(swSketchInference, &after);
        EXPECT_EQ(after != VARIANT_FALSE, snapping);
        EXPECT_TRUE(m_Part->Selection().Items().empty());
        if (snapping)
        {
            ExpectRectangleSurface(*m_Part);
            EXPECT_EQ(PlaneCount(), 3u);
        }
    }
}

TEST_F(HostReferencePlaneSurfaceTest, InsideAnAssemblyThePlaneIsBroughtIntoTheEditedPartAndItsNamesQualified)
{
    AssemblyEditingPart(stMathTransform::Translation(0, 0, 0.05));
    // At z = 0.05 in the assembly the plane lies on the part's front plane.
    ASSERT_TRUE(Create({0, 0, 1}, {0, 0, 0.05}, true));
    EXPECT_EQ(PlaneCount(), 3u);
    ExpectRectangleSurface(*m_Part);
}

} // namespace
