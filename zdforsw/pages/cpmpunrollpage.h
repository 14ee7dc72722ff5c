#pragma once
// The Unroll page object and the handler object on which the host calls its page's
// notifications. It is registered but never created.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPUnrollPage : public tZDComClass<CPMPUnrollPage, IPMPUnrollPage, &CLSID_PMPUnrollPage, 345>, public IZDPage
{
};

class CPMPUnrollHandler
    : public tZDComClass<CPMPUnrollHandler, IPMPUnrollHandler, &CLSID_PMPUnrollHandler, 346, cPageHandlerNotifications>
{
};
