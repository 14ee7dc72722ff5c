#pragma once
// The scene objects of one scene: an ordered list (the drawing and iteration order) and a map from
// object GUID to object. It owns the objects, listens to both events of every object it holds and
// re-fires them as its own, and tells when objects are added, removed or cleared.
#include <cstdint>
#include <list>
#include <map>

#include "scene/isceneobject.h"
#include "scene/sceneguid.h"
#include "scene/tevent.h"

class cSceneObjectContainer
{
public:
    using tContainerEvent = tEventEx<cSceneObjectContainer, ISceneObject*, cEventDummyLocker>;
    using tObjectList = std::list<ISceneObject*>;
    using tObjectMap = std::map<GUID, ISceneObject*, stGuidLess>;

    // Event indexes; each fires with the container and an object (null for Cleared).
    static constexpr std::uint32_t EventAdded = 0;
    static constexpr std::uint32_t EventRemoved = 1;
    static constexpr std::uint32_t EventCleared = 2;
    static constexpr std::uint32_t EventObjectState = 3;
    static constexpr std::uint32_t EventObjectData = 4;
    static constexpr std::uint32_t kEventCount = 5;

    cSceneObjectContainer() = default;
    // Deletes the held objects (the cleared event fires).
    virtual ~cSceneObjectContainer();
    cSceneObjectContainer(const cSceneObjectContainer&) = delete;
    cSceneObjectContainer& operator=(const cSceneObjectContainer&) = delete;

    // Appends the object, maps it by GUID (replacing an entry of the same GUID), subscribes to its
    // two events and fires Added. Null, and an object held already (which Clear would otherwise
    // delete twice), are refused with false.
    bool Add(ISceneObject* object);
    // As Add, at the front when after is null, right after it when it is held, else at the end.
    bool Insert(ISceneObject* object, ISceneObject* after);
    // Deletes every object, empties the container and fires Cleared, also when it was empty.
    void Clear();
    // Removes and deletes every group object without payload, firing Removed before each deletion.
    void RemoveEmptyGroups();
    // Hands every object to target (groups first, each followed by its members, then the rest),
    // empties this container without deleting and fires Cleared when it held objects. Answers the
    // number of objects handed over; 0 for this container itself.
    unsigned MoveAllTo(cSceneObjectContainer* target);

    void OnObjectStateChanged(ISceneObject* object);
    void OnObjectDataChanged(ISceneObject* object);

    // For the scene, which unlinks single objects itself.
    tObjectList& GetList() { return m_Objects; }
    tObjectMap& GetMap() { return m_Map; }
    const tObjectList& GetList() const { return m_Objects; }
    bool Contains(const ISceneObject* object) const;
    // Stops listening to one object's events.
    void Unsubscribe(ISceneObject* object);
    // Takes an object that left the list out of the map; another held object of the same GUID
    // takes its entry, so that it stays found.
    void Unmap(ISceneObject* object);

    tContainerEvent* GetEvent(std::uint32_t index) { return index < kEventCount ? &m_Events[index] : nullptr; }

private:
    void Register(ISceneObject* object);
    void Fire(std::uint32_t index, ISceneObject* object) { m_Events[index].Fire(this, object); }

    tContainerEvent m_Events[kEventCount];
    tObjectList m_Objects;
    tEventDelegate<ISceneObject, cSceneObjectContainer> m_StateDelegate;
    tEventDelegate<ISceneObject, cSceneObjectContainer> m_DataDelegate;
    tObjectMap m_Map;
};
