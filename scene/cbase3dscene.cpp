/*
 * Keeps the scene's objects in one container and passes its changes on as scene events. The
 * container's events reach the handlers through delegates subscribed in the constructor, while
 * Unlink and DetachAll change the list and map themselves and call a handler directly. The
 * handlers end in Relay, the one place where events are silenced and objects marked. DeleteObject
 * works recursively through dependants, with m_Deleting shared between the nested calls. The draw
 * setters write to every object and to the scene-wide options, which the queries read.
 */
#include "scene/cbase3dscene.h"

#include <algorithm>
#include <memory>

#include "scene/csceneobjectiterator.h"
#include "scene/isceneobjectgroup.h"

cBase3DScene::cBase3DScene(cRegistrySettings* store) : m_SettingsTable(store), m_ColourTable(store)
{
    m_ColourTable.SetSubKey(kColourSubKey);
    // The handlers are virtual, so a pointer to one reaches a derived class's override.
    m_DataRelay.Set(this, &cBase3DScene::OnObjectDataChanged);
    m_StateRelay.Set(this, &cBase3DScene::OnObjectStateChanged);
    m_AddedRelay.Set(this, &cBase3DScene::OnObjectAdded);
    m_RemovedRelay.Set(this, &cBase3DScene::OnObjectRemoved);
    m_ClearedRelay.Set(this, &cBase3DScene::OnSceneCleared);
    m_Container.GetEvent(cSceneObjectContainer::EventObjectData)->Subscribe(&m_DataRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventObjectState)->Subscribe(&m_StateRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventAdded)->Subscribe(&m_AddedRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventRemoved)->Subscribe(&m_RemovedRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventCleared)->Subscribe(&m_ClearedRelay);
}

cBase3DScene::~cBase3DScene()
{
    // The relays die before the container, whose destruction then destroys the objects unheard.
    DisconnectRelays();
}

void cBase3DScene::DisconnectRelays()
{
    m_Container.GetEvent(cSceneObjectContainer::EventObjectData)->Unsubscribe(&m_DataRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventObjectState)->Unsubscribe(&m_StateRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventAdded)->Unsubscribe(&m_AddedRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventRemoved)->Unsubscribe(&m_RemovedRelay);
    m_Container.GetEvent(cSceneObjectContainer::EventCleared)->Unsubscribe(&m_ClearedRelay);
}

void cBase3DScene::Clear() { m_Container.Clear(); }

// Hidden objects, groups and objects without a box are left out; if nothing remains, out stays as
// Reset left it.
tAlignedBBox<float>& cBase3DScene::ComputeBoundingBox(tAlignedBBox<float>& out)
{
    out.Reset();
    for (ISceneObject* object : m_Container.GetList())
    {
        if (!object->IsVisible() || GetSceneObjectGroup(object))
            continue;
        if (const tAlignedBBox<float>* box = object->GetBoundingBox())
            out.AddBox(*box);
    }
    return out;
}

void cBase3DScene::TransformAll(const tMatrix34d* m)
{
    // Unlike the bounding box, this includes hidden objects and groups.
    for (ISceneObject* object : m_Container.GetList())
        object->Transform(m);
}

cSceneObjectIterator* cBase3DScene::CreateIterator() { return new cSceneObjectIterator(m_Container.GetList()); }

ISceneObject* cBase3DScene::FindByGUID(const GUID& guid)
{
    const auto it = m_Container.GetMap().find(guid);
    return it != m_Container.GetMap().end() ? it->second : nullptr;
}

bool cBase3DScene::InsertObject(ISceneObject* object, ISceneObject* reference)
{
    return m_Container.Insert(object, reference);
}

bool cBase3DScene::AddObject(ISceneObject* object)
{
    if (!object || m_Container.Contains(object))
        return false;
    // Prepared first, so that the object is already set up when the container takes it.
    PrepareObject(object);
    return m_Container.Add(object);
}

// The list, the map and the subscription are dealt with before the handler runs, so an observer
// that looks the object up no longer finds it. The object itself still exists when the handler is
// called.
bool cBase3DScene::Unlink(ISceneObject* object)
{
    auto& list = m_Container.GetList();
    const auto it = std::find(list.begin(), list.end(), object);
    if (it == list.end())
        return false;
    list.erase(it);
    m_Container.Unmap(object);
    m_Container.Unsubscribe(object);
    OnObjectRemoved(&m_Container, object);
    return true;
}

bool cBase3DScene::RemoveObject(ISceneObject* object) { return object && Unlink(object); }

bool cBase3DScene::DeleteObject(ISceneObject* object)
{
    if (!object)
        return false;
    // With A and B depending on each other, deleting A deletes B first, and B's nested request to
    // delete A ends here; A is then destroyed by the outer call.
    if (IsBeingDeleted(object))
        return false;
    m_Deleting.push_back(object);
    const GUID self = *object->GetGUID();

    // Dependants first, each through the virtual operation; one already gone is skipped.
    const tGuidSet dependants = object->GetDependants();
    // The set is a copy because the nested DeleteObject may call RemoveDependant on this object,
    // which would change the set during the loop.
    for (const GUID& guid : dependants)
    {
        if (GuidEquals(guid, self))
            continue;
        if (ISceneObject* dependant = FindByGUID(guid))
            DeleteObject(dependant);
    }

    // The dependencies stay in the scene and must not keep the GUID of a destroyed dependant.
    for (const GUID& guid : object->GetDependencies())
        if (ISceneObject* dependency = FindByGUID(guid))
            dependency->RemoveDependant(self);

    const GUID groupGuid = *object->GetGroupGUID();
    if (!IsNullGuid(groupGuid))
    {
        ISceneObject* groupObject = FindByGUID(groupGuid);
        if (ISceneObjectGroup* group = groupObject != object ? GetSceneObjectGroup(groupObject) : nullptr)
        {
            std::list<ISceneObject*>* members = group->GetMembers();
            if (members)
                members->remove(object);
            object->SetGroupGUID(kNullGuid);
            // Deleting the last member takes the group along: a group of two survives the first
            // deletion and goes with the second. A group already being deleted is left to the
            // outer call that holds it.
            if ((!members || members->empty()) && !IsBeingDeleted(groupObject))
                if (Unlink(groupObject))
                    delete groupObject;
        }
    }

    if (ISceneObjectGroup* group = GetSceneObjectGroup(object))
        if (std::list<ISceneObject*>* members = group->GetMembers())
            while (!members->empty())
            {
                // Taken off the list first, so that the loop advances even when the member is
                // skipped and the list keeps no pointer to a deleted one.
                ISceneObject* member = members->front();
                members->pop_front();
                if (!member || member == object || IsBeingDeleted(member))
                    continue;
                member->SetGroupGUID(kNullGuid);
                if (Unlink(member))
                    delete member;
            }

    const bool unlinked = Unlink(object);
    // The entry stays until after Unlink, whose observers may ask for the same deletion again.
    m_Deleting.erase(std::find(m_Deleting.begin(), m_Deleting.end(), object));
    if (!unlinked)
        return false;
    delete object;
    return true;
}

bool cBase3DScene::IsBeingDeleted(ISceneObject* object) const
{
    return std::find(m_Deleting.begin(), m_Deleting.end(), object) != m_Deleting.end();
}

bool cBase3DScene::IsWireframeShown() { return (m_SceneDrawOptions.GetDrawMode() & cDrawOptions::StyleWireframe) != 0; }

bool cBase3DScene::AreBackFacesShown() { return m_SceneDrawOptions.HasFlags(cDrawOptions::FlagBackFaces); }

bool cBase3DScene::IsEdgeOverlayShown() { return m_SceneDrawOptions.HasFlags(cDrawOptions::FlagEdgeOverlay); }

// Replaces the whole mode, whereas SetWireframeAll changes one style and keeps each object's
// others.
void cBase3DScene::SetDrawModeAll(std::uint32_t styles)
{
    for (ISceneObject* object : m_Container.GetList())
        object->GetDrawOptions()->SetDrawMode(styles);
    m_SceneDrawOptions.SetDrawMode(styles);
}

void cBase3DScene::SetWireframeAll(bool on)
{
    auto apply = [on](cDrawOptions& options) {
        const std::uint32_t styles = options.GetDrawMode();
        options.SetDrawMode(on ? styles | cDrawOptions::StyleWireframe : styles & ~cDrawOptions::StyleWireframe);
    };
    for (ISceneObject* object : m_Container.GetList())
        apply(*object->GetDrawOptions());
    apply(m_SceneDrawOptions);
}

void cBase3DScene::SetEdgeOverlayAll(bool on)
{
    for (ISceneObject* object : m_Container.GetList())
        object->GetDrawOptions()->SetFlags(cDrawOptions::FlagEdgeOverlay, on);
    m_SceneDrawOptions.SetFlags(cDrawOptions::FlagEdgeOverlay, on);
}

void cBase3DScene::SetBackFacesShownAll(bool on)
{
    for (ISceneObject* object : m_Container.GetList())
        object->GetDrawOptions()->SetBackFacesShown(on);
    m_SceneDrawOptions.SetBackFacesShown(on);
}

unsigned cBase3DScene::MergeFrom(cSceneObjectContainer* source)
{
    if (!source || source == &m_Container)
        return 0;
    // Each object is prepared by this scene before it moves, as in AddObject.
    for (ISceneObject* object : source->GetList())
        PrepareObject(object);
    return source->MoveAllTo(&m_Container);
}

void cBase3DScene::DetachAll()
{
    auto& list = m_Container.GetList();
    // Read before the list is emptied, as an empty scene sends no event.
    const bool held = !list.empty();
    for (ISceneObject* object : list)
        m_Container.Unsubscribe(object);
    list.clear();
    m_Container.GetMap().clear();
    if (held)
        OnSceneCleared(&m_Container, nullptr);
}

void cBase3DScene::GetFirstObject(ISceneObject*& out)
{
    out = m_Container.GetList().empty() ? nullptr : m_Container.GetList().front();
}

// While events are off they are dropped, not queued, and the objects concerned are not marked
// either.
void cBase3DScene::Relay(std::uint32_t sceneEvent, ISceneObject* object)
{
    if (!m_EventsEnabled)
        return;
    // Marked before the observers run: one of them may destroy the object.
    if (object && sceneEvent != EventCleared)
        object->SetFlag40State(true);
    FireSceneEvent(sceneEvent, object);
}

void cBase3DScene::OnObjectStateChanged(cSceneObjectContainer*, ISceneObject* object)
{
    Relay(EventStateChanged, object);
}

void cBase3DScene::OnObjectDataChanged(cSceneObjectContainer*, ISceneObject* object)
{
    Relay(EventDataChanged, object);
}

void cBase3DScene::OnObjectAdded(cSceneObjectContainer*, ISceneObject* object) { Relay(EventAdded, object); }

void cBase3DScene::OnObjectRemoved(cSceneObjectContainer*, ISceneObject* object) { Relay(EventRemoved, object); }

// Passes null whatever it was given, as clearing concerns no single object.
void cBase3DScene::OnSceneCleared(cSceneObjectContainer*, ISceneObject*) { Relay(EventCleared, nullptr); }
