// The Edit Model page's search tree over its scans, built in the background, and what rests on
// it: the live deviation colours of the surface, the deviation switch with its range label, the
// delete command and the document reset.
#include "tests/zdforsw/editmodelscantest.h"

#include <cfloat>
#include <memory>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "primitives/colour/brightenchannel.h"
#include "subd/scenesurface/zdsubdmesh.h"
#include "zdforsw/application/czdforswapp.h"

namespace
{

// Helpers for looking at results the page shows only indirectly: the vertices a face is drawn
// with, a face by its place in the cage's list, and whether a search tree really answers a query.
class EditModelDeviationTest : public cEditModelScanTest
{
protected:
    // Reads the display mesh, not the cage, because the deviation colours are written there. The
    // face must already have display data; a display object of another type makes the reference
    // cast throw std::bad_cast.
    static const tVertex<float>& FirstGridVertex(cSubDFace& face)
    {
        return dynamic_cast<ZD_SubDMesh&>(*face.m_displayData).GetGridMesh().At(0, 0);
    }
    // Walks k steps from the start of the face list without checking for its end, so k must be
    // below the face count: 0 to 2 for the three-face strip used here.
    static cSubDFace& FaceAt(ST_CSubDSurface& cage, int k)
    {
        auto face = cage.GetFaces().begin();
        while (k-- > 0)
            ++face;
        return *face;
    }
    // Whether the tree finds the plate at z = 0 under (x, y, 1).
    static bool FindsPlateBelow(const cMeshSearchTree& tree, double x, double y)
    {
        // The query point is 1 above the plate, so a hit must give both a closest z of 0 and a
        // distance of 1. Checking both catches a tree that returns a point but a wrong distance.
        double distance = FLT_MAX;
        tVector3d closest;
        return FindClosestPointOnMesh(tree, tVector3d(x, y, 1.0), distance, closest) && std::fabs(closest.z) < 1e-6 &&
               std::fabs(distance - 1.0) < 1e-6;
    }
};

// Calls the worker directly, so the build runs on the test's own thread and its result can be
// checked as soon as the call returns.
TEST(EditModelSearchTreeWorker, BuildsOverEveryMeshAndReportsReady)
{
    // Declared before the tree and therefore destroyed after it, so the meshes outlive the tree
    // that lists them.
    const std::unique_ptr<cMeshObject> plates[2] = {std::unique_ptr<cMeshObject>(MakeGridMesh(4, L"a")),
                                                    std::unique_ptr<cMeshObject>(MakeGridMesh(3, L"b"))};
    cMeshSearchTree tree;
    for (const std::unique_ptr<cMeshObject>& plate : plates)
    {
        plate->GetMesh()->GetBoundingBox();
        tree.GetMeshes().push_back(plate->GetMesh());
    }
    // Cleared first, so that the ready state checked below can come only from the worker.
    tree.SwapFlag(false);
    EXPECT_EQ(CPMPEditModelPage::SearchTreeWorker(&tree), 0u);
    EXPECT_TRUE(tree.IsReady());
    // Two triangles per cell: 2 x 3 x 3 = 18 for the first plate and 2 x 2 x 2 = 8 for the second,
    // so faces of both meshes must be in the one tree.
    EXPECT_EQ(tree.GetFaces().size(), 18u + 8u);

    // Ready does not mean that there is an octree: with no meshes the root stays null.
    cMeshSearchTree empty;
    empty.SwapFlag(false);
    CPMPEditModelPage::SearchTreeWorker(&empty);
    EXPECT_TRUE(empty.IsReady()) << "an empty list still ends ready";
    EXPECT_EQ(empty.GetOctree().GetRoot(), nullptr);
}

TEST_F(EditModelDeviationTest, QuickTogglesOfIgnoreTransparentEndWithOneReadyTree)
{
    // Big enough for a build to be running when the next toggle comes.
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f, 300);
    OpenWithStrip(0.5f);
    for (const wchar_t* state : {L"off", L"on", L"off", L"on"})
        Set(L"Ignore transparent meshes", state);
    cMeshSearchTree* tree = Page()->GetReadySearchTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->IsReady());
    // The plate is opaque, so it counts in either state of the option. A size above 1 would mean
    // that the toggles had added it again to a list already filled.
    EXPECT_EQ(tree->GetMeshes().size(), 1u);
    EXPECT_TRUE(FindsPlateBelow(*tree, 1.3, 0.4));
}

TEST_F(EditModelDeviationTest, TransparentMeshesTakePartOnlyWhileNotIgnored)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f)->GetDrawOptions()->SetTransparent(true);
    OpenWithStrip(0.5f);
    EXPECT_EQ(Page()->GetReadySearchTree(), nullptr) << "ignored by default: no tree";
    Press(L"39");
    EXPECT_FLOAT_EQ(LimitZ(m_Points[5]), 0.5f) << "snapping has nothing to snap to";
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u) << "the command still records its step";

    // The same scan joins in through the option alone, without reopening the page.
    Set(L"Ignore transparent meshes", L"off");
    cMeshSearchTree* tree = Page()->GetReadySearchTree();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(FindsPlateBelow(*tree, 1.3, 0.4));
}

TEST_F(EditModelDeviationTest, DocumentResetDuringABuildReturnsAfterItWithoutATree)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f, 300);
    OpenWithStrip(0.5f);
    // Starts a build immediately before the reset, so the reset has to deal with a worker that may
    // still be reading the scan.
    Page()->RebuildSearchTree();
    Page()->ResetDocument();
    EXPECT_EQ(Page()->GetReadySearchTree(), nullptr);
}

// The strip at a height over the plate at z = 0: at 0 every display vertex lies on the scan, at
// 1 m none lies within five times the tolerance.
struct stDeviationCase
{
    float height;
    bool onScan;
};

class EditModelDeviationColourTest : public EditModelDeviationTest,
                                     public ::testing::WithParamInterface<stDeviationCase>
{
};

// Mark 8 decides which faces UpdateDeviation colours. One face keeps the mark and carries
// recognisable colours, the others lose it, and the result is compared on both kinds.
TEST_P(EditModelDeviationColourTest, ColoursByTheDistanceBrightenedAndOnlyFacesNotCurrent)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(GetParam().height);
    Set(L"Real-time deviation", L"on");
    // The first face's colours count as current: it keeps its colours and its mark.
    cSubDFace& kept = FaceAt(Cage(), 0);
    // Switching the deviation on may have marked the faces already; without clearing them the
    // update could skip the face compared below.
    for (cSubDFace& face : Cage().GetFaces())
        face.ClearMark(8);
    kept.SetMark(8);
    auto& keptVertex = const_cast<tVertex<float>&>(FirstGridVertex(kept));
    keptVertex.red = keptVertex.green = keptVertex.blue = 7;
    keptVertex.alpha = 99;
    Page()->UpdateDeviation(nullptr);

    // Off the scan the expected colour is a plain 70 in each channel, with no brightening. On the
    // scan it is the scheme's colour for deviation 0, with 5e-05 as tolerance and five times that,
    // 2.5e-04, as the end of the range, each channel then brightened by 1.4.
    std::uint8_t r = 70, g = 70, b = 70;
    if (GetParam().onScan)
    {
        theApp.m_ColourScheme.GetDeviationColour(0.0f, 5e-05, 2.5e-04, r, g, b);
        r = BrightenChannel(r, 1.4f);
        g = BrightenChannel(g, 1.4f);
        b = BrightenChannel(b, 1.4f);
    }
    const tVertex<float>& coloured = FirstGridVertex(FaceAt(Cage(), 2));
    EXPECT_EQ(coloured.red, r);
    EXPECT_EQ(coloured.green, g);
    EXPECT_EQ(coloured.blue, b);
    EXPECT_EQ(keptVertex.red, 7) << "a face with kMarkDeviationCurrent is not coloured again";
    EXPECT_EQ(keptVertex.alpha, 99);
    // Faces too far from the scan are marked as well, so a later update passes over them too until
    // their mark is cleared.
    for (const cSubDFace& face : Cage().GetFaces())
        EXPECT_TRUE(face.HasMark(8));
}

INSTANTIATE_TEST_SUITE_P(Heights, EditModelDeviationColourTest,
                         ::testing::Values(stDeviationCase{0.0f, true}, stDeviationCase{1.0f, false}),
                         [](const auto& info) { return std::string(info.param.onScan ? "OnTheScan" : "OffTheScan"); });

TEST_F(EditModelDeviationTest, SwitchShowsTheControlsWithTheRangeInTheDocumentUnit)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.0f);
    const wchar_t* shown[] = {L"Inspection bar", L"26", L"Edit colours ..."};
    for (const wchar_t* name : shown)
        EXPECT_FALSE(Control(name).IsVisible()) << "off from activation";
    EXPECT_FALSE(Control(L"Zero range tolerance").IsEnabled());

    Set(L"Real-time deviation", L"on");
    for (const wchar_t* name : shown)
        EXPECT_TRUE(Control(name).IsVisible());
    EXPECT_TRUE(Control(L"Zero range tolerance").IsEnabled());
    // 5e-05 m five times over, in the part's millimetres.
    const std::wstring unit = m_Document->GetLengthUnitString();
    // 5 x 5e-05 m = 2.5e-04 m, which is 0.250 in millimetres, written with three decimals and the
    // same size on both sides of zero.
    EXPECT_EQ(Control(L"26").Caption(), L"Min: -0.250" + unit + L" / Max: 0.250" + unit);

    Set(L"Real-time deviation", L"off");
    for (const wchar_t* name : shown)
        EXPECT_FALSE(Control(name).IsVisible());
    EXPECT_FALSE(Control(L"Zero range tolerance").IsEnabled());
    EXPECT_EQ(Control(L"26").Caption(), L"Min: -0.250" + unit + L" / Max: 0.250" + unit) << "the text stays";
}

TEST_F(EditModelDeviationTest, DeleteRemovesTheSelectionInOneStepAndNothingWithoutOne)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.0f);
    // Saving and undoing leaves an empty undo stack and something to redo. A new snapshot would
    // drop the redo side, so an unwanted step from the empty delete would show in both counts.
    Page()->SaveUndoState();
    ASSERT_TRUE(Page()->OnUndo() == S_OK);
    const std::size_t redo = Page()->GetHistory().GetRedoCount();
    // With nothing selected the call still answers true, so its result does not tell whether
    // anything was removed.
    EXPECT_TRUE(Page()->DeleteSelected());
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 0u) << "nothing selected: no undo step";
    EXPECT_EQ(Page()->GetHistory().GetRedoCount(), redo) << "and the redo stack as it was";
    EXPECT_EQ(Cage().GetFaces().GetCount(), 3u);

    FaceAt(Cage(), 2).SetState(3);
    // A state set directly on a face does not reach the page's own selection flags; they are
    // refreshed here before the menu item's state is asked for.
    Page()->UpdateSelectionFlags();
    long state = 0;
    Page()->OnPopupMenuItemUpdate(20012, &state);
    EXPECT_EQ(state, 1);
    EXPECT_EQ(Page()->OnPopupMenuItem(20012), S_OK);
    EXPECT_EQ(Cage().GetFaces().GetCount(), 2u);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
    // The delete must also refresh the page's flags, or the page would go on reporting a selected
    // face that is gone.
    EXPECT_FALSE(Page()->HasSelectedFace());
    EXPECT_EQ(Page()->OnUndo(), S_OK);
    EXPECT_EQ(Cage().GetFaces().GetCount(), 3u) << "one undo brings the face back";
}

} // namespace
