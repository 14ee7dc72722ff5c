// The scan-object commands and their enable states: combining meshes, duplicating the shown or
// selected part of a mesh or a freeform, mirroring and flipping a mesh in place, a host mesh body
// into a scan mesh, and Auto colorize.

#include "tests/zdforsw/addintest.h"

#include "appkernel/core/system/processorcount.h"
#include "platform/host/application/cuserpreferences.h"
#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/geometry/bodies/cgraphicsbody.h"
#include "primitives/colour/deviationtexture.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/application/cprocessifacedialog.h"
#include "zdforsw/common/scanmeshedits.h"
#include "zdforsw/shell/csubmeshcoloring.h"

#include <cstring>

namespace
{

// `vertices` vertices along a wave and `triangles` strip triangles over the first of them, the
// last `hidden` of the triangles hidden; finished (normals, links).
cMeshObject* MakeStripMesh(unsigned vertices, unsigned triangles, unsigned hidden = 0)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    // Vertices come in pairs: i / 2 moves along x, i % 2 switches y between 0 and 0.01, and z
    // cycles through five heights so the strip is not flat. Vertex 7 lands at (0.03, 0.01, 0.006).
    for (unsigned i = 0; i < vertices; ++i)
        mesh.AddVertex(0.01f * float(i / 2), 0.01f * float(i % 2), 0.003f * float(i % 5), false, 1e-5f);
    // Triangle i uses vertices i to i + 2, so `vertices` must be at least `triangles` + 2; spare
    // ones stay in the mesh unused. Odd triangles swap their first two corners to keep one winding
    // along the strip: 0, 1, 2 is followed by 2, 1, 3, which runs the shared edge the other way.
    for (unsigned i = 0; i < triangles; ++i)
        i % 2 ? mesh.AddTriangle(i + 1, i, i + 2) : mesh.AddTriangle(i, i + 1, i + 2);
    // `hidden` must not exceed `triangles`, because the unsigned difference would wrap and the
    // loop would hide nothing. With 6 triangles and 2 hidden, it hides 4 and 5.
    for (unsigned i = triangles - hidden; i < triangles; ++i)
        SetTriangleEnabled(mesh.GetTriangle(i), false);
    mesh.FinishMesh(true);
    return object;
}

// Counts the edges that have a neighbouring triangle, 0 to 3. In a strip an end triangle has one
// and an inner triangle two.
unsigned LinkedEdges(const cMeshTriangle& t)
{
    return (t.neighbours[0] != nullptr) + (t.neighbours[1] != nullptr) + (t.neighbours[2] != nullptr);
}

// Every position, vertex normal and face normal as bits, and every triangle's corners by index.
std::vector<std::uint32_t> Snapshot(cMesh& mesh)
{
    std::vector<std::uint32_t> bits;
    // The bits are compared rather than the values, so 0.0 and -0.0 count as different: a
    // coordinate of zero that was negated once shows up, and one negated twice matches again.
    const auto put = [&](float f) {
        std::uint32_t u;
        std::memcpy(&u, &f, 4);
        bits.push_back(u);
    };
    // Has to come before the corners are read below, which are recorded by vertex number and not
    // by address.
    mesh.IndexVertices();
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz})
            put(f);
    }
    for (unsigned i = 0; i < mesh.GetTriangleCount(); ++i)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(i);
        for (float f : {t.normal.x, t.normal.y, t.normal.z})
            put(f);
        // The corners go in by their order in the triangle, so a change of winding alters the
        // snapshot even when the same three vertices are used.
        for (const tVertex<float>* c : t.corners)
            bits.push_back(c->index);
    }
    return bits;
}

// Each test starts with the add-in loaded through the host and one new part. Tests call the
// commands on m_Addin, choose their input through m_Part's selection and read the result from
// m_Document's scene.
class ScanCommandTest : public cAddInTest
{
protected:
    void SetUp() override
    {
        cAddInTest::SetUp();
        m_Addin = LoadThroughHost();
        // A fatal failure in SetUp makes googletest skip the test body, so the tests use these
        // pointers without checking them.
        ASSERT_NE(m_Addin, nullptr);
        m_Part = NewPart();
        m_Document = m_Addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
    }
    template <typename T>
    T* Register(T* object, const wchar_t* name)
    {
        EXPECT_TRUE(m_Document->AddNewSceneObject(object));
        // The feature is made for an object already in the scene, and only then are the two tied
        // together. That tie is what FeatureName looks up, and the feature's name is what Select
        // uses.
        CComPtr<IFeature> feature = m_Document->CreateMeshMacroFeature(object, name);
        EXPECT_TRUE(feature);
        m_Document->SetSceneObjectFeature(object, feature);
        return object;
    }
    // Replaces the selection: the old one is cleared, then each name is added to those before it.
    // The assertion leaves only this helper, so after a failed selection the calling test is
    // marked failed but runs on.
    void Select(std::initializer_list<const wchar_t*> names)
    {
        m_Part->ClearSelection();
        for (const wchar_t* name : names)
            ASSERT_TRUE(m_Part->SelectByName(name, L"", true, 0));
    }
    long State(HRESULT (CZDForSW::*update)(long*))
    {
        // Starts at a value the tests expect from no command, so a result of -1 means the update
        // method left the state alone. Of the others, 1 is a command that can run, 0 one that is
        // shown disabled and 4 one that is not offered.
        long state = -1;
        EXPECT_EQ((m_Addin->*update)(&state), S_OK);
        return state;
    }
    // The scene's objects of class T, in scene order.
    template <typename T>
    std::vector<T*> Objects()
    {
        // Tests take back() as the object the last command made, so they rely on new objects
        // joining the end of the scene's list.
        std::vector<T*> found;
        for (ISceneObject* object : m_Document->GetScene().GetContainer().GetList())
            if (auto* typed = dynamic_cast<T*>(object))
                found.push_back(typed);
        return found;
    }
    std::wstring FeatureName(ISceneObject* object)
    {
        CComPtr<IFeature> feature;
        m_Document->FindFeatureForSceneObject(feature, object);
        CComBSTR name;
        if (feature)
            feature->get_Name(&name);
        // An object without a feature, or a feature without a name, gives an empty string;
        // building a std::wstring from the null pointer would be undefined.
        return name ? name.m_str : L"";
    }

    CZDForSW* m_Addin = nullptr;
    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
};

TEST_F(ScanCommandTest, MergingKeepsEveryVertexAndTriangleAndHidesTheSources)
{
    // Fifty triangles reach only vertices 0 to 51, so 48 vertices belong to no triangle. The
    // merged count of 130 therefore also shows that unused vertices are kept.
    cMeshObject* a = Register(MakeStripMesh(100, 50), L"a");
    // Its vertices lie on the first 30 of a's: coincident vertices stay apart.
    cMeshObject* b = Register(MakeStripMesh(30, 20), L"b");
    Select({L"a"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshMerge), 4);
    Select({L"a", L"b"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshMerge), 1);

    ASSERT_EQ(m_Addin->OnMeshMerge(), S_OK);
    const std::vector<cMeshObject*> meshes = Objects<cMeshObject>();
    // Merging adds a third mesh and leaves both sources in the scene, only hidden.
    ASSERT_EQ(meshes.size(), 3u);
    cMesh& merged = *meshes.back()->GetMesh();
    EXPECT_EQ(merged.GetVertexCount(), 130u);
    EXPECT_EQ(merged.GetTriangleCount(), 70u);
    EXPECT_EQ(FeatureName(meshes.back()), L"Merged");
    EXPECT_TRUE(meshes.back()->IsVisible());
    // b's triangles follow a's, through b's vertices numbered after a's.
    EXPECT_EQ(merged.GetTriangle(50)->corners[0]->index, 100u);
    EXPECT_NEAR(merged.GetVertex(100)->x, b->GetMesh()->GetVertex(0)->x, 1e-7);
    EXPECT_EQ(m_Part->Selection().Items().size(), 0u);
    for (const wchar_t* source : {L"a", L"b"})
    {
        EXPECT_FALSE((source[0] == L'a' ? a : b)->IsVisible());
        for (const std::wstring& icon : m_Part->Features().Find(source)->Macro()->Definition().iconFiles)
            EXPECT_NE(icon.find(L"meshfeature_hidden.bmp"), std::wstring::npos) << icon;
    }
}

TEST_F(ScanCommandTest, DuplicatingTheShownPartKeepsOnlyShownTrianglesAndTheirVerticesInOrder)
{
    // Six triangles over vertices 0..7, the last two hidden: vertices 6 and 7 only they use.
    cMeshObject* source = Register(MakeStripMesh(9, 6, 2), L"scan");
    // Taken before the command and compared at the end, to show that duplicating leaves the source
    // as it was, its hidden triangles included.
    const std::vector<std::uint32_t> before = Snapshot(*source->GetMesh());
    Select({L"scan"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicateMeshVisible), 1);
    ASSERT_EQ(m_Addin->OnDuplicateMeshVisible(), S_OK);

    const std::vector<cMeshObject*> meshes = Objects<cMeshObject>();
    ASSERT_EQ(meshes.size(), 2u);
    cMesh& copy = *meshes.back()->GetMesh();
    // The four shown triangles reach vertices 0 to 5. Vertices 6 and 7 serve only the hidden
    // triangles and vertex 8 serves none, so the copy has none of the three.
    ASSERT_EQ(copy.GetVertexCount(), 6u);
    ASSERT_EQ(copy.GetTriangleCount(), 4u);
    cMesh& original = *source->GetMesh();
    for (unsigned i = 0; i < 6; ++i)
        EXPECT_NEAR(copy.GetVertex(i)->x, original.GetVertex(i)->x, 1e-7);
    // The kept vertices are the first six of the source, so their numbers do not shift and the
    // corner indices can be compared directly.
    for (unsigned t = 0; t < 4; ++t)
        for (unsigned k = 0; k < 3; ++k)
            EXPECT_EQ(copy.GetTriangle(t)->corners[k]->index, original.GetTriangle(t)->corners[k]->index);
    EXPECT_EQ(FeatureName(meshes.back()), L"scan-Duplicate");
    EXPECT_EQ(Snapshot(original), before);
}

TEST_F(ScanCommandTest, DuplicatingTheSelectedPartNeedsOneMeshWithASelectedShownTriangle)
{
    cMeshObject* scan = Register(MakeStripMesh(9, 6, 2), L"scan");
    Register(MakeStripMesh(9, 6), L"other");
    // Two meshes take the command away, while one mesh with nothing selected on it only disables
    // it.
    Select({L"scan", L"other"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicateMeshSelected), 4);
    Select({L"scan"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicateMeshSelected), 0);
    // Reached by name anyway, it makes nothing.
    ASSERT_EQ(m_Addin->OnDuplicateMeshSelected(), S_OK);
    EXPECT_EQ(Objects<cMeshObject>().size(), 2u);

    // A selected hidden triangle does not count; a selected shown one does.
    scan->GetMesh()->GetTriangle(5)->Select();
    // The triangle was selected directly on the mesh, so the object's status is marked out of date
    // before the command's state is asked for.
    scan->InvalidateStatus();
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicateMeshSelected), 0);
    scan->GetMesh()->GetTriangle(1)->Select();
    scan->InvalidateStatus();
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicateMeshSelected), 1);
    ASSERT_EQ(m_Addin->OnDuplicateMeshSelected(), S_OK);
    ASSERT_EQ(Objects<cMeshObject>().size(), 3u);
    // Triangle 5 is still selected here but hidden, so only triangle 1 is copied, with its three
    // vertices 2, 1 and 3.
    EXPECT_EQ(Objects<cMeshObject>().back()->GetMesh()->GetTriangleCount(), 1u);
    EXPECT_EQ(Objects<cMeshObject>().back()->GetMesh()->GetVertexCount(), 3u);
    EXPECT_EQ(m_Part->Selection().Items().size(), 0u);
}

TEST_F(ScanCommandTest, MirroringNegatesOneCoordinateAndTwiceRestoresTheMeshBitForBit)
{
    struct stPlane
    {
        HRESULT (CZDForSW::*mirror)();
        HRESULT (CZDForSW::*state)(long*);
        unsigned axis;
    };
    const stPlane planes[] = {{&CZDForSW::OnMirrorByRightPlane, &CZDForSW::OnUpdateMirrorByRightPlane, 0},
                              {&CZDForSW::OnMirrorByTopPlane, &CZDForSW::OnUpdateMirrorByTopPlane, 1},
                              {&CZDForSW::OnMirrorByFrontPlane, &CZDForSW::OnUpdateMirrorByFrontPlane, 2}};
    cMeshObject* scan = Register(MakeStripMesh(12, 10), L"scan");
    cMesh& mesh = *scan->GetMesh();
    // Every pass of the loop mirrors twice and must end on this snapshot, so each plane starts
    // from the same mesh.
    const std::vector<std::uint32_t> original = Snapshot(mesh);
    for (const stPlane& plane : planes)
    {
        SCOPED_TRACE(plane.axis);
        m_Part->ClearSelection();
        EXPECT_EQ(State(plane.state), 4);
        Select({L"scan"});
        EXPECT_EQ(State(plane.state), 1);
        // The vertex and the normal are copied by value because the mirror changes the mesh in
        // place. The corner is kept as a pointer, to see which vertex sits where afterwards.
        const tVertex<float> v = *mesh.GetVertex(3);
        const tVector3f n = mesh.GetTriangle(2)->normal;
        const tVertex<float>* second = mesh.GetTriangle(2)->corners[1];
        ASSERT_EQ((m_Addin->*plane.mirror)(), S_OK);
        const float p[3] = {v.x, v.y, v.z}, vn[3] = {v.nx, v.ny, v.nz}, fn[3] = {n.x, n.y, n.z};
        const tVertex<float>& w = *mesh.GetVertex(3);
        const tVector3f m = mesh.GetTriangle(2)->normal;
        const float q[3] = {w.x, w.y, w.z}, wn[3] = {w.nx, w.ny, w.nz}, mn[3] = {m.x, m.y, m.z};
        for (unsigned k = 0; k < 3; ++k)
        {
            const float sign = k == plane.axis ? -1.0f : 1.0f;
            // Exact comparison is right here: a negation changes only the sign, so no rounding is
            // involved.
            EXPECT_EQ(q[k], sign * p[k]);
            EXPECT_EQ(wn[k], sign * vn[k]);
            EXPECT_EQ(mn[k], sign * fn[k]);
        }
        // A reflection reverses the sense of a triangle's corners, so the last two are swapped:
        // what was corner 1 is now corner 2. Without the swap, the winding would contradict the
        // mirrored face normal.
        EXPECT_EQ(mesh.GetTriangle(2)->corners[2], second);
        // The links are rebuilt over the new winding: an inner triangle has both strip neighbours.
        EXPECT_EQ(LinkedEdges(*mesh.GetTriangle(2)), 2u);
        EXPECT_EQ(m_Part->Selection().Items().size(), 0u);
        // The first mirror cleared the selection, so the mesh has to be selected again for the
        // second.
        Select({L"scan"});
        ASSERT_EQ((m_Addin->*plane.mirror)(), S_OK);
        EXPECT_EQ(Snapshot(mesh), original);
    }
}

TEST_F(ScanCommandTest, FlippingNormalsTwiceRestoresNormalsAndWinding)
{
    cMeshObject* scan = Register(MakeStripMesh(12, 10), L"scan");
    cMesh& mesh = *scan->GetMesh();
    const std::vector<std::uint32_t> original = Snapshot(mesh);
    // Nothing is selected in this test: flipping goes by the meshes shown, unlike mirroring, which
    // needs a selection.
    EXPECT_EQ(State(&CZDForSW::OnUpdateFlipNormals), 1);
    const tVector3f n = mesh.GetTriangle(4)->normal;
    const float nz = mesh.GetVertex(4)->nz;
    ASSERT_EQ(m_Addin->OnFlipNormals(), S_OK);
    EXPECT_EQ(mesh.GetTriangle(4)->normal.y, -n.y);
    EXPECT_EQ(mesh.GetVertex(4)->nz, -nz);
    EXPECT_EQ(LinkedEdges(*mesh.GetTriangle(4)), 2u);
    ASSERT_EQ(m_Addin->OnFlipNormals(), S_OK);
    EXPECT_EQ(Snapshot(mesh), original);

    // No shown mesh: disabled, not hidden.
    scan->SetVisible(false);
    EXPECT_EQ(State(&CZDForSW::OnUpdateFlipNormals), 0);
}

TEST_F(ScanCommandTest, DuplicatingAFreeformCopiesItsCage)
{
    auto* freeform = new ZD_SubDSurfaceObject;
    ASSERT_TRUE(m_Document->AddNewSceneObject(freeform));
    // Register would make a mesh feature, so the freeform is tied to its own kind of feature here.
    // Its name is not chosen by the test and is read back below for selecting.
    m_Document->SetSceneObjectFeature(freeform, m_Document->CreateSubDMacroFeature(freeform));
    const std::wstring name = FeatureName(freeform);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicate), 4);
    Select({name.c_str()});
    EXPECT_EQ(State(&CZDForSW::OnUpdateDuplicate), 1);
    ASSERT_EQ(m_Addin->OnDuplicate(), S_OK);
    const std::vector<ZD_SubDSurfaceObject*> freeforms = Objects<ZD_SubDSurfaceObject>();
    ASSERT_EQ(freeforms.size(), 2u);
    // Different surfaces show that the duplicate does not share the source's cage.
    EXPECT_NE(freeforms.back()->GetSurface(), freeform->GetSurface());
    EXPECT_FALSE(FeatureName(freeforms.back()).empty());
    EXPECT_EQ(m_Part->Selection().Items().size(), 0u);
}

TEST_F(ScanCommandTest, AMeshBodyInTheTreeBecomesAScanMesh)
{
    const tGraphicsPolygon square = {{0, 0, 0}, {0.001, 0, 0}, {0.001, 0.001, 0}, {0, 0.001, 0}};
    CComPtr<cGraphicsBody> graphics = MakeHostObject<cGraphicsBody>(std::vector<tGraphicsPolygon>{square});
    cFeature* withGraphics = m_Part->AddFeature(L"MeshBody", L"Mesh Body");
    withGraphics->SetSpecific(MakeHostObject<cMeshBodyFeature>(graphics, nullptr));
    const std::wstring hostName = withGraphics->Name();
    cFeature* withoutGraphics = m_Part->AddFeature(L"MeshBody", L"Empty Body");
    // A mesh body without graphics has no facets to convert. Selecting it gives the same state as
    // selecting nothing, and running the command anyway succeeds without making an object.
    withoutGraphics->SetSpecific(MakeHostObject<cMeshBodyFeature>(nullptr, nullptr));

    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshFromGraphics), 4);
    Select({withoutGraphics->Name().c_str()});
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshFromGraphics), 4);
    ASSERT_EQ(m_Addin->OnMeshFromGraphics(), S_OK);
    EXPECT_TRUE(Objects<cMeshObject>().empty());

    Select({withGraphics->Name().c_str()});
    EXPECT_EQ(State(&CZDForSW::OnUpdateMeshFromGraphics), 1);
    ASSERT_EQ(m_Addin->OnMeshFromGraphics(), S_OK);
    ASSERT_EQ(Objects<cMeshObject>().size(), 1u);
    // The one polygon has four corners and is split into two triangles.
    EXPECT_EQ(Objects<cMeshObject>().front()->GetMesh()->GetTriangleCount(), 2u);
    EXPECT_EQ(FeatureName(Objects<cMeshObject>().front()), L"Mesh");
    EXPECT_EQ(withGraphics->Name(), hostName);
}

namespace
{
// A mesh body's facets, noting the titles of the progress dialogs shown while the conversion
// reads them.
class cWatchedGraphicsBody final : public tHostObject<IGraphicsBody>
{
public:
    explicit cWatchedGraphicsBody(std::vector<tGraphicsPolygon> polygons)
        : m_Facets(MakeHostObject<cGraphicsBody>(std::move(polygons)))
    {
    }
    // The count is requested while the conversion is running, so this is the moment to look for
    // its dialog; the call is then passed on to the real body.
    HRESULT GetFacetCount(long* count) override
    {
        // EnumWindows calls back before it returns, so passing `this` through the LPARAM is
        // enough. A lambda used as a Windows callback cannot capture it.
        EnumWindows(
            [](HWND window, LPARAM self) {
                // For a window that has no MFC object in this thread, FromHandle gives a plain
                // temporary CWnd. The dynamic_cast then fails and the window is passed over.
                CWnd* shown = CWnd::FromHandle(window);
                if (dynamic_cast<CProcessIfaceDialog*>(shown) && shown->IsWindowVisible())
                {
                    CString title;
                    shown->GetWindowText(title);
                    reinterpret_cast<cWatchedGraphicsBody*>(self)->m_ShownTitles.emplace_back(title.GetString());
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(this));
        return m_Facets->GetFacetCount(count);
    }
    HRESULT GetFacets(VARIANT* facets) override { return m_Facets->GetFacets(facets); }

    std::vector<std::wstring> m_ShownTitles;

private:
    CComPtr<cGraphicsBody> m_Facets;
};
} // namespace

TEST_F(ScanCommandTest, AMeshBodyIsConvertedUnderTheConvertingProgressDialog)
{
    const tGraphicsPolygon square = {{0, 0, 0}, {0.001, 0, 0}, {0.001, 0.001, 0}, {0, 0.001, 0}};
    // Holding a reference here keeps the body alive after the command, so the titles it noted can
    // still be read.
    CComPtr<cWatchedGraphicsBody> graphics =
        MakeHostObject<cWatchedGraphicsBody>(std::vector<tGraphicsPolygon>{square});
    cFeature* feature = m_Part->AddFeature(L"MeshBody", L"Mesh Body");
    feature->SetSpecific(MakeHostObject<cMeshBodyFeature>(graphics, nullptr));
    Select({feature->Name().c_str()});
    EXPECT_EQ(m_Addin->OnMeshFromGraphics(), S_OK);
    // Each visible dialog adds an entry at each count request, so a single entry means one dialog
    // was seen, once.
    EXPECT_EQ(graphics->m_ShownTitles, std::vector<std::wstring>{L"Converting ..."});
    EXPECT_EQ(Objects<cMeshObject>().size(), 1u);
}

TEST_F(ScanCommandTest, OutsideAPartTheCommandsAreNotOfferedOrDisabled)
{
    struct stCase
    {
        HRESULT (CZDForSW::*state)(long*);
        long expected;
    };
    const stCase cases[] = {{&CZDForSW::OnUpdateDuplicateMeshVisible, 4},
                            {&CZDForSW::OnUpdateDuplicateMeshSelected, 4},
                            {&CZDForSW::OnUpdateDuplicate, 4},
                            {&CZDForSW::OnUpdateMirrorByFrontPlane, 4},
                            {&CZDForSW::OnUpdateFlipNormals, 0},
                            {&CZDForSW::OnUpdateMeshFromGraphics, 4},
                            {&CZDForSW::OnUpdateAutoColorize, 4}};
    Register(MakeStripMesh(4, 2), L"scan");
    // The part gets a selected mesh before the assembly is opened, so the states below come from
    // the assembly and not from an empty part.
    Select({L"scan"});
    std::string error;
    ASSERT_NE(m_App->NewDocument(kAssemblyTemplate, error), nullptr) << error;
    for (const stCase& c : cases)
        EXPECT_EQ(State(c.state), c.expected);
}

// ---- Auto colorize ----

TEST(SubMeshColoringTest, TheIndexWrapsAroundTwelveEntries)
{
    const cSubMeshColoring palette;
    // The index is taken modulo 12: 25 is two full rounds and one more, hence entry 1.
    EXPECT_EQ(palette.GetColor(12), palette.GetColor(0));
    EXPECT_EQ(palette.GetColor(25), palette.GetColor(1));
    EXPECT_FLOAT_EQ(palette.GetColor(9)->b, 0.625f);
    for (std::uint32_t i = 0; i < cSubMeshColoring::kColourCount; ++i)
        EXPECT_EQ(palette.GetColor(i)->a, 1.0f);
}

TEST_F(ScanCommandTest, ThirteenMeshesTakeEntriesOneToElevenThenZeroThenOne)
{
    std::vector<cMeshObject*> meshes;
    for (int i = 0; i < 13; ++i)
    {
        meshes.push_back(Register(MakeStripMesh(4, 2), (L"m" + std::to_wstring(i)).c_str()));
        // The cloud stands between m5 and m6 and must not use up a palette entry: m6 still takes
        // entry 7.
        if (i == 5)
            Register(MakeCloud(8, false, false), L"cloud");
    }
    const ColorRGBA cloudColour = *Objects<cVectorPointCloudObject>().front()->GetDrawOptions()->GetFrontColor();
    EXPECT_EQ(State(&CZDForSW::OnUpdateAutoColorize), 1);
    // The second run must give the same colours: it starts again at entry 1 and scales the
    // palette's colours, not those already on the meshes.
    for (int run = 0; run < 2; ++run)
    {
        ASSERT_EQ(m_Addin->OnAutoColorize(), S_OK);
        const cSubMeshColoring palette;
        for (std::uint32_t i = 0; i < 13; ++i)
        {
            // Mesh 0 takes entry 1, mesh 10 entry 11, mesh 11 entry 0 and mesh 12 entry 1 again.
            const ColorRGBA& entry = *palette.GetColor((i + 1) % 12);
            float expected[3] = {entry.r, entry.g, entry.b};
            // The scaling brightens each component; 0.625 comes to 1, so anything larger depends
            // on the clamp.
            ScaleColourClamped(expected, 1.6f);
            const ColorRGBA& got = *meshes[i]->GetDrawOptions()->GetFrontColor();
            EXPECT_EQ(got, ColorRGBA(expected[0], expected[1], expected[2], 1.0f)) << i;
        }
    }
    // The loop above takes its expectation from the palette itself, so fixed numbers check the
    // first colour independently.
    const ColorRGBA& first = *meshes.front()->GetDrawOptions()->GetFrontColor();
    EXPECT_NEAR(first.r, 0.396078, 1e-6);
    EXPECT_NEAR(first.g, 0.811765, 1e-6);
    EXPECT_EQ(first, *meshes.back()->GetDrawOptions()->GetFrontColor());
    EXPECT_EQ(*Objects<cVectorPointCloudObject>().front()->GetDrawOptions()->GetFrontColor(), cloudColour);
}

TEST_F(ScanCommandTest, AutoColorizeLeavesAPointCloudOnlySceneAlone)
{
    Register(MakeCloud(8, false, false), L"cloud");
    // The cloud is selected so that the check after the command can show that the selection was
    // left alone too.
    Select({L"cloud"});
    EXPECT_EQ(State(&CZDForSW::OnUpdateAutoColorize), 4);
    ASSERT_EQ(m_Addin->OnAutoColorize(), S_OK);
    EXPECT_EQ(m_Part->Selection().Items().size(), 1u);
    // Without an active document the state is left as it was.
    m_App->Close(*m_Part);
    EXPECT_EQ(State(&CZDForSW::OnUpdateAutoColorize), -1);
}

} // namespace
