#include "platform/win32/waitable.h"

std::mutex& cWaitableObject::Lock()
{
    static std::mutex mutex;
    return mutex;
}

std::condition_variable& cWaitableObject::Condition()
{
    static std::condition_variable condition;
    return condition;
}

void cWaitableObject::NotifyAll() { Condition().notify_all(); }

cWaitableObject* cWaitableObject::FromHandleLocked(HANDLE handle)
{
    auto* waitable = dynamic_cast<cWaitableObject*>(cKernelObject::FromHandle(handle));
    return waitable && !waitable->m_Closed ? waitable : nullptr;
}

bool cWaitableObject::RemoveWaiter()
{
    if (--m_Waiters == 0 && m_Closed)
    {
        delete this;
        return true;
    }
    return false;
}

void cWaitableObject::Close()
{
    {
        std::lock_guard lock(Lock());
        if (m_Waiters > 0)
        {
            m_Closed = true;
            return;
        }
    }
    delete this;
}
