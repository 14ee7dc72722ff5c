// The native scene stream on scan-sized scenes, through memory: writing and reading a 10 M point
// cloud with colours and normals, and a mesh of about 2 M triangles with its triangle sets.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "appkernel/core/system/processorcount.h"
#include "bench/gridmesh.h"
#include "scene/cbase3dscene.h"
#include "scene/cmeshobject.h"
#include "scene/cvectorpointcloudobject.h"
#include "streams/cmemorybinstream.h"
#include "streams/cxlpfile.h"

namespace
{

constexpr std::uint32_t kPoints = 10000000;
constexpr unsigned kGrid = 1000; // 1000 x 1000 vertices, 1 996 002 triangles

void AddCloud(cBase3DScene& scene)
{
    auto* object = new cVectorPointCloudObject(ProcessorCount, 1000000);
    cVectorPointCloud& cloud = *object->GetCloud();
    cloud.Reserve(kPoints);
    // Lays the points out in 2500 rows of 4000, 0.01 apart: point 4001 falls at x = 0.01, y = 0.01
    // and z = 0.004. The colour is the low three bytes of i, and as 10 000 000 is below 2^24, no
    // two points share one.
    for (std::uint32_t i = 0; i < kPoints; ++i)
        cloud.AddPoint(tVector3f(float(i % 4000) * 0.01f, float(i / 4000) * 0.01f, float(i % 7) * 0.001f),
                       tVector3f(0, 0, 1), std::uint8_t(i), std::uint8_t(i >> 8), std::uint8_t(i >> 16), 255);
    cloud.m_bHasColours = 1;
    cloud.m_bHasNormals = 1;
    object->SetFlag08();
    scene.AddObject(object);
}

void AddMesh(cBase3DScene& scene)
{
    auto* object = new cMeshObject(ProcessorCount);
    cMesh& mesh = *object->GetMesh();
    BuildGridMesh(mesh, kGrid, [](cMesh& m, unsigned c, unsigned r) {
        // The remainder gives heights from 0 to 0.12, so the grid is not flat.
        m.AddVertex(float(c), float(r), float((r * c) % 13) * 0.01f, false, 1e-5f);
    });
    // Selects 199 601 of the 1 996 002 triangles; the or-assignment leaves their other flags as
    // they were.
    for (unsigned i = 0; i < mesh.GetTriangleCount(); i += 10)
        mesh.GetTriangle(i)->flags |= cMeshTriangle::FlagSelected;
    object->SetFlag08();
    scene.AddObject(object);
}

std::vector<std::uint8_t> Write(cBase3DScene& scene)
{
    // The stream is declared outside the inner block because the file works through a pointer to
    // it. The file is destroyed at the end of that block, before the bytes are taken, so nothing
    // can still be writing to the stream by then.
    cMemoryBinStream storage;
    {
        cXLPFile file(&storage);
        file.WriteScene(&scene, 1, 1, 1, 0, 0);
    }
    return storage.TakeBytes();
}

// The function that fills the scene is a template argument, so each kind of scene gets a benchmark
// of its own from the same body. Filling happens once, before timing; each pass then writes the
// whole scene to a new memory stream.
template <void (*Add)(cBase3DScene&)>
void BM_Write(benchmark::State& state)
{
    cBase3DScene scene(nullptr);
    Add(scene);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = Write(scene).size();
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes));
}

template <void (*Add)(cBase3DScene&)>
void BM_Read(benchmark::State& state)
{
    // The inner block destroys the source scene before timing starts, so that only its bytes
    // remain during the reads.
    std::vector<std::uint8_t> bytes;
    {
        cBase3DScene scene(nullptr);
        Add(scene);
        bytes = Write(scene);
    }
    for (auto _ : state)
    {
        // Each pass reads into a new, empty scene, since reading again into the same one could
        // pile up objects. Creating and destroying the scene, the stream and the file therefore
        // count in the measured time.
        cBase3DScene scene(nullptr);
        cMemoryBinStream storage(bytes);
        cXLPFile file(&storage);
        std::uint8_t units, vmajor, vminor, vbuild;
        benchmark::DoNotOptimize(file.ReadScene(&scene, units, vmajor, vminor, vbuild));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(bytes.size()));
}

} // namespace

BENCHMARK(BM_Write<AddCloud>)->Name("WritePointCloud10M")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read<AddCloud>)->Name("ReadPointCloud10M")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Write<AddMesh>)->Name("WriteMesh2M")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Read<AddMesh>)->Name("ReadMesh2M")->Unit(benchmark::kMillisecond)->Iterations(3);
