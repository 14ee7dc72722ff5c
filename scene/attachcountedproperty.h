#pragma once
// Attaches a new counted property T(name, owner) to owner under its name, replacing whatever was
// stored there. The creator's reference is taken for the attach and dropped after it, so the
// owner's map holds the only one: the property lives as long as the owner keeps it. Answers what
// the attach stored.
#include "scene/crcobject.h"
#include "scene/iattachedproperty.h"
#include "scene/isceneobject.h"

template <typename T>
IAttachedProperty* AttachNewCountedProperty(ISceneObject& owner, const wchar_t* name)
{
    IAttachedProperty* created = new cRCObject<T>(name, &owner);
    created->AddRef();
    IAttachedProperty* stored = owner.AddProperty(created, true);
    created->Release();
    return stored;
}
