/*
 * Checks a grid mesh's triangle indices and the life of its GPU buffers without a GL context. A
 * fake uploader, installed globally around each test, records the size of each buffer made and
 * which names are live, so a test can tell reuse from re-creation. Data goes from SetGrid, which
 * leaves the mesh dirty, through UploadBuffers into the uploader, and Invalidate asks for the next
 * upload.
 */
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "appkernel/core/interfaces/iglbufferuploader.h"
#include "subd/display/csubdmesh.h"

namespace
{
// Buffer names handed out in order; a buffer keeps the size it was made with.
class cFakeUploader : public IGLBufferUploader
{
public:
    std::uint32_t CreateBuffer(const void*, std::uint64_t bytes, bool) override
    {
        // Names start at 1 because 0 is the answer for failure, and name n has its size at sizes[n
        // - 1]. Sizes are never erased, so a deleted name is not handed out again.
        if (failCreate)
            return 0;
        sizes.push_back(bytes);
        live.insert(std::uint32_t(sizes.size()));
        return std::uint32_t(sizes.size());
    }
    bool UpdateBuffer(std::uint32_t name, const void*, std::uint64_t bytes) override
    {
        // The live test runs first and keeps name 0 from indexing sizes out of range.
        return live.count(name) && sizes[name - 1] == bytes;
    }
    void DeleteBuffer(std::uint32_t name) override { live.erase(name); }

    std::vector<std::uint64_t> sizes;
    std::set<std::uint32_t> live;
    bool failCreate = false;
};

class SubDMesh : public testing::Test
{
protected:
    void SetUp() override { SetGLBufferUploader(&m_uploader); }
    // Meshes local to a test body are destroyed before this runs, so their destructors still find
    // the fake; the global pointer is cleared before m_uploader itself goes away.
    void TearDown() override { SetGLBufferUploader(nullptr); }
    cFakeUploader m_uploader;
};

TEST_F(SubDMesh, TriangulatesTheGridAlongOneDiagonal)
{
    cSubDMesh mesh;
    mesh.SetGrid(2, 2);
    EXPECT_EQ(mesh.GetIndices(), (std::vector<std::uint32_t>{0, 3, 2, 0, 1, 3}));
    // Two triangles per cell: 5 x 4 points make 4 * 3 cells and 72 indices. A grid one point wide
    // keeps its vertices but has no cell.
    const std::uint32_t sizes[][3] = {{5, 4, 6 * 4 * 3}, {1, 7, 0}, {7, 1, 0}, {0, 0, 0}};
    for (const auto& s : sizes)
    {
        mesh.SetGrid(s[0], s[1]);
        EXPECT_EQ(mesh.GetIndices().size(), s[2]);
        EXPECT_EQ(mesh.GetVertices().size(), std::size_t(s[0]) * s[1]);
        EXPECT_TRUE(mesh.IsDirty());
    }
}

TEST_F(SubDMesh, UploadReusesItsBuffersAndCopiesHaveNone)
{
    cSubDMesh mesh;
    EXPECT_FALSE(mesh.UploadBuffers()); // an empty grid is never uploaded
    mesh.SetGrid(3, 3);
    mesh.At(1, 2).z = 5.0f;
    ASSERT_TRUE(mesh.UploadBuffers());
    EXPECT_EQ(m_uploader.sizes, (std::vector<std::uint64_t>{9 * 48, 24 * 4}));
    EXPECT_EQ(mesh.GetUploadedIndexCount(), 24u);
    const std::uint32_t vertexBuffer = mesh.GetVertexBuffer(), indexBuffer = mesh.GetIndexBuffer();
    mesh.Invalidate();
    ASSERT_TRUE(mesh.UploadBuffers());
    EXPECT_EQ(mesh.GetVertexBuffer(), vertexBuffer);
    EXPECT_EQ(mesh.GetIndexBuffer(), indexBuffer);
    // Still two sizes on record, so the second upload created nothing.
    EXPECT_EQ(m_uploader.sizes.size(), 2u);

    cSubDMesh copy(mesh);
    EXPECT_FALSE(copy.AreBuffersValid());
    EXPECT_EQ(copy.GetVertexBuffer(), 0u);
    EXPECT_TRUE(copy.IsDirty());
    EXPECT_EQ(copy.GetIndices(), mesh.GetIndices());
    EXPECT_EQ(copy.At(1, 2).z, 5.0f);
    // Assigning over a mesh with buffers deletes them.
    cSubDMesh target;
    target.SetGrid(2, 2);
    ASSERT_TRUE(target.UploadBuffers());
    const std::uint32_t old = target.GetVertexBuffer();
    target = mesh;
    EXPECT_FALSE(m_uploader.live.count(old));
    EXPECT_EQ(target.GetVertices().size(), 9u);
}

TEST_F(SubDMesh, FailedUploadLeavesNoBuffers)
{
    cSubDMesh mesh;
    mesh.SetGrid(2, 2);
    m_uploader.failCreate = true;
    EXPECT_FALSE(mesh.UploadBuffers());
    EXPECT_EQ(mesh.GetVertexBuffer(), 0u);
    EXPECT_EQ(mesh.GetIndexBuffer(), 0u);
    SetGLBufferUploader(nullptr);
    mesh.Invalidate();
    EXPECT_FALSE(mesh.UploadBuffers());
}
} // namespace
