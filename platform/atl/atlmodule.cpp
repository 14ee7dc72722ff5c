#include "platform/atl/atlmodule.h"

#include "platform/atl/atlcom.h"
#include "platform/win32/module.h"

#include <atomic>

CAtlModule* _pAtlModule = nullptr;

namespace
{

std::map<UINT, std::wstring>& Scripts()
{
    static auto* scripts = new std::map<UINT, std::wstring>;
    return *scripts;
}

std::vector<_ATL_OBJMAP_ENTRY>& ObjectMap()
{
    static auto* map = new std::vector<_ATL_OBJMAP_ENTRY>;
    return *map;
}

class cClassFactory final : public IClassFactory
{
public:
    explicit cClassFactory(HRESULT (*creator)(void*, REFIID, void**)) : m_Creator(creator) {}

    HRESULT QueryInterface(REFIID riid, void** out) override
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (riid != IID_IUnknown && riid != IID_IClassFactory)
            return E_NOINTERFACE;
        *out = static_cast<IClassFactory*>(this);
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** out) override { return m_Creator(outer, riid, out); }
    HRESULT LockServer(BOOL lock) override
    {
        if (_pAtlModule)
            lock ? _pAtlModule->Lock() : _pAtlModule->Unlock();
        return S_OK;
    }

private:
    std::atomic<ULONG> m_References{0};
    HRESULT (*m_Creator)(void*, REFIID, void**);
};

} // namespace

CAtlModule::CAtlModule() { _pAtlModule = this; }

CAtlModule::~CAtlModule()
{
    if (_pAtlModule == this)
        _pAtlModule = nullptr;
}

std::wstring CAtlModule::ModulePath() const
{
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(m_ModuleAddress ? m_ModuleAddress : this), &module))
        return {};
    wchar_t path[4096];
    const DWORD length = GetModuleFileNameW(module, path, 4096);
    return length > 0 && length < 4096 ? std::wstring(path, length) : std::wstring();
}

HRESULT CAtlModule::UpdateRegistryFromResource(UINT resourceId, BOOL bRegister)
{
    const auto it = Scripts().find(resourceId);
    if (it == Scripts().end())
        return HRESULT_FROM_WIN32(1814); // ERROR_RESOURCE_NAME_NOT_FOUND
    std::map<std::wstring, std::wstring> replacements = m_Replacements;
    replacements[L"MODULE"] = ModulePath();
    return AtlRunRegistryScript(it->second, bRegister != FALSE, replacements);
}

HRESULT CreateClassFactory(HRESULT (*creator)(void*, REFIID, void**), REFIID iid, void** out)
{
    auto* factory = new cClassFactory(creator);
    factory->AddRef();
    const HRESULT hr = factory->QueryInterface(iid, out);
    factory->Release();
    return hr;
}

void AtlAddObjectMapEntry(const _ATL_OBJMAP_ENTRY& entry) { ObjectMap().push_back(entry); }
const std::vector<_ATL_OBJMAP_ENTRY>& AtlObjectMap() { return ObjectMap(); }
void AtlRegisterRegistryScript(UINT resourceId, std::wstring script) { Scripts()[resourceId] = std::move(script); }

std::shared_ptr<const cInterfaceDescription> LoadInterfaceDescription(const GUID& libid, WORD major, WORD minor,
                                                                      const IID& iid, HRESULT* hr)
{
    ITypeLib* library = nullptr;
    HRESULT result = LoadRegTypeLib(libid, major, minor, 0, &library);
    ITypeInfo* info = nullptr;
    if (SUCCEEDED(result))
    {
        result = library->GetTypeInfoOfGuid(iid, &info);
        library->Release();
    }
    std::shared_ptr<const cInterfaceDescription> description;
    if (SUCCEEDED(result))
    {
        description = DescriptionOf(info);
        info->Release();
    }
    if (hr)
        *hr = result;
    return description;
}
