#pragma once
// The Fit Surface page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPFitSurfacePage : public tZDComClass<CPMPFitSurfacePage, IPMPFitSurfacePage, &CLSID_PMPFitSurfacePage, 142>,
                           public IZDPage
{
};
