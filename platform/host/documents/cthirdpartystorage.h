#pragma once
// The add-ins' storage streams of one document, by name. A stream opened for storing starts empty
// and its bytes replace the stored ones when it is released or when the document is saved; a
// stream opened for reading holds a copy of the stored bytes. Names compare exactly.
#include "platform/com/stream.h"
#include "platform/host/documents/cdocumentfile.h"

#include <map>
#include <string>
#include <utility>

class cThirdPartyStorage
{
public:
    // STG_E_FILENOTFOUND (and null) for reading a stream that was never stored.
    HRESULT Open(const std::wstring& name, bool storing, IUnknown** stream);
    // False for a name that is not open.
    bool Release(const std::wstring& name);
    // Takes the bytes of every stream still open for storing (before the file is written).
    void CaptureOpen();

    const std::map<std::wstring, tByteBlock>& Stored() const { return m_Stored; }
    void SetStored(std::map<std::wstring, tByteBlock> stored) { m_Stored = std::move(stored); }
    // The stored streams, leaving none (for SetStored to give them back).
    std::map<std::wstring, tByteBlock> TakeStored() { return std::exchange(m_Stored, {}); }

private:
    void Capture(const std::wstring& name, IStream* stream);

    std::map<std::wstring, tByteBlock> m_Stored;
    std::map<std::wstring, IStream*> m_Open; // referenced
    std::map<std::wstring, bool> m_OpenForStoring;

public:
    cThirdPartyStorage() = default;
    cThirdPartyStorage(const cThirdPartyStorage&) = delete;
    cThirdPartyStorage& operator=(const cThirdPartyStorage&) = delete;
    ~cThirdPartyStorage();
};
