#pragma once
// The Fit Sketch Entities page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPBrushFitPage : public tZDComClass<CPMPBrushFitPage, IPMPBrushFitPage, &CLSID_PMPBrushFitPage, 154>,
                         public IZDPage
{
};

class CPMPBrushFitHandler : public tZDComClass<CPMPBrushFitHandler, IPMPBrushFitHandler, &CLSID_PMPBrushFitHandler, 155,
                                               cPageHandlerNotifications>
{
};
