#pragma once
// The Mesh Tools (Decimate, Reduce Noise, Unroll, Scale) page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPDecimatePage : public tZDComClass<CPMPDecimatePage, IPMPDecimatePage, &CLSID_PMPDecimatePage, 138>,
                         public IZDPage
{
};

class CPMPDecimateHandler : public tZDComClass<CPMPDecimateHandler, IPMPDecimateHandler, &CLSID_PMPDecimateHandler, 139,
                                               cPageHandlerNotifications>
{
};
