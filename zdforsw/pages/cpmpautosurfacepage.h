#pragma once
// The Automatic Surface page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAutoSurfacePage
    : public tZDComClass<CPMPAutoSurfacePage, IPMPAutoSurfacePage, &CLSID_PMPAutoSurfacePage, 113>,
      public IZDPage
{
};

class CPMPAutoSurfaceHandler : public tZDComClass<CPMPAutoSurfaceHandler, IPMPAutoSurfaceHandler,
                                                  &CLSID_PMPAutoSurfaceHandler, 112, cPageHandlerNotifications>
{
};
