#pragma once
// Error objects (the thread's current error, set with SetErrorInfo and taken with GetErrorInfo),
// ISupportErrorInfo, and _com_error, the exception that carries an HRESULT and its error object.
#include "platform/com/bstr.h"

struct IErrorInfo : IUnknown
{
    virtual HRESULT GetGUID(GUID* guid) = 0;
    virtual HRESULT GetSource(BSTR* source) = 0;
    virtual HRESULT GetDescription(BSTR* description) = 0;
};
ZYLDOR_DECLARE_IID(IErrorInfo, "1CF2B120-547D-101B-8E65-08002B2BD119");

struct ICreateErrorInfo : IUnknown
{
    virtual HRESULT SetGUID(REFGUID guid) = 0;
    virtual HRESULT SetSource(LPOLESTR source) = 0;
    virtual HRESULT SetDescription(LPOLESTR description) = 0;
};
ZYLDOR_DECLARE_IID(ICreateErrorInfo, "22F03340-547D-101B-8E65-08002B2BD119");

struct ISupportErrorInfo : IUnknown
{
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};
ZYLDOR_DECLARE_IID(ISupportErrorInfo, "DF0B3D60-548F-101B-8E65-08002B2BD119");

// A new, empty error object (one reference).
HRESULT CreateErrorInfo(ICreateErrorInfo** errorInfo);
// Replaces the thread's error object (null clears it); reserved must be 0.
HRESULT SetErrorInfo(ULONG reserved, IErrorInfo* errorInfo);
// Takes the thread's error object (S_FALSE and null when there is none); it is cleared.
HRESULT GetErrorInfo(ULONG reserved, IErrorInfo** errorInfo);

class _com_error
{
public:
    // Takes ownership of errorInfo's reference, when given.
    explicit _com_error(HRESULT hr, IErrorInfo* errorInfo = nullptr) noexcept;
    _com_error(const _com_error& other) noexcept;
    _com_error& operator=(const _com_error& other) noexcept;
    ~_com_error();

    HRESULT Error() const noexcept { return m_Hr; }
    // The error object (no reference added), or null.
    IErrorInfo* ErrorInfo() const noexcept { return m_Info; }
    // The description of the error object, or empty.
    std::wstring Description() const;
    std::wstring Source() const;

private:
    HRESULT m_Hr;
    IErrorInfo* m_Info;
};

// Throws _com_error for a failure, with the thread's error object.
void _com_issue_errorex(HRESULT hr, IUnknown* object, REFIID riid);
inline void _com_issue_error(HRESULT hr) { _com_issue_errorex(hr, nullptr, GUID_NULL); }
