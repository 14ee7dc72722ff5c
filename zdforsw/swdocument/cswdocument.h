#pragma once
// The document controller: one per host document the add-in works in. The add-in object creates
// it directly (never through its class object) and keeps it in its document map.

#include "zdforsw/shell/tzdcomclass.h"

class CSwDocument : public tZDComClass<CSwDocument, ISwDocument, &CLSID_SwDocument, 106>
{
};
