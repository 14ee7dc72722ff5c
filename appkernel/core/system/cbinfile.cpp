/*
 * Wraps C stdio calls on one FILE*, turning their results into plain success flags; without a
 * file, Close and IsEOF answer true and the other calls fail or give 0.
 */
#include "appkernel/core/system/cbinfile.h"

#include <sys/types.h>

#include <limits>

cBINFile::~cBINFile() { Close(); }

bool cBINFile::Read(void* buffer, std::uint32_t size, std::uint32_t* done)
{
    if (!m_pFile)
        return false;
    // The block is passed as a single item, so fread returns 1 only when all size bytes arrived; a
    // short read may still have moved the position.
    const bool ok = size != 0 && buffer && std::fread(buffer, size, 1, m_pFile) == 1;
    if (done)
        *done = ok ? size : 0;
    return ok;
}

bool cBINFile::Write(const void* buffer, std::uint32_t size, std::uint32_t* done)
{
    if (!m_pFile)
        return false;
    const bool ok = size != 0 && buffer && std::fwrite(buffer, size, 1, m_pFile) == 1;
    if (done)
        *done = ok ? size : 0;
    return ok;
}

bool cBINFile::Rewind()
{
    if (!m_pFile)
        return false;
    std::rewind(m_pFile);
    return true;
}

std::uint64_t cBINFile::Tell()
{
    if (!m_pFile)
        return 0;
    const off_t position = ftello(m_pFile);
    return position < 0 ? 0 : static_cast<std::uint64_t>(position);
}

bool cBINFile::Seek(std::uint64_t position, bool fromStart)
{
    // Keeps the cast to signed off_t from overflowing.
    if (!m_pFile || position > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        return false;
    const off_t offset = static_cast<off_t>(position);
    // Seek(16, false) lands 16 bytes before the end.
    return fromStart ? fseeko(m_pFile, offset, SEEK_SET) == 0 : fseeko(m_pFile, -offset, SEEK_END) == 0;
}

bool cBINFile::IsEOF() { return !m_pFile || std::feof(m_pFile) != 0; }

bool cBINFile::Close()
{
    if (!m_pFile)
        return true;
    const bool closed = std::fclose(m_pFile) == 0;
    // Cleared even when fclose fails, because the stream may not be used again.
    m_pFile = nullptr;
    return closed;
}
