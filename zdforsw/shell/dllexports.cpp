// The module's four exports. Each first starts the application object, which on Windows the
// module's load does before any of them can be called.

#include "platform/mfc/modulestate.h"
#include "zdforsw/application/czdforswapp.h"
#include "zdforsw/shell/czdforswmodule.h"

CZDForSWModule _AtlModule;

extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
{
    EnsureApplicationStarted();
    return _AtlModule.DllGetClassObject(clsid, iid, out);
}

extern "C" HRESULT DllCanUnloadNow()
{
    EnsureApplicationStarted();
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    return _AtlModule.DllCanUnloadNow();
}

extern "C" HRESULT DllRegisterServer()
{
    EnsureApplicationStarted();
    return _AtlModule.DllRegisterServer();
}

extern "C" HRESULT DllUnregisterServer()
{
    EnsureApplicationStarted();
    return _AtlModule.DllUnregisterServer();
}
