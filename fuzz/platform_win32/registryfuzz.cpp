// Feeds arbitrary bytes to the registry store's file reader. The CRC is made to match first, so
// the fuzzer reaches the records instead of stopping at the checksum. Whatever reads must write
// out, read back and write out again to the same bytes.
#include "platform/win32/registrystore.h"

#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    if (bytes.size() >= cRegistryStore::HEADER_BYTES)
    {
        const std::uint32_t crc = cRegistryStore::Crc32(bytes.data() + cRegistryStore::HEADER_BYTES,
                                                        bytes.size() - cRegistryStore::HEADER_BYTES);
        for (int i = 0; i < 4; ++i)
            bytes[12 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
    }
    stRegistryTrees trees;
    if (!cRegistryStore::Parse(bytes.data(), bytes.size(), trees))
        return 0;
    const std::vector<std::uint8_t> written = cRegistryStore::Serialise(trees);
    stRegistryTrees again;
    if (!cRegistryStore::Parse(written.data(), written.size(), again) || cRegistryStore::Serialise(again) != written)
        std::abort();
    return 0;
}
