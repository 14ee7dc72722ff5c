/*
 * Wraps COM pointers, strings and variants so that each wrapper owns what it holds and gives it up
 * when it is destroyed or reassigned. Copying takes a further reference or a duplicate, while
 * moving, Attach and Detach pass ownership on without either. The address operators and implicit
 * conversions expose the raw value for COM calls, and what they lend still belongs to the wrapper.
 * CComQIPtr builds on CComPtr and differs in querying for its interface when given another one.
 */
#pragma once
// ATL's counted smart pointers and value wrappers: CComPtr, CComQIPtr, CComBSTR, CComVariant.
// Each releases what it holds on every path (destruction, assignment, Release).
#include "platform/com/dispatch.h"

#include <memory>
#include <utility>

// Holds one reference for as long as p is not null.
template <typename T>
class CComPtr
{
public:
    CComPtr() noexcept = default;
    CComPtr(T* p) noexcept : p(p)
    {
        if (p)
            p->AddRef();
    }
    CComPtr(const CComPtr& other) noexcept : CComPtr(other.p) {}
    CComPtr(CComPtr&& other) noexcept : p(std::exchange(other.p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(T* other) noexcept
    {
        // The new reference is taken before the old one is dropped. Otherwise assigning the
        // pointer to itself could destroy the object while it is still wanted.
        if (other)
            other->AddRef();
        Release();
        p = other;
        return *this;
    }
    CComPtr& operator=(const CComPtr& other) noexcept { return *this = other.p; }
    CComPtr& operator=(CComPtr&& other) noexcept
    {
        // std::addressof is needed because this class overloads the address operator to return the
        // inner pointer's address.
        if (this != std::addressof(other))
        {
            Release();
            p = std::exchange(other.p, nullptr);
        }
        return *this;
    }

    // Lends the pointer without counting; a caller that keeps it must add its own reference.
    operator T*() const noexcept { return p; }
    T* operator->() const noexcept { return p; }
    T& operator*() const noexcept { return *p; }
    // For out parameters: the pointer must be empty.
    T** operator&() noexcept { return &p; }
    bool operator!() const noexcept { return p == nullptr; }

    void Release() noexcept
    {
        // The member is cleared before the call, so code that runs during the object's destruction
        // and comes back to this pointer finds it null.
        if (T* old = std::exchange(p, nullptr))
            old->Release();
    }
    // Takes over a reference the caller already holds, so nothing is added. Detach is the reverse:
    // the caller must release what it gets.
    void Attach(T* other) noexcept
    {
        Release();
        p = other;
    }
    T* Detach() noexcept { return std::exchange(p, nullptr); }
    HRESULT CopyTo(T** out) const noexcept
    {
        if (!out)
            return E_POINTER;
        *out = p;
        if (p)
            p->AddRef();
        return S_OK;
    }
    template <typename Q>
    HRESULT QueryInterface(Q** out) const noexcept
    {
        if (!p)
            return E_POINTER;
        return p->QueryInterface(__uuidof(Q), reinterpret_cast<void**>(out));
    }
    // Interface pointers to one object may differ in address, but COM requires a query for
    // IUnknown to give the same pointer each time, so those are compared. Two null pointers count
    // as equal.
    bool IsEqualObject(IUnknown* other) const noexcept
    {
        CComPtr<IUnknown> a, b;
        if (p)
            p->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&a));
        if (other)
            other->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&b));
        return a.p == b.p;
    }

    T* p = nullptr;
};

// Takes any interface and keeps the result of querying it for T.
template <typename T, const IID* piid = &__uuidof(T)>
class CComQIPtr : public CComPtr<T>
{
public:
    CComQIPtr() noexcept = default;
    // Already the right interface, so it is only counted and not queried.
    CComQIPtr(T* p) noexcept : CComPtr<T>(p) {}
    CComQIPtr(IUnknown* unknown) noexcept
    {
        if (unknown)
            unknown->QueryInterface(*piid, reinterpret_cast<void**>(&this->p));
    }
    template <typename Other>
    requires(!std::is_same_v<Other, T> && !std::is_same_v<Other, IUnknown>) CComQIPtr(Other* other)
    noexcept : CComQIPtr(static_cast<IUnknown*>(other)) {}
    CComQIPtr& operator=(IUnknown* unknown) noexcept
    {
        // The query runs before the old pointer is released, as the source may be alive only
        // through it. The result brings its own reference, hence Attach. A null source leaves the
        // pointer empty.
        T* queried = nullptr;
        if (unknown)
            unknown->QueryInterface(*piid, reinterpret_cast<void**>(&queried));
        this->Attach(queried);
        return *this;
    }
};

class CComBSTR
{
public:
    CComBSTR() noexcept = default;
    CComBSTR(LPCOLESTR text) : m_str(SysAllocString(text)) {}
    // Takes a count of characters, so the text may contain zeros and need not end in one.
    CComBSTR(int length, LPCOLESTR text) : m_str(SysAllocStringLen(text, static_cast<UINT>(length))) {}
    CComBSTR(const CComBSTR& other) : m_str(other.Copy()) {}
    CComBSTR(CComBSTR&& other) noexcept : m_str(std::exchange(other.m_str, nullptr)) {}
    ~CComBSTR() { SysFreeString(m_str); }
    CComBSTR& operator=(const CComBSTR& other)
    {
        if (this != &other)
            Attach(other.Copy());
        return *this;
    }
    CComBSTR& operator=(LPCOLESTR text)
    {
        Attach(SysAllocString(text));
        return *this;
    }

    operator BSTR() const noexcept { return m_str; }
    BSTR* operator&() noexcept { return &m_str; }
    bool operator!() const noexcept { return m_str == nullptr; }
    unsigned int Length() const noexcept { return SysStringLen(m_str); }
    // Copies by the stored length, so zeros inside the string survive.
    BSTR Copy() const { return m_str ? SysAllocStringLen(m_str, SysStringLen(m_str)) : nullptr; }
    HRESULT CopyTo(BSTR* out) const
    {
        if (!out)
            return E_POINTER;
        *out = Copy();
        // A null result is a failure only when there was something to copy.
        return (!m_str || *out) ? S_OK : E_OUTOFMEMORY;
    }
    void Attach(BSTR text) noexcept
    {
        // Attaching the string already held does nothing; freeing it would leave the member
        // pointing at released memory.
        if (text != m_str)
            SysFreeString(std::exchange(m_str, text));
    }
    BSTR Detach() noexcept { return std::exchange(m_str, nullptr); }
    void Empty() noexcept { Attach(nullptr); }
    HRESULT Append(LPCOLESTR text)
    {
        if (!text)
            return S_OK;
        // The joined text is built before the old string is freed, so the argument may point into
        // this very string. When allocation fails the old value stays.
        const std::wstring joined = std::wstring(m_str ? m_str : L"", Length()) + text;
        BSTR next = SysAllocStringLen(joined.data(), static_cast<UINT>(joined.size()));
        if (!next)
            return E_OUTOFMEMORY;
        Attach(next);
        return S_OK;
    }
    // Null and empty text compare equal, and the comparison stops at the first zero character.
    bool operator==(LPCOLESTR text) const { return std::wstring(m_str ? m_str : L"") == (text ? text : L""); }

    BSTR m_str = nullptr;
};

class CComVariant : public VARIANT
{
public:
    CComVariant() noexcept { VariantInit(this); }
    // The default constructor runs first because VariantCopy clears its destination, which must
    // already be a valid variant.
    CComVariant(const VARIANT& other) : CComVariant() { VariantCopy(this, &other); }
    CComVariant(const CComVariant& other) : CComVariant() { VariantCopy(this, &other); }
    CComVariant(int value) noexcept : CComVariant() { vt = VT_I4, lVal = value; }
    CComVariant(long value) noexcept : CComVariant() { vt = VT_I4, lVal = static_cast<LONG>(value); }
    CComVariant(short value) noexcept : CComVariant() { vt = VT_I2, iVal = value; }
    CComVariant(float value) noexcept : CComVariant() { vt = VT_R4, fltVal = value; }
    CComVariant(double value) noexcept : CComVariant() { vt = VT_R8, dblVal = value; }
    // VARIANT_TRUE is -1, not 1, so the bool cannot simply be stored as a number.
    CComVariant(bool value) noexcept : CComVariant() { vt = VT_BOOL, boolVal = value ? VARIANT_TRUE : VARIANT_FALSE; }
    CComVariant(LPCOLESTR text) : CComVariant() { vt = VT_BSTR, bstrVal = SysAllocString(text); }
    CComVariant(IDispatch* object) noexcept : CComVariant()
    {
        vt = VT_DISPATCH, pdispVal = object;
        // Balances the Release that VariantClear makes in the destructor.
        if (object)
            object->AddRef();
    }
    CComVariant(IUnknown* object) noexcept : CComVariant()
    {
        vt = VT_UNKNOWN, punkVal = object;
        if (object)
            object->AddRef();
    }
    // Takes a copy of the array.
    CComVariant(SAFEARRAY* array, VARTYPE elementType) : CComVariant()
    {
        // The type is set only after the copy succeeded; otherwise the variant stays empty.
        if (array && SUCCEEDED(SafeArrayCopy(array, &parray)))
            vt = static_cast<VARTYPE>(VT_ARRAY | elementType);
    }
    ~CComVariant() { VariantClear(this); }
    CComVariant& operator=(const CComVariant& other)
    {
        if (this != &other)
            VariantCopy(this, &other);
        return *this;
    }
    CComVariant& operator=(const VARIANT& other)
    {
        if (this != &other)
            VariantCopy(this, &other);
        return *this;
    }

    HRESULT Clear() { return VariantClear(this); }
    HRESULT Copy(const VARIANT* source) { return VariantCopy(this, source); }
    // Moves the value out into a destination, which is cleared first.
    HRESULT Detach(VARIANT* destination)
    {
        if (!destination)
            return E_POINTER;
        const HRESULT hr = VariantClear(destination);
        if (FAILED(hr))
            return hr;
        *destination = *static_cast<VARIANT*>(this);
        // Resets without freeing, as the bitwise copy has just handed the contents to the
        // destination.
        VariantInit(this);
        return S_OK;
    }
    HRESULT ChangeType(VARTYPE to, const VARIANT* source = nullptr)
    {
        return VariantChangeType(this, source ? source : this, 0, to);
    }
};
