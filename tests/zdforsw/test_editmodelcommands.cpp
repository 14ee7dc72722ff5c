// The Edit Model page's cage commands as the Tools buttons and the shortcut menu run them: crease
// and remove crease on faces, edges and chains, split, increase resolution, repair, thicken with
// its cancel and its remembered thickness, and Bridge Edges with its messages, its strips between
// open runs and its tubes between closed loops.
#include "tests/zdforsw/scanfeaturetest.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <set>

#include "appservices/cregistrysettings.h"
#include "platform/mfc/messagebox.h"
#include "subd/scenesurface/zdsubdsurface.h"
#include "tests/subd/cagebuilders.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/dialogs/cthickensubddialog.h"
#include "zdforsw/pages/editmodel/cpmpeditmodelpage.h"

namespace
{

constexpr std::uint32_t kSelection = ST_ISubDElement::StateSelected | ST_ISubDElement::StateSecondSelection;

class EditModelCommandsTest : public cScanFeatureTest
{
protected:
    CPMPEditModelPage* Page() const { return m_Addin->FindPage<CPMPEditModelPage>(); }
    ST_CSubDSurface& Cage() const { return *Page()->GetSurface(); }
    void OpenNew()
    {
        ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
        ASSERT_TRUE(Page()->IsActive());
    }
    void TearDown() override
    {
        if (Page() && Page()->IsActive())
            Page()->ClosePage();
        cScanFeatureTest::TearDown();
    }
    void Select(ST_ISubDElement* element)
    {
        ASSERT_NE(element, nullptr);
        element->SetState(ST_ISubDElement::StateSecondSelection);
    }
    cSubDEdge* Edge(cSubDVertex* a, cSubDVertex* b) const
    {
        cSubDEdge* edge = Cage().FindEdge(a, b);
        return edge ? edge : Cage().FindEdge(b, a);
    }
    // The face of a grid with its lower-left corner at grid vertex `corner`.
    cSubDFace* FaceAt(const std::vector<cSubDVertex*>& grid, int corner, int width) const
    {
        for (cSubDEdge* edge : grid[corner]->GetEdges())
            for (cSubDFace* face : edge->m_face)
                if (face && face->GetCornerIndex(grid[corner + 1]) >= 0 &&
                    face->GetCornerIndex(grid[corner + width]) >= 0)
                    return face;
        return nullptr;
    }
    void Update() { Cage().Update(2, true, true, true); }
};

// ---- Crease and Remove crease ----

struct stCreaseCase
{
    const char* name;
    // Grid faces (by lower-left vertex) and grid edges (vertex pairs) selected on a 4 x 3 grid.
    std::vector<int> faces;
    std::vector<std::pair<int, int>> edges;
    std::set<std::pair<int, int>> creasedEdges;
    std::set<int> creasedVertices;
};

class EditModelCreaseTest : public EditModelCommandsTest, public ::testing::WithParamInterface<stCreaseCase>
{
};

// Grid vertex (i, j) of the 4 x 3 grid is j * 5 + i.
TEST_P(EditModelCreaseTest, CreasesTheOutlineAndTheRunEndsAndRemoveCreaseClearsAll)
{
    const stCreaseCase& c = GetParam();
    OpenNew();
    const std::vector<cSubDVertex*> grid = BuildGrid(Cage(), 4, 3);
    Update();
    for (int corner : c.faces)
        Select(FaceAt(grid, corner, 5));
    for (const auto& [a, b] : c.edges)
        Select(Edge(grid[a], grid[b]));
    Page()->UpdateSelectionFlags();
    ASSERT_EQ(Page()->OnButtonPress(CPMPEditModelPage::kCrease), S_OK);

    std::set<std::pair<int, int>> creasedEdges;
    std::set<int> creasedVertices;
    for (int a = 0; a < int(grid.size()); ++a)
    {
        if (grid[a]->IsCrease())
            creasedVertices.insert(a);
        for (int b = a + 1; b < int(grid.size()); ++b)
            if (const cSubDEdge* edge = Edge(grid[a], grid[b]); edge && edge->IsCrease())
                creasedEdges.insert({a, b});
    }
    EXPECT_EQ(creasedEdges, c.creasedEdges);
    EXPECT_EQ(creasedVertices, c.creasedVertices);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
    for (const cSubDEdge& edge : Cage().GetEdges())
        EXPECT_FALSE(edge.HasState(kSelection)) << "the edges end deselected";

    // Remove crease on every face clears every crease.
    for (cSubDFace& face : Cage().GetFaces())
        Select(&face);
    Page()->OnPopupMenuItem(20008);
    for (const cSubDEdge& edge : Cage().GetEdges())
        EXPECT_FALSE(edge.IsCrease());
    for (const cSubDVertex& vertex : Cage().GetVertices())
        EXPECT_FALSE(vertex.IsCrease());
}

INSTANTIATE_TEST_SUITE_P(
    Selections, EditModelCreaseTest,
    ::testing::Values(
        // Interior face (1, 1): its four edges; each corner has two selected edges.
        stCreaseCase{"OneFace", {6}, {}, {{6, 7}, {7, 12}, {11, 12}, {6, 11}}, {}},
        // Faces (1, 1) and (2, 1): the outline without the shared edge 7-12.
        stCreaseCase{"TwoAdjacentFaces", {6, 7}, {}, {{6, 7}, {7, 8}, {8, 13}, {12, 13}, {11, 12}, {6, 11}}, {}},
        // Face (0, 0) on the corner: its two boundary edges stay smooth.
        stCreaseCase{"BoundaryFace", {0}, {}, {{1, 6}, {5, 6}}, {1, 5}},
        // A chain along row 1: both chain ends, not the inner vertices.
        stCreaseCase{"EdgeChain", {}, {{5, 6}, {6, 7}, {7, 8}}, {{5, 6}, {6, 7}, {7, 8}}, {5, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Split, Increase Resolution, Repair Extraordinaries ----

TEST_F(EditModelCommandsTest, SplitWithoutASelectedEdgeDoesNothing)
{
    OpenNew();
    BuildGrid(Cage(), 3, 3);
    Update();
    Select(&*Cage().GetVertices().begin());
    Page()->UpdateSelectionFlags();
    const std::uint32_t faces = Cage().GetFaces().GetCount();
    Page()->OnButtonPress(CPMPEditModelPage::kSplit);
    EXPECT_EQ(Cage().GetFaces().GetCount(), faces);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u);

    Select(&*Cage().GetEdges().begin());
    Page()->UpdateSelectionFlags();
    Page()->OnPopupMenuItem(20005);
    EXPECT_GT(Cage().GetFaces().GetCount(), faces);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
    EXPECT_FALSE(Page()->HasSelectedEdge());
}

TEST_F(EditModelCommandsTest, IncreaseResolutionWithSnappingAsksEveryVertexToSnap)
{
    theApp.GetSettings()->SetInt(L"Preferences\\Freeform", L"Snap Mode", 1);
    AddMesh(L"scan", true);
    OpenNew();
    ASSERT_TRUE(Page()->IsSnapping());
    BuildGrid(Cage(), 2, 2);
    Update();
    Page()->OnButtonPress(CPMPEditModelPage::kIncreaseResolution);
    EXPECT_EQ(Cage().GetFaces().GetCount(), 16u);
    for (const cSubDVertex& vertex : Cage().GetVertices())
        EXPECT_TRUE(vertex.HasMark(1)) << "every vertex of the refined cage takes part in the snap";
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
    Page()->OnUndo();
    EXPECT_EQ(Cage().GetFaces().GetCount(), 4u);
}

TEST_F(EditModelCommandsTest, IncreaseResolutionOfACollapsedQuadSaysSoAndKeepsTheCage)
{
    // Two corners of one quad at one place: the refined points of its side merge into one vertex.
    OpenNew();
    const std::vector<cSubDVertex*> v = BuildGrid(Cage(), 2, 1);
    v[1]->m_point.SetPosition(v[0]->m_point.GetPosition());
    Update();
    Select(v[2]);
    Page()->UpdateSelectionFlags();
    const std::uint32_t faces = Cage().GetFaces().GetCount();
    const std::vector<cSubDVertex*> vertices = Cage().GetVertices().Snapshot();
    Answer(IDOK);
    Page()->OnButtonPress(CPMPEditModelPage::kIncreaseResolution);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().title, L"Increase Resolution");
    EXPECT_EQ(Cage().GetFaces().GetCount(), faces);
    EXPECT_EQ(Cage().GetVertices().GetCount(), vertices.size());
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u);
    for (const cSubDFace& face : Cage().GetFaces())
    {
        const std::array<cSubDVertex*, 4> c = face.GetCorners();
        EXPECT_EQ(std::set<const cSubDVertex*>(c.begin(), c.end()).size(), 4u);
    }
}

// Two boundary fans of four faces: both centres are boundary extraordinary vertices.
TEST_F(EditModelCommandsTest, RepairExtraordinariesRepairsTheSelectedOnesOrAll)
{
    const auto flagged = [this] {
        int n = 0;
        for (cSubDVertex& vertex : Cage().GetVertices())
        {
            vertex.UpdateIrregularBoundary();
            n += vertex.IsBoundaryExtraordinary() ? 1 : 0;
        }
        return n;
    };
    for (const bool selectOne : {false, true})
    {
        OpenNew();
        BuildFan(Cage(), 4, false);
        const std::vector<cSubDVertex*> second = BuildFan(Cage(), 4, false, AddPoint(Cage(), 10, 0, 0));
        Update();
        ASSERT_EQ(flagged(), 2);
        if (selectOne)
            Select(second[0]);
        Page()->OnButtonPress(CPMPEditModelPage::kRepairExtraordinaries);
        EXPECT_EQ(flagged(), selectOne ? 1 : 0) << selectOne;
        EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
        Page()->ClosePage();
    }
}

// ---- Thicken ----

class EditModelThickenTest : public EditModelCommandsTest
{
protected:
    std::pair<float, float> HeightRange() const
    {
        float low = FLT_MAX, high = -FLT_MAX;
        for (const cSubDVertex& v : Cage().GetVertices())
        {
            low = std::min(low, v.m_point.z);
            high = std::max(high, v.m_point.z);
        }
        return {low, high};
    }
    void AnswerThickness(int button, const wchar_t* thickness)
    {
        stAnswer answer;
        answer.button = button;
        if (thickness)
            answer.controls = {{CThickenSubDDialog::kThickness, thickness}};
        m_Answers.Push(answer);
    }
};

TEST_F(EditModelThickenTest, CancelGivesTheCageBackWithoutAnyRedo)
{
    OpenNew();
    BuildGrid(Cage(), 2, 2);
    Update();
    const std::uint32_t faces = Cage().GetFaces().GetCount();
    std::vector<tVector3f> before;
    for (const cSubDVertex& v : Cage().GetVertices())
        before.push_back(v.m_point.GetPosition());
    AnswerThickness(IDCANCEL, L"5");
    Page()->OnButtonPress(CPMPEditModelPage::kThicken);
    EXPECT_EQ(Cage().GetFaces().GetCount(), faces);
    std::vector<tVector3f> after;
    for (const cSubDVertex& v : Cage().GetVertices())
        after.push_back(v.m_point.GetPosition());
    EXPECT_EQ(after, before);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u);
    EXPECT_EQ(Page()->GetHistory().GetRedoCount(), 0u);
}

// The part is in millimetres: 2 typed the first time is offered, as 2 mm, the second time.
TEST_F(EditModelThickenTest, TheSecondThickenOffersTheFirstThicknessInTheDocumentUnit)
{
    OpenNew();
    BuildGrid(Cage(), 2, 2);
    Update();
    AnswerThickness(IDOK, L"2");
    Page()->OnButtonPress(CPMPEditModelPage::kThicken);
    EXPECT_DOUBLE_EQ(CPMPEditModelPage::GetRememberedThickness(), 0.002);
    EXPECT_NEAR(HeightRange().second - HeightRange().first, 0.002f, 1e-6f);
    Page()->OnUndo();
    EXPECT_EQ(HeightRange().second - HeightRange().first, 0.0f);

    AnswerThickness(IDOK, nullptr);
    Page()->OnButtonPress(CPMPEditModelPage::kThicken);
    EXPECT_NEAR(HeightRange().second - HeightRange().first, 0.002f, 1e-6f);
    EXPECT_DOUBLE_EQ(CPMPEditModelPage::GetRememberedThickness(), 0.002);
}

// ---- Bridge Edges ----

class EditModelBridgeTest : public EditModelCommandsTest
{
protected:
    // An nx by 1 strip of unit quads at height y0 (x running backwards when reversed).
    std::vector<cSubDVertex*> Strip(int nx, float y0, bool reversed = false)
    {
        std::vector<cSubDVertex*> v = BuildGrid(Cage(), nx, 1);
        for (cSubDVertex* p : v)
        {
            p->m_point.y += y0;
            if (reversed)
                p->m_point.x = float(nx) - p->m_point.x;
        }
        return v;
    }
    // The boundary edge from strip vertex a to b.
    void SelectRun(const std::vector<cSubDVertex*>& strip, int from, int to)
    {
        for (int i = from; i < to; ++i)
            Select(Edge(strip[i], strip[i + 1]));
    }
    std::size_t SelectedEdges() const
    {
        std::size_t n = 0;
        for (const cSubDEdge& edge : Cage().GetEdges())
            n += edge.HasState(kSelection) ? 1 : 0;
        return n;
    }
    // Each face as the set of its corner positions.
    std::set<std::set<std::array<float, 3>>> Faces() const
    {
        std::set<std::set<std::array<float, 3>>> faces;
        for (const cSubDFace& face : Cage().GetFaces())
        {
            std::set<std::array<float, 3>> corners;
            for (const cSubDVertex* c : face.GetCorners())
                corners.insert({c->m_point.x, c->m_point.y, c->m_point.z});
            faces.insert(corners);
        }
        return faces;
    }
};

struct stBridgeMessage
{
    const char* name;
    const wchar_t* text;
};

class EditModelBridgeMessageTest : public EditModelBridgeTest, public ::testing::WithParamInterface<stBridgeMessage>
{
};

// Strips of 3 and 4 quads facing each other, and one quad standing alone (a closed loop of four
// boundary edges); every selection below is refused with its message and changes nothing.
TEST_P(EditModelBridgeMessageTest, RefusesWithItsMessageAndChangesNothing)
{
    const stBridgeMessage& c = GetParam();
    OpenNew();
    const std::vector<cSubDVertex*> low = Strip(3, 0.0f);
    const std::vector<cSubDVertex*> high = Strip(4, 3.0f);
    const std::vector<cSubDVertex*> quad = BuildGrid(Cage(), 1, 1);
    for (cSubDVertex* p : quad)
        p->m_point.z += 5.0f;
    Update();
    const std::string name = c.name;
    if (name == "OneEdge")
        SelectRun(low, 4, 5);
    else if (name == "TouchingEdges")
        SelectRun(low, 4, 6);
    else if (name == "ThreeRuns")
    {
        SelectRun(low, 4, 5);
        SelectRun(low, 6, 7);
        SelectRun(high, 0, 1);
    }
    else if (name == "DifferentLengths")
    {
        SelectRun(low, 4, 7);
        SelectRun(high, 0, 4);
    }
    else if (name == "OpenAndClosed")
    {
        SelectRun(high, 0, 4);
        for (cSubDEdge* edge :
             {Edge(quad[0], quad[1]), Edge(quad[1], quad[3]), Edge(quad[3], quad[2]), Edge(quad[2], quad[0])})
            Select(edge);
    }
    Page()->UpdateSelectionFlags();
    const auto faces = Faces();
    const std::size_t selected = SelectedEdges();
    Answer(IDOK);
    Page()->OnButtonPress(CPMPEditModelPage::kBridgeEdges);
    ASSERT_FALSE(m_Answers.Shown().empty());
    EXPECT_EQ(m_Answers.Shown().back().text, c.text);
    EXPECT_EQ(m_Answers.Shown().back().title, L"Bridge Edges");
    EXPECT_EQ(Faces(), faces);
    EXPECT_EQ(SelectedEdges(), selected);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Selections, EditModelBridgeMessageTest,
    ::testing::Values(stBridgeMessage{"OneEdge", L"Select more than one edge."},
                      stBridgeMessage{"TouchingEdges", L"Only one chain is selected, nothing to do."},
                      stBridgeMessage{"ThreeRuns", L"Only one chain is selected, nothing to do."},
                      stBridgeMessage{"DifferentLengths", L"Number of edges in each chain must be the same"},
                      stBridgeMessage{"OpenAndClosed", L"Mismatch of selection of open and closed chain of edges"}),
    [](const auto& info) { return std::string(info.param.name); });

// The top of a 3-quad strip and the bottom of another two units above: three quads close the gap,
// the same three whichever way the upper strip runs; one undo takes them away.
TEST_F(EditModelBridgeTest, OpenRunsGetOneQuadPerPairWhicheverWayTheyRun)
{
    std::set<std::set<std::array<float, 3>>> made[2];
    for (const bool reversed : {false, true})
    {
        OpenNew();
        const std::vector<cSubDVertex*> low = Strip(3, 0.0f);
        const std::vector<cSubDVertex*> high = Strip(3, 3.0f, reversed);
        Update();
        SelectRun(low, 4, 7);
        SelectRun(high, 0, 3);
        Page()->UpdateSelectionFlags();
        Page()->OnPopupMenuItem(20011);
        EXPECT_EQ(Cage().GetFaces().GetCount(), 9u);
        EXPECT_EQ(SelectedEdges(), 0u);
        made[reversed] = Faces();
        Page()->OnUndo();
        EXPECT_EQ(Cage().GetFaces().GetCount(), 6u);
        Page()->ClosePage();
    }
    EXPECT_EQ(made[0], made[1]);
    const std::set<std::array<float, 3>> middle = {{1, 1, 0}, {2, 1, 0}, {1, 3, 0}, {2, 3, 0}};
    EXPECT_EQ(made[0].count(middle), 1u);
}

// Two single quads one above the other: their boundary loops of four edges are joined by four
// quads into a closed box.
TEST_F(EditModelBridgeTest, TwoClosedLoopsGiveATube)
{
    OpenNew();
    // The top turned over, so that the box can be oriented.
    for (cSubDVertex* p : BuildGrid(Cage(), 1, 1))
        p->m_point.z += 1.0f;
    Cage().ReverseOrientation();
    BuildGrid(Cage(), 1, 1);
    Update();
    for (cSubDEdge& edge : Cage().GetEdges())
        Select(&edge);
    Page()->UpdateSelectionFlags();
    Page()->OnButtonPress(CPMPEditModelPage::kBridgeEdges);
    EXPECT_EQ(Cage().GetFaces().GetCount(), 6u);
    for (const cSubDEdge& edge : Cage().GetEdges())
        EXPECT_FALSE(edge.IsBoundary()) << "a closed box";
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
}

// One edge each: bridged when the cage accepts the pair, else nothing at all happens.
TEST_F(EditModelBridgeTest, SingleEdgesAreBridgedOnlyWhenTheCageAcceptsThem)
{
    for (const bool acceptable : {true, false})
    {
        OpenNew();
        const std::vector<cSubDVertex*> low = Strip(1, 0.0f);
        const std::vector<cSubDVertex*> high = Strip(1, 3.0f);
        Update();
        cSubDEdge* a = Edge(low[2], low[3]);
        cSubDEdge* b = Edge(high[0], high[1]);
        Select(a);
        Select(b);
        if (!acceptable)
            b->SetMirrored(true);
        Page()->UpdateSelectionFlags();
        Page()->OnButtonPress(CPMPEditModelPage::kBridgeEdges);
        EXPECT_EQ(Cage().GetFaces().GetCount(), acceptable ? 3u : 2u);
        EXPECT_EQ(Page()->GetHistory().GetUndoCount(), acceptable ? 1u : 0u);
        EXPECT_TRUE(m_Answers.Shown().empty());
        Page()->ClosePage();
    }
}

} // namespace
