/*
 * Checks the order, the GUID map, the ownership and the events of a scene container. Each test
 * fills a container with objects made by new, and in most of them a log subscribed to all its
 * events records what is fired. The tests then compare that record, the list and the map with what
 * is expected. The event numbers follow from the calls that fire them: 0 added, 1 removed, 2
 * cleared, 3 object changed, 4 object transformed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "scene/csceneobjectcontainer.h"
#include "tests/scene/testobjects.h"

namespace
{

// Records the container's events as (index, object).
class cContainerLog
{
public:
    // Notify is not told which event fired, so there is one observer per event, each carrying its
    // index. Events fired before the log exists are not recorded.
    explicit cContainerLog(cSceneObjectContainer& c) : m_Container(c)
    {
        for (std::uint32_t i = 0; i < cSceneObjectContainer::kEventCount; ++i)
        {
            m_Observers[i].log = this;
            m_Observers[i].index = i;
            c.GetEvent(i)->Subscribe(&m_Observers[i]);
        }
    }
    // Needs the container alive, so a log has to be declared after the container it listens to.
    ~cContainerLog()
    {
        for (std::uint32_t i = 0; i < cSceneObjectContainer::kEventCount; ++i)
            m_Container.GetEvent(i)->Unsubscribe(&m_Observers[i]);
    }
    // The pointers may outlive their objects, for instance after a removal. They are compared by
    // address only and must not be followed.
    std::vector<std::pair<std::uint32_t, ISceneObject*>> events;

private:
    struct stObserver : tObserverEx<cSceneObjectContainer, ISceneObject*>
    {
        void Notify(cSceneObjectContainer*, ISceneObject* o) override { log->events.push_back({index, o}); }
        cContainerLog* log = nullptr;
        std::uint32_t index = 0;
    };
    cSceneObjectContainer& m_Container;
    stObserver m_Observers[cSceneObjectContainer::kEventCount];
};

using tEvents = std::vector<std::pair<std::uint32_t, ISceneObject*>>;

std::vector<ISceneObject*> Order(const cSceneObjectContainer& c) { return {c.GetList().begin(), c.GetList().end()}; }

TEST(SceneObjectContainerTest, InsertPositionsAndAddedEvents)
{
    cSceneObjectContainer c;
    cContainerLog log(c);
    auto* a = new cTestObject;
    auto* b = new cTestObject;
    auto* first = new cTestObject;
    auto* last = new cTestObject;
    // May live on the stack because it is never added; it serves only as a position the container
    // does not know.
    cTestObject stranger;
    c.Add(a);
    c.Add(nullptr);
    c.Insert(b, a); // after the last: at the end
    c.Insert(first, nullptr);
    c.Insert(last, &stranger); // not held: at the end
    EXPECT_EQ(Order(c), (std::vector<ISceneObject*>{first, a, b, last}));
    // Adding null fired nothing, and each insert reports the object as added wherever it went in
    // the list.
    EXPECT_EQ(log.events, (tEvents{{0, a}, {0, b}, {0, first}, {0, last}}));
    EXPECT_EQ(c.GetMap().size(), 4u);
}

TEST(SceneObjectContainerTest, ObjectEventsAreRefiredOncePerObject)
{
    cSceneObjectContainer c;
    auto* a = new cTestObject;
    EXPECT_TRUE(c.Add(a));
    cContainerLog log(c);
    // Held already: refused, so that Clear cannot delete it twice.
    EXPECT_FALSE(c.Add(a));
    EXPECT_FALSE(c.Insert(a, nullptr));
    EXPECT_FALSE(c.Add(nullptr));
    EXPECT_EQ(c.GetList().size(), 1u);
    EXPECT_EQ(c.GetMap().size(), 1u);
    // Fires a single event 3. Had the refused Add or Insert subscribed to the object again, there
    // would be more than one.
    a->Select();
    tMatrix34d m;
    auto* p = new cPayloadObject;
    c.Add(p);
    p->Transform(&m);
    EXPECT_EQ(log.events, (tEvents{{3, a}, {0, p}, {4, p}}));
}

TEST(SceneObjectContainerTest, SameGuidKeepsTheLaterInTheMap)
{
    cSceneObjectContainer c;
    auto* a = new cTestObject;
    auto* b = new cTestObject;
    b->SetGUID(*a->GetGUID());
    c.Add(a);
    c.Add(b);
    EXPECT_EQ(c.GetList().size(), 2u);
    EXPECT_EQ(c.GetMap().at(*a->GetGUID()), b);
    // When the mapped one leaves, the other one is found again.
    auto* group = new cTestGroup;
    // The group takes over the map entry as the latest with this GUID. It has no data, so
    // RemoveEmptyGroups deletes it and the entry has to go back to an object still held, here b.
    group->SetGUID(*a->GetGUID());
    c.Add(group);
    EXPECT_EQ(c.GetMap().at(*a->GetGUID()), group);
    c.RemoveEmptyGroups();
    EXPECT_EQ(c.GetMap().at(*a->GetGUID()), b);
}

TEST(SceneObjectContainerTest, ClearDeletesAndAlwaysFiresCleared)
{
    // Filled by the destructors of the test objects. It is declared before the container, so it is
    // still there when the container goes.
    std::vector<std::wstring> deaths;
    cSceneObjectContainer c;
    cContainerLog log(c);
    c.Clear();
    EXPECT_EQ(log.events, (tEvents{{2, nullptr}}));

    // A member before its group leaves it first; a group GUID naming a non-group is harmless.
    auto* member = new cTestObject(&deaths, L"member");
    auto* group = new cTestGroup(&deaths, L"group");
    auto* orphan = new cTestObject(&deaths, L"orphan");
    group->Adopt(member);
    orphan->SetGroupGUID(*member->GetGUID());
    c.Add(member);
    c.Add(orphan);
    c.Add(group);
    log.events.clear();
    c.Clear();
    // The member's change on leaving its group is heard before the clearing. The deletions
    // themselves fire no removed events, only one cleared event with a null object at the end.
    EXPECT_EQ(log.events, (tEvents{{3, member}, {2, nullptr}}));
    EXPECT_EQ(deaths, (std::vector<std::wstring>{L"~member", L"~orphan", L"~group"}));
    EXPECT_TRUE(c.GetList().empty());
    EXPECT_TRUE(c.GetMap().empty());
}

TEST(SceneObjectContainerTest, RemoveEmptyGroups)
{
    std::vector<std::wstring> deaths;
    cSceneObjectContainer c;
    auto* empty = new cTestGroup(&deaths, L"empty");
    auto* full = new cTestGroup(&deaths, L"full");
    // Only a group without data counts as empty. The plain object stays because it is not a group
    // at all.
    full->m_HasData = true;
    auto* plain = new cTestObject(&deaths, L"plain");
    c.Add(empty);
    c.Add(full);
    c.Add(plain);
    cContainerLog log(c);
    c.RemoveEmptyGroups();
    EXPECT_EQ(log.events, (tEvents{{1, empty}}));
    EXPECT_EQ(deaths, std::vector<std::wstring>{L"~empty"});
    EXPECT_EQ(Order(c), (std::vector<ISceneObject*>{full, plain}));
    EXPECT_EQ(c.GetMap().count(*full->GetGUID()), 1u);
    EXPECT_EQ(c.GetMap().size(), 2u);
}

TEST(SceneObjectContainerTest, MoveAllToHandsOverGroupsFirst)
{
    cSceneObjectContainer source;
    cSceneObjectContainer target;
    // Moving a container into itself does nothing and returns 0, both empty and, further down,
    // with objects in it.
    EXPECT_EQ(source.MoveAllTo(&source), 0u);
    {
        cContainerLog empty(source);
        EXPECT_EQ(source.MoveAllTo(&target), 0u);
        // Unlike Clear, a move with nothing to hand over does not fire the cleared event.
        EXPECT_TRUE(empty.events.empty());
    }

    auto* loose = new cTestObject;
    auto* member = new cTestObject;
    auto* group = new cTestGroup;
    group->Adopt(member);
    source.Add(loose);
    source.Add(member);
    source.Add(group);
    EXPECT_EQ(source.MoveAllTo(&source), 0u);
    cContainerLog sourceLog(source);
    cContainerLog targetLog(target);
    EXPECT_EQ(source.MoveAllTo(&target), 3u);
    // The source held loose, member, group. The group goes first and its member next, so the
    // member arrives when its group is already in the target; the loose object follows.
    EXPECT_EQ(Order(target), (std::vector<ISceneObject*>{group, member, loose}));
    EXPECT_EQ(targetLog.events, (tEvents{{0, group}, {0, member}, {0, loose}}));
    // The source reports one cleared event rather than a removal per object, as the objects live
    // on in the target.
    EXPECT_EQ(sourceLog.events, (tEvents{{2, nullptr}}));
    EXPECT_TRUE(source.GetList().empty());
    EXPECT_TRUE(source.GetMap().empty());

    // Only the target hears the moved objects now.
    sourceLog.events.clear();
    targetLog.events.clear();
    loose->Hide();
    EXPECT_TRUE(sourceLog.events.empty());
    EXPECT_EQ(targetLog.events, (tEvents{{3, loose}}));
}

} // namespace
