// Snapping the Edit Model page's cage onto its scans: the snap of the points a drag moved (along
// the view ray or to the closest point, with their neighbours following or held), "Snap To Mesh",
// and the symmetry plane with "Place on symmetry plane".
#include "tests/zdforsw/editmodelscantest.h"

#include <cfloat>
#include <filesystem>

#include "appkernel/core/spatial/cmeshsearchtree.h"
#include "appkernel/core/spatial/meshclosestpoint.h"
#include "subd/patch/patchevaluation.h"
#include "zdforsw/dialogs/cobjoptionsdlg.h"

namespace
{

using EditModelSnapTest = cEditModelScanTest;

// The drag snap's five correction passes bring a limit point within a few percent of its 0.5 m move;
// "Snap To Mesh" refits until its targets are reached.
constexpr float kNear = 0.02f;

// The moved corner (3, 0) lies beyond the plate's edge at x = 1.5: its view ray misses.
struct stMissCase
{
    const wchar_t* snapType;
    bool landsOnClosest;
};

class EditModelRayMissTest : public cEditModelScanTest, public ::testing::WithParamInterface<stMissCase>
{
};

TEST_P(EditModelRayMissTest, AMissGoesToTheClosestPointOnlyInClosestPointMode)
{
    AddPlate(L"scan", 0.0f, -2.0f, 1.5f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    Set(L"Snapping Type", GetParam().snapType);
    cSubDVertex* moved = m_Points[3];
    const tVector3f before = moved->GetReferencePosition().GetPosition();
    moved->SetState(3);
    ASSERT_TRUE(Page()->SnapSelectionToMesh());
    const tVector3f after = moved->GetReferencePosition().GetPosition();
    if (GetParam().landsOnClosest)
    {
        EXPECT_NEAR(after.x, 1.5f, kNear);
        EXPECT_NEAR(after.y, 0.0f, kNear);
        EXPECT_NEAR(after.z, 0.0f, kNear);
    }
    else
    {
        EXPECT_FLOAT_EQ(after.x, before.x);
        EXPECT_FLOAT_EQ(after.z, before.z) << "it stays where the drag left it";
    }
}

INSTANTIATE_TEST_SUITE_P(SnapTypes, EditModelRayMissTest,
                         ::testing::Values(stMissCase{L"Closest Point", true}, stMissCase{L"Ray Projection", false}),
                         [](const auto& info) {
                             std::string name;
                             for (const wchar_t* c = info.param.snapType; *c; ++c)
                                 if (*c != L' ')
                                     name += static_cast<char>(*c);
                             return name;
                         });

TEST_F(EditModelSnapTest, AMovedPointLandsOnTheScanUnderItAndNothingWithoutSelectionOrSnapping)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    AddPlate(L"lower", -1.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    EXPECT_FALSE(Page()->SnapSelectionToMesh()) << "nothing selected";
    EXPECT_FALSE(Page()->SnapMarkedPointsToMesh(true)) << "nothing marked";
    m_Points[1]->SetState(3);
    Press(L"42");
    ASSERT_FALSE(Page()->IsSnapping());
    EXPECT_FALSE(Page()->SnapSelectionToMesh()) << "snapping off";
    EXPECT_FLOAT_EQ(LimitZ(m_Points[1]), 0.5f);

    Press(L"42");
    ASSERT_TRUE(Page()->SnapSelectionToMesh());
    EXPECT_NEAR(LimitZ(m_Points[1]), 0.0f, kNear) << "the layer nearer the viewer";
}

// A caller's marked point without the view ray: only the closest point can take it.
TEST_F(EditModelSnapTest, MarkedPointsWithoutTheViewRaySnapOnlyToTheClosestPoint)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    Set(L"Snapping Type", L"Ray Projection");
    m_Points[1]->SetMark(2);
    ASSERT_TRUE(Page()->SnapMarkedPointsToMesh(false));
    EXPECT_FLOAT_EQ(LimitZ(m_Points[1]), 0.5f) << "no ray, no target, although the ray would hit";

    Set(L"Snapping Type", L"Closest Point");
    m_Points[1]->SetMark(2);
    ASSERT_TRUE(Page()->SnapMarkedPointsToMesh(false));
    EXPECT_NEAR(LimitZ(m_Points[1]), 0.0f, kNear);
}

// Moved point (1, 0); the corners of its two faces are its neighbours.
TEST_F(EditModelSnapTest, HeldNeighboursKeepTheirLimitPointsOnlyWhileTheNetIsHidden)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    const int neighbours[] = {0, 2, 4, 5, 6};
    Set(L"Don't move neighbours", L"on");
    std::vector<tVector3f> before;
    for (int i : neighbours)
        before.push_back(m_Points[i]->GetReferencePosition().GetPosition());
    m_Points[1]->SetState(3);
    ASSERT_TRUE(Page()->SnapSelectionToMesh());
    EXPECT_NEAR(LimitZ(m_Points[1]), 0.0f, kNear);
    for (std::size_t k = 0; k < std::size(neighbours); ++k)
    {
        const tVector3f p = m_Points[neighbours[k]]->GetReferencePosition().GetPosition();
        EXPECT_NEAR(p.x, before[k].x, kNear) << "held neighbour " << neighbours[k];
        EXPECT_NEAR(p.z, before[k].z, kNear) << "held neighbour " << neighbours[k];
    }

    // With the net shown the option does not hold them: they are snapped too.
    Set(L"Control Net", L"on");
    m_Points[1]->SetState(3);
    ASSERT_TRUE(Page()->SnapSelectionToMesh());
    for (int i : neighbours)
        EXPECT_NEAR(LimitZ(m_Points[i]), 0.0f, kNear) << "neighbour " << i;
}

TEST_F(EditModelSnapTest, AVertexOnTheSymmetryPlaneEndsOnItAndTheMirrorFollows)
{
    AddPlate(L"scan", 0.0f, -4.0f, 4.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    Set(L"Symmetry Plane", L"#2");
    std::string error;
    ASSERT_TRUE(HostPage()->CheckGroup(*HostPage()->FindGroup(L"Symmetry", error), true, error)) << error;
    ASSERT_TRUE(Cage().HasSymmetryPlane());
    ASSERT_NE(EdgeBetween(0, 4), nullptr);
    EdgeBetween(0, 4)->SetState(3);
    Page()->UpdateSelectionFlags();
    Page()->UpdateRepairButton();
    Press(L"Place on symmetry plane");
    ASSERT_TRUE(m_Points[0]->IsOnSymmetryPlane());
    m_Points[0]->m_point.x = 0.25f;
    Cage().Update(2, true, false, false);
    m_Points[0]->SetState(3);
    ASSERT_TRUE(Page()->SnapSelectionToMesh());
    EXPECT_LE(std::fabs(m_Points[0]->m_point.x), FLT_EPSILON) << "exactly on the plane x = 0";
    for (int i : {1, 5})
    {
        const cSubDVertex* twin = m_Points[i]->GetTwin()->AsVertex();
        EXPECT_FLOAT_EQ(twin->m_point.x, -m_Points[i]->m_point.x) << "vertex " << i;
        EXPECT_FLOAT_EQ(twin->m_point.z, m_Points[i]->m_point.z) << "vertex " << i;
    }
}

TEST_F(EditModelSnapTest, SnapToMeshSnapsTheCornersOfASelectedFaceAndKeepsThemSelected)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    auto face = Cage().GetFaces().begin();
    ++face;
    face->SetState(3);
    m_Points[2]->SetFixed();
    Press(L"39");
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), 1u);
    for (int i : {1, 5, 6})
    {
        EXPECT_NEAR(LimitZ(m_Points[i]), 0.0f, kNear) << "corner " << i;
        EXPECT_TRUE(m_Points[i]->HasState(3)) << "corner " << i << " stays selected";
    }
    for (int i : {0, 2, 3, 4, 7})
        EXPECT_FLOAT_EQ(m_Points[i]->m_point.z, 0.5f) << "vertex " << i << " (fixed or no corner) is not moved";
}

// With nothing selected every vertex that is not fixed snaps; with all fixed nothing happens.
class EditModelSnapAllTest : public cEditModelScanTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(EditModelSnapAllTest, EmptySelectionSnapsEveryFreeVertex)
{
    const bool allFixed = GetParam();
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    if (allFixed)
        for (cSubDVertex* v : m_Points)
            v->SetFixed();
    EXPECT_EQ(Page()->OnPopupMenuItem(20010), S_OK);
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), allFixed ? 0u : 1u);
    for (cSubDVertex* v : m_Points)
        EXPECT_NEAR(LimitZ(v), allFixed ? 0.5f : 0.0f, kNear);
}

INSTANTIATE_TEST_SUITE_P(FixedOrFree, EditModelSnapAllTest, ::testing::Bool());

// The plane chosen in the combo box (or none) when "Symmetry" is checked, and the mirror image of
// the strip's vertex (1, 1, 0.5) it makes.
struct stPlaneCase
{
    short item;
    tVector3d normal;
    short shownItem;
    tVector3f image;
};

class EditModelSymmetryPlaneTest : public cEditModelScanTest, public ::testing::WithParamInterface<stPlaneCase>
{
};

TEST_P(EditModelSymmetryPlaneTest, CheckingSymmetryMirrorsAcrossTheChosenPlane)
{
    const stPlaneCase& c = GetParam();
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    Control(L"Symmetry Plane").SetCurrent(c.item);
    std::string error;
    ASSERT_TRUE(HostPage()->CheckGroup(*HostPage()->FindGroup(L"Symmetry", error), true, error)) << error;
    EXPECT_EQ(Control(L"Symmetry Plane").Current(), c.shownItem);
    EXPECT_TRUE(Page()->IsModified()) << "OK keeps a change made outside the edit history";
    const tVector3d& normal = Cage().GetSymmetryPlane().GetNormal();
    EXPECT_DOUBLE_EQ(normal.x, c.normal.x);
    EXPECT_DOUBLE_EQ(normal.y, c.normal.y);
    EXPECT_DOUBLE_EQ(normal.z, c.normal.z);
    ASSERT_NE(m_Points[5]->GetTwin(), nullptr);
    const tVector3f image = m_Points[5]->GetTwin()->AsVertex()->m_point.GetPosition();
    EXPECT_FLOAT_EQ(image.x, c.image.x);
    EXPECT_FLOAT_EQ(image.y, c.image.y);
    EXPECT_FLOAT_EQ(image.z, c.image.z);
}

INSTANTIATE_TEST_SUITE_P(Planes, EditModelSymmetryPlaneTest,
                         ::testing::Values(stPlaneCase{-1, {0, 0, 1}, 0, {1.0f, 1.0f, -0.5f}},
                                           stPlaneCase{2, {1, 0, 0}, 2, {-1.0f, 1.0f, 0.5f}}),
                         [](const auto& info) {
                             return info.param.item < 0 ? std::string("NoItem")
                                                        : "Item" + std::to_string(info.param.item);
                         });

TEST_F(EditModelSnapTest, ChangingThePlaneWithSymmetryOffKeepsTheMirroredElements)
{
    AddPlate(L"scan", 0.0f, -2.0f, 5.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    cPlane plane;
    plane.Set(tVector3d(), tVector3d(0, 0, 1), tVector3d(1, 0, 0), 1.0, 1.0);
    Cage().SetSymmetryPlane(plane);
    Cage().RebuildMirroredHalf();
    Cage().Update(2, true, true, true);
    const std::size_t vertices = Cage().GetVertices().GetCount();
    ASSERT_EQ(vertices, 16u);
    Set(L"Symmetry Plane", L"#1");
    EXPECT_FALSE(Cage().HasSymmetryPlane());
    EXPECT_EQ(Cage().GetVertices().GetCount(), vertices) << "the mirrored half stays as ordinary elements";
    for (const cSubDVertex& v : Cage().GetVertices())
        EXPECT_FALSE(v.IsMirrored());
}

// "Place on symmetry plane" (Right Plane, x = 0) with one edge of the strip selected.
struct stPlaceCase
{
    int from, to;
    bool boundary;
};

class EditModelPlaceOnPlaneTest : public cEditModelScanTest, public ::testing::WithParamInterface<stPlaceCase>
{
};

TEST_P(EditModelPlaceOnPlaneTest, OnlyBoundaryEdgesGoOntoThePlane)
{
    const stPlaceCase& c = GetParam();
    AddPlate(L"scan", 0.0f, -4.0f, 4.0f, -2.0f, 3.0f);
    OpenWithStrip(0.5f);
    Set(L"Symmetry Plane", L"#2");
    std::string error;
    ASSERT_TRUE(HostPage()->CheckGroup(*HostPage()->FindGroup(L"Symmetry", error), true, error)) << error;
    cSubDEdge* edge = EdgeBetween(c.from, c.to);
    ASSERT_NE(edge, nullptr);
    ASSERT_EQ(edge->IsBoundary(), c.boundary);
    edge->SetState(3);
    Page()->UpdateSelectionFlags();
    Page()->UpdateRepairButton();
    const std::size_t vertices = Cage().GetVertices().GetCount();
    Press(L"Place on symmetry plane");
    EXPECT_EQ(Page()->GetHistory().GetUndoCount(), c.boundary ? 1u : 0u);
    EXPECT_EQ(m_Points[c.from]->IsOnSymmetryPlane(), c.boundary);
    EXPECT_EQ(m_Points[c.to]->IsOnSymmetryPlane(), c.boundary);
    EXPECT_EQ(edge->HasState(3), !c.boundary) << "a placed edge's selection is cleared";
    if (!c.boundary)
    {
        EXPECT_EQ(Cage().GetVertices().GetCount(), vertices) << "nothing happens";
    }
}

INSTANTIATE_TEST_SUITE_P(Edges, EditModelPlaceOnPlaneTest,
                         ::testing::Values(stPlaceCase{1, 5, false}, stPlaceCase{0, 4, true}), [](const auto& info) {
                             return "Edge" + std::to_string(info.param.from) + "To" + std::to_string(info.param.to);
                         });

// The bundled cage template (a 60 x 40 mm sheet, up to 4 mm off) over the bundled sample scan,
// snapped as a whole: every limit point goes to the scan point closest to where it was (the refit
// runs until it is there; checked to 0.1 mm, and to 0.01 mm after a second "Snap To Mesh"), and
// the surface between the limit points comes closer to the scan.
TEST_F(EditModelSnapTest, SnapToMeshPutsTheTemplateOnTheSampleScan)
{
    stAnswer units;
    units.button = IDOK;
    units.controls = {
        {COBJOptionsDlg::kUnits, L"0"}, {COBJOptionsDlg::kCentre, L"0"}, {COBJOptionsDlg::kMapZToY, L"0"}};
    m_Answers.Push(units);
    ASSERT_TRUE(m_Document->ImportFile(std::filesystem::path(ZYLDOR_SAMPLE_DIR "/part.stl").wstring(), false, false));
    ASSERT_EQ(m_Addin->OnNewFreeForm(), S_OK);
    ASSERT_TRUE(Cage().LoadCageTemplate(std::filesystem::path(ZYLDOR_TEST_DATA "/templates/cage3x2.obj").wstring()));
    for (cSubDVertex& v : Cage().GetVertices())
        v.m_point.SetPosition(v.m_point.GetPosition() * 0.001f);
    Cage().Update(2, true, true, true);
    const cMeshSearchTree* tree = Page()->GetReadySearchTree();
    ASSERT_NE(tree, nullptr);
    const auto closest = [&](const tVector3f& p) {
        double distance = FLT_MAX;
        tVector3d found;
        EXPECT_TRUE(FindClosestPointOnMesh(*tree, tVector3d(p), distance, found));
        return found;
    };
    const auto limitPoints = [&] {
        std::vector<tVector3f> points;
        for (const cSubDVertex& v : Cage().GetVertices())
            points.push_back(v.GetReferencePosition().GetPosition());
        return points;
    };
    // The farthest any limit point lies from the point it was sent to.
    const auto farthestFrom = [&](const std::vector<tVector3d>& targets) {
        const std::vector<tVector3f> points = limitPoints();
        double worst = 0.0;
        for (std::size_t i = 0; i < points.size(); ++i)
            worst = std::max(worst, (tVector3d(points[i]) - targets[i]).Length());
        return worst;
    };
    const auto targetsNow = [&] {
        std::vector<tVector3d> targets;
        for (const tVector3f& p : limitPoints())
            targets.push_back(closest(p));
        return targets;
    };
    // The surface between the limit points: the mean and the largest distance from the scan of
    // each face's patch at 5 x 5 inner parameters.
    const auto surfaceGap = [&](double& mean, double& worst) {
        mean = worst = 0.0;
        unsigned samples = 0;
        for (const cSubDFace& face : Cage().GetFaces())
            for (int i = 1; i <= 5; ++i)
                for (int j = 1; j <= 5; ++j)
                {
                    const tVector3d p = EvaluatePatch(face.m_patch, 1.5 * i, 1.5 * j).point;
                    const double gap = (p - closest(tVector3f(p))).Length();
                    mean += gap;
                    worst = std::max(worst, gap);
                    ++samples;
                }
        ASSERT_GT(samples, 0u);
        mean /= samples;
    };
    double meanBefore = 0, worstBefore = 0;
    surfaceGap(meanBefore, worstBefore);
    const std::vector<tVector3d> first = targetsNow();
    EXPECT_GT(farthestFrom(first), 1e-3);
    Press(L"39");
    EXPECT_LT(farthestFrom(first), 1e-4);
    const std::vector<tVector3d> second = targetsNow();
    Press(L"39");
    EXPECT_LT(farthestFrom(second), 1e-5);
    double mean = 0, worst = 0;
    surfaceGap(mean, worst);
    // Only the limit points are fitted: between them the six faces follow the scan as far as so
    // coarse a cage can (a mean of 0.5 mm and at most 1.6 mm off, from 2.8 and 4.4 mm).
    EXPECT_LT(mean, meanBefore / 4);
    EXPECT_LT(worst, worstBefore / 2);
    EXPECT_LT(mean, 1e-3);
    EXPECT_LT(worst, 2e-3);
}

} // namespace
