#include "appkernel/fileformatslib/3d/catomicfilewriter.h"

#include "appkernel/fileformatslib/3d/filepath.h"
#include "platform/win32/temporaryfiles.h"

cAtomicFileWriter::~cAtomicFileWriter() { Abandon(); }

bool cAtomicFileWriter::Open(const wchar_t* path)
{
    Abandon();
    m_Target = NativePath(path);
    if (m_Target.empty())
        return false;
    // The temporary file sits in the target's folder so that the rename stays on one file system;
    // those of earlier writers that died before their rename go first.
    RemoveStaleTemporaries(m_Target);
    m_Temporary = MakeTemporaryPath(m_Target);
    m_File = std::fopen(m_Temporary.c_str(), "wb");
    m_Failed = false;
    return m_File != nullptr;
}

bool cAtomicFileWriter::Write(const void* data, size_t n)
{
    if (!m_File || m_Failed)
        return false;
    if (n != 0 && std::fwrite(data, 1, n, m_File) != n)
        m_Failed = true;
    return !m_Failed;
}

bool cAtomicFileWriter::Commit()
{
    if (!m_File)
        return false;
    const bool flushed = std::fflush(m_File) == 0 && !std::ferror(m_File);
    const bool closed = std::fclose(m_File) == 0;
    m_File = nullptr;
    if (m_Failed || !flushed || !closed || std::rename(m_Temporary.c_str(), m_Target.c_str()) != 0)
    {
        std::remove(m_Temporary.c_str());
        m_Temporary.clear();
        return false;
    }
    m_Temporary.clear();
    return true;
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
