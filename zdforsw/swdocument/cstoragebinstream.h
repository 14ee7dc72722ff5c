#pragma once
// The host's add-in storage stream (a COM IStream) as the binary stream the scene reader and
// writer take. It holds a reference to the stream for its own lifetime and moves nothing but
// bytes: every read and write is exact or fails, and seeks are absolute (from the start, or back
// from the end when fromStart is false), so the reader can measure what remains.
#include "appkernel/core/interfaces/ibinstream.h"
#include "platform/atl/atlbase.h"
#include "platform/com/stream.h"

class cStorageBinStream : public IBinStream
{
public:
    // A null stream gives a stream whose every operation fails.
    explicit cStorageBinStream(IStream* stream) : m_iStream(stream) {}

    bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) override;
    bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override;
    bool Rewind() override { return Seek(0, true); }
    // 0 when the stream cannot say.
    std::uint64_t Tell() override;
    bool Seek(std::uint64_t position, bool fromStart) override;
    bool IsEOF() override { return false; }

private:
    CComPtr<IStream> m_iStream;
};
