#pragma once
// IDispatch and the type information behind it.
//
// Type information is described in code rather than read from a compiled type library: a
// cInterfaceDescription lists an interface's functions (DISPID, name, parameter names and types,
// return value) and, for the interfaces this process implements, the member function each one
// calls. A cTypeLibDescription groups them under a library identifier and version. Libraries are
// made known to the process with AddTypeLibToProcess (the counterpart of a module's TYPELIB
// resource being loadable); LoadRegTypeLib finds them there, and RegisterTypeLib /
// UnRegisterTypeLib write and remove the library's registry keys.
//
// Names are matched without regard to case (ASCII and Latin letters, as the registry folds them).
//
// Invoke (InvokeDescribed): positional arguments arrive last-first in rgvarg; named arguments come
// first, each at the parameter position that rgdispidNamedArgs gives (the position GetIDsOfNames
// answers for a parameter name). Each argument is converted to its declared type; a failure names
// the argument in *puArgErr (its index in rgvarg). A method that fails makes Invoke return
// DISP_E_EXCEPTION with the error in EXCEPINFO (source and description from the thread's error
// object, errorinfo.h).
#include "platform/com/variant.h"

#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

using DISPID = LONG;
using MEMBERID = DISPID;
constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;

struct DISPPARAMS
{
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO
{
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    PVOID pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    SCODE scode;
};

enum INVOKEKIND
{
    INVOKE_FUNC = 1,
    INVOKE_PROPERTYGET = 2,
    INVOKE_PROPERTYPUT = 4
};
enum TYPEKIND
{
    TKIND_INTERFACE = 3,
    TKIND_DISPATCH = 4
};

struct TYPEDESC
{
    VARTYPE vt;
};
struct ELEMDESC
{
    TYPEDESC tdesc;
};
// What GetFuncDesc answers; lprgelemdescParam lists cParams parameters (the return value not
// among them) in declaration order.
struct FUNCDESC
{
    MEMBERID memid;
    INVOKEKIND invkind;
    SHORT cParams;
    ELEMDESC* lprgelemdescParam;
    ELEMDESC elemdescFunc; // VT_EMPTY when there is no [out, retval] parameter
};
struct TYPEATTR
{
    GUID guid;
    TYPEKIND typekind;
    WORD cFuncs;
};

struct ITypeInfo : IUnknown
{
    virtual HRESULT GetTypeAttr(TYPEATTR** attributes) = 0;
    virtual void ReleaseTypeAttr(TYPEATTR* attributes) = 0;
    // index from 0 to cFuncs - 1.
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC** description) = 0;
    virtual void ReleaseFuncDesc(FUNCDESC* description) = 0;
    // rgszNames[0] a function, the others its parameters (answered as their positions).
    virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
    virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                                     BSTR* helpFile) = 0;
};
ZYLDOR_DECLARE_IID(ITypeInfo, "00020401-0000-0000-C000-000000000046");

struct ITypeLib : IUnknown
{
    virtual UINT GetTypeInfoCount() = 0;
    virtual HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) = 0;
    virtual HRESULT GetTypeInfoOfGuid(REFGUID guid, ITypeInfo** typeInfo) = 0;
};
ZYLDOR_DECLARE_IID(ITypeLib, "00020402-0000-0000-C000-000000000046");

struct IDispatch : IUnknown
{
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
ZYLDOR_DECLARE_IID(IDispatch, "00020400-0000-0000-C000-000000000046");
using LPDISPATCH = IDispatch*;

// ---- Converting between VARIANT arguments and C++ parameters ----

// The automation type of a C++ parameter type; VT_EMPTY for one that has none.
template <typename T>
constexpr VARTYPE AutomationType()
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, SHORT>)
        return VT_I2;
    else if constexpr (std::is_same_v<U, int> || std::is_same_v<U, long>)
        return VT_I4;
    else if constexpr (std::is_same_v<U, unsigned> || std::is_same_v<U, unsigned long>)
        return VT_UI4;
    else if constexpr (std::is_same_v<U, float>)
        return VT_R4;
    else if constexpr (std::is_same_v<U, double>)
        return VT_R8;
    else if constexpr (std::is_same_v<U, bool>)
        return VT_BOOL;
    else if constexpr (std::is_same_v<U, BSTR> || std::is_same_v<U, const OLECHAR*>)
        return VT_BSTR;
    else if constexpr (std::is_same_v<U, IDispatch*>)
        return VT_DISPATCH;
    else if constexpr (std::is_same_v<U, IUnknown*>)
        return VT_UNKNOWN;
    else if constexpr (std::is_same_v<U, VARIANT> || std::is_same_v<U, VARIANT*> || std::is_same_v<U, const VARIANT*>)
        return VT_VARIANT;
    else
        return VT_EMPTY;
}

// True for a last parameter that receives the function's result ([out, retval]).
template <typename T>
constexpr bool IsResultParameter()
{
    if constexpr (std::is_pointer_v<T>)
    {
        using P = std::remove_pointer_t<T>;
        return !std::is_const_v<P> && AutomationType<P>() != VT_EMPTY && !std::is_same_v<T, BSTR>;
    }
    return false;
}

// Holds one argument converted for a C++ parameter of type T, with the value it owns.
template <typename T>
class cArgument
{
public:
    cArgument() { VariantInit(&m_Value); }
    ~cArgument() { VariantClear(&m_Value); }
    cArgument(const cArgument&) = delete;
    cArgument& operator=(const cArgument&) = delete;

    // vt: the declared type (VT_VARIANT takes the argument as it is).
    HRESULT Load(const VARIANT& argument, VARTYPE vt)
    {
        if (vt == VT_VARIANT)
            return VariantCopy(&m_Value, &argument);
        if (argument.vt == VT_ERROR && vt != VT_ERROR) // a missing optional argument
            return DISP_E_TYPEMISMATCH;
        return VariantChangeType(&m_Value, &argument, 0, vt);
    }

    T Get()
    {
        using U = std::remove_cv_t<T>;
        if constexpr (std::is_same_v<U, VARIANT>)
            return m_Value;
        else if constexpr (std::is_same_v<U, VARIANT*> || std::is_same_v<U, const VARIANT*>)
            return &m_Value;
        else if constexpr (std::is_same_v<U, BSTR> || std::is_same_v<U, const OLECHAR*>)
            return m_Value.bstrVal;
        else if constexpr (std::is_same_v<U, IDispatch*>)
            return m_Value.pdispVal;
        else if constexpr (std::is_same_v<U, IUnknown*>)
            return m_Value.punkVal;
        else if constexpr (std::is_same_v<U, bool>)
            return m_Value.boolVal != VARIANT_FALSE;
        else
        {
            static_assert(std::is_arithmetic_v<U>, "parameter type without an automation form");
            switch (m_Value.vt)
            {
            case VT_I2:
            case VT_BOOL:
                return static_cast<T>(m_Value.iVal);
            case VT_I4:
            case VT_INT:
            case VT_ERROR:
                return static_cast<T>(m_Value.lVal);
            case VT_UI4:
            case VT_UINT:
                return static_cast<T>(m_Value.ulVal);
            case VT_R4:
                return static_cast<T>(m_Value.fltVal);
            case VT_R8:
                return static_cast<T>(m_Value.dblVal);
            default:
                return T{};
            }
        }
    }

private:
    VARIANT m_Value;
};

// Stores a function's result of C++ type T as a VARIANT of type vt (ownership passes to it).
template <typename T>
HRESULT StoreResult(T& value, VARTYPE vt, VARIANT* result)
{
    VARIANT v;
    VariantInit(&v);
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_same_v<U, VARIANT>)
        v = value;
    else if constexpr (std::is_same_v<U, BSTR>)
        v.vt = VT_BSTR, v.bstrVal = value;
    else if constexpr (std::is_same_v<U, IDispatch*>)
        v.vt = VT_DISPATCH, v.pdispVal = value;
    else if constexpr (std::is_same_v<U, IUnknown*>)
        v.vt = VT_UNKNOWN, v.punkVal = value;
    else
        v.vt = VT_R8, v.dblVal = static_cast<double>(value);
    if (!result)
        return VariantClear(&v);
    VariantInit(result);
    if (v.vt == vt || vt == VT_VARIANT)
    {
        *result = v;
        return S_OK;
    }
    const HRESULT hr = VariantChangeType(result, &v, 0, vt);
    VariantClear(&v);
    return hr;
}

template <typename... Params>
constexpr bool HasResultParameter()
{
    if constexpr (sizeof...(Params) == 0)
        return false;
    else
        return IsResultParameter<std::tuple_element_t<sizeof...(Params) - 1, std::tuple<Params...>>>();
}

template <typename Object, typename Class, typename R, typename... Params, std::size_t... I>
HRESULT CallWithConverted(Object* object, R (Class::*fn)(Params...), const VARIANT* const* args, const VARTYPE* vts,
                          VARTYPE resultType, VARIANT* result, UINT* argErr, std::index_sequence<I...>)
{
    using Tuple = std::tuple<Params...>;
    std::tuple<cArgument<std::tuple_element_t<I, Tuple>>...> converted;
    HRESULT hr = S_OK;
    [[maybe_unused]] const auto load = [&](auto& argument, std::size_t index) {
        if (SUCCEEDED(hr) && FAILED(hr = argument.Load(*args[index], vts[index])) && argErr)
            *argErr = static_cast<UINT>(index);
    };
    (load(std::get<I>(converted), I), ...);
    if (FAILED(hr))
        return hr;
    if constexpr (HasResultParameter<Params...>())
    {
        using Out = std::remove_pointer_t<std::tuple_element_t<sizeof...(Params) - 1, Tuple>>;
        Out out{};
        if constexpr (std::is_same_v<Out, VARIANT>)
            VariantInit(&out);
        hr = (object->*fn)(std::get<I>(converted).Get()..., &out);
        if (FAILED(hr))
            return hr;
        return StoreResult(out, resultType, result);
    }
    else if constexpr (std::is_void_v<R>)
    {
        (object->*fn)(std::get<I>(converted).Get()...);
        return S_OK;
    }
    else if constexpr (std::is_same_v<R, HRESULT>)
    {
        if (result)
            VariantInit(result);
        return (object->*fn)(std::get<I>(converted).Get()...);
    }
    else
    {
        R value = (object->*fn)(std::get<I>(converted).Get()...);
        return StoreResult(value, resultType == VT_EMPTY ? VARTYPE(VT_I4) : resultType, result);
    }
}

// args[i] is the argument of parameter i, already in declaration order; vts their declared
// types; argErr receives i for an argument that does not convert. Calls fn on object; a pointer
// as the last parameter receives the result, stored in *result as resultType.
template <typename Object, typename Class, typename R, typename... Params>
HRESULT CallWithArguments(Object* object, R (Class::*fn)(Params...), const VARIANT* const* args, const VARTYPE* vts,
                          VARTYPE resultType, VARIANT* result, UINT* argErr)
{
    constexpr std::size_t inputs = HasResultParameter<Params...>() ? sizeof...(Params) - 1 : sizeof...(Params);
    return CallWithConverted(object, fn, args, vts, resultType, result, argErr, std::make_index_sequence<inputs>{});
}

// ---- Descriptions ----

struct stParameter
{
    std::wstring name;
    VARTYPE vt = VT_EMPTY; // VT_EMPTY: taken from the C++ parameter type
};

// Calls one described function on an object (void*: the interface pointer of the description).
using DescribedCall = std::function<HRESULT(void* object, const VARIANT* const* args, const VARTYPE* vts,
                                            VARTYPE resultType, VARIANT* result, UINT* argErr)>;

struct stFunction
{
    DISPID dispid = DISPID_UNKNOWN;
    std::wstring name;
    INVOKEKIND kind = INVOKE_FUNC;
    std::vector<stParameter> parameters; // without the result
    VARTYPE result = VT_EMPTY;           // VT_EMPTY: none
    std::wstring help;
    DescribedCall call; // empty for functions only described (events)
};

class cInterfaceDescription
{
public:
    cInterfaceDescription(const IID& iid, std::wstring name, TYPEKIND kind = TKIND_DISPATCH)
        : m_Iid(iid), m_Name(std::move(name)), m_Kind(kind)
    {
    }

    // A function that calls `method` of Interface; parameter names in order (types may be given
    // where the C++ type is ambiguous, as VARIANT_BOOL against SHORT); a pointer as the last
    // parameter is the result.
    template <typename Interface, typename R, typename... Params>
    cInterfaceDescription& Method(DISPID dispid, std::wstring name, R (Interface::*method)(Params...),
                                  std::vector<stParameter> parameters = {}, INVOKEKIND kind = INVOKE_FUNC)
    {
        stFunction f;
        f.dispid = dispid;
        f.name = std::move(name);
        f.kind = kind;
        const VARTYPE types[] = {AutomationType<std::remove_pointer_t<Params>>()..., VARTYPE(VT_EMPTY)};
        const VARTYPE direct[] = {AutomationType<Params>()..., VARTYPE(VT_EMPTY)};
        constexpr std::size_t count = sizeof...(Params);
        bool hasResult = false;
        if constexpr (count > 0)
            hasResult = IsResultParameter<std::tuple_element_t<count - 1, std::tuple<Params...>>>();
        const std::size_t inputs = hasResult ? count - 1 : count;
        for (std::size_t i = 0; i < count; ++i)
        {
            stParameter p = i < parameters.size() ? parameters[i] : stParameter{};
            if (i < inputs)
            {
                if (p.vt == VT_EMPTY)
                    p.vt = direct[i];
                f.parameters.push_back(p);
            }
            else
                f.result = p.vt != VT_EMPTY ? p.vt : VARTYPE(types[i]);
        }
        f.call = [method](void* object, const VARIANT* const* args, const VARTYPE* vts, VARTYPE resultType,
                          VARIANT* result, UINT* argErr) {
            return CallWithArguments(static_cast<Interface*>(object), method, args, vts, resultType, result, argErr);
        };
        m_Functions.push_back(std::move(f));
        return *this;
    }

    // A function known only by its description (an event of a source interface).
    cInterfaceDescription& Function(DISPID dispid, std::wstring name, std::vector<stParameter> parameters,
                                    VARTYPE result = VT_EMPTY)
    {
        stFunction f;
        f.dispid = dispid;
        f.name = std::move(name);
        f.parameters = std::move(parameters);
        f.result = result;
        m_Functions.push_back(std::move(f));
        return *this;
    }

    cInterfaceDescription& Help(std::wstring text)
    {
        m_Help = std::move(text);
        return *this;
    }

    const IID& Iid() const { return m_Iid; }
    const std::wstring& Name() const { return m_Name; }
    const std::wstring& HelpText() const { return m_Help; }
    TYPEKIND Kind() const { return m_Kind; }
    const std::vector<stFunction>& Functions() const { return m_Functions; }
    const stFunction* Find(DISPID dispid) const;
    const stFunction* Find(const wchar_t* name) const;

private:
    IID m_Iid;
    std::wstring m_Name;
    TYPEKIND m_Kind;
    std::wstring m_Help;
    std::vector<stFunction> m_Functions;
};

struct stTypeLibDescription
{
    GUID libid{};
    WORD major = 1;
    WORD minor = 0;
    std::wstring name;
    std::wstring help;
    std::vector<std::shared_ptr<const cInterfaceDescription>> interfaces;
};

// A type-information object over a description (one reference, owned by the caller).
ITypeInfo* CreateTypeInfo(std::shared_ptr<const cInterfaceDescription> description);
// The description behind a type-information object made here, or null.
std::shared_ptr<const cInterfaceDescription> DescriptionOf(ITypeInfo* typeInfo);

// Makes a library loadable in this process (a later one of the same identifier and version
// replaces it).
void AddTypeLibToProcess(std::shared_ptr<const stTypeLibDescription> library);
void RemoveTypeLibFromProcess(REFGUID libid, WORD major, WORD minor);
// The library of that identifier with that major version and at least that minor version;
// TYPE_E_LIBNOTREGISTERED when the process has none.
HRESULT LoadRegTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, ITypeLib** library);
// HKEY_CLASSES_ROOT\TypeLib\{libid}\major.minor (default: the help text) with 0\win64 = path and
// FLAGS 0, and HELPDIR = helpDir; the library becomes loadable in this process as well.
constexpr int SYS_WIN64 = 3;
HRESULT RegisterTypeLib(ITypeLib* library, LPCOLESTR fullPath, LPCOLESTR helpDir);
// Removes that version's key, and the library's key when no version is left.
HRESULT UnRegisterTypeLib(REFGUID libid, WORD major, WORD minor, LCID lcid, int syskind);

// Names compared as the type information compares them.
bool SameName(const wchar_t* a, const wchar_t* b);

// IDispatch for an object whose interface `object` is described by `description`.
HRESULT GetIDsOfNamesDescribed(const cInterfaceDescription& description, LPOLESTR* names, UINT count, DISPID* dispids);
HRESULT InvokeDescribed(const cInterfaceDescription& description, void* object, DISPID dispid, WORD flags,
                        DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo, UINT* argErr);
// Puts the arguments of `params` in declaration order for `count` parameters (named ones at
// their positions, the others last-first); DISP_E_BADPARAMCOUNT or DISP_E_PARAMNOTFOUND.
HRESULT OrderArguments(const DISPPARAMS* params, std::size_t count, std::vector<const VARIANT*>& ordered,
                       std::vector<UINT>& origin);
