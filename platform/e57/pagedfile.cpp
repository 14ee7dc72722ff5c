/*
 * Serves logical byte ranges of an E57 file, held on disk or in memory, by cutting each request
 * into pages and copying only payload bytes. Both constructors end in setLength, which has to
 * succeed first because page() and fillWindow() rely on the length and the bit table it sets.
 * readLogical checks the range once, then asks page() for each page it touches; page() refills the
 * window from disk when needed and verifies checksums. The window and the bit table change during
 * reads without a lock, so one object serves one reader at a time.
 */
#include "platform/e57/pagedfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/e57/crc32c.h"
#include "platform/e57/e57exception.h"

namespace e57
{
namespace
{

// Pages read from disk at a time: large enough that system calls do not dominate packet reading.
constexpr uint64_t kWindowPages = 1024;

} // namespace

PagedFile::PagedFile(const std::string& path, ReadChecksumPolicy policy)
{
    m_fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        throw E57Exception(ErrorOpenFailed, "cannot open \"" + path + "\": " + std::strerror(errno));
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        ::close(m_fd);
        m_fd = -1;
        throw E57Exception(ErrorOpenFailed, "\"" + path + "\" is not a regular file");
    }
    // A constructor that throws gets no destructor call, so the descriptor is closed here by hand.
    try
    {
        setLength(static_cast<uint64_t>(st.st_size), policy);
    }
    catch (...)
    {
        ::close(m_fd);
        m_fd = -1;
        throw;
    }
}

PagedFile::PagedFile(const char* data, uint64_t size, ReadChecksumPolicy policy)
{
    if (data == nullptr && size != 0)
        throw E57Exception(ErrorBadAPIArgument, "null input buffer");
    m_memory.assign(reinterpret_cast<const uint8_t*>(data), reinterpret_cast<const uint8_t*>(data) + size);
    setLength(size, policy);
}

PagedFile::~PagedFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void PagedFile::setLength(uint64_t length, ReadChecksumPolicy policy)
{
    if (length == 0)
        throw E57Exception(ErrorBadFileLength, "the file is empty");
    if (length % kPageSize != 0)
        throw E57Exception(ErrorBadFileLength,
                           "file length " + std::to_string(length) + " is not a multiple of the 1024-byte page size");
    if (policy < ChecksumNone || policy > ChecksumAll)
        throw E57Exception(ErrorBadAPIArgument, "checksum policy " + std::to_string(policy) + " is not in 0..100");
    m_physicalLength = length;
    // A policy of 25 gives a stride of 4, so pages 0, 4, 8 and so on are checked; the division
    // rounds down, so 75 gives 1 and checks every page.
    m_checkStride = policy == ChecksumNone ? 0 : static_cast<uint64_t>(100 / policy);
    const uint64_t pages = length / kPageSize;
    m_verified.assign((pages + 63) / 64, 0);
}

uint64_t PagedFile::physicalToLogical(uint64_t physical, ErrorCode code, const char* what)
{
    // Physical offset 2050 is byte 2 of page 2 and maps to 2 * 1020 + 2 = 2042; 1020 to 1023 lie
    // in the first page's checksum and throw.
    if (physical % kPageSize >= kPayloadSize)
        throw E57Exception(code, std::string(what) + " " + std::to_string(physical) + " points into a page checksum");
    return physical / kPageSize * kPayloadSize + physical % kPageSize;
}

void PagedFile::fillWindow(uint64_t firstPage)
{
    // firstPage must be below the page count, or the subtraction wraps. Near the end the window
    // shrinks: page 1024 of 1500 gets 476 pages.
    const uint64_t pages = std::min(kWindowPages, m_physicalLength / kPageSize - firstPage);
    m_window.resize(pages * kPageSize);
    uint64_t done = 0;
    while (done < m_window.size())
    {
        const ssize_t got = ::pread(m_fd, m_window.data() + done, m_window.size() - done,
                                    static_cast<off_t>(firstPage * kPageSize + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            // The buffer may be partly overwritten, so an empty window makes the next page() call
            // read again.
            m_windowPages = 0;
            throw E57Exception(ErrorReadFailed, "reading page " + std::to_string(firstPage + done / kPageSize) +
                                                    " failed (file shorter than its length?)");
        }
        done += static_cast<uint64_t>(got);
    }
    m_windowFirstPage = firstPage;
    m_windowPages = pages;
}

// The returned pointer lasts only until a call that refills the window. index is not checked here;
// readLogical has done so.
const uint8_t* PagedFile::page(uint64_t index)
{
    const uint8_t* p;
    if (m_fd < 0)
    {
        p = m_memory.data() + index * kPageSize;
    }
    else
    {
        if (index < m_windowFirstPage || index >= m_windowFirstPage + m_windowPages)
            fillWindow(index);
        p = m_window.data() + (index - m_windowFirstPage) * kPageSize;
    }
    if (m_checkStride != 0 && index % m_checkStride == 0 && !(m_verified[index / 64] >> (index % 64) & 1u))
    {
        const uint32_t stored =
            (uint32_t(p[1020]) << 24) | (uint32_t(p[1021]) << 16) | (uint32_t(p[1022]) << 8) | p[1023];
        const uint32_t computed = Crc32c(p, kPayloadSize);
        if (stored != computed)
            throw E57Exception(ErrorBadChecksum, "page " + std::to_string(index) + " (physical offset " +
                                                     std::to_string(index * kPageSize) +
                                                     ") has a bad CRC-32C checksum");
        // Set only after a match, so a bad page throws on each access while a good one is not
        // computed again, even after the window has moved. Page 70 is bit 6 of word 1.
        m_verified[index / 64] |= uint64_t(1) << (index % 64);
    }
    return p;
}

void PagedFile::readLogical(uint64_t logicalOffset, void* dst, uint64_t n)
{
    // Compares without adding logicalOffset and n, whose sum could overflow.
    if (logicalOffset > logicalLength() || n > logicalLength() - logicalOffset)
        throw E57Exception(ErrorReadFailed, "reading " + std::to_string(n) + " bytes at logical offset " +
                                                std::to_string(logicalOffset) + " goes past the end of the file (" +
                                                std::to_string(logicalLength()) + " logical bytes)");
    auto* out = static_cast<uint8_t*>(dst);
    while (n > 0)
    {
        const uint64_t index = logicalOffset / kPayloadSize;
        const uint64_t inPage = logicalOffset % kPayloadSize;
        // 100 bytes from offset 1000 take 20 from page 0 and 80 from page 1.
        const uint64_t take = std::min(n, kPayloadSize - inPage);
        std::memcpy(out, page(index) + inPage, take);
        out += take;
        n -= take;
        logicalOffset += take;
    }
}

} // namespace e57
