// The Edit Scan Data page driven through the host's page: opening on a mesh and on a point cloud,
// closing, deleting with its one undo, cutting and copying into new mesh features, and the
// clipping box with its handles and buttons.
#include "tests/zdforsw/editscanpagetest.h"

#include <set>

#include "platform/host/pages/cpagecontrol.h"
#include "platform/host/pages/cpropertymanagerpage.h"
#include "platform/mfc/messagebox.h"
#include "platform/wgl/headlesssurface.h"
#include "render/pick/pickcolour.h"
#include "scene/clippingboxinside.h"
#include "scene/cmeshstatusobject.h"
#include "tests/support/meshbuilders.h"
#include "zdforsw/image/cgdipimage.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"
#include "zdforsw/pages/editscan/pointsinformation.h"
#include "zdforsw/views/cdocview.h"

namespace
{
// Reduces a mesh to a set of corner positions, nine floats per triangle, so that meshes compare by
// geometry and not by triangle order or address. The comparison is exact and follows corner order:
// a triangle whose corners are rotated counts as a different one, and two identical triangles
// collapse into one entry.
std::set<std::array<float, 9>> TrianglePositions(cMesh& mesh, bool selectedOnly)
{
    std::set<std::array<float, 9>> out;
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        if (selectedOnly && !t.IsSelected())
            continue;
        std::array<float, 9> p{};
        for (int k = 0; k < 3; ++k)
        {
            // Corner k fills slots 3k to 3k + 2, so the x values sit at 0, 3 and 6, where the box
            // button test reads them.
            p[3 * k] = t.corners[k]->x;
            p[3 * k + 1] = t.corners[k]->y;
            p[3 * k + 2] = t.corners[k]->z;
        }
        out.insert(p);
    }
    return out;
}
} // namespace

TEST_F(EditScanPage, OnAMeshTheBoxIsOffAndTheStatusListHoldsThisMeshsStatuses)
{
    cMeshObject* other = MakeGridMesh(3, L"Other");
    Register(other, L"Other", true);
    cMeshObject* mesh = MakeGridMesh(4, L"Scan");
    Register(mesh, L"Scan", true);
    // The other mesh's status is added between two of this mesh's, so the list has to skip an
    // entry in the middle and still show two equal titles as two items.
    for (cMeshObject* owner : {mesh, other, mesh})
    {
        auto* status = new cMeshStatusObject();
        status->Capture(*owner);
        status->SetTitle(owner == mesh ? L"Mine" : L"Theirs");
        ASSERT_TRUE(m_Document->GetScene().AddObject(status));
    }
    // The box is switched on before the page opens, so that finding it off afterwards proves that
    // opening on a mesh turns it off.
    Box().Enable(tPage::kBoxPickIdBase);
    Open(mesh);

    EXPECT_TRUE(m_Page->IsActive());
    EXPECT_TRUE(Group(L"Selection")->IsVisible());
    EXPECT_TRUE(Group(L"Clipping Box")->IsVisible());
    EXPECT_FALSE(Group(L"Point Cloud Properties")->IsVisible());
    EXPECT_FALSE(Box().IsActive());
    cPageControl* combo = Control(tPage::kComboStatus);
    // The first item stands for no stored status, hence three items here against two stored
    // statuses below.
    EXPECT_EQ(combo->Items(), (std::vector<std::wstring>{L"Full mesh", L"Mine", L"Mine"}));
    EXPECT_EQ(combo->Current(), -1);
    EXPECT_EQ(m_Page->GetStoredStatuses().size(), 2u);
}

TEST_F(EditScanPage, OnACloudTheBoxIsOnAroundItAndTheDeepestLevelIsShown)
{
    auto* cloud = new cVectorPointCloudObject(ProcessorCount, kTestPointsBudget);
    cVectorPointCloud& points = *cloud->GetCloud();
    // The index is split into three digit groups, one per axis, so no two points coincide: the
    // last one, 1234566, has x from 566, y from 234 and z from 1.
    points.Reserve(1234567);
    for (std::uint32_t i = 0; i < 1234567; ++i)
        points.AddPoint(float(i % 1000) * 0.001f, float(i / 1000 % 1000) * 0.001f, float(i / 1000000) * 0.01f);
    // The tree is built before the page opens, because the texts for its levels are expected right
    // after Open.
    cloud->RebuildPointTree();
    Register(cloud, L"Cloud", true);
    Open(cloud);

    EXPECT_FALSE(Group(L"Selection")->IsVisible());
    EXPECT_TRUE(Group(L"Point Cloud Properties")->IsVisible());
    EXPECT_TRUE(Group(L"Clipping Box")->IsExpanded());
    ASSERT_TRUE(Box().IsActive());
    const tAlignedBBox<float> bounds = points.GetBoundingBox();
    // The box is stored as a centre and half sizes, so the bounds are turned into a midpoint and
    // half a width before comparing.
    EXPECT_NEAR(Box().frame.GetTranslation().x, 0.5 * (bounds.min.x + bounds.max.x), 1e-6);
    EXPECT_NEAR(Box().halfExtents[1], 0.5 * (bounds.max.y - bounds.min.y), 1e-6);
    ASSERT_FALSE(m_Page->GetResolutionTexts().empty());
    EXPECT_TRUE(Control(tPage::kLabelPointsInfo)->Caption().starts_with(L"Total points: 1 234 567\r\nTree nodes: "));
    EXPECT_EQ(Control(tPage::kLabelPointsInfo)->Caption(), m_Page->GetResolutionTexts().back());
    // Slider positions count from 0 and there is one text per level, so with 8 texts the deepest
    // level is position 7.
    EXPECT_EQ(Control(tPage::kSliderTreeLevel)->SliderPosition(),
              static_cast<long>(m_Page->GetResolutionTexts().size()) - 1);
}

TEST_F(EditScanPage, EscapeKeepsThePageAndOkDropsALassoFirst)
{
    OpenOnGrid(3);
    // Close passes a reason to the page and returns whether it closed. Reasons 5 and 0 are refused
    // here, while 1 is the OK used throughout these tests.
    EXPECT_FALSE(Close(5));
    EXPECT_FALSE(Close(0));
    EXPECT_TRUE(m_Host->IsShown());
    m_Page->SetSelectionMode(IZDPage::SelectionLasso);
    m_Page->SelectionLButtonDown(10, 10, 0);
    ASSERT_FALSE(m_Page->GetLassoPoints().empty());
    // The first OK is spent on dropping the unfinished lasso and leaves the page open; only the
    // second one closes it.
    EXPECT_FALSE(Close(1));
    EXPECT_TRUE(m_Page->GetLassoPoints().empty());
    EXPECT_TRUE(Close(1));
    EXPECT_FALSE(m_Page->IsActive());
}

TEST_F(EditScanPage, OkWithTheBoxOnACloudHidesThePointsOutside)
{
    cVectorPointCloudObject* cloud = MakeCloud(40, false, false);
    Register(cloud, L"Cloud", true);
    Open(cloud);
    ASSERT_TRUE(Box().IsActive());
    // Shrink the box to the cloud's first half along its local x (world y after the placement).
    Box().halfExtents[1] *= 0.5;
    // The shift uses the extent already halved, which holds the lower face in place: a box from -4
    // to 4 gets half size 2, moves by -2 and then spans -4 to 0.
    Box().frame.SetTranslation(Box().frame.GetTranslation() - tVector3d(0, Box().halfExtents[1], 0));
    // The expected result is worked out before OK, because closing switches the box off.
    std::vector<bool> inside;
    // The placement goes in with the box because the points are stored in the cloud's own
    // coordinates while the box lies in world space.
    cClippingBoxInside test(Box(), cloud->GetCloud()->m_matPlacement);
    for (const tVertex<float>& p : cloud->GetCloud()->m_Points)
        inside.push_back(test.Contains(p));
    ASSERT_TRUE(Close(1));
    unsigned hidden = 0;
    for (std::size_t i = 0; i < inside.size(); ++i)
    {
        const tVertex<float>& p = cloud->GetCloud()->m_Points[i];
        const bool hiddenPoint = (p.flags & tVertex<float>::FlagHidden) != 0;
        EXPECT_EQ(hiddenPoint, !inside[i]) << i;
        EXPECT_FALSE(p.IsSelected()) << i;
        hidden += hiddenPoint;
    }
    // Both bounds are needed: if no point or every point were hidden, the comparison in the loop
    // would say little about the box.
    EXPECT_GT(hidden, 0u);
    EXPECT_LT(hidden, inside.size());
    EXPECT_FALSE(Box().IsActive());
}

TEST_F(EditScanPage, DeleteSelectedKeepsHiddenTrianglesAndOneUndoBringsThemBack)
{
    cMeshObject* scan = OpenOnGrid(11);
    cMesh* mesh = scan->GetMesh();
    const unsigned count = mesh->GetTriangleCount();
    const auto before = TrianglePositions(*mesh, false);
    // Triangles 0 to 49 are selected and number 3 is then hidden, so 49 of the 50 are due to go.
    SelectTriangles(*mesh, 0, 50);
    mesh->GetTriangle(3)->flags |= cMeshTriangle::FlagHidden;
    // The flags were written straight into the triangle records, so the object is told that its
    // status is out of date before the page acts on it.
    scan->InvalidateStatus();
    // A wand seed inside the triangles about to go.
    m_Page->SetWandSeed(mesh->GetTriangle(10));

    Press(tPage::kButtonDeleteSelected);
    // The mesh is fetched again after each operation instead of trusting a pointer taken before
    // the triangles were replaced or removed.
    mesh = scan->GetMesh();
    EXPECT_EQ(mesh->GetTriangleCount(), count - 49);
    EXPECT_EQ(meshtest::CountInconsistentLinks(*mesh), 0u);
    // Hidden triangle 3 outlives the deletion but must not stay selected.
    EXPECT_EQ(SelectedCount(*mesh), 0u);
    ASSERT_NE(m_Page->GetUndoMesh(), nullptr);
    // The seed pointed into the removed records: a Ctrl+drag must not reach them.
    EXPECT_EQ(m_Page->ApplyWandSeed(), nullptr);
    m_Page->SetSelectionMode(IZDPage::SelectionWand);
    m_Page->OnMouseEvent2(20, 20, 8);
    m_Page->OnMouseEvent10(20, 40, 8);
    m_Page->OnMouseEvent3(20, 40, 8);

    EXPECT_TRUE(m_Page->Undo());
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count);
    // Equal counts alone would also pass if the wrong triangles came back, so the positions are
    // compared too.
    EXPECT_EQ(TrianglePositions(*scan->GetMesh(), false), before);
    EXPECT_EQ(m_Page->GetUndoMesh(), nullptr);
    // A second Undo finds no copy, changes nothing and still claims the host's command.
    EXPECT_TRUE(m_Page->Undo());
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count);

    // Nothing visible selected: nothing is deleted and no undo copy is taken.
    DeselectAllTriangles(*scan->GetMesh());
    scan->InvalidateStatus();
    EXPECT_FALSE(m_Page->DeleteSelected());
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count);
    EXPECT_EQ(m_Page->GetUndoMesh(), nullptr);
}

// The host keeps no step for deleted triangles: OK after a deletion asks first, No keeps the page
// with its undo, and a page whose deletions were all undone closes without a word.
TEST_F(EditScanPage, OkAfterADeletionSaysThereIsNoUndoAndNoKeepsThePage)
{
    cMeshObject* scan = OpenOnGrid(11);
    const unsigned count = scan->GetMesh()->GetTriangleCount();
    SelectTriangles(*scan->GetMesh(), 0, 20);
    Press(tPage::kButtonDeleteSelected);
    // The answer is queued first, because the question appears and is answered inside the Close
    // call.
    Answer(IDNO);
    EXPECT_FALSE(Close(1));
    ASSERT_TRUE(m_Host->IsShown());
    // Shown() keeps every prompt since the test began: it stays at 1 through the silent close
    // below and reaches 2 after the last one.
    ASSERT_EQ(m_Answers.Shown().size(), 1u);
    EXPECT_NE(m_Answers.Shown().back().text.find(L"There is no undo for this operation."), std::wstring::npos);
    EXPECT_TRUE(m_Page->Undo());
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count);
    EXPECT_TRUE(Close(1)) << "nothing deleted is kept: no question";
    EXPECT_EQ(m_Answers.Shown().size(), 1u);

    // Two deletions, one undone: one is kept, and Yes keeps it.
    Open(scan);
    // The second round selects from a mesh already 20 triangles short. The single Undo returns
    // only the last 10, so the 20 of the first round remain missing.
    for (const unsigned selected : {20u, 10u})
    {
        SelectTriangles(*scan->GetMesh(), 0, selected);
        scan->InvalidateStatus();
        ASSERT_TRUE(m_Page->DeleteSelected());
    }
    EXPECT_TRUE(m_Page->Undo());
    Answer(IDYES);
    EXPECT_TRUE(Close(1));
    EXPECT_EQ(m_Answers.Shown().size(), 2u);
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count - 20);
}

TEST_F(EditScanPage, CutCreatesAMeshOfTheVisibleSelectionAndUndoRemovesExactlyIt)
{
    cMeshObject* scan = OpenOnGrid(6);
    cMesh* mesh = scan->GetMesh();
    const unsigned count = mesh->GetTriangleCount();
    // Triangles 4 to 11 are selected, eight in all. Hiding number 5 leaves seven, since IsSelected
    // does not count a hidden triangle.
    SelectTriangles(*mesh, 4, 12);
    mesh->GetTriangle(5)->flags |= cMeshTriangle::FlagHidden;
    scan->InvalidateStatus();
    std::set<std::array<float, 9>> expected;
    for (auto p : TrianglePositions(*mesh, true))
    {
        // The sets compare floats exactly, so the expected corners take the same times 1000, times
        // 0.001 rounding that the new mesh's corners are expected to show. Without it a difference
        // in the last bit would fail the test.
        for (float& c : p)
            c = (c * 1000.0f) * 0.001f;
        expected.insert(p);
    }
    ASSERT_EQ(expected.size(), 7u);
    const std::size_t features = MeshFeatures();

    Press(tPage::kButtonCutCreate);
    EXPECT_EQ(MeshFeatures(), features + 1);
    std::vector<cMeshObject*> meshes = Meshes();
    ASSERT_EQ(meshes.size(), 2u);
    // The new mesh is found by ruling out the source, so the test does not depend on the order of
    // the list.
    cMeshObject* created = meshes[0] == scan ? meshes[1] : meshes[0];
    EXPECT_EQ(TrianglePositions(*created->GetMesh(), false), expected);
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count - 7);
    EXPECT_TRUE(scan->IsVisible());

    // One Undo must do both halves: give the seven triangles back to the source and remove the new
    // feature together with its mesh.
    EXPECT_TRUE(m_Page->Undo());
    EXPECT_EQ(scan->GetMesh()->GetTriangleCount(), count);
    EXPECT_EQ(MeshFeatures(), features);
    EXPECT_EQ(Meshes().size(), 1u);
}

TEST_F(EditScanPage, CopyTwiceMakesTwoMeshesAndKeepsTheSelection)
{
    cMeshObject* scan = OpenOnGrid(5);
    SelectTriangles(*scan->GetMesh(), 0, 6);
    scan->InvalidateStatus();
    const std::size_t features = MeshFeatures();
    Press(tPage::kButtonCopyCreate);
    // The second copy has something to work on only because the first leaves the six triangles
    // selected.
    Press(tPage::kButtonCopyCreate);
    EXPECT_EQ(MeshFeatures(), features + 2);
    EXPECT_EQ(Meshes().size(), 3u);
    EXPECT_EQ(SelectedCount(*scan->GetMesh()), 6u);
    // Copy keeps no undo copy: Undo has nothing to do, yet keeps the host's undo from acting.
    EXPECT_TRUE(m_Page->Undo());
    EXPECT_EQ(MeshFeatures(), features + 2);
}

TEST_F(EditScanPage, BoxButtonsKeepTrianglesWithOneVertexInside)
{
    // The grid's vertices lie on whole x; the box over x in [0, 1.5] holds columns 0 and 1, so
    // the triangles of cell column 1 (x 1 to 2) have a vertex inside.
    const auto touching = [](cMesh& mesh) {
        std::set<std::array<float, 9>> out;
        // The smallest x decides: a triangle of cell column 1 starts at 1 and is kept, one of
        // column 2 starts at 2 and is not. The limit must match the 1.5 given to SetBoxOverX in
        // each block.
        for (const auto& p : TrianglePositions(mesh, false))
            if (std::min({p[0], p[3], p[6]}) <= 1.5f)
                out.insert(p);
        return out;
    };
    {
        SCOPED_TRACE("Isolate");
        cMeshObject* scan = OpenOnGrid(5);
        const auto kept = touching(*scan->GetMesh());
        SetBoxOverX(0, 1.5f);
        Press(tPage::kButtonIsolate);
        EXPECT_FALSE(Box().IsActive());
        unsigned visible = 0;
        for (unsigned i = 0; i < scan->GetMesh()->GetTriangleCount(); ++i)
            visible += scan->GetMesh()->GetTriangle(i)->IsVisible();
        // Isolate only hides, so visible triangles are counted here; the next block can compare
        // the whole mesh because there the others are deleted.
        EXPECT_EQ(visible, kept.size());
        m_Page->ClosePage();
    }
    {
        SCOPED_TRACE("Delete non-visible");
        cMeshObject* scan = OpenOnGrid(5);
        const auto kept = touching(*scan->GetMesh());
        SetBoxOverX(0, 1.5f);
        Press(tPage::kButtonDeleteNonVisible);
        EXPECT_EQ(TrianglePositions(*scan->GetMesh(), false), kept);
        m_Page->ClosePage();
    }
    {
        SCOPED_TRACE("Create New");
        cMeshObject* scan = OpenOnGrid(5);
        const auto kept = touching(*scan->GetMesh());
        SetBoxOverX(0, 1.5f);
        Press(tPage::kButtonCreateNew);
        EXPECT_FALSE(m_Host->IsShown());
        EXPECT_FALSE(scan->IsVisible());
        // The new mesh is expected last in the list. This button closes the page itself, so no
        // ClosePage follows.
        cMeshObject* created = dynamic_cast<cMeshObject*>(Meshes().back());
        ASSERT_NE(created, scan);
        EXPECT_EQ(TrianglePositions(*created->GetMesh(), false).size(), kept.size());
    }
}

TEST_F(EditScanPage, DeleteNonVisibleOnACloudAsksAndNoChangesNothing)
{
    cVectorPointCloudObject* cloud = MakeCloud(40, false, false);
    Register(cloud, L"Cloud", true);
    Open(cloud);
    // The box shrinks about its centre, leaving points outside at both ends of this axis for the
    // deletion to find.
    Box().halfExtents[1] *= 0.5;
    std::vector<std::uint32_t> flags;
    for (const tVertex<float>& p : cloud->GetCloud()->m_Points)
        flags.push_back(p.flags);
    Answer(IDNO);
    Press(tPage::kButtonDeleteNonVisible);
    for (std::size_t i = 0; i < flags.size(); ++i)
        EXPECT_EQ(cloud->GetCloud()->m_Points[i].flags, flags[i]) << i;
    EXPECT_TRUE(m_Host->IsShown());

    Answer(IDYES);
    Press(tPage::kButtonDeleteNonVisible);
    unsigned removed = 0;
    for (const tVertex<float>& p : cloud->GetCloud()->m_Points)
        removed += (p.flags & tVertex<float>::FlagInvalid) != 0;
    EXPECT_GT(removed, 0u);
    // Deleted points are marked invalid and stay in the array, so the count is still 40 and the
    // indices do not move.
    EXPECT_EQ(cloud->GetCloud()->GetCount(), 40u);
    EXPECT_FALSE(m_Host->IsShown());
}

TEST_F(EditScanPage, WithTheBoxOnThePickImageHoldsOnlyHandlesAndADragMovesOneFace)
{
    if (!headless::IsAvailable())
        GTEST_SKIP() << "no EGL display can be opened";
    cMeshObject* scan = OpenOnGrid(11);
    m_Part->View().SetSize(200, 200);
    m_Part->View().ShowNamedView(L"*Front");
    m_Part->View().ZoomToFit({-2, -2, -2, 12, 12, 7});
    CDocView* view = m_Document->GetActiveDocView();
    ASSERT_NE(view, nullptr);
    // The viewport has the same size as the view, so cursor positions and pick image pixels share
    // one coordinate system.
    view->SetViewport(RECT{0, 0, 200, 200});
    Press(tPage::kButtonReset);
    ASSERT_TRUE(Box().IsActive());
    m_Page->RefreshPickImage();
    ASSERT_TRUE(view->HasOffscreenImage());
    cGDIPImage& image = *view->GetImage();
    std::set<std::uint32_t> ids;
    const auto* bits = static_cast<const std::uint8_t*>(image.LockBits(nullptr, true));
    ASSERT_NE(bits, nullptr);
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            // Rows are a stride apart, which may exceed three times the width, and each pixel
            // holds blue, green, red. The bytes are therefore passed on in reverse.
            const std::uint8_t* p = bits + y * image.GetStride() + 3 * x;
            ids.insert(PickIdFromColour(p[2], p[1], p[0]));
        }
    image.UnlockBits();
    // Id 0 is what pixels without anything to pick give, so it is dropped before the range check.
    ids.erase(0);
    ASSERT_FALSE(ids.empty());
    // The six ids are the box's face handles; any other id would mean that the mesh was drawn into
    // the pick image as well.
    for (std::uint32_t id : ids)
        EXPECT_TRUE(id >= 1001 && id <= 1006) << id;

    // No tool selects while the box is on.
    m_Page->SetSelectionMode(IZDPage::SelectionWand);
    m_Page->OnMouseEvent2(100, 100, 0);
    m_Page->OnMouseEvent3(100, 100, 0);
    EXPECT_EQ(SelectedCount(*scan->GetMesh()), 0u);

    // Hover the +x face's handle, then drag it outwards: only the x extent changes.
    std::int32_t x = 0, y = 0;
    view->GetTransformation().WorldToScreen(Box().frame.TransformPoint(tVector3d(Box().halfExtents[0], 0, 0)), x, y);
    // A move without a button comes first, so that the handle is known to be highlighted before
    // the press starts the drag.
    m_Page->OnMouseEvent10(x, y, 0);
    ASSERT_EQ(Box().highlightedHandle, stClippingBox::FacePlusX);
    const double hx = Box().halfExtents[0], hy = Box().halfExtents[1], hz = Box().halfExtents[2];
    m_Page->OnMouseEvent2(x, y, 0);
    m_Page->OnMouseEvent10(x + 20, y, 0);
    m_Page->OnMouseEvent3(x + 20, y, 0);
    EXPECT_GT(Box().halfExtents[0], hx);
    // The other two extents are compared exactly, as a drag on one face must not touch them at
    // all.
    EXPECT_EQ(Box().halfExtents[1], hy);
    EXPECT_EQ(Box().halfExtents[2], hz);

    // A cursor on the image's right edge picks nothing.
    EXPECT_FALSE(m_Page->PickIdUnderCursor(image.GetWidth(), 10) && m_Page->GetPickedId() != 0);
    // Columns run from 0 to width - 1, so a cursor at width is already outside, and the id must be
    // 0 and not one left over from the drag.
    EXPECT_EQ(m_Page->GetPickedId(), 0u);
}

TEST(PointsInformation, CountsInGroupsOfThreeAndSizesWithoutTrailingZeros)
{
    const std::pair<std::uint64_t, const wchar_t*> counts[] = {
        {0, L"0"}, {999, L"999"}, {1000, L"1 000"}, {1234567, L"1 234 567"}, {100000000, L"100 000 000"}};
    for (const auto& [value, text] : counts)
        EXPECT_EQ(FormatWithThousands(value), text) << value;
    // The product 0.0015 * 1000.0 may miss 1.5 by a rounding error and must still print as 1.5.
    // Three decimals survive, as in 0.125, while 0.0004 becomes 0, and 10 keeps the zero before
    // its decimal point.
    const std::pair<double, const wchar_t*> sizes[] = {{2.0, L"2"},       {1.5, L"1.5"},  {0.0015 * 1000.0, L"1.5"},
                                                       {0.125, L"0.125"}, {0.0004, L"0"}, {10.0, L"10"}};
    for (const auto& [value, text] : sizes)
        EXPECT_EQ(TrimTrailingZeros(value), text) << value;
    EXPECT_EQ(PointsInformationText(1234567, 1000, 1.5, L"mm"),
              L"Total points: 1 234 567\r\nTree nodes: 1 000\r\nResolution: 1.5 mm");
}

TEST_F(EditScanPage, CloudDisplayControlsAndOneMoreTreeLevel)
{
    cVectorPointCloudObject* cloud = MakeCloud(5000, false, false);
    cloud->RebuildPointTree();
    Register(cloud, L"Cloud", true);
    Open(cloud);
    Set(tPage::kSliderPointSize, L"7");
    EXPECT_EQ(cloud->GetDrawOptions()->GetPointSize(), 7.0f);

    // The factor does not follow one straight line: it gains 1 over the first half of the slider,
    // 2 from 50 to 75 and 1 from 75 to 100.
    const std::pair<const wchar_t*, float> brightness[] = {{L"50", 1.0f}, {L"75", 3.0f}, {L"100", 4.0f}, {L"0", 0.0f}};
    for (const auto& [position, factor] : brightness)
    {
        Set(tPage::kSliderBrightness, position);
        EXPECT_EQ(cloud->GetCloud()->m_fBrightness, factor) << std::wstring(position).size();
    }

    const std::size_t levels = m_Page->GetResolutionTexts().size();
    // With a single level, position 0 would already be the deepest one and moving the slider there
    // would prove nothing.
    ASSERT_GE(levels, 2u);
    Set(tPage::kSliderTreeLevel, L"0");
    EXPECT_EQ(Control(tPage::kLabelPointsInfo)->Caption(), m_Page->GetResolutionTexts()[0]);
    Press(tPage::kButtonIncreaseResolution);
    EXPECT_EQ(m_Page->GetResolutionTexts().size(), levels + 1);
    // The slider jumps from 0 to the added level: with 6 levels before, the new one has index 6.
    EXPECT_EQ(Control(tPage::kSliderTreeLevel)->SliderPosition(), static_cast<long>(levels));
    EXPECT_EQ(Control(tPage::kLabelPointsInfo)->Caption(), m_Page->GetResolutionTexts().back());
}
