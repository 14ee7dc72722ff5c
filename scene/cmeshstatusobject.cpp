#include "scene/cmeshstatusobject.h"

void* cMeshStatusObject::Query(const GUID& id)
{
    if (GuidEquals(id, ClassId))
        return this;
    return tSceneObject<VOID_OBECT>::Query(id);
}

const void* cMeshStatusObject::Query(const GUID& id) const { return const_cast<cMeshStatusObject*>(this)->Query(id); }
