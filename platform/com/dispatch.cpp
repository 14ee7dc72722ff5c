/*
 * Turns interface descriptions held in memory into type information, and late-bound calls into
 * calls of C++ member functions. GetIDsOfNamesDescribed resolves a name to a DISPID;
 * InvokeDescribed then finds the function, lets OrderArguments put the arguments in declaration
 * order, and runs the function's stored call. Type libraries sit in one process-wide catalogue
 * behind a mutex, which loading reads and registration extends. Registration also writes registry
 * keys, but loading does not read them. Type-information and library objects share ownership of
 * the descriptions, so these can outlive their removal from the catalogue.
 */
#include "platform/com/dispatch.h"

#include "platform/com/errorinfo.h"
#include "platform/win32/registry.h"
#include "platform/win32/registrystore.h"

#include <atomic>
#include <cwchar>
#include <mutex>
#include <string>

namespace
{

// Supplies the IUnknown part for an object with a single interface. The count starts at 1, so
// whoever calls new already owns a reference and must not add one for it.
template <typename Interface>
class cRefCounted : public Interface
{
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == __uuidof(Interface))
        {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    // Release deletes through this base class, so the destructor must be virtual for the derived
    // object's shared_ptr to be let go.
    virtual ~cRefCounted() = default;

private:
    std::atomic<ULONG> m_References{1};
};

class cTypeInfo final : public cRefCounted<ITypeInfo>
{
public:
    explicit cTypeInfo(std::shared_ptr<const cInterfaceDescription> description) : m_Description(std::move(description))
    {
    }
    const std::shared_ptr<const cInterfaceDescription>& Description() const { return m_Description; }

    HRESULT GetTypeAttr(TYPEATTR** attributes) override
    {
        if (!attributes)
            return E_INVALIDARG;
        *attributes = new TYPEATTR{m_Description->Iid(), m_Description->Kind(),
                                   static_cast<WORD>(m_Description->Functions().size())};
        return S_OK;
    }
    void ReleaseTypeAttr(TYPEATTR* attributes) override { delete attributes; }

    HRESULT GetFuncDesc(UINT index, FUNCDESC** description) override
    {
        if (!description)
            return E_INVALIDARG;
        *description = nullptr;
        const auto& functions = m_Description->Functions();
        if (index >= functions.size())
            return TYPE_E_ELEMENTNOTFOUND;
        const stFunction& f = functions[index];
        auto* d = new FUNCDESC{};
        d->memid = f.dispid;
        d->invkind = f.kind;
        d->cParams = static_cast<SHORT>(f.parameters.size());
        d->lprgelemdescParam = new ELEMDESC[f.parameters.size() + 1];
        for (std::size_t i = 0; i < f.parameters.size(); ++i)
            d->lprgelemdescParam[i].tdesc.vt = f.parameters[i].vt;
        d->elemdescFunc.tdesc.vt = f.result;
        *description = d;
        return S_OK;
    }
    void ReleaseFuncDesc(FUNCDESC* description) override
    {
        if (description)
            delete[] description->lprgelemdescParam;
        delete description;
    }

    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override
    {
        return GetIDsOfNamesDescribed(*m_Description, names, count, ids);
    }

    // Describes the interface itself for DISPID_UNKNOWN and one function otherwise. Each output
    // pointer may be null; the strings are new BSTRs that the caller frees. An unknown memid
    // returns before any output is written.
    HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) override
    {
        std::wstring foundName = m_Description->Name();
        std::wstring help = m_Description->HelpText();
        if (memid != DISPID_UNKNOWN)
        {
            const stFunction* f = m_Description->Find(memid);
            if (!f)
                return TYPE_E_ELEMENTNOTFOUND;
            foundName = f->name;
            help = f->help;
        }
        if (name)
            *name = SysAllocString(foundName.c_str());
        if (docString)
            *docString = SysAllocString(help.c_str());
        if (helpContext)
            *helpContext = 0;
        if (helpFile)
            *helpFile = nullptr;
        return S_OK;
    }

private:
    std::shared_ptr<const cInterfaceDescription> m_Description;
};

class cTypeLib final : public cRefCounted<ITypeLib>
{
public:
    explicit cTypeLib(std::shared_ptr<const stTypeLibDescription> library) : m_Library(std::move(library)) {}
    const stTypeLibDescription& Library() const { return *m_Library; }

    UINT GetTypeInfoCount() override { return static_cast<UINT>(m_Library->interfaces.size()); }
    HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) override
    {
        if (!typeInfo)
            return E_INVALIDARG;
        *typeInfo = nullptr;
        if (index >= m_Library->interfaces.size())
            return TYPE_E_ELEMENTNOTFOUND;
        *typeInfo = CreateTypeInfo(m_Library->interfaces[index]);
        return S_OK;
    }
    HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) override
    {
        if (!typeInfo)
            return E_INVALIDARG;
        *typeInfo = nullptr;
        for (const auto& description : m_Library->interfaces)
        {
            if (description->Iid() == guid)
            {
                *typeInfo = CreateTypeInfo(description);
                return S_OK;
            }
        }
        return TYPE_E_ELEMENTNOTFOUND;
    }

private:
    std::shared_ptr<const stTypeLibDescription> m_Library;
};

struct stCatalogue
{
    std::mutex mutex;
    std::vector<std::shared_ptr<const stTypeLibDescription>> libraries;
};

stCatalogue& Catalogue()
{
    // Allocated once and not destroyed, so code that runs during static destruction can still use
    // the mutex and the list.
    static auto* catalogue = new stCatalogue;
    return *catalogue;
}

std::wstring GuidText(REFGUID guid)
{
    wchar_t text[40];
    StringFromGUID2(guid, text, 40);
    return text;
}

// Both numbers are written in hexadecimal: major 1 with minor 10 becomes "1.a". The longest text,
// "ffff.ffff", needs 10 characters with its terminator.
std::wstring VersionText(WORD major, WORD minor)
{
    wchar_t text[16];
    std::swprintf(text, 16, L"%x.%x", major, minor);
    return text;
}

HRESULT SetText(HKEY key, const wchar_t* name, const std::wstring& value)
{
    // The size is in bytes and counts the terminator: "abc" gives 4 * 4 = 16 with 4-byte wchar_t.
    // A null name sets the key's default value.
    const LSTATUS status = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
}

// Creates path below HKEY_CLASSES_ROOT with a default text (skipped when null).
HRESULT WriteKey(const std::wstring& path, const wchar_t* defaultText, const wchar_t* name = nullptr,
                 const wchar_t* value = nullptr)
{
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_ALL_ACCESS, nullptr, &key, nullptr);
    if (status != static_cast<LSTATUS>(ERROR_SUCCESS))
        return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
    HRESULT hr = defaultText ? SetText(key, nullptr, defaultText) : S_OK;
    if (SUCCEEDED(hr) && name)
        hr = SetText(key, name, value);
    RegCloseKey(key);
    return hr;
}

} // namespace

bool SameName(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b)
        return false;
    for (; *a && *b; ++a, ++b)
        if (cRegistryStore::FoldChar(*a) != cRegistryStore::FoldChar(*b))
            return false;
    // At least one text has ended here, so they are equal only if both have: "Name" against
    // "Names" compares the terminator with 's' and fails.
    return *a == *b;
}

const stFunction* cInterfaceDescription::Find(DISPID dispid) const
{
    for (const stFunction& f : m_Functions)
        if (f.dispid == dispid)
            return &f;
    return nullptr;
}

const stFunction* cInterfaceDescription::Find(const wchar_t* name) const
{
    for (const stFunction& f : m_Functions)
        if (SameName(f.name.c_str(), name))
            return &f;
    return nullptr;
}

ITypeInfo* CreateTypeInfo(std::shared_ptr<const cInterfaceDescription> description)
{
    return new cTypeInfo(std::move(description));
}

std::shared_ptr<const cInterfaceDescription> DescriptionOf(ITypeInfo* typeInfo)
{
    auto* ours = dynamic_cast<cTypeInfo*>(typeInfo);
    return ours ? ours->Description() : nullptr;
}

void AddTypeLibToProcess(std::shared_ptr<const stTypeLibDescription> library)
{
    std::lock_guard lock(Catalogue().mutex);
    auto& libraries = Catalogue().libraries;
    // The old entry goes first, while library still holds the identifier to compare; the move
    // below empties it. Objects made from the old entry keep their own reference to it.
    std::erase_if(libraries, [&](const auto& l) {
        return l->libid == library->libid && l->major == library->major && l->minor == library->minor;
    });
    libraries.push_back(std::move(library));
}

void RemoveTypeLibFromProcess(REFGUID libid, WORD major, WORD minor)
{
    std::lock_guard lock(Catalogue().mutex);
    std::erase_if(Catalogue().libraries,
                  [&](const auto& l) { return l->libid == libid && l->major == major && l->minor == minor; });
}

// Only the catalogue is searched. The major version must match, and the highest minor version at
// or above the requested one wins: with 1.0, 1.2 and 2.0 present, a request for 1.0 or 1.1 gives
// 1.2 and one for 1.3 fails.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID, ITypeLib** library)
{
    if (!library)
        return E_INVALIDARG;
    *library = nullptr;
    std::shared_ptr<const stTypeLibDescription> best;
    {
        std::lock_guard lock(Catalogue().mutex);
        for (const auto& l : Catalogue().libraries)
            if (l->libid == libid && l->major == major && l->minor >= minor && (!best || l->minor > best->minor))
                best = l;
    }
    if (!best)
        return TYPE_E_LIBNOTREGISTERED;
    *library = new cTypeLib(best);
    return S_OK;
}

// Works only on library objects made here, since it needs the description behind them. The steps
// stop at the first failure, and the catalogue is touched only after all the keys are written.
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir)
{
    auto* ours = dynamic_cast<cTypeLib*>(library);
    if (!ours || !fullPath)
        return E_INVALIDARG;
    const stTypeLibDescription& l = ours->Library();
    const std::wstring base = L"TypeLib\\" + GuidText(l.libid) + L"\\" + VersionText(l.major, l.minor);
    HRESULT hr = WriteKey(base, l.help.c_str());
    if (SUCCEEDED(hr))
        hr = WriteKey(base + L"\\FLAGS", L"0");
    if (SUCCEEDED(hr))
        hr = WriteKey(base + L"\\0\\win64", fullPath);
    if (SUCCEEDED(hr))
        hr = WriteKey(base + L"\\HELPDIR", helpDir ? helpDir : L"");
    if (SUCCEEDED(hr))
    {
        std::lock_guard lock(Catalogue().mutex);
        bool known = false;
        // A library from LoadRegTypeLib shares the catalogue's own description, so comparing
        // addresses recognises it; otherwise a copy is added.
        for (const auto& known_library : Catalogue().libraries)
            known |= known_library.get() == &l;
        if (!known)
            Catalogue().libraries.push_back(std::make_shared<stTypeLibDescription>(l));
    }
    return hr;
}

// Works on the registry keys only; the entry in the process catalogue is the business of
// RemoveTypeLibFromProcess.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID, int)
{
    const std::wstring libraryKey = L"TypeLib\\" + GuidText(libid);
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CLASSES_ROOT, libraryKey.c_str(), 0, KEY_ALL_ACCESS, &key) !=
        static_cast<LSTATUS>(ERROR_SUCCESS))
        return TYPE_E_LIBNOTREGISTERED;
    const LSTATUS status = RegDeleteTreeW(key, VersionText(major, minor).c_str());
    // Counted after the deletion, so 0 means that the removed version was the last one.
    DWORD subKeys = 0;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    if (status != static_cast<LSTATUS>(ERROR_SUCCESS))
        return TYPE_E_LIBNOTREGISTERED;
    if (subKeys == 0)
        RegDeleteTreeW(HKEY_CLASSES_ROOT, libraryKey.c_str());
    return S_OK;
}

HRESULT GetIDsOfNamesDescribed(const cInterfaceDescription& description, LPOLESTR* names, UINT count, DISPID* dispids)
{
    if (!names || !dispids || count == 0)
        return E_INVALIDARG;
    // Filled in first, so that names not resolved below read as DISPID_UNKNOWN even when the call
    // fails.
    for (UINT i = 0; i < count; ++i)
        dispids[i] = DISPID_UNKNOWN;
    const stFunction* f = description.Find(names[0]);
    if (!f)
        return DISP_E_UNKNOWNNAME;
    dispids[0] = f->dispid;
    HRESULT hr = S_OK;
    // The remaining names are parameters of that function and answer their positions: with
    // parameters (path, mode), {"Open", "mode"} gives {the DISPID of Open, 1}. An unknown one
    // makes the call fail, yet the others are still resolved.
    for (UINT i = 1; i < count; ++i)
    {
        for (std::size_t p = 0; p < f->parameters.size(); ++p)
            if (SameName(f->parameters[p].name.c_str(), names[i]))
                dispids[i] = static_cast<DISPID>(p);
        if (dispids[i] == DISPID_UNKNOWN)
            hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
}

// On success ordered[i] points at the argument for parameter i, and origin[i] is its index in
// rgvarg. For three parameters with position 1 named, rgvarg holds {named, third, first}: ordered
// points at rgvarg[2], rgvarg[0], rgvarg[1] and origin is {2, 0, 1}. The pointers refer to the
// caller's array, which must outlive them.
HRESULT OrderArguments(const DISPPARAMS* params, std::size_t count, std::vector<const VARIANT*>& ordered,
                       std::vector<UINT>& origin)
{
    static const DISPPARAMS none{nullptr, nullptr, 0, 0};
    const DISPPARAMS& p = params ? *params : none;
    if (p.cArgs != count || p.cNamedArgs > p.cArgs || (p.cArgs > 0 && !p.rgvarg) ||
        (p.cNamedArgs > 0 && !p.rgdispidNamedArgs))
        return DISP_E_BADPARAMCOUNT;
    ordered.assign(count, nullptr);
    origin.assign(count, 0);
    for (UINT i = 0; i < p.cNamedArgs; ++i)
    {
        const DISPID at = p.rgdispidNamedArgs[i];
        if (at < 0 || static_cast<std::size_t>(at) >= count || ordered[static_cast<std::size_t>(at)])
            return DISP_E_PARAMNOTFOUND;
        ordered[static_cast<std::size_t>(at)] = &p.rgvarg[i];
        origin[static_cast<std::size_t>(at)] = i;
    }
    // The positional arguments fill the first positions not named, last-first in rgvarg.
    UINT next = p.cArgs;
    // next runs down from cArgs and stops at cNamedArgs, because the entries below that index are
    // the named ones.
    for (std::size_t position = 0; position < count && next > p.cNamedArgs; ++position)
    {
        if (ordered[position])
            continue;
        --next;
        ordered[position] = &p.rgvarg[next];
        origin[position] = next;
    }
    for (const VARIANT* argument : ordered)
        if (!argument)
            return DISP_E_PARAMNOTFOUND;
    return S_OK;
}

// object must be the interface pointer that the description was built for, because the stored call
// casts it from void* without a check.
HRESULT InvokeDescribed(const cInterfaceDescription& description, void* object, DISPID dispid, WORD flags,
                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr)
{
    const stFunction* f = description.Find(dispid);
    if (!f || !f->call)
        return DISP_E_MEMBERNOTFOUND;
    // The INVOKEKIND values equal the DISPATCH_ flag bits, so one mask test is enough: flags 3
    // (method or property get) accepts INVOKE_PROPERTYGET, which is 2.
    if (!(flags & static_cast<WORD>(f->kind)))
        return DISP_E_MEMBERNOTFOUND;
    std::vector<const VARIANT*> ordered;
    std::vector<UINT> origin;
    HRESULT hr = OrderArguments(params, f->parameters.size(), ordered, origin);
    if (FAILED(hr))
        return hr;
    std::vector<VARTYPE> vts;
    for (const stParameter& p : f->parameters)
        vts.push_back(p.vt);
    UINT failed = 0;
    // Takes the value when the caller wants none, so that it can be freed right after the call.
    VARIANT scratch;
    VariantInit(&scratch);
    hr = f->call(object, ordered.data(), vts.data(), f->result, result ? result : &scratch, &failed);
    VariantClear(&scratch);
    if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW)
    {
        // failed is a parameter position, while the caller expects an index in rgvarg: with two
        // positional arguments, parameter 0 came from rgvarg[1].
        if (argErr && failed < origin.size())
            *argErr = origin[failed];
        return hr;
    }
    if (FAILED(hr))
    {
        // Other failures are reported as DISP_E_EXCEPTION, with the method's own code in scode.
        // The structure is zeroed first, so its strings are null when there is no error object to
        // read; strings that are set pass to the caller.
        if (excepInfo)
        {
            *excepInfo = EXCEPINFO{};
            excepInfo->scode = hr;
            IErrorInfo* info = nullptr;
            if (GetErrorInfo(0, &info) == S_OK)
            {
                info->GetSource(&excepInfo->bstrSource);
                info->GetDescription(&excepInfo->bstrDescription);
                info->Release();
            }
        }
        return DISP_E_EXCEPTION;
    }
    return S_OK;
}
