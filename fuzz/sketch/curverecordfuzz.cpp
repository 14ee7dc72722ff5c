// The curve record reader on any bytes: byte 0 is the stream version, byte 1 the revision, then
// curve records one after another. Reading must stop with a failure, never crash, hang or
// allocate ahead of the data; every curve read is written again.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "sketch/curves/st_icurve.h"
#include "sketch/kernel/cswkernel.h"
#include "sketch/stream/curvefactory.h"
#include "streams/cmemorybinstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cSWKernel kernel;
    if (GetCADKernel() != &kernel)
        SetCADKernel(&kernel);
    if (size < 2)
        return 0;
    cMemoryBinStream input(data + 2, size - 2);
    cMemoryBinStream output;
    while (!input.IsEOF())
    {
        const std::unique_ptr<ST_ICurve> curve = ReadCurveRecord(input, data[0] & 1u, data[1]);
        if (!curve)
            break;
        curve->Write(output);
        curve->DistanceToPoint({1.0f, 2.0f, 3.0f});
    }
    return 0;
}
