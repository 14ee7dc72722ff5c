#pragma once
// Synchronous observer lists. Firing walks a copy of the list and notifies each observer that is
// still subscribed when its turn comes, so an observer may unsubscribe itself or others during a
// notification; one that subscribes during a firing is first told at the next one. Observers are
// not owned and must unsubscribe before they die. An event destroyed by one of its own observers
// stops the firing at once.
//
// tEvent notifies with the sender; tEventEx with the sender and one argument.
#include <algorithm>
#include <list>
#include <vector>

// The locker of events that live on one thread: takes no lock.
class cEventDummyLocker
{
public:
    void Lock() {}
    void Unlock() {}
};

template <typename Source>
class tObserver
{
public:
    virtual ~tObserver() = default;
    virtual void Notify(Source* sender) = 0;
};

template <typename Owner, typename Arg>
class tObserverEx
{
public:
    virtual ~tObserverEx() = default;
    virtual void Notify(Owner* sender, Arg arg) = 0;
};

// Calls (owner->*handler)(sender) when both are set.
template <typename Source, typename Owner>
class tEventDelegate : public tObserver<Source>
{
public:
    using Handler = void (Owner::*)(Source*);

    tEventDelegate() = default;
    tEventDelegate(Owner* owner, Handler handler) : m_pOwner(owner), m_Handler(handler) {}

    void Set(Owner* owner, Handler handler)
    {
        m_pOwner = owner;
        m_Handler = handler;
    }
    void Notify(Source* sender) override
    {
        if (m_pOwner && m_Handler)
            (m_pOwner->*m_Handler)(sender);
    }

private:
    Owner* m_pOwner = nullptr;
    Handler m_Handler = nullptr;
};

// Calls (target->*handler)(sender, arg) when both are set.
template <typename Owner, typename Target, typename Arg>
class tEventDelegateEx : public tObserverEx<Owner, Arg>
{
public:
    using Handler = void (Target::*)(Owner*, Arg);

    tEventDelegateEx() = default;
    tEventDelegateEx(Target* target, Handler handler) : m_pTarget(target), m_Handler(handler) {}

    void Set(Target* target, Handler handler)
    {
        m_pTarget = target;
        m_Handler = handler;
    }
    void Notify(Owner* sender, Arg arg) override
    {
        if (m_pTarget && m_Handler)
            (m_pTarget->*m_Handler)(sender, arg);
    }

private:
    Target* m_pTarget = nullptr;
    Handler m_Handler = nullptr;
};

// The observer list shared by both event forms.
template <typename Observer, typename Locker>
class tObserverList
{
public:
    tObserverList() = default;
    tObserverList(const tObserverList&) = delete;
    tObserverList& operator=(const tObserverList&) = delete;
    ~tObserverList()
    {
        if (m_pDestroyed)
            *m_pDestroyed = true;
    }

    // Appends the observer unless it is in the list already.
    void Add(Observer* observer)
    {
        if (!observer)
            return;
        m_Locker.Lock();
        if (std::find(m_Observers.begin(), m_Observers.end(), observer) == m_Observers.end())
            m_Observers.push_back(observer);
        m_Locker.Unlock();
    }
    void Remove(Observer* observer)
    {
        m_Locker.Lock();
        const auto it = std::find(m_Observers.begin(), m_Observers.end(), observer);
        if (it != m_Observers.end())
            m_Observers.erase(it);
        m_Locker.Unlock();
    }
    void RemoveAll()
    {
        m_Locker.Lock();
        m_Observers.clear();
        m_Locker.Unlock();
    }
    bool Contains(const Observer* observer) const
    {
        return std::find(m_Observers.begin(), m_Observers.end(), observer) != m_Observers.end();
    }
    std::size_t GetCount() const { return m_Observers.size(); }

    // Calls notify(observer) for every observer of a copy that is still subscribed at its turn.
    template <typename Notify>
    void ForEach(Notify notify)
    {
        m_Locker.Lock();
        const std::vector<Observer*> copy(m_Observers.begin(), m_Observers.end());
        m_Locker.Unlock();
        bool destroyed = false;
        bool* const outer = m_pDestroyed;
        m_pDestroyed = &destroyed;
        for (Observer* observer : copy)
        {
            if (!Contains(observer))
                continue;
            notify(observer);
            if (destroyed)
            {
                // This list is gone; tell an outer firing of it, which must stop as well.
                if (outer)
                    *outer = true;
                return;
            }
        }
        m_pDestroyed = outer;
    }

private:
    std::list<Observer*> m_Observers;
    Locker m_Locker;
    bool* m_pDestroyed = nullptr; // the flag of the innermost firing under way
};

template <typename Source, typename Locker>
class tEvent
{
public:
    // Empties the list; observers are not told.
    virtual ~tEvent() = default;
    virtual void Subscribe(tObserver<Source>* observer) { m_List.Add(observer); }
    virtual void Unsubscribe(tObserver<Source>* observer) { m_List.Remove(observer); }
    virtual void Clear() { m_List.RemoveAll(); }
    virtual void Fire(Source* sender)
    {
        m_List.ForEach([sender](tObserver<Source>* observer) { observer->Notify(sender); });
    }

    bool IsSubscribed(const tObserver<Source>* observer) const { return m_List.Contains(observer); }
    std::size_t GetObserverCount() const { return m_List.GetCount(); }

private:
    tObserverList<tObserver<Source>, Locker> m_List;
};

template <typename Owner, typename Arg, typename Locker>
class tEventEx
{
public:
    virtual ~tEventEx() = default;
    virtual void Subscribe(tObserverEx<Owner, Arg>* observer) { m_List.Add(observer); }
    virtual void Unsubscribe(tObserverEx<Owner, Arg>* observer) { m_List.Remove(observer); }
    virtual void Clear() { m_List.RemoveAll(); }
    virtual void Fire(Owner* sender, Arg arg)
    {
        m_List.ForEach([sender, arg](tObserverEx<Owner, Arg>* observer) { observer->Notify(sender, arg); });
    }

    bool IsSubscribed(const tObserverEx<Owner, Arg>* observer) const { return m_List.Contains(observer); }
    std::size_t GetObserverCount() const { return m_List.GetCount(); }

private:
    tObserverList<tObserverEx<Owner, Arg>, Locker> m_List;
};
