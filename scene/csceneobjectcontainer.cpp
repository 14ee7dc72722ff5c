/*
 * Keeps the owned objects in a list that decides order and lifetime, and beside it a GUID map for
 * lookup. Adding goes through Register, which maps the object, subscribes the two shared delegates
 * and fires Added. The ways out undo this: the object leaves list and map and is unsubscribed,
 * then is deleted or left to another container. Groups need extra care, because a group and its
 * members refer to each other while both sit in the same list.
 */
#include "scene/csceneobjectcontainer.h"

#include <algorithm>
#include <vector>

#include "scene/isceneobjectgroup.h"

namespace
{

// A null group, or one without a member list, counts as not listing the object.
bool ListsMember(ISceneObjectGroup* group, ISceneObject* object)
{
    std::list<ISceneObject*>* members = group ? group->GetMembers() : nullptr;
    return members && std::find(members->begin(), members->end(), object) != members->end();
}

} // namespace

cSceneObjectContainer::~cSceneObjectContainer() { Clear(); }

void cSceneObjectContainer::Register(ISceneObject* object)
{
    // The caller has already put the object in the list, so a handler of Added finds it in both
    // list and map.
    m_Map[*object->GetGUID()] = object;
    m_StateDelegate.Set(this, &cSceneObjectContainer::OnObjectStateChanged);
    m_DataDelegate.Set(this, &cSceneObjectContainer::OnObjectDataChanged);
    object->GetEvent(ISceneObject::EventStateChanged)->Subscribe(&m_StateDelegate);
    object->GetEvent(ISceneObject::EventDataChanged)->Subscribe(&m_DataDelegate);
    Fire(EventAdded, object);
}

bool cSceneObjectContainer::Contains(const ISceneObject* object) const
{
    // Searches the list, not the map: the map holds one object per GUID and would miss another
    // held object with the same GUID.
    return std::find(m_Objects.begin(), m_Objects.end(), object) != m_Objects.end();
}

bool cSceneObjectContainer::Add(ISceneObject* object)
{
    if (!object || Contains(object))
        return false;
    m_Objects.push_back(object);
    Register(object);
    return true;
}

bool cSceneObjectContainer::Insert(ISceneObject* object, ISceneObject* after)
{
    if (!object || Contains(object))
        return false;
    if (!after)
        m_Objects.push_front(object);
    else
    {
        auto it = std::find(m_Objects.begin(), m_Objects.end(), after);
        // When the anchor is not held, the end iterator is used as it is, since advancing it would
        // be undefined.
        m_Objects.insert(it == m_Objects.end() ? it : std::next(it), object);
    }
    Register(object);
    return true;
}

void cSceneObjectContainer::Unmap(ISceneObject* object)
{
    const GUID guid = *object->GetGUID();
    const auto entry = m_Map.find(guid);
    // The entry may belong to another object of the same GUID, and then it stays. If X and then Y
    // were added with one GUID, the map names Y: unmapping X changes nothing, unmapping Y hands
    // the entry to X.
    if (entry == m_Map.end() || entry->second != object)
        return;
    m_Map.erase(entry);
    // The latest added of the others would have held the entry; the list's last one stands for it.
    for (auto it = m_Objects.rbegin(); it != m_Objects.rend(); ++it)
        if (*it != object && GuidEquals(*(*it)->GetGUID(), guid))
        {
            m_Map[guid] = *it;
            break;
        }
}

void cSceneObjectContainer::Unsubscribe(ISceneObject* object)
{
    if (!object)
        return;
    object->GetEvent(ISceneObject::EventStateChanged)->Unsubscribe(&m_StateDelegate);
    object->GetEvent(ISceneObject::EventDataChanged)->Unsubscribe(&m_DataDelegate);
}

void cSceneObjectContainer::Clear()
{
    // Deleted objects leave dangling pointers in the list until it is cleared below, so nothing in
    // this loop may look at elements before the current one.
    for (auto it = m_Objects.begin(); it != m_Objects.end(); ++it)
    {
        ISceneObject* object = *it;
        const GUID group = *object->GetGroupGUID();
        if (!IsNullGuid(group))
        {
            // Only a group later in the list still exists at this point.
            const auto found = std::find_if(std::next(it), m_Objects.end(),
                                            [&group](ISceneObject* o) { return GuidEquals(*o->GetGUID(), group); });
            if (found != m_Objects.end())
            {
                ISceneObjectGroup* asGroup = GetSceneObjectGroup(*found);
                if (ListsMember(asGroup, object))
                {
                    // Both directions of the link are cut before the delete, so the group, which
                    // is reached later in the walk, no longer lists a deleted member.
                    object->SetGroupGUID(kNullGuid);
                    asGroup->GetMembers()->remove(object);
                }
            }
        }
        Unsubscribe(object);
        delete object;
    }
    m_Objects.clear();
    m_Map.clear();
    Fire(EventCleared, nullptr);
}

void cSceneObjectContainer::RemoveEmptyGroups()
{
    for (auto it = m_Objects.begin(); it != m_Objects.end();)
    {
        ISceneObject* object = *it;
        if (!GetSceneObjectGroup(object) || object->HasData())
        {
            ++it;
            continue;
        }
        // Removed fires when the object is out of list and map but still alive, so handlers may
        // read it. The iterator already stands on the next element and is kept across the event,
        // so a handler must not erase that element.
        it = m_Objects.erase(it);
        Unmap(object);
        Unsubscribe(object);
        Fire(EventRemoved, object);
        delete object;
    }
}

unsigned cSceneObjectContainer::MoveAllTo(cSceneObjectContainer* target)
{
    if (!target || target == this)
        return 0;
    unsigned count = 0;
    // Snapshot: observers of the target's events must not see this list change under the walk.
    const std::vector<ISceneObject*> objects(m_Objects.begin(), m_Objects.end());
    // The first pass moves groups with their members, the second whatever is left. A list of C, A,
    // G, B, where group G lists A and B, arrives in an empty target as G, A, B, C and counts 4.
    for (ISceneObject* object : objects)
    {
        ISceneObjectGroup* group = GetSceneObjectGroup(object);
        if (!group)
            continue;
        ++count;
        target->Add(object);
        if (std::list<ISceneObject*>* members = group->GetMembers())
            for (ISceneObject* member : *members)
            {
                ++count;
                target->Add(member);
            }
    }
    for (ISceneObject* object : objects)
    {
        if (GetSceneObjectGroup(object))
            continue;
        const GUID groupGuid = *object->GetGroupGUID();
        if (!IsNullGuid(groupGuid))
        {
            // An object is skipped only when its group is mapped here and really lists it; a group
            // GUID alone is not enough, or the object would be left out of the target. This lookup
            // is why the map is cleared only after the pass.
            const auto entry = m_Map.find(groupGuid);
            if (entry != m_Map.end() && ListsMember(GetSceneObjectGroup(entry->second), object))
                continue; // handed over with its group
        }
        ++count;
        target->Add(object);
    }
    // The target subscribed its own delegates in Add; this removes only this container's pair, so
    // the objects stop reporting here.
    for (ISceneObject* object : objects)
        Unsubscribe(object);
    const bool held = !m_Objects.empty();
    m_Objects.clear();
    m_Map.clear();
    if (held)
        Fire(EventCleared, nullptr);
    return count;
}

void cSceneObjectContainer::OnObjectStateChanged(ISceneObject* object)
{
    // A null object is dropped, as observers get null only with Cleared.
    if (object)
        Fire(EventObjectState, object);
}

void cSceneObjectContainer::OnObjectDataChanged(ISceneObject* object)
{
    if (object)
        Fire(EventObjectData, object);
}
