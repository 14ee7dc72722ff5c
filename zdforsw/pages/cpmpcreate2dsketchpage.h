#pragma once
// The Cross Section page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPCreate2DSketchPage
    : public tZDComClass<CPMPCreate2DSketchPage, IPMPCreate2DSketchPage, &CLSID_PMPCreate2DSketchPage, 150>,
      public IZDPage
{
};
