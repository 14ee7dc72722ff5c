#pragma once
// Base of the objects behind HANDLE values. Every live object is registered, so CloseHandle can
// refuse a handle that is not (or no longer) one of ours instead of deleting through it.

#include "platform/win32/windows.h"

class cKernelObject
{
public:
    cKernelObject();
    virtual ~cKernelObject();
    cKernelObject(const cKernelObject&) = delete;
    cKernelObject& operator=(const cKernelObject&) = delete;

    HANDLE GetHandle() { return this; }
    // The live object behind a handle, or null.
    static cKernelObject* FromHandle(HANDLE handle);
    // As FromHandle, and unregisters it at once, so two closes of one handle delete it only once.
    static cKernelObject* TakeHandle(HANDLE handle);

    // CloseHandle's last step, after the handle was taken: deletes the object, unless it must
    // live on while something still uses it (a wait under way).
    virtual void Close() { delete this; }
};
