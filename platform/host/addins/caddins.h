#pragma once
// The add-ins loaded into the application. Loading one: its registration under
// HKEY_LOCAL_MACHINE\SOFTWARE\SolidWorks\AddIns\{CLSID} must exist; its library (the class's
// InprocServer32) is loaded and asked for the class object through DllGetClassObject; the object
// is created for ISwAddin and given ConnectToSW(application, cookie) with the next cookie (from 1).
// Unloading (in the reverse order): DisconnectFromSW, the command-group ids stored, what it
// registered removed, the object released; the libraries close with the application's modules.
#include "platform/host/addins/ccommodules.h"
#include "platform/host/addins/iswaddin.h"
#include "platform/host/commands/ccommandmanager.h"

#include <functional>
#include <string>
#include <vector>

struct stAddIn
{
    long cookie = 0;
    CLSID clsid{};
    CComPtr<ISwAddin> object;
    // Set by the add-in through SetAddinCallbackInfo2.
    CComPtr<IDispatch> callbacks;
    CComPtr<cCommandManager> commands;
};

class cAddIns
{
public:
    // The add-in's cookie, or 0 with the reason.
    long Load(IDispatch* application, REFCLSID clsid, cComModules& modules, std::string& error);
    // Calls DisconnectFromSW on each, newest first; `removed` is told each cookie as it goes.
    void UnloadAll(const std::function<void(stAddIn&)>& removed);
    stAddIn* Find(long cookie);
    stAddIn* Find(REFCLSID clsid);
    std::vector<stAddIn>& All() { return m_AddIns; }
    // The classes registered as add-ins.
    static std::vector<CLSID> Registered();

private:
    std::vector<stAddIn> m_AddIns;
    long m_NextCookie = 1;
};

inline constexpr const wchar_t* kAddInsKey = L"SOFTWARE\\SolidWorks\\AddIns";
