/*
 * Adapts a COM stream to the scene's stream interface by turning HRESULTs and byte counts into
 * plain true or false.
 */
#include "zdforsw/swdocument/cstoragebinstream.h"

#include <limits>

bool cStorageBinStream::Read(void* buffer, std::uint32_t size, std::uint32_t* done)
{
    ULONG count = 0;
    // A COM stream may report success with fewer bytes than asked, so the count is compared too.
    const bool ok = m_iStream && SUCCEEDED(m_iStream->Read(buffer, size, &count)) && count == size;
    if (done)
        *done = m_iStream ? count : 0;
    return ok;
}

bool cStorageBinStream::Write(const void* buffer, std::uint32_t size, std::uint32_t* done)
{
    ULONG count = 0;
    const bool ok = m_iStream && SUCCEEDED(m_iStream->Write(buffer, size, &count)) && count == size;
    if (done)
        *done = m_iStream ? count : 0;
    return ok;
}

std::uint64_t cStorageBinStream::Tell()
{
    // A move by zero from the current position only reports the position.
    ULARGE_INTEGER position{};
    if (!m_iStream || FAILED(m_iStream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &position)))
        return 0;
    return position.QuadPart;
}

bool cStorageBinStream::Seek(std::uint64_t position, bool fromStart)
{
    // COM takes a signed offset, so larger positions are refused before the cast.
    if (!m_iStream || position > static_cast<std::uint64_t>(std::numeric_limits<LONGLONG>::max()))
        return false;
    LARGE_INTEGER move{};
    // From the end the offset is negated: 16 lands 16 bytes before the end.
    move.QuadPart = fromStart ? static_cast<LONGLONG>(position) : -static_cast<LONGLONG>(position);
    return SUCCEEDED(m_iStream->Seek(move, fromStart ? STREAM_SEEK_SET : STREAM_SEEK_END, nullptr));
}
