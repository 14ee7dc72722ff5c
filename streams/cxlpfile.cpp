// cXLPFile as a stream: the file and storage back ends, closing, and the transfers the records
// are built from.
#include "streams/cxlpfile.h"

#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <new>

#include "appkernel/core/pointcloud/cpointcloudtree.h"
#include "appkernel/fileformatslib/3d/filepath.h"
#include "platform/win32/temporaryfiles.h"
#include "streams/hvnbytes.h"
#include "streams/utf16text.h"

namespace
{

// The largest single transfer handed to a back end; larger arrays go in several.
constexpr std::uint64_t kTransferLimit = 1ull << 30;

} // namespace

cXLPFile::cXLPFile(const wchar_t* path, bool write) : m_PointsBudget(cPointCloudTree::DefaultChunkSize)
{
    // An empty native path leaves m_bOpen false, which makes the later file operations fail.
    const std::string native = NativePath(path);
    if (native.empty())
        return;
    if (write)
    {
        // Beside the target, so that the final rename stays on one file system; those of earlier
        // writers that died before their rename go first.
        m_TargetPath = native;
        RemoveStaleTemporaries(native);
        m_TemporaryPath = MakeTemporaryPath(native);
        m_File.m_pFile = std::fopen(m_TemporaryPath.c_str(), "wb");
        if (!m_File.m_pFile)
            m_TemporaryPath.clear();
    }
    else
    {
        m_File.m_pFile = std::fopen(native.c_str(), "rb");
        // A folder opens on this system but is no file to read.
        struct stat info;
        if (m_File.m_pFile && (fstat(fileno(m_File.m_pFile), &info) != 0 || !S_ISREG(info.st_mode)))
            m_File.Close();
    }
    m_bOpen = m_File.m_pFile != nullptr;
}

// m_bOpen stays false over a storage stream, so the operations test IsFile before they look at it.
cXLPFile::cXLPFile(IBinStream* storage) : m_pStorage(storage), m_PointsBudget(cPointCloudTree::DefaultChunkSize)
{
    if (m_pStorage)
        m_pStorage->AddRef();
}

cXLPFile::~cXLPFile()
{
    // A save that was not closed explicitly is completed here, rename included, but its result is
    // lost. The storage reference taken in the constructor is given back afterwards.
    Close();
    if (m_pStorage)
        m_pStorage->Release();
}

bool cXLPFile::ReadBytes(void* buffer, std::uint32_t size, std::uint32_t* done)
{
    if (!IsFile())
    {
        // The local count lets done be null and turns a short transfer into a failure even when
        // the storage answers true.
        std::uint32_t count = 0;
        const bool ok = m_pStorage->Read(buffer, size, &count);
        if (done)
            *done = count;
        return ok && count == size;
    }
    if (!m_bOpen)
        return false;
    if (size == 0)
        return true;
    return m_File.Read(buffer, size, done);
}

bool cXLPFile::WriteBytes(const void* buffer, std::uint32_t size, std::uint32_t* done)
{
    bool ok;
    if (!IsFile())
    {
        std::uint32_t count = 0;
        ok = m_pStorage->Write(buffer, size, &count) && count == size;
        if (done)
            *done = count;
    }
    else if (!m_bOpen)
        return false;
    else
        ok = size == 0 || m_File.Write(buffer, size, done);
    // The flag is not cleared by later successful writes: one failed write is enough for Close to
    // drop the temporary file instead of renaming it.
    if (!ok)
        m_bFailed = true;
    return ok;
}

bool cXLPFile::RewindStream()
{
    if (!IsFile())
        return m_pStorage->Seek(0, true);
    return m_bOpen && m_File.Rewind();
}

std::uint64_t cXLPFile::TellStream()
{
    if (!IsFile())
        return m_pStorage->Tell();
    return m_bOpen ? m_File.Tell() : 0;
}

bool cXLPFile::SeekStream(std::uint64_t position, bool fromStart)
{
    bool ok;
    if (!IsFile())
        ok = m_pStorage->Seek(position, true);
    else
        ok = m_bOpen && m_File.Seek(position, fromStart);
    return ok;
}

bool cXLPFile::Close()
{
    m_Table.clear();
    m_Table.shrink_to_fit();
    m_WrittenIds.clear();
    m_ReadObjects.clear();
    m_bStreamSizeKnown = false;
    // Storage was written in place and needs no final step. A second Close of a file also ends
    // here with true, so the destructor may follow an explicit call.
    if (!IsFile() || !m_bOpen)
    {
        m_bOpen = false;
        return true;
    }
    bool ok = true;
    // Only a file opened for writing has a temporary path, so this separates a save from a load.
    if (!m_TemporaryPath.empty())
    {
        // Buffered bytes may fail only when they are flushed, so this is checked before the
        // rename. Flush and close are separate statements so that the file is closed even when the
        // flush failed; the rename comes last in the chain and is not tried after any earlier
        // failure.
        const bool flushed = std::fflush(m_File.m_pFile) == 0 && !std::ferror(m_File.m_pFile);
        const bool closed = m_File.Close();
        ok = !m_bFailed && flushed && closed && std::rename(m_TemporaryPath.c_str(), m_TargetPath.c_str()) == 0;
        if (!ok)
            std::remove(m_TemporaryPath.c_str());
        m_TemporaryPath.clear();
    }
    else
        ok = m_File.Close();
    m_bOpen = false;
    return ok;
}

std::uint64_t cXLPFile::RemainingBytes()
{
    // The size is measured once and kept until Close, because the readers ask before each counted
    // block. If measuring fails it stays 0, nothing counts as remaining, and CanHold then refuses
    // any count above 0 of elements that have a size.
    if (!m_bStreamSizeKnown)
    {
        m_StreamSize = 0;
        if (!IsFile())
        {
            // The storage is measured by seeking to its end, so the position is noted first and
            // restored afterwards; without that the next read would start at the end.
            const std::uint64_t position = m_pStorage->Tell();
            if (m_pStorage->Seek(0, false))
                m_StreamSize = m_pStorage->Tell();
            m_pStorage->Seek(position, true);
        }
        else if (m_bOpen)
        {
            struct stat info;
            if (fstat(fileno(m_File.m_pFile), &info) == 0 && info.st_size > 0)
                m_StreamSize = static_cast<std::uint64_t>(info.st_size);
        }
        m_bStreamSizeKnown = true;
    }
    const std::uint64_t position = TellStream();
    return position < m_StreamSize ? m_StreamSize - position : 0;
}

bool cXLPFile::CanHold(std::uint64_t count, std::uint64_t elementSize)
{
    const std::uint64_t remaining = RemainingBytes();
    // Dividing the remainder avoids the overflow that count * elementSize could run into. With 100
    // bytes left and 16-byte elements, 100 / 16 = 6, so 6 are accepted and 7 are not.
    return elementSize == 0 || count <= remaining / elementSize;
}

bool cXLPFile::ReadArray(void* data, std::uint64_t bytes)
{
    auto* p = static_cast<std::uint8_t*>(data);
    while (bytes > 0)
    {
        // The transfer size is a u32, so larger arrays are split: 2.5 GiB goes as 1, 1 and 0.5
        // GiB. When a later part fails, the earlier ones are already in the caller's buffer.
        const std::uint64_t n = bytes < kTransferLimit ? bytes : kTransferLimit;
        if (!ReadBytes(p, static_cast<std::uint32_t>(n), nullptr))
            return false;
        p += n;
        bytes -= n;
    }
    return true;
}

bool cXLPFile::WriteArray(const void* data, std::uint64_t bytes)
{
    const auto* p = static_cast<const std::uint8_t*>(data);
    // Zero bytes skip the loop and succeed without using the pointer, so an empty text is stored
    // as its count alone.
    while (bytes > 0)
    {
        const std::uint64_t n = bytes < kTransferLimit ? bytes : kTransferLimit;
        if (!WriteBytes(p, static_cast<std::uint32_t>(n), nullptr))
            return false;
        p += n;
        bytes -= n;
    }
    return true;
}

bool cXLPFile::ReadGuid(GUID& guid)
{
    std::uint8_t bytes[16];
    if (!ReadBytes(bytes, sizeof bytes, nullptr))
        return false;
    // The value is assigned only after all 16 bytes arrived, so a failed read leaves the caller's
    // GUID unchanged.
    guid = GetGuid(bytes, 0);
    return true;
}

bool cXLPFile::WriteGuid(const GUID& guid)
{
    std::uint8_t bytes[16];
    PutGuid(bytes, 0, guid);
    return WriteBytes(bytes, sizeof bytes, nullptr);
}

bool cXLPFile::ReadText(std::wstring& text, std::uint32_t maxUnits)
{
    std::uint32_t n = 0;
    // The count is checked against the limit and the remaining bytes before the string is
    // allocated, so a damaged count cannot ask for more memory than the stream could fill. The
    // caller's text is replaced only once all units were read.
    if (!ReadU32(n) || n > maxUnits || !CanHold(n, sizeof(char16_t)))
        return false;
    std::u16string units(n, u'\0');
    if (n && !ReadArray(units.data(), std::uint64_t(n) * sizeof(char16_t)))
        return false;
    text = Utf16ToWide(units.data(), units.size());
    return true;
}

bool cXLPFile::WriteText(const wchar_t* text, std::uint32_t maxUnits)
{
    std::u16string units = WideToUtf16(text);
    if (units.size() > maxUnits)
    {
        std::size_t keep = maxUnits;
        // If the last unit kept is the first half of a surrogate pair, it is dropped too. With
        // maxUnits 4 and a pair in units 3 and 4, the cut would split it, so 3 units are stored.
        if (keep > 0 && units[keep - 1] >= 0xD800 && units[keep - 1] <= 0xDBFF)
            --keep;
        units.resize(keep);
    }
    return WriteU32(static_cast<std::uint32_t>(units.size())) &&
           WriteArray(units.data(), std::uint64_t(units.size()) * sizeof(char16_t));
}

bool cXLPFile::ReadGuidSet(tGuidSet& set)
{
    std::uint32_t n = 0;
    // Each GUID takes 16 bytes in the stream. A count that cannot fit leaves the set untouched,
    // while a read failing later leaves it with the GUIDs read so far.
    if (!ReadU32(n) || !CanHold(n, 16))
        return false;
    set.clear();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        GUID guid;
        if (!ReadGuid(guid))
            return false;
        set.insert(guid);
    }
    return true;
}

bool cXLPFile::WriteGuidSet(const tGuidSet& set)
{
    // The count goes first because ReadGuidSet relies on it to know how many GUIDs follow.
    if (!WriteU32(static_cast<std::uint32_t>(set.size())))
        return false;
    for (const GUID& guid : set)
        if (!WriteGuid(guid))
            return false;
    return true;
}
