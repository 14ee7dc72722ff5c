#pragma once
// A counted reference holding one pointer of the IRCObject family.
#include <utility>

template <typename T>
class tSafePtr
{
public:
    tSafePtr() = default;
    tSafePtr(T* p) : m_p(p)
    {
        if (m_p)
            m_p->AddRef();
    }
    tSafePtr(const tSafePtr& other) : tSafePtr(other.m_p) {}
    tSafePtr(tSafePtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~tSafePtr() { Reset(); }

    // The new pointer gains its reference before the old one loses its own, so assigning the held
    // object keeps it alive.
    tSafePtr& operator=(T* p)
    {
        if (p)
            p->AddRef();
        T* old = std::exchange(m_p, p);
        if (old)
            old->Release();
        return *this;
    }
    tSafePtr& operator=(const tSafePtr& other) { return *this = other.m_p; }
    tSafePtr& operator=(tSafePtr&& other) noexcept
    {
        if (this != &other)
        {
            T* old = std::exchange(m_p, std::exchange(other.m_p, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }

    void Reset()
    {
        T* old = std::exchange(m_p, nullptr);
        if (old)
            old->Release();
    }

    T* Get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

private:
    T* m_p = nullptr;
};
