/*
 * Turns a class identifier or ProgID into a live object from a shared library. A ProgID is first
 * resolved to a class identifier, the registry then gives the library path, and the library's
 * DllGetClassObject supplies the factory that creates the object. Opened libraries are kept in
 * m_Modules by path, so classes from the same path share one handle until Unload closes it.
 */
#include "platform/host/addins/ccommodules.h"

#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "platform/win32/textconvert.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace
{

std::wstring DefaultValue(const std::wstring& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return {};
    wchar_t buffer[4096] = {};
    // One character is held back so that the zeroed buffer still ends in 0 when the stored text
    // has no terminator. Text that does not fit makes the query fail and counts as no value.
    DWORD bytes = sizeof buffer - sizeof(wchar_t);
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(handle, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &bytes);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return {};
    // The byte count may include the terminator: "ab" stored with its 0 reports three characters,
    // and wcsnlen cuts that to two.
    return std::wstring(buffer, wcsnlen(buffer, bytes / sizeof(wchar_t)));
}

// A server registered as the running program itself (a program that carries an add-in's code) is
// entered where it already is, as Windows hands out the program's own module for its path: a
// program cannot be loaded a second time.
void* OpenLibrary(const std::string& path)
{
    // With an error_code a path that does not exist gives false instead of throwing, and dlopen
    // then reports the reason. The comparison is by file, so a link to the program matches too.
    std::error_code error;
    if (std::filesystem::equivalent(path, "/proc/self/exe", error))
        return ::dlopen(nullptr, RTLD_NOW);
    // RTLD_LOCAL keeps the exports of one library from resolving symbols in another, as each has
    // its own DllGetClassObject. RTLD_NOW makes a missing symbol fail here rather than in a later
    // call.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

std::wstring ClsidText(REFCLSID clsid)
{
    wchar_t text[40] = {};
    StringFromGUID2(clsid, text, 40);
    return text;
}

} // namespace

std::wstring cComModules::ServerPath(REFCLSID clsid)
{
    return DefaultValue(L"CLSID\\" + ClsidText(clsid) + L"\\InprocServer32");
}

HRESULT cComModules::ClsidFromProgId(const std::wstring& progId, CLSID* clsid)
{
    if (!clsid)
        return E_POINTER;
    *clsid = GUID_NULL;
    std::wstring text = DefaultValue(progId + L"\\CLSID");
    if (text.empty())
    {
        // A version-independent ProgID names its current version.
        const std::wstring current = DefaultValue(progId + L"\\CurVer");
        // CurVer is followed one step only: "App.Part" may lead to "App.Part.2", whose CLSID key
        // is then read. A name that points to itself is not looked up again.
        if (!current.empty() && current != progId)
            text = DefaultValue(current + L"\\CLSID");
    }
    if (text.empty())
        return CO_E_CLASSSTRING;
    return CLSIDFromString(text.c_str(), clsid);
}

HRESULT cComModules::GetClassObject(REFCLSID clsid, IClassFactory** factory, std::string& error)
{
    if (!factory)
        return E_POINTER;
    *factory = nullptr;
    const std::wstring path = ServerPath(clsid);
    if (path.empty())
    {
        error = "class " + WideToUtf8(ClsidText(clsid)) + " has no registered library";
        return REGDB_E_CLASSNOTREG;
    }
    const std::string native = PathFromWide(path.c_str()).string();
    auto at = m_Modules.find(native);
    if (at == m_Modules.end())
    {
        void* handle = OpenLibrary(native);
        if (!handle)
        {
            // Read before any other dl call, which could replace the message; it may be null.
            const char* reason = ::dlerror();
            error = "cannot load " + native + ": " + (reason ? reason : "unknown reason");
            return REGDB_E_CLASSNOTREG;
        }
        stModule module;
        module.handle = handle;
        module.getClassObject = reinterpret_cast<tGetClassObject>(::dlsym(handle, "DllGetClassObject"));
        // This export is optional; without it Unload leaves the library open.
        module.canUnloadNow = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllCanUnloadNow"));
        if (!module.getClassObject)
        {
            ::dlclose(handle);
            error = native + " does not export DllGetClassObject";
            return REGDB_E_CLASSNOTREG;
        }
        // Only a library with the needed export is stored, so a failed one is tried afresh next
        // time.
        at = m_Modules.emplace(native, module).first;
    }
    const HRESULT hr = at->second.getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(factory));
    if (FAILED(hr))
        error = native + " has no class object for " + WideToUtf8(ClsidText(clsid));
    return hr;
}

HRESULT cComModules::CreateInstance(REFCLSID clsid, REFIID iid, void** object, std::string& error)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    IClassFactory* factory = nullptr;
    HRESULT hr = GetClassObject(clsid, &factory, error);
    if (FAILED(hr))
        return hr;
    hr = factory->CreateInstance(nullptr, iid, object);
    // The factory was needed for this one call; its reference is given back whether or not
    // creation succeeded.
    factory->Release();
    if (FAILED(hr))
        error = "the class object of " + WideToUtf8(ClsidText(clsid)) + " created nothing";
    return hr;
}

HRESULT cComModules::CreateInstance(const std::wstring& progId, REFIID iid, void** object, std::string& error)
{
    CLSID clsid{};
    const HRESULT hr = ClsidFromProgId(progId, &clsid);
    if (FAILED(hr))
    {
        error = "ProgID " + WideToUtf8(progId) + " is not registered";
        return hr;
    }
    return CreateInstance(clsid, iid, object, error);
}

// Each library is asked once per call, in path order. One that becomes free only because a later
// one closed stays until the next call.
std::size_t cComModules::Unload()
{
    for (auto at = m_Modules.begin(); at != m_Modules.end();)
    {
        if (at->second.canUnloadNow && at->second.canUnloadNow() == S_OK)
        {
            ::dlclose(at->second.handle);
            at = m_Modules.erase(at);
        }
        else
            ++at;
    }
    return m_Modules.size();
}
