#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

#include "appkernel/fileformatslib/3d/filepath.h"
#include "platform/win32/temporaryfiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

cAtomicFileWriter::~cAtomicFileWriter() { Abandon(); }

bool cAtomicFileWriter::Open(const wchar_t* path)
{
    Abandon();
    m_Failed = false;
    m_Failure.clear();
    m_Target = NativePath(path);
    if (m_Target.empty())
        return Fail("has no name"), false;
    // A folder in the target's place would only refuse the rename once everything was written.
    std::error_code ignored;
    if (std::filesystem::is_directory(m_Target, ignored))
        return Fail("is a folder"), false;
    const std::filesystem::path folder = std::filesystem::path(m_Target).parent_path();
    if (!folder.empty() && !std::filesystem::is_directory(folder, ignored))
        return Fail("cannot be created: the folder " + folder.string() + " does not exist"), false;
    // The temporary file sits in the target's folder so that the rename stays on one file system;
    // those of earlier writers that died before their rename go first.
    RemoveStaleTemporaries(m_Target);
    m_Temporary = MakeTemporaryPath(m_Target);
    m_File = std::fopen(m_Temporary.c_str(), "wb");
    if (!m_File)
    {
        m_Temporary.clear();
        return Fail(std::string("cannot be created: ") + std::strerror(errno)), false;
    }
    return true;
}

bool cAtomicFileWriter::Write(const void* data, size_t n)
{
    if (!m_File || m_Failed)
        return false;
    if (n != 0 && std::fwrite(data, 1, n, m_File) != n)
        Fail(std::string("cannot be written: ") + std::strerror(errno));
    return !m_Failed;
}

bool cAtomicFileWriter::Commit()
{
    if (!m_File)
        return Fail("was not opened"), false;
    const bool flushed = std::fflush(m_File) == 0 && !std::ferror(m_File);
    if (!flushed)
        Fail(std::string("cannot be written: ") + std::strerror(errno));
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (!closed)
        Fail(std::string("cannot be written: ") + std::strerror(errno));
    if (!m_Failed && std::rename(m_Temporary.c_str(), m_Target.c_str()) != 0)
        Fail(std::string("cannot replace the file there: ") + std::strerror(errno));
    if (m_Failed)
    {
        std::remove(m_Temporary.c_str());
        m_Temporary.clear();
        return false;
    }
    m_Temporary.clear();
    return true;
}

void cAtomicFileWriter::Fail(const std::string& reason)
{
    // The first reason is the one that matters; what fails after it follows from it.
    if (!m_Failed)
        m_Failure = reason;
    m_Failed = true;
}

void cAtomicFileWriter::Abandon()
{
    if (m_File)
    {
        std::fclose(m_File);
        m_File = nullptr;
    }
    if (!m_Temporary.empty())
    {
        std::remove(m_Temporary.c_str());
        m_Temporary.clear();
    }
}
