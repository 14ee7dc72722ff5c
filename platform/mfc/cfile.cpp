#include "platform/mfc/cfile.h"

#include "platform/win32/textconvert.h"

#include <cerrno>
#include <sys/stat.h>

namespace
{

CFileException::eCause CauseOf(int osError)
{
    switch (osError)
    {
    case ENOENT:
    case ENOTDIR:
        return CFileException::fileNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return CFileException::accessDenied;
    case ENOSPC:
        return CFileException::diskFull;
    default:
        return CFileException::generic;
    }
}

} // namespace

CFileException::CFileException(eCause cause, const std::wstring& fileName, int osError)
    : std::runtime_error("file error " + std::to_string(cause) + " on \"" + WideToUtf8(fileName) + "\""),
      m_cause(cause), m_strFileName(fileName), m_lOsError(osError)
{
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    m_path = fileName != nullptr ? fileName : L"";
    const bool write = (openFlags & (modeWrite | modeReadWrite)) != 0;
    const bool create = (openFlags & modeCreate) != 0;
    const bool keep = (openFlags & modeNoTruncate) != 0;
    const char* mode = "rb";
    if (create && !keep)
        mode = (openFlags & modeReadWrite) != 0 ? "w+b" : "wb";
    else if (write)
    {
        // Create-without-truncate and read-write open an existing file as it is.
        mode = "r+b";
        if (create)
        {
            const std::string path = WideToUtf8(m_path);
            if (std::FILE* made = std::fopen(path.c_str(), "ab"); made != nullptr)
                std::fclose(made);
        }
    }
    const std::string path = WideToUtf8(m_path);
    m_file = std::fopen(path.c_str(), mode);
    if (m_file == nullptr)
    {
        const int osError = errno;
        if (error != nullptr)
            *error = CFileException(CauseOf(osError), m_path, osError);
        return FALSE;
    }
    return TRUE;
}

void CFile::Throw(CFileException::eCause cause, int osError) const { throw CFileException(cause, m_path, osError); }

void CFile::RequireOpen() const
{
    if (m_file == nullptr)
        Throw(CFileException::generic, EBADF);
}

UINT CFile::Read(void* buffer, UINT count)
{
    RequireOpen();
    if (count == 0)
        return 0;
    const std::size_t read = std::fread(buffer, 1, count, m_file);
    if (read < count && std::ferror(m_file))
        Throw(CFileException::hardIO, errno);
    return static_cast<UINT>(read);
}

void CFile::Write(const void* buffer, UINT count)
{
    RequireOpen();
    if (count == 0)
        return;
    if (std::fwrite(buffer, 1, count, m_file) != count)
    {
        const int osError = errno;
        Throw(CauseOf(osError) == CFileException::generic ? CFileException::hardIO : CauseOf(osError), osError);
    }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from)
{
    RequireOpen();
    const int whence = from == end ? SEEK_END : (from == current ? SEEK_CUR : SEEK_SET);
    if (fseeko(m_file, static_cast<off_t>(offset), whence) != 0)
        Throw(CFileException::badSeek, errno);
    return GetPosition();
}

ULONGLONG CFile::GetPosition() const
{
    RequireOpen();
    const off_t position = ftello(m_file);
    if (position < 0)
        Throw(CFileException::badSeek, errno);
    return static_cast<ULONGLONG>(position);
}

ULONGLONG CFile::GetLength() const
{
    RequireOpen();
    // Buffered writes count too.
    if (std::fflush(m_file) != 0)
        Throw(CFileException::hardIO, errno);
    struct stat info;
    if (fstat(fileno(m_file), &info) != 0)
        Throw(CFileException::generic, errno);
    return static_cast<ULONGLONG>(info.st_size);
}

void CFile::Flush()
{
    RequireOpen();
    if (std::fflush(m_file) != 0)
        Throw(CauseOf(errno) == CFileException::diskFull ? CFileException::diskFull : CFileException::hardIO, errno);
}

void CFile::Close()
{
    if (m_file == nullptr)
        return;
    std::FILE* file = m_file;
    m_file = nullptr;
    // The buffered tail is written here: a failure means the file is not whole.
    if (std::fclose(file) != 0)
        Throw(CauseOf(errno) == CFileException::diskFull ? CFileException::diskFull : CFileException::hardIO, errno);
}

void CFile::Abort()
{
    if (m_file != nullptr)
        std::fclose(m_file);
    m_file = nullptr;
}
