// The part file's body bytes on any input: the stream's own layer (magic, version, counts, lengths,
// checksums) must refuse what it did not write, and whatever it reads must write out and read back
// to as many bodies. The bytes behind a good checksum are OCCT's binary shape form, whose reader
// trusts its own counts; it is not fuzzed here (a crafted shape can ask it for a huge allocation,
// which fails as OCCT's out-of-memory error and is refused, but trips the fuzzer's memory limit).
#include "fuzz/fuzzcheck.h"
#include "platform/host/geometry/step/bodyserializer.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<CComPtr<IBody2>> bodies;
    if (!DeserializeBodies(data, size, bodies))
        return 0;
    const std::vector<std::uint8_t> written = SerializeBodies(bodies);
    std::vector<CComPtr<IBody2>> again;
    FuzzCheck(DeserializeBodies(written.data(), written.size(), again) && again.size() == bodies.size(),
              "bodies read write out and read back");
    return 0;
}
