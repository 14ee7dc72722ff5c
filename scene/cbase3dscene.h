#pragma once
// The scene over one object container: it owns the objects, relays the container's events as the
// five scene events (marking each object concerned with state bit 0x40), can silence them while a
// whole scene is loaded, removes objects with their dependants and group rules, and applies a draw
// mode or flag to every object at once. Every scene carries a settings table, a colour table bound
// to the settings store, and the scene-wide draw options.
#include <cstdint>
#include <vector>

#include "scene/ccolourtable.h"
#include "scene/cdrawoptions.h"
#include "scene/csceneobjectcontainer.h"
#include "scene/csettingstable.h"
#include "scene/i3dscene.h"

class cRegistrySettings;

class cBase3DScene : public I3DScene
{
public:
    static constexpr const wchar_t* kColourSubKey = L"Preferences\\Display\\HVNColours";

    // store may be null: the tables then neither read nor write. It is not owned.
    explicit cBase3DScene(cRegistrySettings* store);
    // Destroys the remaining objects without any scene event.
    ~cBase3DScene() override;

    void Clear() override;
    tAlignedBBox<float>& ComputeBoundingBox(tAlignedBBox<float>& out) override;
    void TransformAll(const tMatrix34d* m) override;
    void ReservedHook() override {}
    void InitColourItems() override {}
    void PrepareObject(ISceneObject*) override {}
    void ApplyColours() override {}
    cSceneObjectIterator* CreateIterator() override;
    void GetReservedObject(ISceneObject*& out) override { out = nullptr; }
    ISceneObject* FindByGUID(const GUID& guid) override;
    bool InsertObject(ISceneObject* object, ISceneObject* reference) override;
    // False for null or an object already in the scene.
    bool AddObject(ISceneObject* object) override;
    // Deletes the object's dependants first (each through this virtual operation), drops it from
    // its dependencies and its group, then unlinks and destroys it. False for null or an object
    // not in the scene (which is not destroyed).
    bool DeleteObject(ISceneObject* object) override;
    // Unlinks the object without destroying it; it belongs to the caller afterwards.
    bool RemoveObject(ISceneObject* object) override;
    std::uint32_t GetObjectCount() override { return static_cast<std::uint32_t>(m_Container.GetList().size()); }

    virtual bool IsWireframeShown();
    virtual bool AreBackFacesShown();
    virtual bool IsEdgeOverlayShown();
    virtual void SetDrawModeAll(std::uint32_t styles);
    virtual void SetWireframeAll(bool on);
    virtual void SetEdgeOverlayAll(bool on);
    virtual void SetBackFacesShownAll(bool on);
    // Moves every object of source into this scene (scene event 0 each); answers the count moved.
    virtual unsigned MergeFrom(cSceneObjectContainer* source);
    // Empties the scene without destroying the objects; scene event 4 when it held any.
    virtual void DetachAll();
    virtual void GetFirstObject(ISceneObject*& out);
    virtual void OnObjectStateChanged(cSceneObjectContainer* sender, ISceneObject* object);
    virtual void OnObjectDataChanged(cSceneObjectContainer* sender, ISceneObject* object);
    virtual void OnObjectAdded(cSceneObjectContainer* sender, ISceneObject* object);
    virtual void OnObjectRemoved(cSceneObjectContainer* sender, ISceneObject* object);
    virtual void OnSceneCleared(cSceneObjectContainer* sender, ISceneObject* object);

    void EnableEvents() { m_EventsEnabled = 1; }
    // Answers the previous state.
    std::uint8_t DisableEvents()
    {
        const std::uint8_t previous = m_EventsEnabled;
        m_EventsEnabled = 0;
        return previous;
    }
    bool AreEventsEnabled() const { return m_EventsEnabled != 0; }

    cSceneObjectContainer& GetContainer() { return m_Container; }
    cSettingsTable& GetSettingsTable() { return m_SettingsTable; }
    cColourTable& GetColourTable() { return m_ColourTable; }
    cDrawOptions& GetSceneDrawOptions() { return m_SceneDrawOptions; }

protected:
    // Takes the object out of the list and the map, stops listening to it and fires scene event 1;
    // false when it is not in the list.
    bool Unlink(ISceneObject* object);

private:
    using tRelay = tEventDelegateEx<cSceneObjectContainer, cBase3DScene, ISceneObject*>;

    void Relay(std::uint32_t sceneEvent, ISceneObject* object);
    bool IsBeingDeleted(ISceneObject* object) const;
    void DisconnectRelays();

    cSceneObjectContainer m_Container;
    cSettingsTable m_SettingsTable;
    cColourTable m_ColourTable;
    cDrawOptions m_SceneDrawOptions;
    std::uint8_t m_EventsEnabled = 1;
    tRelay m_DataRelay;
    tRelay m_StateRelay;
    tRelay m_AddedRelay;
    tRelay m_RemovedRelay;
    tRelay m_ClearedRelay;
    // Objects whose deletion is under way: dependency cycles must not delete them twice.
    std::vector<ISceneObject*> m_Deleting;
};
