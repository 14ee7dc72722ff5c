#pragma once
// The COM identity of every host object: one reference count and QueryInterface over the listed
// interfaces (tHostUnknown), and for dispatch interfaces an IDispatch side without type
// information (tHostObject: the add-in calls the host through its C++ interfaces; dispatch is only
// how objects travel, as IDispatch pointers queried back).
//
// Objects start with no reference; the first CComPtr (or MakeHostObject) takes one, and the last
// Release deletes. IUnknown and IDispatch answer the first interface listed, so every query gives
// one identity.
#include "platform/atl/atlbase.h"

#include <atomic>
#include <type_traits>
#include <utility>

template <typename First, typename... Others>
class tHostUnknown : public First, public Others...
{
public:
    tHostUnknown() = default;
    tHostUnknown(const tHostUnknown&) = delete;
    tHostUnknown& operator=(const tHostUnknown&) = delete;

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
    virtual ~tHostUnknown() = default;

private:
    std::atomic<ULONG> m_References{0};
};

template <typename First, typename... Others>
class tHostObject : public tHostUnknown<First, Others...>
{
public:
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
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*)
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

// Hands out a held object (or nothing) through an out parameter, with a reference of its own.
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

template <typename Interface, typename Object>
HRESULT HandOut(const CComPtr<Object>& object, Interface** out)
{
    return HandOut(object.p, out);
}
