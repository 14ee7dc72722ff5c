#pragma once
// The Mesh Tools (Decimate, Reduce Noise, Unroll, Scale) page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPDecimatePage : public tZDComClass<CPMPDecimatePage, IPMPDecimatePage, &CLSID_PMPDecimatePage, 138>,
                         public IZDPage
{
};
