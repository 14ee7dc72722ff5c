#pragma once
// The one abstract byte stream through which every binary save and load goes. Streams are not
// reference counted: their owner deletes them.
#include <cstdint>

#include "appkernel/core/interfaces/ircobject.h"

class IBinStream : public cNULLRCObject
{
public:
    ~IBinStream() override = default;

    // Transfer exactly size bytes; true only when all of them were transferred. done, when given,
    // receives the count transferred (callers judge by the result alone).
    virtual bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) = 0;
    virtual bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) = 0;
    // Position at byte 0.
    virtual bool Rewind() = 0;
    virtual std::uint64_t Tell() = 0;
    // From the start when fromStart is true, else from the end.
    virtual bool Seek(std::uint64_t position, bool fromStart) = 0;
    virtual bool IsEOF() = 0;
    // Whether the stream was opened for writing.
    virtual bool IsWriting() { return false; }
    virtual int Reserved() { return 0; }
};
