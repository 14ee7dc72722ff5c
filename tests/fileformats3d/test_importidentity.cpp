// The imported mesh is the same, bit for bit, with one worker and with all: vertices (positions,
// normals, flags), triangles (corners, face normals, flags) and neighbour links, for every mesh
// format and for a mesh whose triangles come in random order (so that the parallel ranges share
// most vertices). The fingerprints are also pinned to those of the reference import, so that a
// faster import can never change what users get.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/core/system/parallelfor.h"
#include "appkernel/fileformatslib/3d/cplyfile.h"
#include "appkernel/fileformatslib/3d/cstlfile.h"
#include "appkernel/fileformatslib/3d/objreader.h"
#include "tests/support/scratchfolder.h"
#include "tests/support/torusfiles.h"

namespace
{

constexpr int kRing = 120, kTube = 60;

// FNV-1a over the bytes of every value the mesh holds that a user or a later step can see.
class cFingerprint
{
public:
    template <typename T>
    void Add(const T& value)
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        for (unsigned char b : bytes)
            m_Hash = (m_Hash ^ b) * 0x100000001b3ull;
    }
    std::uint64_t Value() const { return m_Hash; }

private:
    std::uint64_t m_Hash = 0xcbf29ce484222325ull;
};

std::uint64_t Fingerprint(cMesh& mesh)
{
    cFingerprint f;
    f.Add(mesh.GetVertexCount());
    f.Add(mesh.GetTriangleCount());
    for (unsigned i = 0; i < mesh.GetVertexCount(); ++i)
    {
        const tVertex<float>& v = *mesh.GetVertex(i);
        for (float x : {v.x, v.y, v.z, v.nx, v.ny, v.nz})
            f.Add(x);
        f.Add(v.flags);
        f.Add(v.index);
    }
    std::unordered_map<const cMeshTriangle*, std::uint32_t> position;
    for (unsigned j = 0; j < mesh.GetTriangleCount(); ++j)
        position[mesh.GetTriangle(j)] = j;
    for (unsigned j = 0; j < mesh.GetTriangleCount(); ++j)
    {
        const cMeshTriangle& t = *mesh.GetTriangle(j);
        for (int k = 0; k < 3; ++k)
        {
            f.Add(t.corners[k]->index);
            f.Add(t.neighbours[k] ? position.at(t.neighbours[k]) : ~0u);
            f.Add(t.neighbourEdges[k]);
        }
        for (float x : {t.normal.x, t.normal.y, t.normal.z})
            f.Add(x);
        f.Add(t.region);
        f.Add(t.flags);
        f.Add(t.degenerate);
    }
    f.Add(mesh.IsTopologyValid());
    return f.Value();
}

// The torus with its triangles shuffled and a few degenerate ones among them, finished in memory.
bool BuildShuffledTorus(cMesh& mesh)
{
    std::vector<std::array<std::int32_t, 3>> triangles;
    importbench::ForEachTorusTriangle(kRing, kTube,
                                      [&](const std::array<std::int32_t, 3>& t) { triangles.push_back(t); });
    std::mt19937 random(54);
    std::shuffle(triangles.begin(), triangles.end(), random);
    for (int i = 0; i < kRing; ++i)
        for (int j = 0; j < kTube; ++j)
        {
            const std::array<float, 3> p = importbench::TorusPoint(i, j, kRing, kTube);
            mesh.AddVertex(p[0], p[1], p[2], false, 0.0f);
        }
    // Two corners at one position: a zero-length edge and a zero angle.
    const tVertex<float>& first = *mesh.GetVertex(0);
    mesh.AddVertex(first.x, first.y, first.z, false, 0.0f);
    mesh.AddTriangle(0, kTube, kRing * kTube);
    for (const auto& t : triangles)
        mesh.AddTriangle(unsigned(t[0]), unsigned(t[1]), unsigned(t[2]));
    mesh.FinishMesh(true);
    return true;
}

struct stImportCase
{
    const char* name;
    const char* file;
    std::function<void(const std::filesystem::path&)> write;
    std::function<bool(cMesh&, const std::wstring&)> read;
    std::uint64_t reference;
};

void PrintTo(const stImportCase& c, std::ostream* out) { *out << c.name; }

class ImportIdentity : public testing::TestWithParam<stImportCase>
{
};

TEST_P(ImportIdentity, SameMeshWithOneWorkerAndWithAll)
{
    const stImportCase& c = GetParam();
    cScratchFolder folder;
    const std::filesystem::path path = folder.Path(c.file);
    if (c.write)
        c.write(path);
    std::uint64_t prints[2];
    for (unsigned workers : {1u, 0u})
    {
        const cParallelWorkerLimit limit(workers);
        cMesh mesh;
        ASSERT_TRUE(c.read(mesh, path.wstring()));
        ASSERT_GE(mesh.GetTriangleCount(), unsigned(2 * kRing * kTube));
        prints[workers ? 0 : 1] = Fingerprint(mesh);
    }
    EXPECT_EQ(prints[0], prints[1]);
    EXPECT_EQ(prints[1], c.reference) << std::hex << prints[1];
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImportIdentity,
    testing::Values(
        stImportCase{"BinarySTL", "torus.stl", [](const auto& p) { importbench::WriteTorusSTL(p, kRing, kTube); },
                     [](cMesh& m, const std::wstring& p) { return cSTLFile().ImportSTLFile(&m, p.c_str(), nullptr); },
                     0xf58d766f7d6fc13cull},
        stImportCase{"BinarySTLSequential", "torus.stl",
                     [](const auto& p) { importbench::WriteTorusSTL(p, kRing, kTube); },
                     [](cMesh& m, const std::wstring& p) {
                         cSTLFile stl;
                         stl.SetUseParallelReader(false);
                         return stl.ImportSTLFile(&m, p.c_str(), nullptr);
                     },
                     0x40f5c1039aed5768ull},
        stImportCase{"BinaryPLY", "torus.ply", [](const auto& p) { importbench::WriteTorusPLY(p, kRing, kTube, true); },
                     [](cMesh& m, const std::wstring& p) { return cPLYFile().ImportPLYFile(&m, p.c_str(), nullptr); },
                     0x33a4479bf2d07b5cull},
        stImportCase{"AsciiPLYDirect", "torus-ascii.ply",
                     [](const auto& p) { importbench::WriteTorusPLY(p, kRing, kTube, false); },
                     [](cMesh& m, const std::wstring& p) { return ReadPLYFile(&m, p.c_str(), nullptr); },
                     0x33a4479bf2d07b5cull},
        stImportCase{"OBJ", "torus.obj", [](const auto& p) { importbench::WriteTorusOBJ(p, kRing, kTube); },
                     [](cMesh& m, const std::wstring& p) { return ReadOBJFast(&m, p.c_str(), nullptr); },
                     0x33a4479bf2d07b5cull},
        stImportCase{"ShuffledInMemory", "unused", nullptr,
                     [](cMesh& m, const std::wstring&) { return BuildShuffledTorus(m); }, 0x86c3311099d792d4ull}),
    [](const testing::TestParamInfo<stImportCase>& info) { return std::string(info.param.name); });

} // namespace
