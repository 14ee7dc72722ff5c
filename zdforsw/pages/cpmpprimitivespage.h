#pragma once
// The Extract Primitives page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPPrimitivesPage : public tZDComClass<CPMPPrimitivesPage, IPMPPrimitivesPage, &CLSID_PMPPrimitivesPage, 148>,
                           public IZDPage
{
};
