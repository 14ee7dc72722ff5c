#pragma once
// The Fit Sketch Entities page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPBrushFitPage : public tZDComClass<CPMPBrushFitPage, IPMPBrushFitPage, &CLSID_PMPBrushFitPage, 154>,
                         public IZDPage
{
};
