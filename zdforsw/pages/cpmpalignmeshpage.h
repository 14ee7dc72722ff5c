#pragma once
// The Align By Reference page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAlignMeshPage : public tZDComClass<CPMPAlignMeshPage, IPMPAlignMeshPage, &CLSID_PMPAlignMeshPage, 146>,
                          public IZDPage
{
};

class CPMPAlignMeshHandler : public tZDComClass<CPMPAlignMeshHandler, IPMPAlignMeshHandler, &CLSID_PMPAlignMeshHandler,
                                                147, cPageHandlerNotifications>
{
};
