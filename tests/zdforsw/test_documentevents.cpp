// The part events that keep the scene in step with the host's feature tree: features removed,
// deleted, renamed, brought back by undo and redo, and a cross-section feature selected.

#include "tests/zdforsw/partstoragetest.h"

#include <algorithm>

#include "platform/host/events/hostevents.h"
#include "zdforsw/swdocument/cswdocument.h"
#include "zdforsw/swdocument/hostdatahelpers.h"

namespace
{

using DocumentEventTest = cPartStorageTest;

// Compares pointers only and never dereferences the object, so it can be asked about an object
// that has already left the scene.
bool Holds(cScene& scene, ISceneObject* object)
{
    const auto& list = scene.GetContainer().GetList();
    return std::find(list.begin(), list.end(), object) != list.end();
}

// Searches the list where these tests expect an object to turn up once it has left the container.
// Checking it, rather than only the absence from the container, shows that the object was set
// aside and can come back.
bool Keeps(cScene& scene, ISceneObject* object)
{
    const auto& kept = scene.GetKeptList();
    return std::find(kept.begin(), kept.end(), object) != kept.end();
}

// A null BSTR gives an empty string, because building a std::wstring from a null pointer is
// undefined. The result of get_Name is not looked at, so a failed call that leaves the string null
// also reads as an empty name.
std::wstring NameOf(IFeature* feature)
{
    CComBSTR name;
    feature->get_Name(&name);
    return name ? std::wstring(name) : std::wstring();
}

TEST(FeatureNameTest, EveryCharacterOfTheRefusedSetMakesANameInvalid)
{
    EXPECT_TRUE(IsValidFeatureName(L"Scan 1 (left)"));
    EXPECT_TRUE(IsValidFeatureName(L""));
    // Each character is tried alone between two valid letters, for example "a%b", so a failure
    // points to that one character. The cast prints its numeric code.
    for (const wchar_t c : std::wstring(L"%&{}\\/:*?\"<>|$"))
        EXPECT_FALSE(IsValidFeatureName(std::wstring(L"a") + c + L"b")) << static_cast<int>(c);
}

TEST_F(DocumentEventTest, ARenameToAnInvalidNamePutsTheOldNameBackAndMarksTheObject)
{
    struct stCase
    {
        const wchar_t* newName;
        const wchar_t* kept;
    };
    CComPtr<IFeature> feature = AddMesh(L"Scan1");
    ISceneObject* object = Scene().GetContainer().GetList().front();
    // Both cases run on the same feature, in order. "a?b" contains a refused character, so the
    // name returns to Scan1; "Left scan" then starts from that restored name and stays.
    for (const stCase& c : {stCase{L"a?b", L"Scan1"}, stCase{L"Left scan", L"Left scan"}})
    {
        // Cleared on each pass so that the check below proves this rename set the flag. An
        // accepted rename sets it just as a refused one does.
        object->SetFlag40State(false);
        feature->put_Name(CComBSTR(c.newName));
        EXPECT_EQ(NameOf(feature), c.kept);
        EXPECT_TRUE(object->HasFlag40());
    }

    // A feature without a scene object is left as the user named it, and marks nothing.
    object->SetFlag40State(false);
    // An empty id picks out a feature that is not linked to a scene object. One such feature is
    // enough, hence the break.
    for (const CComPtr<IFeature>& other : GetModelFeatures(m_Part))
        if (GetFeatureZdID(other).empty())
        {
            other->put_Name(CComBSTR(L"x?y"));
            EXPECT_EQ(NameOf(other), L"x?y");
            break;
        }
    EXPECT_FALSE(object->HasFlag40());
}

TEST_F(DocumentEventTest, ADeletionTakesMeshesAndSectionsWithoutFeaturesButLeavesCloudsAndSurfaces)
{
    AddMesh(L"Scan1");
    ISceneObject* linkedMesh = Scene().GetContainer().GetList().front();
    // These four objects go into the scene through AddObject alone, so no feature stands for them,
    // unlike the linked mesh.
    ISceneObject* mesh = MakeGridMesh(2, L"loose mesh");
    ISceneObject* section = sceneobjectstest::MakeSectionSketch(L"loose section");
    ISceneObject* cloud = sceneobjectstest::MakeCloud(10);
    ISceneObject* surface = sceneobjectstest::MakeSymmetricSurface(L"loose surface");
    for (ISceneObject* object : {mesh, section, cloud, surface})
        ASSERT_TRUE(Scene().AddObject(object));

    // The event is fired by hand and nothing is deleted in the part. Its text matches none of the
    // names used here, so the objects that leave do so for lack of a feature, not because they
    // were named.
    m_Part->Fire(DocEvent::DeleteItemNotify, {EventLong(swNotifyFeature), EventText(L"anything")});
    for (ISceneObject* object : {linkedMesh, cloud, surface})
        EXPECT_TRUE(Holds(Scene(), object));
    for (ISceneObject* object : {mesh, section})
        EXPECT_TRUE(Keeps(Scene(), object));
    // Every object carries the write mark afterwards.
    for (ISceneObject* object : Scene().GetContainer().GetList())
        EXPECT_TRUE(object->HasFlag08());
}

TEST_F(DocumentEventTest, DeletingAFeatureInTheHostTakesItsObjectOutOfTheScene)
{
    AddMesh(L"Scan1");
    AddMesh(L"Scan2");
    // The front of the list is the object of Scan1, since it was added first.
    ISceneObject* first = Scene().GetContainer().GetList().front();
    ASSERT_TRUE(m_Part->SelectByName(L"Scan1", L"", false, 0));
    VARIANT_BOOL deleted = VARIANT_FALSE;
    ASSERT_EQ(m_Part->DeleteSelection(VARIANT_FALSE, &deleted), S_OK);
    ASSERT_EQ(deleted, VARIANT_TRUE);
    EXPECT_TRUE(Keeps(Scene(), first));
    EXPECT_EQ(Titles(), std::vector<std::wstring>{L"Scan2"});
    EXPECT_TRUE(m_Part->GraphicsExtent().has_value());
}

class ResyncTest : public cPartStorageTest, public ::testing::WithParamInterface<DISPID>
{
};

TEST_P(ResyncTest, AnObjectComesBackWithItsFeatureAndLeavesWithoutOne)
{
    CComPtr<IFeature> feature = AddMesh(L"Scan1");
    ISceneObject* mesh = Scene().GetContainer().GetList().front();
    // A cloud without a feature survives the deletion event in the test above, but undo and redo
    // are stricter and move it to the kept list.
    ISceneObject* orphan = sceneobjectstest::MakeCloud(10);
    ASSERT_TRUE(Scene().AddObject(orphan));
    // The removal event before a deletion that the host then undid: the feature is still there.
    m_Part->Fire(DocEvent::DeleteItemPreNotify, {EventLong(swNotifyFeature), EventText(L"Scan1")});
    ASSERT_TRUE(Keeps(Scene(), mesh));

    m_Part->Fire(GetParam());
    EXPECT_TRUE(Holds(Scene(), mesh));
    CComPtr<IFeature> linked;
    Controller()->FindFeatureForSceneObject(linked, mesh);
    // The mesh must be linked to the very feature it had before, not merely be back in the scene.
    EXPECT_EQ(linked.p, feature.p);
    EXPECT_TRUE(Keeps(Scene(), orphan)) << "no feature stands for it";
    EXPECT_GE(m_App->Log().Count(L"IModelDoc2::GraphicsRedraw2"), 1u);
}

INSTANTIATE_TEST_SUITE_P(UndoAndRedo, ResyncTest,
                         ::testing::Values(DocEvent::UndoPostNotify, DocEvent::RedoPostNotify));

TEST_F(DocumentEventTest, ASelectedCrossSectionIsHighlightedWhileTheSelectionSaysSo)
{
    AddMesh(L"Scan1");
    CComPtr<IFeature> sectionFeature =
        AddWithFeature(sceneobjectstest::MakeSectionSketch(L"S"), [](CSwDocument& document, ISceneObject* object) {
            return document.CreateCrossSectionMacroFeature(object);
        });
    ISceneObject* section = Scene().GetContainer().GetList().back();
    // Selection goes by feature name, so the name is read back from the feature instead of being
    // assumed to equal the title "S".
    const std::wstring sectionName = NameOf(sectionFeature);

    ASSERT_TRUE(m_Part->SelectByName(sectionName, L"", false, 0));
    EXPECT_EQ(Controller()->GetHighlightedSection(), section);
    // A mesh feature is no section.
    ASSERT_TRUE(m_Part->SelectByName(L"Scan1", L"", false, 0));
    EXPECT_EQ(Controller()->GetHighlightedSection(), nullptr);

    ASSERT_TRUE(m_Part->SelectByName(sectionName, L"", false, 0));
    ASSERT_EQ(Controller()->GetHighlightedSection(), section);
    // Emptied so that the redraw counted below can only come from the event fired next.
    m_App->Log().Clear();
    m_Part->Fire(DocEvent::SelectionChangeNotify, {EventShort(0)});
    EXPECT_EQ(Controller()->GetHighlightedSection(), nullptr);
    EXPECT_GE(m_App->Log().Count(L"IModelView::GraphicsRedraw"), 1u);

    // Turning the view ends the highlight too.
    ASSERT_TRUE(m_Part->SelectByName(sectionName, L"", false, 0));
    ASSERT_EQ(Controller()->GetHighlightedSection(), section);
    // No selection call comes between the highlight check and this one, so the view change alone
    // must end the highlight.
    m_Part->View().ShowNamedView(L"*Front");
    EXPECT_EQ(Controller()->GetHighlightedSection(), nullptr);
}

} // namespace
