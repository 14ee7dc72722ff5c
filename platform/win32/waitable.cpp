#include "platform/win32/waitable.h"

// Never destroyed, so threads still waiting while the process exits keep their lock and condition.
std::mutex& cWaitableObject::Lock()
{
    static auto* mutex = new std::mutex;
    return *mutex;
}

std::condition_variable& cWaitableObject::Condition()
{
    static auto* condition = new std::condition_variable;
    return *condition;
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
