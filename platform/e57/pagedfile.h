// Read access to the logical byte sequence of an E57 file: every physical page of 1024 bytes carries
// 1020 bytes of payload and a big-endian CRC-32C of them, verified as the checksum policy says.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/e57/e57exception.h"
#include "platform/e57/e57types.h"

namespace e57
{

class PagedFile
{
public:
    static constexpr uint64_t kPageSize = 1024;
    static constexpr uint64_t kPayloadSize = 1020;

    // Opens a file for reading; throws ErrorOpenFailed, or ErrorBadFileLength when its size is not a
    // whole number of pages.
    PagedFile(const std::string& path, ReadChecksumPolicy policy);
    // Reads from a copy of size bytes at data, with the same checks.
    PagedFile(const char* data, uint64_t size, ReadChecksumPolicy policy);
    ~PagedFile();
    PagedFile(const PagedFile&) = delete;
    PagedFile& operator=(const PagedFile&) = delete;

    uint64_t physicalLength() const { return m_physicalLength; }
    uint64_t logicalLength() const { return m_physicalLength / kPageSize * kPayloadSize; }

    // Physical offsets that fall into a checksum field have no logical position: throws code, with
    // `what` naming the offset in the message.
    static uint64_t physicalToLogical(uint64_t physical, ErrorCode code, const char* what);
    static uint64_t logicalToPhysical(uint64_t logical)
    {
        return logical / kPayloadSize * kPageSize + logical % kPayloadSize;
    }

    // Copies n logical bytes starting at logicalOffset to dst. Reading past the end throws
    // ErrorReadFailed; a page whose checksum is checked and wrong throws ErrorBadChecksum.
    void readLogical(uint64_t logicalOffset, void* dst, uint64_t n);

private:
    void setLength(uint64_t length, ReadChecksumPolicy policy);
    const uint8_t* page(uint64_t index);
    void fillWindow(uint64_t firstPage);

    int m_fd = -1;
    std::vector<uint8_t> m_memory; // the whole file when read from memory
    uint64_t m_physicalLength = 0;
    uint64_t m_checkStride = 0; // 0: no page is verified
    std::vector<uint64_t> m_verified;
    std::vector<uint8_t> m_window; // a run of whole pages read from the file
    uint64_t m_windowFirstPage = 0;
    uint64_t m_windowPages = 0;
};

} // namespace e57
