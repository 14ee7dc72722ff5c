/*
 * Checks a single scene object with no scene around it: state flags and the events they fire,
 * title, transformation, attached properties, dependency sets, the linked object and queries by
 * class identifier. Events are counted by observers that record each sender, and they are
 * subscribed only once the object has reached its starting state. Ownership is tested through
 * destructors that raise a counter or write to a log, so those counters and logs are declared
 * outside the scope in which the objects die.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "scene/crcobject.h"
#include "tests/scene/testobjects.h"

namespace
{

// Puts n in Data1 and keeps the rest constant, so GUIDs differ exactly when n differs.
GUID MakeGuid(std::uint32_t n) { return GUID{n, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}}; }

// Counts both events of one object.
struct stEventCounts
{
    explicit stEventCounts(ISceneObject& object)
    {
        object.GetEvent(ISceneObject::EventDataChanged)->Subscribe(&data);
        object.GetEvent(ISceneObject::EventStateChanged)->Subscribe(&state);
    }
    cObjectEventCounter data;
    cObjectEventCounter state;
};

TEST(SceneObjectTest, NewObjectDefaults)
{
    cTestObject a;
    cTestObject b;
    EXPECT_TRUE(a.IsVisible());
    EXPECT_FALSE(a.IsSelected());
    EXPECT_FALSE(a.IsModified());
    EXPECT_TRUE(a.IsClean());
    EXPECT_FALSE(a.HasFlag40());
    EXPECT_EQ(a.GetState(), ISceneObject::StateVisible);
    EXPECT_STREQ(a.GetTitle(), L"");
    EXPECT_TRUE(IsNullGuid(*a.GetGroupGUID()));
    EXPECT_FALSE(IsNullGuid(*a.GetGUID()));
    // Each new object gets a GUID of its own, although none was set.
    EXPECT_FALSE(GuidEquals(*a.GetGUID(), *b.GetGUID()));
    EXPECT_EQ(a.GetTag(), 0u);
    EXPECT_EQ(a.GetLinkedObject(), nullptr);
    EXPECT_FALSE(a.HasData());
    EXPECT_FALSE(a.HasDirection());
    EXPECT_FALSE(a.HasCentre());
    EXPECT_EQ(a.GetDirection().x, 0.0);
    // FLT_MAX stands for no centre, while a missing direction reads as zero; HasCentre and
    // HasDirection give the clear answer.
    EXPECT_EQ(a.GetCentre().x, FLT_MAX);
    EXPECT_TRUE(a.UpdateData());
    EXPECT_TRUE(a.ReservedCheck1() && a.ReservedCheck2() && a.ReservedCheck3());
    EXPECT_EQ(a.PickPoint(nullptr, nullptr, 0, 0).x, FLT_MAX);
    // The qualified name bypasses virtual dispatch, so this runs the template's own version and
    // shows what it returns for a miss.
    const tVertex<float> miss = a.tSceneObject<VOID_OBECT>::PickVertex(tMatrix34d(), nullptr, 0, 0, 0, 0);
    EXPECT_EQ(miss.x, FLT_MAX);
    EXPECT_EQ(miss.flags, tVertex<float>::FlagInvalid);
    EXPECT_EQ(miss.deviation, FLT_MAX);
    // An object has no event with index 2: the lookup gives null and firing it does nothing.
    EXPECT_EQ(a.GetEvent(2), nullptr);
    a.FireEvent(2); // ignored
}

// Which event an operation fires, from a given state.
struct stEventCase
{
    const char* name;
    std::uint32_t stateBefore;
    std::function<void(ISceneObject&)> operation;
    std::size_t stateEvents;
    std::uint32_t stateAfter;
};

TEST(SceneObjectTest, EventTableOfStateOperations)
{
    constexpr std::uint32_t V = ISceneObject::StateVisible, S = ISceneObject::StateSelected,
                            F4 = ISceneObject::StateFlag04, F8 = ISceneObject::StateStored,
                            F10 = ISceneObject::StateFlag10, F20 = ISceneObject::StateFlag20,
                            F40 = ISceneObject::StateRelayed;
    // Flags 04 and 10, selection and visibility fire when the value really changes, and not when
    // it is set to what it was. Flags 08, 20 and 40 change silently, and so does ClearState, even
    // though it drops visibility and selection. SetGroupGUID fires even for an unchanged value.
    // GUID, tag, modified mark and dependencies fire nothing.
    const stEventCase cases[] = {
        {"Select", V, [](ISceneObject& o) { o.Select(); }, 1, V | S},
        {"Select selected", V | S, [](ISceneObject& o) { o.Select(); }, 0, V | S},
        {"Deselect", V | S, [](ISceneObject& o) { o.Deselect(); }, 1, V},
        {"Deselect unselected", V, [](ISceneObject& o) { o.Deselect(); }, 0, V},
        {"ToggleSelection", V, [](ISceneObject& o) { o.ToggleSelection(); }, 1, V | S},
        {"SetSelected false", V | S, [](ISceneObject& o) { o.SetSelected(false); }, 1, V},
        {"SelectAll", V, [](ISceneObject& o) { o.SelectAll(); }, 1, V | S},
        {"SetAllSelected false", V | S, [](ISceneObject& o) { o.SetAllSelected(false); }, 1, V},
        {"Show visible", V, [](ISceneObject& o) { o.Show(); }, 0, V},
        {"Hide", V, [](ISceneObject& o) { o.Hide(); }, 1, 0},
        {"Hide hidden", 0, [](ISceneObject& o) { o.Hide(); }, 0, 0},
        {"ToggleVisibility", 0, [](ISceneObject& o) { o.ToggleVisibility(); }, 1, V},
        {"SetVisible false", V, [](ISceneObject& o) { o.SetVisible(false); }, 1, 0},
        {"SetFlag04", V, [](ISceneObject& o) { o.SetFlag04(); }, 1, V | F4},
        {"ToggleFlag04", V | F4, [](ISceneObject& o) { o.ToggleFlag04(); }, 1, V},
        {"SetFlag04State same", V | F4, [](ISceneObject& o) { o.SetFlag04State(true); }, 0, V | F4},
        {"SetFlag10", V, [](ISceneObject& o) { o.SetFlag10(); }, 1, V | F10},
        {"ClearFlag10", V | F10, [](ISceneObject& o) { o.ClearFlag10(); }, 1, V},
        {"SetFlag10State false", V, [](ISceneObject& o) { o.SetFlag10State(false); }, 0, V},
        {"SetFlag08", V, [](ISceneObject& o) { o.SetFlag08(); }, 0, V | F8},
        {"ToggleFlag08", V | F8, [](ISceneObject& o) { o.ToggleFlag08(); }, 0, V},
        {"SetFlag08State", V, [](ISceneObject& o) { o.SetFlag08State(true); }, 0, V | F8},
        {"SetFlag20", V, [](ISceneObject& o) { o.SetFlag20(); }, 0, V | F20},
        {"ClearFlag20", V | F20, [](ISceneObject& o) { o.ClearFlag20(); }, 0, V},
        {"SetFlag40State", V, [](ISceneObject& o) { o.SetFlag40State(true); }, 0, V | F40},
        {"ClearState", V | S | F4, [](ISceneObject& o) { o.ClearState(); }, 0, 0},
        {"SetTitle", V, [](ISceneObject& o) { o.SetTitle(L"x"); }, 1, V},
        {"SetGroupGUID unchanged", V, [](ISceneObject& o) { o.SetGroupGUID(kNullGuid); }, 1, V},
        {"SetGUID", V, [](ISceneObject& o) { o.SetGUID(MakeGuid(9)); }, 0, V},
        {"SetTag", V, [](ISceneObject& o) { o.SetTag(5); }, 0, V},
        {"SetModified", V, [](ISceneObject& o) { o.SetModified(true); }, 0, V},
        {"AddDependency", V, [](ISceneObject& o) { o.AddDependency(MakeGuid(1)); }, 0, V},
        {"Transform without payload", V,
         [](ISceneObject& o) {
             tMatrix34d m;
             o.Transform(&m);
         },
         0, V},
    };
    for (const stEventCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        cTestObject object;
        // Reach the starting state without anyone listening.
        object.ClearState();
        // Walks the bits upwards: V | S is 0x3, so bit 1 calls Show and bit 2 calls Select.
        // StateRelayed has no branch, so a row that started with it would stop at the assertion
        // below.
        for (std::uint32_t bit = 1; bit <= ISceneObject::StateRelayed; bit <<= 1)
            if (c.stateBefore & bit)
            {
                if (bit == ISceneObject::StateVisible)
                    object.Show();
                if (bit == ISceneObject::StateSelected)
                    object.Select();
                if (bit == ISceneObject::StateFlag04)
                    object.SetFlag04();
                if (bit == ISceneObject::StateStored)
                    object.SetFlag08();
                if (bit == ISceneObject::StateFlag10)
                    object.SetFlag10();
                if (bit == ISceneObject::StateFlag20)
                    object.SetFlag20();
            }
        ASSERT_EQ(object.GetState(), c.stateBefore);
        // Subscribed only now, so the events fired while setting up are not counted.
        stEventCounts counts(object);
        c.operation(object);
        EXPECT_EQ(counts.state.senders.size(), c.stateEvents);
        EXPECT_TRUE(counts.data.senders.empty());
        EXPECT_EQ(object.GetState(), c.stateAfter);
        for (ISceneObject* sender : counts.state.senders)
            EXPECT_EQ(sender, &object);
    }
}

TEST(SceneObjectTest, StateQueries)
{
    cTestObject o;
    EXPECT_TRUE(o.HasState(0));
    // HasState wants all bits of the mask at once: 0x3 is visible plus selected, and a new object
    // is only visible. An empty mask is therefore always satisfied.
    EXPECT_FALSE(o.HasState(0x3));
    o.Select();
    EXPECT_TRUE(o.HasState(0x3));
    o.Hide();
    EXPECT_FALSE(o.HasState(0x3));
    // Hiding an object does not deselect it.
    EXPECT_TRUE(o.IsSelected());
}

TEST(SceneObjectTest, TitleKeeps127Characters)
{
    cTestObject o;
    const std::wstring longTitle(200, L'x');
    o.SetTitle(longTitle.c_str());
    EXPECT_EQ(std::wstring(o.GetTitle()), std::wstring(127, L'x'));
    // A null title is accepted and means an empty one.
    o.SetTitle(nullptr);
    EXPECT_STREQ(o.GetTitle(), L"");
}

TEST(SceneObjectTest, TransformMovesThePayloadAndTellsProperties)
{
    // A property that records the transformations it hears of.
    struct cListening : IAttachedProperty
    {
        using IAttachedProperty::IAttachedProperty;
        // Stores the pointer and not the matrix, so the test can check that the caller's own
        // matrix was passed on; the entries are valid only as long as that matrix lives.
        void OnTransform(const tMatrix34d* m) override { heard.push_back(m); }
        std::vector<const tMatrix34d*> heard;
    };
    cPayloadObject object;
    cRCObject<cListening>* property = new cRCObject<cListening>(L"Listener", &object);
    object.AddProperty(property, false);
    stEventCounts counts(object);
    tMatrix34d m;
    m.SetTranslation(1, 2, 3);
    object.Transform(&m);
    EXPECT_EQ(object.GetData()->count, 1);
    EXPECT_EQ(object.GetData()->last.GetTranslation().y, 2.0);
    // Moving the payload is a data change, so no state event goes with it.
    EXPECT_EQ(counts.data.senders.size(), 1u);
    EXPECT_TRUE(counts.state.senders.empty());
    ASSERT_EQ(property->heard.size(), 1u);
    EXPECT_EQ(property->heard[0], &m);
    EXPECT_TRUE(object.IsModified());
    EXPECT_FALSE(object.IsClean());
    object.ClearModified();
    EXPECT_TRUE(object.IsClean());

    cTestObject empty;
    cRCObject<cListening>* other = new cRCObject<cListening>(L"Listener", &empty);
    empty.AddProperty(other, false);
    stEventCounts emptyCounts(empty);
    empty.Transform(&m);
    // Without a payload there is no data event, but the properties are still told and the object
    // still counts as modified.
    EXPECT_TRUE(emptyCounts.data.senders.empty());
    EXPECT_EQ(other->heard.size(), 1u);
    EXPECT_TRUE(empty.IsModified());
}

// A counted property that reports its deletion.
class cMortal : public IAttachedProperty
{
public:
    cMortal(const wchar_t* name, int* deaths) : IAttachedProperty(name, nullptr), m_pDeaths(deaths) {}
    // Runs when the last reference is released, so the counter must outlive every holder.
    ~cMortal() override { ++*m_pDeaths; }

private:
    int* m_pDeaths;
};

TEST(SceneObjectTest, PropertiesAreHeldByCountedReference)
{
    int deaths = 0;
    {
        cTestObject o;
        auto* first = new cRCObject<cMortal>(L"PointEvaluator", &deaths);
        auto* second = new cRCObject<cMortal>(L"PointEvaluator", &deaths);
        EXPECT_EQ(o.AddProperty(nullptr, true), nullptr);
        EXPECT_EQ(o.AddProperty(first, false), first);
        // The one reference belongs to the object's property map; the test keeps a plain pointer
        // that dies with it.
        EXPECT_EQ(first->GetReferenceCount(), 1u);
        // The test goes on using second after the refused call, so it holds a reference of its
        // own.
        second->AddRef(); // the caller's reference
        // With false, a name already in use is kept and null is returned. With true, as below, the
        // new property takes its place and the old one is released.
        EXPECT_EQ(o.AddProperty(second, false), nullptr);
        EXPECT_EQ(o.GetProperty(L"PointEvaluator"), first);
        EXPECT_EQ(o.AddProperty(second, true), second);
        EXPECT_EQ(deaths, 1); // the map held the first one's last reference
        second->Release();
        // Still 1: the map holds the other reference to second.
        EXPECT_EQ(deaths, 1);
        EXPECT_TRUE(o.HasProperty(L"PointEvaluator"));
        EXPECT_FALSE(o.HasProperty(L"Other"));
        EXPECT_EQ(o.GetProperty(nullptr), nullptr);
        o.RemoveProperty(L"Other");
        o.AddProperty(new cRCObject<cMortal>(L"VGPointsCache", &deaths), false);
        o.RemoveProperty(L"VGPointsCache");
        EXPECT_EQ(deaths, 2);
        o.AddProperty(new cRCObject<cMortal>(L"VGSolidCache", &deaths), false);
    }
    // First was replaced and the points cache removed, which makes two; second and the solid cache
    // go with the object, which makes four.
    EXPECT_EQ(deaths, 4); // the object's destruction released the rest
}

TEST(SceneObjectTest, DependencySets)
{
    cTestObject o;
    o.AddDependency(MakeGuid(2));
    o.AddDependency(MakeGuid(2));
    o.AddDependency(MakeGuid(1));
    // Three additions but two entries, since the repeated GUID is stored once.
    EXPECT_EQ(o.GetDependencies().size(), 2u);
    EXPECT_EQ(o.GetDependencies().begin()->Data1, 1u); // byte order
    EXPECT_FALSE(o.RemoveDependency(MakeGuid(7)));
    EXPECT_TRUE(o.RemoveDependency(MakeGuid(2)));
    // Handing the object its own set must not empty it.
    o.SetDependencies(o.GetDependencies());
    EXPECT_EQ(o.GetDependencies().size(), 1u);
    o.AddDependant(MakeGuid(3));
    tGuidSet other = {MakeGuid(4), MakeGuid(5)};
    o.SetDependants(other);
    EXPECT_EQ(o.GetDependants(), other);
    // SetDependants replaces the set instead of adding to it, so GUID 3 is no longer there to
    // remove.
    EXPECT_FALSE(o.RemoveDependant(MakeGuid(3)));
    o.ClearDependants();
    o.ClearDependencies();
    EXPECT_TRUE(o.GetDependants().empty());
    EXPECT_TRUE(o.GetDependencies().empty());
}

TEST(SceneObjectTest, LinkedObjectIsOwned)
{
    std::vector<std::wstring> log;
    {
        auto* owner = new cTestObject(&log, L"owner");
        // A link to itself must count as no ownership, or the delete at the end would destroy the
        // owner again from within its own destructor.
        owner->SetLinkedObject(owner); // itself: never deleted twice
        owner->SetLinkedObject(new cTestObject(&log, L"a"));
        // Setting the current link again must not delete the object first, or the owner would be
        // left with a dangling pointer.
        owner->SetLinkedObject(owner->GetLinkedObject()); // the same one: kept
        EXPECT_TRUE(log.empty());
        owner->SetLinkedObject(new cTestObject(&log, L"b"));
        EXPECT_EQ(log, std::vector<std::wstring>{L"~a"});
        // Linking to itself again releases b, so the log now has two entries and the final delete
        // adds just the owner.
        owner->SetLinkedObject(owner);
        EXPECT_EQ(log.size(), 2u);
        delete owner;
    }
    EXPECT_EQ(log, (std::vector<std::wstring>{L"~a", L"~b", L"~owner"}));
}

TEST(SceneObjectTest, IdentifierQuery)
{
    cTestObject o;
    EXPECT_EQ(o.Query(ISceneObject::ClassId), static_cast<ISceneObject*>(&o));
    // Asking for the concrete class still gives the address of the ISceneObject base. A caller has
    // to cast back from that type, since addresses can differ between bases.
    EXPECT_EQ(o.Query(cTestObject::ClassId), static_cast<ISceneObject*>(&o));
    EXPECT_EQ(o.Query(IBase::ClassId), static_cast<IBase*>(&o));
    // A class the object does not implement gives null, and GetSceneObjectGroup can therefore
    // serve as the test for a group.
    EXPECT_EQ(o.Query(ISceneObjectGroup::ClassId), nullptr);
    EXPECT_EQ(GetSceneObjectGroup(&o), nullptr);
    cTestGroup g;
    EXPECT_NE(GetSceneObjectGroup(&g), nullptr);
}

} // namespace
