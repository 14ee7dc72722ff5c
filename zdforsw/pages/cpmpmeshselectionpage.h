#pragma once
// The Edit Scan Data page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPMeshSelectionPage
    : public tZDComClass<CPMPMeshSelectionPage, IPMPMeshSelectionPage, &CLSID_PMPMeshSelectionPage, 144>,
      public IZDPage
{
};
