#include "platform/win32/kernelobject.h"

#include <mutex>
#include <unordered_set>

namespace
{
// Never destroyed, so threads still running while the process exits still find their handles.
std::mutex& RegistryMutex()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}
std::unordered_set<const cKernelObject*>& Registry()
{
    static auto* objects = new std::unordered_set<const cKernelObject*>;
    return *objects;
}
thread_local DWORD t_LastError = ERROR_SUCCESS;
} // namespace

cKernelObject::cKernelObject()
{
    std::lock_guard lock(RegistryMutex());
    Registry().insert(this);
}

cKernelObject::~cKernelObject()
{
    std::lock_guard lock(RegistryMutex());
    Registry().erase(this);
}

cKernelObject* cKernelObject::FromHandle(HANDLE handle)
{
    std::lock_guard lock(RegistryMutex());
    auto* object = static_cast<cKernelObject*>(handle);
    return Registry().count(object) ? object : nullptr;
}

cKernelObject* cKernelObject::TakeHandle(HANDLE handle)
{
    std::lock_guard lock(RegistryMutex());
    auto* object = static_cast<cKernelObject*>(handle);
    return Registry().erase(object) ? object : nullptr;
}

DWORD GetLastError() { return t_LastError; }
void SetLastError(DWORD error) { t_LastError = error; }

BOOL CloseHandle(HANDLE handle)
{
    cKernelObject* object = cKernelObject::TakeHandle(handle);
    if (!object)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    object->Close();
    return TRUE;
}
