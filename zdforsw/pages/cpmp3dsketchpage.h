#pragma once
// The 3D Sketch on Scan page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMP3DSketchPage : public tZDComClass<CPMP3DSketchPage, IPMP3DSketchPage, &CLSID_PMP3DSketchPage, 152>,
                         public IZDPage
{
};
