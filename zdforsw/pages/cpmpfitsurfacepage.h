#pragma once
// The Fit Surface page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPFitSurfacePage : public tZDComClass<CPMPFitSurfacePage, IPMPFitSurfacePage, &CLSID_PMPFitSurfacePage, 142>,
                           public IZDPage
{
};

class CPMPFitSurfaceHandler : public tZDComClass<CPMPFitSurfaceHandler, IPMPFitSurfaceHandler,
                                                 &CLSID_PMPFitSurfaceHandler, 143, cPageHandlerNotifications>
{
};
