#pragma once
// Makes a cNULLRCObject descendant really counted. The count starts at 0: the creator takes the
// first reference, and the Release that takes the count from 1 to 0 deletes the object.
#include <atomic>
#include <cstdint>
#include <utility>

#include "appkernel/core/interfaces/ircobject.h"

template <typename T>
class cRCObject : public T
{
public:
    template <typename... Args>
    explicit cRCObject(Args&&... args) : T(std::forward<Args>(args)...)
    {
    }

    void AddRef() override { m_Count.fetch_add(1, std::memory_order_relaxed); }

    // A Release without a reference (count 0) is a caller's fault; it is ignored rather than
    // letting the count wrap.
    void Release() override
    {
        std::uint32_t count = m_Count.load(std::memory_order_relaxed);
        while (count != 0 && !m_Count.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel))
        {
        }
        if (count == 1)
            delete this;
    }

    std::uint32_t GetReferenceCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<std::uint32_t> m_Count{0};
};
