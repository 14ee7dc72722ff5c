#pragma once
// A scratch file of a fuzz target: the input as a file, for readers that take a path, or what a
// writer made of it. The name carries the process id so that fuzzers running side by side do not
// share a file; the file goes when the object does. Targets keep one object for the whole run
// (static) and rewrite it per input: making and deleting a file costs more than reading a small one.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

class cFuzzInputFile
{
public:
    // name and extension as in "objfuzz", ".obj".
    cFuzzInputFile(const char* name, const char* extension)
        : m_Path((ScratchFolder() / (std::string(name) + "-" + std::to_string(getpid()) + extension)).string()),
          m_WidePath(m_Path.begin(), m_Path.end())
    {
    }
    ~cFuzzInputFile() { std::remove(m_Path.c_str()); }
    cFuzzInputFile(const cFuzzInputFile&) = delete;
    cFuzzInputFile& operator=(const cFuzzInputFile&) = delete;

    // Replaces the file's content; false when the file cannot be written.
    bool Write(const uint8_t* data, size_t size) const
    {
        std::FILE* file = std::fopen(m_Path.c_str(), "wb");
        if (!file)
            return false;
        // libFuzzer hands an empty input as a null pointer, which fwrite must not see.
        const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
        return std::fclose(file) == 0 && written;
    }
    const wchar_t* Path() const { return m_WidePath.c_str(); }
    const char* NarrowPath() const { return m_Path.c_str(); }

private:
    // A memory file system where there is one: writing a file on a disk's costs more than most
    // readers take over a small input.
    static std::filesystem::path ScratchFolder()
    {
        std::error_code error;
        if (std::filesystem::is_directory("/dev/shm", error) && access("/dev/shm", W_OK) == 0)
            return "/dev/shm";
        return std::filesystem::temp_directory_path();
    }

    std::string m_Path;
    std::wstring m_WidePath;
};
