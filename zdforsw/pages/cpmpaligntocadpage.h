#pragma once
// The Align Interactively page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAlignToCADPage : public tZDComClass<CPMPAlignToCADPage, IPMPAlignToCADPage, &CLSID_PMPAlignToCADPage, 157>,
                           public IZDPage
{
};
