// Fuzz target of the E57 reader: opens the input as an E57 file held in memory and reads every
// scan's records into buffers of several types. Every input must end normally or in E57Exception.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/e57/e57format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    try
    {
        // Without checksums the mutations reach the XML and packets instead of stopping at page 0.
        e57::ImageFile file(reinterpret_cast<const char*>(data), size, e57::ChecksumNone);
        const e57::StructureNode root = file.root();
        if (!root.isDefined("data3D") || root.get("data3D").type() != e57::TypeVector)
            return 0;
        const e57::VectorNode scans(root.get("data3D"));
        for (int64_t s = 0; s < scans.childCount() && s < 16; ++s)
        {
            const e57::Node scanNode = scans.get(s);
            if (scanNode.type() != e57::TypeStructure)
                continue;
            const e57::StructureNode scan(scanNode);
            if (!scan.isDefined("points") || scan.get("points").type() != e57::TypeCompressedVector)
                continue;
            const e57::CompressedVectorNode points(scan.get("points"));
            const e57::Node protoNode = points.prototype();
            if (protoNode.type() != e57::TypeStructure)
                continue;
            const e57::StructureNode proto(protoNode);
            constexpr size_t kBlock = 4096;
            const int64_t fields = proto.childCount() < 32 ? proto.childCount() : 32;
            std::vector<std::vector<double>> reals(static_cast<size_t>(fields), std::vector<double>(kBlock));
            std::vector<std::vector<int64_t>> integers(static_cast<size_t>(fields), std::vector<int64_t>(kBlock));
            std::vector<e57::SourceDestBuffer> buffers;
            for (int64_t f = 0; f < fields; ++f)
            {
                const e57::Node field = proto.get(f);
                if (field.type() == e57::TypeInteger)
                    buffers.emplace_back(file, field.elementName(), integers[size_t(f)].data(), kBlock, true, false);
                else
                    buffers.emplace_back(file, field.elementName(), reals[size_t(f)].data(), kBlock, true, true);
            }
            try
            {
                e57::CompressedVectorReader reader = points.reader(buffers);
                while (reader.read() > 0)
                {
                }
                reader.close();
            }
            catch (const e57::E57Exception&)
            {
            }
        }
    }
    catch (const e57::E57Exception&)
    {
    }
    return 0;
}
