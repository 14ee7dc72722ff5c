#pragma once
// The DLL module (lock count, object map, the four entry points) and the registrar that runs
// registry scripts against the registry stand-in.
//
// Registry scripts use the registrar's grammar: a root (HKCR, HKLM, HKCU or their long names)
// and a block of keys; a key is [NoRemove | ForceRemove | Delete] name [= s 'text' | d number |
// b hex] [{ keys }], and "val name = ..." sets a named value. %NAME% is replaced from the
// replacement table (%MODULE% is the module's full path), %% is a percent sign.
// Registering creates keys and values (ForceRemove first deletes the key's whole tree, Delete only
// deletes it). Unregistering deletes the named values, deletes ForceRemove keys whole, and deletes
// other keys once nothing is left below them; NoRemove keys are never deleted.
//
// Scripts are found by resource identifier in a table that the module fills with
// AtlRegisterRegistryScript (the counterpart of REGISTRY resources).
//
// Object map: OBJECT_ENTRY_AUTO(clsid, class) adds a class in static-initialisation order, which
// within one source file is the order written; a module keeps its map in one file.
#include "platform/com/dispatch.h"
#include "platform/win32/registry.h"

#include <map>
#include <memory>
#include <string>

class CAtlModule;
// The module of this library, set by its constructor.
extern CAtlModule* _pAtlModule;

struct _ATL_OBJMAP_ENTRY
{
    const CLSID* pclsid;
    HRESULT (*pfnUpdateRegistry)(BOOL bRegister);
    HRESULT (*pfnCreateInstance)(void* outer, REFIID iid, void** out);
};

class CAtlModule
{
public:
    CAtlModule();
    virtual ~CAtlModule();
    CAtlModule(const CAtlModule&) = delete;
    CAtlModule& operator=(const CAtlModule&) = delete;

    LONG Lock() { return ++m_nLockCnt; }
    LONG Unlock() { return --m_nLockCnt; }
    LONG GetLockCount() const { return m_nLockCnt; }

    // The replacements every script gets: MODULE and those the module adds.
    void AddReplacement(const std::wstring& name, const std::wstring& value) { m_Replacements[name] = value; }
    HRESULT UpdateRegistryFromResource(UINT resourceId, BOOL bRegister);
    // The full path of the file this module was loaded from: the file holding the address given to
    // SetModuleAddress, else this object (a program that links the module may hold a copy of the
    // object itself, so a module names an address of its own code).
    std::wstring ModulePath() const;
    void SetModuleAddress(const void* address) { m_ModuleAddress = address; }

private:
    LONG m_nLockCnt = 0;
    const void* m_ModuleAddress = nullptr;
    std::map<std::wstring, std::wstring> m_Replacements;
};

// A class factory over a creator; LockServer locks the module.
HRESULT CreateClassFactory(HRESULT (*creator)(void*, REFIID, void**), REFIID iid, void** out);

void AtlAddObjectMapEntry(const _ATL_OBJMAP_ENTRY& entry);
const std::vector<_ATL_OBJMAP_ENTRY>& AtlObjectMap();
#define OBJECT_ENTRY_AUTO(clsid, Class)                                                                                \
    static const bool _atl_object_entry_##Class =                                                                      \
        (AtlAddObjectMapEntry({&clsid, &Class::UpdateRegistry, &Class::_CreateInstance}), true);

void AtlRegisterRegistryScript(UINT resourceId, std::wstring script);

// Runs a script: registering or unregistering; S_OK or the first failure (DISP_E_EXCEPTION
// for a script that does not parse).
HRESULT AtlRunRegistryScript(const std::wstring& script, bool bRegister,
                             const std::map<std::wstring, std::wstring>& replacements);

// The DLL module: the four entry points over the object map and the module's type library
// (set with SetTypeLib before registration).
template <typename T>
class CAtlDllModuleT : public CAtlModule
{
public:
    void SetTypeLib(std::shared_ptr<const stTypeLibDescription> library)
    {
        m_TypeLib = std::move(library);
        AddTypeLibToProcess(m_TypeLib);
    }

    HRESULT DllCanUnloadNow() { return GetLockCount() == 0 ? S_OK : S_FALSE; }
    HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        for (const _ATL_OBJMAP_ENTRY& e : AtlObjectMap())
            if (*e.pclsid == clsid)
                return CreateClassFactory(e.pfnCreateInstance, iid, out);
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    // Each writes all its registry entries as one group: one write of the stand-in's store.
    HRESULT DllRegisterServer(BOOL bRegTypeLib = TRUE)
    {
        return InOneRegistryWrite([&] { return Register(bRegTypeLib); });
    }
    HRESULT DllUnregisterServer(BOOL bUnRegTypeLib = TRUE)
    {
        return InOneRegistryWrite([&] { return Unregister(bUnRegTypeLib); });
    }

private:
    template <typename tWork>
    static HRESULT InOneRegistryWrite(tWork work)
    {
        RegBeginWriteGroupStandIn();
        const HRESULT hr = work();
        const LSTATUS written = RegEndWriteGroupStandIn();
        return SUCCEEDED(hr) && written != ERROR_SUCCESS ? HRESULT_FROM_WIN32(written) : hr;
    }
    HRESULT Register(BOOL bRegTypeLib)
    {
        for (const _ATL_OBJMAP_ENTRY& e : AtlObjectMap())
            if (const HRESULT hr = e.pfnUpdateRegistry(TRUE); FAILED(hr))
                return hr;
        if (!bRegTypeLib || !m_TypeLib)
            return S_OK;
        ITypeLib* library = nullptr;
        HRESULT hr = LoadRegTypeLib(m_TypeLib->libid, m_TypeLib->major, m_TypeLib->minor, 0, &library);
        if (SUCCEEDED(hr))
        {
            hr = RegisterTypeLib(library, ModulePath().c_str(), nullptr);
            library->Release();
        }
        return hr;
    }
    HRESULT Unregister(BOOL bUnRegTypeLib)
    {
        for (const _ATL_OBJMAP_ENTRY& e : AtlObjectMap())
            if (const HRESULT hr = e.pfnUpdateRegistry(FALSE); FAILED(hr))
                return hr;
        if (!bUnRegTypeLib || !m_TypeLib)
            return S_OK;
        return UnRegisterTypeLib(m_TypeLib->libid, m_TypeLib->major, m_TypeLib->minor, 0, SYS_WIN64);
    }

private:
    std::shared_ptr<const stTypeLibDescription> m_TypeLib;
};
