// The part's storage stream on a scan-sized scene: a mesh of about 5 M triangles saved into the
// host's stream (a memory IStream) the way the document saves it, whole in memory first and then
// copied, side by side with writing straight into the stream, and read back through the storage
// adaptor as an opened part reads it.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "platform/atl/atlbase.h"
#include "scene/cmeshobject.h"
#include "sceneobjects/document/cscene.h"
#include "sceneobjects/records/cscenefile.h"
#include "streams/cmemorybinstream.h"
#include "zdforsw/swdocument/cstoragebinstream.h"
#include "zdforsw/swdocument/cswdocument.h"

namespace
{

constexpr unsigned kGrid = 1582; // 1582 x 1582 vertices, 4 999 122 triangles

void AddMesh(cScene& scene)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    BuildGridMesh(mesh, kGrid, [](cMesh& m, unsigned c, unsigned r) {
        m.AddVertex(float(c), float(r), float((r * c) % 13) * 0.01f, false, 1e-5f);
    });
    object->SetFlag08();
    scene.AddObject(object);
}

CComPtr<IStream> NewStream()
{
    CComPtr<IStream> stream;
    CreateStreamOnHGlobal(nullptr, TRUE, &stream);
    return stream;
}

std::uint64_t StreamSize(IStream* stream)
{
    STATSTG stat{};
    stream->Stat(&stat, STATFLAG_NONAME);
    return stat.cbSize.QuadPart;
}

// As the document saves: into memory, then into the host's stream.
std::uint64_t SaveThroughMemory(cScene& scene)
{
    cMemoryBinStream memory;
    {
        cSceneFile file(&memory);
        file.WriteScene(&scene, 1, 1, 1, 0, 0);
    }
    const CComPtr<IStream> stream = NewStream();
    cStorageBinStream target(stream);
    const std::vector<std::uint8_t>& bytes = memory.GetBytes();
    target.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), nullptr);
    return StreamSize(stream);
}

std::uint64_t SaveDirectly(cScene& scene)
{
    const CComPtr<IStream> stream = NewStream();
    {
        cStorageBinStream target(stream);
        cSceneFile file(&target);
        file.WriteScene(&scene, 1, 1, 1, 0, 0);
    }
    return StreamSize(stream);
}

template <std::uint64_t (*Save)(cScene&)>
void BM_Save(benchmark::State& state)
{
    cScene scene(nullptr);
    AddMesh(scene);
    std::uint64_t bytes = 0;
    for (auto _ : state)
        bytes = Save(scene);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

void BM_Load(benchmark::State& state)
{
    const CComPtr<IStream> stream = NewStream();
    {
        cScene scene(nullptr);
        AddMesh(scene);
        cStorageBinStream target(stream);
        cSceneFile file(&target);
        file.WriteScene(&scene, 1, 1, 1, 0, 0);
    }
    for (auto _ : state)
    {
        cScene scene(nullptr);
        benchmark::DoNotOptimize(CSwDocument::ReadStorageStream(stream, scene));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(StreamSize(stream)));
}

} // namespace

BENCHMARK(BM_Save<SaveThroughMemory>)->Name("SaveMesh5MThroughMemory")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Save<SaveDirectly>)->Name("SaveMesh5MDirectly")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Load)->Name("LoadMesh5M")->Unit(benchmark::kMillisecond)->Iterations(3);
