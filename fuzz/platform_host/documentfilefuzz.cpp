// Feeds arbitrary bytes to the host's document file reader. The CRC is made to match first, so
// the fuzzer reaches the records instead of stopping at the checksum. Whatever reads must write
// out, read back and write out again to the same bytes.
#include "platform/host/documents/cdocumentfile.h"

#include <cstdlib>
#include <string>
#include <vector>
#include <zlib.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= 16)
    {
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), bytes.data() + 16, static_cast<uInt>(bytes.size() - 16));
        for (int i = 0; i < 4; ++i)
            bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    std::string error;
    const std::optional<stDocumentContent> content = ReadDocumentContent(bytes.data(), bytes.size(), error);
    if (!content)
        return 0;
    const tByteBlock written = WriteDocumentContent(*content);
    const std::optional<stDocumentContent> again = ReadDocumentContent(written.data(), written.size(), error);
    if (!again || WriteDocumentContent(*again) != written)
        std::abort();
    return 0;
}
