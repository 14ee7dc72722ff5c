/*
 * Takes late-bound calls from names to a C++ method and back, with one interface description as
 * the source of names, DISPIDs and types. cSample forwards its IDispatch methods to the
 * description functions, while its own methods record the call or raise an error object. Further
 * tests cover refused calls, the type information and the library's registry keys. The error
 * object and the list of libraries last beyond one call, so the tests that fill them also clear
 * them.
 */
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "tests/support/scratchregistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

struct ISample : IDispatch
{
    // status is the output: Invoke returns it as the call's result and expects just three
    // arguments.
    virtual HRESULT Place(double x, LONG count, BSTR label, LONG* status) = 0;
    virtual HRESULT Refuse() = 0;
};
ZYLDOR_DECLARE_IID(ISample, "6A0C7E1D-34B2-4F59-9E41-2C7D0B7A9F10");
constexpr GUID LIBID_Sample = GuidFromText("6A0C7E1D-34B2-4F59-9E41-2C7D0B7A9F11");

std::shared_ptr<const cInterfaceDescription> SampleDescription()
{
    auto d = std::make_shared<cInterfaceDescription>(IID_ISample, L"ISample");
    // Parameters count from 0, so x is 0, count is 1 and label is 2. Their types are taken from
    // the method's signature.
    d->Method(7, L"Place", &ISample::Place, {{L"x"}, {L"count"}, {L"label"}, {L"status"}});
    d->Method(8, L"Refuse", &ISample::Refuse);
    return d;
}

// Answers IDispatch from the description, as the ATL layer does.
class cSample final : public ISample
{
public:
    cSample() : m_Description(SampleDescription()) {}
    // The object lives on the stack of a test, so the counts below are fixed and nothing deletes
    // it.
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT GetTypeInfoCount(UINT* count) override { return *count = 1, S_OK; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override { return *info = CreateTypeInfo(m_Description), S_OK; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return GetIDsOfNamesDescribed(*m_Description, names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* info,
                   UINT* argErr) override
    {
        // The described method pointers are members of ISample, so the object is passed as that
        // interface.
        return InvokeDescribed(*m_Description, static_cast<ISample*>(this), id, flags, params, result, info, argErr);
    }

    HRESULT Place(double x, LONG count, BSTR label, LONG* status) override
    {
        placed.push_back({x, count, label ? label : L""});
        *status = count * 10;
        return S_OK;
    }
    // Leaves a current error object for the thread, which Invoke or _com_issue_error then picks
    // up. SetErrorInfo holds its own reference, so both local ones are released before returning
    // E_FAIL.
    HRESULT Refuse() override
    {
        ICreateErrorInfo* create = nullptr;
        CreateErrorInfo(&create);
        create->SetSource(const_cast<LPOLESTR>(L"ZDForSW.SwAddin"));
        create->SetDescription(const_cast<LPOLESTR>(L"Cannot close PropertyManager page"));
        IErrorInfo* info = nullptr;
        create->QueryInterface(IID_IErrorInfo, reinterpret_cast<void**>(&info));
        SetErrorInfo(0, info);
        info->Release();
        create->Release();
        return E_FAIL;
    }

    struct stPlaced
    {
        double x;
        LONG count;
        std::wstring label;
    };
    std::vector<stPlaced> placed;

private:
    std::shared_ptr<const cInterfaceDescription> m_Description;
};

VARIANT Number(double value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_R8;
    v.dblVal = value;
    return v;
}
VARIANT Integer(LONG value)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
}
// The BSTR belongs to the VARIANT, so each user has to call VariantClear.
VARIANT Text(const wchar_t* text)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_BSTR;
    v.bstrVal = SysAllocString(text);
    return v;
}

TEST(DispatchTest, CallByNameWithMixedCaseAndNamedArguments)
{
    cSample sample;
    IDispatch* dispatch = &sample;
    LPOLESTR names[] = {const_cast<LPOLESTR>(L"pLACE"), const_cast<LPOLESTR>(L"LABEL"), const_cast<LPOLESTR>(L"X")};
    DISPID ids[3] = {};
    ASSERT_EQ(dispatch->GetIDsOfNames(GUID_NULL, names, 3, LOCALE_USER_DEFAULT, ids), S_OK);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], 2);
    EXPECT_EQ(ids[2], 0);

    // x and label named, count positional; the count arrives as text and is converted.
    VARIANT args[3] = {Text(L"first"), Number(1.5), Text(L"4")};
    // Named values come first: args[0] goes to label (2) and args[1] to x (0). args[2] fills the
    // only free position, count, where the text becomes the number 4, and status is then 4 * 10 =
    // 40.
    DISPID named[2] = {ids[1], ids[2]};
    DISPPARAMS params{args, named, 3, 2};
    VARIANT result;
    VariantInit(&result);
    ASSERT_EQ(dispatch->Invoke(ids[0], GUID_NULL, 0, DISPATCH_METHOD, &params, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(sample.placed.size(), 1u);
    EXPECT_EQ(sample.placed[0].x, 1.5);
    EXPECT_EQ(sample.placed[0].count, 4);
    EXPECT_EQ(sample.placed[0].label, L"first");
    EXPECT_EQ(result.vt, VT_I4);
    EXPECT_EQ(result.lVal, 40);

    // All positional: the last argument comes first in rgvarg.
    VARIANT positional[3] = {Text(L"second"), Integer(2), Number(-3)};
    DISPPARAMS byPosition{positional, nullptr, 3, 0};
    ASSERT_EQ(dispatch->Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &byPosition, nullptr, nullptr, nullptr), S_OK);
    EXPECT_EQ(sample.placed[1].x, -3);
    EXPECT_EQ(sample.placed[1].label, L"second");
    // Invoke leaves the arguments with the caller, who has to free the strings.
    for (VARIANT& v : args)
        VariantClear(&v);
    for (VARIANT& v : positional)
        VariantClear(&v);
}

TEST(DispatchTest, RefusesWhatDoesNotFit)
{
    cSample sample;
    LPOLESTR unknown[] = {const_cast<LPOLESTR>(L"Nothing")};
    DISPID id = 0;
    EXPECT_EQ(sample.GetIDsOfNames(GUID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, DISPID_UNKNOWN);
    LPOLESTR badParameter[] = {const_cast<LPOLESTR>(L"place"), const_cast<LPOLESTR>(L"y")};
    DISPID ids[2] = {};
    // One unknown parameter fails the call, yet the known names are still filled in: 7 for place,
    // DISPID_UNKNOWN for y.
    EXPECT_EQ(sample.GetIDsOfNames(GUID_NULL, badParameter, 2, 0, ids), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], 7);
    EXPECT_EQ(ids[1], DISPID_UNKNOWN);

    VARIANT args[3] = {Text(L"label"), Text(L"not a number"), Number(0)};
    DISPPARAMS params{args, nullptr, 3, 0};
    // A start value that is no index into the three arguments, so a write is certain to show.
    UINT argErr = 99;
    EXPECT_EQ(sample.Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, &argErr), DISP_E_TYPEMISMATCH);
    EXPECT_EQ(argErr, 1u); // the count, second in rgvarg
    // Drops x, the last entry. The text that cannot convert is still there, so the number of
    // arguments is checked before their types.
    DISPPARAMS tooFew{args, nullptr, 2, 0};
    EXPECT_EQ(sample.Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &tooFew, nullptr, nullptr, nullptr),
              DISP_E_BADPARAMCOUNT);
    // Both names claim position 0, which leaves another parameter without a value.
    DISPID twice[2] = {0, 0};
    DISPPARAMS repeated{args, twice, 3, 2};
    EXPECT_EQ(sample.Invoke(7, GUID_NULL, 0, DISPATCH_METHOD, &repeated, nullptr, nullptr, nullptr),
              DISP_E_PARAMNOTFOUND);
    // The same unusable arguments again: the unknown DISPID is reported first.
    EXPECT_EQ(sample.Invoke(99, GUID_NULL, 0, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr),
              DISP_E_MEMBERNOTFOUND);
    EXPECT_TRUE(sample.placed.empty());
    for (VARIANT& v : args)
        VariantClear(&v);
}

TEST(DispatchTest, FailedMethodBecomesAnExceptionWithItsErrorObject)
{
    cSample sample;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    EXCEPINFO info{};
    EXPECT_EQ(sample.Invoke(8, GUID_NULL, 0, DISPATCH_METHOD, &none, nullptr, &info, nullptr), DISP_E_EXCEPTION);
    EXPECT_EQ(info.scode, E_FAIL);
    // The error object's texts arrive in info as BSTRs, which the caller has to free.
    EXPECT_EQ(std::wstring(info.bstrSource), L"ZDForSW.SwAddin");
    EXPECT_EQ(std::wstring(info.bstrDescription), L"Cannot close PropertyManager page");
    SysFreeString(info.bstrSource);
    SysFreeString(info.bstrDescription);

    // Raised and caught as _com_error, the error object goes with it.
    EXPECT_EQ(sample.Refuse(), E_FAIL);
    try
    {
        // Collects the current error object into the exception, so the GetErrorInfo at the end
        // finds nothing and returns S_FALSE.
        _com_issue_error(E_FAIL);
        FAIL() << "no exception";
    }
    catch (const _com_error& error)
    {
        EXPECT_EQ(error.Error(), E_FAIL);
        EXPECT_EQ(error.Description(), L"Cannot close PropertyManager page");
    }
    IErrorInfo* left = nullptr;
    EXPECT_EQ(GetErrorInfo(0, &left), S_FALSE);
}

TEST(DispatchTest, TypeInformationDescribesFunctions)
{
    ITypeInfo* info = CreateTypeInfo(SampleDescription());
    FUNCDESC* f = nullptr;
    ASSERT_EQ(info->GetFuncDesc(0, &f), S_OK);
    EXPECT_EQ(f->memid, 7);
    // Place has four parameters, but status is described as the return value: it is not counted
    // here and gives elemdescFunc its VT_I4.
    ASSERT_EQ(f->cParams, 3);
    EXPECT_EQ(f->lprgelemdescParam[0].tdesc.vt, VT_R8);
    EXPECT_EQ(f->lprgelemdescParam[1].tdesc.vt, VT_I4);
    EXPECT_EQ(f->lprgelemdescParam[2].tdesc.vt, VT_BSTR);
    EXPECT_EQ(f->elemdescFunc.tdesc.vt, VT_I4);
    info->ReleaseFuncDesc(f);
    // Two functions are described, so 0 and 1 are the valid indexes.
    EXPECT_EQ(info->GetFuncDesc(2, &f), TYPE_E_ELEMENTNOTFOUND);
    info->Release();
}

TEST(TypeLibTest, LoadsByVersionAndRegistersItsKeys)
{
    cScratchRegistry registry;
    auto library = std::make_shared<stTypeLibDescription>();
    library->libid = LIBID_Sample;
    library->major = 27;
    library->minor = 1;
    library->help = L"Sample 27.1 Type Library";
    library->interfaces.push_back(SampleDescription());
    AddTypeLibToProcess(library);

    ITypeLib* loaded = nullptr;
    // The major version must match exactly and the minor one must be at least what is asked for:
    // 27.1 does not serve 27.2 or 26.0 but does serve 27.0.
    EXPECT_EQ(LoadRegTypeLib(LIBID_Sample, 27, 2, 0, &loaded), TYPE_E_LIBNOTREGISTERED);
    EXPECT_EQ(LoadRegTypeLib(LIBID_Sample, 26, 0, 0, &loaded), TYPE_E_LIBNOTREGISTERED);
    ASSERT_EQ(LoadRegTypeLib(LIBID_Sample, 27, 0, 0, &loaded), S_OK);
    ITypeInfo* info = nullptr;
    ASSERT_EQ(loaded->GetTypeInfoOfGuid(IID_ISample, &info), S_OK);
    EXPECT_EQ(DescriptionOf(info)->Name(), L"ISample");
    info->Release();

    ASSERT_EQ(RegisterTypeLib(loaded, L"/opt/zdforsw/libzdforsw.so", nullptr), S_OK);
    HKEY key = nullptr;
    // Version numbers in the key are hexadecimal, so 27.1 appears as 1b.1. The 0 below it is the
    // language.
    ASSERT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"TypeLib\\{6A0C7E1D-34B2-4F59-9E41-2C7D0B7A9F11}\\1b.1\\0\\win64", 0,
                            KEY_QUERY_VALUE, &key),
              static_cast<LSTATUS>(ERROR_SUCCESS));
    wchar_t path[64] = {};
    DWORD size = sizeof(path);
    EXPECT_EQ(RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(path), &size),
              static_cast<LSTATUS>(ERROR_SUCCESS));
    EXPECT_EQ(std::wstring(path), L"/opt/zdforsw/libzdforsw.so");
    RegCloseKey(key);
    loaded->Release();

    ASSERT_EQ(UnRegisterTypeLib(LIBID_Sample, 27, 1, 0, SYS_WIN64), S_OK);
    // The TypeLib key itself stays, but nothing may be left under it.
    EXPECT_EQ(RegOpenKeyExW(HKEY_CLASSES_ROOT, L"TypeLib", 0, KEY_QUERY_VALUE, &key),
              static_cast<LSTATUS>(ERROR_SUCCESS));
    DWORD subKeys = 99;
    RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     nullptr);
    RegCloseKey(key);
    EXPECT_EQ(subKeys, 0u);
    // The list belongs to the process, so a later test would still find this library.
    RemoveTypeLibFromProcess(LIBID_Sample, 27, 1);
}

} // namespace
