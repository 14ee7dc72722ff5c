// The part file's body bytes on any input. The checksum of the first body is made to match, so
// the fuzzer reaches the shape reader instead of stopping at the checksum. Whatever reads must
// write out and read back to as many bodies.
#include "fuzz/fuzzcheck.h"
#include "platform/host/geometry/step/bodyserializer.h"
#include "platform/win32/registrystore.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    constexpr std::size_t first = 16 + 12; // the stream header, the first body's header
    if (bytes.size() >= first)
    {
        std::uint64_t length = 0;
        for (int i = 0; i < 8; ++i)
            length |= std::uint64_t(bytes[16 + i]) << (8 * i);
        if (length <= bytes.size() - first)
        {
            const std::uint32_t crc = cRegistryStore::Crc32(bytes.data() + first, length);
            for (int i = 0; i < 4; ++i)
                bytes[24 + i] = static_cast<std::uint8_t>(crc >> (8 * i));
        }
    }
    std::vector<CComPtr<IBody2>> bodies;
    if (!DeserializeBodies(bytes.data(), bytes.size(), bodies))
        return 0;
    const std::vector<std::uint8_t> written = SerializeBodies(bodies);
    std::vector<CComPtr<IBody2>> again;
    FuzzCheck(DeserializeBodies(written.data(), written.size(), again) && again.size() == bodies.size(),
              "bodies read write out and read back");
    return 0;
}
