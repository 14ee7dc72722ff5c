/*
 * Builds a small COM server around one class and takes it through creation, late-bound calls and
 * registration. The module object holds the type library, the registry script and the lock count;
 * the class factory and the registrar work through it. The object tests share this one module, so
 * each has to release what it creates, or the lock count checked by another one is off. The
 * registry tests compare text dumps taken before and after.
 */
#include "platform/atl/atlcom.h"
#include "tests/support/scratchregistry.h"

#include <gtest/gtest.h>

#include <string>

// A small in-process server: one class with a dual interface, its type library, its registry
// script and its object map, as an add-in module declares them.
struct IGreeter : IDispatch
{
    virtual HRESULT Greet(BSTR name, LONG times, BSTR* reply) = 0;
    virtual HRESULT Refuse() = 0;
};
ZYLDOR_DECLARE_IID(IGreeter, "9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A01");
constexpr GUID LIBID_GreeterLib = GuidFromText("9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A02");
constexpr CLSID CLSID_Greeter = GuidFromText("9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03");
struct IUnrelated : IUnknown
{
};
ZYLDOR_DECLARE_IID(IUnrelated, "9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A04");

// Never reset: a test saves the value first and checks the difference, since earlier creations
// have already counted.
int g_FinalConstructs = 0;
int g_FinalReleases = 0;

class CGreeter : public CComObjectRootEx<CComSingleThreadModel>,
                 public CComCoClass<CGreeter, &CLSID_Greeter>,
                 public IDispatchImpl<IGreeter, &IID_IGreeter, &LIBID_GreeterLib, 1, 0>,
                 public ISupportErrorInfo
{
public:
    // The number under which the module's constructor stores the script; the two must agree or
    // registration finds no script.
    DECLARE_REGISTRY_RESOURCEID(106)

    BEGIN_COM_MAP(CGreeter)
    COM_INTERFACE_ENTRY(IGreeter)
    COM_INTERFACE_ENTRY(IDispatch)
    COM_INTERFACE_ENTRY(ISupportErrorInfo)
    END_COM_MAP()

    HRESULT FinalConstruct()
    {
        ++g_FinalConstructs;
        return S_OK;
    }
    void FinalRelease() { ++g_FinalReleases; }

    // With times at zero or below the loop is skipped and the reply is an empty BSTR. For Ada and
    // 2 it is the greeting twice, with a trailing space. The caller owns the reply and frees it
    // with SysFreeString.
    HRESULT Greet(BSTR name, LONG times, BSTR* reply) override
    {
        std::wstring text;
        for (LONG i = 0; i < times; ++i)
            text += L"Hello " + std::wstring(name) + L". ";
        *reply = SysAllocString(text.c_str());
        return S_OK;
    }
    HRESULT Refuse() override { return E_FAIL; }
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return iid == IID_IGreeter ? S_OK : S_FALSE; }
};

class CGreeterModule : public CAtlDllModuleT<CGreeterModule>
{
public:
    CGreeterModule()
    {
        auto library = std::make_shared<stTypeLibDescription>();
        library->libid = LIBID_GreeterLib;
        library->help = L"Greeter 1.0 Type Library";
        auto greeter = std::make_shared<cInterfaceDescription>(IID_IGreeter, L"IGreeter");
        // Names are enough here, because the parameter types come from the method's signature.
        greeter->Method(1, L"Greet", &IGreeter::Greet, {{L"name"}, {L"times"}, {L"reply"}});
        greeter->Method(2, L"Refuse", &IGreeter::Refuse);
        library->interfaces.push_back(greeter);
        SetTypeLib(library);
        // A script with an unknown %name% is refused as a whole, so APPID needs an entry here; the
        // script uses it.
        AddReplacement(L"APPID", L"");
        // NoRemove marks keys shared with others, which unregistering keeps; ForceRemove deletes
        // an existing key with its contents before writing it anew. Entries with val are named
        // values of the enclosing key, the others are subkeys whose text is the default value.
        // %MODULE% becomes the module's path.
        AtlRegisterRegistryScript(106, LR"(
HKCR
{
    Greeter.Greeter.1 = s 'Greeter Class'
    {
        CLSID = s '{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03}'
    }
    Greeter.Greeter = s 'Greeter Class'
    {
        CLSID = s '{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03}'
        CurVer = s 'Greeter.Greeter.1'
    }
    NoRemove CLSID
    {
        ForceRemove {9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03} = s 'Greeter Class'
        {
            ProgID = s 'Greeter.Greeter.1'
            VersionIndependentProgID = s 'Greeter.Greeter'
            ForceRemove Programmable
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Both'
            }
            val AppID = s '%APPID%'
            TypeLib = s '{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A02}'
        }
    }
}
HKLM
{
    NoRemove SOFTWARE
    {
        NoRemove Vendor
        {
            NoRemove AddIns
            {
                ForceRemove {9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03} = d '0'
                {
                    val Description = s '3D Reverse engineering solution'
                    val Title = s 'ZYLDOR'
                }
            }
        }
    }
}
)");
    }
} _AtlModule;

OBJECT_ENTRY_AUTO(CLSID_Greeter, CGreeter)

namespace
{

TEST(ObjectTest, ClassFactoryRefusesAggregationAndCountsTheModule)
{
    IClassFactory* factory = nullptr;
    ASSERT_EQ(_AtlModule.DllGetClassObject(CLSID_Greeter, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    // A non-null start value shows that the factory clears the pointer when it fails.
    void* object = reinterpret_cast<void*>(0x1);
    IUnknown* outer = factory;
    EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &object), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IGreeter, nullptr), E_POINTER);
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnrelated, &object), E_NOINTERFACE);
    EXPECT_EQ(object, nullptr);
    // The factory is still held at this point, so a held factory alone does not keep the module
    // loaded.
    EXPECT_EQ(_AtlModule.DllCanUnloadNow(), S_OK); // the failed creation left nothing behind

    // Taken after the failed attempts, which may have run FinalConstruct themselves.
    const int constructs = g_FinalConstructs;
    IGreeter* greeter = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_IGreeter, reinterpret_cast<void**>(&greeter)), S_OK);
    EXPECT_EQ(g_FinalConstructs, constructs + 1);
    EXPECT_EQ(_AtlModule.GetLockCount(), 1);
    EXPECT_EQ(_AtlModule.DllCanUnloadNow(), S_FALSE);
    factory->Release();

    CComQIPtr<ISupportErrorInfo> errors(greeter);
    ASSERT_TRUE(errors);
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IGreeter), S_OK);
    void* none = nullptr;
    EXPECT_EQ(greeter->QueryInterface(GUID_NULL, &none), E_NOINTERFACE);
    EXPECT_EQ(greeter->QueryInterface(IID_IUnrelated, &none), E_NOINTERFACE);
    CComPtr<IUnknown> a, b;
    // COM identity: asking for IUnknown through any interface of an object must give the same
    // pointer, although the two interfaces used here belong to different base classes.
    greeter->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
    errors->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
    EXPECT_EQ(a.p, b.p); // one identity
    a.Release();
    b.Release();
    errors.Release();
    const int releases = g_FinalReleases;
    EXPECT_EQ(greeter->Release(), 0u);
    EXPECT_EQ(g_FinalReleases, releases + 1);
    EXPECT_EQ(_AtlModule.DllCanUnloadNow(), S_OK);

    EXPECT_EQ(_AtlModule.DllGetClassObject(IID_IGreeter, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST(ObjectTest, PlainCreationTakesNoReference)
{
    CComObject<CGreeter>* greeter = nullptr;
    ASSERT_EQ(CComObject<CGreeter>::CreateInstance(&greeter), S_OK);
    // Takes the count from 0 to 1, so the release below destroys the object and the lock count
    // returns to 0. Had CreateInstance kept a reference, it would stay at 1.
    CComPtr<IGreeter> held(greeter);
    EXPECT_EQ(_AtlModule.GetLockCount(), 1);
    held.Release();
    EXPECT_EQ(_AtlModule.GetLockCount(), 0);
}

TEST(ObjectTest, DispatchByNameReachesTheMethod)
{
    CComPtr<IDispatch> dispatch;
    CComObject<CGreeter>* greeter = nullptr;
    ASSERT_EQ(CComObject<CGreeter>::CreateInstance(&greeter), S_OK);
    dispatch = static_cast<IGreeter*>(greeter);

    // The first name is the method, the rest are its parameters, numbered from 0 in declared
    // order: times gives 1 and name gives 0.
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"gREET"), const_cast<LPOLESTR>(L"Times"), const_cast<LPOLESTR>(L"NAME")};
    DISPID ids[3] = {};
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], 1);
    // Both are named, so their order is free: 2 goes to times through ids[1], Ada to name through
    // ids[2]. The pointer parameter reply is left out and comes back as the call's result.
    CComVariant args[2] = {CComVariant(2), CComVariant(L"Ada")};
    DISPID named[2] = {ids[1], ids[2]};
    DISPPARAMS params{args, named, 2, 2};
    CComVariant reply;
    ASSERT_EQ(dispatch->Invoke(ids[0], GUID_NULL, 0, DISPATCH_METHOD, &params, &reply, nullptr, nullptr), S_OK);
    ASSERT_EQ(reply.vt, VT_BSTR);
    EXPECT_EQ(std::wstring(reply.bstrVal), L"Hello Ada. Hello Ada. ");

    UINT count = 0;
    EXPECT_EQ(dispatch->GetTypeInfoCount(&count), S_OK);
    EXPECT_EQ(count, 1u);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    // A failing method does not return its own code through Invoke: the caller gets
    // DISP_E_EXCEPTION, with E_FAIL in scode.
    EXPECT_EQ(dispatch->Invoke(2, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_FAIL);
}

// Every key and value below the roots, as text, for before-and-after comparisons.
void Dump(HKEY key, const std::wstring& path, std::wstring& out)
{
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[256];
        // Reset on each pass, because the call overwrites it with the length it found; the same
        // holds for size.
        DWORD nameLength = 256;
        BYTE data[1024];
        DWORD size = sizeof(data);
        DWORD type = 0;
        if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) !=
            static_cast<LSTATUS>(ERROR_SUCCESS))
            break;
        out += path + L" [" + name + L"] " + std::to_wstring(type) + L" " + std::to_wstring(size) + L"\n";
    }
    for (DWORD i = 0;; ++i)
    {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            static_cast<LSTATUS>(ERROR_SUCCESS))
            break;
        HKEY sub = nullptr;
        RegOpenKeyExW(key, name, 0, KEY_READ, &sub);
        out += path + L"\\" + name + L"\n";
        Dump(sub, path + L"\\" + name, out);
        RegCloseKey(sub);
    }
}

// HKEY_CLASSES_ROOT needs no dump of its own: on Windows it is a view of Software\Classes below
// these two roots.
std::wstring DumpAll()
{
    std::wstring out;
    Dump(HKEY_LOCAL_MACHINE, L"HKLM", out);
    Dump(HKEY_CURRENT_USER, L"HKCU", out);
    return out;
}

// With a null name the key's default value is read. The two markers keep a missing key apart from
// a missing value.
std::wstring Text(HKEY root, const wchar_t* path, const wchar_t* name = nullptr)
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(root, path, 0, KEY_QUERY_VALUE, &key) != static_cast<LSTATUS>(ERROR_SUCCESS))
        return L"<missing>";
    wchar_t buffer[1024] = {};
    DWORD size = sizeof(buffer);
    const LSTATUS status = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size);
    RegCloseKey(key);
    return status == static_cast<LSTATUS>(ERROR_SUCCESS) ? std::wstring(buffer) : L"<no value>";
}

TEST(RegistrarTest, RegistersAndUnregistersLeavingTheRegistryAsItWas)
{
    cScratchRegistry registry;
    // Keys every Windows registry has.
    for (const wchar_t* existing : {L"CLSID", L"AppID", L"TypeLib"})
    {
        // Unregistering leaves CLSID and TypeLib behind, so they have to exist before the first
        // dump or the final comparison would fail.
        HKEY key = nullptr;
        RegCreateKeyExW(HKEY_CLASSES_ROOT, existing, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        RegCloseKey(key);
    }
    HKEY addIns = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\AddIns", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &addIns,
                    nullptr);
    RegCloseKey(addIns);
    const std::wstring before = DumpAll();

    ASSERT_EQ(_AtlModule.DllRegisterServer(), S_OK);
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, L"Greeter.Greeter\\CurVer"), L"Greeter.Greeter.1");
    const wchar_t* clsidKey = L"CLSID\\{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03}";
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey), L"Greeter Class");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, (std::wstring(clsidKey) + L"\\InprocServer32").c_str()), _AtlModule.ModulePath());
    EXPECT_FALSE(_AtlModule.ModulePath().empty());
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, (std::wstring(clsidKey) + L"\\InprocServer32").c_str(), L"ThreadingModel"),
              L"Both");
    EXPECT_EQ(Text(HKEY_CLASSES_ROOT, clsidKey, L"AppID"), L"");
    EXPECT_EQ(Text(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Vendor\\AddIns\\{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A03}", L"Title"),
              L"ZYLDOR");
    // The script writes no such key: it comes from registering the type library.
    EXPECT_NE(Text(HKEY_CLASSES_ROOT, L"TypeLib\\{9D4A5C2E-7B31-4E08-A6F2-5C1B3E8D7A02}\\1.0"), L"<missing>");
    // Registering again replaces rather than adds.
    ASSERT_EQ(_AtlModule.DllRegisterServer(), S_OK);

    // One unregistration has to undo both registrations.
    ASSERT_EQ(_AtlModule.DllUnregisterServer(), S_OK);
    EXPECT_EQ(DumpAll(), before);
}

TEST(RegistrarTest, RefusesBrokenScripts)
{
    cScratchRegistry registry;
    const std::map<std::wstring, std::wstring> replacements{{L"MODULE", L"/x.so"}};
    // In turn: an unknown root, a text without its closing quote, an unknown type letter, a
    // replacement missing from the map and a missing brace. The last one begins with valid keys,
    // so the whole script must be parsed before the first write.
    for (const wchar_t* bad : {L"HKXX { a = s 'b' }", L"HKCR { a = s 'unterminated }", L"HKCR { a = q 'b' }",
                               L"HKCR { a = s '%UNKNOWN%' }", L"HKCR { a { b }"})
    {
        const std::wstring before = DumpAll();
        EXPECT_TRUE(FAILED(AtlRunRegistryScript(bad, true, replacements)));
        EXPECT_EQ(DumpAll(), before); // nothing of a broken script is run
    }
}

} // namespace
