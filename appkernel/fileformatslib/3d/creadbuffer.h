#pragma once

#include <cstdint>

// A whole file, or a block of memory owned by someone else, as one contiguous byte array with a read
// position. Binary readers load a file at once and take their records straight from the array,
// which replaces thousands of small file reads by one.
//
// Every read is checked against the size: an operation that would pass the end answers false and
// leaves the position where it was, so a reader fed a short or hostile file never overreads.
class cReadBuffer
{
public:
    cReadBuffer() = default;
    virtual ~cReadBuffer();
    cReadBuffer(const cReadBuffer&) = delete;
    cReadBuffer& operator=(const cReadBuffer&) = delete;

    // Frees owned data and empties the buffer; answers 0.
    int Clear();

    // Loads the whole file (path with '/' or '\\' separators; narrow paths are UTF-8). False for a
    // null path, a file that cannot be opened, anything that is not a regular file, or a size that
    // cannot be held in memory; the buffer is then empty. A read that stops early keeps the bytes
    // that were read (the size shrinks to them).
    bool LoadFile(const char* path);
    bool LoadFile(const wchar_t* path);

    // Refers to the caller's block without owning it; the caller keeps it alive. n = 0 is refused
    // and changes nothing; otherwise owned contents are freed first and the position is 0.
    bool Attach(const void* bytes, uint64_t n);

    // Copies n bytes from the position and advances past them; false (nothing copied) for n = 0 or
    // when fewer than n bytes remain.
    bool Read(void* out, uint64_t n);
    // Moves the position; p = size is allowed, beyond it is refused.
    bool Seek(uint64_t p);
    // Skips the 16-bit attribute word that ends a binary STL facet record.
    bool SkipTwoBytes();

    uint64_t GetPosition() const { return m_Position; }
    uint64_t GetSize() const { return m_Size; }
    uint64_t GetRemaining() const { return m_Size - m_Position; }
    const unsigned char* GetData() const { return m_Data; }
    // The loaded file's bytes, for a reader that readies them in place; null for a borrowed block.
    unsigned char* GetWritableData() { return m_Borrowed ? nullptr : const_cast<unsigned char*>(m_Data); }
    // The bytes at the read position; readers that take records in place check GetRemaining first.
    const unsigned char* GetCurrent() const { return m_Data + m_Position; }
    bool IsBorrowed() const { return m_Borrowed; }

private:
    bool LoadNativeFile(const char* nativePath);

    const unsigned char* m_Data = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
    bool m_Borrowed = false;
};
