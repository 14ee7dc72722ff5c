#pragma once
// The 3D Sketch on Scan page object and the handler object on which the host calls its page's
// notifications.

#include "zdforsw/pages/cpagehandlernotifications.h"
#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMP3DSketchPage : public tZDComClass<CPMP3DSketchPage, IPMP3DSketchPage, &CLSID_PMP3DSketchPage, 152>,
                         public IZDPage
{
};

class CPMP3DSketchHandler : public tZDComClass<CPMP3DSketchHandler, IPMP3DSketchHandler, &CLSID_PMP3DSketchHandler, 153,
                                               cPageHandlerNotifications>
{
};
