// Host tessellation and displayed facets read into meshes: welding, facing, placement, the shapes
// of arrays a host may answer, and the new mesh objects of the document with their features.

#include "tests/zdforsw/addintest.h"

#include "appkernel/core/interfaces/iprocprogress.h"
#include "platform/host/geometry/bodies/cgraphicsbody.h"
#include "scene/cmeshobject.h"
#include "tests/zdforsw/tessellatedbody.h"
#include "zdforsw/swdocument/chostscenefeature.h"
#include "zdforsw/swdocument/hostbodymeshes.h"

#include <array>

extern "C" HRESULT DllUnregisterServer();

namespace
{

// Two triangles sharing the edge (1, 0, 0)-(0, 1, 0), in metres.
stFaceCoordinates TwoTriangles(stFaceCoordinates::eKind kind = stFaceCoordinates::Floats)
{
    return {kind, {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}};
}

CComPtr<IBody2> BodyOf(std::vector<stFaceCoordinates> faces)
{
    return CComPtr<IBody2>(MakeHostObject<cTessellatedBody>(std::move(faces)).p);
}

tVector3f Corner(const cMesh& mesh, unsigned triangle, unsigned corner)
{
    const tVertex<float>& v = *mesh.GetTriangle(triangle)->corners[corner];
    return {v.x, v.y, v.z};
}

void ExpectSameMesh(const cMesh& a, const cMesh& b)
{
    ASSERT_EQ(a.GetVertexCount(), b.GetVertexCount());
    ASSERT_EQ(a.GetTriangleCount(), b.GetTriangleCount());
    for (unsigned t = 0; t < a.GetTriangleCount(); ++t)
        for (unsigned k = 0; k < 3; ++k)
        {
            EXPECT_EQ(Corner(a, t, k).x, Corner(b, t, k).x);
            EXPECT_EQ(Corner(a, t, k).y, Corner(b, t, k).y);
            EXPECT_EQ(Corner(a, t, k).z, Corner(b, t, k).z);
        }
}

TEST(HostTessellationTest, WeldingSharesIdenticalCornersOnlyAboveZeroTolerance)
{
    struct stCase
    {
        float tolerance, scale;
        unsigned vertices;
        float farCorner; // x of the second corner
    };
    for (const stCase c :
         {stCase{-1.0f, 1.0f, 6, 1.0f}, stCase{0.0f, 1.0f, 6, 1.0f}, stCase{0.001f, 1000.0f, 4, 1000.0f}})
    {
        SCOPED_TRACE(c.tolerance);
        cMesh mesh;
        mesh.BeginVertexMerging();
        AddBodyTessellationToMesh(BodyOf({TwoTriangles()}), mesh, c.tolerance, c.scale);
        mesh.EndVertexMerging();
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetTriangleCount(), 2u);
        EXPECT_EQ(Corner(mesh, 0, 1).x, c.farCorner);
        // Welded, the second triangle starts on the first one's second vertex.
        EXPECT_EQ(mesh.GetTriangle(1)->corners[0] == mesh.GetTriangle(0)->corners[1], c.vertices == 4);
    }
}

TEST(HostTessellationTest, FacesAndFaceChainsFaceTheOtherWayThanTheTessellation)
{
    cMesh asRead, faces, chain;
    AddBodyTessellationToMesh(BodyOf({TwoTriangles()}), asRead, -1.0f, 1.0f);
    AddBodyFacesToMesh(BodyOf({TwoTriangles()}), tMatrix34d(), faces, -1.0f, 1.0f);
    AddFaceChainToMesh(cTessellatedBody(std::vector{TwoTriangles()}).FirstFace(), chain, -1.0f, 1.0f);
    for (const cMesh* reversed : {&faces, &chain})
    {
        ASSERT_EQ(reversed->GetTriangleCount(), 2u);
        for (unsigned t = 0; t < 2; ++t)
        {
            EXPECT_EQ(Corner(*reversed, t, 0).x, Corner(asRead, t, 0).x);
            EXPECT_EQ(Corner(*reversed, t, 1).x, Corner(asRead, t, 2).x);
            EXPECT_EQ(Corner(*reversed, t, 1).y, Corner(asRead, t, 2).y);
            EXPECT_EQ(Corner(*reversed, t, 2).x, Corner(asRead, t, 1).x);
        }
    }
}

TEST(HostTessellationTest, FacesArePlacedAfterScaling)
{
    tMatrix34d placement;
    placement.SetTranslation(10.0, 20.0, 30.0);
    cMesh mesh;
    AddBodyFacesToMesh(BodyOf({TwoTriangles()}), placement, mesh, -1.0f, 2.0f);
    EXPECT_EQ(Corner(mesh, 0, 0).x, 10.0f);
    // Corner 2 of the first triangle is the second corner read, (1, 0, 0) scaled to (2, 0, 0).
    EXPECT_EQ(Corner(mesh, 0, 2).x, 12.0f);
    EXPECT_EQ(Corner(mesh, 0, 2).z, 30.0f);
}

TEST(HostTessellationTest, SingleAndDoublePrecisionArraysGiveTheSameMesh)
{
    cMesh floats, doubles;
    AddBodyTessellationToMesh(BodyOf({TwoTriangles(stFaceCoordinates::Floats)}), floats, -1.0f, 1000.0f);
    AddBodyTessellationToMesh(BodyOf({TwoTriangles(stFaceCoordinates::Doubles)}), doubles, -1.0f, 1000.0f);
    ExpectSameMesh(floats, doubles);
}

TEST(HostTessellationTest, IncompleteAndMissingTessellationsAddOnlyWholeTriangles)
{
    struct stCase
    {
        const char* what;
        std::vector<stFaceCoordinates> faces;
        unsigned vertices, triangles;
    };
    const std::vector<double> nine = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    std::vector<double> twelve = nine, eleven = nine;
    twelve.insert(twelve.end(), {5, 5, 5});
    eleven.insert(eleven.end(), {5, 5});
    const stCase cases[] = {
        {"no faces", {}, 0, 0},
        {"faces without tessellation", {{stFaceCoordinates::Null, {}}, {stFaceCoordinates::Empty, {}}}, 0, 0},
        {"a corner left over", {{stFaceCoordinates::Floats, twelve}}, 4, 1},
        {"two coordinates left over", {{stFaceCoordinates::Doubles, eleven}}, 3, 1},
        {"a face without tessellation between two",
         {TwoTriangles(), {stFaceCoordinates::Null, {}}, TwoTriangles()},
         12,
         4},
        // The slots restart with each face: its leftover corner never joins the next face's.
        {"leftovers do not carry over", {{stFaceCoordinates::Floats, twelve}, {stFaceCoordinates::Floats, nine}}, 7, 2},
    };
    for (const stCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        cMesh mesh;
        AddBodyTessellationToMesh(BodyOf(c.faces), mesh, -1.0f, 1.0f);
        EXPECT_EQ(mesh.GetVertexCount(), c.vertices);
        EXPECT_EQ(mesh.GetTriangleCount(), c.triangles);
    }
}

TEST(HostTessellationTest, ATriangleWeldedOntoItselfIsLeftOut)
{
    // The second corner lies within the tolerance of the first.
    const stFaceCoordinates face{stFaceCoordinates::Doubles, {0, 0, 0, 0.0000005, 0, 0, 0, 1, 0}};
    cMesh mesh;
    mesh.BeginVertexMerging();
    AddBodyTessellationToMesh(BodyOf({face}), mesh, 0.001f, 1000.0f);
    mesh.EndVertexMerging();
    EXPECT_EQ(mesh.GetVertexCount(), 2u);
    EXPECT_EQ(mesh.GetTriangleCount(), 0u);
}

TEST(HostTessellationTest, AFaceChainStartsAtTheGivenFace)
{
    cTessellatedBody body({TwoTriangles(), {stFaceCoordinates::Floats, {0, 0, 7, 1, 0, 7, 0, 1, 7}}});
    CComPtr<IFace2> second;
    body.FirstFace()->GetNextFace(&second);
    cMesh mesh;
    AddFaceChainToMesh(second, mesh, -1.0f, 1.0f);
    ASSERT_EQ(mesh.GetTriangleCount(), 1u);
    EXPECT_EQ(Corner(mesh, 0, 0).z, 7.0f);
}

// ---- Mesh objects of the document ----

// A progress that keeps the range and the positions it was given.
class cRecordingProgress final : public cProcProgressNull
{
public:
    void SetRange(double minimum, double maximum) override { range = {minimum, maximum}; }
    void SetPosition(double position) override { positions.push_back(position); }

    std::array<double, 2> range{-1, -1};
    std::vector<double> positions;
};

// A square facet of side 1 mm at x offset `x` mm, and a triangle facet.
tGraphicsPolygon Square(double x)
{
    return {{x * 0.001, 0, 0}, {(x + 1) * 0.001, 0, 0}, {(x + 1) * 0.001, 0.001, 0}, {x * 0.001, 0.001, 0}};
}

// A vertex whose position has only x and y.
class cShortVertex final : public tHostObject<IGraphicsVertex>
{
public:
    HRESULT GetPosition(VARIANT* position) override
    {
        *position = MakeDoubleArray({0.0, 0.0});
        return S_OK;
    }
};

// A facet of the given vertex objects.
class cListedFacet final : public tHostObject<IGraphicsFacet>
{
public:
    explicit cListedFacet(std::vector<CComPtr<IDispatch>> vertices) : m_Vertices(std::move(vertices)) {}
    HRESULT GetVertices(VARIANT* vertices) override
    {
        std::vector<IDispatch*> pointers;
        for (const CComPtr<IDispatch>& v : m_Vertices)
            pointers.push_back(v);
        *vertices = MakeDispatchArray(pointers);
        return S_OK;
    }

private:
    std::vector<CComPtr<IDispatch>> m_Vertices;
};

// A graphics body answering the listed elements as its facets, and a count of its own.
class cListedGraphicsBody final : public tHostObject<IGraphicsBody>
{
public:
    explicit cListedGraphicsBody(std::vector<CComPtr<IDispatch>> elements) : m_Elements(std::move(elements)) {}
    HRESULT GetFacetCount(long* count) override
    {
        *count = 1000000;
        return S_OK;
    }
    HRESULT GetFacets(VARIANT* facets) override
    {
        std::vector<IDispatch*> pointers;
        for (const CComPtr<IDispatch>& e : m_Elements)
            pointers.push_back(e);
        *facets = MakeDispatchArray(pointers);
        return S_OK;
    }

private:
    std::vector<CComPtr<IDispatch>> m_Elements;
};

class HostMeshObjectTest : public cPartDocumentTest
{
protected:
    std::vector<cMeshObject*> Meshes()
    {
        std::vector<cMeshObject*> meshes;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* mesh = dynamic_cast<cMeshObject*>(object))
                meshes.push_back(mesh);
        return meshes;
    }
    static CComPtr<IGraphicsBody> Body(std::vector<tGraphicsPolygon> facets)
    {
        return CComPtr<IGraphicsBody>(MakeHostObject<cGraphicsBody>(std::move(facets)).p);
    }
    static CComPtr<IGraphicsComponents> Components(std::vector<tGraphicsPolygon> facets)
    {
        return CComPtr<IGraphicsComponents>(MakeHostObject<cGraphicsComponents>(std::move(facets)).p);
    }
};

TEST_F(HostMeshObjectTest, AFourCornerFacetBecomesTwoFanTrianglesOnItsFirstCorner)
{
    ASSERT_TRUE(m_Document->MeshFromHostGraphics(Body({Square(0)}), nullptr));
    ASSERT_EQ(Meshes().size(), 1u);
    cMeshObject* object = Meshes().front();
    const cMesh& mesh = *object->GetMesh();
    ASSERT_EQ(mesh.GetVertexCount(), 4u);
    ASSERT_EQ(mesh.GetTriangleCount(), 2u);
    const cMeshTriangle& first = *mesh.GetTriangle(0);
    const cMeshTriangle& second = *mesh.GetTriangle(1);
    EXPECT_EQ(first.corners[0], second.corners[0]);
    EXPECT_EQ(first.corners[2], second.corners[1]);
    // Built in millimetres, kept in metres.
    EXPECT_FLOAT_EQ(Corner(mesh, 0, 1).x, 0.001f);
    EXPECT_FLOAT_EQ(Corner(mesh, 1, 2).y, 0.001f);

    // Published: in the scene's feature table with its feature "Mesh", which the tree shows.
    CComPtr<IFeature> feature = cHostSceneFeature::HostFeatureOf(m_Document->GetScene().GetFeature(object));
    ASSERT_TRUE(feature);
    CComBSTR name;
    feature->get_Name(&name);
    EXPECT_STREQ(name.m_str, L"Mesh");
    EXPECT_TRUE(m_Part->GraphicsExtent().has_value());
}

TEST_F(HostMeshObjectTest, AGraphicsBodyWeldsItsFacetsAndComponentsKeepThemApart)
{
    const std::vector<tGraphicsPolygon> facets = {Square(0), Square(1)};
    ASSERT_TRUE(m_Document->MeshFromHostGraphics(Body(facets), nullptr));
    ASSERT_TRUE(m_Document->MeshFromHostGraphicsComponents(Components(facets), nullptr));
    ASSERT_EQ(Meshes().size(), 2u);
    EXPECT_EQ(Meshes()[0]->GetMesh()->GetVertexCount(), 6u);
    EXPECT_EQ(Meshes()[1]->GetMesh()->GetVertexCount(), 8u);
    EXPECT_EQ(Meshes()[0]->GetMesh()->GetTriangleCount(), 4u);
    EXPECT_EQ(Meshes()[1]->GetMesh()->GetTriangleCount(), 4u);
}

TEST_F(HostMeshObjectTest, GraphicsWithoutAWholeFacetLeaveNoObject)
{
    const std::size_t features = m_Part->Features().All().size();
    const tGraphicsPolygon edge = {{0, 0, 0}, {0.001, 0, 0}};
    EXPECT_FALSE(m_Document->MeshFromHostGraphics(nullptr, nullptr));
    EXPECT_FALSE(m_Document->MeshFromHostGraphics(Body({}), nullptr));
    EXPECT_FALSE(m_Document->MeshFromHostGraphics(Body({edge, {}}), nullptr));
    EXPECT_FALSE(m_Document->MeshFromHostGraphicsComponents(Components({edge}), nullptr));
    EXPECT_TRUE(Meshes().empty());
    EXPECT_EQ(m_Part->Features().All().size(), features);
}

TEST_F(HostMeshObjectTest, AMeshTheHostGivesNoFeatureLeavesTheScene)
{
    // Without its class registered the host cannot rebuild, and so refuses, the macro feature.
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(m_Document->MeshFromHostGraphics(Body({Square(0)}), nullptr));
    EXPECT_FALSE(m_Document->AddMeshFromBody(BodyOf({TwoTriangles()})));
    EXPECT_EQ(m_Document->GetScene().GetObjectCount(), 0u);
}

TEST_F(HostMeshObjectTest, ElementsThatAreNoFacetAndVerticesWithoutAPositionAreSkipped)
{
    const auto vertex = [](double x, double y) -> CComPtr<IDispatch> {
        return CComPtr<IDispatch>(MakeHostObject<cGraphicsVertex>(std::array<double, 3>{x, y, 0}).p);
    };
    const CComPtr<IDispatch> shortVertex(MakeHostObject<cShortVertex>().p);
    // A facet of four listed vertices, one without a whole position: a triangle of the other three.
    const CComPtr<IDispatch> facet(
        MakeHostObject<cListedFacet>(std::vector{vertex(0, 0), shortVertex, vertex(0.001, 0), vertex(0, 0.001)}).p);
    const CComPtr<IDispatch> body(MakeHostObject<cListedGraphicsBody>(std::vector{vertex(5, 5), facet}).p);
    ASSERT_TRUE(m_Document->MeshFromHostGraphics(CComQIPtr<IGraphicsBody>(body), nullptr));
    ASSERT_EQ(Meshes().size(), 1u);
    EXPECT_EQ(Meshes().front()->GetMesh()->GetVertexCount(), 3u);
    EXPECT_EQ(Meshes().front()->GetMesh()->GetTriangleCount(), 1u);
}

TEST_F(HostMeshObjectTest, TheProgressMovesEveryThousandFacets)
{
    std::vector<tGraphicsPolygon> facets;
    for (int i = 0; i < 2001; ++i)
        facets.push_back(Square(i));
    cRecordingProgress progress;
    ASSERT_TRUE(m_Document->MeshFromHostGraphics(Body(facets), &progress));
    EXPECT_EQ(progress.range, (std::array<double, 2>{0, 2001}));
    EXPECT_EQ(progress.positions, (std::vector<double>{0, 1000, 2000}));
}

TEST_F(HostMeshObjectTest, ABodysTessellationBecomesAWeldedMeshInMetres)
{
    EXPECT_FALSE(m_Document->AddMeshFromBody(BodyOf({{stFaceCoordinates::Null, {}}})));
    EXPECT_TRUE(Meshes().empty());
    ASSERT_TRUE(m_Document->AddMeshFromBody(BodyOf({TwoTriangles()})));
    cTessellatedBody chain({TwoTriangles()});
    ASSERT_TRUE(m_Document->AddMeshFromFaceChain(chain.FirstFace()));
    ASSERT_EQ(Meshes().size(), 2u);
    for (cMeshObject* object : Meshes())
    {
        EXPECT_EQ(object->GetMesh()->GetVertexCount(), 4u);
        EXPECT_EQ(object->GetMesh()->GetTriangleCount(), 2u);
        EXPECT_FLOAT_EQ(object->GetMesh()->GetBoundingBox().GetMaxExtent(), 1.0f);
    }
}

} // namespace
