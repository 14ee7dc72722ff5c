/*
 * Builds COM objects, their interface tables and their event sinks from templates and macros. A
 * class lists its interfaces in a COM map, and CComObject makes it concrete by tying counting,
 * queries and the module lock to that map. Calls through IDispatch are answered from a type
 * library description loaded on first need. Events travel the other way: a source calls the sink
 * inside IDispEventImpl, which finds the handler in the owner's sink map, orders the arguments and
 * calls it.
 */
#pragma once
// ATL's object model: CComObjectRootEx, COM maps, CComObject<T>, CComCoClass with its class
// factory, IDispatchImpl over a described type library, and IDispEventImpl sinks with sink maps.
//
// Counting is single-threaded (CComSingleThreadModel): every object of the system lives on the
// host's user-interface thread. Every live CComObject holds a lock on the module (atlmodule.h).
#include "platform/atl/atlbase.h"
#include "platform/atl/atlmodule.h"
#include "platform/com/connectionpoint.h"
#include "platform/com/errorinfo.h"

#include <cstddef>
#include <memory>
#include <new>
#include <tuple>

// Plain arithmetic with no interlocking, so an object counted this way must stay on one thread.
// Both functions return the new count.
class CComSingleThreadModel
{
public:
    static ULONG Increment(ULONG* p) noexcept { return ++*p; }
    static ULONG Decrement(ULONG* p) noexcept { return --*p; }
};

// One entry of a COM map: an interface identifier and how to reach it from the object.
struct _ATL_INTMAP_ENTRY
{
    const IID* piid;
    // The object must be passed as a pointer to the very class that holds the map, since the cast
    // goes through void* and back to that type.
    IUnknown* (*cast)(void* object);
};

// Holds the count and walks the map, but has no virtual functions: CComObject supplies AddRef,
// Release and QueryInterface on top of it. The count starts at 0, so a new object belongs to
// nobody yet.
template <typename ThreadModel>
class CComObjectRootEx
{
public:
    ULONG InternalAddRef() noexcept { return ThreadModel::Increment(&m_dwRef); }
    ULONG InternalRelease() noexcept { return ThreadModel::Decrement(&m_dwRef); }
    // Default hooks, not virtual: a class replaces them by declaring its own of the same name,
    // which CComObject then finds. FinalConstruct runs once the object is complete, so virtual
    // calls work there, unlike in a constructor.
    HRESULT FinalConstruct() { return S_OK; }
    void FinalRelease() {}

    // GUID_NULL and unlisted identifiers: E_NOINTERFACE. IUnknown: the first entry.
    static HRESULT InternalQueryInterface(void* object, const _ATL_INTMAP_ENTRY* entries, REFIID iid, void** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        if (iid == GUID_NULL)
            return E_NOINTERFACE;
        // Answering from the first entry gives each object one fixed identity, as COM requires.
        // The map therefore needs at least one entry.
        if (iid == IID_IUnknown)
        {
            IUnknown* unknown = entries[0].cast(object);
            unknown->AddRef();
            *out = unknown;
            return S_OK;
        }
        // The first match wins, and the null identifier added by END_COM_MAP ends the walk.
        for (const _ATL_INTMAP_ENTRY* e = entries; e->piid; ++e)
        {
            if (*e->piid == iid)
            {
                IUnknown* unknown = e->cast(object);
                unknown->AddRef();
                *out = unknown;
                return S_OK;
            }
        }
        return E_NOINTERFACE;
    }

protected:
    ULONG m_dwRef = 0;
};

// Opens a function that holds a static table, so it must be closed by END_COM_MAP with only
// interface entries between. Class has to be the class the map stands in, because the entries cast
// back to it.
#define BEGIN_COM_MAP(Class)                                                                                           \
public:                                                                                                                \
    using _ComMapClass = Class;                                                                                        \
    static const _ATL_INTMAP_ENTRY* _GetEntries()                                                                      \
    {                                                                                                                  \
        static const _ATL_INTMAP_ENTRY entries[] = {
// The cast goes first to the class and then to the interface, so the compiler can adjust the
// address when the class has several interface bases.
#define COM_INTERFACE_ENTRY(Interface)                                                                                 \
    {&__uuidof(Interface),                                                                                             \
     [](void* object) -> IUnknown* { return static_cast<Interface*>(static_cast<_ComMapClass*>(object)); }},
// The interface reached through Via (for IDispatch answered by a dual interface).
#define COM_INTERFACE_ENTRY2(Interface, Via)                                                                           \
    {&__uuidof(Interface), [](void* object) -> IUnknown* {                                                             \
         return static_cast<Interface*>(static_cast<Via*>(static_cast<_ComMapClass*>(object)));                        \
     }},
// For an interface that is listed under an identifier given by name instead of the one __uuidof
// yields.
#define COM_INTERFACE_ENTRY_IID(iid, Interface)                                                                        \
    {&iid, [](void* object) -> IUnknown* { return static_cast<Interface*>(static_cast<_ComMapClass*>(object)); }},
// Declaring the three IUnknown methods again as pure virtual gives a class with several interfaces
// one unambiguous set to call. It also keeps the class abstract, so it can be created only through
// a class such as CComObject that implements them.
#define END_COM_MAP()                                                                                                  \
    {                                                                                                                  \
        nullptr, nullptr                                                                                               \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return entries;                                                                                                    \
    }                                                                                                                  \
    HRESULT _InternalQueryInterface(REFIID iid, void** out)                                                            \
    {                                                                                                                  \
        return InternalQueryInterface(this, _GetEntries(), iid, out);                                                  \
    }                                                                                                                  \
    IUnknown* GetUnknown() { return _GetEntries()[0].cast(this); }                                                     \
    virtual ULONG AddRef() override = 0;                                                                               \
    virtual ULONG Release() override = 0;                                                                              \
    virtual HRESULT QueryInterface(REFIID iid, void** out) override = 0;

// The object itself: counting, QueryInterface through the map, the module lock.
template <typename Base>
class CComObject final : public Base
{
public:
    template <typename... Args>
    explicit CComObject(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        // Paired with the Unlock in the destructor; the module is thereby held for the whole life
        // of the object.
        if (_pAtlModule)
            _pAtlModule->Lock();
    }
    ~CComObject()
    {
        this->m_dwRef = 1; // FinalRelease may hand out and drop references to itself
        // Runs here, not in a base destructor, because the object is still whole and can answer
        // calls. It also runs when FinalConstruct failed, so a FinalRelease must cope with an
        // object that is only partly set up.
        this->FinalRelease();
        if (_pAtlModule)
            _pAtlModule->Unlock();
    }

    ULONG AddRef() override { return this->InternalAddRef(); }
    ULONG Release() override
    {
        // The count is kept in a local because the member is gone once the object has deleted
        // itself.
        const ULONG left = this->InternalRelease();
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT QueryInterface(REFIID iid, void** out) override { return this->_InternalQueryInterface(iid, out); }

    // Allocates, constructs and runs FinalConstruct; the object comes back with no reference
    // taken (the caller takes its own). On failure nothing is left behind.
    static HRESULT CreateInstance(CComObject** out)
    {
        if (!out)
            return E_POINTER;
        *out = nullptr;
        auto* object = new (std::nothrow) CComObject();
        if (!object)
            return E_OUTOFMEMORY;
        // Holds the count at 1 while FinalConstruct runs, so a reference taken and dropped there
        // goes 1, 2, 1 and does not delete the object. InternalRelease then returns it to 0
        // without deleting, which Release would not.
        object->InternalAddRef();
        const HRESULT hr = object->FinalConstruct();
        object->InternalRelease();
        if (FAILED(hr))
        {
            // Deleted directly, since the count is already 0 and no Release is due.
            delete object;
            return hr;
        }
        *out = object;
        return S_OK;
    }
};

// The creation a class object performs: no aggregation, FinalConstruct, then the interface query.
template <typename Object>
HRESULT CreateComObject(void* outer, REFIID iid, void** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    if (outer)
        return CLASS_E_NOAGGREGATION;
    Object* object = nullptr;
    HRESULT hr = Object::CreateInstance(&object);
    if (FAILED(hr))
        return hr;
    // This temporary reference keeps the object alive during the query and decides its fate after
    // it. On success the count goes 1, 2 and back to 1, the caller's; on failure it goes from 1 to
    // 0 and the object deletes itself.
    object->InternalAddRef();
    hr = object->QueryInterface(iid, out);
    object->Release();
    return hr;
}

// Ties a class to its identifier and its way of being created. The object made is CComObject<T>,
// as T itself is abstract when it has a COM map.
template <typename T, const CLSID* pclsid>
class CComCoClass
{
public:
    static const CLSID& GetObjectCLSID() { return *pclsid; }
    static HRESULT _CreateInstance(void* outer, REFIID iid, void** out)
    {
        return CreateComObject<CComObject<T>>(outer, iid, out);
    }
};

// The registry script (see atlmodule.h) that registers the class.
#define DECLARE_REGISTRY_RESOURCEID(id)                                                                                \
    static HRESULT UpdateRegistry(BOOL bRegister)                                                                      \
    {                                                                                                                  \
        return _pAtlModule ? _pAtlModule->UpdateRegistryFromResource(id, bRegister) : E_UNEXPECTED;                    \
    }

// ---- IDispatchImpl ----

// The described interface `iid` of the library libid major.minor, loaded once per interface.
std::shared_ptr<const cInterfaceDescription> LoadInterfaceDescription(const GUID& libid, WORD major, WORD minor,
                                                                      const IID& iid, HRESULT* hr);

// Implements the four IDispatch methods for a dual interface, so a class writes only the
// interface's own methods. Names and calls are resolved through the description of *piid in the
// given type library.
template <typename Interface, const IID* piid = &__uuidof(Interface), const GUID* plibid = &GUID_NULL, WORD wMajor = 1,
          WORD wMinor = 0>
class IDispatchImpl : public Interface
{
public:
    HRESULT GetTypeInfoCount(UINT* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** info) override
    {
        if (!info)
            return E_POINTER;
        *info = nullptr;
        if (index != 0)
            return DISP_E_BADINDEX;
        HRESULT hr = S_OK;
        auto description = Description(&hr);
        // Without a description the loader's error goes back to the caller, here and in the other
        // methods.
        if (!description)
            return hr;
        *info = CreateTypeInfo(description);
        return S_OK;
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        HRESULT hr = S_OK;
        auto description = Description(&hr);
        return description ? GetIDsOfNamesDescribed(*description, names, count, ids) : hr;
    }
    HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excepInfo,
                   UINT* argErr) override
    {
        HRESULT hr = S_OK;
        auto description = Description(&hr);
        if (!description)
            return hr;
        // The object is passed as Interface, the interface the description was loaded for, so the
        // described methods are called on that base and not on another one of the class.
        return InvokeDescribed(*description, static_cast<Interface*>(this), dispid, flags, params, result, excepInfo,
                               argErr);
    }

private:
    static std::shared_ptr<const cInterfaceDescription> Description(HRESULT* hr)
    {
        // One description serves all objects of this instantiation. A failed load is not
        // remembered: the pointer stays null and the next call tries again.
        static std::shared_ptr<const cInterfaceDescription> loaded;
        if (!loaded)
            loaded = LoadInterfaceDescription(*plibid, wMajor, wMinor, *piid, hr);
        return loaded;
    }
};

// ---- IDispEventImpl ----

constexpr DWORD ATL_SINK_UNCONNECTED = 0xFEFEFEFEu;
constexpr SHORT ATL_MAX_EVENT_PARAMETERS = 8;

// One row of a sink map. Control number, interface and dispatch identifier together form the key,
// and a row whose call is null ends the map.
template <typename Owner>
struct _ATL_EVENT_ENTRY
{
    UINT nControlID;
    const IID* piid;
    DISPID dispid;
    std::size_t arity;
    HRESULT (*call)(Owner* owner, const VARIANT* const* args, const VARTYPE* vts, VARIANT* result, UINT* argErr);
};

// Since the handler is a template argument, each one gets a plain function of the same signature.
// That lets a single table hold handlers with different parameter lists.
template <typename Owner, auto Handler>
HRESULT _AtlSinkCall(Owner* owner, const VARIANT* const* args, const VARTYPE* vts, VARIANT* result, UINT* argErr)
{
    return CallWithArguments(owner, Handler, args, vts, VT_I4, result, argErr);
}
// Deduces the number of parameters from the handler's type, so the map cannot disagree with the
// declaration.
template <typename Class, typename R, typename... Params>
constexpr std::size_t _AtlArity(R (Class::*)(Params...))
{
    return sizeof...(Params);
}

// Works like BEGIN_COM_MAP but does not switch to public access, so it must stand where
// IDispEventImpl can reach _GetSinkMap.
#define BEGIN_SINK_MAP(Class)                                                                                          \
    using _SinkMapClass = Class;                                                                                       \
    static const _ATL_EVENT_ENTRY<Class>* _GetSinkMap()                                                                \
    {                                                                                                                  \
        static const _ATL_EVENT_ENTRY<Class> map[] = {
// The id must equal the nID of the IDispEventImpl base that receives the event. The handler is
// written as a pointer to member, because it is used both as a value and as a template argument.
#define SINK_ENTRY_EX(id, iid, dispid, handler)                                                                        \
    {id, &iid, dispid, _AtlArity(handler), &_AtlSinkCall<_SinkMapClass, handler>},
// Adds the row with a null call at which the search in Dispatch stops.
#define END_SINK_MAP()                                                                                                 \
    {                                                                                                                  \
        0, nullptr, 0, 0, nullptr                                                                                      \
    }                                                                                                                  \
    }                                                                                                                  \
    ;                                                                                                                  \
    return map;                                                                                                        \
    }

// What all instances of one sink class share: the identifiers the type information was (or will
// be) loaded with, and the loaded description of the source interface.
struct stEventTypeInfoHolder
{
    // GUID_NULL means that the identifiers are not settled yet; Description then fills all four
    // from the first instance that needs them.
    GUID libid = GUID_NULL;
    IID iid = GUID_NULL;
    WORD major = 0;
    WORD minor = 0;
    std::shared_ptr<const cInterfaceDescription> description;
};

// A dispatch sink numbered nID of Owner for the source interface *piid of the type library *plibid.
// Its IUnknown counts on the owner; its QueryInterface answers only its own identities.
template <UINT nID, typename Owner, const IID* piid, const GUID* plibid, WORD wMajor, WORD wMinor>
class IDispEventImpl
{
public:
    // The sink only stores the pointer here, as the owner is not yet constructed at this moment.
    IDispEventImpl() : m_Sink(this) {}
    virtual ~IDispEventImpl() = default;

    static stEventTypeInfoHolder& TypeInfoHolder()
    {
        // One holder exists per instantiation, so sinks with different template arguments do not
        // share a description.
        static stEventTypeInfoHolder holder{*plibid, *piid, wMajor, wMinor, nullptr};
        return holder;
    }

    // E_FAIL when already connected.
    HRESULT DispEventAdvise(IUnknown* source, const IID* iid = nullptr)
    {
        if (m_dwEventCookie != ATL_SINK_UNCONNECTED)
            return E_FAIL;
        DWORD cookie = 0;
        const HRESULT hr = AtlAdvise(source, &m_Sink, iid ? *iid : m_iid, &cookie);
        // The cookie is stored only on success, so a failed attempt leaves the sink free to
        // connect again.
        if (SUCCEEDED(hr))
            m_dwEventCookie = cookie;
        return hr;
    }
    // The cookie is reset whatever the source answers.
    HRESULT DispEventUnadvise(IUnknown* source, const IID* iid = nullptr)
    {
        // The interface must be the one given when connecting, since the cookie belongs to that
        // connection point.
        const HRESULT hr = AtlUnadvise(source, iid ? *iid : m_iid, m_dwEventCookie);
        m_dwEventCookie = ATL_SINK_UNCONNECTED;
        return hr;
    }
    IDispatch* GetEventSink() { return &m_Sink; }

    // These start from the template arguments but can be set per object before connecting. The
    // interface identifier is also what Dispatch compares with the sink map, so it has to match
    // the entries there.
    GUID m_libid = *plibid;
    IID m_iid = *piid;
    WORD m_wMajorVerNum = wMajor;
    WORD m_wMinorVerNum = wMinor;
    // Serves as the connected flag too: any value but ATL_SINK_UNCONNECTED means that a connection
    // is open.
    DWORD m_dwEventCookie = ATL_SINK_UNCONNECTED;

private:
    // The object the source actually calls. It is separate from the owner so that a query through
    // it answers for the event interface alone. It has no count of its own: a source that holds
    // the sink holds the owner, which therefore cannot go away until the connection is released.
    class cSink final : public IDispatch
    {
    public:
        explicit cSink(IDispEventImpl* outer) : m_Outer(outer) {}
        HRESULT QueryInterface(REFIID riid, void** out) override
        {
            if (!out)
                return E_POINTER;
            *out = nullptr;
            if (riid == GUID_NULL)
                return E_NOINTERFACE;
            // Both the template's identifier and the object's own are accepted, as they differ
            // once m_iid has been changed.
            if (riid == *piid || riid == IID_IUnknown || riid == IID_IDispatch || riid == m_Outer->m_iid)
            {
                *out = static_cast<IDispatch*>(this);
                AddRef();
                return S_OK;
            }
            return E_NOINTERFACE;
        }
        ULONG AddRef() override { return OwnerOf()->AddRef(); }
        ULONG Release() override { return OwnerOf()->Release(); }
        HRESULT GetTypeInfoCount(UINT* count) override
        {
            if (!count)
                return E_POINTER;
            *count = 1;
            return S_OK;
        }
        HRESULT GetTypeInfo(UINT, LCID, ITypeInfo** info) override
        {
            if (!info)
                return E_POINTER;
            auto description = m_Outer->Description();
            *info = description ? CreateTypeInfo(description) : nullptr;
            return description ? S_OK : TYPE_E_ELEMENTNOTFOUND;
        }
        HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
        {
            auto description = m_Outer->Description();
            return description ? GetIDsOfNamesDescribed(*description, names, count, ids) : DISP_E_UNKNOWNNAME;
        }
        HRESULT Invoke(DISPID dispid, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                       UINT* argErr) override
        {
            // Locale, call flags and exception record are ignored; the dispatch identifier alone
            // selects the event.
            return m_Outer->Dispatch(dispid, params, result, argErr);
        }

    private:
        // The downcast requires that Owner derives from this very IDispEventImpl.
        Owner* OwnerOf() { return static_cast<Owner*>(m_Outer); }
        IDispEventImpl* m_Outer;
    };

    std::shared_ptr<const cInterfaceDescription> Description()
    {
        stEventTypeInfoHolder& holder = TypeInfoHolder();
        // The first instance to get here settles the identifiers for all instances of the sink
        // class, so they have to agree on them.
        if (holder.libid == GUID_NULL)
        {
            holder.libid = m_libid;
            holder.iid = m_iid;
            holder.major = m_wMajorVerNum;
            holder.minor = m_wMinorVerNum;
        }
        if (!holder.description)
        {
            HRESULT hr = S_OK;
            // The error code is dropped, since callers only test for null. As nothing is stored on
            // failure, the next event tries the load again.
            holder.description = LoadInterfaceDescription(holder.libid, holder.major, holder.minor, holder.iid, &hr);
        }
        return holder.description;
    }

    // Events without an entry, without a description or with more than 8 parameters are
    // accepted and do nothing.
    HRESULT Dispatch(DISPID dispid, DISPPARAMS* params, VARIANT* result, UINT* argErr)
    {
        const _ATL_EVENT_ENTRY<Owner>* entry = Owner::_GetSinkMap();
        // All three parts must match, so one map can serve several sinks of the same owner.
        while (entry->call && !(entry->nControlID == nID && entry->dispid == dispid && *entry->piid == m_iid))
            ++entry;
        if (!entry->call)
            return S_OK;
        auto description = Description();
        const stFunction* f = description ? description->Find(dispid) : nullptr;
        // The handler's parameter count has to equal the described one, because the call below
        // takes one value and one type per parameter from the arrays built here.
        if (!f || f->parameters.size() > static_cast<std::size_t>(ATL_MAX_EVENT_PARAMETERS) ||
            f->parameters.size() != entry->arity)
            return S_OK;
        std::vector<const VARIANT*> ordered;
        std::vector<UINT> origin;
        // COM passes positional arguments in reverse, so these are put into declaration order. The
        // second list remembers where each came from: with three arguments the first parameter
        // sits at index 2 of the caller's array.
        HRESULT hr = OrderArguments(params, f->parameters.size(), ordered, origin);
        if (FAILED(hr))
            return hr;
        std::vector<VARTYPE> vts;
        for (const stParameter& p : f->parameters)
            vts.push_back(p.vt);
        UINT failed = 0;
        hr = entry->call(static_cast<Owner*>(this), ordered.data(), vts.data(), nullptr, &failed);
        // These two codes mean that an argument could not be converted, so they are returned as
        // errors of the call, with the position translated back to the caller's numbering.
        if (hr == DISP_E_TYPEMISMATCH || hr == DISP_E_OVERFLOW)
        {
            if (argErr && failed < origin.size())
                *argErr = origin[failed];
            return hr;
        }
        if (result)
        {
            // Any other code from the call becomes the event's result while Invoke itself
            // succeeds: E_FAIL ends up in lVal and the source sees S_OK. The result is
            // initialised, not cleared, as it is treated as a plain out parameter.
            VariantInit(result);
            result->vt = VT_I4;
            result->lVal = hr;
        }
        return S_OK;
    }

    // Held by value, so it lives exactly as long as the owner on which it counts.
    cSink m_Sink;
};
