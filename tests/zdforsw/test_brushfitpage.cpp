// The Fit Sketch Entities page: its control states, keys and host commands, brushing and fitting
// through the mouse, undo, and what OK, Cancel and a missing sketch leave in the host.
#include "tests/support/casename.h"
#include "tests/zdforsw/brushfitpagetest.h"

#include <cfloat>

#include "platform/host/core/variantarrays.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/swdocument/hostarrays.h"

namespace
{
using Page = CPMPBrushFitPage;
using BrushFitPage = cBrushFitPageTest;

// Drives the page through the calls the host makes: control events, keystrokes, host commands,
// mouse messages, undo and closing. A test usually opens a sketch, opens the page, acts on it and
// compares the page's state or the host's sketch; tool 0 with fit mode -1 is plain brushing.
// Closing with OK writes the entity list into the sketch, closing with Cancel drops it. The sketch
// stays in edit after closing, so tests that loop leave it with InsertSketch before the next
// round.
struct stControlStateCase
{
    const char* name;
    bool instantFit;
    long press; // a button pressed after Instant Fit was set, 0 for none
    std::int32_t tool, fitMode;
    // Has to be in the order in which the test polls the ids, since the two vectors are compared
    // element by element.
    std::vector<long> checked;
    bool brushEnabled, fitEnabled;
};

// GoogleTest finds this by argument type and prints the case's name in place of the raw bytes of
// the struct.
void PrintTo(const stControlStateCase& c, std::ostream* os) { *os << c.name; }

class BrushFitControlStates : public cBrushFitPageTest, public testing::WithParamInterface<stControlStateCase>
{
};

TEST_P(BrushFitControlStates, FollowTheToolTheModeAndInstantFit)
{
    const stControlStateCase& c = GetParam();
    EditSketch();
    Open();
    ASSERT_NE(Shown(), nullptr);
    // Set before the button is pressed, because it decides what the press does: with it on, button
    // 9 switches to mode 4; with it off, button 7 leaves the mode at -1 and Brush checked.
    m_Page->OnCheckboxCheck(Page::kIdInstantFit, c.instantFit ? VARIANT_TRUE : VARIANT_FALSE);
    if (c.press)
        m_Page->OnButtonPress(c.press);
    EXPECT_EQ(m_Page->GetTool(), c.tool);
    EXPECT_EQ(m_Page->GetFitMode(), c.fitMode);
    std::vector<long> checked;
    for (long id : {5L, 6L, 7L, 8L, 9L, 10L, 11L, 12L, 13L, 14L, 20L})
        if (ControlById(id)->IsChecked())
            checked.push_back(id);
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(ControlById(Page::kIdBrush)->IsEnabled(), c.brushEnabled);
    EXPECT_EQ(ControlById(Page::kIdLine)->IsEnabled(), c.fitEnabled);
    EXPECT_EQ(ControlById(Page::kIdInstantFit)->IsChecked(), c.instantFit);
}

// The values after the name are Instant Fit, the pressed button, the expected tool and fit mode,
// the checked ids, and whether Brush and Line are enabled. A corner tool keeps the fit mode it
// found: button 20 gives tool 2 with mode still 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrushFitControlStates,
    testing::Values(stControlStateCase{"instant fit on, AutoFit", true, 0, 0, 1, {6}, false, true},
                    stControlStateCase{"instant fit on, Circle", true, 9, 0, 4, {9}, false, true},
                    stControlStateCase{"instant fit off, brushing", false, 0, 0, -1, {5}, true, true},
                    stControlStateCase{"instant fit off, corner intersect", false, 14, 1, -1, {14}, true, false},
                    stControlStateCase{"instant fit on, corner fillet", true, 20, 2, 1, {20}, false, true},
                    stControlStateCase{"instant fit off, a fit button fits once", false, 7, 0, -1, {5}, true, true}),
    [](const ::testing::TestParamInfo<stControlStateCase>& info) { return CaseName(info.param.name); });

TEST_F(BrushFitPage, InstantFitComesBackInTheLastModeAndOffMeansBrushing)
{
    EditSketch();
    Open();
    m_Page->OnButtonPress(Page::kIdSlot);
    // Switching off sets the mode to -1, and the control update copies that into the last mode, so
    // Slot is forgotten. Switching on again finds -1, which is below Line (2), and falls back to
    // AutoFit (1).
    m_Page->OnCheckboxCheck(Page::kIdInstantFit, VARIANT_FALSE);
    EXPECT_EQ(m_Page->GetFitMode(), -1);
    EXPECT_EQ(m_Page->GetLastFitMode(), -1) << "the control update keeps the brushing mode as the last one";
    m_Page->OnCheckboxCheck(Page::kIdInstantFit, VARIANT_TRUE);
    EXPECT_EQ(m_Page->GetFitMode(), 1) << "a last mode below Line gives AutoFit";
    m_Page->OnButtonPress(Page::kIdSlot);
    // The second press falls on a button that is already checked, where a plain toggle would come
    // up unchecked.
    m_Page->OnButtonPress(Page::kIdSlot);
    EXPECT_TRUE(ControlById(Page::kIdSlot)->IsChecked()) << "pressing the checked mode keeps it checked";
    // The default of -1 differs from both stored states, so a preference that was not written
    // would show.
    EXPECT_EQ(Preference(L"Instant Fit Ex", -1), 1);
}

TEST_F(BrushFitPage, TabSwitchesLineAndArcOnlyAndHostDrawingCommandsFitInstead)
{
    EditSketch();
    Open();
    // `before` serves the failure message only; `after` is the mode expected once Tab was pressed.
    const struct
    {
        long press;
        std::int32_t before, after;
    } tabs[] = {{Page::kIdLine, 2, 3}, {Page::kIdArc, 3, 2}, {Page::kIdCircle, 4, 4}, {Page::kIdCornerIntersect, 1, 1}};
    for (const auto& t : tabs)
    {
        m_Page->OnButtonPress(t.press);
        VARIANT_BOOL handled = VARIANT_FALSE;
        EXPECT_EQ(m_Page->OnKeystroke(9, 0x0100, 0, 0, &handled), 1);
        // While a corner tool is active the fit mode isn't compared and 1 takes its place, which
        // matches the 1 in that row.
        EXPECT_EQ(m_Page->GetTool() == 0 ? m_Page->GetFitMode() : 1, t.after) << "from " << t.before;
    }
    VARIANT_BOOL handled = VARIANT_FALSE;
    // Typing into the box makes the page leave the next Enter to the host, once: the first Enter
    // comes back unhandled and the second is handled.
    m_Page->OnTextboxChanged(Page::kIdBrushSize, CComBSTR(L"40"));
    EXPECT_EQ(m_Page->OnKeystroke(13, 0x0100, 0, 0, &handled), 1);
    EXPECT_EQ(handled, VARIANT_FALSE) << "Enter after typing is the host's";
    EXPECT_EQ(m_Page->OnKeystroke(13, 0x0100, 0, 0, &handled), 1);
    EXPECT_EQ(handled, VARIANT_TRUE);

    const std::pair<long, std::int32_t> commands[] = {{43, 2}, {1635, 3}, {1977, 4}};
    for (const auto& [command, mode] : commands)
    {
        // Returns to mode 1 before each command, so the mode found afterwards can only come from
        // the command itself.
        m_Page->OnButtonPress(Page::kIdAutoFit);
        EXPECT_TRUE(m_Page->OnHostCommand(command));
        EXPECT_EQ(m_Page->GetFitMode(), mode);
    }
    // A command without a fit mode of its own is declined, which leaves it to the host.
    EXPECT_FALSE(m_Page->OnHostCommand(44));
}

TEST_F(BrushFitPage, LastFitModeIsWrittenAfterOkAndAfterCancel)
{
    for (const long reason : {swPropertyManagerPageClose_Okay, swPropertyManagerPageClose_Cancel})
    {
        EditSketch();
        Open();
        // The two rounds use different modes, 4 and then 8, so the value stored by OK can't pass
        // for the one Cancel has to store.
        m_Page->OnButtonPress(reason == swPropertyManagerPageClose_Okay ? Page::kIdCircle : Page::kIdHexagon);
        ASSERT_TRUE(Close(reason));
        EXPECT_EQ(Preference(L"Last Fit Mode", 0), reason == swPropertyManagerPageClose_Okay ? 4 : 8);
        // Leaves the sketch, so that EditSketch starts a new one in the next round.
        Sketches().InsertSketch(VARIANT_TRUE);
    }
}

TEST_F(BrushFitPage, BrushedRingBecomesACircleInTheSketchOnOk)
{
    AddSection(Ring(0.01, 0.005, 0.012, 90));
    EditSketch();
    Open();
    m_Page->OnButtonPress(Page::kIdCircle);
    m_Page->SetBrushRadius(m_Page->GetMaxBrushSize());
    // A stroke around the ring paints every point of it.
    const auto [x0, y0] = PixelOf({0.01, 0.017, 0});
    // The stroke starts at the top of the ring: its centre's y of 0.005 plus the radius of 0.012
    // gives 0.017.
    m_Page->OnLButtonDown(x0, y0, 0);
    // Twelve stops stand 30 degrees apart while the section has 90 points, so the stroke relies on
    // the wide brush and its sweep between stops to reach the rest.
    for (const tVector3d& p : Ring(0.01, 0.005, 0.012, 12))
    {
        const auto [x, y] = PixelOf(p);
        m_Page->OnMouseMove(x, y, 0);
    }
    EXPECT_EQ(m_Page->GetEventPosition().x, -1) << "the brush goes once the move's repaint is done";
    // With a fit mode active, letting go of the button runs the fit on the points the stroke
    // gathered.
    m_Page->OnLButtonUp(x0, y0, 0);
    ASSERT_EQ(m_Page->GetPrimitives().entities.size(), 1u);
    const cPrimitive& circle = m_Page->GetPrimitives().entities[0];
    EXPECT_EQ(circle.type, cPrimitive::TypeCircle);
    EXPECT_NEAR(circle.value, 0.012, 1e-5);
    EXPECT_EQ(m_Page->GetDisplayResultCount(), 1u);

    ASSERT_TRUE(Close(swPropertyManagerPageClose_Okay));
    const cSketch* sketch = Sketches().Active();
    ASSERT_NE(sketch, nullptr);
    ASSERT_EQ(sketch->Segments().size(), 1u);
    double radius = 0.0;
    sketch->Segments()[0]->GetRadius(&radius);
    EXPECT_NEAR(radius, 0.012, 1e-5);
    // Closing empties the page's list once the circle is in the sketch.
    EXPECT_TRUE(m_Page->GetPrimitives().entities.empty());
}

// The brush sweeps between mouse events: one fast move from one end of a row of section points to
// the other selects every point between, and a bent stroke of two moves every point along both
// legs, none off its path.
TEST_F(BrushFitPage, AFastStrokeSelectsThePointsItSweptBetweenEvents)
{
    EditSketch();
    Open();
    const long cx = 320, cy = 240;
    // Turns a pixel into a point on the plane z = 0, so the sections can be laid out in pixels and
    // compared directly with the brush radius.
    const auto world = [&](long x, long y) {
        tVector3d p;
        m_View->GetTransformation().ScreenToWorld(x, y, p);
        p.z = 0.0;
        return p;
    };
    std::vector<tVector3d> row, column, aside;
    // 21 steps of 10 pixels. The row runs from cx - 100 to cx + 100; the column stands at cx + 100
    // and runs from cy + 10 to cy + 210. The third section stops at cx + 80, 20 pixels short of
    // the column and 60 below the row.
    for (int k = -10; k <= 10; ++k)
    {
        row.push_back(world(cx + 10 * k, cy));
        column.push_back(world(cx + 100, cy + 10 * (k + 11)));
        if (k < 9) // clear of the column
            aside.push_back(world(cx + 10 * k, cy + 60));
    }
    AddSection(row);
    AddSection(column);
    AddSection(aside);
    // Half the spacing of the points, so a brush applied only where events arrive would miss
    // nearly all of them. It also keeps the column's first point, 10 pixels below the row, out of
    // the first move.
    m_Page->SetBrushRadius(5);
    tFloatSectionCollection selected;

    m_Page->OnLButtonDown(cx - 100, cy, 0);
    m_Page->OnMouseMove(cx + 100, cy, 0);
    EXPECT_EQ(m_Page->CollectSelectedPoints(selected), 21u) << "the row, from a single move";
    m_Page->OnMouseMove(cx + 100, cy + 210, 0);
    // The selection grows through the stroke: the row's 21 points stay and the column adds 21,
    // while the section set aside adds none.
    EXPECT_EQ(m_Page->CollectSelectedPoints(selected), 42u) << "and the column, from the next";
    m_Page->OnLButtonUp(cx + 100, cy + 210, 0);
}

TEST_F(BrushFitPage, UndoRestoresTheListBeforeTheLastFit)
{
    AddSection(Ring(0.0, 0.0, 0.01, 60));
    EditSketch();
    Open();
    m_Page->OnButtonPress(Page::kIdCircle);
    m_Page->SetBrushRadius(m_Page->GetMaxBrushSize());
    ClickAt({0.0, 0.0, 0.0});
    ASSERT_EQ(m_Page->GetPrimitives().entities.size(), 1u);
    // The click has already fitted the circle and released its points, so this fit has nothing to
    // work on and must not add an entity.
    m_Page->Fit(4);
    EXPECT_EQ(m_Page->GetPrimitives().entities.size(), 1u) << "the fit let go of the points";
    // With no cursor position and a radius of 0 the call selects the points again, which gives the
    // next fit its input.
    m_Page->BrushSelectPoints(-1, -1, 0, false);
    m_Page->Fit(4);
    ASSERT_EQ(m_Page->GetPrimitives().entities.size(), 2u);
    // Takes back the last successful fit only: two circles become one, and the displayed result
    // count follows.
    EXPECT_EQ(m_Page->OnUndo(), S_OK);
    EXPECT_EQ(m_Page->GetPrimitives().entities.size(), 1u);
    EXPECT_EQ(m_Page->GetDisplayResultCount(), 1u);
}

TEST_F(BrushFitPage, CancelWritesNothingAndOkWithoutASketchSaysSo)
{
    for (const bool ok : {false, true})
    {
        // The Cancel round runs inside a sketch, the OK round without one.
        if (!ok)
            EditSketch();
        Open();
        m_Page->GetEntityList().Entities() = {MakeLineEntity(tVector3d(0, 0, 0), tVector3d(0.01, 0, 0))};
        // The answer has to be queued before Close, because the message appears while the page is
        // closing.
        if (ok)
            Answer(IDOK);
        ASSERT_TRUE(Close(ok ? swPropertyManagerPageClose_Okay : swPropertyManagerPageClose_Cancel));
        EXPECT_TRUE(m_Page->GetPrimitives().entities.empty());
        if (!ok)
        {
            ASSERT_NE(Sketches().Active(), nullptr);
            EXPECT_TRUE(Sketches().Active()->Segments().empty());
            // Leaves the sketch, so the OK round that follows finds none.
            Sketches().InsertSketch(VARIANT_TRUE);
        }
    }
    const std::vector<stPrompt> shown = m_Answers.Shown();
    // One prompt over both rounds, so Cancel asked nothing.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find(L"No 2D sketch"), std::wstring::npos);
}
} // namespace

namespace
{
// A pixel 65536 columns right of the cursor: its squared distance wraps to 0 in 32 bits.
TEST_F(BrushFitPage, EndsAndPointsFarOffScreenAreNeitherMarkedNorSelected)
{
    EditSketch();
    Open();
    const long cx = 320, cy = 240;
    tVector3d far, nearby;
    // 65536 squared is 2 to the power 32, so a 32-bit distance test would take this point for one
    // right under the cursor. The other point is 3 pixels away and lies well inside the radius of
    // 20.
    m_View->GetTransformation().ScreenToWorld(cx + 65536, cy, far);
    m_View->GetTransformation().ScreenToWorld(cx + 3, cy, nearby);
    far.z = nearby.z = 0.0;
    m_Page->GetEntityList().Entities() = {MakeLineEntity(tVector3d(0, 0.03, 0), far),
                                          MakeLineEntity(tVector3d(0, -0.03, 0), nearby)};
    // Returns true because of the second line, whose far end is near the cursor; the first line's
    // end must stay unmarked.
    EXPECT_TRUE(m_Page->MarkEndsNearCursor(cx, cy, 20, false));
    EXPECT_EQ(m_Page->GetPrimitives().entities[0].flag[1], 0);
    EXPECT_EQ(m_Page->GetPrimitives().entities[1].flag[1], 1);

    AddSection({far, nearby});
    m_Page->BrushSelectPoints(cx, cy, 20, false);
    tFloatSectionCollection selected;
    EXPECT_EQ(m_Page->CollectSelectedPoints(selected), 1u);
}
} // namespace

namespace
{
// Gives an empty list unless the host returns an array of 32-bit integers. The values are copied
// out before the variant that owns the array is destroyed.
std::vector<long> FiltersOf(cSldWorks& application)
{
    CComVariant filters;
    application.GetSelectionFilters(&filters);
    std::vector<long> types;
    if (filters.vt == (VT_ARRAY | VT_I4) && filters.parray)
        for (ULONG i = 0; i < filters.parray->rgsabound[0].cElements; ++i)
            types.push_back(static_cast<const std::int32_t*>(filters.parray->pvData)[i]);
    return types;
}

TEST_F(BrushFitPage, TheHostSelectionFiltersAreOffWhileThePageIsOpenAndOnAgainAfter)
{
    VARIANT filters = MakeLongArray({swSelSKETCHSEGS, swSelFACES});
    m_App->SetSelectionFilters(filters, VARIANT_TRUE);
    // MakeLongArray returns a plain VARIANT, which doesn't free its array by itself.
    VariantClear(&filters);
    for (const long reason : {swPropertyManagerPageClose_Okay, swPropertyManagerPageClose_Cancel})
    {
        Open();
        EXPECT_TRUE(FiltersOf(*m_App).empty()) << "off while the page is open";
        ASSERT_TRUE(Close(reason));
        // Compared in the order the host reports, faces first, which is not the order they were
        // set in.
        EXPECT_EQ(FiltersOf(*m_App), (std::vector<long>{swSelFACES, swSelSKETCHSEGS})) << "on again after " << reason;
    }
}

TEST_F(BrushFitPage, BodiesShownAtOpeningAreShownAgainWhenThePageCloses)
{
    CComPtr<IDispatch> modelerObject;
    m_App->GetModeler(&modelerObject);
    CComQIPtr<IModeler> modeler(modelerObject);
    ASSERT_NE(modeler, nullptr);
    // The eight numbers are the base centre, the axis direction, the radius and the height: a
    // cylinder 0.01 in radius and 0.02 high along z. The body is added to the part so that the
    // page finds it on opening.
    const auto addCylinder = [&] {
        CComPtr<IDispatch> made;
        modeler->CreateBodyFromCyl(CComVariant(DoubleArrayVariant({0, 0, 0, 0, 0, 1, 0.01, 0.02})), &made);
        CComQIPtr<IBody2> body(made);
        cPartGeometry::Of(*m_Part)->AddBody(CComPtr<IBody2>(body));
        return cBody::FromInterface(body);
    };
    cBody* shown = addCylinder();
    cBody* hidden = addCylinder();
    ASSERT_TRUE(shown && hidden);
    // Must come before Open, since the page restores the visibility it finds at that moment.
    hidden->HideBody(VARIANT_TRUE);
    Open();
    // The user hides every body while the page is open.
    EXPECT_EQ(m_Addin->OnHideAllBodies(), S_OK);
    EXPECT_TRUE(shown->IsHidden());
    ASSERT_TRUE(Close(swPropertyManagerPageClose_Cancel));
    EXPECT_FALSE(shown->IsHidden()) << "visible at opening, so visible again";
    EXPECT_TRUE(hidden->IsHidden()) << "hidden at opening, so left hidden";
}

TEST_F(BrushFitPage, ActivationShowsAShortWireAndReleasesItAtOnce)
{
    EditSketch();
    // Both counters span all bodies and may not start at 0, so they are read before Open and only
    // the change is checked.
    const long requests = cBody::TemporaryDisplayRequests();
    const long alive = cBody::DisplayedTemporaryBodies();
    Open();
    EXPECT_EQ(cBody::TemporaryDisplayRequests(), requests + 1);
    EXPECT_EQ(cBody::DisplayedTemporaryBodies(), alive) << "nothing stays shown";
    EXPECT_TRUE(cBody::TemporaryBodiesOf(m_Part->AsModelDoc()).empty());
}

TEST_F(BrushFitPage, OkRebuildsThePartOnceTheEntitiesAreInItsSketchAndCancelDoesNot)
{
    const std::wstring rebuild = L"Rebuild " + m_Part->Title();
    for (const long reason : {swPropertyManagerPageClose_Cancel, swPropertyManagerPageClose_Okay})
    {
        EditSketch();
        Open();
        m_Page->GetEntityList().Entities() = {MakeLineEntity(tVector3d(0, 0, 0), tVector3d(0.01, 0.02, 0))};
        // Cleared right before closing, so that only a rebuild caused by the closing is counted.
        m_App->Log().Clear();
        ASSERT_TRUE(Close(reason));
        EXPECT_EQ(m_App->Log().Count(rebuild), reason == swPropertyManagerPageClose_Okay ? 1u : 0u) << reason;
        ASSERT_NE(Sketches().Active(), nullptr) << "the sketch stays open for editing";
        EXPECT_EQ(Sketches().Active()->Segments().size(), reason == swPropertyManagerPageClose_Okay ? 1u : 0u);
        Sketches().InsertSketch(VARIANT_TRUE);
    }
}
} // namespace
