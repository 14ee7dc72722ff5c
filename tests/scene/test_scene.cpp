/*
 * Checks how a scene owns its objects, passes on their events and deletes them together with
 * dependants and groups, and also covers bounding boxes, picking, draw options, iteration and
 * merging. Most tests use a fixture holding one scene, a log of the scene's events and a list to
 * which test objects add "~title" when destroyed. Comparing log and list separates what was
 * announced from what was really deleted. Objects added to a scene belong to it until they are
 * removed, detached or merged into another scene.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "scene/cbase3dscene.h"
#include "scene/csceneobjectiterator.h"
#include "tests/scene/testobjects.h"

namespace
{

using tEvents = std::vector<std::uint32_t>;
using tLog = std::vector<std::wstring>;

class BaseSceneTest : public ::testing::Test
{
protected:
    // The pointer returned is borrowed: the scene owns the object, and a test may delete it itself
    // only after taking it out of the scene.
    cTestObject* Add(const wchar_t* title)
    {
        auto* o = new cTestObject(&m_Deaths, title);
        m_Scene.AddObject(o);
        return o;
    }
    // Reads the titles from the log entries and not through the object pointers, which may be
    // dangling once a deletion has finished.
    std::vector<std::wstring> Titles(std::uint32_t event)
    {
        std::vector<std::wstring> titles;
        for (const auto& e : m_Log.entries)
            if (e.event == event)
                titles.push_back(e.title);
        return titles;
    }

    // The order of these members matters. The log is built from the scene and goes before it, and
    // the scene's destructor deletes the remaining objects, which still write to m_Deaths, so that
    // list must be destroyed last.
    tLog m_Deaths;
    cBase3DScene m_Scene{nullptr};
    cSceneEventLog m_Log{m_Scene};
};

TEST_F(BaseSceneTest, RelaysTheFiveEventsAndMarksTheObjects)
{
    cTestObject* a = Add(L"a");
    EXPECT_TRUE(a->HasFlag40());
    // Also drops the visible flag and flag 40, without firing, so the Select that follows accounts
    // for exactly one entry.
    a->ClearState();
    a->Select(); // state
    tMatrix34d m;
    auto* p = new cPayloadObject;
    EXPECT_TRUE(m_Scene.AddObject(p));
    // Cleared by hand so that finding it set after Transform proves that relaying the data event
    // marks the object.
    p->SetFlag40State(false);
    p->Transform(&m); // data
    EXPECT_TRUE(p->HasFlag40());
    // Removal gives ownership back, hence the delete that follows.
    EXPECT_TRUE(m_Scene.RemoveObject(p));
    delete p;
    m_Scene.Clear();
    // In order: a added (0), a's state (2), p added (0), p's data (3), p removed (1), scene
    // cleared (4). Clear deletes a but reports a single event with a null object, not a removal
    // for each object.
    EXPECT_EQ(m_Log.Events(), (tEvents{0, 2, 0, 3, 1, 4}));
    EXPECT_EQ(m_Log.entries[1].object, a);
    EXPECT_EQ(m_Log.entries.back().object, nullptr);

    // Operations that fire nothing at object level fire nothing at scene level either.
    m_Log.entries.clear();
    cTestObject* b = Add(L"b");
    b->SetFlag08();
    b->SetTag(3);
    b->Show();
    EXPECT_EQ(m_Log.Events(), (tEvents{0}));
}

TEST_F(BaseSceneTest, DisabledEventsFireNothingAndSetNoFlag)
{
    // The result is 1 when events were on and 0 when they were already off. Calls do not nest:
    // after two of them, the single EnableEvents below restores delivery.
    EXPECT_EQ(m_Scene.DisableEvents(), 1);
    EXPECT_EQ(m_Scene.DisableEvents(), 0);
    cTestObject* a = Add(L"a");
    a->Select();
    EXPECT_FALSE(a->HasFlag40());
    m_Scene.DeleteObject(Add(L"b"));
    m_Scene.Clear();
    EXPECT_TRUE(m_Log.entries.empty());
    m_Scene.EnableEvents();
    Add(L"c");
    EXPECT_EQ(m_Log.Events(), (tEvents{0}));
}

// Deletion follows the dependants depth first, and an object goes only after the objects that
// depend on it. Here base leads to d1 and d2, and d1 to leaf.
TEST_F(BaseSceneTest, DeletingDeliversDependantsFirst)
{
    cTestObject* base = Add(L"base");
    cTestObject* d1 = Add(L"d1");
    cTestObject* d2 = Add(L"d2");
    cTestObject* leaf = Add(L"leaf");
    cTestObject* keeper = Add(L"keeper");
    base->AddDependant(*d1->GetGUID());
    base->AddDependant(*d2->GetGUID());
    base->AddDependant(GUID{0xDEAD, 0, 0, {}}); // no such object: skipped
    d1->AddDependant(*leaf->GetGUID());
    d1->AddDependency(*base->GetGUID());
    leaf->AddDependency(*d1->GetGUID());
    // base depends on keeper, which must forget it.
    base->AddDependency(*keeper->GetGUID());
    keeper->AddDependant(*base->GetGUID());
    m_Log.entries.clear();

    EXPECT_TRUE(m_Scene.DeleteObject(base));
    // Set order of the dependants decides between d1 and d2; leaf always precedes d1.
    const std::vector<std::wstring> removed = Titles(I3DScene::EventRemoved);
    ASSERT_EQ(removed.size(), 4u);
    EXPECT_EQ(removed.back(), L"base");
    // Gives the index in the removal order; a title that is missing gives removed.size().
    const auto pos = [&](const wchar_t* t) { return std::find(removed.begin(), removed.end(), t) - removed.begin(); };
    EXPECT_LT(pos(L"leaf"), pos(L"d1"));
    EXPECT_EQ(m_Deaths.size(), 4u);
    EXPECT_EQ(m_Deaths.back(), L"~base");
    // Deleting base also takes its GUID out of the objects it depended on; otherwise keeper would
    // go on naming an object that is gone.
    EXPECT_TRUE(keeper->GetDependants().empty());
    EXPECT_EQ(m_Scene.GetObjectCount(), 1u);

    EXPECT_FALSE(m_Scene.DeleteObject(nullptr));
    // Lives on the stack, so the scene must refuse it instead of deleting it.
    cTestObject outside;
    EXPECT_FALSE(m_Scene.DeleteObject(&outside));
}

TEST_F(BaseSceneTest, DependencyCyclesAndSelfDependencyAreDeletedOnce)
{
    cTestObject* a = Add(L"a");
    cTestObject* b = Add(L"b");
    // The dependants form a loop, a to b to a, and a also names itself. The walk must not enter a
    // again while a is being deleted, or it would never end or would delete a twice; b goes first,
    // then a.
    a->AddDependant(*b->GetGUID());
    b->AddDependant(*a->GetGUID());
    a->AddDependant(*a->GetGUID());
    EXPECT_TRUE(m_Scene.DeleteObject(a));
    EXPECT_EQ(m_Deaths, (tLog{L"~b", L"~a"}));
    EXPECT_EQ(m_Scene.GetObjectCount(), 0u);
}

TEST_F(BaseSceneTest, GroupRulesOnDeletion)
{
    auto* group = new cTestGroup(&m_Deaths, L"group");
    m_Scene.AddObject(group);
    cTestObject* m1 = Add(L"m1");
    cTestObject* m2 = Add(L"m2");
    group->Adopt(m1);
    group->Adopt(m2);
    EXPECT_TRUE(m_Scene.DeleteObject(m1));
    // With one member left the group survives, so the scene still holds the group and m2.
    EXPECT_EQ(group->m_Members.size(), 1u);
    EXPECT_EQ(m_Scene.GetObjectCount(), 2u);
    // The last member takes the emptied group with it.
    m_Log.entries.clear();
    EXPECT_TRUE(m_Scene.DeleteObject(m2));
    EXPECT_EQ(Titles(I3DScene::EventStateChanged), (std::vector<std::wstring>{L"m2"}));
    // The emptied group goes before the member whose deletion emptied it.
    EXPECT_EQ(Titles(I3DScene::EventRemoved), (std::vector<std::wstring>{L"group", L"m2"}));
    EXPECT_EQ(m_Scene.GetObjectCount(), 0u);

    // Deleting a group deletes its members in the scene.
    auto* g2 = new cTestGroup(&m_Deaths, L"g2");
    m_Scene.AddObject(g2);
    cTestObject* a = Add(L"a");
    // A member of the group but not of the scene, and on the stack: deleting the group may clear
    // its group GUID but must not delete it.
    cTestObject outside(nullptr, L"outside");
    g2->Adopt(a);
    g2->Adopt(&outside);
    m_Log.entries.clear();
    EXPECT_TRUE(m_Scene.DeleteObject(g2));
    EXPECT_EQ(Titles(I3DScene::EventRemoved), (std::vector<std::wstring>{L"a", L"g2"}));
    EXPECT_TRUE(IsNullGuid(*outside.GetGroupGUID()));
    EXPECT_EQ(m_Scene.GetObjectCount(), 0u);
}

TEST_F(BaseSceneTest, InsertRemoveDetachAndClear)
{
    cTestObject* a = Add(L"a");
    auto* first = new cTestObject(&m_Deaths, L"first");
    auto* last = new cTestObject(&m_Deaths, L"last");
    cTestObject stranger;
    EXPECT_FALSE(m_Scene.InsertObject(nullptr, nullptr));
    EXPECT_FALSE(m_Scene.AddObject(nullptr));
    EXPECT_FALSE(m_Scene.AddObject(a)); // already in the scene
    EXPECT_FALSE(m_Scene.InsertObject(a, nullptr));
    EXPECT_TRUE(m_Scene.InsertObject(first, nullptr));
    // An anchor that is not in the scene does not make the insertion fail, and the new object does
    // not end up in front.
    EXPECT_TRUE(m_Scene.InsertObject(last, &stranger));
    ISceneObject* front = nullptr;
    m_Scene.GetFirstObject(front);
    EXPECT_EQ(front, first);
    EXPECT_EQ(m_Scene.FindByGUID(*a->GetGUID()), a);
    EXPECT_EQ(m_Scene.FindByGUID(*stranger.GetGUID()), nullptr);

    EXPECT_FALSE(m_Scene.RemoveObject(&stranger));
    EXPECT_FALSE(m_Scene.RemoveObject(nullptr));
    EXPECT_TRUE(m_Scene.RemoveObject(a));
    EXPECT_EQ(m_Scene.FindByGUID(*a->GetGUID()), nullptr);
    a->Select(); // no longer heard
    delete a;

    // Objects sharing a GUID: removing the one found makes the other one found.
    auto* twin = new cTestObject(&m_Deaths, L"twin");
    // Set before the object is added, so the scene sees two objects with one GUID from the start.
    // The later one then hides the earlier until it is deleted.
    twin->SetGUID(*first->GetGUID());
    m_Scene.AddObject(twin);
    EXPECT_EQ(m_Scene.FindByGUID(*first->GetGUID()), twin);
    EXPECT_TRUE(m_Scene.DeleteObject(twin));
    EXPECT_EQ(m_Scene.FindByGUID(*first->GetGUID()), first);

    m_Log.entries.clear();
    // Empties the scene without deleting anything and fires one event 4. On an empty scene it
    // stays silent, whereas Clear fires its event even then.
    m_Scene.DetachAll();
    EXPECT_EQ(m_Log.Events(), (tEvents{4}));
    EXPECT_EQ(m_Scene.GetObjectCount(), 0u);
    EXPECT_EQ(m_Deaths, (tLog{L"~a", L"~twin"})); // the detached two belong to the test
    first->Select();
    m_Log.entries.clear();
    m_Scene.DetachAll();
    EXPECT_TRUE(m_Log.entries.empty());
    m_Scene.Clear();
    EXPECT_EQ(m_Log.Events(), (tEvents{4}));
    delete first;
    delete last;
    // A deliberately bogus pointer, never dereferenced: it shows that the call writes null for an
    // empty scene and does not just leave the argument alone.
    ISceneObject* none = reinterpret_cast<ISceneObject*>(1);
    m_Scene.GetFirstObject(none);
    EXPECT_EQ(none, nullptr);
}

TEST(BaseSceneLifetimeTest, DestroyingTheSceneFiresNothing)
{
    tLog deaths;
    auto scene = std::make_unique<cBase3DScene>(nullptr);
    // An observer outliving the scene must not hear the destruction.
    struct cCounter : tObserverEx<I3DScene, ISceneObject*>
    {
        void Notify(I3DScene*, ISceneObject*) override { ++calls; }
        int calls = 0;
    } counter;
    for (std::uint32_t i = 0; i < I3DScene::kEventCount; ++i)
        scene->GetSceneEvent(i)->Subscribe(&counter);
    EXPECT_EQ(scene->GetSceneEvent(5), nullptr);
    scene->AddObject(new cTestObject(&deaths, L"x"));
    scene->AddObject(new cTestObject(&deaths, L"y"));
    // The two additions have already been counted, so start again from zero before the scene is
    // destroyed.
    counter.calls = 0;
    scene.reset();
    EXPECT_EQ(counter.calls, 0);
    // The objects are still deleted, in the order they were added; just the announcements are
    // missing.
    EXPECT_EQ(deaths, (tLog{L"~x", L"~y"}));
}

TEST_F(BaseSceneTest, BoxesAndPicking)
{
    tAlignedBBox<float> box;
    EXPECT_FALSE(m_Scene.ComputeBoundingBox(box).IsValid());
    cTestObject* a = Add(L"a");
    cTestObject* b = Add(L"b");
    a->m_Box = tAlignedBBox<float>({0, 0, 0}, {1, 1, 1});
    b->m_Box = tAlignedBBox<float>({-2, 0, 0}, {0, 3, 0});
    // The union of both boxes: the least x comes from b (-2) and the greatest y from b (3).
    m_Scene.ComputeBoundingBox(box);
    EXPECT_EQ(box.min.x, -2.0f);
    EXPECT_EQ(box.max.y, 3.0f);
    // With an object given, its own box is the answer; with null, as below, the whole scene
    // counts.
    m_Scene.GetBoundingBox(box, a);
    EXPECT_EQ(box.min.x, 0.0f);
    auto* group = new cTestGroup;
    group->m_Box = tAlignedBBox<float>({-9, -9, -9}, {9, 9, 9});
    m_Scene.AddObject(group);
    m_Scene.GetBoundingBox(box, nullptr);
    EXPECT_EQ(box.min.x, -2.0f); // groups do not count
    m_Scene.ShowOnly(a);
    EXPECT_TRUE(a->IsVisible());
    EXPECT_FALSE(b->IsVisible());
    EXPECT_FALSE(group->IsVisible());
    a->Hide();
    EXPECT_FALSE(m_Scene.ComputeBoundingBox(box).IsValid());
    // The empty box is inverted, with its minimum above its maximum, so extending it by a first
    // point would give exactly that point.
    EXPECT_EQ(box.min.x, FLT_MAX);
    EXPECT_EQ(box.max.x, -FLT_MAX);

    // Picking among visible objects.
    tVector3f centre;
    const tMatrix34d view; // depth is z
    const float reference[3] = {0, 0, 0};
    // Nothing is visible at this stage, so the pick fails and the centre is set to zero.
    EXPECT_FALSE(m_Scene.PickCentre(&view, reference, 1, 1, centre));
    EXPECT_EQ(centre.x, 0.0f);
    a->Show();
    b->Show();
    a->m_PickPoint = tVector3f(1, 2, 3);
    b->m_PickPoint = tVector3f(3, 4, 5);
    EXPECT_TRUE(m_Scene.PickCentre(&view, reference, 1, 1, centre));
    // The centre is the mean of the picked points: (1 + 3) / 2 = 2 in x and (3 + 5) / 2 = 4 in z.
    EXPECT_FLOAT_EQ(centre.x, 2.0f);
    EXPECT_FLOAT_EQ(centre.z, 4.0f);

    ISceneObject* hit = nullptr;
    tVertex<float> vertex;
    m_Scene.PickNearestVertex(hit, view, reference, 0, 0, 1, 1, vertex);
    EXPECT_EQ(hit, nullptr);
    EXPECT_EQ(vertex.x, FLT_MAX);
    // A miss at scene level has no flags, unlike a miss by a single object, which carries
    // FlagInvalid.
    EXPECT_EQ(vertex.flags, 0u);
    a->m_PickVertex = tVertex<float>(0, 0, 1);
    b->m_PickVertex = tVertex<float>(5, 0, 2);
    // The larger depth wins: b at z = 2 beats a at z = 1.
    EXPECT_EQ(m_Scene.PickNearestVertex(hit, view, reference, 0, 0, 1, 1, vertex), b);
    EXPECT_EQ(vertex.x, 5.0f);
    b->m_PickVertex = tVertex<float>(5, 0, 1); // a tie keeps the earlier object
    m_Scene.PickNearestVertex(hit, view, reference, 0, 0, 1, 1, vertex);
    EXPECT_EQ(hit, a);
    a->Hide();
    m_Scene.PickNearestVertex(hit, view, reference, 0, 0, 1, 1, vertex);
    EXPECT_EQ(hit, b);
}

TEST_F(BaseSceneTest, ApplyToAllChangesDrawOptionsSilently)
{
    cTestObject* a = Add(L"a");
    cTestObject* b = Add(L"b");
    m_Log.entries.clear();
    m_Scene.SetDrawModeAll(cDrawOptions::StyleFlat);
    m_Scene.SetWireframeAll(true);
    m_Scene.SetEdgeOverlayAll(true);
    m_Scene.SetBackFacesShownAll(true);
    // Wireframe is a bit added to the chosen style, so switching it off further down leaves
    // StyleFlat in place.
    EXPECT_EQ(a->GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleFlat | cDrawOptions::StyleWireframe);
    EXPECT_EQ(b->GetDrawOptions()->GetFlags(), cDrawOptions::FlagEdgeOverlay | cDrawOptions::FlagBackFaces);
    EXPECT_TRUE(m_Scene.IsWireframeShown());
    EXPECT_TRUE(m_Scene.IsEdgeOverlayShown());
    EXPECT_TRUE(m_Scene.AreBackFacesShown());
    m_Scene.SetWireframeAll(false);
    m_Scene.SetEdgeOverlayAll(false);
    m_Scene.SetBackFacesShownAll(false);
    EXPECT_FALSE(m_Scene.IsWireframeShown());
    EXPECT_FALSE(m_Scene.IsEdgeOverlayShown());
    EXPECT_FALSE(m_Scene.AreBackFacesShown());
    EXPECT_EQ(a->GetDrawOptions()->GetDrawMode(), cDrawOptions::StyleFlat);
    // Checked before the payload object is added, because that addition fires an event.
    EXPECT_TRUE(m_Log.entries.empty());

    tMatrix34d m;
    auto* p = new cPayloadObject;
    m_Scene.AddObject(p);
    m_Scene.TransformAll(&m);
    EXPECT_EQ(p->GetData()->count, 1);
    // Object a has no payload to move, yet the transformation still marks it as modified.
    EXPECT_TRUE(a->IsModified());
}

TEST_F(BaseSceneTest, IteratorAndMerge)
{
    cTestObject* a = Add(L"a");
    auto* p = new cPayloadObject;
    m_Scene.AddObject(p);
    cTestObject* b = Add(L"b");
    // The caller owns the iterator that the scene creates.
    std::unique_ptr<cSceneObjectIterator> it(m_Scene.CreateIterator());
    it->FindFirstOfType(cTestObject::ClassId);
    EXPECT_EQ(it->CurrentObject(), a);
    // Passes over the payload object between a and b, which has another class identifier.
    it->FindNextOfType(cTestObject::ClassId);
    EXPECT_EQ(it->CurrentObject(), b);
    tSafePtr<ISceneObject> current;
    it->Current(current);
    EXPECT_EQ(current.Get(), b);
    it->FindNextOfType(cTestObject::ClassId);
    EXPECT_TRUE(it->IsDone());
    EXPECT_EQ(it->CurrentObject(), nullptr);
    it->FindFirstOfType(GUID{1, 2, 3, {}});
    EXPECT_TRUE(it->IsDone());
    // A search that ran to the end does not spoil the iterator; First starts again.
    it->First();
    EXPECT_EQ(it->CurrentObject(), a);
    ISceneObject* reserved = a;
    m_Scene.GetReservedObject(reserved);
    EXPECT_EQ(reserved, nullptr);

    cBase3DScene other(nullptr);
    cTestObject* moved = new cTestObject(&m_Deaths, L"moved");
    other.AddObject(moved);
    cSceneEventLog otherLog(other);
    m_Log.entries.clear();
    // Moves the objects instead of copying them: the receiving scene reports the one addition, and
    // the source ends up empty with a single event 4. Merging a scene with its own container,
    // tried last, must do nothing.
    EXPECT_EQ(m_Scene.MergeFrom(&other.GetContainer()), 1u);
    EXPECT_EQ(m_Scene.GetObjectCount(), 4u);
    EXPECT_EQ(other.GetObjectCount(), 0u);
    EXPECT_EQ(m_Log.Events(), (tEvents{0}));
    EXPECT_EQ(otherLog.Events(), (tEvents{4}));
    EXPECT_EQ(m_Scene.MergeFrom(&m_Scene.GetContainer()), 0u);
}

} // namespace
