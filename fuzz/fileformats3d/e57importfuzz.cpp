// Fuzz target of the E57 import: the bytes go through the file information and the point-cloud
// reader as they stand, and once more with fresh page checksums so that mutations reach the XML
// and the packets instead of stopping at a checksum.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "appkernel/core/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/e57loader.h"
#include "appkernel/fileformatslib/3d/e57pointcloudreader.h"
#include "platform/e57/e57writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("e57importfuzz-" + std::to_string(getpid()) + ".e57")).string();
    const std::wstring wide(path.begin(), path.end());
    const std::vector<uint8_t> raw(data, data + size);
    for (const std::vector<uint8_t>& bytes : {raw, e57::E57PhysicalPages(e57::E57LogicalBytes(raw))}) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        if (!file)
            return 0;
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        E57Loader::Open(wide.c_str());
        cVectorPointCloud cloud;
        tVector3f reference;
        ReadE57File(wide.c_str(), 0.001, &cloud, reference, nullptr);
    }
    std::remove(path.c_str());
    return 0;
}
