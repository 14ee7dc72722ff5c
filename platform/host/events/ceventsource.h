#pragma once
// The connection points of one host object (a document, a view, the application), one per event
// interface, and the firing of events through them by DISPID.
//
// Fire calls every advised sink in advise order; a sink may unadvise itself, release its owner or
// close the object while it is called (the point holds a reference on each sink meanwhile, and
// the caller holds one on the firing object). The arguments are consumed: their values are freed
// after the call. Each event fired is logged as "Event <interface>(<dispid>)".
#include "platform/com/connectionpoint.h"

#include <string>
#include <vector>

class cCallLog;

class cEventSource
{
public:
    cEventSource(std::vector<IID> interfaces, IConnectionPointContainer* container);
    ~cEventSource();
    cEventSource(const cEventSource&) = delete;
    cEventSource& operator=(const cEventSource&) = delete;

    void SetLog(cCallLog* log) { m_Log = log; }
    HRESULT FindConnectionPoint(REFIID iid, IConnectionPoint** point);
    // The last sink's result as a number (0 when no sink answered one).
    long Fire(const IID& iid, DISPID dispid, std::vector<VARIANT> arguments = {});
    std::size_t SinkCount(const IID& iid) const;

private:
    cConnectionPoint* Point(const IID& iid) const;

    std::vector<cConnectionPoint*> m_Points;
    cCallLog* m_Log = nullptr;
};

// Event arguments (owned by the VARIANT; Fire frees them).
VARIANT EventText(const std::wstring& text);
VARIANT EventLong(long value);
VARIANT EventShort(short value);
VARIANT EventObject(IDispatch* object);
