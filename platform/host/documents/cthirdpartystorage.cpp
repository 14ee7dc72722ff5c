/*
 * Keeps named byte blocks in memory and lends them out as COM streams. Open builds a memory
 * stream, filled from the stored bytes when reading, and keeps one reference in m_Open beside the
 * caller's. Release, or CaptureOpen before a save, copies a storing stream's bytes back into
 * m_Stored; streams opened for reading are never copied back.
 */
#include "platform/host/documents/cthirdpartystorage.h"

#include <algorithm>

namespace
{

// A stream's Read and Write count in ULONG: a larger stream goes in pieces.
constexpr std::size_t kLargestTransfer = std::size_t(1) << 30;

} // namespace

// Drops only the table's own references and captures nothing: bytes not yet taken by Release or
// CaptureOpen do not reach m_Stored.
cThirdPartyStorage::~cThirdPartyStorage()
{
    for (auto& [name, stream] : m_Open)
        stream->Release();
}

HRESULT cThirdPartyStorage::Open(const std::wstring& name, bool storing, IUnknown** out)
{
    if (!out)
        return E_POINTER;
    *out = nullptr;
    const auto stored = m_Stored.find(name);
    if (!storing && stored == m_Stored.end())
        return STG_E_FILENOTFOUND;
    // A second open of one name gives a fresh stream; the earlier one keeps what it holds.
    if (const auto open = m_Open.find(name); open != m_Open.end())
    {
        if (m_OpenForStoring[name])
            Capture(name, open->second);
        open->second->Release();
        m_Open.erase(open);
    }
    IStream* stream = nullptr;
    HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    if (FAILED(hr))
        return hr;
    if (!storing && !stored->second.empty())
    {
        const tByteBlock& bytes = stored->second;
        // With 2.5 GiB stored, this writes pieces of 1, 1 and 0.5 GiB.
        for (std::size_t done = 0; SUCCEEDED(hr) && done < bytes.size();)
        {
            const std::size_t piece = std::min<std::size_t>(bytes.size() - done, kLargestTransfer);
            ULONG written = 0;
            hr = stream->Write(bytes.data() + done, static_cast<ULONG>(piece), &written);
            done += piece;
        }
        // Writing left the position at the end; without the seek the caller's first read would
        // return no bytes.
        LARGE_INTEGER start{};
        if (SUCCEEDED(hr))
            hr = stream->Seek(start, STREAM_SEEK_SET, nullptr);
        if (FAILED(hr))
        {
            stream->Release();
            return hr;
        }
    }
    m_Open[name] = stream;
    m_OpenForStoring[name] = storing;
    // The reference from creation stays with m_Open; this one is the caller's to release.
    stream->AddRef();
    *out = stream;
    return S_OK;
}

void cThirdPartyStorage::Capture(const std::wstring& name, IStream* stream)
{
    // A failed Stat returns before the erase below, so the earlier stored bytes survive.
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)))
        return;
    LARGE_INTEGER start{};
    ULARGE_INTEGER position{};
    // The caller may still be using this stream, so its position is noted here and put back after
    // the copy.
    stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position);
    // What was stored under the name goes first, so that it and its successor are never held
    // together (a scan's stream may be large).
    m_Stored.erase(name);
    tByteBlock bytes(static_cast<std::size_t>(stat.cbSize.QuadPart));
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    std::size_t done = 0;
    // Starting read at 1 lets the loop begin; a read of 0 bytes ends it, and the block is then cut
    // to what arrived.
    for (ULONG read = 1; done < bytes.size() && read > 0; done += read)
    {
        read = 0;
        const std::size_t piece = std::min<std::size_t>(bytes.size() - done, kLargestTransfer);
        stream->Read(bytes.data() + done, static_cast<ULONG>(piece), &read);
    }
    bytes.resize(done);
    LARGE_INTEGER back{};
    back.QuadPart = static_cast<LONGLONG>(position.QuadPart);
    stream->Seek(back, STREAM_SEEK_SET, nullptr);
    m_Stored[name] = std::move(bytes);
}

bool cThirdPartyStorage::Release(const std::wstring& name)
{
    const auto open = m_Open.find(name);
    if (open == m_Open.end())
        return false;
    if (m_OpenForStoring[name])
        Capture(name, open->second);
    // Released only after the capture, since this may be the last reference and free the stream's
    // memory.
    open->second->Release();
    m_Open.erase(open);
    m_OpenForStoring.erase(name);
    return true;
}

void cThirdPartyStorage::CaptureOpen()
{
    // The streams stay open, so what is written after a save is taken by the next capture.
    for (auto& [name, stream] : m_Open)
        if (m_OpenForStoring[name])
            Capture(name, stream);
}
