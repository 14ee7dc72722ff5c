// The sketch and freeform scene objects: their look, persistence, selection, boxes and picking.
#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "sceneobjectbuilders.h"
#include "streams/cmemorybinstream.h"
#include "streams/cmemorytxtstream.h"

using namespace sceneobjectstest;

namespace
{

// Selecting a surface through SetSelected puts both of these bits on its cage edges, so the tests
// look for them together.
constexpr std::uint32_t kBothBits = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

std::size_t EdgesWithState(ZD_SubDSurface& surface, std::uint32_t bits)
{
    std::size_t n = 0;
    // An edge counts only if it has all the requested bits: with kBothBits, one that carries
    // StateSelected alone adds 0.
    for (const cSubDEdge& edge : surface.GetEdges())
        n += (edge.m_state & bits) == bits;
    return n;
}

} // namespace

// The binary calls succeed without moving any data, while the text calls report failure, so a true
// result from Save does not mean that the sketch was stored.
TEST(SketchObject, KeepsItsSketchOutOfTheObjectStreams)
{
    ZD_SketchObject object;
    EXPECT_EQ(object.GetSketch()->GetCurveCount(), 0u);
    EXPECT_EQ(object.GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleSmooth);
    EXPECT_FLOAT_EQ(object.GetDrawOptions()->GetFrontColor()->r, 184 / 255.0f);

    cMemoryBinStream binary;
    EXPECT_TRUE(object.Save(&binary, 0, 0));
    // Position 0 after a successful Save shows that not a byte was written, and the Load that
    // follows must accept the empty stream.
    EXPECT_EQ(binary.Tell(), 0u);
    EXPECT_TRUE(object.Load(&binary, 0, 0));
    cMemoryTxtStream text;
    EXPECT_FALSE(object.SaveTxt(&text));
    EXPECT_FALSE(object.LoadTxt(&text));

    // Query returns an untyped pointer, so it is compared with the address of the object's
    // ISceneObject part.
    EXPECT_EQ(object.Query(ZD_SketchObject::ClassId), static_cast<ISceneObject*>(&object));
    EXPECT_EQ(object.Query(cMesh::ClassId), nullptr);
}

TEST(SketchObject, BoxIsTheSketchExtentsInOneCache)
{
    std::unique_ptr<ZD_SketchObject> object(MakeSectionSketch(L"Section"));
    const tAlignedBBox<float>* box = object->GetBoundingBox();
    tAlignedBBox<float> extents;
    object->GetSketch()->GetExtents(extents);
    ASSERT_TRUE(box->IsValid());
    EXPECT_EQ(box->min.x, extents.min.x);
    EXPECT_EQ(box->max.y, extents.max.y);
    // The same pointer on a second call shows that the box lives in the object and is not a fresh
    // allocation for the caller to free.
    EXPECT_EQ(object->GetBoundingBox(), box);
}

TEST(SketchObject, PickAnswersTheCentreOfTheWindowPointsOrAMiss)
{
    std::unique_ptr<ZD_SketchObject> object(MakeSectionSketch(L"Section"));
    const tMatrix34d view; // pick coordinates are world coordinates relative to the pick position
    // The world position of the first line's start: the frame's origin.
    const tVector3d origin = SectionFrame().GetTranslation();
    // The line starts at local (0, 0, 0), which the frame maps to its translation (3, -2, 1.5).
    // The nearest other curve end, local (0, 2, 0), is two units away, so the centre of the points
    // in the window is this point itself.
    const float at[3] = {float(origin.x), float(origin.y), float(origin.z)};
    const tVector3f hit = object->PickPoint(&view, at, 0.01f, 0.01f);
    EXPECT_NEAR(hit.x, origin.x, 1e-4);
    EXPECT_NEAR(hit.y, origin.y, 1e-4);
    EXPECT_NEAR(hit.z, origin.z, 1e-4);

    const float far[3] = {100.0f, 100.0f, 0.0f};
    const tVector3f miss = object->PickPoint(&view, far, 0.01f, 0.01f);
    // A miss is marked by FLT_MAX in x with y and z zero, so callers have to test x before using
    // the point.
    EXPECT_EQ(miss.x, FLT_MAX);
    EXPECT_EQ(miss.y, 0.0f);
    EXPECT_EQ(miss.z, 0.0f);
}

TEST(SubDSurfaceObject, SelectingTheObjectSelectsTheWholeCage)
{
    std::unique_ptr<ZD_SubDSurfaceObject> object(MakeSymmetricSurface(L"Shell"));
    ZD_SubDSurface& surface = *object->GetSurface();
    const std::size_t edges = surface.GetEdges().GetCount();
    // With no edges the later counts would be 0 on both sides and the test would pass without
    // checking anything.
    ASSERT_GT(edges, 0u);

    // Select marks only the object and leaves the cage alone; SetSelected is the call that passes
    // the state on to the cage elements.
    object->Select();
    EXPECT_TRUE(object->IsSelected());
    EXPECT_EQ(EdgesWithState(surface, ST_ISubDElement::StateSelected), 0u);

    object->SetSelected(true);
    EXPECT_EQ(EdgesWithState(surface, kBothBits), edges);
    object->SetSelected(false);
    EXPECT_FALSE(object->IsSelected());
    EXPECT_EQ(EdgesWithState(surface, ST_ISubDElement::StateSelected), 0u);
    for (const cSubDVertex& vertex : surface.GetVertices())
        EXPECT_FALSE(vertex.HasState(kBothBits));
}

TEST(SubDSurfaceObject, CageRoundTripsThroughTheObjectStream)
{
    std::unique_ptr<ZD_SubDSurfaceObject> object(MakeSymmetricSurface(L"Shell"));
    cMemoryBinStream stream;
    ASSERT_TRUE(object->Save(&stream, 0, 0));
    ZD_SubDSurfaceObject back;
    // A cage already there is replaced, not added to.
    BuildCube(*back.GetSurface());
    // Saving leaves the stream at its end, so it has to go back to the start before Load can read
    // the cage.
    ASSERT_TRUE(stream.Rewind());
    ASSERT_TRUE(back.Load(&stream, 0, 0));
    EXPECT_EQ(back.GetSurface()->GetVertices().GetCount(), object->GetSurface()->GetVertices().GetCount());
    EXPECT_EQ(back.GetSurface()->GetFaces().GetCount(), object->GetSurface()->GetFaces().GetCount());
    EXPECT_TRUE(back.GetSurface()->HasSymmetryPlane());

    cMemoryTxtStream text;
    EXPECT_FALSE(back.SaveTxt(&text));
    // Six bytes cannot hold the cage, and Load must report that by returning false.
    cMemoryBinStream truncated(stream.TakeBytes().data(), 6);
    EXPECT_FALSE(back.Load(&truncated, 0, 0));
}

TEST(SubDSurfaceObject, PicksVisibleCageVerticesInTheWindow)
{
    std::unique_ptr<ZD_SubDSurfaceObject> object(MakeSymmetricSurface(L"Shell"));
    const tMatrix34d view;
    const float corner[3] = {-1.0f, -1.0f, -1.0f};
    // The window does not test depth: both cage corners at x = y = -1 are in it.
    const tVector3f hit = object->PickPoint(&view, corner, 0.1f, 0.1f);
    EXPECT_NEAR(hit.x, -1.0f, 1e-6);
    EXPECT_NEAR(hit.y, -1.0f, 1e-6);
    // The two corners in the window are at z = -1 and z = 1, and the pick answers their centre:
    // (-1 + 1) / 2 = 0.
    EXPECT_NEAR(hit.z, 0.0f, 1e-6);

    // Hidden vertices take no part in picking, so with all of them hidden the window that just
    // gave a hit now misses.
    for (cSubDVertex& vertex : object->GetSurface()->GetVertices())
        vertex.SetVisible(false);
    const tVector3f miss = object->PickPoint(&view, corner, 0.1f, 0.1f);
    EXPECT_EQ(miss.x, FLT_MAX);
    EXPECT_EQ(miss.y, 0.0f);
}

TEST(SubDSurfaceObject, SurfacePickTakesTheFrontMostLimitPoint)
{
    std::unique_ptr<ZD_SubDSurfaceObject> object(MakeSymmetricSurface(L"Shell"));
    ZD_SubDSurface& surface = *object->GetSurface();
    // The surface is rebuilt before picking because the pick is meant to answer with points of the
    // limit surface, not with cage vertices.
    ASSERT_TRUE(surface.Rebuild(2, true, false));
    // Looking along -z: view z grows towards the viewer at +z, so the top of the shell wins.
    const tMatrix34d view;
    const tVector3f at(0, 0, 0);
    const tVertex<float> hit = object->PickSurface(view, at, 0.0f, 0.0f);
    ASSERT_FALSE(hit.IsInvalid());
    // The line through the origin meets the closed shell above and below, so the sign of z tells
    // the front hit from the back one. The exact height is left open, as the limit surface does
    // not pass through the cage faces.
    EXPECT_GT(hit.z, 0.0f);
    EXPECT_NEAR(hit.x, 0.0f, 1e-3);

    // The last two arguments move the pick to (10, 10), far outside a cage whose corners lie one
    // unit from each axis.
    const tVertex<float> outside = object->PickSurface(view, at, 10.0f, 10.0f);
    EXPECT_TRUE(outside.IsInvalid());
    EXPECT_EQ(outside.x, FLT_MAX);

    // No rebuild follows the hiding, so the pick itself has to respect the current visibility of
    // the faces.
    for (cSubDFace& face : surface.GetFaces())
        face.SetVisible(false);
    EXPECT_TRUE(object->PickSurface(view, at, 0.0f, 0.0f).IsInvalid());
}
