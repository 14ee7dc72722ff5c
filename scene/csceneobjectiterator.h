#pragma once
// Walks a scene's object list in order. It holds a position and a reference to the list, so it
// must not outlive the scene, and removing the object under it invalidates it.
#include <list>

#include "scene/isceneobject.h"
#include "scene/tsafeptr.h"

class cSceneObjectIterator
{
public:
    explicit cSceneObjectIterator(std::list<ISceneObject*>& objects) : m_Objects(objects), m_Position(objects.begin())
    {
    }
    virtual ~cSceneObjectIterator() = default;

    virtual void First() { m_Position = m_Objects.begin(); }
    virtual bool IsDone() const { return m_Position == m_Objects.end(); }
    virtual void Next()
    {
        if (m_Position != m_Objects.end())
            ++m_Position;
    }
    // The object at the position (empty past the last one).
    virtual void Current(tSafePtr<ISceneObject>& out) const { out = CurrentObject(); }
    virtual ISceneObject* CurrentObject() const { return IsDone() ? nullptr : *m_Position; }
    // Moves to the first object whose type GUID equals type, or past the last one.
    virtual void FindFirstOfType(const GUID& type)
    {
        First();
        SeekType(type);
    }
    // Moves one object on, then searches forward the same way.
    virtual void FindNextOfType(const GUID& type)
    {
        Next();
        SeekType(type);
    }

private:
    void SeekType(const GUID& type)
    {
        while (!IsDone() && !GuidEquals((*m_Position)->GetTypeGUID(), type))
            ++m_Position;
    }

    std::list<ISceneObject*>& m_Objects;
    std::list<ISceneObject*>::iterator m_Position;
};
