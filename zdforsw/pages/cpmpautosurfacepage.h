#pragma once
// The Automatic Surface page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAutoSurfacePage
    : public tZDComClass<CPMPAutoSurfacePage, IPMPAutoSurfacePage, &CLSID_PMPAutoSurfacePage, 113>,
      public IZDPage
{
};
