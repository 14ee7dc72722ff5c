#pragma once
// A named object hung on a scene object (a renderer, a display cache, a point evaluator). The
// scene object's property map holds one counted reference to it and tells it when the object's
// payload is transformed.
#include <string>

#include "appkernel/core/interfaces/ircobject.h"
#include "appkernel/core/math/tmatrix34d.h"
#include "scene/tsafeptr.h"

class ISceneObject;

class IAttachedProperty : public cNULLRCObject
{
public:
    IAttachedProperty(const wchar_t* name, ISceneObject* owner) : m_Name(name ? name : L""), m_pOwner(owner) {}
    ~IAttachedProperty() override = default;

    // The owner's payload was moved by m.
    virtual void OnTransform(const tMatrix34d* /*m*/) {}
    virtual void ReservedHook() {}
    virtual tSafePtr<IAttachedProperty> ReservedReference() { return {}; }

    // The key under which the property is stored; fixed at construction.
    const std::wstring& GetName() const { return m_Name; }
    ISceneObject* GetOwner() const { return m_pOwner; }

private:
    std::wstring m_Name;
    ISceneObject* m_pOwner;
};
