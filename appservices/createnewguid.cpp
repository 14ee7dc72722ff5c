#include "appservices/createnewguid.h"

#include <cstring>
#include <mutex>
#include <random>

namespace
{

// One generator for the process, seeded from the operating system's entropy so that identifiers
// of different runs and processes differ.
std::mt19937_64& Generator()
{
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device(), device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    return generator;
}

std::mutex g_GeneratorLock;

} // namespace

bool CreateNewGUID(GUID& guid)
{
    std::uint64_t halves[2];
    {
        std::lock_guard<std::mutex> lock(g_GeneratorLock);
        halves[0] = Generator()();
        halves[1] = Generator()();
    }
    std::uint8_t bytes[16];
    std::memcpy(bytes, halves, sizeof(bytes));
    // RFC 4122: version 4 in the high nibble of Data3, variant 10 in the top bits of Data4[0].
    bytes[7] = static_cast<std::uint8_t>((bytes[7] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(&guid, bytes, sizeof(guid));
    return true;
}
