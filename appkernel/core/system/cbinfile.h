#pragma once
// The simplest binary stream: a C runtime file. The owner opens the file itself in binary mode
// and stores the FILE* in m_pFile (after Close); from then on the object owns it and closes it.
// Every transfer is all or nothing: a block that could be moved only in part reports false.
#include <cstdint>
#include <cstdio>

#include "appkernel/core/interfaces/ibinstream.h"

class cBINFile : public IBinStream
{
public:
    cBINFile() = default;
    // Closes the attached file, if any (the result is not reported).
    ~cBINFile() override;
    cBINFile(const cBINFile&) = delete;
    cBINFile& operator=(const cBINFile&) = delete;

    // One block of size bytes; false without a file, for size 0 and for a short transfer. done,
    // when given, receives size on success and 0 otherwise (it is untouched without a file).
    bool Read(void* buffer, std::uint32_t size, std::uint32_t* done) override;
    bool Write(const void* buffer, std::uint32_t size, std::uint32_t* done) override;
    bool Rewind() override;
    // 0 without a file.
    std::uint64_t Tell() override;
    // From the start when fromStart is true, else back from the end. A position past the end of a
    // file being read is accepted; the next read then fails.
    bool Seek(std::uint64_t position, bool fromStart) override;
    // True without a file; otherwise the C end-of-file indicator (set once a read ran past the end).
    bool IsEOF() override;

    // Detaches and closes the file; true without a file or when closing succeeded.
    bool Close();

    std::FILE* m_pFile = nullptr;
};
