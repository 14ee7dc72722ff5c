// Fuzz target of the update check's version text: any bytes parse to a version, and a text read
// with a byte-order mark in front parses as it does without one.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "appservices/versiontext.h"
#include "fuzz/fuzzcheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const tSoftwareVersion plain = ParseVersionText(data, size);
    const bool startsWithMark = size >= 2 && data[0] == 0xFF && data[1] == 0xFE;
    if (!startsWithMark)
    {
        std::vector<std::uint8_t> marked = {0xFF, 0xFE};
        marked.insert(marked.end(), data, data + size);
        FuzzCheck(ParseVersionText(marked.data(), marked.size()) == plain, "a byte-order mark changes nothing");
    }
    return 0;
}
