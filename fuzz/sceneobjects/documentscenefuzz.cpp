// The document scene reader on any bytes, with the sketch and freeform records: it must answer a
// result code, never crash, hang or allocate without bound, and what it read must write and read
// back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/fuzzcheck.h"
#include "sceneobjects/document/cscene.h"
#include "sceneobjects/records/cscenefile.h"
#include "sketch/kernel/cswkernel.h"
#include "streams/cmemorybinstream.h"

namespace
{

std::uint32_t ReadScene(cScene& scene, const std::uint8_t* data, size_t size)
{
    cMemoryBinStream input(data, size);
    cSceneFile file(&input);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    return file.ReadScene(&scene, units, vmajor, vminor, vbuild);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cSWKernel kernel;
    if (GetCADKernel() != &kernel)
        SetCADKernel(&kernel);
    cScene scene(nullptr);
    const std::uint32_t result = ReadScene(scene, data, size);
    if (result != cXLPFile::ResultOK && result != cXLPFile::ResultUnknownRecords &&
        result != cXLPFile::ResultReadFailed)
        return 0;
    for (ISceneObject* object : scene.GetContainer().GetList())
        object->SetFlag08();
    cMemoryBinStream output;
    {
        cSceneFile file(&output);
        FuzzCheck(file.WriteScene(&scene, 1, 1, 1, 0, 0) == cXLPFile::ResultOK,
                  "a scene that was read cannot be written");
    }
    const std::vector<std::uint8_t> written = output.TakeBytes();
    cScene again(nullptr);
    FuzzCheck(ReadScene(again, written.data(), written.size()) == cXLPFile::ResultOK,
              "the written scene does not read back");
    return 0;
}
