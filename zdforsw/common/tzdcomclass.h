#pragma once
// The common frame of the module's COM classes: single-threaded counting, the class object with
// its registry script, IDispatch over the class's dual interface in ZDForSWLib, and a
// QueryInterface that answers IUnknown, the dual interface, IDispatch and the further interfaces
// Extra (host interfaces such as ISwComFeature) and nothing else. A further interface that derives
// from IDispatch is answered by the same dispatch implementation.

#include "platform/atl/atlcom.h"
#include "zdforsw/common/zdforswlib.h"

template <typename T, typename Dual, const CLSID* pclsid, UINT scriptId, typename... Extra>
class tZDComClass : public CComObjectRootEx<CComSingleThreadModel>,
                    public CComCoClass<T, pclsid>,
                    public IDispatchImpl<Dual, &__uuidof(Dual), &LIBID_ZDForSWLib, 1, 0>,
                    public Extra...
{
    using tDispatch = IDispatchImpl<Dual, &__uuidof(Dual), &LIBID_ZDForSWLib, 1, 0>;

public:
    DECLARE_REGISTRY_RESOURCEID(scriptId)

    static const _ATL_INTMAP_ENTRY* _GetEntries()
    {
        static const _ATL_INTMAP_ENTRY entries[] = {
            {&__uuidof(Dual), [](void* object) -> IUnknown* { return static_cast<Dual*>(Self(object)); }},
            {&IID_IDispatch,
             [](void* object) -> IUnknown* { return static_cast<IDispatch*>(static_cast<Dual*>(Self(object))); }},
            {&__uuidof(Extra), [](void* object) -> IUnknown* { return static_cast<Extra*>(Self(object)); }}...,
            {nullptr, nullptr}};
        return entries;
    }
    HRESULT _InternalQueryInterface(REFIID iid, void** out)
    {
        return InternalQueryInterface(this, _GetEntries(), iid, out);
    }
    IUnknown* GetUnknown() { return _GetEntries()[0].cast(this); }

    ULONG AddRef() override = 0;
    ULONG Release() override = 0;
    HRESULT QueryInterface(REFIID iid, void** out) override = 0;

    HRESULT GetTypeInfoCount(UINT* count) override { return tDispatch::GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID lcid, ITypeInfo** info) override
    {
        return tDispatch::GetTypeInfo(index, lcid, info);
    }
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override
    {
        return tDispatch::GetIDsOfNames(riid, names, count, lcid, ids);
    }
    HRESULT Invoke(DISPID dispid, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr) override
    {
        return tDispatch::Invoke(dispid, riid, lcid, flags, params, result, excepInfo, argErr);
    }

private:
    static tZDComClass* Self(void* object) { return static_cast<tZDComClass*>(object); }
};
