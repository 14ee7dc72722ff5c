// Fuzz target of the ASCII point files: layout detection and the readers of every variant.
#include <cstdint>

#include "appkernel/core/pointcloud/cpointcloud.h"
#include "appkernel/core/pointcloud/cvectorpointcloud.h"
#include "appkernel/fileformatslib/3d/casciipointfile.h"
#include "fuzz/cfuzzinputfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("asciipointsfuzz", ".txt");
    if (!input.Write(data, size))
        return 0;
    cAsciiPointFile file;
    if (!DetectAsciiLayout(file, input.Path(), false))
        return 0;
    cPointCloud cloud;
    ReadAsciiPointLines(file, &cloud, nullptr);
    cVectorPointCloud coloured;
    ReadAsciiPoints(file, coloured, nullptr);
    return 0;
}
