#pragma once
// The Align Interactively page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAlignToCADPage : public tZDComClass<CPMPAlignToCADPage, IPMPAlignToCADPage, &CLSID_PMPAlignToCADPage, 157>,
                           public IZDPage
{
};

class CPMPAlignToCADHandler : public tZDComClass<CPMPAlignToCADHandler, IPMPAlignToCADHandler,
                                                 &CLSID_PMPAlignToCADHandler, 158, cPageHandlerNotifications>
{
};
