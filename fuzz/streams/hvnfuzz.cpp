// The native scene reader on any bytes: it must answer a result code, never crash, hang or
// allocate without bound. What it could read is written again, so the writer sees odd scenes too.
#include <cstddef>
#include <cstdint>

#include "scene/cbase3dscene.h"
#include "scene/isceneobject.h"
#include "streams/cmemorybinstream.h"
#include "streams/cxlpfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cBase3DScene scene(nullptr);
    {
        cMemoryBinStream input(data, size);
        cXLPFile file(&input);
        std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
        const std::uint32_t result = file.ReadScene(&scene, units, vmajor, vminor, vbuild);
        if (result != cXLPFile::ResultOK && result != cXLPFile::ResultUnknownRecords &&
            result != cXLPFile::ResultReadFailed)
            return 0;
    }
    for (ISceneObject* object : scene.GetContainer().GetList())
        object->SetFlag08();
    cMemoryBinStream output;
    cXLPFile file(&output);
    file.WriteScene(&scene, 1, 1, 1, 0, 0);
    return 0;
}
