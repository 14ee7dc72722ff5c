#pragma once
// The COM identity of every host object: one reference count, QueryInterface over the listed
// interfaces, and an IDispatch side without type information (the add-in calls the host through
// its C++ interfaces; dispatch is only how objects travel, as IDispatch pointers queried back).
//
// Objects start with no reference; the first CComPtr takes one, and the last Release deletes.
// Interfaces are IUnknown-derived; IUnknown and IDispatch answer the first one listed.
#include "platform/atl/atlbase.h"

#include <atomic>

template <typename First, typename... Others>
class tHostObject : public First, public Others...
{
public:
    tHostObject() = default;
    tHostObject(const tHostObject&) = delete;
    tHostObject& operator=(const tHostObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (riid == IID_IUnknown || (riid == IID_IDispatch && std::is_base_of_v<IDispatch, First>))
            *out = static_cast<First*>(this);
        else
            ((riid == __uuidof(First) && (*out = static_cast<First*>(this))) || ... ||
             (riid == __uuidof(Others) && (*out = static_cast<Others*>(this))));
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    // The IDispatch side overrides only where one of the interfaces is a dispatch interface, so it
    // cannot carry `override` for every instantiation.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Winconsistent-missing-override"
#endif
    HRESULT GetTypeInfoCount(UINT* count)
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info)
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) { return E_NOTIMPL; }
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    // The object as one of its interfaces, with a reference added (for out parameters).
    template <typename Interface>
    HRESULT CopyAs(Interface** out)
    {
        if (!out)
            return E_POINTER;
        *out = static_cast<Interface*>(this);
        AddRef();
        return S_OK;
    }

protected:
    virtual ~tHostObject() = default;

private:
    std::atomic<ULONG> m_References{0};
};

// Hands out a held object (or nothing) through an out parameter.
template <typename Interface, typename Object>
HRESULT HandOut(Object* object, Interface** out)
{
    if (!out)
        return E_POINTER;
    *out = object ? static_cast<Interface*>(object) : nullptr;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}
