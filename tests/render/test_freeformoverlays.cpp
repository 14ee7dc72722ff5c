// The freeform editing overlays on a hand-made cage of two faces: patches, edge curves, vertices
// and the control cage in their colours, the face and edge-vertex pick images decoded pixel by
// pixel (the on-top pass included), the new-face outlines caught with feedback mode; and that each
// routine leaves the GL state as it found it.
#include "overlaytest.h"

#include <functional>
#include <memory>

#include "glfeedback.h"
#include "glstatesnapshot.h"
#include "render/freeform/newfaceoverlays.h"
#include "render/freeform/subdcagedraw.h"
#include "render/freeform/subdpatchdraw.h"
#include "render/pick/subdpickimages.h"
#include "render/scene/glshapes.h"
#include "render/view/czdwtransformation.h"
#include "scene/cdrawoptions.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"

namespace
{

using tRGB = std::array<std::uint8_t, 3>;
constexpr tRGB kBlack{0, 0, 0};
constexpr std::uint32_t kVertexBase = 10000, kEdgeBase = 1000000, kFaceBase = 2000000;

// Faces f0 over [16, 64] x [32, 96] and f1 over [64, 112] x [32, 96] in the plane z = 0.
// Vertices v0 (16, 32), v1 (64, 32), v2 (112, 32), v3 (16, 96), v4 (64, 96), v5 (112, 96); their
// limit points lie 8 higher. Edges in list order: e0 v0-v1, e1 v1-v4 (the only interior one), e2
// v4-v3, e3 v3-v0, e4 v1-v2, e5 v2-v5, e6 v5-v4. Each edge's curve is the straight segment between
// its control positions; each face's display grid is 3 x 3 over its square.
class FreeformOverlayTest : public tOverlayTest<128, 128>
{
protected:
    void SetUp() override
    {
        tOverlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        m_Object = std::make_unique<ZD_SubDSurfaceObject>();
        ZD_SubDSurface& s = Surface();
        for (const auto& [x, y] : {std::pair{16.0f, 32.0f},
                                   {64.0f, 32.0f},
                                   {112.0f, 32.0f},
                                   {16.0f, 96.0f},
                                   {64.0f, 96.0f},
                                   {112.0f, 96.0f}})
        {
            cSubDVertex* v = s.AddVertex(tVertex<float>(x, y, 0.0f), false, 0.0f);
            v->m_limitPoint = tVertex<float>(x, y + 8.0f, 0.0f);
            m_Vertices.push_back(v);
        }
        const auto& v = m_Vertices;
        m_Faces.push_back(s.AddFace(v[0], v[1], v[4], v[3]));
        m_Faces.push_back(s.AddFace(v[1], v[2], v[5], v[4]));
        ASSERT_NE(m_Faces[0], nullptr);
        ASSERT_NE(m_Faces[1], nullptr);
        for (cSubDEdge& e : s.GetEdges())
        {
            e.m_displayPolyline.AddVertex(e.m_vertex[0]->m_point);
            e.m_displayPolyline.AddVertex(e.m_vertex[1]->m_point);
            m_Edges.push_back(&e);
        }
        ASSERT_EQ(m_Edges.size(), 7u);
        ASSERT_EQ(m_Edges[1]->m_vertex[0], v[1]);
        ASSERT_FALSE(m_Edges[1]->IsBoundary());
        GiveDisplayGrid(*m_Faces[0], 16, 3, 3);
        GiveDisplayGrid(*m_Faces[1], 64, 3, 3);

        const ColorRGBA front(0.4f, 0.6f, 0.8f, 1.0f), selection(1, 0, 1, 1), line(0, 0, 1, 1), sketch(0, 1, 1, 1);
        m_Options.SetFrontColor(&front);
        m_Options.SetSelectionColor(&selection);
        m_Options.SetLineColor(&line);
        m_Options.SetFifthColor(&sketch);
        m_Options.SetEdgeLineWidth(3.0f);
        m_Options.SetLineWidth(3.0f);
        m_Options.SetPointSize(5.0f);
    }

    ZD_SubDSurface& Surface() { return *m_Object->GetSurface(); }

    // A columns x rows grid over the face square starting at x0, with the normals +z and the
    // colour red.
    static ZD_SubDMesh& GiveDisplayGrid(cSubDFace& face, float x0, std::uint32_t columns, std::uint32_t rows)
    {
        auto patch = std::make_unique<ZD_SubDMesh>();
        cSubDMesh& grid = patch->GetGridMesh();
        grid.SetGrid(columns, rows);
        for (std::uint32_t j = 0; j < rows; ++j)
            for (std::uint32_t i = 0; i < columns; ++i)
            {
                tVertex<float>& p = grid.At(i, j);
                p.SetPosition({x0 + 48.0f * float(i) / float(std::max(columns - 1, 1u)),
                               32.0f + 64.0f * float(j) / float(std::max(rows - 1, 1u)), 0.0f});
                p.SetNormal({0, 0, 1});
                p.red = 255;
            }
        ZD_SubDMesh& out = *patch;
        face.m_displayData = std::move(patch);
        return out;
    }

    // An opaque quad over the whole image at z = 50, nearer than the cage, in (1, 2, 3).
    static void DrawOccluder()
    {
        glEnable(GL_DEPTH_TEST);
        glColor3ub(1, 2, 3);
        glBegin(GL_QUADS);
        glVertex3f(0, 0, 50);
        glVertex3f(128, 0, 50);
        glVertex3f(128, 128, 50);
        glVertex3f(0, 128, 50);
        glEnd();
    }

    std::unique_ptr<ZD_SubDSurfaceObject> m_Object;
    std::vector<cSubDVertex*> m_Vertices;
    std::vector<cSubDEdge*> m_Edges;
    std::vector<cSubDFace*> m_Faces;
    cDrawOptions m_Options;
};

TEST_F(FreeformOverlayTest, PatchesDrawTheirGridAndThinGridsDrawNothing)
{
    const ZD_SubDMesh* patch = GetFaceDisplayPatch(*m_Faces[0]);
    ASSERT_NE(patch, nullptr);
    DrawSubDPatchGL(patch, m_Options, 0.5f);
    EXPECT_NE(Pixel(40, 64), kBlack);
    EXPECT_EQ(Pixel(90, 64), kBlack);
    Clear();
    DrawSubDPatchVertexColoursGL(GetFaceDisplayPatch(*m_Faces[1]), m_Options);
    // Lit red: the specular highlight adds a little of the others.
    const tRGB red = Pixel(90, 64);
    EXPECT_GT(red[0], 4 * red[1]);
    EXPECT_GT(red[0], 4 * red[2]);

    for (const auto& [columns, rows] : {std::pair{1u, 5u}, {5u, 1u}, {0u, 0u}})
    {
        const ZD_SubDMesh& thin = GiveDisplayGrid(*m_Faces[0], 16, columns, rows);
        EXPECT_TRUE(CaptureFeedback([&] { DrawSubDPatchGL(&thin, m_Options, 1.0f); }).empty()) << columns;
        EXPECT_TRUE(CaptureFeedback([&] { DrawSubDPatchVertexColoursGL(&thin, m_Options); }).empty()) << columns;
    }
    EXPECT_TRUE(CaptureFeedback([&] { DrawSubDPatchGL(nullptr, m_Options, 1.0f); }).empty());
}

TEST_F(FreeformOverlayTest, EdgeCurvesTakeTheirKindsColoursAndSelectedOnesComeLastOverEverything)
{
    m_Edges[4]->SetCrease(true);
    m_Vertices[2]->SetOnSymmetryPlane();
    m_Vertices[5]->SetOnSymmetryPlane();
    DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true);
    EXPECT_EQ(Pixel(64, 64), (tRGB{79, 79, 79}));   // e1, interior
    EXPECT_EQ(Pixel(40, 96), (tRGB{0, 0, 255}));    // e2, boundary: the line colour
    EXPECT_EQ(Pixel(88, 32), (tRGB{196, 117, 27})); // e4, creased boundary
    EXPECT_EQ(Pixel(112, 64), (tRGB{0, 190, 0}));   // e5, on the symmetry plane

    // An interior edge keeps the edge width even when a thick boundary edge came before it.
    Clear();
    m_Options.SetEdgeLineWidth(1.0f);
    DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true);
    EXPECT_NE(Pixel(64, 64), kBlack);
    EXPECT_EQ(Pixel(62, 64), kBlack);
    EXPECT_EQ(Pixel(65, 64), kBlack);
    m_Options.SetEdgeLineWidth(3.0f);

    m_Edges[1]->SetState(ST_ISubDElement::StateSecondSelection);
    const auto strips = CaptureFeedback([&] { DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true); });
    ASSERT_EQ(strips.size(), 7u);
    EXPECT_FLOAT_EQ(strips.back().vertices[0][0], 64.0f);
    EXPECT_FLOAT_EQ(strips.back().vertices[1][0], 64.0f);

    Clear();
    DrawOccluder();
    DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true);
    EXPECT_EQ(Pixel(64, 64), (tRGB{0, 255, 255}));
    EXPECT_EQ(Pixel(40, 96), (tRGB{1, 2, 3}));
    // Two wider than the edge width.
    EXPECT_EQ(Pixel(65, 64), (tRGB{0, 255, 255}));
    EXPECT_EQ(Pixel(67, 64), (tRGB{1, 2, 3}));

    m_Edges[1]->SetVisible(false);
    Clear();
    DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true);
    EXPECT_EQ(Pixel(64, 64), kBlack);
}

TEST_F(FreeformOverlayTest, VerticesShowAsPointsAndSelectedOrMarkedOnesAsSpheres)
{
    m_Vertices[1]->SetFixed();
    m_Vertices[3]->SetState(ST_ISubDElement::StateSecondSelection);
    m_Vertices[4]->GetFlag224()[1] = 1;
    DrawOccluder();
    DrawSubDVertexPointsGL(Surface(), m_Options, false, 5.0f);
    // Limit points are 8 above the control positions.
    EXPECT_EQ(Pixel(16, 40), (tRGB{79, 79, 79}));
    EXPECT_EQ(Pixel(64, 40), (tRGB{39, 39, 39}));
    EXPECT_EQ(Pixel(16, 104), (tRGB{0, 255, 255}));
    EXPECT_EQ(Pixel(19, 104), (tRGB{0, 255, 255}));
    EXPECT_EQ(Pixel(64, 104), (tRGB{238, 50, 10}));

    // With the depth test asked for, the marked sphere is hidden; the selected one never is.
    Clear();
    DrawOccluder();
    DrawSubDVertexPointsGL(Surface(), m_Options, true, 5.0f);
    EXPECT_EQ(Pixel(64, 104), (tRGB{1, 2, 3}));
    EXPECT_EQ(Pixel(16, 104), (tRGB{0, 255, 255}));
}

// A boundary vertex with more than three edges, which Repair Extraordinaries works on, is drawn
// as a warning sphere.
TEST_F(FreeformOverlayTest, ABoundaryExtraordinaryVertexShowsAsAWarningSphere)
{
    cSubDEdge loose;
    loose.m_vertex[0] = m_Vertices[4];
    m_Vertices[4]->AddEdge(&loose);
    m_Vertices[4]->UpdateIrregularBoundary();
    m_Vertices[4]->RemoveEdge(&loose);
    ASSERT_TRUE(m_Vertices[4]->IsBoundaryExtraordinary());
    DrawOccluder();
    DrawSubDVertexPointsGL(Surface(), m_Options, false, 5.0f);
    EXPECT_EQ(Pixel(64, 104), (tRGB{238, 50, 10}));
    EXPECT_EQ(Pixel(16, 40), (tRGB{79, 79, 79}));
}

TEST_F(FreeformOverlayTest, TheCageIsDrawnInHalfTheFrontColourWithSelectedEdgesAndVerticesInTheSelectionColour)
{
    m_Edges[1]->SetState(ST_ISubDElement::StateSelected);
    m_Vertices[0]->SetState(ST_ISubDElement::StateSelected);
    m_Vertices[2]->SetState(ST_ISubDElement::StateSelected);
    m_Vertices[2]->SetFixed();
    m_Vertices[3]->SetOnSymmetryPlane();
    m_Vertices[4]->SetOnSymmetryPlane();
    DrawSubDCageGL(Surface(), m_Options, true, 4.0f);
    const tRGB dark{51, 76, 102};
    EXPECT_EQ(Pixel(40, 32), dark);                // e0
    EXPECT_EQ(Pixel(64, 64), (tRGB{255, 0, 255})); // e1, selected
    EXPECT_EQ(Pixel(40, 96), (tRGB{0, 180, 0}));   // e2, both ends on the plane
    EXPECT_EQ(Pixel(15, 32), (tRGB{255, 0, 255})); // v0's sphere
    EXPECT_EQ(Pixel(113, 32), dark);               // v2 is fixed
}

TEST_F(FreeformOverlayTest, FacePickTakesOneIdPerPatchedFace)
{
    DrawSubDFacePickGL(Surface(), kFaceBase, false);
    EXPECT_EQ(PickId(40, 64), kFaceBase);
    EXPECT_EQ(PickId(90, 64), kFaceBase + 1);
    EXPECT_EQ(PickId(5, 5), 0u);

    // Selected faces (with skipping) and hidden ones keep their id but draw nothing.
    for (const auto& prepare : std::initializer_list<std::function<void(cSubDFace&)>>{
             [](cSubDFace& f) { f.SetState(ST_ISubDElement::StateSecondSelection); },
             [](cSubDFace& f) { f.SetVisible(false); }})
    {
        Clear();
        prepare(*m_Faces[0]);
        DrawSubDFacePickGL(Surface(), kFaceBase, true);
        EXPECT_EQ(PickId(40, 64), 0u);
        EXPECT_EQ(PickId(90, 64), kFaceBase + 1);
        m_Faces[0]->ResetState();
        m_Faces[0]->SetVisible(true);
    }

    // A face without a display patch uses no id.
    m_Faces[0]->m_displayData.reset();
    Clear();
    DrawSubDFacePickGL(Surface(), kFaceBase, false);
    EXPECT_EQ(PickId(40, 64), 0u);
    EXPECT_EQ(PickId(90, 64), kFaceBase);
}

TEST_F(FreeformOverlayTest, EdgeVertexPickDecodesEdgesVerticesAndTheOnTopPass)
{
    DrawSubDEdgeVertexPickGL(Surface(), false, true, kVertexBase, kEdgeBase, false, 6.0f);
    EXPECT_EQ(PickId(64, 60), kEdgeBase + 1);
    EXPECT_EQ(PickId(88, 32), kEdgeBase + 4);
    EXPECT_EQ(PickId(16, 40), kVertexBase + 0); // cubes at the limit points
    EXPECT_EQ(PickId(112, 104), kVertexBase + 5);

    // Skipped edges and vertices use up their ids; fixed vertices and excluded mirrored ones draw nothing.
    Clear();
    m_Edges[0]->SetVisible(false);
    m_Edges[1]->SetState(ST_ISubDElement::StateSelected);
    m_Vertices[0]->SetFixed();
    m_Vertices[5]->SetMirrored(true);
    DrawSubDEdgeVertexPickGL(Surface(), false, false, kVertexBase, kEdgeBase, true, 6.0f);
    EXPECT_EQ(PickId(40, 32), 0u);
    EXPECT_EQ(PickId(64, 60), 0u);
    EXPECT_EQ(PickId(88, 32), kEdgeBase + 4);
    EXPECT_EQ(PickId(16, 40), kEdgeBase + 3); // no cube over the edge
    EXPECT_EQ(PickId(112, 104), 0u);
    EXPECT_EQ(PickId(112, 64), 0u); // e5 and e6 end at the mirrored vertex
    EXPECT_EQ(PickId(64, 104), kVertexBase + 4);

    // Behind an occluder only the on-top pass shows: edges between the control positions and
    // cubes there, counting on after the last edge and the last vertex.
    Clear();
    m_Edges[0]->SetVisible(true);
    DrawOccluder();
    DrawSubDEdgeVertexPickGL(Surface(), true, true, kVertexBase, kEdgeBase, true, 6.0f);
    EXPECT_EQ(PickId(40, 32), kEdgeBase + 7 + 0);
    EXPECT_EQ(PickId(112, 64), kEdgeBase + 7 + 5);
    EXPECT_EQ(PickId(64, 60), PickIdFromColour(1, 2, 3)); // selected, skipped
    EXPECT_EQ(PickId(112, 96), kVertexBase + 6 + 5);
    EXPECT_EQ(PickId(16, 96), kVertexBase + 6 + 3);
    const std::vector<std::uint8_t> image = ReadImage();
    for (std::size_t i = 0; i < image.size(); i += 4)
    {
        const std::uint32_t id = PickIdFromColour(image[i], image[i + 1], image[i + 2]);
        ASSERT_FALSE(id >= kVertexBase && id < kVertexBase + 6) << "a depth-tested cube shows through";
    }
}

TEST_F(FreeformOverlayTest, NewFaceOutlinesGrowWithTheCornersPicked)
{
    const std::size_t spherePolygons =
        CountKind(CaptureFeedback([] { DrawGLSphere(tVector3d(60, 60, 0), 3.0, RGB(0, 0, 216), false, false); }),
                  stFeedbackPrimitive::Polygon);
    ASSERT_GT(spherePolygons, 0u);
    constexpr float unset = FLT_MAX;
    stNewFacePoints face{{{20, 20, 0}, {100, 20, 0}, {unset, 0, 0}, {unset, 0, 0}}, 1};
    struct stCase
    {
        std::int32_t count;
        std::size_t lines;
        std::size_t corners;
    };
    for (const stCase c : {stCase{1, 1, 2}, {2, 3, 3}, {3, 4, 4}})
    {
        face.count = c.count;
        if (c.count >= 2)
            std::copy_n(std::array<float, 3>{100, 100, 0}.begin(), 3, face.points[2]);
        if (c.count >= 3)
            std::copy_n(std::array<float, 3>{20, 100, 0}.begin(), 3, face.points[3]);
        const auto drawn = CaptureFeedback([&] { DrawNewFacePolygonGL(&face, 0, 3.0f); });
        EXPECT_EQ(CountKind(drawn, stFeedbackPrimitive::Line), c.lines) << c.count;
        // No fill for one segment, a triangle for three corners, a quad (one polygon or two) for four.
        const std::size_t fill = CountKind(drawn, stFeedbackPrimitive::Polygon) - c.corners * spherePolygons;
        if (c.count == 3)
            EXPECT_TRUE(fill == 1 || fill == 2) << fill;
        else
            EXPECT_EQ(fill, c.count == 1 ? 0u : 1u) << c.count;
    }
    EXPECT_TRUE(CaptureFeedback([] { DrawNewFacePolygonGL(nullptr, 0, 3.0f); }).empty());

    // The rectangle's corners on the view plane: one world unit a pixel here.
    const auto rectangle = CaptureFeedback([] {
        DrawScreenRectangleFaceGL(RECT{20, 30, 60, 70}, 0, 3.0f, cZDWTransformation());
    });
    std::vector<std::array<float, 4>> segments;
    for (const stFeedbackPrimitive& p : rectangle)
        if (p.kind == stFeedbackPrimitive::Line)
            segments.push_back({p.vertices[0][0], p.vertices[0][1], p.vertices[1][0], p.vertices[1][1]});
    EXPECT_EQ(segments, (std::vector<std::array<float, 4>>{
                            {20, 30, 20, 70}, {20, 70, 60, 70}, {60, 70, 60, 30}, {20, 30, 60, 30}}));
}

TEST_F(FreeformOverlayTest, FreeformOverlaysLeaveTheStateAsTheyFoundIt)
{
    m_Edges[1]->SetState(ST_ISubDElement::StateSecondSelection | ST_ISubDElement::StateSelected);
    m_Vertices[3]->SetState(ST_ISubDElement::StateSecondSelection | ST_ISubDElement::StateSelected);
    m_Vertices[4]->GetFlag224()[0] = 1;
    m_Options.SetTransparent(true);
    const stNewFacePoints face{{{20, 20, 0}, {100, 20, 0}, {100, 100, 0}, {20, 100, 0}}, 3};
    SetUnusualState();
    ExpectEachKeepsTheState({
        {"patch", [&] { DrawSubDPatchGL(GetFaceDisplayPatch(*m_Faces[0]), m_Options, 0.4f); }},
        {"vertex colours", [&] { DrawSubDPatchVertexColoursGL(GetFaceDisplayPatch(*m_Faces[0]), m_Options); }},
        {"edges", [&] { DrawSubDSurfaceEdgesGL(*m_Object, m_Options, true); }},
        {"vertices", [&] { DrawSubDVertexPointsGL(Surface(), m_Options, true, 4.0f); }},
        {"cage", [&] { DrawSubDCageGL(Surface(), m_Options, true, 4.0f); }},
        {"face pick", [&] { DrawSubDFacePickGL(Surface(), kFaceBase, false); }},
        {"edge vertex pick",
         [&] { DrawSubDEdgeVertexPickGL(Surface(), true, true, kVertexBase, kEdgeBase, false, 6.0f); }},
        {"new face", [&] { DrawNewFacePolygonGL(&face, 0, 3.0f); }},
        {"rectangle face",
         [&] {
             DrawScreenRectangleFaceGL(RECT{20, 30, 60, 70}, 0, 3.0f, cZDWTransformation());
         }},
    });
}

} // namespace
