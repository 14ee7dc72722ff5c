#pragma once

#include <cstdio>
#include <string>

// Writers create their output under a temporary name beside the target and rename it over the target
// only once everything is written, so a failed or cancelled write never leaves a damaged file and
// never destroys the file that was there.
class cAtomicFileWriter
{
public:
    cAtomicFileWriter() = default;
    ~cAtomicFileWriter();
    cAtomicFileWriter(const cAtomicFileWriter&) = delete;
    cAtomicFileWriter& operator=(const cAtomicFileWriter&) = delete;

    // Creates the temporary file for binary writing; false when it cannot be created.
    bool Open(const wchar_t* path);
    std::FILE* GetFile() const { return m_File; }
    // Writes n bytes; a failed write is remembered and makes Commit fail.
    bool Write(const void* data, size_t n);
    bool Write(const std::string& text) { return Write(text.data(), text.size()); }
    // Flushes, closes and renames over the target; false (and no target change) on any write error.
    bool Commit();
    // Closes and removes the temporary file (also done by the destructor when not committed).
    void Abandon();
    // Why Open, a Write or Commit failed, in words that follow the file's name ("is a folder",
    // "cannot be written: No space left on device").
    const std::string& Failure() const { return m_Failure; }

private:
    void Fail(const std::string& reason);

    std::FILE* m_File = nullptr;
    std::string m_Target;
    std::string m_Temporary;
    bool m_Failed = false;
    std::string m_Failure;
};
