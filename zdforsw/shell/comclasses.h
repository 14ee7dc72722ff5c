#pragma once
// The module's 34 COM classes in registration order, with what registration writes for each: the
// ProgIDs, the registry script (common form, the add-in's with its host add-in key, the
// mouse-event class's without ProgID) and the dual interface the type library describes. No
// application identifier is registered: nothing reads one, and the module has none to give.

#include "platform/com/dispatch.h"

#include <string>
#include <vector>

struct stComClass
{
    const wchar_t* coclass;
    const CLSID* clsid;
    const wchar_t* progId;      // version-independent; null for a class registered without one
    const wchar_t* displayName; // the registry's "<name> Class"
    UINT scriptId;
    const wchar_t* threading;
    const IID* iid;
    const wchar_t* interfaceName;
    const wchar_t* interfaceHelp; // empty: none
};

const std::vector<stComClass>& ComClasses();
// The registrar script of a class (%MODULE% stands for the module's path).
std::wstring RegistrationScript(const stComClass& entry);
// Makes every class's script known to the registrar under its resource identifier.
void AddRegistrationScripts();

// The host's add-in key of this module: its default value 0, "Title" and "Description".
inline constexpr const wchar_t* kAddInTitle = L"ZYLDOR";
inline constexpr const wchar_t* kAddInDescription = L"3D Reverse engineering solution";
