#include "zdforsw/shell/czdforswmodule.h"

namespace
{

// An address inside this module's own code, whatever copy of the module object a program holds.
void ModuleAnchor() {}

} // namespace

CZDForSWModule::CZDForSWModule()
{
    SetModuleAddress(reinterpret_cast<const void*>(&ModuleAnchor));
    SetTypeLib(ZDForSWTypeLibrary());
    AddRegistrationScripts();
}
