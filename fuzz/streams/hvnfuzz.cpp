// The native scene reader on any bytes: it must answer a result code, never crash, hang or
// allocate without bound. What it could read is written again, and that stream must read back
// without a fault and write the same bytes once more: the writer stores only what the reader
// restores.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "appkernel/core/mesh/cmesh.h"
#include "fuzz/fuzzcheck.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/isceneobject.h"
#include "streams/cmemorybinstream.h"
#include "streams/cxlpfile.h"

namespace
{

std::uint32_t ReadScene(cBase3DScene& scene, const std::uint8_t* data, size_t size)
{
    cMemoryBinStream input(data, size);
    cXLPFile file(&input);
    std::uint8_t units = 1, vmajor = 1, vminor = 0, vbuild = 0;
    return file.ReadScene(&scene, units, vmajor, vminor, vbuild);
}

// A mesh whose every triangle is hidden loads fully visible by design (its hidden set, as long as
// the mesh, is not applied), so such a mesh is shown before the first write: the round trip then
// compares only what the format keeps.
void ShowFullyHiddenMeshes(cBase3DScene& scene)
{
    for (ISceneObject* object : scene.GetContainer().GetList())
    {
        auto* meshObject = static_cast<cMeshObject*>(object->Query(cMeshObject::ClassId));
        cMesh* mesh = meshObject ? meshObject->GetMesh() : nullptr;
        if (!mesh || mesh->GetTriangleCount() == 0)
            continue;
        bool allHidden = true;
        for (unsigned i = 0; i < mesh->GetTriangleCount() && allHidden; ++i)
            allHidden = !mesh->GetTriangle(i)->IsVisible();
        if (!allHidden)
            continue;
        for (unsigned i = 0; i < mesh->GetTriangleCount(); ++i)
            mesh->GetTriangle(i)->flags &= ~cMeshTriangle::FlagHidden;
        for (unsigned i = 0; i < mesh->GetVertexCount(); ++i)
            mesh->GetVertex(i)->flags &= ~tVertex<float>::FlagHidden;
        meshObject->InvalidateStatus();
    }
}

// The scene as the command line saves it: every storable object.
std::vector<std::uint8_t> WriteScene(cBase3DScene& scene)
{
    for (ISceneObject* object : scene.GetContainer().GetList())
        object->SetFlag08();
    cMemoryBinStream output;
    cXLPFile file(&output);
    FuzzCheck(file.WriteScene(&scene, 1, 1, 1, 0, 0) == cXLPFile::ResultOK, "a scene that was read cannot be written");
    return output.TakeBytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    cBase3DScene scene(nullptr);
    const std::uint32_t result = ReadScene(scene, data, size);
    if (result != cXLPFile::ResultOK && result != cXLPFile::ResultUnknownRecords &&
        result != cXLPFile::ResultReadFailed)
        return 0;
    ShowFullyHiddenMeshes(scene);
    const std::vector<std::uint8_t> written = WriteScene(scene);

    cBase3DScene again(nullptr);
    FuzzCheck(ReadScene(again, written.data(), written.size()) == cXLPFile::ResultOK,
              "the written scene does not read back");
    FuzzCheck(WriteScene(again) == written, "the scene read back writes other bytes");
    return 0;
}
