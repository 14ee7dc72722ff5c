// The part's storage stream on any bytes, read the way the document opens it (the host's IStream
// through the storage adaptor): it must answer a result code, never crash, hang or allocate
// without bound, and what it read must go back through the same stream and read again.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzzcheck.h"
#include "platform/atl/atlbase.h"
#include "sceneobjects/records/cscenefile.h"
#include "sketch/kernel/cswkernel.h"
#include "zdforsw/swdocument/cstoragebinstream.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

CComPtr<IStream> StreamOver(const std::uint8_t* data, std::size_t size)
{
    CComPtr<IStream> stream;
    FuzzCheck(SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream)), "no memory stream");
    ULONG written = 0;
    if (size > 0)
        FuzzCheck(SUCCEEDED(stream->Write(data, static_cast<ULONG>(size), &written)) && written == size,
                  "the bytes do not fit a memory stream");
    // Left at the end, as a host may hand it over: the reader must rewind itself.
    return stream;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cSWKernel kernel;
    if (GetCADKernel() != &kernel)
        SetCADKernel(&kernel);
    cScene scene(nullptr);
    const std::uint32_t result = CSwDocument::ReadStorageStream(StreamOver(data, size), scene);
    if (result != cXLPFile::ResultOK && result != cXLPFile::ResultUnknownRecords &&
        result != cXLPFile::ResultReadFailed)
        return 0;
    for (ISceneObject* object : scene.GetContainer().GetList())
        object->SetFlag08();
    CComPtr<IStream> output = StreamOver(nullptr, 0);
    {
        cStorageBinStream bytes(output);
        cSceneFile file(&bytes);
        FuzzCheck(file.WriteScene(&scene, 1, 1, 1, 0, 0) == cXLPFile::ResultOK,
                  "a scene that was read cannot be written");
    }
    cScene again(nullptr);
    FuzzCheck(CSwDocument::ReadStorageStream(output, again) == cXLPFile::ResultOK,
              "the written scene does not read back");
    return 0;
}
