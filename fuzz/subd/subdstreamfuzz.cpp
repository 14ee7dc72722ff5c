// The SubD cage stream reader on any bytes. A read must fail cleanly or give a sound cage; a
// cage read is written again and read back to the same counts, then rebuilt and laid out into
// patches, which must not crash either.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "appkernel/core/system/cbinfile.h"
#include "fuzz/cfuzzinputfile.h"
#include "fuzz/fuzzcheck.h"
#include "subd/scenesurface/zdsubdsurface.h"

namespace
{
bool ReadCage(const cFuzzInputFile& file, ZD_SubDSurface& surface)
{
    cBINFile stream;
    stream.m_pFile = std::fopen(file.NarrowPath(), "rb");
    return stream.m_pFile && surface.Read(stream, true);
}

bool WriteCage(const cFuzzInputFile& file, ZD_SubDSurface& surface)
{
    cBINFile stream;
    stream.m_pFile = std::fopen(file.NarrowPath(), "wb");
    return stream.m_pFile && surface.Write(stream) && stream.Close();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const cFuzzInputFile input("subdstreamfuzz", ".bin");
    static const cFuzzInputFile copy("subdstreamfuzz-copy", ".bin");
    ZD_SubDSurface surface;
    if (!input.Write(data, size) || !ReadCage(input, surface))
        return 0;
    FuzzCheck(WriteCage(copy, surface), "a cage read can be written");
    ZD_SubDSurface again;
    FuzzCheck(ReadCage(copy, again), "a written cage reads back");
    FuzzCheck(again.GetVertices().GetCount() == surface.GetVertices().GetCount() &&
                  again.GetFaces().GetCount() == surface.GetFaces().GetCount() &&
                  again.GetEdges().GetCount() == surface.GetEdges().GetCount(),
              "the round trip keeps the counts");
    surface.SetMeshQuality(2);
    surface.Update(1, true, true, true);
    surface.BuildPatches();
    return 0;
}
