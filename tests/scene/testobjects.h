#pragma once
// Scene-object kinds and observers for the scene tests.
#include <string>
#include <vector>

#include "scene/i3dscene.h"
#include "scene/isceneobjectgroup.h"
#include "scene/tsceneobject.h"

// A payload that counts the transformations it receives.
struct stCountingPayload
{
    virtual ~stCountingPayload() = default;
    void Transform(const tMatrix34d& m)
    {
        last = m;
        ++count;
    }
    int count = 0;
    tMatrix34d last;
};

// A kind without payload; its box and its pick answers are set by the test. It reports its
// destruction into a log.
class cTestObject : public tSceneObject<VOID_OBECT>
{
public:
    // {5E1D2C3B-0000-4000-8000-000000000001}
    static constexpr GUID ClassId = {0x5E1D2C3B, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 1}};

    explicit cTestObject(std::vector<std::wstring>* log = nullptr, const wchar_t* title = L"") : m_pLog(log)
    {
        SetTitle(title);
    }
    ~cTestObject() override
    {
        if (m_pLog)
            m_pLog->push_back(std::wstring(L"~") + GetTitle());
    }
    GUID GetTypeGUID() override { return ClassId; }
    const tAlignedBBox<float>* GetBoundingBox() override { return &m_Box; }
    tVertex<float> PickVertex(const tMatrix34d&, const float*, float, float, double, double) override
    {
        return m_PickVertex;
    }
    tVector3f PickPoint(const tMatrix34d*, const float*, float, float) override { return m_PickPoint; }

    tAlignedBBox<float> m_Box;
    tVertex<float> m_PickVertex = MakeNoHitVertex();
    tVector3f m_PickPoint{FLT_MAX, FLT_MAX, FLT_MAX};

private:
    std::vector<std::wstring>* m_pLog;
};

// A kind with the counting payload.
class cPayloadObject : public tSceneObject<stCountingPayload>
{
public:
    static constexpr GUID ClassId = {0x5E1D2C3B, 0, 0x4000, {0x80, 0, 0, 0, 0, 0, 0, 2}};
    cPayloadObject() { SetData(new stCountingPayload); }
    GUID GetTypeGUID() override { return ClassId; }
    const tAlignedBBox<float>* GetBoundingBox() override { return nullptr; }
};

// A group object: answers the group identifier and holds its member list.
class cTestGroup : public cTestObject, public ISceneObjectGroup
{
public:
    using cTestObject::cTestObject;
    void* Query(const GUID& id) override
    {
        if (GuidEquals(id, ISceneObjectGroup::ClassId))
            return static_cast<ISceneObjectGroup*>(this);
        return cTestObject::Query(id);
    }
    std::list<ISceneObject*>* GetMembers() override { return m_HasList ? &m_Members : nullptr; }
    bool HasData() override { return m_HasData; }

    // Makes object a member.
    void Adopt(ISceneObject* object)
    {
        m_Members.push_back(object);
        object->SetGroupGUID(*GetGUID());
    }

    std::list<ISceneObject*> m_Members;
    bool m_HasList = true;
    bool m_HasData = false;
};

// Counts the two events of scene objects.
class cObjectEventCounter : public tObserver<ISceneObject>
{
public:
    void Notify(ISceneObject* sender) override { senders.push_back(sender); }
    std::vector<ISceneObject*> senders;
};

// Records the scene events in order: (event index, object, the object's title at the time).
class cSceneEventLog
{
public:
    struct stEntry
    {
        std::uint32_t event;
        ISceneObject* object;
        std::wstring title;
    };

    explicit cSceneEventLog(I3DScene& scene) : m_Scene(scene)
    {
        for (std::uint32_t i = 0; i < I3DScene::kEventCount; ++i)
        {
            m_Observers[i].log = this;
            m_Observers[i].index = i;
            scene.GetSceneEvent(i)->Subscribe(&m_Observers[i]);
        }
    }
    ~cSceneEventLog()
    {
        for (std::uint32_t i = 0; i < I3DScene::kEventCount; ++i)
            m_Scene.GetSceneEvent(i)->Unsubscribe(&m_Observers[i]);
    }

    std::vector<std::uint32_t> Events() const
    {
        std::vector<std::uint32_t> events;
        for (const stEntry& e : entries)
            events.push_back(e.event);
        return events;
    }

    std::vector<stEntry> entries;

private:
    struct stIndexObserver : tObserverEx<I3DScene, ISceneObject*>
    {
        void Notify(I3DScene*, ISceneObject* object) override
        {
            log->entries.push_back({index, object, object ? object->GetTitle() : L""});
        }
        cSceneEventLog* log = nullptr;
        std::uint32_t index = 0;
    };

    I3DScene& m_Scene;
    stIndexObserver m_Observers[I3DScene::kEventCount];
};
