#pragma once
// The host type library version an event sink reads its event descriptions from: set on the sink
// and on the type-information holder that every sink of its kind shares, before it subscribes.
// A changed version drops the description loaded for the old one.

#include "platform/atl/atlcom.h"

template <typename Sink>
void SetEventTypeLibVersion(Sink& sink, WORD major, WORD minor = 0)
{
    sink.m_wMajorVerNum = major;
    sink.m_wMinorVerNum = minor;
    stEventTypeInfoHolder& holder = Sink::TypeInfoHolder();
    if (holder.major != major || holder.minor != minor)
    {
        holder.major = major;
        holder.minor = minor;
        holder.description.reset();
    }
}
