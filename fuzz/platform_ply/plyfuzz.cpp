// Fuzz target of the PLY reader: header, every property requested (lists with and without a size
// hint), body. Any exception is a clean refusal; crashes, over-reads and leaks are the findings.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ply/tinyply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    tinyply::PlyFile file;
    std::vector<std::shared_ptr<tinyply::PlyData>> blocks;
    try
    {
        file.parse_header(in);
        bool hinted = size % 2 == 0;
        for (const tinyply::PlyElement& element : file.get_elements())
        {
            for (const tinyply::PlyProperty& property : element.properties)
            {
                try
                {
                    blocks.push_back(
                        file.request_properties_from_element(element.name, {property.name}, hinted ? 3 : 0));
                }
                catch (const std::invalid_argument&)
                {
                    // duplicate names with another hint: refused, go on
                }
                hinted = !hinted;
            }
        }
        file.read(in);
    }
    catch (const std::exception&)
    {
        return 0;
    }
    // Touch what was read so the sanitizers see every byte the reader claims to have filled.
    volatile uint8_t sink = 0;
    for (const auto& block : blocks)
    {
        const uint8_t* bytes = block->buffer.get_const();
        for (size_t i = 0; i < block->buffer.size_bytes(); ++i)
            sink = sink ^ bytes[i];
    }
    return 0;
}
