#pragma once
// CFile: a binary file. Open reports failure through its result; Read, Write, Seek, Flush and
// Close of an open file throw CFileException on failure, so a short write never passes as saved.
#include "platform/mfc/afxstr.h"
#include "platform/win32/windows.h"

#include <cstdio>
#include <stdexcept>
#include <string>

class CFileException : public std::runtime_error
{
public:
    enum eCause
    {
        none = 0,
        generic = 1,
        fileNotFound = 2,
        accessDenied = 5,
        badSeek = 10,
        hardIO = 11,
        diskFull = 14,
        endOfFile = 15,
    };
    CFileException(eCause cause, const std::wstring& fileName, int osError);
    CFileException() : CFileException(none, L"", 0) {}

    eCause m_cause;
    CString m_strFileName;
    LONG m_lOsError;
};

class CFile
{
public:
    enum eOpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareDenyNone = 0x0040,
        shareDenyWrite = 0x0020,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000,
    };
    enum eSeekPosition
    {
        begin = 0,
        current = 1,
        end = 2,
    };

    CFile() = default;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes without throwing (a failure is lost; call Close to see it).
    virtual ~CFile();

    // FALSE when the file cannot be opened; error, when given, then holds the cause.
    virtual BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);
    // The bytes read: fewer than count only at the end of the file.
    virtual UINT Read(void* buffer, UINT count);
    virtual void Write(const void* buffer, UINT count);
    // The new position from the start.
    virtual ULONGLONG Seek(LONGLONG offset, UINT from);
    ULONGLONG SeekToEnd() { return Seek(0, end); }
    void SeekToBegin() { Seek(0, begin); }
    virtual ULONGLONG GetPosition() const;
    virtual ULONGLONG GetLength() const;
    virtual void Flush();
    virtual void Close();
    void Abort();
    CString GetFilePath() const { return CString(m_path); }
    bool IsOpen() const { return m_file != nullptr; }

private:
    [[noreturn]] void Throw(CFileException::eCause cause, int osError) const;
    void RequireOpen() const;

    std::FILE* m_file = nullptr;
    std::wstring m_path;
};
