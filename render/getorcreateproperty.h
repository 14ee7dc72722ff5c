#pragma once
// Get-or-create of an attached property of class T under a name: the property found under the
// name when it is a T, otherwise a new counted T(name, owner) stored in the owner's map, which
// then holds the only reference (a property of another class under that name is replaced). The
// answer is a plain pointer, valid while the owner keeps the property; null without an owner.
#include "scene/attachcountedproperty.h"

template <typename T>
T* GetOrCreateProperty(ISceneObject* owner, const wchar_t* name)
{
    if (!owner || !name)
        return nullptr;
    if (T* existing = dynamic_cast<T*>(owner->GetProperty(name)))
        return existing;
    return dynamic_cast<T*>(AttachNewCountedProperty<T>(*owner, name));
}
