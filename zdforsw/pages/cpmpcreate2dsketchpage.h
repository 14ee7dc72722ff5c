#pragma once
// The Cross Section page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPCreate2DSketchPage
    : public tZDComClass<CPMPCreate2DSketchPage, IPMPCreate2DSketchPage, &CLSID_PMPCreate2DSketchPage, 150>,
      public IZDPage
{
};

class CPMPCreate2DSketchHandler : public tZDComClass<CPMPCreate2DSketchHandler, IPMPCreate2DSketchHandler,
                                                     &CLSID_PMPCreate2DSketchHandler, 151, cPageHandlerNotifications>
{
};
