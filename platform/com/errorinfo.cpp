/*
 * Keeps one error object per thread and carries it to C++ callers inside an exception. An object
 * is filled through ICreateErrorInfo, then put in t_Error by SetErrorInfo, which adds a reference
 * for the slot. GetErrorInfo empties the slot and hands that same reference to its caller.
 * _com_issue_errorex passes it on into a _com_error, whose destructor releases it.
 */
#include "platform/com/errorinfo.h"

#include <atomic>
#include <string>

namespace
{

class cErrorInfo final : public IErrorInfo, public ICreateErrorInfo
{
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (!object)
            return E_POINTER;
        // Both bases derive from IUnknown, so a direct cast to it would be ambiguous. Answering
        // through IErrorInfo each time also gives one stable IUnknown pointer for the object.
        if (riid == IID_IUnknown || riid == IID_IErrorInfo)
            *object = static_cast<IErrorInfo*>(this);
        else if (riid == IID_ICreateErrorInfo)
            *object = static_cast<ICreateErrorInfo*>(this);
        else
        {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        // The count is kept in a local because the member no longer exists after the delete.
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }

    HRESULT GetGUID(GUID* guid) override { return guid ? (*guid = m_Guid, S_OK) : E_INVALIDARG; }
    HRESULT GetSource(BSTR* source) override { return Copy(m_Source, source); }
    HRESULT GetDescription(BSTR* description) override { return Copy(m_Description, description); }
    HRESULT SetGUID(REFGUID guid) override
    {
        m_Guid = guid;
        return S_OK;
    }
    HRESULT SetSource(LPOLESTR source) override
    {
        m_Source = source ? source : L"";
        return S_OK;
    }
    HRESULT SetDescription(LPOLESTR description) override
    {
        m_Description = description ? description : L"";
        return S_OK;
    }

private:
    // Hands out a new string that the caller frees. Empty text still allocates a BSTR, so a null
    // result means the allocation failed.
    static HRESULT Copy(const std::wstring& text, BSTR* out)
    {
        if (!out)
            return E_INVALIDARG;
        *out = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    // Starts at 1, the reference that CreateErrorInfo gives its caller without calling AddRef.
    std::atomic<ULONG> m_References{1};
    GUID m_Guid = GUID_NULL;
    std::wstring m_Source;
    std::wstring m_Description;
};

// The thread's error object; released when the thread ends.
struct stCurrentError
{
    IErrorInfo* info = nullptr;
    ~stCurrentError()
    {
        if (info)
            info->Release();
    }
};
thread_local stCurrentError t_Error;

// Runs one string getter and frees the BSTR it returns. A null object or a failed getter gives an
// empty string; the explicit length keeps embedded null characters.
std::wstring Text(IErrorInfo* info, HRESULT (IErrorInfo::*get)(BSTR*))
{
    BSTR text = nullptr;
    if (!info || FAILED((info->*get)(&text)))
        return {};
    std::wstring result(text ? text : L"", SysStringLen(text));
    SysFreeString(text);
    return result;
}

} // namespace

HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo)
{
    if (!errorInfo)
        return E_INVALIDARG;
    *errorInfo = new cErrorInfo;
    return S_OK;
}

HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo)
{
    if (reserved != 0)
        return E_INVALIDARG;
    // AddRef comes before Release so that setting the object already in the slot cannot destroy
    // it.
    if (errorInfo)
        errorInfo->AddRef();
    if (t_Error.info)
        t_Error.info->Release();
    t_Error.info = errorInfo;
    return S_OK;
}

HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo)
{
    if (reserved != 0 || !errorInfo)
        return E_INVALIDARG;
    *errorInfo = t_Error.info;
    t_Error.info = nullptr;
    return *errorInfo ? S_OK : S_FALSE;
}

_com_error::_com_error(HRESULT hr, IErrorInfo* errorInfo) noexcept : m_Hr(hr), m_Info(errorInfo) {}

_com_error::_com_error(const _com_error& other) noexcept : m_Hr(other.m_Hr), m_Info(other.m_Info)
{
    if (m_Info)
        m_Info->AddRef();
}

_com_error& _com_error::operator=(const _com_error& other) noexcept
{
    if (this != &other)
    {
        // Same order as in SetErrorInfo: two exceptions may share one error object.
        if (other.m_Info)
            other.m_Info->AddRef();
        if (m_Info)
            m_Info->Release();
        m_Hr = other.m_Hr;
        m_Info = other.m_Info;
    }
    return *this;
}

_com_error::~_com_error()
{
    if (m_Info)
        m_Info->Release();
}

std::wstring _com_error::Description() const { return Text(m_Info, &IErrorInfo::GetDescription); }
std::wstring _com_error::Source() const { return Text(m_Info, &IErrorInfo::GetSource); }

void _com_issue_errorex(HRESULT hr, IUnknown*, REFIID)
{
    IErrorInfo* info = nullptr;
    // The result needs no check: without an error object info stays null, which _com_error
    // accepts.
    GetErrorInfo(0, &info);
    throw _com_error(hr, info);
}
