#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/math/tmatrix34d.h"
#include "appkernel/core/mesh/cmesh.h"
#include "appkernel/fileformatslib/3d/meshexchangefile.h"
#include "tests/fileformats3d/stltestfiles.h"

namespace
{

template <typename T>
void Put(std::string& s, T value)
{
    s.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// An exchange file: version, axes (version 2), scale, vertices and faces; counts as given, or the
// real ones when negative.
std::string ExchangeFile(std::int32_t version, const std::vector<float>& xyz, const std::vector<std::uint32_t>& faces,
                         std::uint32_t units = 1, const double axes[9] = nullptr, float scale = 2.0f,
                         std::int64_t vertexCount = -1, std::int64_t faceCount = -1)
{
    std::string s;
    Put(s, MeshExchangeMagic);
    Put(s, version);
    Put(s, std::uint32_t(0));
    if (version >= 2)
    {
        Put(s, units);
        const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        for (int i = 0; i < 9; ++i)
            Put(s, (axes ? axes : identity)[i]);
    }
    Put(s, scale);
    Put(s, std::uint32_t(vertexCount < 0 ? xyz.size() / 3 : std::uint64_t(vertexCount)));
    Put(s, std::uint32_t(faceCount < 0 ? faces.size() / 4 : std::uint64_t(faceCount)));
    for (float f : xyz)
        Put(s, f);
    for (std::uint32_t i : faces)
        Put(s, i);
    return s;
}

const std::vector<float> kSquare = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};

class MeshExchange : public testing::Test
{
protected:
    bool Read(const std::string& bytes, cMesh& mesh, tMatrix34d& placement, unsigned& units)
    {
        return ReadMeshExchangeFile(&mesh, m_Folder.Write("m.bin", bytes).wstring().c_str(), &placement, &units);
    }
    cScratchFolder m_Folder;
};

} // namespace

TEST_F(MeshExchange, TrianglesAreReadScaledAndQuadsSkipped)
{
    cMesh mesh;
    tMatrix34d placement;
    placement.SetTranslation(5, 5, 5);
    unsigned units = 99;
    ASSERT_TRUE(Read(ExchangeFile(1, kSquare, {0, 1, 2, 2, 0, 1, 2, 3, 0, 2, 3, 3}), mesh, placement, units));
    EXPECT_EQ(mesh.GetVertexCount(), 4u);
    EXPECT_EQ(mesh.GetTriangleCount(), 2u);
    EXPECT_EQ(mesh.GetVertex(2)->x, 2.0f);
    EXPECT_EQ(units, 0u) << "version 1 has no units";
    EXPECT_TRUE(placement == tMatrix34d()) << "and no axes";
    EXPECT_TRUE(mesh.IsTopologyValid());
}

TEST_F(MeshExchange, AxesBecomeAnOrthonormalPlacement)
{
    const double skewed[9] = {1, 0, 0, 1, 1, 0, 7, 8, 9};
    cMesh mesh;
    tMatrix34d placement;
    unsigned units = 0;
    ASSERT_TRUE(Read(ExchangeFile(2, kSquare, {0, 1, 2, 2}, 2, skewed), mesh, placement, units));
    EXPECT_EQ(units, 2u);
    const double expected[12] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(placement.e[i], expected[i], 1e-12) << i;

    const double parallel[9] = {1, 0, 0, 2, 0, 0, 0, 0, 1};
    cMesh second;
    ASSERT_TRUE(Read(ExchangeFile(2, kSquare, {}, 0, parallel), second, placement, units));
    EXPECT_TRUE(placement == tMatrix34d()) << "parallel axes give no frame";
}

TEST_F(MeshExchange, BadFilesAreRefused)
{
    std::string wrongMagic = ExchangeFile(1, kSquare, {0, 1, 2, 2});
    wrongMagic[0] ^= 1;
    const std::string full = ExchangeFile(2, kSquare, {0, 1, 2, 2});
    const struct
    {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"wrong magic", wrongMagic},
        {"newer version", ExchangeFile(3, kSquare, {0, 1, 2, 2})},
        {"vertex count beyond the data", ExchangeFile(1, kSquare, {}, 0, nullptr, 1.0f, 5)},
        {"face count beyond the data", ExchangeFile(1, kSquare, {0, 1, 2, 2}, 0, nullptr, 1.0f, -1, 0x7FFFFFFF)},
        {"huge counts", ExchangeFile(1, {}, {}, 0, nullptr, 1.0f, 0xFFFFFFFF, 0xFFFFFFFF)},
        {"truncated axes", full.substr(0, 30)},
        {"empty", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        cMesh mesh;
        tMatrix34d placement;
        unsigned units = 0;
        EXPECT_FALSE(Read(c.bytes, mesh, placement, units));
        EXPECT_EQ(mesh.GetVertexCount(), 0u);
    }
    cMesh mesh;
    EXPECT_FALSE(ReadMeshExchangeFile(&mesh, L"/no/such/file.bin", nullptr, nullptr));
}

TEST_F(MeshExchange, FacesNamingMissingVerticesAreSkipped)
{
    cMesh mesh;
    tMatrix34d placement;
    unsigned units = 0;
    ASSERT_TRUE(Read(ExchangeFile(0, kSquare, {0, 1, 9, 9, 0, 1, 2, 2, 0xFFFFFFFF, 1, 2, 2}), mesh, placement, units));
    EXPECT_EQ(mesh.GetTriangleCount(), 1u);
}
