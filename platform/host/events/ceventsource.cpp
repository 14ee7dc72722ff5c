/*
 * Keeps one connection point for each interface it is given and sends a fired event to the point
 * whose IID matches. Clients reach the same points through FindConnectionPoint to advise their
 * sinks. The Event functions at the end build arguments that own their values, which Fire then
 * frees.
 */
#include "platform/host/events/ceventsource.h"

#include "platform/host/core/ccalllog.h"

cEventSource::cEventSource(std::vector<IID> interfaces, IConnectionPointContainer* container)
{
    for (const IID& iid : interfaces)
        m_Points.push_back(new cConnectionPoint(iid, container));
}

cEventSource::~cEventSource()
{
    // Gives up only this object's reference; a client that still holds a point from
    // FindConnectionPoint keeps it alive.
    for (cConnectionPoint* point : m_Points)
        point->Release();
}

// The pointer is borrowed: a caller that hands it out or runs sinks through it must add a
// reference first.
cConnectionPoint* cEventSource::Point(const IID& iid) const
{
    for (cConnectionPoint* point : m_Points)
    {
        IID own{};
        point->GetConnectionInterface(&own);
        if (own == iid)
            return point;
    }
    return nullptr;
}

HRESULT cEventSource::FindConnectionPoint(REFIID iid, IConnectionPoint** point)
{
    if (!point)
        return E_POINTER;
    *point = Point(iid);
    if (!*point)
        return CONNECT_E_NOCONNECTION;
    (*point)->AddRef();
    return S_OK;
}

long cEventSource::Fire(const IID& iid, DISPID dispid, std::vector<VARIANT> arguments)
{
    long answer = 0;
    if (cConnectionPoint* point = Point(iid))
    {
        if (m_Log)
        {
            // A GUID as text takes 38 characters and a terminator, so 40 is enough.
            wchar_t text[40];
            StringFromGUID2(iid, text, 40);
            m_Log->Record(L"Event " + std::wstring(text) + L"(" + std::to_wstring(dispid) + L")");
        }
        // The point may lose its last other reference while a sink runs.
        point->AddRef();
        VARIANT result;
        VariantInit(&result);
        point->Fire(dispid, arguments, &result);
        VARIANT number;
        VariantInit(&number);
        // A result that does not convert to a long leaves the answer at 0.
        if (SUCCEEDED(VariantChangeType(&number, &result, 0, VT_I4)))
            answer = number.lVal;
        VariantClear(&result);
        point->Release();
    }
    // Runs even when no point matched, so the caller never frees the arguments.
    for (VARIANT& argument : arguments)
        VariantClear(&argument);
    return answer;
}

std::size_t cEventSource::SinkCount(const IID& iid) const
{
    const cConnectionPoint* point = Point(iid);
    return point ? point->SinkCount() : 0;
}

VARIANT EventText(const std::wstring& text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return v;
}

VARIANT EventLong(long value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = static_cast<LONG>(value);
    return v;
}

VARIANT EventShort(short value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

VARIANT EventObject(IDispatch* object)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_DISPATCH;
    v.pdispVal = object;
    // This reference is the one that VariantClear in Fire releases.
    if (object)
        object->AddRef();
    return v;
}
