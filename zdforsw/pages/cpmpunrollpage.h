#pragma once
// The Unroll page object (its handler object is in handlers/cpmphandlers.h). It is registered but never created.

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPUnrollPage : public tZDComClass<CPMPUnrollPage, IPMPUnrollPage, &CLSID_PMPUnrollPage, 345>, public IZDPage
{
};
