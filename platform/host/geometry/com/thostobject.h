#pragma once
// The COM identity of the host's own objects (surfaces, bodies, sketches, planes): a reference
// count and QueryInterface over the interfaces listed (tHostUnknown), and for dispatch interfaces
// an IDispatch that is reached only through the interfaces' own methods (tHostObject: the add-in
// calls them through their virtual tables, never by name).
//
// Objects start with no reference; MakeHostObject hands out the first one. Counting is
// single-threaded: host objects live on the host's user-interface thread.
#include "platform/atl/atlbase.h"

#include <new>
#include <type_traits>
#include <utility>

template <typename First, typename... Others>
class tHostUnknown : public First, public Others...
{
public:
    tHostUnknown() = default;
    tHostUnknown(const tHostUnknown&) = delete;
    tHostUnknown& operator=(const tHostUnknown&) = delete;
    virtual ~tHostUnknown() = default;

    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    // IUnknown and IDispatch answer the first interface, so every query gives one identity.
    HRESULT QueryInterface(REFIID iid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == IID_IUnknown || (std::is_base_of_v<IDispatch, First> && iid == IID_IDispatch) ||
            iid == __uuidof(First))
            *out = static_cast<First*>(this);
        else
            ((iid == __uuidof(Others) ? void(*out = static_cast<Others*>(this)) : void()), ...);
        if (!*out)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }

private:
    ULONG m_References = 0;
};

template <typename First, typename... Others>
class tHostObject : public tHostUnknown<First, Others...>
{
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
    {
        if (info)
            *info = nullptr;
        return E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return DISP_E_MEMBERNOTFOUND;
    }
};

// A new host object with one reference held by the answer.
template <typename Object, typename... Args>
CComPtr<Object> MakeHostObject(Args&&... args)
{
    return CComPtr<Object>(new Object(std::forward<Args>(args)...));
}

// Hands a reference of p out through an interface out-parameter (null when p is empty).
template <typename Interface, typename Object>
HRESULT HandOut(const CComPtr<Object>& p, Interface** out)
{
    if (!out)
        return E_POINTER;
    *out = p ? static_cast<Interface*>(p.p) : nullptr;
    if (*out)
        (*out)->AddRef();
    return S_OK;
}
