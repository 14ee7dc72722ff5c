#pragma once
// The Edit Model page object (its handler object is in handlers/cpmphandlers.h).

#include "zdforsw/pages/izdpage.h"
#include "zdforsw/shell/tzdcomclass.h"

class CPMPEditModelPage : public tZDComClass<CPMPEditModelPage, IPMPEditModelPage, &CLSID_PMPEditModelPage, 136>,
                          public IZDPage
{
};
