// The align tool of the Edit Model page under a plain view (one pixel a unit, y down the screen,
// looking along -z): a press lines the selected points up at the pressed screen height or screen
// x, onto the scan's section when snapping, as one undo step; a press with nothing selected only
// moves the align plane.
#include "tests/zdforsw/scanfeaturetest.h"

#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "appservices/cregistrysettings.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

class EditModelAlignTest : public cScanFeatureTest
{
protected:
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    ST_CSubDSurface& Cage() const { return *Page()->GetSurface(); }
    // A 4 x 2 grid of unit quads in z = 0 with the edges of its top row (y = 2) selected.
    void OpenWithTopRowSelected(bool snapping)
    {
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", snapping ? 1 : 0);
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        Page()->SetViewTransformation(cZDWTransformation());
        m_Grid = BuildGrid(Cage(), 4, 2);
        Cage().Update(2, true, true, true);
        for (int i = 10; i < 14; ++i)
        {
            cSubDEdge* edge = Cage().FindEdge(m_Grid[i], m_Grid[i + 1]);
            edge = edge ? edge : Cage().FindEdge(m_Grid[i + 1], m_Grid[i]);
            ASSERT_NE(edge, nullptr);
            edge->SetState(ST_ISubDElement::StateSecondSelection);
        }
        Page()->UpdateSelectionFlags();
        Page()->OnButtonPress(CPMPEditModelPage::kAlign);
        ASSERT_EQ(Page()->GetToolMode(), eEditModelTool::Align);
    }
    void TearDown() override
    {
        if (Page() && Page()->IsActive())
            Page()->ClosePage();
        cScanFeatureTest::TearDown();
    }
    // A flat scan at z = 0.2 over x from -1 to 3.5 and y from -1 to 7.
    void AddFlatScan()
    {
        auto* object = new cMeshObject(ProcessorCount);
        cMesh& mesh = *object->GetMesh();
        mesh.AddVertex(-1.0f, -1.0f, 0.2f, false, 1e-5f);
        mesh.AddVertex(3.5f, -1.0f, 0.2f, false, 1e-5f);
        mesh.AddVertex(3.5f, 7.0f, 0.2f, false, 1e-5f);
        mesh.AddVertex(-1.0f, 7.0f, 0.2f, false, 1e-5f);
        mesh.AddTriangle(0, 1, 2);
        mesh.AddTriangle(0, 2, 3);
        mesh.FinishMesh(true);
        object->SetTitle(L"flat");
        Register(object, L"flat", true);
    }
    tVector3f Limit(int i) const { return m_Grid[i]->GetReferencePosition().GetPosition(); }
    std::vector<cSubDVertex*> m_Grid;
};

TEST_F(EditModelAlignTest, BringsTheSelectionToThePressedScreenHeightOrScreenX)
{
    for (const bool horizontal : {true, false})
    {
        OpenWithTopRowSelected(false);
        Page()->OnOptionCheck(horizontal ? CPMPEditModelPage::kHorizontally : CPMPEditModelPage::kVertically);
        std::vector<tVector3f> before;
        for (int i = 0; i < 15; ++i)
            before.push_back(Limit(i));
        Page()->AlignTool().Align(3, 5);
        for (int i = 10; i < 15; ++i)
        {
            // Horizontally: every point at y = 5 with its x kept; vertically: at x = 3, y kept.
            const tVector3f expected =
                horizontal ? tVector3f(before[i].x, 5.0f, 0.0f) : tVector3f(3.0f, before[i].y, 0.0f);
            EXPECT_NEAR(Limit(i).x, expected.x, 1e-3f) << horizontal << " " << i;
            EXPECT_NEAR(Limit(i).y, expected.y, 1e-3f) << horizontal << " " << i;
        }
        EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Select);
        EXPECT_FALSE(Page()->HasSelectedEdge());
        EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
        Page()->OnUndo();
        for (int i = 0; i < 15; ++i)
        {
            EXPECT_NEAR(Limit(i).x, before[i].x, 1e-6f) << "undo gives the cage back";
            EXPECT_NEAR(Limit(i).y, before[i].y, 1e-6f) << "undo gives the cage back";
        }
        Page()->ClosePage();
    }
}

TEST_F(EditModelAlignTest, WithNothingSelectedOnlyTheAlignPlaneMoves)
{
    OpenWithTopRowSelected(false);
    Page()->ClearSelection();
    Page()->UpdateSelectionFlags();
    const tVector3f corner = Limit(14);
    Page()->AlignTool().Align(7, 9);
    EXPECT_EQ(Page()->AlignTool().Plane().origin, tVector3d(7, 9, 0));
    EXPECT_NEAR(std::fabs(Page()->AlignTool().Plane().normal.y), 1.0, 1e-12);
    EXPECT_EQ(Limit(14), corner);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u);
    EXPECT_EQ(Page()->GetToolMode(), eEditModelTool::Align);
}

// With snapping each point goes to the nearest point of the scan's section by the plane y = 5,
// the line z = 0.2 from x = -1 to 3.5: the point at x = 4 goes to its end.
TEST_F(EditModelAlignTest, WithSnappingThePointsLandOnTheSection)
{
    AddFlatScan();
    OpenWithTopRowSelected(true);
    ASSERT_TRUE(Page()->IsSnapping());
    Page()->AlignTool().Align(0, 5);
    const float expectedX[] = {0.0f, 1.0f, 2.0f, 3.0f, 3.5f};
    for (int i = 10; i < 15; ++i)
    {
        EXPECT_NEAR(Limit(i).x, expectedX[i - 10], 0.01f) << i;
        EXPECT_NEAR(Limit(i).y, 5.0f, 0.01f) << i;
        EXPECT_NEAR(Limit(i).z, 0.2f, 0.01f) << i;
    }
}

} // namespace
