// The macro-feature classes as the host calls them: answers, edits from the feature tree, and
// the rebuilds of freeform and 3D-sketch features into host bodies that the part shows and
// exports.

#include "tests/zdforsw/addintest.h"

#include <set>

#include "platform/host/application/cuserprogressbar.h"
#include "platform/host/features/cmacrofeaturedata.h"
#include "platform/host/geometry/bodies/cbody.h"
#include "platform/host/geometry/document/cpartgeometry.h"
#include "platform/host/geometry/interfaces/icurve.h"
#include "platform/host/geometry/modeller/cmodeler.h"
#include "platform/host/geometry/step/stepsummary.h"
#include "platform/host/geometry/step/stepwriter.h"
#include "platform/mfc/messagebox.h"
#include "sceneobjects/objects/zd_subdsurfaceobject.h"
#include "tests/streams/scenebuilders.h"
#include "zdforsw/common/getmoduledirectory.h"
#include "zdforsw/features/cmacrofeatures.h"
#include "zdforsw/pages/editscan/cpmpmeshselectionpage.h"

namespace
{

// Answers through the COM classes as the host creates them.
template <typename Feature>
CComPtr<ISwComFeature> NewFeatureObject()
{
    CComObject<Feature>* object = nullptr;
    EXPECT_EQ(CComObject<Feature>::CreateInstance(&object), S_OK);
    CComPtr<ISwComFeature> feature;
    // CreateInstance hands back an object with a reference count of zero, so this QueryInterface
    // takes the first reference. The returned CComPtr then owns the object, and it goes away when
    // the test drops that pointer.
    object->QueryInterface(IID_ISwComFeature, reinterpret_cast<void**>(&feature));
    return feature;
}

// The modeller of the host, except that sewing always fails (error 1) and is counted.
class cFailingSewModeler final : public tHostObject<IModeler>
{
public:
    // The creation calls are forwarded unchanged to the real modeller, so surfaces, sheets and
    // curves made through this class are real geometry. Only sewing behaves differently, which
    // lets a test blame any change in the resulting bodies on it.
    HRESULT CreateBsplineSurface(VARIANT p, VARIANT u, VARIANT v, VARIANT c, IDispatch** s) override
    {
        return m_Real->CreateBsplineSurface(p, u, v, c, s);
    }
    HRESULT CreatePlanarSurface2(VARIANT a, VARIANT b, VARIANT c, IDispatch** s) override
    {
        return m_Real->CreatePlanarSurface2(a, b, c, s);
    }
    HRESULT CreateCylindricalSurface2(VARIANT a, VARIANT b, VARIANT c, double r, IDispatch** s) override
    {
        return m_Real->CreateCylindricalSurface2(a, b, c, r, s);
    }
    HRESULT CreateConicalSurface2(VARIANT a, VARIANT b, VARIANT c, double r, double h, IDispatch** s) override
    {
        return m_Real->CreateConicalSurface2(a, b, c, r, h, s);
    }
    HRESULT CreateSphericalSurface2(VARIANT a, VARIANT b, VARIANT c, double r, IDispatch** s) override
    {
        return m_Real->CreateSphericalSurface2(a, b, c, r, s);
    }
    HRESULT ICreateSheetFromSurface(ISurface* s, const double* r, IBody2** b) override
    {
        return m_Real->ICreateSheetFromSurface(s, r, b);
    }
    HRESULT CreateSheetFromSurface(IDispatch* s, VARIANT r, IDispatch** b) override
    {
        return m_Real->CreateSheetFromSurface(s, r, b);
    }
    HRESULT CreateBodiesFromSheets2(VARIANT sheets, long, double, long* error, VARIANT* bodies) override
    {
        // The failure is reported through the error number while the call itself returns the
        // result of VariantCopy, normally S_OK. The sheets passed in come back as the bodies, so a
        // caller has to look at the error as well as the HRESULT.
        ++sewingCalls;
        *error = 1;
        return VariantCopy(bodies, &sheets);
    }
    HRESULT CreateBodyFromCyl(VARIANT d, IDispatch** b) override { return m_Real->CreateBodyFromCyl(d, b); }
    HRESULT CreateBodyFromCone(VARIANT d, IDispatch** b) override { return m_Real->CreateBodyFromCone(d, b); }
    HRESULT CreateBsplineCurve(VARIANT p, VARIANT k, VARIANT c, IDispatch** out) override
    {
        return m_Real->CreateBsplineCurve(p, k, c, out);
    }
    HRESULT CreateLine(VARIANT a, VARIANT b, IDispatch** c) override { return m_Real->CreateLine(a, b, c); }
    HRESULT CreateArc(VARIANT a, VARIANT b, double r, VARIANT s, VARIANT e, IDispatch** c) override
    {
        return m_Real->CreateArc(a, b, r, s, e, c);
    }
    int sewingCalls = 0;

private:
    CComPtr<cModeler> m_Real = MakeHostObject<cModeler>();
};

// The add-in loaded into a host with its OCCT geometry, a new part open with its controller.
class MacroFeatureClassTest : public cAddInTest
{
protected:
    // The document looked up here belongs to the add-in's controller and m_Part is the host's side
    // of the same part; the tests act on one and check the other. A failed ASSERT in SetUp makes
    // GoogleTest skip the test body, so tests use both pointers without checking them.
    void SetUp() override
    {
        cAddInTest::SetUp();
        InstallPartGeometry(*m_App);
        CZDForSW* addin = LoadThroughHost();
        ASSERT_NE(addin, nullptr);
        m_Part = NewPart();
        m_Document = addin->FindDocument(static_cast<IModelDoc2*>(m_Part));
        ASSERT_NE(m_Document, nullptr);
    }

    // A freeform object of `blocks` separate blocks of 2 x 2 quads (one face group each), 10 mm
    // quads in z = 0, the blocks 50 mm apart along x.
    ZD_SubDSurfaceObject* AddFreeform(int blocks)
    {
        auto* object = new ZD_SubDSurfaceObject;
        ZD_SubDSurface* surface = object->GetData();
        for (int block = 0; block < blocks; ++block)
            for (int j = 0; j < 2; ++j)
                for (int i = 0; i < 2; ++i)
                {
                    // Coordinates are in metres. Block 0 covers x from 0 to 0.02; for block 1 and
                    // i = 1 the quad starts at 0.01 + 0.05 = 0.06 and ends at 0.07. The 30 mm gap
                    // between blocks keeps them from sharing vertices, and so keeps them separate.
                    const float x = 0.01f * i + 0.05f * block, y = 0.01f * j;
                    surface->AddQuad(tVertex<float>(x, y, 0.0f), tVertex<float>(x + 0.01f, y, 0.0f),
                                     tVertex<float>(x + 0.01f, y + 0.01f, 0.0f), tVertex<float>(x, y + 0.01f, 0.0f),
                                     1e-6f);
                }
        EXPECT_TRUE(m_Document->GetScene().AddObject(object));
        return object;
    }
    // Inserts the freeform feature, which the host rebuilds at once.
    cFeature* InsertFreeform(ZD_SubDSurfaceObject* object)
    {
        // Because insertion already runs a rebuild, whatever the rebuild depends on (the quads, a
        // symmetry plane, a replaced modeller) must be set before this call.
        const CComPtr<IFeature> feature = m_Document->CreateSubDMacroFeature(object);
        EXPECT_TRUE(feature);
        CComBSTR name;
        if (feature)
            feature->get_Name(&name);
        // The interface pointer is exchanged for the host's own cFeature by looking its name up in
        // the tree, since the bodies, the rebuild error and the macro data are read from that
        // class. EXPECT_TRUE does not stop the function, hence the null check before the name is
        // read.
        return m_Part->Features().Find(TextOf(name));
    }
    // A macro feature of the class with that "zdID", inserted as the host inserts any; null when
    // its rebuild at insertion fails.
    cFeature* InsertRaw(const wchar_t* progId, const wchar_t* id)
    {
        CComPtr<IDispatch> managerObject;
        m_Part->get_FeatureManager(&managerObject);
        CComQIPtr<IFeatureManager> manager(managerObject);
        // Names, types and values are parallel arrays, here with one entry each. A further
        // parameter would need an entry at the same index in all three.
        const CComVariant empty, names = Owned(MakeTextArray({L"zdID"})), types = Owned(MakeLongArray({0})),
                                 values = Owned(MakeTextArray({id}));
        CComPtr<IDispatch> inserted;
        manager->InsertMacroFeature3(CComBSTR(L"Feature"), CComBSTR(progId), empty, names, types, values, empty, empty,
                                     empty, empty, 0, &inserted);
        CComQIPtr<IFeature> feature(inserted);
        CComBSTR name;
        if (feature)
            feature->get_Name(&name);
        // The result of the insertion call is not looked at; an empty output pointer is what tells
        // a caller that no feature was made.
        return feature ? m_Part->Features().Find(TextOf(name)) : nullptr;
    }
    static long FaceCount(const CComPtr<IDispatch>& body)
    {
        long faces = 0;
        CComQIPtr<IBody2>(body)->GetFaceCount(&faces);
        return faces;
    }
    static std::vector<long> UserIds(const cFeature& feature, bool faces, bool first)
    {
        // The pairs keep the order in which the last rebuild recorded them, so front() and back()
        // of the result are the first and last numbers given out. `faces` picks face or edge
        // records, and `first` picks which number of the pair is returned.
        std::vector<long> ids;
        for (const stUserIdAssignment& a : feature.Macro()->LastRebuild().userIds)
            if (a.face == faces)
                ids.push_back(first ? a.first : a.second);
        return ids;
    }

    cModelDoc* m_Part = nullptr;
    CSwDocument* m_Document = nullptr;
};

TEST_F(MacroFeatureClassTest, EveryClassAnswersSecurityZeroAndTheScanRebuildSucceedsWithoutABody)
{
    for (const CComPtr<ISwComFeature>& feature :
         {NewFeatureObject<CMeshMacroFeature>(), NewFeatureObject<CSubDMacroFeature>(),
          NewFeatureObject<C3DSketchMacroFeature>()})
    {
        // The answer starts as text so that a method which returned S_OK without writing it would
        // be caught by the type check.
        CComVariant answer(L"stale");
        EXPECT_EQ(feature->Security(nullptr, nullptr, nullptr, &answer), S_OK);
        EXPECT_EQ(answer.vt, VT_I4);
        EXPECT_EQ(answer.lVal, 0);
        // The output pointer may be null too: the method must then skip the answer and still
        // succeed.
        EXPECT_EQ(feature->Security(nullptr, nullptr, nullptr, nullptr), S_OK);
    }
    CComVariant rebuilt;
    EXPECT_EQ(NewFeatureObject<CMeshMacroFeature>()->Regenerate(nullptr, nullptr, nullptr, &rebuilt), S_OK);
    // The scan class reports success as the 16-bit integer -1, not as a VT_BOOL, so type and value
    // are checked separately. It gets there with null application, document and feature, which
    // shows that it reads none of them.
    EXPECT_EQ(rebuilt.vt, VT_I2);
    EXPECT_EQ(rebuilt.iVal, -1);

    // A part with a scan feature rebuilds and gains no geometry.
    ISceneObject* scan = MakeGridMesh(2, L"scan");
    ASSERT_TRUE(m_Document->GetScene().AddObject(scan));
    ASSERT_TRUE(m_Document->CreateMeshMacroFeature(scan, L"scan"));
    EXPECT_TRUE(m_Part->Rebuild());
    // The scan stays a scene object of the add-in. If its rebuild ever returned a body, the part
    // geometry would no longer be empty here.
    EXPECT_TRUE(cPartGeometry::Of(*m_Part)->AllBodies().empty());
}

TEST_F(MacroFeatureClassTest, EditingAScanFromAnAssemblyIsRefusedWithItsMessage)
{
    std::string error;
    CComPtr<cModelDoc> assembly(m_App->NewDocument(kAssemblyTemplate, error));
    ASSERT_TRUE(assembly) << error;
    struct stCase
    {
        CComPtr<ISwComFeature> feature;
        const wchar_t* message;
    };
    for (const stCase& c :
         {stCase{NewFeatureObject<CMeshMacroFeature>(), L"Editing scan data is available only when editing the part."},
          stCase{NewFeatureObject<CSubDMacroFeature>(), L"Editing Freeform is available only when editing the part."}})
    {
        // The reply is set up before the call because the message box comes up inside Edit.
        Answer(IDOK);
        CComVariant result(L"untouched");
        // The feature argument is null, so the refusal has to come from the kind of document
        // before the feature is looked at. S_FALSE marks the refusal, and the result must still
        // hold the text it started with, as its type shows.
        EXPECT_EQ(c.feature->Edit(m_App->AsDispatch(), assembly->AsModelDoc(), nullptr, &result), S_FALSE);
        EXPECT_EQ(result.vt, VT_BSTR);
        // This has to be an ASSERT, since back() on an empty list is undefined. The newest message
        // is the one compared, because the loop raises one for each class.
        ASSERT_FALSE(m_Answers.Shown().empty());
        EXPECT_EQ(m_Answers.Shown().back().text, c.message);
    }
}

TEST_F(MacroFeatureClassTest, EditingAHiddenScanShowsItAndOpensEditScanDataOnIt)
{
    cMeshObject* scan = MakeGridMesh(2, L"scan");
    ASSERT_TRUE(m_Document->GetScene().AddObject(scan));
    const CComPtr<IFeature> feature = m_Document->CreateMeshMacroFeature(scan, L"scan");
    ASSERT_TRUE(feature);
    CZDForSW* addin = static_cast<CZDForSW*>(GetZDForSWAddin(CComPtr<ISldWorks>(m_App.p)).p);
    // The icons and the flag are put into the state of a hidden scan by hand. The edit below has
    // to undo both, and each is checked on its own, so restoring visibility without the icon would
    // still fail.
    ASSERT_TRUE(addin->SetMeshFeatureIcons(scan, feature, false));
    scan->SetFlag04();
    cFeature* inTree = m_Part->Features().Find(L"scan");
    ASSERT_TRUE(inTree);

    EXPECT_TRUE(m_Part->EditFeature(*inTree));
    EXPECT_TRUE(scan->IsVisible());
    EXPECT_FALSE(scan->HasFlag04());
    EXPECT_TRUE(m_Part->Modified());
    const std::wstring icon = GetModuleDirectory() + L"meshfeature.bmp";
    // The macro definition holds three icon paths, and the add-in gives the same shown picture for
    // all of them.
    EXPECT_EQ(inTree->Macro()->Definition().iconFiles, (std::vector<std::wstring>{icon, icon, icon}));
    CPMPMeshSelectionPage* page = nullptr;
    // Pages are found by their type and not by a fixed index, so reordering them does not break
    // the test. dynamic_cast of a null page gives null, so an empty slot is passed over.
    for (std::size_t i = 0; i < CZDForSW::kPageCount && !page; ++i)
        page = dynamic_cast<CPMPMeshSelectionPage*>(addin->GetPage(i));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->GetTargetObject(), scan);
    EXPECT_EQ(page->GetObjectName(), L"scan");
}

TEST_F(MacroFeatureClassTest, AFreeformRebuildsIntoOneSewnBodyPerFaceGroupInGroupOrder)
{
    ZD_SubDSurfaceObject* object = AddFreeform(2);
    cFeature* feature = InsertFreeform(object);
    ASSERT_TRUE(feature);
    EXPECT_TRUE(feature->RebuildError().empty()) << feature->RebuildError();
    EXPECT_TRUE(feature->Macro()->LastRebuild().multiBodyConsume);
    const std::uint32_t patches = object->GetData()->GetPatches().GetCount();
    // Without this check, a rebuild that made no patches would let the comparisons with the patch
    // count below pass on zero.
    ASSERT_GT(patches, 0u);
    ASSERT_EQ(feature->Bodies().size(), 2u);
    // Each patch becomes one face and sewing neither drops nor merges any, so the faces of both
    // bodies together must equal the patches of the whole object.
    EXPECT_EQ(FaceCount(feature->Bodies()[0]) + FaceCount(feature->Bodies()[1]), long(patches));
    // Group 0 is the block made first, at x < 0.03.
    VARIANT box;
    CComQIPtr<IBody2>(feature->Bodies()[0])->GetBodyBox(&box);
    // A plain VARIANT has no destructor, so the returned array is put into a CComVariant, which
    // clears it at the end of the scope.
    const CComVariant owned = Owned(box);
    std::vector<double> extent;
    ReadDoubleArray(owned, extent);
    // The box is six doubles, the lower corner and then the upper one, so index 3 is the largest
    // x. The first block ends at 0.02 and the second begins at 0.05; a limit of 0.03 therefore
    // tells them apart, and swapped bodies would fail.
    EXPECT_LT(extent[3], 0.03);

    // Every face and every edge of the feature has its own number, faces and edges counted apart.
    const std::vector<long> faces = UserIds(*feature, true, true), edges = UserIds(*feature, false, true);
    EXPECT_EQ(faces.size(), patches);
    // A set drops duplicates, so equal sizes mean that no number was given twice, even across the
    // two bodies. Numbering that started again at 0 for the second body would shrink the set.
    EXPECT_EQ(std::set<long>(faces.begin(), faces.end()).size(), faces.size());
    EXPECT_EQ(faces.front(), 0);
    EXPECT_EQ(edges.front(), 0);
    EXPECT_EQ(std::set<long>(edges.begin(), edges.end()).size(), edges.size());
    // For a freeform the first number of the pair does the counting, and the second stays 0 for
    // faces.
    EXPECT_EQ(UserIds(*feature, true, false), std::vector<long>(faces.size(), 0));

    // The status bar ended on the last patch.
    EXPECT_FALSE(m_App->ProgressBar().Running());
    // The title outlives the bar, so the last text can be read after the end. With 8 patches it
    // would be "Transferring patch 8 of 8"; the count runs through all groups and does not restart
    // for each body.
    EXPECT_EQ(m_App->ProgressBar().Title(),
              L"Transferring patch " + std::to_wstring(patches) + L" of " + std::to_wstring(patches));

    // The bodies are the part's: a STEP file of it holds B-spline faces that read back.
    const std::filesystem::path step = m_Folder.Path("freeform.step");
    std::string stepError;
    ASSERT_TRUE(WriteStepFile(step, cPartGeometry::Of(*m_Part)->StepContents(), &stepError)) << stepError;
    const std::optional<stStepSummary> summary = ReadStepSummary(step, stepError);
    ASSERT_TRUE(summary) << stepError;
    // The key is asserted first because at() throws when it is missing.
    ASSERT_EQ(summary->surfaceTypes.count("bspline"), 1u);
    EXPECT_EQ(summary->surfaceTypes.at("bspline"), int(patches));
}

TEST_F(MacroFeatureClassTest, ASymmetricFreeformWhoseSheetsCannotBeSewnGivesEverySheetAndItsImage)
{
    CComPtr<cFailingSewModeler> modeler = MakeHostObject<cFailingSewModeler>();
    // The replacement must be in place before the freeform is inserted, as the insertion rebuilds
    // at once. The local pointer is kept so that the sewing count can be read afterwards.
    m_App->SetModeler(static_cast<IModeler*>(modeler.p));
    ZD_SubDSurfaceObject* object = AddFreeform(1);
    cPlane mirror;
    mirror.Set(tVector3d(-0.01, 0, 0), tVector3d(1, 0, 0), tVector3d(0, 1, 0), 1, 1);
    object->GetData()->SetSymmetryPlane(mirror);
    cFeature* feature = InsertFreeform(object);
    ASSERT_TRUE(feature);
    const std::uint32_t patches = object->GetData()->GetPatches().GetCount();
    ASSERT_GT(patches, 0u);
    // One group, one sewing call, every sheet back unsewn: each patch and its mirror image.
    EXPECT_EQ(modeler->sewingCalls, 1);
    // With 4 patches this means 8 bodies of one face each. The numbering runs on through the
    // mirror images, so the last face number would be 7.
    ASSERT_EQ(feature->Bodies().size(), 2u * patches);
    for (const CComPtr<IDispatch>& sheet : feature->Bodies())
        EXPECT_EQ(FaceCount(sheet), 1);
    EXPECT_EQ(UserIds(*feature, true, true).back(), long(2 * patches - 1));
}

TEST_F(MacroFeatureClassTest, AFreeformFeatureWithoutItsObjectAnswersFalseAndLeavesTheProgressAlone)
{
    const wchar_t* unknown = L"0D0D0D0D-0000-0000-0000-000000000000";
    // The host's rebuild at insertion fails, so no feature is made.
    EXPECT_EQ(InsertRaw(L"zdforsw.CSubDMacroFeature", unknown), nullptr);
    // The scan class succeeds without looking for an object, so it can carry an identifier that
    // the scene does not know. The freeform class is then run on this feature directly, which its
    // own failed insertion would not allow.
    cFeature* scan = InsertRaw(L"zdforsw.CMeshMacroFeature", unknown);
    ASSERT_TRUE(scan);
    const std::vector<std::wstring> before = m_App->Log().Entries();
    CComVariant answer(L"stale");
    // The failure travels in the answer, a 16-bit 0, while the call itself still returns S_OK. The
    // log is compared with the copy taken just before, so a progress bar that was started and
    // ended again would also show if it left an entry.
    EXPECT_EQ(NewFeatureObject<CSubDMacroFeature>()->Regenerate(m_App->AsDispatch(), m_Part->AsModelDoc(),
                                                                static_cast<IFeature*>(scan), &answer),
              S_OK);
    EXPECT_EQ(answer.vt, VT_I2);
    EXPECT_EQ(answer.iVal, 0);
    EXPECT_FALSE(m_App->ProgressBar().Running());
    EXPECT_EQ(m_App->Log().Entries(), before);
}

TEST_F(MacroFeatureClassTest, AThreeDSketchFeatureRebuildsIntoTwoFixedCubicWires)
{
    // Two features of the class are made so that the second is shown to get the same wires and the
    // same numbering from its own start. "none" is not even identifier text, and the rebuild
    // succeeds all the same.
    const std::vector<cFeature*> features = {InsertRaw(L"ZDForSW.C3DSketchMacroFeature", L"none"),
                                             InsertRaw(L"ZDForSW.C3DSketchMacroFeature", L"none")};
    for (cFeature* feature : features)
    {
        ASSERT_EQ(feature->Bodies().size(), 2u);
        const struct
        {
            // In metres, the first wire rises from z = 0 to z = 0.01, while the second stays at z
            // = -0.01 throughout.
            tVector3d start, end;
        } ends[] = {{{0.01, 0, 0}, {0, 0.02, 0.01}}, {{0.01, 0, -0.01}, {0, 0.02, -0.01}}};
        for (std::size_t b = 0; b < 2; ++b)
        {
            const cBody* wire = cBody::FromInterface(feature->Bodies()[b]);
            ASSERT_TRUE(wire);
            EXPECT_EQ(wire->Type(), swWireBody);
            CComVariant edges;
            CComQIPtr<IBody2>(feature->Bodies()[b])->GetEdges(&edges);
            std::vector<CComPtr<IDispatch>> list;
            ReadDispatchArray(edges, list);
            ASSERT_EQ(list.size(), 1u);
            VARIANT points;
            CComQIPtr<IEdge>(list[0])->GetEndPoints(&points);
            const CComVariant ownedPoints = Owned(points);
            std::vector<double> p;
            ReadDoubleArray(ownedPoints, p);
            // The end points come as six doubles, start before end, so the direction is checked as
            // well. A reversed first wire would miss by about 0.024, far beyond the tolerance.
            EXPECT_NEAR((tVector3d(p[0], p[1], p[2]) - ends[b].start).Length(), 0.0, 1e-12);
            EXPECT_NEAR((tVector3d(p[3], p[4], p[5]) - ends[b].end).Length(), 0.0, 1e-12);
        }
        // Edges numbered across both bodies, (0, n); wires have no faces.
        EXPECT_EQ(UserIds(*feature, false, false), (std::vector<long>{0, 1}));
        EXPECT_EQ(UserIds(*feature, false, true), (std::vector<long>{0, 0}));
        EXPECT_TRUE(UserIds(*feature, true, true).empty());
    }
    // Its edit opens nothing: the identifier names no freeform object.
    CComVariant edited;
    // Finding nothing to edit gives S_OK with a 16-bit 0, unlike the refusal in an assembly, which
    // gives S_FALSE and leaves the result alone.
    EXPECT_EQ(NewFeatureObject<C3DSketchMacroFeature>()->Edit(m_App->AsDispatch(), m_Part->AsModelDoc(),
                                                              static_cast<IFeature*>(features[0]), &edited),
              S_OK);
    EXPECT_EQ(edited.vt, VT_I2);
    EXPECT_EQ(edited.iVal, 0);
}

} // namespace
