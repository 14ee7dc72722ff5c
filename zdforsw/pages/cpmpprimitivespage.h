#pragma once
// The Extract Primitives page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPPrimitivesPage : public tZDComClass<CPMPPrimitivesPage, IPMPPrimitivesPage, &CLSID_PMPPrimitivesPage, 148>,
                           public IZDPage
{
};

class CPMPPrimitivesHandler : public tZDComClass<CPMPPrimitivesHandler, IPMPPrimitivesHandler,
                                                 &CLSID_PMPPrimitivesHandler, 149, cPageHandlerNotifications>
{
};
