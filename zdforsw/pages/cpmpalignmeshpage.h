#pragma once
// The Align By Reference page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPAlignMeshPage : public tZDComClass<CPMPAlignMeshPage, IPMPAlignMeshPage, &CLSID_PMPAlignMeshPage, 146>,
                          public IZDPage
{
};
