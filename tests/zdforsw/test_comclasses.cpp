// The module's COM classes through their class objects: creation, refused aggregation, what each
// answers in QueryInterface, late-bound calls through the type library, and what registration
// writes to the registry and unregistration removes.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/atl/atlbase.h"
#include "platform/com/errorinfo.h"
#include "platform/host/addins/iswaddin.h"
#include "platform/host/features/ifeature.h"
#include "platform/host/pages/ipagehandler.h"
#include "platform/mfc/answerscript.h"
#include "platform/mfc/messagebox.h"
#include "platform/win32/registry.h"
#include "platform/win32/textconvert.h"
#include "tests/support/scratchregistry.h"
#include "zdforsw/common/zdforswlib.h"
#include "zdforsw/shell/comclasses.h"
#include "zdforsw/shell/zdforswtypelib.h"

// The module's entry points are linked into the test program and called directly, so the classes
// can be created without being registered first.
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
extern "C" HRESULT DllCanUnloadNow();
extern "C" HRESULT DllRegisterServer();
extern "C" HRESULT DllUnregisterServer();

namespace
{

// A braced GUID takes 38 characters and a terminator, 39 in all, so 40 is enough.
std::wstring Braced(const GUID& guid)
{
    wchar_t text[40] = {};
    StringFromGUID2(guid, text, 40);
    return text;
}

// A key that cannot be opened for reading counts as missing, whatever the reason.
bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// The value's data as text (REG_SZ) or as its number (REG_DWORD); empty when absent.
std::optional<std::wstring> Value(HKEY root, const std::wstring& key, const wchar_t* name)
{
    // A null name reads the key's default value.
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return std::nullopt;
    // The buffer starts zeroed, so a short string stored without its terminator still ends. Data
    // longer than 1024 bytes makes the query fail and is reported as absent.
    BYTE data[1024] = {};
    DWORD size = sizeof data;
    DWORD type = 0;
    const LSTATUS status = RegQueryValueExW(handle, name, nullptr, &type, data, &size);
    RegCloseKey(handle);
    if (status != ERROR_SUCCESS)
        return std::nullopt;
    // A number is turned into decimal text, so both kinds of value can be compared with a string
    // literal.
    if (type == REG_DWORD)
        return std::to_wstring(*reinterpret_cast<const DWORD*>(data));
    return std::wstring(reinterpret_cast<const wchar_t*>(data));
}

// Uses EXPECT because the ASSERT macros return without a value and do not fit a function that
// returns one. On failure the pointer comes back empty, so a caller has to check it before use.
CComPtr<IClassFactory> ClassObject(const CLSID& clsid)
{
    CComPtr<IClassFactory> factory;
    EXPECT_EQ(DllGetClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    return factory;
}

// Needs both a success code and a non-null pointer. The reference gained is released on return, so
// asking leaves the object's count unchanged.
bool Answers(IUnknown* object, const IID& iid)
{
    CComPtr<IUnknown> answered;
    return SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&answered))) && answered;
}

class ComClassesTest : public ::testing::Test
{
protected:
    cScratchRegistry m_Registry;
};

TEST_F(ComClassesTest, EveryClassObjectCreatesItsClassAndRefusesAggregation)
{
    // The fixed count makes a change to the class table fail here until it is acknowledged. It
    // equals the number of interfaces expected from the type library in the next test.
    ASSERT_EQ(ComClasses().size(), 34u);
    for (const stComClass& entry : ComClasses())
    {
        SCOPED_TRACE(std::string(entry.coclass, entry.coclass + wcslen(entry.coclass)));
        CComPtr<IClassFactory> factory = ClassObject(*entry.clsid);
        ASSERT_TRUE(factory);
        CComPtr<IUnknown> outer;
        factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(&outer));
        ASSERT_TRUE(outer);
        // Preset to a non-null value, so the null expected after the refusal must have been
        // written by the call.
        void* out = &outer;
        // COM lets an outer object ask only for IUnknown at creation. Asking for exactly that
        // means the refusal is due to the aggregation and not to the interface requested.
        EXPECT_EQ(factory->CreateInstance(outer, IID_IUnknown, &out), CLASS_E_NOAGGREGATION);
        EXPECT_EQ(out, nullptr);
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, nullptr), E_POINTER);

        CComPtr<IUnknown> object;
        ASSERT_EQ(factory->CreateInstance(nullptr, *entry.iid, reinterpret_cast<void**>(&object)), S_OK);
        EXPECT_TRUE(Answers(object, IID_IDispatch));
        EXPECT_EQ(DllCanUnloadNow(), S_FALSE); // a live object locks the module
        // The first letter is needed as well as the ending: a name such as MouseHandler also ends
        // in Handler but is not expected to be a page handler.
        const bool handler = std::wstring(entry.coclass).ends_with(L"Handler") && entry.coclass[0] == L'P';
        // Comparing with the flag checks both directions: the matching classes answer the
        // interface and the others refuse it.
        EXPECT_EQ(Answers(object, IID_IPropertyManagerPage2Handler9), handler);
        const bool feature = std::wstring(entry.coclass).ends_with(L"MacroFeature");
        EXPECT_EQ(Answers(object, IID_ISwComFeature), feature);
        EXPECT_EQ(Answers(object, IID_ISwAddin), *entry.clsid == CLSID_ZDForSW);
        // IUnknown is the same identity whichever interface asked.
        CComPtr<IUnknown> identity;
        object->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity));
        // The object was obtained through the class's own interface, so equal pointers also mean
        // that this interface shares its address with the identity.
        EXPECT_EQ(identity.p, object.p);
    }
    // All smart pointers of the loop are gone by now; a single reference leaked by a class would
    // keep the answer at S_FALSE.
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    CComPtr<IClassFactory> none;
    // An interface id is passed where a class id belongs: a valid GUID that the class table does
    // not hold.
    EXPECT_EQ(DllGetClassObject(IID_IZDForSW, IID_IClassFactory, reinterpret_cast<void**>(&none)),
              CLASS_E_CLASSNOTAVAILABLE);
}

TEST_F(ComClassesTest, TheAddInAnswersItsInterfacesAndCallsByNameThroughTheTypeLibrary)
{
    CComPtr<IZDForSW> addin;
    ASSERT_EQ(ClassObject(CLSID_ZDForSW)->CreateInstance(nullptr, IID_IZDForSW, reinterpret_cast<void**>(&addin)),
              S_OK);
    CComQIPtr<ISupportErrorInfo> errors(addin);
    ASSERT_TRUE(errors);
    // S_FALSE tells callers that no error object accompanies a failure from this interface.
    EXPECT_EQ(errors->InterfaceSupportsErrorInfo(IID_IZDForSW), S_FALSE);
    EXPECT_FALSE(Answers(addin, IID_IPMPEditModelPage));

    // Names are matched without regard to case; each form takes its own arguments.
    DISPID ids[2] = {};
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"onupdateimportmesh"), const_cast<LPOLESTR>(L"OPENE57")};
    // Each name is looked up in its own call, because GetIDsOfNames takes the names after the
    // first as parameter names of that one method.
    EXPECT_EQ(addin->GetIDsOfNames(GUID_NULL, names, 1, 0, &ids[0]), S_OK);
    EXPECT_EQ(addin->GetIDsOfNames(GUID_NULL, names + 1, 1, 0, &ids[1]), S_OK);
    EXPECT_EQ(ids[0], 4);
    EXPECT_EQ(ids[1], 128);
    VARIANT result;
    VariantInit(&result);
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    // No arguments are passed; the enable state comes back in the result as a 32-bit integer.
    ASSERT_EQ(addin->Invoke(ids[0], GUID_NULL, 0, DISPATCH_METHOD, &none, &result, nullptr, nullptr), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    CComVariant path(L"scan.e57 ");
    DISPPARAMS one{&path, nullptr, 1, 0};
    cAnswerQueue answers; // the handler tells that there is no such file
    stAnswer ok;
    ok.button = IDOK;
    // The message box opens inside Invoke, so its answer has to be queued beforehand.
    answers.Push(ok);
    SetAnswerScript(&answers);
    // The call succeeds although the file cannot be opened: the failure reaches the user as a
    // message, not the caller as an error code.
    EXPECT_EQ(addin->Invoke(ids[1], GUID_NULL, 0, DISPATCH_METHOD, &one, nullptr, nullptr, nullptr), S_OK);
    // The queue is a local variable, so the pointer to it is withdrawn as soon as the call is
    // over.
    SetAnswerScript(nullptr);
    ASSERT_EQ(answers.Shown().size(), 1u);
    EXPECT_EQ(answers.Shown()[0].text, L"Failed to open the file. Check if it is protected.");

    // The library describes one dual interface per class; IZDForSW has its 124 callbacks.
    const auto library = ZDForSWTypeLibrary();
    ASSERT_EQ(library->interfaces.size(), 34u);
    // Stays 0 when the interface is not found, so the final comparison fails in that case too.
    std::size_t callbacks = 0;
    for (const auto& described : library->interfaces)
        if (described->Iid() == IID_IZDForSW)
            callbacks = described->Functions().size();
    EXPECT_EQ(callbacks, 124u);
}

TEST_F(ComClassesTest, RegistrationWritesTheProgIdsAndTheHostAddInKeyAndUnregistrationRemovesThem)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    const std::wstring addinClsid = Braced(CLSID_ZDForSW);
    const std::wstring addInKey = std::wstring(L"SOFTWARE\\SolidWorks\\AddIns\\") + addinClsid;
    // The name without a version leads to the current one through CurVer and straight to the class
    // through CLSID; the class key points back to both names.
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin\\CurVer", nullptr), L"ZDForSW.SwAddin.1");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin\\CLSID", nullptr), addinClsid);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin.1", nullptr), L"SwAddin Class");
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, addInKey, L"Title"), L"ZYLDOR");
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, addInKey, L"Description"), L"3D Reverse engineering solution");
    // A REG_DWORD of 0 reads as "0" through Value, which does not tell it from a string with the
    // same text.
    EXPECT_EQ(Value(HKEY_LOCAL_MACHINE, addInKey, nullptr), L"0");
    const std::wstring classKey = L"CLSID\\" + addinClsid;
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, classKey + L"\\ProgID", nullptr), L"ZDForSW.SwAddin.1");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, classKey + L"\\VersionIndependentProgID", nullptr), L"ZDForSW.SwAddin");
    // Only the presence of this key is checked, not any value in it.
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, classKey + L"\\Programmable"));
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", L"ThreadingModel"), L"Both");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, classKey + L"\\TypeLib", nullptr), Braced(LIBID_ZDForSWLib));
    const auto module = Value(HKEY_CLASSES_ROOT, classKey + L"\\InprocServer32", nullptr);
    // The optional must hold a value before it is dereferenced below.
    ASSERT_TRUE(module);
    EXPECT_EQ(std::filesystem::path(WideToUtf8(*module)), std::filesystem::read_symlink("/proc/self/exe"))
        << "the server is the module that carries the add-in's code, here the test program";
    // The macro features are found by their ProgIDs without regard to case.
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, L"zdforsw.CMeshMacroFeature\\CLSID", nullptr), Braced(CLSID_CMeshMacroFeature));
    // The mouse-event class: a class key of its own, apartment threaded, and no ProgID.
    const std::wstring mouseKey = L"CLSID\\" + Braced(CLSID_MouseHandler);
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, mouseKey, nullptr), L"MouseHandler Class");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, mouseKey + L"\\InprocServer32", L"ThreadingModel"), L"Apartment");
    EXPECT_EQ(Value(HKEY_CLASSES_ROOT, mouseKey + L"\\Version", nullptr), L"1.0");
    // With no ProgID this class can be created only by its class id.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, mouseKey + L"\\ProgID"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"ZDForSW.MouseHandler"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + Braced(LIBID_ZDForSWLib) + L"\\1.0"));

    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"ZDForSW.SwAddin.1"));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, classKey));
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, mouseKey));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, addInKey));
    // Removal must stop at the module's own keys. The shared parents, AddIns here and CLSID below,
    // also hold other modules' entries.
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, L"SOFTWARE\\SolidWorks\\AddIns"));
    EXPECT_TRUE(KeyExists(HKEY_CLASSES_ROOT, L"CLSID"));
    // The library's whole key is gone, not just its 1.0 subkey.
    EXPECT_FALSE(KeyExists(HKEY_CLASSES_ROOT, L"TypeLib\\" + Braced(LIBID_ZDForSWLib)));
}

} // namespace
