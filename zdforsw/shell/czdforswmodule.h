#pragma once
// The module's ATL object: its lock count and the class objects of its COM classes, behind the
// module's exported entry points.

#include "platform/atl/atlmodule.h"

class CZDForSWModule : public CAtlDllModuleT<CZDForSWModule>
{
};

extern CZDForSWModule _AtlModule;
