#pragma once
// Query by class identifier. An object hands back the part of itself that a 16-byte identifier
// names, or null. A class answers its own identifiers and passes the rest to its base class's
// query; an aggregated object (IBaseAggregate with an owner set) lets its owner answer instead,
// and the owner passes what it does not know back to the inner object's own query.

#include "platform/win32/windows.h"

class IBase
{
public:
    // {A1615F66-794B-4619-8BA6-32D70C9C45E1}
    static constexpr GUID ClassId = {0xA1615F66, 0x794B, 0x4619, {0x8B, 0xA6, 0x32, 0xD7, 0x0C, 0x9C, 0x45, 0xE1}};

    virtual ~IBase() = default;

    // Both forms answer alike.
    virtual void* Query(const GUID& identifier) = 0;
    virtual const void* Query(const GUID& identifier) const = 0;

    // Attaches this object to an outer object (null detaches); false when it cannot be aggregated.
    bool SetOwner(IBase* owner);
};

class IBaseAggregate : public virtual IBase
{
public:
    ~IBaseAggregate() override = default;

    // With an owner the owner answers; alone, the object's own query answers.
    void* Query(const GUID& identifier) final { return ForwardQuery0(identifier); }
    const void* Query(const GUID& identifier) const final { return ForwardQuery1(identifier); }

    void* ForwardQuery0(const GUID& identifier)
    {
        return m_pOwner ? m_pOwner->Query(identifier) : QueryInterface0(identifier);
    }
    const void* ForwardQuery1(const GUID& identifier) const
    {
        return m_pOwner ? static_cast<const IBase*>(m_pOwner)->Query(identifier) : QueryInterface1(identifier);
    }

    // The object's own answers, never forwarded: owners call these for identifiers they do not
    // answer themselves. Each class answers its identifiers and calls its base class for the rest.
    virtual void* QueryInterface0(const GUID& identifier) = 0;
    virtual const void* QueryInterface1(const GUID& identifier) const = 0;

    IBase* GetOwner() const { return m_pOwner; }
    void SetAggregateOwner(IBase* owner) { m_pOwner = owner; }

private:
    IBase* m_pOwner = nullptr;
};

inline bool IBase::SetOwner(IBase* owner)
{
    auto* aggregate = dynamic_cast<IBaseAggregate*>(this);
    if (!aggregate)
        return false;
    aggregate->SetAggregateOwner(owner);
    return true;
}

// The part of an object that T's identifier names, as a T, or null.
template <typename T>
T* QueryAs(IBase* object)
{
    return object ? static_cast<T*>(object->Query(T::ClassId)) : nullptr;
}
template <typename T>
const T* QueryAs(const IBase* object)
{
    return object ? static_cast<const T*>(object->Query(T::ClassId)) : nullptr;
}
