// The Edit Model page's word when a tool's refit of the cage stops short of its targets. A closed
// box of six quads cannot take every set of limit points: its eight valence-3 corners leave one
// way of moving them (each corner against its three neighbours) that moves no limit point, so
// targets with a share of it are never reached. Targets on a small plate below a skewed box have
// such a share; an open grid reaches every target.
#include "tests/zdforsw/editmodelscantest.h"

#include <cfloat>
#include <string>
#include <vector>

#include "appkernel/core/spatial/meshclosestpoint.h"
#include "appservices/cregistrysettings.h"
#include "platform/mfc/messagebox.h"
#include "zdforsw/application/czdforswapp.h"

namespace
{

enum class eTool
{
    SnapToMesh,
    SplitHoldingNeighbours,
    AlignHorizontally,
};

struct stRefitCase
{
    const char* name;
    eTool tool;
    bool box;
    // The refit's gap is beyond the page's tolerance.
    bool told;
};

const wchar_t kMessageStart[] = L"The surface could not be brought onto all its target points: the farthest is still ";

class EditModelRefitTest : public cEditModelScanTest, public ::testing::WithParamInterface<stRefitCase>
{
protected:
    // Snapping on, with "Don't move neighbours", over a plate smaller than the cage: the skewed box
    // [-1, 1]^3 with its (1, 1, 1) corner pulled out, or an open 2 x 2 grid of unit quads.
    void OpenOverPlate(bool box)
    {
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1);
        theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Fix Neighbours", 1);
        AddPlate(L"scan", 0.2f, -0.5f, 0.5f, -0.5f, 0.5f);
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsSnapping());
        m_Points = box ? BuildCube(Cage()) : BuildGrid(Cage(), 2, 2);
        if (box)
            m_Points[7]->m_point.SetPosition(tVector3f(1.4f, 1.3f, 1.2f));
        Cage().Update(2, true, true, true);
    }
    void Run(eTool tool)
    {
        switch (tool)
        {
        case eTool::SnapToMesh:
            Page()->OnButtonPress(CPMPEditModelPage::kSnapToMesh);
            break;
        case eTool::SplitHoldingNeighbours: {
            cSubDEdge* edge = Cage().FindEdge(m_Points[0], m_Points[1]);
            edge = edge ? edge : Cage().FindEdge(m_Points[1], m_Points[0]);
            ASSERT_NE(edge, nullptr);
            edge->SetState(ST_ISubDElement::StateSecondSelection);
            Page()->UpdateSelectionFlags();
            Page()->OnButtonPress(CPMPEditModelPage::kSplit);
            break;
        }
        case eTool::AlignHorizontally:
            // Every point onto the plate's section by the plane y = 0 (the plain view), its
            // neighbours held on the plate.
            Page()->SetViewTransformation(cZDWTransformation());
            for (cSubDEdge& edge : Cage().GetEdges())
                edge.SetState(ST_ISubDElement::StateSecondSelection);
            Page()->UpdateSelectionFlags();
            Page()->OnButtonPress(CPMPEditModelPage::kAlign);
            Page()->OnOptionCheck(CPMPEditModelPage::kHorizontally);
            Page()->AlignTool().Align(0, 0);
            break;
        }
    }
    void PushOk()
    {
        stAnswer ok;
        ok.button = IDOK;
        m_Answers.Push(ok);
    }
    // The distance the message names, in the document's millimetres.
    static double NamedDistance(const std::wstring& text)
    {
        const std::wstring start = kMessageStart;
        const std::wstring end = L" millimeters away.";
        if (text.rfind(start, 0) != 0 || text.size() < start.size() + end.size() ||
            text.compare(text.size() - end.size(), end.size(), end) != 0)
            return -1.0;
        return std::stod(text.substr(start.size(), text.size() - start.size() - end.size()));
    }
    std::vector<cSubDVertex*> m_Points;
};

// A refit that stops short says so in one message (Split refits twice: the held neighbours, which
// the box reaches, then the snap of a few vertices, which the box brings within the page's
// tolerance); one that reaches its targets, or comes within that tolerance, says nothing.
TEST_P(EditModelRefitTest, AStoppedRefitIsToldOnceAndAReachedOneNotAtAll)
{
    const stRefitCase& c = GetParam();
    OpenOverPlate(c.box);
    // Answers beyond the one message, so that a second one shows up in the count.
    for (int i = 0; i < 3; ++i)
        PushOk();
    const std::size_t before = m_Answers.Shown().size();
    Run(c.tool);
    const std::vector<stPrompt> shown = m_Answers.Shown();
    ASSERT_EQ(shown.size() - before, c.told ? 1u : 0u);
    if (!c.told)
        return;
    const stPrompt& message = shown.back();
    EXPECT_EQ(message.kind, ePromptKind::MessageBox);
    EXPECT_EQ(message.title, L"Edit Model");
    EXPECT_EQ(message.style, MB_OK | MB_ICONWARNING);
    EXPECT_GT(NamedDistance(message.text), 0.05) << "beyond the page's tolerance: " << message.text;
}

INSTANTIATE_TEST_SUITE_P(Tools, EditModelRefitTest,
                         ::testing::Values(stRefitCase{"SnapBox", eTool::SnapToMesh, true, true},
                                           stRefitCase{"SnapGrid", eTool::SnapToMesh, false, false},
                                           stRefitCase{"SplitBox", eTool::SplitHoldingNeighbours, true, false},
                                           stRefitCase{"SplitGrid", eTool::SplitHoldingNeighbours, false, false},
                                           stRefitCase{"AlignBox", eTool::AlignHorizontally, true, true},
                                           stRefitCase{"AlignGrid", eTool::AlignHorizontally, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The distance named is the farthest any snapped limit point is left from its scan point, in the
// document's unit: the part's millimetres, not the cage's metres.
TEST_F(EditModelRefitTest, TheMessageNamesTheFarthestTargetInTheDocumentUnit)
{
    OpenOverPlate(true);
    const cMeshSearchTree* tree = Page()->GetReadySearchTree();
    ASSERT_NE(tree, nullptr);
    std::vector<tVector3d> targets;
    for (const cSubDVertex* v : m_Points)
    {
        double distance = FLT_MAX;
        tVector3d closest;
        ASSERT_TRUE(
            FindClosestPointOnMesh(*tree, tVector3d(v->GetReferencePosition().GetPosition()), distance, closest));
        targets.push_back(closest);
    }
    PushOk();
    Page()->OnButtonPress(CPMPEditModelPage::kSnapToMesh);
    ASSERT_FALSE(m_Answers.Shown().empty());
    double farthest = 0.0;
    for (std::size_t i = 0; i < m_Points.size(); ++i)
        farthest =
            std::max(farthest, (tVector3d(m_Points[i]->GetReferencePosition().GetPosition()) - targets[i]).Length());
    const double named = NamedDistance(m_Answers.Shown().back().text);
    EXPECT_NEAR(named, farthest * 1000.0, farthest * 1000.0 * 1e-3) << m_Answers.Shown().back().text;
}

} // namespace
