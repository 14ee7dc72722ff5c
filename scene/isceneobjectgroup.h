#pragma once
// A group object: a scene object that answers the group identifier in its identifier query and
// whose payload is the list of its members. Each member carries the group object's GUID as its
// group GUID. No kind of this system is a group; the container and the scene handle groups of
// other kinds where they meet them.
#include <list>

#include "scene/isceneobject.h"

class ISceneObjectGroup
{
public:
    // {239792A7-FA5B-440B-8DD2-A31F4B5CF1D4}
    static constexpr GUID ClassId = {0x239792A7, 0xFA5B, 0x440B, {0x8D, 0xD2, 0xA3, 0x1F, 0x4B, 0x5C, 0xF1, 0xD4}};

    virtual ~ISceneObjectGroup() = default;
    // The member list; null when the group has none.
    virtual std::list<ISceneObject*>* GetMembers() = 0;
};

// The group part of an object, or null when it is not a group.
inline ISceneObjectGroup* GetSceneObjectGroup(ISceneObject* object)
{
    return object ? static_cast<ISceneObjectGroup*>(object->Query(ISceneObjectGroup::ClassId)) : nullptr;
}
