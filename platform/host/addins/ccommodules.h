#pragma once
// The in-process COM servers the host loads: a class identifier is found in the registry
// (HKEY_CLASSES_ROOT\CLSID\{clsid}\InprocServer32, a ProgID through HKEY_CLASSES_ROOT\<ProgID>\CLSID
// or its CurVer), its library is loaded with dlopen and asked for the class object through its
// exported DllGetClassObject. Libraries stay loaded until Unload, which closes those whose
// DllCanUnloadNow answers S_OK (a library that still has objects alive stays, rather than have
// them run unmapped code).
#include "platform/com/unknown.h"

#include <map>
#include <string>

class cComModules
{
public:
    cComModules() = default;
    cComModules(const cComModules&) = delete;
    cComModules& operator=(const cComModules&) = delete;
    ~cComModules() { Unload(); }

    // REGDB_E_CLASSNOTREG when the class has no registered library; error says why.
    HRESULT GetClassObject(REFCLSID clsid, IClassFactory** factory, std::string& error);
    HRESULT CreateInstance(REFCLSID clsid, REFIID iid, void** object, std::string& error);
    HRESULT CreateInstance(const std::wstring& progId, REFIID iid, void** object, std::string& error);
    // The library path registered for the class ("" when none).
    static std::wstring ServerPath(REFCLSID clsid);
    static HRESULT ClsidFromProgId(const std::wstring& progId, CLSID* clsid);
    // Closes the libraries that agree to it; answers how many stay loaded.
    std::size_t Unload();

private:
    using tGetClassObject = HRESULT (*)(REFCLSID, REFIID, void**);
    struct stModule
    {
        void* handle = nullptr;
        tGetClassObject getClassObject = nullptr;
        HRESULT (*canUnloadNow)() = nullptr;
    };
    std::map<std::string, stModule> m_Modules;
};

constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
