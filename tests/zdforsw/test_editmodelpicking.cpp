// The Edit Model page's view work on a 3 x 3-face cage in a 400 x 300 view rendered off screen:
// the pick image read back under the pointer and the hovered element it gives, the selection of
// the hovered element, and what each drawing pass draws and leaves behind.
#include "tests/zdforsw/editmodelviewtest.h"

#include <cfloat>

#include "appservices/cregistrysettings.h"
#include "platform/host/views/cmodelview.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/render/glstatesnapshot.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"
#include "zdforsw/views/cdocview.h"

namespace
{

TEST_F(EditModelViewTest, PointerOverAVertexHoversItOnTheLayerShown)
{
    const std::uint32_t vertexCount = Cage().GetVertices().GetCount();
    for (const int grid : {5, 0, 15})
    {
        cSubDVertex* v = m_Points[std::size_t(grid)];
        const std::uint32_t i = IndexOf(v);
        MoveTo(PixelOf(v->GetReferencePosition()));
        EXPECT_EQ(Page()->GetPickId(), std::int32_t(CPMPEditModelPage::kVertexPickBase + i)) << grid;
        EXPECT_EQ(Page()->GetHoverElement(), v) << grid;
        EXPECT_EQ(Page()->GetHoverState(), 2) << grid;
    }

    std::string error;
    auto* page = static_cast<cPropertyManagerPage*>(Page()->GetHostPage());
    ASSERT_TRUE(page->SetValue(*page->FindControl(L"18", error), L"on", error)) << error;
    cSubDVertex* v = m_Points[5];
    MoveTo(PixelOf(v->m_point));
    EXPECT_EQ(Page()->GetPickId(), std::int32_t(CPMPEditModelPage::kVertexPickBase + vertexCount + IndexOf(v)));
    EXPECT_EQ(Page()->GetHoverElement(), v);
    EXPECT_EQ(Page()->GetHoverState(), 1);
}

TEST_F(EditModelViewTest, HiddenVertexKeepsItsNumberAndBackgroundHoversNothing)
{
    m_Points[0]->SetVisible(false);
    cSubDVertex* next = m_Points[1];
    MoveTo(PixelOf(next->GetReferencePosition()));
    EXPECT_EQ(Page()->GetPickId(), std::int32_t(CPMPEditModelPage::kVertexPickBase + IndexOf(next)));
    EXPECT_EQ(Page()->GetHoverElement(), next);

    MoveTo({2, 2});
    EXPECT_EQ(Page()->GetPickId(), -1);
    EXPECT_FALSE(Page()->IsPickHit());
    EXPECT_EQ(Page()->GetHoverElement(), nullptr);

    // Outside the image: nothing read, nothing changed.
    EXPECT_FALSE(Page()->ReadPickId(400, 10));
    EXPECT_FALSE(Page()->ReadPickId(10, 300));
    EXPECT_FALSE(Page()->ReadPickId(-1, 10));
}

TEST_F(EditModelViewTest, DuringADragOnlyEdgesHover)
{
    cSubDEdge* edge = m_Points[1]->FindEdgeTo(m_Points[2]);
    ASSERT_NE(edge, nullptr);
    MoveTo(PixelOf(m_Points[5]->GetReferencePosition()));
    ASSERT_EQ(Page()->GetHoverElement(), m_Points[5]);
    Page()->SelectionDrag().SetDragging(true);
    Page()->ResolvePickedElement(0, 0);
    EXPECT_EQ(Page()->GetHoverElement(), nullptr) << "a vertex id hovers nothing during a drag";

    const POINT at = EdgePixel(*edge);
    Page()->ReadPickId(at.x, at.y);
    EXPECT_EQ(Page()->GetPickId(), std::int32_t(CPMPEditModelPage::kEdgePickBase + IndexIn(Cage().GetEdges(), edge)));
    Page()->ResolvePickedElement(at.x, at.y);
    EXPECT_EQ(Page()->GetHoverElement(), edge);
    EXPECT_EQ(Page()->GetHoverState(), 2);
    EXPECT_TRUE(Page()->IsNearDupHandle()) << "the pointer is on the boundary edge's handle";
    Page()->SelectionDrag().SetDragging(false);
}

// A boundary edge is picked from either side of it, whether the sheet lies flat or bulges towards
// the viewer; a bulging sheet covers the inner half of the edge's wide pick line with its faces.
TEST_F(EditModelViewTest, BoundaryEdgeHoversFromInsideAndOutsideOfAFlatOrBulgingSheet)
{
    struct stSide
    {
        const char* name;
        int a, b;   // the edge's grid points
        int dx, dy; // the screen step towards the inside
    };
    // y runs up the screen: the bottom edge's inside is up (negative screen y).
    const stSide sides[] = {
        {"bottom", 1, 2, 0, -1}, {"top", 13, 14, 0, 1}, {"left", 4, 8, 1, 0}, {"right", 7, 11, -1, 0}};
    int misses = 0, cases = 0;
    for (const float bulge : {0.0f, 0.5f, 1.0f})
    {
        for (const int inner : {5, 6, 9, 10})
            m_Points[std::size_t(inner)]->m_point.z = bulge;
        Cage().Update(2, true, true, true);
        Page()->SetPickImageStale(true);
        for (const stSide& side : sides)
        {
            cSubDEdge* edge = m_Points[std::size_t(side.a)]->FindEdgeTo(m_Points[std::size_t(side.b)]);
            ASSERT_NE(edge, nullptr);
            ASSERT_TRUE(edge->IsBoundary());
            const POINT on = EdgePixel(*edge);
            for (const int offset : {-6, -3, 3, 6})
            {
                MoveTo({on.x + side.dx * offset, on.y + side.dy * offset});
                ++cases;
                if (Page()->GetHoverElement() != edge)
                {
                    ++misses;
                    ADD_FAILURE() << side.name << " edge, bulge " << bulge << ", " << offset << " px "
                                  << (offset > 0 ? "inside" : "outside");
                }
            }
            MoveTo({2, 2});
        }
    }
    EXPECT_EQ(misses, 0) << "of " << cases;
}

TEST_F(EditModelViewTest, BoundarySelectionTakesTheWholeChainOrNothing)
{
    SetSelectionType(5);
    cSubDEdge* boundary = m_Points[1]->FindEdgeTo(m_Points[2]);
    cSubDEdge* inner = m_Points[5]->FindEdgeTo(m_Points[6]);
    ASSERT_TRUE(boundary && inner);
    ASSERT_FALSE(inner->IsBoundary());

    MoveTo(EdgePixel(*inner));
    ASSERT_EQ(Page()->GetHoverElement(), inner) << "inner edges hover";
    EXPECT_FALSE(Page()->SelectHoveredElement(false, false));
    Page()->UpdateSelectionFlags();
    EXPECT_FALSE(Page()->HasSelectedEdge());

    MoveTo(EdgePixel(*boundary));
    ASSERT_EQ(Page()->GetHoverElement(), boundary);
    EXPECT_TRUE(Page()->SelectHoveredElement(false, false));
    std::uint32_t selected = 0;
    for (const cSubDEdge& e : Cage().GetEdges())
    {
        EXPECT_EQ(e.HasState(ST_ISubDElement::StateSecondSelection), e.IsBoundary());
        selected += e.HasState(ST_ISubDElement::StateSecondSelection) ? 1 : 0;
    }
    EXPECT_EQ(selected, 12u);
}

TEST_F(EditModelViewTest, FacesToggleAndControlPointsOnTheSurfaceTakeBothLayers)
{
    SetSelectionType(4);
    cSubDFace& centre = FaceAt(4);
    tAlignedBBox<float> box;
    for (const cSubDVertex* c : centre.GetCorners())
        box.AddPoint(c->GetReferencePosition().GetPosition());
    const tVector3f mid = box.GetCenter();
    MoveTo(PixelOf(tVertex<float>(mid.x, mid.y, 0.0f)));
    ASSERT_EQ(Page()->GetHoverElement(), &centre);
    EXPECT_TRUE(Page()->SelectHoveredElement(false, false));
    EXPECT_TRUE(centre.HasState(ST_ISubDElement::StateSecondSelection));

    // With nothing hovered a face id toggles the face with Shift or Ctrl.
    Page()->SelectionDrag().SetDragging(true);
    Page()->ResolvePickedElement(0, 0);
    Page()->SelectionDrag().SetDragging(false);
    ASSERT_EQ(Page()->GetHoverElement(), nullptr);
    EXPECT_TRUE(Page()->SelectHoveredElement(true, false));
    EXPECT_FALSE(centre.HasState(ST_ISubDElement::StateSecondSelection));
    EXPECT_TRUE(Page()->SelectHoveredElement(false, true));
    EXPECT_TRUE(centre.HasState(ST_ISubDElement::StateSecondSelection));

    // A corner's control point lies on its limit point: picked on the control net it takes both.
    std::string error;
    auto* page = static_cast<cPropertyManagerPage*>(Page()->GetHostPage());
    ASSERT_TRUE(page->SetValue(*page->FindControl(L"18", error), L"on", error)) << error;
    cSubDVertex* corner = m_Points[0];
    corner->m_limitPoint.SetPosition(corner->m_point.GetPosition());
    MoveTo(PixelOf(corner->m_point));
    ASSERT_EQ(Page()->GetHoverElement(), corner);
    EXPECT_TRUE(Page()->SelectHoveredElement(false, false));
    EXPECT_TRUE(corner->HasState(ST_ISubDElement::StateSelected));
    EXPECT_TRUE(corner->HasState(ST_ISubDElement::StateSecondSelection));
}

// The right-button release adds the hovered element to the selection, and does nothing to an
// element already selected.
TEST_F(EditModelViewTest, RightButtonReleaseAddsTheHoveredElement)
{
    m_Points[1]->SetState(ST_ISubDElement::StateSecondSelection);
    const POINT at = PixelOf(m_Points[5]->GetReferencePosition());
    MoveTo(at);
    ASSERT_EQ(Page()->GetHoverElement(), m_Points[5]);
    Page()->OnMouseEvent9(at.x, at.y, 0);
    EXPECT_TRUE(m_Points[5]->HasState(ST_ISubDElement::StateSecondSelection));
    EXPECT_TRUE(m_Points[1]->HasState(ST_ISubDElement::StateSecondSelection)) << "added, not replaced";
    EXPECT_TRUE(Page()->HasSelectedVertex());
}

// The face image numbers only faces with a display patch; the page counts them the same way.
TEST_F(EditModelViewTest, FacesWithoutAPatchDoNotShiftTheFacesAfterThem)
{
    SetSelectionType(3);
    cSubDFace& first = *Cage().GetFaces().begin();
    cSubDFace& last = FaceAt(8);
    first.m_displayData.reset();
    tAlignedBBox<float> box;
    for (const cSubDVertex* c : last.GetCorners())
        box.AddPoint(c->GetReferencePosition().GetPosition());
    const tVector3f mid = box.GetCenter();
    MoveTo(PixelOf(tVertex<float>(mid.x, mid.y, 0.0f)));
    EXPECT_EQ(Page()->GetHoverElement(), &last);
}

TEST(EditModelPolylineMidpoint, HalfTheLengthAlongThePolyline)
{
    struct stCase
    {
        const char* name;
        std::vector<std::array<float, 3>> points;
        std::array<float, 3> expected;
    };
    const float unset = FLT_MAX;
    const stCase cases[] = {
        {"none", {}, {unset, 0, 0}},
        {"one", {{1, 2, 3}}, {1, 2, 3}},
        {"two", {{0, 0, 0}, {2, 4, 0}}, {1, 2, 0}},
        {"many", {{0, 0, 0}, {1, 0, 0}, {1, 3, 0}}, {1, 1, 0}},
        {"zero length", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {unset, 0, 0}},
    };
    for (const stCase& c : cases)
    {
        tPolyline<tVertex<float>> polyline;
        for (const auto& p : c.points)
            polyline.AddVertex(tVertex<float>(p[0], p[1], p[2]));
        const tVector3f m = CPMPEditModelPage::GetPolylineMidpoint(polyline);
        EXPECT_FLOAT_EQ(m.x, c.expected[0]) << c.name;
        if (c.expected[0] != unset)
        {
            EXPECT_FLOAT_EQ(m.y, c.expected[1]) << c.name;
            EXPECT_FLOAT_EQ(m.z, c.expected[2]) << c.name;
        }
    }
}

// ---- Drawing ----

class EditModelDrawTest : public EditModelViewTest
{
protected:
    // Draws one pass into the view's off-screen image from a state unlike the defaults (the front
    // face as given), checks the pass left that state as it was (colour material aside), and gives
    // the pixel over the centre face.
    std::array<std::uint8_t, 3> DrawPass(int pass, GLenum frontFace = GL_CW)
    {
        EXPECT_TRUE(m_View->BeginGL());
        SetUnusualState();
        glFrontFace(frontFace);
        stGLStateSnapshot before = stGLStateSnapshot::Read();
        Page()->Draw(pass, m_View->GetTransformation());
        stGLStateSnapshot after = stGLStateSnapshot::Read();
        for (stGLStateSnapshot* s : {&before, &after})
            std::erase_if(s->values, [](const auto& v) { return v.first.find("MATERIAL") != std::string::npos; });
        ExpectSameState(before, after);
        m_View->EndGL();
        cGDIPImage& image = *m_View->GetImage();
        const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
        const POINT at = PixelOf(tVertex<float>(1.5f, 1.5f, 0.0f));
        const std::uint8_t* p = bits + at.y * image.GetStride() + 3 * at.x;
        std::array<std::uint8_t, 3> rgb{p[2], p[1], p[0]};
        image.UnlockBits();
        // The pass drew over the pick image, where the host's drawing never goes: the next pick redraws it.
        Page()->SetPickImageStale(true);
        return rgb;
    }
    static bool Drawn(const std::array<std::uint8_t, 3>& rgb) { return rgb != std::array<std::uint8_t, 3>{0, 0, 0}; }
    // The pixel is the colour lit by white light: near each channel the colour's times one factor.
    static void ExpectShadeOf(const std::array<std::uint8_t, 3>& rgb, const ColorRGBA& colour)
    {
        const float channels[3] = {colour.r, colour.g, colour.b};
        const float factor = float(rgb[0] + rgb[1] + rgb[2]) / (255.0f * (channels[0] + channels[1] + channels[2]));
        EXPECT_GT(factor, 0.5f);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(rgb[i], factor * 255.0f * channels[i], 8.0f) << "channel " << i;
    }
    const cDrawOptions& SurfaceOptions() { return *Page()->GetSubDObject()->GetDrawOptions(); }
};

TEST_F(EditModelDrawTest, SurfaceTransparencyChoosesThePassOfTheFaces)
{
    SetControl(L"46", L"100");
    const std::array<std::uint8_t, 3> opaque = DrawPass(0);
    ExpectShadeOf(opaque, *SurfaceOptions().GetFrontColor());
    EXPECT_FALSE(Drawn(DrawPass(1)));
    EXPECT_FALSE(Drawn(DrawPass(2)));

    // Forty percent of the lit face over the black of the cleared image.
    SetControl(L"46", L"40");
    EXPECT_FALSE(Drawn(DrawPass(0)));
    const std::array<std::uint8_t, 3> seeThrough = DrawPass(1);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(seeThrough[i], 0.4 * opaque[i], 2.0) << "channel " << i;

    // Real-time deviation draws the surface opaque in pass 0 whatever the slider says; a selected
    // face in the selection colour (its yellow lit past full red and green).
    FaceAt(4).SetState(ST_ISubDElement::StateSecondSelection);
    SetControl(L"24", L"on");
    const ColorRGBA& selection = *SurfaceOptions().GetSelectionColor();
    ASSERT_TRUE(selection.r > 0.9f && selection.g > 0.9f && selection.b < 0.1f);
    const std::array<std::uint8_t, 3> selected = DrawPass(0);
    EXPECT_GE(selected[0], 240);
    EXPECT_GE(selected[1], 240);
    EXPECT_LE(selected[2], 40);
    EXPECT_FALSE(Drawn(DrawPass(1)));
}

// The side of a face turned to the viewer is lit, the same whichever winding the caller's state
// calls the front.
TEST_F(EditModelDrawTest, TheFaceIsLitTheSameWhateverFrontFaceTheCallerSet)
{
    SetControl(L"46", L"100");
    const std::array<std::uint8_t, 3> clockwise = DrawPass(0, GL_CW);
    ExpectShadeOf(clockwise, *SurfaceOptions().GetFrontColor());
    const std::array<std::uint8_t, 3> counterClockwise = DrawPass(0, GL_CCW);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(counterClockwise[i], clockwise[i], 2) << "channel " << i;
}

TEST_F(EditModelDrawTest, EditingAidsLeaveTheStateAsFound)
{
    const POINT at = PixelOf(m_Points[1]->GetReferencePosition());
    MoveTo(at);
    ASSERT_NE(Page()->GetHoverElement(), nullptr);
    DrawPass(2);
    MoveTo(EdgePixel(*m_Points[1]->FindEdgeTo(m_Points[2])));
    ASSERT_NE(Page()->GetHoverElement(), nullptr);
    DrawPass(2);
    SetControl(L"18", L"on");
    DrawPass(1);
}

TEST_F(EditModelDrawTest, AnInactivePageDrawsNothing)
{
    std::string error;
    ASSERT_TRUE(
        static_cast<cPropertyManagerPage*>(Page()->GetHostPage())->UserClose(swPropertyManagerPageClose_Cancel, error));
    for (int pass : {0, 1, 2})
        EXPECT_FALSE(Drawn(DrawPass(pass))) << pass;
}

} // namespace
