/*
 * Finds the source property by its fixed name or attaches a reference-counted new one; a property
 * of another kind is never replaced.
 */
#include "scene/cpointcloudsourceproperty.h"

#include "scene/crcobject.h"
#include "scene/isceneobject.h"

cPointCloudSourceProperty* cPointCloudSourceProperty::Find(ISceneObject& object, bool create)
{
    if (IAttachedProperty* property = object.GetProperty(kName))
        return dynamic_cast<cPointCloudSourceProperty*>(property);
    if (!create)
        return nullptr;
    return static_cast<cPointCloudSourceProperty*>(
        object.AddProperty(new cRCObject<cPointCloudSourceProperty>(&object), false));
}
