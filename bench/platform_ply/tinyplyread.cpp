// Reading PLY meshes from memory: a 10 M-triangle binary mesh (positions only, and positions with
// normals of which only positions are asked for), big-endian, a 1 M-triangle ASCII mesh read in
// parallel and a 5 M-triangle one read in order; and writing the 10 M-triangle mesh (to a stream
// that only counts bytes).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <istream>
#include <map>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ply/tinyply.h"

namespace
{

using tinyply::PlyFile;
using tinyply::Type;

// Reads a string in place, without the copy an istringstream makes.
class MemoryBuffer : public std::streambuf
{
public:
    explicit MemoryBuffer(const std::string& bytes)
    {
        char* start = const_cast<char*>(bytes.data());
        setg(start, start, start + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios::seekdir dir, std::ios::openmode) override
    {
        char* target = dir == std::ios::beg   ? eback() + offset
                       : dir == std::ios::cur ? gptr() + offset
                                              : egptr() + offset;
        if (target < eback() || target > egptr())
            return pos_type(-1);
        setg(eback(), target, egptr());
        return pos_type(target - eback());
    }
    pos_type seekpos(pos_type position, std::ios::openmode mode) override
    {
        return seekoff(off_type(position), std::ios::beg, mode);
    }
};

// Counts what is written and keeps nothing, so the writer is measured rather than string growth.
class CountingBuffer : public std::streambuf
{
public:
    size_t written = 0;

protected:
    std::streamsize xsputn(const char*, std::streamsize n) override
    {
        written += size_t(n);
        return n;
    }
    int_type overflow(int_type c) override
    {
        ++written;
        return traits_type::not_eof(c);
    }
};

// A grid-like mesh: about triangles / 2 vertices, faces with nearby indices.
struct Mesh
{
    std::vector<float> positions;
    std::vector<float> normals;
    std::vector<uint32_t> faces;
};

const Mesh& MakeMesh(size_t triangles)
{
    static std::map<size_t, Mesh> meshes;
    Mesh& mesh = meshes[triangles];
    if (!mesh.faces.empty())
        return mesh;
    const size_t vertices = triangles / 2 + 2;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> value(-100.0f, 100.0f);
    mesh.positions.resize(vertices * 3);
    mesh.normals.resize(vertices * 3);
    for (float& p : mesh.positions)
        p = value(random);
    for (float& n : mesh.normals)
        n = value(random) * 0.01f;
    mesh.faces.resize(triangles * 3);
    for (size_t t = 0; t < triangles; ++t)
    {
        const uint32_t base = uint32_t(t / 2);
        mesh.faces[t * 3] = base;
        mesh.faces[t * 3 + 1] = base + 1;
        mesh.faces[t * 3 + 2] = base + 2;
    }
    return mesh;
}

void WriteMesh(const Mesh& mesh, bool binary, bool withNormals, std::ostream& out)
{
    PlyFile file;
    const size_t vertices = mesh.positions.size() / 3;
    file.add_properties_to_element("vertex", {"x", "y", "z"}, Type::FLOAT32, vertices,
                                   reinterpret_cast<const uint8_t*>(mesh.positions.data()), Type::INVALID, 0);
    if (withNormals)
    {
        file.add_properties_to_element("vertex", {"nx", "ny", "nz"}, Type::FLOAT32, vertices,
                                       reinterpret_cast<const uint8_t*>(mesh.normals.data()), Type::INVALID, 0);
    }
    file.add_properties_to_element("face", {"vertex_indices"}, Type::UINT32, mesh.faces.size() / 3,
                                   reinterpret_cast<const uint8_t*>(mesh.faces.data()), Type::UINT8, 3);
    file.write(out, binary);
}

std::string WriteMesh(const Mesh& mesh, bool binary, bool withNormals)
{
    std::ostringstream out;
    WriteMesh(mesh, binary, withNormals, out);
    return out.str();
}

// The positions-only file in big-endian: the format word changed and every 4-byte value reversed
// (vertex rows of 12 bytes, face rows of a count byte and three indices).
std::string ToBigEndian(const Mesh& mesh)
{
    std::string bytes = WriteMesh(mesh, true, false);
    bytes.replace(bytes.find("binary_little_endian"), 20, "binary_big_endian");
    char* p = bytes.data() + bytes.find("end_header\n") + 11;
    char* const end = bytes.data() + bytes.size();
    const size_t vertexBytes = mesh.positions.size() * 4;
    for (size_t i = 0; i < vertexBytes; i += 4)
        std::reverse(p + i, p + i + 4);
    for (p += vertexBytes; p < end; p += 13)
    {
        for (size_t k = 1; k < 13; k += 4)
            std::reverse(p + k, p + k + 4);
    }
    return bytes;
}

// The faces are asked with the list size hint; hint 0 (lists of any length) reads an ASCII body
// in order, row by row, instead of in parallel.
void ReadMesh(benchmark::State& state, const std::string& bytes, uint32_t listHint = 3)
{
    for (auto _ : state)
    {
        MemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        PlyFile file;
        file.parse_header(in);
        auto positions = file.request_properties_from_element("vertex", {"x", "y", "z"});
        auto faces = file.request_properties_from_element("face", {"vertex_indices"}, listHint);
        file.read(in);
        benchmark::DoNotOptimize(positions->buffer.get());
        benchmark::DoNotOptimize(faces->buffer.get());
        if (faces->count == 0)
            state.SkipWithError("no faces read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
    state.counters["triangles/s"] =
        benchmark::Counter(double(state.iterations()) * double(state.range(0)), benchmark::Counter::kIsRate);
}

void BM_ReadBinaryPositions(benchmark::State& state)
{
    const std::string bytes = WriteMesh(MakeMesh(size_t(state.range(0))), true, false);
    ReadMesh(state, bytes);
}

void BM_ReadBinaryPositionsAndNormals(benchmark::State& state)
{
    const std::string bytes = WriteMesh(MakeMesh(size_t(state.range(0))), true, true);
    ReadMesh(state, bytes);
}

void BM_ReadBinaryBigEndian(benchmark::State& state)
{
    const std::string bytes = ToBigEndian(MakeMesh(size_t(state.range(0))));
    ReadMesh(state, bytes);
}

void BM_ReadAscii(benchmark::State& state)
{
    const std::string bytes = WriteMesh(MakeMesh(size_t(state.range(0))), false, true);
    ReadMesh(state, bytes);
}

void BM_ReadAsciiInOrder(benchmark::State& state)
{
    const std::string bytes = WriteMesh(MakeMesh(size_t(state.range(0))), false, true);
    ReadMesh(state, bytes, 0);
}

void BM_WriteBinary(benchmark::State& state)
{
    const Mesh& mesh = MakeMesh(size_t(state.range(0)));
    size_t written = 0;
    for (auto _ : state)
    {
        CountingBuffer buffer;
        std::ostream out(&buffer);
        WriteMesh(mesh, true, true, out);
        written = buffer.written;
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(written));
}

BENCHMARK(BM_ReadBinaryPositions)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryPositionsAndNormals)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBinaryBigEndian)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAscii)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAsciiInOrder)->Arg(5'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WriteBinary)->Arg(10'000'000)->Unit(benchmark::kMillisecond);

} // namespace
