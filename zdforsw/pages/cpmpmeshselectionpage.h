#pragma once
// The Edit Scan Data page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPMeshSelectionPage
    : public tZDComClass<CPMPMeshSelectionPage, IPMPMeshSelectionPage, &CLSID_PMPMeshSelectionPage, 144>,
      public IZDPage
{
};

class CPMPMeshSelectionHandler : public tZDComClass<CPMPMeshSelectionHandler, IPMPMeshSelectionHandler,
                                                    &CLSID_PMPMeshSelectionHandler, 145, cPageHandlerNotifications>
{
};
