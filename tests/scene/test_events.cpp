/*
 * Checks lifetimes and notification: counted objects, the pointer that holds them, the attached
 * property's defaults, and events whose observers change or destroy the event while it fires.
 * Counted objects report their deletion to an integer outside themselves, so it can be read after
 * they are gone. Observers count their calls and may run an action from inside Notify, which is
 * how the tests reach back into an event that is still firing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "scene/crcobject.h"
#include "scene/iattachedproperty.h"
#include "scene/tevent.h"
#include "scene/tsafeptr.h"

namespace
{

// Carries no data; the tests only need its address to see what an event hands on.
struct stSource
{
};

// Counts deletions of counted test objects.
class cTracked : public cNULLRCObject
{
public:
    // The counter must outlive the object, because the destructor writes through this pointer.
    explicit cTracked(int* deaths) : m_pDeaths(deaths) {}
    ~cTracked() override { ++*m_pDeaths; }

private:
    int* m_pDeaths;
};

TEST(ReferenceCountTest, ReleaseFromOneDeletesAndCountsNeverWrap)
{
    int deaths = 0;
    auto* object = new cRCObject<cTracked>(&deaths);
    // A new object starts without a reference, so its creator holds none and two AddRef calls need
    // exactly two releases.
    EXPECT_EQ(object->GetReferenceCount(), 0u);
    object->AddRef();
    object->AddRef();
    object->Release();
    EXPECT_EQ(deaths, 0);
    object->Release();
    EXPECT_EQ(deaths, 1);

    // A release without reference is ignored; the owner still frees the object.
    auto* unreferenced = new cRCObject<cTracked>(&deaths);
    unreferenced->Release();
    EXPECT_EQ(unreferenced->GetReferenceCount(), 0u);
    EXPECT_EQ(deaths, 1);
    delete unreferenced;

    // The do-nothing base never deletes.
    cTracked plain(&deaths);
    plain.AddRef();
    plain.Release();
    plain.Release();
    // Still two, from the counted object and the explicit delete; plain itself dies at the end of
    // the scope, after this check.
    EXPECT_EQ(deaths, 2);
}

TEST(ReferenceCountTest, SafePointerKeepsWhatItHolds)
{
    int deaths = 0;
    auto* object = new cRCObject<cTracked>(&deaths);
    {
        tSafePtr<cRCObject<cTracked>> a(object);
        EXPECT_EQ(object->GetReferenceCount(), 1u);
        // Releasing the old pointer before taking the new one would drop the count from 1 to 0 and
        // delete the very object being assigned.
        a = object; // the same object: stays alive
        EXPECT_EQ(object->GetReferenceCount(), 1u);
        tSafePtr<cRCObject<cTracked>> b = a;
        EXPECT_EQ(object->GetReferenceCount(), 2u);
        // The move hands the reference over, so the count stays at 2 and b ends up empty.
        tSafePtr<cRCObject<cTracked>> c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_EQ(object->GetReferenceCount(), 2u);
        a.Reset();
        EXPECT_FALSE(a);
        EXPECT_EQ(deaths, 0);
        // c now holds the last reference, so a self-assignment that released first would delete
        // the object.
        c = c;
        EXPECT_EQ(deaths, 0);
    }
    // The object dies once, when c leaves the inner scope.
    EXPECT_EQ(deaths, 1);
}

TEST(AttachedPropertyTest, DefaultsDoNothing)
{
    IAttachedProperty property(L"VGSolidCache", nullptr);
    EXPECT_EQ(property.GetName(), L"VGSolidCache");
    EXPECT_EQ(property.GetOwner(), nullptr);
    tMatrix34d m;
    // The hooks can be called on a property that has no owner.
    property.OnTransform(&m);
    property.ReservedHook();
    EXPECT_FALSE(property.ReservedReference());
    // A null name is stored as an empty string; building a std::wstring from a null pointer would
    // be undefined.
    EXPECT_EQ(IAttachedProperty(nullptr, nullptr).GetName(), L"");
}

// An observer that records its calls and can act on the event while it is told.
class cActingObserver : public tObserver<stSource>
{
public:
    void Notify(stSource*) override
    {
        // Counted before the action runs, so the call is on record even when the action destroys
        // the event.
        ++calls;
        if (action)
            action();
    }
    int calls = 0;
    // Left empty, the observer only counts.
    std::function<void()> action;
};

using tTestEvent = tEvent<stSource, cEventDummyLocker>;

TEST(EventTest, SubscribingTwiceNotifiesOnce)
{
    tTestEvent event;
    stSource source;
    cActingObserver a;
    event.Fire(&source); // nobody listens
    event.Subscribe(&a);
    event.Subscribe(&a);
    event.Subscribe(nullptr);
    // The repeated subscription and the null observer were both ignored.
    EXPECT_EQ(event.GetObserverCount(), 1u);
    event.Fire(&source);
    EXPECT_EQ(a.calls, 1);
    event.Unsubscribe(&a);
    event.Unsubscribe(&a);
    event.Fire(&source);
    EXPECT_EQ(a.calls, 1);
}

TEST(EventTest, FiringSurvivesChangesOfTheListDuringNotification)
{
    tTestEvent event;
    stSource source;
    cActingObserver first, second, third, late;
    // second has not had its turn yet. A firing over a plain copy of the list would still call it.
    first.action = [&] { event.Unsubscribe(&second); }; // removes the next one
    third.action = [&] {
        event.Unsubscribe(&third);
        event.Subscribe(&late);
    };
    event.Subscribe(&first);
    event.Subscribe(&second);
    event.Subscribe(&third);
    event.Fire(&source);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(second.calls, 0);
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(late.calls, 0); // subscribed during the firing: heard from the next one
    // The list is now first and late; first unsubscribes second again, which has no effect.
    event.Fire(&source);
    EXPECT_EQ(first.calls, 2);
    EXPECT_EQ(third.calls, 1);
    EXPECT_EQ(late.calls, 1);
}

TEST(EventTest, EventDestroyedByItsObserverStopsFiring)
{
    auto event = std::make_unique<tTestEvent>();
    stSource source;
    cActingObserver killer, after;
    // The event is destroyed while its own Fire is still running, so Fire must not touch its
    // members after this notification returns.
    killer.action = [&] { event.reset(); };
    event->Subscribe(&killer);
    event->Subscribe(&after);
    event->Fire(&source);
    EXPECT_EQ(killer.calls, 1);
    EXPECT_EQ(after.calls, 0);

    // Also from a nested firing of the same event.
    event = std::make_unique<tTestEvent>();
    cActingObserver nesting;
    int depth = 0;
    // The first call fires again from inside the firing, and the second call, one level deeper,
    // destroys the event. Both levels of Fire must then stop, which leaves two calls for nesting
    // and none for after.
    nesting.action = [&] {
        if (depth++ == 0)
            event->Fire(&source);
        else
            event.reset();
    };
    event->Subscribe(&nesting);
    event->Subscribe(&after);
    event->Fire(&source);
    EXPECT_EQ(nesting.calls, 2);
    EXPECT_EQ(after.calls, 0);
}

struct stReceiver
{
    void OnEvent(stSource* s) { received.push_back(s); }
    void OnEventEx(stSource* s, int arg)
    {
        received.push_back(s);
        args.push_back(arg);
    }
    std::vector<stSource*> received;
    std::vector<int> args;
};

TEST(EventTest, DelegatesCallTheirHandlerOnlyWhenComplete)
{
    stSource source;
    stReceiver receiver;
    tTestEvent event;
    // A delegate without a receiver or without a handler may be subscribed like any other; being
    // notified then does nothing.
    tEventDelegate<stSource, stReceiver> empty;
    tEventDelegate<stSource, stReceiver> noHandler(&receiver, nullptr);
    tEventDelegate<stSource, stReceiver> full(&receiver, &stReceiver::OnEvent);
    event.Subscribe(&empty);
    event.Subscribe(&noHandler);
    event.Subscribe(&full);
    event.Fire(&source);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0], &source);

    tEventEx<stSource, int, cEventDummyLocker> eventEx;
    tEventDelegateEx<stSource, stReceiver, int> delegateEx(&receiver, &stReceiver::OnEventEx);
    tEventDelegateEx<stSource, stReceiver, int> emptyEx;
    eventEx.Subscribe(&delegateEx);
    eventEx.Subscribe(&emptyEx);
    eventEx.Fire(&source, 7);
    EXPECT_EQ(receiver.args, std::vector<int>{7});
    // Clear drops the subscribers, so the 8 fired next never reaches the receiver.
    eventEx.Clear();
    eventEx.Fire(&source, 8);
    EXPECT_EQ(receiver.args.size(), 1u);
}

} // namespace
