#pragma once
// The Edit Model page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPEditModelPage : public tZDComClass<CPMPEditModelPage, IPMPEditModelPage, &CLSID_PMPEditModelPage, 136>,
                          public IZDPage
{
};

class CPMPEditModelHandler : public tZDComClass<CPMPEditModelHandler, IPMPEditModelHandler, &CLSID_PMPEditModelHandler,
                                                137, cPageHandlerNotifications>
{
};
