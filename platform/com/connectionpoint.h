#pragma once
// Connection points: a source object hands out one connection point per outgoing dispatch
// interface; sinks advise on it and are called back through IDispatch::Invoke by DISPID.
//
// cConnectionPoint is the ready-made source side (the host stand-in fires its events through it).
// Cookies start at 1 and are never reused within a point. Fire calls every sink advised at the
// moment of the call, in the order they were advised, holding a reference on each meanwhile, so a
// sink may unadvise itself (or others) from inside its handler.
#include "platform/com/dispatch.h"

#include <atomic>
#include <vector>

struct IConnectionPointContainer;

struct IConnectionPoint : IUnknown
{
    virtual HRESULT GetConnectionInterface(IID* iid) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) = 0;
    // CONNECT_E_CANNOTCONNECT when the sink does not answer the point's interface (or IDispatch).
    virtual HRESULT Advise(IUnknown* sink, DWORD* cookie) = 0;
    // CONNECT_E_NOCONNECTION for a cookie that is not advised.
    virtual HRESULT Unadvise(DWORD cookie) = 0;
};
ZYLDOR_DECLARE_IID(IConnectionPoint, "B196B286-BAB4-101A-B69C-00AA00341D07");

struct IConnectionPointContainer : IUnknown
{
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** point) = 0;
};
ZYLDOR_DECLARE_IID(IConnectionPointContainer, "B196B284-BAB4-101A-B69C-00AA00341D07");

class cConnectionPoint final : public IConnectionPoint
{
public:
    // container may be null; it is not referenced (the container owns the point).
    cConnectionPoint(const IID& iid, IConnectionPointContainer* container);
    cConnectionPoint(const cConnectionPoint&) = delete;
    cConnectionPoint& operator=(const cConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* iid) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** container) override;
    HRESULT Advise(IUnknown* sink, DWORD* cookie) override;
    HRESULT Unadvise(DWORD cookie) override;

    // Calls dispid on every sink with the arguments in declaration order (they are passed last-
    // first, as dispatch expects; the values stay the caller's). Returns the result of the last sink
    // called (S_OK when none);
    // *lastResult, when given, receives that sink's result value.
    HRESULT Fire(DISPID dispid, std::vector<VARIANT> arguments, VARIANT* lastResult = nullptr);
    std::size_t SinkCount() const { return m_Sinks.size(); }

private:
    ~cConnectionPoint();

    struct stSink
    {
        DWORD cookie;
        IDispatch* sink;
    };
    std::atomic<ULONG> m_References{1};
    IID m_Iid;
    IConnectionPointContainer* m_Container;
    DWORD m_NextCookie = 1;
    std::vector<stSink> m_Sinks;
};

// Advises sink on the connection point of `source` for iid (AtlAdvise).
HRESULT AtlAdvise(IUnknown* source, IUnknown* sink, const IID& iid, DWORD* cookie);
HRESULT AtlUnadvise(IUnknown* source, const IID& iid, DWORD cookie);
