#pragma once
// The module's ATL object: its lock count, the object map of its 34 COM classes, their
// registration scripts and the type library ZDForSWLib, behind the module's exported entry points.
// No application identifier is registered (see comclasses.h).

#include "platform/atl/atlmodule.h"
#include "zdforsw/shell/comclasses.h"
#include "zdforsw/shell/zdforswtypelib.h"

class CZDForSWModule : public CAtlDllModuleT<CZDForSWModule>
{
public:
    CZDForSWModule();
};

extern CZDForSWModule _AtlModule;
