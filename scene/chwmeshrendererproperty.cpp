/*
 * Creates mesh renderer properties through one process-wide, replaceable factory.
 */
#include "scene/chwmeshrendererproperty.h"

#include <atomic>

#include "scene/crcobject.h"

namespace
{

cHWMeshRendererProperty* CreateDefault(const wchar_t* name, ISceneObject* owner)
{
    return new cRCObject<cHWMeshRendererProperty>(name, owner);
}

std::atomic<cHWMeshRendererProperty::tFactory> g_Factory{&CreateDefault};

} // namespace

// Null is replaced by the default here, so Create can call the stored pointer without a check.
// Properties made earlier are not affected.
void cHWMeshRendererProperty::SetFactory(tFactory factory) { g_Factory.store(factory ? factory : &CreateDefault); }

cHWMeshRendererProperty* cHWMeshRendererProperty::Create(const wchar_t* name, ISceneObject* owner)
{
    return g_Factory.load()(name, owner);
}
