// Fuzz target of the E57 import: the bytes go through the file information and the point-cloud
// reader as they stand, and once more with fresh page checksums so that mutations reach the XML
// and the packets instead of stopping at a checksum.
#include <cstdint>
#include <vector>

#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57loader.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "fuzz/cfuzzinputfile.h"
#include "platform/e57/e57writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("e57importfuzz", ".e57");
    const std::vector<uint8_t> raw(data, data + size);
    for (const std::vector<uint8_t>& bytes : {raw, e57::E57PhysicalPages(e57::E57LogicalBytes(raw))})
    {
        if (!input.Write(bytes.data(), bytes.size()))
            return 0;
        E57Loader::Open(input.Path());
        cVectorPointCloud cloud;
        tVector3f reference;
        ReadE57File(input.Path(), 0.001, &cloud, reference, nullptr);
    }
    return 0;
}
