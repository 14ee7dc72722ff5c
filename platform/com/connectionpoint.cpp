/*
 * Keeps a list of advised sinks for one outgoing interface and sends events to them. Advise stores
 * a reference under a fresh cookie, Unadvise gives that reference back, and Fire calls Invoke on
 * each stored sink. AtlAdvise and AtlUnadvise reach such a point from the source object through
 * its container. Only the reference count is atomic, so callers must keep uses of the sink list
 * from overlapping between threads.
 */
#include "platform/com/connectionpoint.h"

#include <algorithm>

cConnectionPoint::cConnectionPoint(const IID& iid, IConnectionPointContainer* container)
    : m_Iid(iid), m_Container(container)
{
}

cConnectionPoint::~cConnectionPoint()
{
    // Drops the references that Advise took for sinks that were not unadvised.
    for (const stSink& s : m_Sinks)
        s.sink->Release();
}

HRESULT cConnectionPoint::QueryInterface(REFIID riid, void** object)
{
    if (!object)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IConnectionPoint)
    {
        *object = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG cConnectionPoint::AddRef() { return ++m_References; }

ULONG cConnectionPoint::Release()
{
    const ULONG left = --m_References;
    if (left == 0)
        delete this;
    return left;
}

HRESULT cConnectionPoint::GetConnectionInterface(IID* iid)
{
    if (!iid)
        return E_POINTER;
    *iid = m_Iid;
    return S_OK;
}

HRESULT cConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** container)
{
    if (!container)
        return E_POINTER;
    *container = m_Container;
    if (!m_Container)
        return E_FAIL;
    m_Container->AddRef();
    return S_OK;
}

HRESULT cConnectionPoint::Advise(IUnknown* sink, DWORD* cookie)
{
    if (!cookie)
        return E_POINTER;
    *cookie = 0;
    if (!sink)
        return E_POINTER;
    void* dispatch = nullptr;
    // The reference from whichever query succeeds is kept in m_Sinks. The pointer is used as an
    // IDispatch, so an interface named by m_Iid must derive from it.
    if (FAILED(sink->QueryInterface(m_Iid, &dispatch)) && FAILED(sink->QueryInterface(IID_IDispatch, &dispatch)))
        return CONNECT_E_CANNOTCONNECT;
    *cookie = m_NextCookie++;
    m_Sinks.push_back({*cookie, static_cast<IDispatch*>(dispatch)});
    return S_OK;
}

HRESULT cConnectionPoint::Unadvise(DWORD cookie)
{
    const auto it = std::find_if(m_Sinks.begin(), m_Sinks.end(), [&](const stSink& s) { return s.cookie == cookie; });
    if (it == m_Sinks.end())
        return CONNECT_E_NOCONNECTION;
    IDispatch* sink = it->sink;
    // The entry goes before the Release, which may destroy the sink and call back into this point.
    m_Sinks.erase(it);
    sink->Release();
    return S_OK;
}

HRESULT cConnectionPoint::Fire(DISPID dispid, std::vector<VARIANT> arguments, VARIANT* lastResult)
{
    // For arguments (a, b, c), rgvarg[0] becomes c. The vector is this call's own copy, so the
    // caller's order stays.
    std::reverse(arguments.begin(), arguments.end());
    DISPPARAMS params{arguments.empty() ? nullptr : arguments.data(), nullptr, static_cast<UINT>(arguments.size()), 0};
    std::vector<IDispatch*> sinks;
    for (const stSink& s : m_Sinks)
    {
        s.sink->AddRef();
        sinks.push_back(s.sink);
    }
    HRESULT hr = S_OK;
    // The VariantClear in the loop needs an initialised VARIANT even for the first sink.
    if (lastResult)
        VariantInit(lastResult);
    for (IDispatch* sink : sinks)
    {
        VARIANT result;
        VariantInit(&result);
        // A failing sink does not stop the round; the next sink's result replaces hr.
        hr = sink->Invoke(dispid, GUID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr, nullptr);
        if (lastResult)
        {
            // Frees the previous sink's value, so that only the last one passes to the caller.
            VariantClear(lastResult);
            *lastResult = result;
        }
        else
            VariantClear(&result);
        sink->Release();
    }
    return hr;
}

HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, const IID& iid, DWORD* cookie)
{
    if (!source || !cookie)
        return E_INVALIDARG;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr))
        return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(iid, &point);
    // Released before hr is checked, so that both outcomes give it back; the point is held by its
    // own reference.
    container->Release();
    if (FAILED(hr))
        return hr;
    hr = point->Advise(sink, cookie);
    point->Release();
    return hr;
}

HRESULT AtlUnadvise(IUnknown* source, const IID& iid, DWORD cookie)
{
    if (!source)
        return E_INVALIDARG;
    IConnectionPointContainer* container = nullptr;
    HRESULT hr = source->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&container));
    if (FAILED(hr))
        return hr;
    IConnectionPoint* point = nullptr;
    hr = container->FindConnectionPoint(iid, &point);
    container->Release();
    if (FAILED(hr))
        return hr;
    hr = point->Unadvise(cookie);
    point->Release();
    return hr;
}
