// The scene sketch reader on any bytes: byte 0 is the stream version, byte 1 the revision, then
// the sketch's record from its type GUID on, as the scene format hands it over, and after it any
// number of 376-byte constraint images. Reading must stop with a failure, never crash, hang or
// allocate ahead of the data; the constraints are written again, the sketch transformed (which
// renormalises its frame and drops constraints) and written again.
#include <cstddef>
#include <cstdint>

#include "sketch/kernel/cswkernel.h"
#include "sketch/sketches/zd_sketch.h"
#include "streams/cmemorybinstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cSWKernel kernel;
    if (GetCADKernel() != &kernel)
        SetCADKernel(&kernel);
    if (size < 18)
        return 0;
    cMemoryBinStream input(data + 18, size - 18);
    ZD_Sketch sketch;
    if (sketch.Read(input, data[0] & 1u, data[1]))
    {
        std::uint8_t image[TD_Constrain::ImageSize];
        while (input.Read(image, sizeof image, nullptr))
            sketch.ReadConstraint(image);
        for (const TD_Constrain& c : sketch.GetConstraints().GetConstraints())
        {
            sketch.WriteConstraint(c, image);
            TD_Constrain copy = c;
            copy.UpdateAngleDisplay();
            copy.UpdateLengthDisplay();
        }
        if (sketch.GetCurveCount() > 0)
            sketch.RemoveCurve(sketch.GetCurve(0));
    }
    tMatrix34d turn;
    turn.SetRotationAxisAngle(0.5, AxisX3d);
    sketch.Transform(turn);
    tAlignedBBox<float> box;
    sketch.GetExtents(box);
    cMemoryBinStream output;
    sketch.Write(output);
    return 0;
}
